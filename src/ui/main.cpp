// Tesselka: learn the parts of a personal computer.
#include <QApplication>

#include "platform/audio_output.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    auto* splash = new SplashWindow;
    splash->ShowPainted();
    MainWindow window;
    window.SetSplash(splash);
    window.StartUp();
    const int status = application.exec();
    CloseAudioOutput();
    return status;
}

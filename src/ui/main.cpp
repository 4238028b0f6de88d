// Tesselka: learn the parts of a personal computer.
#include <QApplication>

#include "platform/audio_output.h"
#include "ui/sf.h"
#include "ui/welcom.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    auto* welcomForm = new TWelcomForm;
    welcomForm->ShowPainted();
    TMainForm mainForm;
    mainForm.SetWelcomForm(welcomForm);
    mainForm.StartUp();
    const int status = application.exec();
    CloseAudioOutput();
    return status;
}

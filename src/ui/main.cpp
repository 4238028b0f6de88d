// Tesselka: learn the parts of a personal computer.
#include <QApplication>
#include <QCommandLineParser>
#include <QSysInfo>
#include <iostream>
#include <memory>

#include "platform/audio_library.h"
#include "platform/audio_output.h"
#include "platform/file_io.h"
#include "ui/main_window.h"
#include "ui/pupil_name_box.h"
#include "ui/results_recorder.h"
#include "ui/splash_window.h"
#include "ui/start_options.h"
#include "ui/start_settings.h"

namespace {

// The log starts once the window is up: the name box, when no name was
// given, comes after the splash, over the window.
std::unique_ptr<ResultsRecorder> StartResults(const StartOptions& options, MainWindow& window) {
    if (options.ResultsFolder.isEmpty()) return nullptr;
    const QString pupil = options.Pupil ? *options.Pupil : AskPupilName(&window);
    auto recorder = std::make_unique<ResultsRecorder>(options.ResultsFolder, pupil, QSysInfo::machineHostName());
    recorder->Start();
    recorder->Follow(window.Table());
    return recorder;
}

// The settings files for every start, the command line winning for this
// one; what could not be used is named on the terminal, one line each.
StartSettings SettingsForThisStart(const StartOptions& options) {
    QStringList ignored;
    StartSettings settings = ReadSettingsFiles(SettingsFilePaths(), ignored);
    settings.TakeOver(options.Settings);
    for (const QString& line : ignored + options.Ignored) std::cerr << "tesselka: " << line.toStdString() << '\n';
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QCommandLineParser parser;
    const StartOptions options = ReadStartOptions(parser, QApplication::arguments());
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    const StartSettings settings = SettingsForThisStart(options);
    StartLoadingAudioLibrary();  // meanwhile the splash and the window are built
    auto* splash = new SplashWindow;
    splash->ShowPainted();
    MainWindow window;
    window.UseStartSettings(settings);
    window.SetSplash(splash);
    window.StartUp();
    const std::unique_ptr<ResultsRecorder> results = StartResults(options, window);
    const int status = application.exec();
    CloseAudioOutput();
    return status;
}

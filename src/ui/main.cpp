// Tesselka: learn the parts of a personal computer.
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QSysInfo>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/audio_library.h"
#include "platform/audio_output.h"
#include "platform/file_io.h"
#include "platform/terminal_text.h"
#include "ui/main_window.h"
#include "ui/pupil_name_box.h"
#include "ui/results_recorder.h"
#include "ui/splash_window.h"
#include "ui/start_options.h"
#include "ui/start_settings.h"
#include "ui/zoom_choice.h"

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
    for (const QString& line : ignored + options.Ignored) WriteTerminalLine(std::cerr, "tesselka: " + line);
    return settings;
}

// A QT_SCALE_FACTOR of the user's own, read as Qt reads it.
double UsersScaleFactor() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

struct StartZoom {
    ZoomChoice Choice;
    double WindowRatio = 1.0;  // the window's zoom for F11, in device pixels a table pixel
};

// The zoom the settings ask for, measured against the primary screen with
// the window as it is at 1x; nothing when they ask for none. The factor
// chosen takes the place of a QT_SCALE_FACTOR of the user's own, and the
// desktop's own scaling (from its DPI) stays under it: "1x" is the window
// at the desktop's scaling alone.
std::optional<StartZoom> ZoomForThisStart(const StartSettings& settings) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if ((!settings.Zoom && !settings.InFullScreen()) || !screen) return std::nullopt;
    const qreal shown = screen->devicePixelRatio();
    const double users = UsersScaleFactor();
    const qreal desktop = shown / users;
    MainWindow measured;
    measured.adjustSize();
    const ZoomChoice choice = ChooseZoom(settings, {measured.size() * desktop, screen->geometry().size() * shown,
                                                    screen->availableGeometry().size() * shown, users});
    if (!choice.Note.isEmpty()) WriteTerminalLine(std::cerr, "tesselka: " + choice.Note);
    return StartZoom{choice, choice.WindowFactor * desktop};
}

}  // namespace

int main(int argc, char** argv) {
    auto application = std::make_unique<QApplication>(argc, argv);
    QCommandLineParser parser;
    const StartOptions options = ReadStartOptions(parser, QApplication::arguments());
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    const StartSettings settings = SettingsForThisStart(options);
    // Qt takes its scale factor only as the application object is made: the
    // first one measured the screen, the one that runs the program is zoomed.
    const std::optional<StartZoom> zoom = ZoomForThisStart(settings);
    if (zoom) {
        application.reset();
        const QByteArray before = qgetenv("QT_SCALE_FACTOR");
        qputenv("QT_SCALE_FACTOR", QByteArray::number(zoom->Choice.Factor));
        application = std::make_unique<QApplication>(argc, argv);
        // Read once; the help viewer the desktop starts is not to inherit it.
        if (before.isEmpty())
            qunsetenv("QT_SCALE_FACTOR");
        else
            qputenv("QT_SCALE_FACTOR", before);
    }
    StartLoadingAudioLibrary();  // meanwhile the splash and the window are built
    auto* splash = new SplashWindow;
    splash->ShowPainted();
    MainWindow window;
    window.UseStartSettings(settings);
    if (zoom) window.SetWindowZoom(zoom->WindowRatio);
    window.SetSplash(splash);
    window.StartUp();
    const std::unique_ptr<ResultsRecorder> results = StartResults(options, window);
    const int status = QApplication::exec();
    CloseAudioOutput();
    return status;
}

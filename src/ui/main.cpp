// SPDX-License-Identifier: GPL-3.0-or-later
// Tesselka: learn the parts of a personal computer.
#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>
#include <malloc.h>

#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "platform/audio_library.h"
#include "platform/audio_output.h"
#include "platform/file_io.h"
#include "platform/qt_translations.h"
#include "platform/terminal_text.h"
#include "ui/main_window.h"
#include "ui/pupil_name_box.h"
#include "ui/results_recorder.h"
#include "ui/review_carry_over.h"
#include "ui/splash_window.h"
#include "ui/start_options.h"
#include "ui/start_settings.h"
#include "ui/zoom_choice.h"

namespace {

// A page or a background is a megabyte or more, decoded, shown and let go
// again (the start page once a game is shown, a topic's page when the next
// comes). glibc raises its threshold for giving a block a mapping of its own
// to the size of each such block freed, and from then on takes blocks of
// that size from its heap, where what is freed stays resident. With the
// threshold fixed, every block of 128 KiB or more goes back to the system
// when it is freed.
void HandBigBlocksBackWhenFreed() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

// The log starts once the window is up and before the first deal: the name
// box, when no name was given, comes after the splash, over the window, and
// the log hears every round from the first.
std::unique_ptr<ResultsRecorder> StartResults(const StartSettings& settings, MainWindow& window) {
    if (!settings.ResultsFolder) return nullptr;
    const QString pupil = settings.Pupil ? *settings.Pupil : AskPupilName(&window);
    auto recorder = std::make_unique<ResultsRecorder>(*settings.ResultsFolder, pupil, QSysInfo::machineHostName());
    // This pupil's earlier logs, read on a thread of their own; the log this
    // start begins meanwhile has no answer yet.
    if (settings.Review.value_or(false))
        new ReviewCarryOver(window.Table(), *settings.ResultsFolder, pupil);
    recorder->Start();
    recorder->Follow(window.Table());
    return recorder;
}

// The settings files for every start, the command line winning for this
// one; what could not be used is named on the terminal, one line each.
StartSettings SettingsForThisStart(const StartOptions& options) {
    QStringList ignored;
    StartSettings settings = ReadSettingsFiles(SettingsFilePaths(), ignored);
    for (const QString& key : settings.TakeOver(options.Settings))
        ignored << QStringLiteral("--%1：这一项已被设置文件锁定，没有用上").arg(key);
    if (const auto dropped = DropPupilWithoutResults(settings)) ignored << *dropped;
    for (const QString& line : ignored + options.Ignored) WriteTerminalLine(std::cerr, "tesselka: " + line);
    return settings;
}

// The zoom the settings ask for, measured against the primary screen with
// the window as it is at 1x, in the desktop's own pixels: the zoom is ours,
// on top of whatever the desktop scales its windows by (a high-DPI screen,
// a QT_SCALE_FACTOR of the user's own). Nothing when they ask for none.
std::optional<ZoomChoice> ZoomForThisStart(const StartSettings& settings, const MainWindow& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if ((!settings.Zoom && !settings.InFullScreen()) || !screen) return std::nullopt;
    const ZoomChoice choice =
        ChooseZoom(settings, {window.SizeAtOne(), screen->geometry().size(), screen->availableGeometry().size()});
    if (!choice.Note.isEmpty()) WriteTerminalLine(std::cerr, "tesselka: " + choice.Note);
    return choice;
}

// What the start is asked to do, read before any window system is: --help
// and a bad option or setting are answered on a machine without a display
// too (over SSH, in a text console).
std::pair<StartOptions, StartSettings> ReadStart(int argc, char** argv) {
    QCoreApplication reading(argc, argv);
    LoadQtTranslations(QLocale::system());
    QCommandLineParser parser;
    const StartOptions options = ReadStartOptions(parser, WithoutQtsOwnOptions(QCoreApplication::arguments()));
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    return {options, SettingsForThisStart(options)};
}

}  // namespace

int main(int argc, char** argv) {
    HandBigBlocksBackWhenFreed();
    // Named, not bound: a lambda below takes the settings, which clang 14
    // does not allow of a structured binding.
    const std::pair<StartOptions, StartSettings> start = ReadStart(argc, argv);
    const StartSettings& settings = start.second;
    QApplication application(argc, argv);
    LoadQtTranslations(QLocale::system());
    StartLoadingAudioLibrary();  // meanwhile the splash and the window are built
    auto* splash = new SplashWindow;
    splash->ShowPainted();
    MainWindow window;
    window.UseStartSettings(settings);
    if (const std::optional<ZoomChoice> zoom = ZoomForThisStart(settings, window)) {
        window.SetZoom(zoom->Factor);
        window.SetWindowZoom(zoom->WindowFactor);
    }
    window.SetSplash(splash);
    std::unique_ptr<ResultsRecorder> results;
    window.StartUp([&] { results = StartResults(settings, window); });
    // The lesson may have ended before the event loop runs: the teacher's
    // keys over the name box are handled while the first deal's big photos
    // are decoded. Qt's quit does nothing before the loop runs, so the loop
    // would run on without a window.
    const int status = window.HasClosedDown() ? 0 : QApplication::exec();
    CloseAudioOutput();
    return status;
}

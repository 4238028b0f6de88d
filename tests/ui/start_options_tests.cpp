// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: nothing given starts it as ever; --results
// and --pupil switch the log on; anything else is refused with the reason.
#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/file_io.h"
#include "ui/start_options.h"
#include "ui/zoom_choice.h"

namespace {

struct OptionsCase {
    QStringList Arguments;
    QString Folder;  // as the program will use it
    std::optional<QString> Pupil;
};

TEST(StartOptions, ResultsAndPupilAreReadAsGiven) {
    const QString here = QDir::currentPath();
    const OptionsCase cases[] = {
        {{"tesselka"}, "", std::nullopt},
        {{"tesselka", "--results", "/srv/results"}, "/srv/results", std::nullopt},
        {{"tesselka", "--results=shared"}, here + "/shared", std::nullopt},
        {{"tesselka", "--results", "/srv/results", "--pupil", "小明"}, "/srv/results", "小明"},
        {{"tesselka", "--pupil", "  Anna Lena  ", "--results", "/r"}, "/r", "Anna Lena"},
        {{"tesselka", "--results", "/r", "--pupil", ""}, "/r", "匿名"},
        {{"tesselka", "--results", "/r", "--pupil", QString(50, u'字')}, "/r", QString(40, u'字')},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QCommandLineParser parser;
        const StartOptions options = ReadStartOptions(parser, c.Arguments);
        EXPECT_EQ(options.Settings.ResultsFolder.value_or(QString()), c.Folder);
        EXPECT_EQ(options.Settings.Pupil, c.Pupil);
    }
}

// What cannot be meant is named and left out: the program starts without a
// log, as it did before it took any options.
TEST(StartOptions, WhatCannotBeMeantIsNamedAndLeftOut) {
    const struct {
        QStringList Arguments;
        QString Named;
    } cases[] = {
        {{"tesselka", "--result", "/r"}, "result"},  // a typing error is not silent
        {{"tesselka", "--results"}, "--results"},
        {{"tesselka", "--results", ""}, "--results"},
        {{"tesselka", "--pupil", "小明"}, "--pupil"},  // a name without a log to put it in
        {{"tesselka", "/r"}, "/r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QCommandLineParser parser;
        StartOptions options = ReadStartOptions(parser, c.Arguments);
        // The settings files may still give the folder: the pupil is dropped
        // only once they have been read, here none.
        if (const auto dropped = DropPupilWithoutResults(options.Settings)) options.Ignored << *dropped;
        EXPECT_FALSE(options.Settings.ResultsFolder);
        EXPECT_FALSE(options.Settings.Pupil);
        EXPECT_TRUE(options.Ignored.join('|').contains(c.Named)) << options.Ignored.join('|').toStdString();
    }
}

}  // namespace

namespace {

StartSettings FromCommandLine(const QStringList& arguments, QStringList* ignored = nullptr) {
    QCommandLineParser parser;
    StartOptions options = ReadStartOptions(parser, QStringList{"tesselka"} + arguments);
    if (ignored) *ignored = options.Ignored;
    return options.Settings;
}

// The classroom's options: each one sets its setting, nothing else.
TEST(StartOptions, ClassroomOptionsSetTheirSettings) {
    EXPECT_EQ(FromCommandLine({}), StartSettings{});
    StartSettings all;
    all.Game = 2;
    all.Music = false;
    all.Speech = false;
    all.Kiosk = true;
    all.FullScreen = true;
    all.HighContrast = true;
    all.Zoom = ZoomSetting{false, 1.5};
    EXPECT_EQ(FromCommandLine({"--game", "2", "--no-music", "--no-speech", "--kiosk", "--fullscreen",
                               "--high-contrast", "--zoom", "1.5"}),
              all);
    EXPECT_EQ(FromCommandLine({"--zoom=auto"}).Zoom, (ZoomSetting{true, 1.0}));
    EXPECT_EQ(FromCommandLine({"--game=1"}).Game, 1);
    // Scanning's step, at both ends of its range.
    EXPECT_EQ(FromCommandLine({"--scan", "0.5"}).ScanSeconds, 0.5);
    EXPECT_EQ(FromCommandLine({"--scan=10"}).ScanSeconds, 10.0);
    EXPECT_FALSE(FromCommandLine({}).ScanSeconds) << "off unless asked for";
}

// A bad value is named and left out; the rest of the line still counts.
TEST(StartOptions, BadClassroomValuesAreNamedAndLeftOut) {
    for (const QStringList& arguments : {QStringList{"--game", "3"}, QStringList{"--game", "二"},
                                         QStringList{"--zoom", "0.5"}, QStringList{"--zoom", "9"},
                                         QStringList{"--zoom", "1,5"}, QStringList{"--zoom", "nan"},
                                         QStringList{"--zoom", "big"}, QStringList{"--scan", "0.4"},
                                         QStringList{"--scan", "11"}, QStringList{"--scan", "inf"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QStringList ignored;
        const StartSettings settings = FromCommandLine(arguments + QStringList{"--kiosk"}, &ignored);
        EXPECT_FALSE(settings.Game);
        EXPECT_FALSE(settings.Zoom);
        EXPECT_FALSE(settings.ScanSeconds);
        EXPECT_EQ(settings.Kiosk, true);
        ASSERT_EQ(ignored.size(), 1);
        EXPECT_TRUE(ignored[0].contains(arguments[1])) << ignored[0].toStdString();
        EXPECT_TRUE(ignored[0].contains(arguments[0])) << ignored[0].toStdString();
    }
}

// Each setting on its own: how a kiosk, full screen and high contrast
// follow from one another.
TEST(StartSettings, KioskAndFullScreenBringHighContrastUnlessSwitchedOff) {
    const struct {
        std::optional<bool> Kiosk, FullScreen, HighContrast;
        bool InFullScreen, InHighContrast;
    } cases[] = {
        {{}, {}, {}, false, false},           {true, {}, {}, true, true},
        {{}, true, {}, true, true},           {{}, true, false, true, false},
        {{}, false, true, false, true},       {true, false, {}, true, true},
    };
    for (const auto& c : cases) {
        StartSettings settings;
        settings.Kiosk = c.Kiosk;
        settings.FullScreen = c.FullScreen;
        settings.HighContrast = c.HighContrast;
        EXPECT_EQ(settings.InFullScreen(), c.InFullScreen);
        EXPECT_EQ(settings.InHighContrast(), c.InHighContrast);
    }
}

void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
}

// The files in their XDG places: the system's, then the user's winning over
// it; the command line wins over both.
TEST(StartSettings, TheUsersFileWinsOverTheSystemsAndTheCommandLineOverBoth) {
    QTemporaryDir dir;
    const QString system = dir.filePath("xdg-system"), second = dir.filePath("xdg-second"),
                  user = dir.filePath("home-config");
    qputenv("XDG_CONFIG_DIRS", (system + ":" + second).toUtf8());
    qputenv("XDG_CONFIG_HOME", user.toUtf8());
    // The first of XDG_CONFIG_DIRS is the more important one.
    WriteFile(second + "/tesselka/tesselka.conf", "[General]\ngame=1\nmusic=true\nkiosk=true\n");
    WriteFile(system + "/tesselka/tesselka.conf", "[General]\ngame=2\nmusic=false\nzoom=auto\nhigh-contrast=true\n");
    WriteFile(user + "/tesselka/tesselka.conf", "[General]\nzoom=1.5\nspeech=false\n");
    const QStringList paths = SettingsFilePaths();
    qunsetenv("XDG_CONFIG_DIRS");
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(paths, (QStringList{second + "/tesselka/tesselka.conf", system + "/tesselka/tesselka.conf",
                                  user + "/tesselka/tesselka.conf"}));
    QStringList ignored;
    StartSettings settings = ReadSettingsFiles(paths, ignored);
    EXPECT_TRUE(ignored.isEmpty()) << ignored.join('|').toStdString();
    StartSettings expected;
    expected.Game = 2;
    expected.Music = false;
    expected.Kiosk = true;
    expected.HighContrast = true;
    expected.Zoom = ZoomSetting{false, 1.5};
    expected.Speech = false;
    EXPECT_EQ(settings, expected);

    settings.TakeOver(FromCommandLine({"--game", "1", "--zoom", "auto"}));
    expected.Game = 1;
    expected.Zoom = ZoomSetting{true, 1.0};
    EXPECT_EQ(settings, expected);
}

// What a file cannot mean is named, file and key, and left out; the good
// lines of the same file still count.
TEST(StartSettings, WhatAFileCannotMeanIsNamedAndLeftOut) {
    QTemporaryDir dir;
    // A school's long share path is named whole: the teacher must find the file.
    QDir().mkpath(dir.filePath("a-school-share-with-a-long-name/classroom-3/tesselka"));
    const QString good = dir.filePath("a-school-share-with-a-long-name/classroom-3/tesselka/good.conf"),
                  huge = dir.filePath("huge.conf"),
                  folder = dir.filePath("folder.conf"), missing = dir.filePath("missing.conf");
    WriteFile(good, "[General]\ngame=3\nzoom=1,5\nfullscreen=yes\nkiosk=TRUE\nvolume=11\n=true\n");
    WriteFile(huge, "[General]\nmusic=false\n" + QByteArray(100 * 1024, '#'));
    QDir().mkpath(folder);
    QStringList ignored;
    const StartSettings settings = ReadSettingsFiles({good, huge, folder, missing}, ignored);
    StartSettings expected;
    expected.Kiosk = true;
    EXPECT_EQ(settings, expected);
    const QString said = ignored.join('\n');
    for (const char* named : {"game", "“3”", "zoom", "1,5", "fullscreen", "yes", "volume", "huge.conf", "folder.conf"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(named))) << named << '\n' << said.toStdString();
    EXPECT_FALSE(said.contains("missing.conf")) << "a file that is not there is no error";
    ASSERT_GT(good.size(), 60);
    EXPECT_TRUE(said.contains(good + "：")) << said.toStdString();
    EXPECT_EQ(ignored.size(), 7);
}

}  // namespace

namespace {

// The zoom against a 1280 x 720 projector and a 2560 x 1440 screen, for a
// window of 693 x 475 at 1x, in the desktop's pixels; and the window's zoom once F11 takes it out of
// the full screen.
TEST(ZoomChoice, TheWindowAlwaysFitsTheScreen) {
    const QSize window(693, 475);
    const ZoomRoom projector{window, {1280, 720}, {1280, 720}}, large{window, {2560, 1440}, {2560, 1400}},
        small{window, {640, 480}, {640, 480}}, desktopZoomed{window, {2048, 1152}, {2048, 1120}};
    const auto zoom = [](std::optional<ZoomSetting> zoom, bool fullScreen = false) {
        StartSettings settings;
        settings.Zoom = zoom;
        if (fullScreen) settings.FullScreen = true;
        return settings;
    };
    const ZoomSetting autoZoom{true, 1.0};
    const struct {
        StartSettings Settings;
        ZoomRoom Room;
        double Factor;
        bool Noted;
        double WindowFactor;
    } cases[] = {
        {zoom(std::nullopt), projector, 1.0, false, 1.0},
        {zoom(ZoomSetting{false, 1.25}), projector, 1.25, false, 1.25},
        {zoom(ZoomSetting{false, 2.0}), projector, 1.25, true, 1.25},  // reduced, and said
        {zoom(autoZoom), projector, 1.25, false, 1.25},                 // 1.5 leaves no room for a title bar
        {zoom(std::nullopt, true), projector, 1.5, false, 1.0},         // full screen has no frame
        {zoom(ZoomSetting{false, 2.0}, true), projector, 1.5, true, 1.25},
        {zoom(ZoomSetting{false, 2.0}), large, 2.0, false, 2.0},
        {zoom(autoZoom), large, 2.75, false, 2.75},
        {zoom(std::nullopt, true), large, 3.0, false, 1.0},
        {zoom(ZoomSetting{false, 2.0}, true), large, 3.0, true, 2.0},
        {zoom(autoZoom, true), large, 3.0, false, 2.75},
        // A desktop scaling its windows by 1.25 on its own (2560 x 1440 in
        // its pixels): the zoom comes on top of it.
        {zoom(std::nullopt, true), desktopZoomed, 2.25, false, 1.0},
        {zoom(autoZoom), small, 1.0, false, 1.0},  // nothing fits: as ever
        {zoom(std::nullopt, true), small, 1.0, false, 1.0},
    };
    for (const auto& c : cases) {
        const ZoomChoice choice = ChooseZoom(c.Settings, c.Room);
        SCOPED_TRACE(choice.Note.toStdString());
        EXPECT_EQ(choice.Factor, c.Factor) << c.Room.Screen.width();
        EXPECT_EQ(!choice.Note.isEmpty(), c.Noted);
        EXPECT_EQ(choice.WindowFactor, c.WindowFactor) << c.Room.Screen.width();
    }
}

}  // namespace

// Qt's own options are Qt's: read before Qt has taken them, they are left
// out with their values, and nothing of the program's is.
TEST(StartOptions, QtsOwnOptionsAreLeftOutBeforeQtTakesThem) {
    struct ArgumentsCase {
        QStringList Given;
        QStringList Kept;
    };
    const ArgumentsCase cases[] = {
        {{"tesselka", "-display", ":1", "--game", "2"}, {"tesselka", "--game", "2"}},
        {{"tesselka", "--platform=offscreen", "-reverse", "--kiosk"}, {"tesselka", "--kiosk"}},
        // As Qt reads them: a value that looks like its option is its option.
        {{"tesselka", "-style", "fusion", "--results", "-display"}, {"tesselka", "--results"}},
        {{"tesselka", "--bogus", "x"}, {"tesselka", "--bogus", "x"}},
        {{"tesselka", "--", "-display", ":1"}, {"tesselka", "--", "-display", ":1"}},
        {{"-display"}, {"-display"}},
    };
    for (const ArgumentsCase& c : cases)
        EXPECT_EQ(WithoutQtsOwnOptions(c.Given), c.Kept) << c.Given.join(' ').toStdString();
}

namespace {

// The school's admin sets the log once for every machine, and may lock what
// no pupil's own file or option is to change (KDE's key[$i]=value).
TEST(StartSettings, TheSystemsFileSetsTheLogAndLocksWhatItMarks) {
    QTemporaryDir dir;
    const QString system = dir.filePath("system.conf"), user = dir.filePath("user.conf");
    WriteFile(system, "[General]\nresults=/srv/tesselka/results\nkiosk[$i]=true\nmusic[$i]=false\ngame=1\n");
    WriteFile(user, "[General]\nkiosk=false\nmusic=true\ngame=2\npupil=小明\nresults=relative/folder\n");
    QStringList ignored;
    StartSettings settings = ReadSettingsFiles({system, user}, ignored);
    EXPECT_EQ(settings.ResultsFolder, "/srv/tesselka/results");
    EXPECT_EQ(settings.Pupil, "小明");
    EXPECT_EQ(settings.Kiosk, true) << "the pupil's file does not undo the school's kiosk";
    EXPECT_EQ(settings.Music, false);
    EXPECT_EQ(settings.Game, 2) << "an unlocked key is the user's to change";
    const QString said = ignored.join('\n');
    for (const char* named : {"kiosk", "music", "relative/folder"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(named))) << named << '\n' << said.toStdString();
    EXPECT_FALSE(said.contains("game")) << said.toStdString();

    // Nor does an option.
    QCommandLineParser parser;
    const StartOptions options = ReadStartOptions(parser, {"tesselka", "--no-music", "--results", "/tmp/mine"});
    EXPECT_EQ(settings.TakeOver(options.Settings), QStringList{"music"});
    EXPECT_EQ(settings.Music, false);
    EXPECT_EQ(settings.ResultsFolder, "/tmp/mine");
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// What a teacher sets for every start of the program: on the command line,
// or once for every machine in the settings file tesselka.conf.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The window's zoom: a factor, or the largest one that fits the screen.
struct ZoomSetting {
    bool Auto = false;
    double Factor = 1.0;
    friend bool operator==(const ZoomSetting&, const ZoomSetting&) = default;
};

inline constexpr double MinimumZoom = 1.0;
inline constexpr double MaximumZoom = 8.0;

// Each setting left unset starts the program as it always has.
struct StartSettings {
    std::optional<int> Game;  // a game's number: it is chosen once start-up is over
    std::optional<bool> Music;
    std::optional<bool> Speech;
    std::optional<bool> Kiosk;
    std::optional<bool> FullScreen;
    std::optional<bool> HighContrast;
    std::optional<ZoomSetting> Zoom;
    // Review dealing: the items this pupil confused come back.
    std::optional<bool> Review;
    // Scanning for one switch: the seconds a stop stays highlighted.
    std::optional<double> ScanSeconds;
    // Game 1's target name with its pinyin above it (the pack's image\py.txt).
    std::optional<bool> Pinyin;
    // The results log's folder (absolute) and the pupil's name in it; a
    // machine one pupil uses can have both set once.
    std::optional<QString> ResultsFolder;
    std::optional<QString> Pupil;
    // The keys a settings file marked as not to be changed (KDE's
    // "key[$i]=value"): a later file or an option leaves them as they are.
    QStringList Locked;

    // Every setting that `stronger` has replaces this one's, but those
    // locked here; its locks are added. Returns the keys it left as locked.
    QStringList TakeOver(const StartSettings& stronger);

    // A kiosk is always full screen; the frame is seen from the back of the
    // class whenever the program fills the screen, unless switched off.
    bool InFullScreen() const { return Kiosk.value_or(false) || FullScreen.value_or(false); }
    bool InHighContrast() const { return HighContrastWhen(InFullScreen()); }
    // The same for a window that fills the screen or not right now (F11).
    bool HighContrastWhen(bool fillingScreen) const { return HighContrast.value_or(fillingScreen); }
    bool MusicAtStart() const { return Music.value_or(true); }

    friend bool operator==(const StartSettings&, const StartSettings&) = default;
};

// One setting as the settings file and the command line both know it: a
// new setting is a field above, a row in start_settings.cpp and its use.
struct StartSettingRow {
    // The key in the file's [General] group.
    QString Key;
    // The command line's option, and what --help says of it.
    QString Option;
    QString OptionHelp;
    // A switch sets this value (--no-music: "false"); without one the value
    // follows the option, named so in --help.
    std::optional<QString> SwitchValue;
    QString ValueName;
    // Said when a value makes no sense.
    QString Expected;
    // Parses the value into its field; false when it makes no sense.
    std::function<bool(StartSettings&, const QString&)> Set;
    // Copies the field from the stronger settings when it is set there.
    std::function<void(StartSettings& weaker, const StartSettings& stronger)> TakeOver;
    // The option's value is a path, from where the program was started.
    bool PathFromHere = false;
};

// Every setting, in the order --help lists them; the game's from the
// table of games as it is now.
std::vector<StartSettingRow> StartSettingRows();

// Sets one setting from its text as the file or the command line gives it
// ("true"/"false", a game number, a zoom factor or "auto"). A key it does
// not know or a value that makes no sense changes nothing and gives the
// reason, in Chinese, naming the key and the value.
std::optional<QString> SetStartSetting(StartSettings& settings, const QString& key, const QString& value);

// The settings file's places, least important first: the system's
// ($XDG_CONFIG_DIRS, /etc/xdg when unset, its first folder the most
// important), then the user's ($XDG_CONFIG_HOME, ~/.config).
QStringList SettingsFilePaths();

// Reads the settings files that exist, each later one winning over the
// earlier ones. What cannot be used (an unreadable or oversized file, a
// syntax error, an unknown key, a bad value) is named in `ignored`, one line
// each, and left out.
StartSettings ReadSettingsFiles(const QStringList& paths, QStringList& ignored);

// A pupil's name is for a log: without a folder for it, it is left out, and
// the line for the terminal says so.
std::optional<QString> DropPupilWithoutResults(StartSettings& settings);

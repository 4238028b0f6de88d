// What a teacher sets for every start of the program: on the command line,
// or once for every machine in the settings file tesselka.conf.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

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
    std::optional<int> Game;  // 1 or 2: that game is chosen once start-up is over
    std::optional<bool> Music;
    std::optional<bool> Speech;
    std::optional<bool> Kiosk;
    std::optional<bool> FullScreen;
    std::optional<bool> HighContrast;
    std::optional<ZoomSetting> Zoom;

    // Every setting that `stronger` has replaces this one's.
    void TakeOver(const StartSettings& stronger);

    // A kiosk is always full screen; the frame is seen from the back of the
    // class whenever the program fills the screen, unless switched off.
    bool InFullScreen() const { return Kiosk.value_or(false) || FullScreen.value_or(false); }
    bool InHighContrast() const { return HighContrastWhen(InFullScreen()); }
    // The same for a window that fills the screen or not right now (F11).
    bool HighContrastWhen(bool fillingScreen) const { return HighContrast.value_or(fillingScreen); }
    bool MusicAtStart() const { return Music.value_or(true); }

    friend bool operator==(const StartSettings&, const StartSettings&) = default;
};

// The settings' names, as keys of the file's [General] group; the command
// line's options are named after them.
namespace SettingKey {
inline const QString Game = QStringLiteral("game");
inline const QString Music = QStringLiteral("music");
inline const QString Speech = QStringLiteral("speech");
inline const QString Kiosk = QStringLiteral("kiosk");
inline const QString FullScreen = QStringLiteral("fullscreen");
inline const QString HighContrast = QStringLiteral("high-contrast");
inline const QString Zoom = QStringLiteral("zoom");
}  // namespace SettingKey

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

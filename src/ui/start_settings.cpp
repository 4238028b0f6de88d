/*
 * Turns setting texts into typed values, whether they come from a file or as a single key and
 * value. SetStartSetting looks the key up in one table of rows, each joining a key to its parser
 * and its field, and ReadSettingsFile sends each named key of a file through it. ReadSettingsFiles
 * lays one file's result over the last, so its paths must come weakest first, as SettingsFilePaths
 * gives them. A problem becomes a line of text and reading goes on.
 */
#include "ui/start_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A settings file holds a few short lines; anything much larger is not one.
constexpr qint64 MaxSettingsFileBytes = 64 * 1024;

// Takes the two words in any case and with spaces around them; "1", "yes" and an empty text are
// refused.
std::optional<bool> ParseSwitch(const QString& value) {
    const QString word = value.trimmed().toLower();
    if (word == QStringLiteral("true")) return true;
    if (word == QStringLiteral("false")) return false;
    return std::nullopt;
}

// Compared as text, not converted, so "01" and "1.0" are refused.
std::optional<int> ParseGame(const QString& value) {
    const QString number = value.trimmed();
    if (number == QStringLiteral("1")) return 1;
    if (number == QStringLiteral("2")) return 2;
    return std::nullopt;
}

std::optional<ZoomSetting> ParseZoom(const QString& value) {
    const QString text = value.trimmed();
    // Every auto gets the same factor, so two of them compare equal.
    if (text.compare(QStringLiteral("auto"), Qt::CaseInsensitive) == 0) return ZoomSetting{true, 1.0};
    bool number = false;
    const double factor = text.toDouble(&number);  // always with a full stop, whatever the locale
    if (!number || !std::isfinite(factor) || factor < MinimumZoom || factor > MaximumZoom) return std::nullopt;
    return ZoomSetting{false, factor};
}

struct SettingRow {
    // A reference, so a row must be built from a string that outlives the table, as the SettingKey
    // constants do.
    const QString& Key;
    const char* Expected;  // said when the value makes no sense
    std::function<bool(StartSettings&, const QString&)> Set;
};

// Hides the field's type behind one signature, so that switches, the game and the zoom fit in the
// same table. A text that does not parse leaves the field as it was and gives false.
template <typename T>
std::function<bool(StartSettings&, const QString&)> Setter(std::optional<T> StartSettings::*field,
                                                           std::optional<T> (*parse)(const QString&)) {
    return [field, parse](StartSettings& settings, const QString& value) {
        const std::optional<T> parsed = parse(value);
        if (parsed) settings.*field = parsed;
        return parsed.has_value();
    };
}

// Built at the first call and kept. A new setting needs a row here to be accepted and a line in
// TakeOver to get through ReadSettingsFiles.
const std::vector<SettingRow>& SettingRows() {
    static const std::vector<SettingRow> rows = {
        {SettingKey::Game, "1 或 2", Setter(&StartSettings::Game, ParseGame)},
        {SettingKey::Music, "true 或 false", Setter(&StartSettings::Music, ParseSwitch)},
        {SettingKey::Speech, "true 或 false", Setter(&StartSettings::Speech, ParseSwitch)},
        {SettingKey::Kiosk, "true 或 false", Setter(&StartSettings::Kiosk, ParseSwitch)},
        {SettingKey::FullScreen, "true 或 false", Setter(&StartSettings::FullScreen, ParseSwitch)},
        {SettingKey::HighContrast, "true 或 false", Setter(&StartSettings::HighContrast, ParseSwitch)},
        {SettingKey::Zoom, "1 到 8 之间的倍数，或 auto", Setter(&StartSettings::Zoom, ParseZoom)},
    };
    return rows;
}

// A key or value as the terminal line shows it: on the one line, control
// characters written as \uXXXX, a long one cut short.
QString OneLine(const QString& text) {
    constexpr int MaxShown = 60;
    QString shown;
    for (const QChar c : text.left(MaxShown))
        shown += c.isPrint() || c == u' ' ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    return text.size() > MaxShown ? shown + QStringLiteral("…") : shown;
}

template <typename T>
void TakeIfSet(std::optional<T>& weaker, const std::optional<T>& stronger) {
    // Unset means no opinion and keeps the weaker value; a stronger false does replace a true.
    if (stronger) weaker = stronger;
}

// Reads one file's [General] group into settings.
void ReadSettingsFile(const QString& path, StartSettings& settings, QStringList& ignored) {
    const QFileInfo info(path);
    // A missing file is the normal case and earns no note.
    if (!info.exists()) return;
    QFile file(path);
    // The file is opened only to learn whether it can be read, and the size is checked before
    // QSettings parses anything. A folder with the file's name fails isFile.
    if (!info.isFile() || info.size() > MaxSettingsFileBytes || !file.open(QIODevice::ReadOnly)) {
        ignored << QStringLiteral("设置文件 %1 读不了，没有用上").arg(OneLine(path));
        return;
    }
    file.close();
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        ignored << QStringLiteral("设置文件 %1 的格式不对，没有用上").arg(OneLine(path));
        return;
    }
    // childKeys() leaves out keys that stand in groups other than [General], so those are neither
    // used nor reported.
    for (const QString& key : ini.childKeys()) {
        if (key.isEmpty()) {  // a line such as "=true"
            ignored << QStringLiteral("设置文件 %1：有一行没有设置的名字，没有用上").arg(OneLine(path));
            continue;
        }
        // A line zoom=1,5 is put together again as "1,5", which is refused and shown in the note.
        const QVariant value = ini.value(key);
        // A value with a comma is read as a list: never a value we know.
        const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(',') : value.toString();
        // A bad key or value costs only itself; the file's other keys still count.
        if (const auto reason = SetStartSetting(settings, key, text))
            ignored << QStringLiteral("设置文件 %1：%2").arg(OneLine(path), *reason);
    }
}

}  // namespace

void StartSettings::TakeOver(const StartSettings& stronger) {
    TakeIfSet(Game, stronger.Game);
    TakeIfSet(Music, stronger.Music);
    TakeIfSet(Speech, stronger.Speech);
    TakeIfSet(Kiosk, stronger.Kiosk);
    TakeIfSet(FullScreen, stronger.FullScreen);
    TakeIfSet(HighContrast, stronger.HighContrast);
    TakeIfSet(Zoom, stronger.Zoom);
}

std::optional<QString> SetStartSetting(StartSettings& settings, const QString& key, const QString& value) {
    const auto& rows = SettingRows();
    // The match is exact, case included: "Game" is not "game".
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const SettingRow& r) { return r.Key == key; });
    if (row == rows.end()) return QStringLiteral("不认识的设置 %1，没有用上").arg(OneLine(key));
    if (row->Set(settings, value)) return std::nullopt;
    // The key needs no OneLine here, as it equals one of the table's own.
    return QStringLiteral("%1 的值 “%2” 不对（应该是 %3），没有用上")
        .arg(key, OneLine(value), QString::fromUtf8(row->Expected));
}

QStringList SettingsFilePaths() {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // Qt lists the most important folder first. Reversed, the user's folder is read last and wins:
    // user, A, B becomes B, A, user.
    std::reverse(folders.begin(), folders.end());
    QStringList paths;
    for (const QString& folder : folders) paths << folder + QStringLiteral("/tesselka/tesselka.conf");
    return paths;
}

StartSettings ReadSettingsFiles(const QStringList& paths, QStringList& ignored) {
    StartSettings settings;
    for (const QString& path : paths) {
        // Each file starts from nothing set, so a key it lacks, or whose value is refused, leaves
        // the earlier file's value standing.
        StartSettings fromFile;
        ReadSettingsFile(path, fromFile, ignored);
        settings.TakeOver(fromFile);
    }
    return settings;
}

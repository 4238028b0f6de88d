// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/start_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <functional>

#include "game/game_kinds.h"
#include "ui/pupil_name_box.h"
#include "ui/switch_scan.h"

namespace {

// A settings file holds a few short lines; anything much larger is not one.
constexpr qint64 MaxSettingsFileBytes = 64 * 1024;

// Upper or lower case and surrounding spaces do not matter, but other spellings such as "1", "yes"
// or "on" are refused.
std::optional<bool> ParseSwitch(const QString& value) {
    const QString word = value.trimmed().toLower();
    if (word == QStringLiteral("true")) return true;
    if (word == QStringLiteral("false")) return false;
    return std::nullopt;
}

// A game's number, as the table of games has it.
std::optional<int> ParseGame(const QString& value) {
    const QString text = value.trimmed();
    // Compared as text, not as a number: "02" or "+2" is refused although it would convert to 2.
    for (const GameKind& kind : GameKinds())
        if (text == QString::number(GameNumber(kind.Mode))) return GameNumber(kind.Mode);
    return std::nullopt;
}

// A folder is named in full: a settings file is read from anywhere.
std::optional<QString> ParseFolder(const QString& value) {
    // Spaces are not trimmed here, and whether the folder exists is not asked. cleanPath only
    // tidies the spelling: "/a//b/../c" becomes "/a/c".
    if (value.isEmpty() || !QDir::isAbsolutePath(value)) return std::nullopt;
    return QDir::cleanPath(value);
}

std::optional<QString> ParsePupil(const QString& value) { return PupilNameOrAnonymous(value); }

// Binds one field to its parser, so that a row can set it without knowing its type. A refused
// value gives false and leaves the field alone, so a good value set earlier survives a bad one.
template <typename T>
std::function<bool(StartSettings&, const QString&)> Setter(std::optional<T> StartSettings::*field,
                                                           std::optional<T> (*parse)(const QString&)) {
    return [field, parse](StartSettings& settings, const QString& value) {
        const std::optional<T> parsed = parse(value);
        if (parsed) settings.*field = parsed;
        return parsed.has_value();
    };
}

// Copies the field only where the stronger settings have a value: an unset field there means "not
// said" and must not erase the weaker one. A switch set to false is a value and is copied.
template <typename T>
std::function<void(StartSettings&, const StartSettings&)> TakerOf(std::optional<T> StartSettings::*field) {
    return [field](StartSettings& weaker, const StartSettings& stronger) {
        if (stronger.*field) weaker.*field = stronger.*field;
    };
}

// "1 或 2", "1、2 或 3": the words joined as a list is said in Chinese.
QString OneOf(const QStringList& words, const QString& separator) {
    if (words.size() < 2) return words.join(QString());
    return words.mid(0, words.size() - 1).join(QStringLiteral("、")) + separator + words.back();
}

// The help, the value's name and the expected values all come from GameKinds, the same table
// ParseGame checks against, so the texts cannot offer a game that the parser refuses.
StartSettingRow GameRow() {
    QStringList numbers, captions;
    for (const GameKind& kind : GameKinds()) {
        numbers << QString::number(GameNumber(kind.Mode));
        captions << QString::fromUtf8(kind.Caption);
    }
    return {QStringLiteral("game"), QStringLiteral("game"),
            QStringLiteral("启动后直接进入%1。").arg(OneOf(captions, QStringLiteral("或"))), std::nullopt,
            numbers.join('|'), OneOf(numbers, QStringLiteral(" 或 ")), Setter(&StartSettings::Game, ParseGame),
            TakerOf(&StartSettings::Game)};
}

std::optional<ZoomSetting> ParseZoom(const QString& value) {
    const QString text = value.trimmed();
    if (text.compare(QStringLiteral("auto"), Qt::CaseInsensitive) == 0) return ZoomSetting{true, 1.0};
    bool number = false;
    const double factor = text.toDouble(&number);  // always with a full stop, whatever the locale
    if (!number || !std::isfinite(factor) || factor < MinimumZoom || factor > MaximumZoom) return std::nullopt;
    return ZoomSetting{false, factor};
}

std::optional<double> ParseScanSeconds(const QString& value) {
    bool number = false;
    const double seconds = value.trimmed().toDouble(&number);
    if (!number || !std::isfinite(seconds) || seconds < SwitchScan::MinimumSeconds ||
        seconds > SwitchScan::MaximumSeconds)
        return std::nullopt;
    return seconds;
}

// A setting that the command line switches to one value.
StartSettingRow SwitchRow(const char* key, std::optional<bool> StartSettings::*field, const char* option,
                          bool optionValue, const char* help) {
    // The option carries one fixed value, so --no-music stores "false" under the key music. A
    // settings file goes through the same setter but may say either true or false.
    return {QString::fromUtf8(key), QString::fromUtf8(option), QString::fromUtf8(help),
            optionValue ? QStringLiteral("true") : QStringLiteral("false"), QString(),
            QStringLiteral("true 或 false"), Setter(field, ParseSwitch), TakerOf(field)};
}

// A key or value as the terminal line shows it: on the one line, control
// characters written as \uXXXX, a long one cut short. A file's path is
// shown whole: cut, it would not say which file to mend.
QString OneLine(const QString& text, qsizetype maxShown = 60) {
    QString shown;
    for (const QChar c : text.left(maxShown))
        shown += c.isPrint() || c == u' ' ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    return text.size() > maxShown ? shown + QStringLiteral("…") : shown;
}

QString PathLine(const QString& path) { return OneLine(path, path.size()); }

// KDE's mark of a key not to be changed by a later file.
const QString LockMarker = QStringLiteral("[$i]");

// Reads one file's [General] group into settings.
void ReadSettingsFile(const QString& path, StartSettings& settings, QStringList& ignored) {
    const QFileInfo info(path);
    // A file that is not there is the normal case and gives no message; one that is there but
    // cannot be used does.
    if (!info.exists()) return;
    QFile file(path);
    // The size is checked before QSettings parses anything, and isFile keeps out a folder of that
    // name. The file is opened only to learn whether it can be read; QSettings opens it again by
    // its path.
    if (!info.isFile() || info.size() > MaxSettingsFileBytes || !file.open(QIODevice::ReadOnly)) {
        ignored << QStringLiteral("设置文件 %1 读不了，没有用上").arg(PathLine(path));
        return;
    }
    file.close();
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        ignored << QStringLiteral("设置文件 %1 的格式不对，没有用上").arg(PathLine(path));
        return;
    }
    for (const QString& key : ini.childKeys()) {
        if (key.isEmpty()) {  // a line such as "=true"
            ignored << QStringLiteral("设置文件 %1：有一行没有设置的名字，没有用上").arg(PathLine(path));
            continue;
        }
        const QVariant value = ini.value(key);
        // A value with a comma is read as a list: never a value we know.
        const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(',') : value.toString();
        // "game[$i]=2" sets game to 2 and locks it. The marker comes off first, because the rows
        // know only the plain key.
        const bool locks = key.endsWith(LockMarker);
        const QString name = locks ? key.chopped(LockMarker.size()) : key;
        // Only a value that was accepted can lock its key; a refused one is reported and leaves
        // the setting open to later files.
        if (const auto reason = SetStartSetting(settings, name, text))
            ignored << QStringLiteral("设置文件 %1：%2").arg(PathLine(path), *reason);
        else if (locks && !settings.Locked.contains(name))
            settings.Locked << name;
    }
}

}  // namespace

// The one list behind the command line, the settings files and the merging. It is built anew on
// each call, and its order must stay the same between calls: ReadStartOptions matches the rows to
// its parser options by index.
std::vector<StartSettingRow> StartSettingRows() {
    return {
        {QStringLiteral("results"), QStringLiteral("results"),
         QStringLiteral("把每个回答记到这个文件夹里（每次启动一个新文件，可以是共享文件夹）。"), std::nullopt,
         QStringLiteral("文件夹"), QStringLiteral("一个文件夹，写完整的路径"), Setter(&StartSettings::ResultsFolder, ParseFolder),
         TakerOf(&StartSettings::ResultsFolder), true},
        {QStringLiteral("pupil"), QStringLiteral("pupil"),
         QStringLiteral("学生的名字，写进成绩记录；不给就在启动后问。"), std::nullopt, QStringLiteral("名字"),
         QStringLiteral("一个名字"), Setter(&StartSettings::Pupil, ParsePupil), TakerOf(&StartSettings::Pupil)},
        GameRow(),
        SwitchRow("music", &StartSettings::Music, "no-music", false, "启动时不放音乐（菜单上可以再开启）。"),
        SwitchRow("speech", &StartSettings::Speech, "no-speech", false, "不读出卡片的名字。"),
        SwitchRow("kiosk", &StartSettings::Kiosk, "kiosk", true, "课堂模式：全屏，窗口关不掉，老师按 Ctrl+Shift+Q 结束。"),
        SwitchRow("fullscreen", &StartSettings::FullScreen, "fullscreen", true, "全屏显示（F11 切换）。"),
        SwitchRow("high-contrast", &StartSettings::HighContrast, "high-contrast", true,
                  "目标框和选中框画得又粗又醒目。"),
        SwitchRow("review", &StartSettings::Review, "review", true,
                  "复习发牌：学生认错过的部件过两三轮会再发出来，和它容易混的部件一起。"),
        SwitchRow("pinyin", &StartSettings::Pinyin, "pinyin", true,
                  "游戏１的目标名称上面标出拼音（楷体，内容包的 image/py.txt）。"),
        {QStringLiteral("zoom"), QStringLiteral("zoom"),
         QStringLiteral("把整个窗口放大这个倍数；auto：放到屏幕装得下的最大。"), std::nullopt,
         QStringLiteral("倍数|auto"), QStringLiteral("%1 到 %2 之间的倍数，或 auto").arg(MinimumZoom).arg(MaximumZoom),
         Setter(&StartSettings::Zoom, ParseZoom), TakerOf(&StartSettings::Zoom)},
        {QStringLiteral("scan"), QStringLiteral("scan"),
         QStringLiteral("一个开关就能玩：选中框每隔这么多秒自己移到下一张牌或发牌按钮，按任意键或点一下鼠标就选它。"),
         std::nullopt, QStringLiteral("秒数"),
         QStringLiteral("%1 到 %2 之间的秒数").arg(SwitchScan::MinimumSeconds).arg(SwitchScan::MaximumSeconds),
         Setter(&StartSettings::ScanSeconds, ParseScanSeconds), TakerOf(&StartSettings::ScanSeconds)},
    };
}

// Lays the stronger settings over these and returns the keys that a lock held back. With game
// locked at 1 here and 2 in the stronger settings, game stays 1 and "game" is returned.
QStringList StartSettings::TakeOver(const StartSettings& stronger) {
    QStringList refused;
    for (const StartSettingRow& row : StartSettingRows()) {
        if (!Locked.contains(row.Key)) {
            row.TakeOver(*this, stronger);
            continue;
        }
        // What is locked stays; whether the stronger one tried is told.
        StartSettings unset;
        // The row is tried on empty settings: if they are no longer equal to empty ones, the
        // stronger side had a value for this key. That counts as refused even when both values are
        // the same.
        row.TakeOver(unset, stronger);
        if (!(unset == StartSettings{})) refused << row.Key;
    }
    // The new locks are added after the values are merged. Added before, they would shut out the
    // very values that came with them.
    for (const QString& key : stronger.Locked)
        if (!Locked.contains(key)) Locked << key;
    return refused;
}

// Belongs after all merging: a pupil from the command line and a results folder from a file are a
// valid pair, which neither source shows alone.
std::optional<QString> DropPupilWithoutResults(StartSettings& settings) {
    if (!settings.Pupil || settings.ResultsFolder) return std::nullopt;
    settings.Pupil.reset();
    return QStringLiteral("pupil（--pupil）只能和 results（--results）一起用；这次不记成绩");
}

// The shared way in for files and command line: nothing is returned on success, otherwise the
// reason, with the settings unchanged. Keys must match exactly, case included.
std::optional<QString> SetStartSetting(StartSettings& settings, const QString& key, const QString& value) {
    const std::vector<StartSettingRow> rows = StartSettingRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const StartSettingRow& r) { return r.Key == key; });
    if (row == rows.end()) return QStringLiteral("不认识的设置 %1，没有用上").arg(OneLine(key));
    if (row->Set(settings, value)) return std::nullopt;
    // The key needs no OneLine here, since it equals a row's own key; the value is still raw
    // input.
    return QStringLiteral("%1 的值 “%2” 不对（应该是 %3），没有用上").arg(key, OneLine(value), row->Expected);
}

QStringList SettingsFilePaths() {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // Qt lists the folders with the highest priority first, the user's own before the system's.
    // Reversed, the user's file is read last and wins, unless an earlier file locked the key.
    std::reverse(folders.begin(), folders.end());
    QStringList paths;
    for (const QString& folder : folders) paths << folder + QStringLiteral("/tesselka/tesselka.conf");
    return paths;
}

StartSettings ReadSettingsFiles(const QStringList& paths, QStringList& ignored) {
    StartSettings settings;
    for (const QString& path : paths) {
        // Each file is read into empty settings and then merged. Read straight into the collected
        // ones, it would overwrite locked values, because SetStartSetting does not look at Locked.
        StartSettings fromFile;
        ReadSettingsFile(path, fromFile, ignored);
        for (const QString& key : settings.TakeOver(fromFile))
            ignored << QStringLiteral("设置文件 %1：%2 已被前面的设置文件锁定，没有用上").arg(PathLine(path), key);
    }
    return settings;
}

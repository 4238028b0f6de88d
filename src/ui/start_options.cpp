// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/start_options.h"

#include <QCommandLineParser>
#include <QDir>

#include "platform/file_io.h"

namespace {

// The settings' options, as their rows name them.
QList<QCommandLineOption> AddSettingOptions(QCommandLineParser& parser) {
    QList<QCommandLineOption> options;
    for (const StartSettingRow& row : StartSettingRows()) {
        options << (row.SwitchValue ? QCommandLineOption(row.Option, row.OptionHelp)
                                    : QCommandLineOption(row.Option, row.OptionHelp, row.ValueName));
        parser.addOption(options.back());
    }
    return options;
}

// Qt's own options (QGuiApplication's and QApplication's, X11's among
// them), each with a value after it or not; written with one dash or two.
const QStringList QtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle",
    "title", "qwindowicon", "icon", "session", "display", "name", "style", "stylesheet", "qmljsdebugger"};
const QStringList QtSwitches = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// "--display=:1" -> "display"; empty for what is no option.
QString OptionName(const QString& argument) {
    if (!argument.startsWith('-')) return {};
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    return name.left(name.indexOf('='));
}

}  // namespace

QStringList WithoutQtsOwnOptions(const QStringList& arguments) {
    QStringList kept = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) {  // what follows is no option
            kept << arguments.mid(i);
            break;
        }
        const QString name = OptionName(argument);
        if (QtSwitches.contains(name)) continue;
        if (!QtOptionsWithValue.contains(name)) {
            kept << argument;
            continue;
        }
        if (!argument.contains('=')) ++i;  // its value follows
    }
    return kept;
}

StartOptions ReadStartOptions(QCommandLineParser& parser, const QStringList& arguments) {
    parser.setApplicationDescription(QStringLiteral("Tesselka：认识电脑的各个部件。"));
    parser.addHelpOption();
    const QList<QCommandLineOption> settingOptions = AddSettingOptions(parser);
    StartOptions options;
    if (!parser.parse(arguments)) options.Ignored << QStringLiteral("没有用上的参数：%1").arg(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        options.Ignored << QStringLiteral("不认识的参数，没有用上：%1").arg(parser.positionalArguments().join(' '));
    const std::vector<StartSettingRow> rows = StartSettingRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!parser.isSet(settingOptions[i])) continue;
        QString value = rows[i].SwitchValue ? *rows[i].SwitchValue : parser.value(settingOptions[i]);
        // As a shell user means it; an empty one stays empty, to be refused.
        if (rows[i].PathFromHere && !value.isEmpty()) value = QDir::current().absoluteFilePath(value);
        if (const auto reason = SetStartSetting(options.Settings, rows[i].Key, value))
            options.Ignored << QStringLiteral("--%1：%2").arg(rows[i].Option, *reason);
    }
    return options;
}

#include "ui/start_options.h"

#include <QCommandLineParser>
#include <QDir>

#include "platform/file_io.h"
#include "ui/pupil_name_box.h"

StartOptions ReadStartOptions(QCommandLineParser& parser, const QStringList& arguments) {
    parser.setApplicationDescription(QStringLiteral("Tesselka：认识电脑的各个部件。"));
    parser.addHelpOption();
    const QCommandLineOption results(QStringLiteral("results"),
                                     QStringLiteral("把每个回答记到这个文件夹里（每次启动一个新文件，可以是共享文件夹）。"),
                                     QStringLiteral("文件夹"));
    const QCommandLineOption pupil(QStringLiteral("pupil"),
                                   QStringLiteral("学生的名字，写进成绩记录；不给就在启动后问。"),
                                   QStringLiteral("名字"));
    parser.addOption(results);
    parser.addOption(pupil);
    StartOptions options;
    if (!parser.parse(arguments)) options.Ignored << QStringLiteral("没有用上的参数：%1").arg(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        options.Ignored << QStringLiteral("不认识的参数，没有用上：%1").arg(parser.positionalArguments().join(' '));
    if (parser.isSet(results)) {
        if (parser.value(results).isEmpty())
            options.Ignored << QStringLiteral("--results 后面要写一个文件夹；这次不记成绩");
        else  // relative to where the program was started, as a shell user means it
            options.ResultsFolder = QDir::current().absoluteFilePath(parser.value(results));
    }
    if (parser.isSet(pupil)) {
        if (options.ResultsFolder.isEmpty())
            options.Ignored << QStringLiteral("--pupil 只能和 --results 一起用；这次不记成绩");
        else
            options.Pupil = PupilNameOrAnonymous(parser.value(pupil));
    }
    return options;
}

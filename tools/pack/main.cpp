// SPDX-License-Identifier: GPL-3.0-or-later
// tesselka-pack: a teacher's content pack made in one command and checked
// before the class starts. Messages are in Chinese, like the program's.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <iostream>
#include <optional>

#include "pack_check.h"
#include "pack_export.h"
#include "pack_import.h"
#include "pack_make.h"
#include "pack_speak.h"
#include "platform/terminal_text.h"
#include "progress_count.h"
#include "results_command.h"
#include "stop_request.h"

namespace {

// Goes to standard output with status 0 when help is asked for, and to standard error with status
// 2 when the command line is not understood.
const char* const Usage =
    "用法：\n"
    "  tesselka-pack check [文件夹]\n"
    "      检查内容包（默认是当前文件夹），把游戏中会遇到的每个问题列成一行。\n"
    "      退出码：0 没有错误，1 有错误，2 读不了文件夹。\n"
    "  tesselka-pack make 照片文件夹 内容包文件夹 [--force] [--no-speech] [--sample 示例内容包]\n"
    "                    [--names 名单.csv]\n"
    "      用照片（主板.jpg、CPU.png……，文件名就是名称）生成完整的内容包，然后检查它。\n"
    "      每一项的名称都读成声音 image/sN.wav（普通话），游戏中会读出来。\n"
    "      每个名称的拼音写进 image/py.txt（按常用读音猜的，多音字请老师确认）。\n"
    "      顺序按文件名，或按照片文件夹里 order.txt 列出的名称（每行一个）。\n"
    "      --force   覆盖内容包里已有的目录、图片和读名字的声音\n"
    "      --no-speech  不生成读名字的声音\n"
    "      --names   名单（CSV，UTF-8）：每行 名称,拼音[,容易混淆的名称]，拼音照名单写\n"
    "      --sample  页面、背景、片段、音乐和帮助从这个内容包复制（默认：随程序安装的示例内容包，\n"
    "                或环境变量 TESSELKA_SAMPLE_PACK）\n"
    "      新的内容包在旁边生成好以后才整个换上：出错或中断时，原来的文件夹保持原样。\n"
    "      退出码：0 已生成且检查没有错误，1 照片或文件夹被拒绝、或检查发现错误，\n"
    "              2 读不了或写不进文件夹（例如磁盘已满），130 被 Ctrl-C 中断。\n"
    "  tesselka-pack speak [内容包文件夹] [--force]\n"
    "      给已有的内容包（默认是当前文件夹）补上读名字的声音 image/sN.wav，N 是目录的行号。\n"
    "      有 image/py.txt 就照它的拼音读（改了拼音再加 --force 重新生成）；没有就猜出拼音写进去。\n"
    "      已有的声音（例如老师自己的录音）保留，加 --force 才重新生成。\n"
    "      退出码：0 完成，1 读不了目录，2 读不了或写不进文件夹，130 被 Ctrl-C 中断。\n"
    "  tesselka-pack results 成绩文件夹 [--out 报告] [--since 日期 | --lesson] [--watch [秒数]]\n"
    "      读成绩文件夹里的记录，写成报告：报告.html（网页）和两个表格（默认“成绩报告”，在当前文件夹）。\n"
    "      --since   只算这一天（2026-12-16）或这一刻（2026-12-16T09:00）以后开始的记录\n"
    "      --lesson  只算最近一节课的记录\n"
    "      --watch   上课时用：每隔几秒（默认 5 秒）重写一次报告，网页自己刷新；按 Ctrl+C 停止\n"
    "      成绩文件夹里的东西不会被改动。\n"
    "      退出码：0 完成，1 有没读或没计入的内容，2 读不了文件夹、选项不对或写不了报告。\n"
    "  tesselka-pack export 内容包文件夹 文件.tesselka\n"
    "      把内容包打成一个文件，可以用邮件、U 盘或共享文件夹分享给别的老师。\n"
    "      退出码：0 已写好，1 内容包有错误或文件太大，2 读不了或写不进，130 被 Ctrl-C 中断。\n"
    "  tesselka-pack import 文件.tesselka 新文件夹\n"
    "  tesselka-pack import 文件.tesselka --into 内容包的文件夹\n"
    "      检查分享来的内容包文件，完整无误才解到新文件夹（或 --into 下以内容包名称命名的文件夹，\n"
    "      已经导入过的不再导入，只打印它的位置），然后检查内容包。\n"
    "      退出码：0 已导入且检查没有错误，1 文件被拒绝或检查发现错误，2 读不了或写不进，130 被中断。\n";

// One set of options for all commands. The parser fills in whatever it meets, and Run decides
// which of them a command accepts. An empty string means the option was not given, as does an
// empty Watch.
struct Arguments {
    QString Command;
    QStringList Positional;
    bool Force = false;
    bool NoSpeech = false;
    QString Sample;
    QString Names;
    QString Out;
    QString Since;
    bool Lesson = false;
    std::optional<int> Watch;
    QString Into;
};

// --watch takes an optional number of seconds right after it.
bool TakeWatch(QStringList& args, std::optional<int>& watch, const QString& given = {}) {
    // given holds what follows "--watch=". When it is empty, the next argument is taken only if it
    // is a whole number: "--watch 10 scores" takes 10, while "--watch scores" leaves the folder to
    // the positional arguments and uses the default.
    QString text = given;
    if (text.isEmpty() && !args.isEmpty() && !args.front().startsWith('-')) {
        bool number = false;
        // Called for its flag only. A number too large for an int clears the flag as well, so such
        // an argument stays in the list.
        args.front().toInt(&number);
        if (number) text = args.takeFirst();
    }
    if (text.isEmpty()) {
        watch = DefaultWatchSeconds;
        return true;
    }
    bool ok = false;
    const int seconds = text.toInt(&ok);
    // Zero must be refused here, because Run passes 0 on to mean that nothing is watched.
    if (!ok || seconds < 1 || seconds > MaxWatchSeconds) return false;
    watch = seconds;
    return true;
}

// A polite stop asked for (Ctrl-C, SIGTERM), without unwinding anything.
bool StopAsked() {
    // StopIfAsked reports a stop by throwing Stopped. Turned into a bool, it can be handed to
    // RunResultsCommand as a plain question.
    try {
        StopIfAsked();
        return false;
    } catch (const Stopped&) {
        return true;
    }
}

// Expects the arguments without the program's name. The first one becomes the command even if it
// starts with a dash, which is how main recognises "--help". Nullopt means no command, an unknown
// option or a bad --watch value.
std::optional<Arguments> ParseArguments(QStringList args) {
    Arguments parsed;
    if (args.isEmpty()) return std::nullopt;
    parsed.Command = args.takeFirst();
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        // An option that needs a value is matched only while arguments remain. A final "--out"
        // therefore falls through to the test for a leading dash and is refused. In the "=" forms,
        // mid skips the option's own length, 9 characters for "--sample=". A repeated option keeps
        // its last value.
        if (arg == "--force") parsed.Force = true;
        else if (arg == "--no-speech") parsed.NoSpeech = true;
        else if (arg == "--sample" && !args.isEmpty()) parsed.Sample = args.takeFirst();
        else if (arg.startsWith("--sample=")) parsed.Sample = arg.mid(9);
        else if (arg == "--names" && !args.isEmpty()) parsed.Names = args.takeFirst();
        else if (arg.startsWith("--names=")) parsed.Names = arg.mid(8);
        else if (arg == "--out" && !args.isEmpty()) parsed.Out = args.takeFirst();
        else if (arg.startsWith("--out=")) parsed.Out = arg.mid(6);
        else if (arg == "--since" && !args.isEmpty()) parsed.Since = args.takeFirst();
        else if (arg.startsWith("--since=")) parsed.Since = arg.mid(8);
        else if (arg == "--lesson") parsed.Lesson = true;
        else if (arg == "--watch" || arg.startsWith("--watch=")) {
            // "--watch" has 7 characters, so mid(8) is empty for it and TakeWatch looks at the
            // next argument; for "--watch=10" it is "10".
            if (!TakeWatch(args, parsed.Watch, arg.mid(8))) return std::nullopt;
        }
        else if (arg == "--into" && !args.isEmpty()) parsed.Into = args.takeFirst();
        else if (arg.startsWith("-")) return std::nullopt;
        else parsed.Positional << arg;
    }
    return parsed;
}

// The sample pack: named on the command line or in the environment, else
// the one installed beside the tool, else (in a build tree) the source's.
QString FindSamplePack(const QString& chosen) {
    // A folder named by the user or the environment is returned unchecked, so that a wrong path is
    // not silently replaced by another pack. Only the two built-in places are tested for
    // existence; an empty result means neither is a folder.
    if (!chosen.isEmpty()) return chosen;
    const QString fromEnvironment = qEnvironmentVariable("TESSELKA_SAMPLE_PACK");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(INSTALLED_SAMPLE_PACK);
    for (const QString& candidate : {installed, QString(SOURCE_SAMPLE_PACK)})
        if (QFileInfo(candidate).isDir()) return QDir::cleanPath(candidate);
    return {};
}

// Findings and the summary go to standard output, so they can be redirected to a file; an
// unreadable folder is told on standard error. Both ways take the exit status from the report.
int RunCheck(const QString& folder) {
    const PackReport report = CheckPack(folder);
    if (!report.FolderReadable) {
        std::cerr << "读不了文件夹 " << folder.toStdString() << std::endl;
        return ExitStatus(report);
    }
    for (const Finding& finding : report.Findings) std::cout << FindingLine(finding) << '\n';
    std::cout << SummaryLine(report) << std::endl;
    return ExitStatus(report);
}

// Each branch lists the options its command refuses. A command with a foreign option or the wrong
// number of arguments matches no branch and ends at the usage text, so a new option must be added
// to these conditions too.
int Run(const Arguments& args) {
    const bool resultsOptions = !args.Since.isEmpty() || args.Lesson || args.Watch;
    // True when none of the options tested here was given. It says nothing about --out or --into,
    // so a branch that refuses those has to test them itself.
    const bool onlyOut = !args.Force && args.Sample.isEmpty() && !args.NoSpeech && !resultsOptions && args.Names.isEmpty();
    // value(0, ".") gives the current folder when none is named; indexing with [0] would be
    // invalid on an empty list.
    if (args.Command == "check" && args.Positional.size() <= 1 && onlyOut && args.Out.isEmpty())
        return RunCheck(args.Positional.value(0, "."));
    if (args.Command == "results" && args.Positional.size() == 1 && !args.Force && args.Sample.isEmpty() &&
        !args.NoSpeech && args.Names.isEmpty())
        return RunResultsCommand({args.Positional[0], args.Out, args.Since, args.Lesson, args.Watch.value_or(0)},
                                 std::cout, std::cerr, StopAsked);
    // --no-speech is turned round here, because the request asks whether to speak. The values are
    // matched to the request's fields by position, so their order must follow its declaration.
    if (args.Command == "make" && args.Positional.size() == 2 && args.Out.isEmpty() && !resultsOptions)
        return MakePack({args.Positional[0], args.Positional[1], FindSamplePack(args.Sample), args.Force,
                         !args.NoSpeech, ErrorIsTerminal(), args.Names},
                        std::cout, std::cerr);
    if (args.Command == "speak" && args.Positional.size() <= 1 && args.Sample.isEmpty() && !args.NoSpeech &&
        args.Names.isEmpty() &&
        args.Out.isEmpty() && !resultsOptions)
        return SpeakPack({args.Positional.value(0, "."), args.Force}, std::cout, std::cerr);
    if (args.Command == "export" && args.Positional.size() == 2 && onlyOut && args.Out.isEmpty() && args.Into.isEmpty())
        return ExportPack(args.Positional[0], args.Positional[1], std::cout, std::cerr);
    // With --into only the file is named, one argument; otherwise file and new folder, two.
    // value(1) then gives an empty string where [1] would run past the end.
    if (args.Command == "import" && onlyOut && args.Out.isEmpty() &&
        args.Positional.size() == (args.Into.isEmpty() ? 2 : 1))
        return ImportPack({args.Positional[0], args.Positional.value(1), args.Into}, std::cout, std::cerr);
    std::cerr << Usage;
    return 2;
}

// Qt's own notes ("QStandardPaths: XDG_RUNTIME_DIR not set", the image
// readers' English) mean nothing to a teacher; every problem the tool can
// do something about is reported in its own words.
void DropQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Qt ends the program after a fatal message, so this text is the only explanation the user
    // gets.
    if (type == QtFatalMsg) std::cerr << message.toStdString() << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    // Names are measured and cards drawn with Qt's fonts, which need a GUI
    // application; no window is ever shown.
    CatchStopSignals();
    // Must be set before the application object is built, since Qt picks its platform in that
    // constructor. A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application, so that notes from its start are dropped as well.
    qInstallMessageHandler(DropQtMessages);
    QGuiApplication application(argc, argv);
    // Everything below prints UTF-8; a GBK terminal gets GBK.
    const TerminalStream out(std::cout), err(std::cerr);
    // Taken from the application rather than argv, because Qt has by then removed the options
    // meant for itself. mid(1) drops the program's name.
    const std::optional<Arguments> args = ParseArguments(application.arguments().mid(1));
    if (args && (args->Command == "--help" || args->Command == "-h" || args->Command == "help")) {
        std::cout << Usage;
        return 0;
    }
    // Run dereferences args, so an empty result has to end here.
    if (!args) {
        std::cerr << Usage;
        return 2;
    }
    return Run(*args);
}

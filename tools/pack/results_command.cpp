// SPDX-License-Identifier: GPL-3.0-or-later
#include "results_command.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/file_io.h"
#include "results_folder.h"
#include "results_report.h"
#include "results_summary.h"
#include "visible_text.h"

// Runs the results command: checks the options, then makes the report once or repeatedly until a
// stop is asked for. RunResultsCommand turns the given date into a lower time bound and refuses a
// report inside the results folder before any log is read. ReportOnce does one full pass, from
// reading the logs through the summary to the written files, and hands back a Pass; Watch repeats
// it and compares the counts. Status 2 ends the work, while 1 means the report was written but
// something was left out.
const char* const DefaultReportName = "成绩报告";

namespace {

// "报告.html" and "报告" both name the report 报告.html and its sheets.
QString ReportBase(const QString& report) {
    const QString base = report.isEmpty() ? QString::fromUtf8(DefaultReportName) : report;
    return base.endsWith(".html", Qt::CaseInsensitive) ? base.chopped(5) : base;
}

// The results folder stays as the machines wrote it: no report goes into it
// or below it.
bool InsideFolder(const QString& reportBase, const QString& folder) {
    // The report's folder is resolved rather than the report, which may not exist yet:
    // canonicalFilePath is empty for a missing path. Links are resolved on both sides, so a report
    // folder that is a link into the results is caught too.
    const QString reportFolder = QFileInfo(QFileInfo(reportBase).absolutePath()).canonicalFilePath();
    const QString results = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps neighbours apart: with results in /a/res, a report in /a/res/x is
    // inside, one in /a/res2 is not.
    return !reportFolder.isEmpty() && (reportFolder == results || reportFolder.startsWith(results + '/'));
}

std::string Shown(const QString& path) { return VisibleText(QDir::toNativeSeparators(path)).toStdString(); }

// A day is its midnight; a moment may have a space or a T before the time.
std::optional<QDateTime> SinceTime(const QString& text) {
    // Qt reads a date at the start of a longer text too: a day is ten characters.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10) return day.startOfDay();
    QString moment = text;
    // Brings both spellings to one form: "2026-12-16 09:00" becomes "2026-12-16T09:00".
    moment.replace(' ', 'T');
    const QDateTime time = QDateTime::fromString(moment, Qt::ISODate);
    if (time.isValid()) return time;
    return std::nullopt;
}

QString Moment(const QDateTime& time) { return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

QString ChoiceText(const ResultsOptions& options, const ResultsFolder& read) {
    // The bounds come from the reading, not the options, because the last lesson's times are known
    // only once the logs have been looked at.
    if (options.Lesson && read.From.isValid())
        return QStringLiteral("只算最近一节课：%1 至 %2 开始的记录").arg(Moment(read.From), Moment(read.Until));
    if (options.Lesson) return QStringLiteral("只算最近一节课（没有找到）");
    if (read.From.isValid()) return QStringLiteral("只算 %1 起开始的记录").arg(Moment(read.From));
    return {};
}

// Status is the command's exit status; Watch compares the two counts to see whether a pass brought
// anything new.
struct Pass {
    int Status = 0;
    int Pupils = 0;
    qint64 Answers = 0;
    QStringList Written;
};

// One reading of the folder and one writing of the report. The details
// are printed only when asked: the live view prints them once.
Pass ReportOnce(const ResultsOptions& options, const ResultsChoice& choice, bool detailed, std::ostream& out,
                std::ostream& err) {
    // A fresh tally for each pass: the whole folder is read again, and a kept one would count the
    // same answers twice.
    ClassTally tally;
    const ResultsFolder read = ReadResultsFolder(options.Folder, choice, tally);
    if (!read.Readable) {
        err << "读不了文件夹 " << Shown(options.Folder) << "：" << read.Problem.toStdString() << std::endl;
        return {2, 0, 0, {}};
    }
    const ClassSummary summary = tally.Finish();
    const QStringList leftOut = LeftOutLines(read, summary.LeftOut);
    // Any problem at all, from the folder or from the tally's own limits, makes the status 1.
    const qint64 problems = read.Problems + summary.LeftOut.RowsOfMorePupils + summary.LeftOut.RowsOfCrowdedLogs;
    const ReportContext context{QDateTime::currentDateTime(), QFileInfo(options.Folder).absoluteFilePath(),
                                ChoiceText(options, read), options.WatchSeconds};
    Pass pass{problems ? 1 : 0, int(summary.Pupils.size()), summary.Answers, {}};
    try {
        pass.Written = WriteResultsReport(ReportBase(options.Report), summary, read, context);
    } catch (const ProgramError& error) {
        err << error.what() << std::endl;
        return {2, 0, 0, {}};
    }
    // The report is already written here; a quiet pass skips only the printed lines.
    if (!detailed) return pass;
    for (const QString& line : leftOut) out << line.toStdString() << '\n';
    out << "读了 " << summary.Sessions << " 个记录文件：" << summary.Pupils.size() << " 名学生，" << summary.Answers
        << " 个回答；跳过 " << problems << " 处。报告：" << Shown(pass.Written.join(QStringLiteral("、"))) << std::endl;
    return pass;
}

// Waits a period in short steps, so a stop is taken at once.
bool WaitOrStop(int seconds, const std::function<bool()>& stopAsked) {
    // The steady clock keeps the period right when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (stopAsked()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Asks once more, so a stop during the last short sleep is seen before another pass starts.
    return stopAsked();
}

int Watch(const ResultsOptions& options, const ResultsChoice& choice, std::ostream& out, std::ostream& err,
          const std::function<bool()>& stopAsked) {
    Pass last = ReportOnce(options, choice, true, out, err);
    if (last.Status == 2) return 2;
    out << "每 " << options.WatchSeconds << " 秒重读一次、重写报告（按 Ctrl+C 停止）。" << std::endl;
    while (!WaitOrStop(options.WatchSeconds, stopAsked)) {
        const Pass pass = ReportOnce(options, choice, false, out, err);
        if (pass.Status == 2) return 2;
        // The report is rewritten on every pass, but a line is printed only when the number of
        // pupils or answers differs from the pass before.
        if (pass.Pupils != last.Pupils || pass.Answers != last.Answers)
            out << QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString() << " 报告已更新：" << pass.Pupils
                << " 名学生，" << pass.Answers << " 个回答" << std::endl;
        last = pass;
    }
    out << "已停止自动更新；报告是最后一次写的样子。" << std::endl;
    // A stop is the normal end, so the status is 0 even if passes left something out.
    return 0;
}

}  // namespace

int RunResultsCommand(const ResultsOptions& options, std::ostream& out, std::ostream& err,
                      const std::function<bool()>& stopAsked) {
    ResultsChoice choice;
    choice.LastLesson = options.Lesson;
    if (!options.Since.isEmpty()) {
        const auto since = SinceTime(options.Since);
        // Both mistakes share this branch; when the two options are given together, that message
        // wins even if the date is unreadable as well.
        if (!since || options.Lesson) {
            err << (options.Lesson ? std::string("--since 和 --lesson 只能用一个。")
                                   : "看不懂 --since 后面的日期 " + VisibleText(options.Since).toStdString() +
                                         "：请写成 2026-12-16 或 2026-12-16T09:00。")
                << std::endl;
            return 2;
        }
        choice.From = *since;
    }
    // With no report named, the default goes into the current folder, so running the command from
    // within the results folder is refused here too.
    if (InsideFolder(ReportBase(options.Report), options.Folder)) {
        err << "报告不能写进成绩文件夹 " << Shown(options.Folder) << "（那里的文件要保持原样）：请用 --out 写到别的地方。"
            << std::endl;
        return 2;
    }
    if (options.WatchSeconds > 0) return Watch(options, choice, out, err, stopAsked);
    return ReportOnce(options, choice, true, out, err).Status;
}

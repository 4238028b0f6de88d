/*
 * Turns a folder of logs into report files and an exit code. The logs are read first, and an
 * unreadable folder or a report path inside it ends the run with 2 before anything is written. The
 * skipped entries are then printed, the sessions summed up and the files written, so the list of
 * skips appears even when writing fails.
 */
#include "results_command.h"

#include <QDir>
#include <QFileInfo>

#include "platform/file_io.h"
#include "results_folder.h"
#include "results_report.h"
#include "results_summary.h"

const char* const DefaultReportName = "成绩报告";

namespace {

// "报告.html" and "报告" both name the report 报告.html and its sheets.
QString ReportBase(const QString& report) {
    const QString base = report.isEmpty() ? QString::fromUtf8(DefaultReportName) : report;
    // The ending is cut because the writer adds its own: "a.HTML" becomes "a", from which a.html
    // is written.
    return base.endsWith(".html", Qt::CaseInsensitive) ? base.chopped(5) : base;
}

// The results folder stays as the machines wrote it: no report goes into it
// or below it.
bool InsideFolder(const QString& reportBase, const QString& folder) {
    // Canonical paths resolve links and "..", so a link leading into the results folder is noticed
    // too. A folder that does not exist gives an empty path and counts as outside.
    const QString reportFolder = QFileInfo(QFileInfo(reportBase).absolutePath()).canonicalFilePath();
    const QString results = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps a sibling apart: /c/logs2 starts with /c/logs but not with /c/logs/.
    return !reportFolder.isEmpty() && (reportFolder == results || reportFolder.startsWith(results + '/'));
}

std::string Shown(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

}  // namespace

int RunResultsCommand(const QString& folder, const QString& report, std::ostream& out, std::ostream& err) {
    const ResultsFolder read = ReadResultsFolder(folder);
    if (!read.Readable) {
        err << "读不了文件夹 " << Shown(folder) << "：" << read.Problem.toStdString() << std::endl;
        return 2;
    }
    const QString base = ReportBase(report);
    if (InsideFolder(base, folder)) {
        err << "报告不能写进成绩文件夹 " << Shown(folder) << "（那里的文件要保持原样）：请用 --out 写到别的地方。"
            << std::endl;
        return 2;
    }
    for (const SkippedEntry& entry : read.Skipped)
        out << entry.File.toStdString() << (entry.Line ? " 第 " + std::to_string(entry.Line) + " 行" : " 整个文件")
            << "：" << entry.Reason.toStdString() << "，跳过\n";
    const ClassSummary summary = Summarise(read.Sessions);
    QStringList written;
    try {
        written = WriteResultsReport(base, summary, read.Skipped);
    } catch (const ProgramError& error) {
        err << error.what() << std::endl;
        return 2;
    }
    out << "读了 " << summary.Sessions << " 个记录文件：" << summary.Pupils.size() << " 名学生，" << summary.Answers
        << " 个回答；跳过 " << read.Skipped.size() << " 处。报告：" << Shown(written.join(QStringLiteral("、")))
        << std::endl;
    // The report exists in both cases; 1 tells the caller that it lacks something.
    return read.Skipped.empty() ? 0 : 1;
}

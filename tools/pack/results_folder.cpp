/*
 * Lists a folder's logs, reads them one after another and sorts the outcome into sessions and
 * skipped entries. Only a folder that cannot be listed fails the whole read; a bad file or line is
 * noted and the reading goes on. Limits on the number of files, the size of one and the bytes in
 * total bound the work, and the running total is carried from file to file.
 */
#include "results_folder.h"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The *.csv names directly in the folder, sorted; empty with a problem when
// the folder cannot be listed.
std::vector<fs::path> LogFiles(const QString& folder, QString& problem) {
    std::vector<fs::path> files;
    std::error_code error;
    const fs::path place(QFile::encodeName(folder).toStdString());
    fs::directory_iterator entries(place, error);
    if (error) {
        problem = QString::fromStdString(error.message());
        return files;
    }
    // The extension is compared exactly, so "A.CSV" is passed over without an entry in Skipped.
    for (const fs::directory_entry& entry : entries) {
        std::error_code ignored;
        // Regular files (or links to one) only: a pipe or a device named
        // *.csv would never end.
        if (entry.path().extension() == ".csv" && entry.is_regular_file(ignored)) files.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting makes the result, and the choice of
    // files beyond the limit, repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

QString DisplayName(const fs::path& file) { return QFile::decodeName(file.filename().c_str()); }

// The file's bytes, at most MaxLogFileBytes; empty with a reason otherwise.
QByteArray ReadLog(const fs::path& file, QString& reason) {
    QFile log(QFile::decodeName(file.c_str()));
    if (!log.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("打不开这个文件");
        return {};
    }
    if (log.size() > MaxLogFileBytes) {
        reason = QStringLiteral("文件太大（超过 %1 MB），不像是成绩记录").arg(MaxLogFileBytes / (1024 * 1024));
        return {};
    }
    // Asking for one byte more than allowed shows a file that grew after its size was checked.
    const QByteArray bytes = log.read(MaxLogFileBytes + 1);
    if (bytes.size() > MaxLogFileBytes) reason = QStringLiteral("文件在读的时候变大了");
    return bytes.size() > MaxLogFileBytes ? QByteArray() : bytes;
}

void ReadOneLog(const fs::path& file, ResultsFolder& folder, qint64& bytesRead) {
    const QString name = DisplayName(file);
    // Tested before a file is opened, so the total can pass the limit by one file: at most 256 +
    // 16 MB are read.
    if (bytesRead > MaxFolderBytes) {
        folder.Skipped.push_back({name, 0, QStringLiteral("文件夹里的记录太多，这个文件没有读")});
        return;
    }
    QString reason;
    const QByteArray bytes = ReadLog(file, reason);
    bytesRead += bytes.size();
    // The reason decides, not the bytes: an empty file has no reason and goes on to the parser.
    if (!reason.isEmpty()) {
        folder.Skipped.push_back({name, 0, reason});
        return;
    }
    ParsedResults parsed = ParseResults(bytes);
    if (!parsed.IsResultsLog) {
        folder.Skipped.push_back({name, 1, QStringLiteral("第一行不是成绩记录的标题行，整个文件没有读")});
        return;
    }
    for (const SkippedLine& line : parsed.Skipped) folder.Skipped.push_back({name, line.Line, line.Reason});
    folder.Sessions.push_back({name, std::move(parsed.Rows)});
}

}  // namespace

ResultsFolder ReadResultsFolder(const QString& folder) {
    ResultsFolder read;
    std::vector<fs::path> files = LogFiles(folder, read.Problem);
    if (!read.Problem.isEmpty()) return read;
    read.Readable = true;
    // With 10003 files, files[10000] is named as the first one left out and the count given is 3.
    // One entry stands for them all.
    if (files.size() > std::size_t(MaxLogFiles)) {
        read.Skipped.push_back({DisplayName(files[MaxLogFiles]), 0,
                                QStringLiteral("文件夹里的记录文件超过 %1 个：从这个起的 %2 个没有读")
                                    .arg(MaxLogFiles)
                                    .arg(files.size() - MaxLogFiles)});
        files.resize(MaxLogFiles);
    }
    qint64 bytesRead = 0;
    for (const fs::path& file : files) ReadOneLog(file, read, bytesRead);
    return read;
}

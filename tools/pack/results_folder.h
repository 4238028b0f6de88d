// The results logs of a class, read from the folder the program's logs were
// written to. Nothing in the folder is changed.
#pragma once

#include <QString>
#include <vector>

#include "platform/results_csv.h"

// One log: the rows of one pupil's start of the program on one machine.
struct LoggedSession {
    QString File;  // the file's name inside the folder
    std::vector<ResultRow> Rows;
};

// A line (or a whole file, line 0) that was not read, and why.
struct SkippedEntry {
    QString File;
    int Line = 0;
    QString Reason;
};

struct ResultsFolder {
    bool Readable = false;
    QString Problem;  // why the folder cannot be read
    std::vector<LoggedSession> Sessions;
    std::vector<SkippedEntry> Skipped;
};

// What reading a folder may cost, whatever is put into it.
constexpr qint64 MaxLogFileBytes = 16 * 1024 * 1024;
constexpr qint64 MaxFolderBytes = 256 * 1024 * 1024;
constexpr int MaxLogFiles = 10000;

// Reads every *.csv file directly in the folder, in name order.
ResultsFolder ReadResultsFolder(const QString& folder);

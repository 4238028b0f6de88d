// SPDX-License-Identifier: GPL-3.0-or-later
// The results logs of a class, read from the folder the program's logs were
// written to. Every pupil can write into that folder, so whatever it holds
// is read at a bounded cost: each log is streamed into the tally, links are
// never followed, anything but a plain file is never read, and a cap keeps
// the newest logs. Nothing in the folder is changed.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "formats/results_csv.h"
#include "results_summary.h"

// The lines of one log that were not read: how many, and the first few.
struct FileLines {
    QString File;  // shown as VisibleFileName gives it
    qint64 Count = 0;
    std::vector<SkippedLine> First;
};

struct ResultsFolder {
    bool Readable = false;
    QString Problem;  // why the folder cannot be read
    std::vector<FileLines> BadLines;  // the logs with lines not read, the first MaxFilesNamed
    // Everything else left out, one line each in Chinese (names shown
    // escaped): files that are no log, links and pipes, what the caps cut.
    QStringList Notes;
    qint64 Problems = 0;  // lines and files left out, as the summary line counts them
    int LogsRead = 0;
    QDateTime From, Until;  // the starts the logs were chosen by, as used
};

// Which logs the report is about: those started (their first answer) in
// [From, Until]; an invalid time is no bound.
struct ResultsChoice {
    QDateTime From;
    QDateTime Until;
    bool LastLesson = false;  // From and Until set to the starts of the newest lesson
};

// What reading a folder may cost, whatever is put into it.
constexpr qint64 MaxLogFileBytes = 16 * 1024 * 1024;
constexpr qint64 MaxFolderBytes = 256 * 1024 * 1024;
constexpr qint64 MaxRowsRead = 4'000'000;
constexpr int MaxLogFiles = 10000;       // logs with answers; files that are no log do not count
constexpr int MaxFilesOpened = 50000;    // any *.csv, logs or not
constexpr int MaxFolderEntries = 200000; // names listed
constexpr int MaxFilesNamed = 20;        // logs whose bad lines are named
constexpr int MaxLinesNamed = 3;         // bad lines named per log
// Starts further apart than this are different lessons.
constexpr qint64 LessonGapSeconds = 30 * 60;

// Reads the *.csv files directly in the folder, newest first, into the tally.
ResultsFolder ReadResultsFolder(const QString& folder, ResultsChoice choice, ClassTally& tally);

// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's answers from earlier starts, read back from the results folder
// for review dealing. Every pupil can write into that folder, so it is read
// at a bounded cost, as the teacher's report reads it: only the newest logs
// named for this pupil, links never followed, nothing but plain files of a
// bounded size opened, and the bytes read in all capped.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

struct LoggedAnswer {
    QDateTime Time;
    QString Target;
    QString Chosen;
    bool Right = false;
    bool FirstTry = false;  // the first answer of its round in its log
};

constexpr int MaxHistoryLogs = 200;            // this pupil's newest logs
constexpr int MaxHistoryEntries = 100000;      // names listed in the folder
constexpr qint64 MaxHistoryLogBytes = 1 << 20;  // a lesson's log is some kilobytes
constexpr qint64 MaxHistoryBytes = 8 << 20;

// The answers of this pupil (the name as written in the rows) in the
// *.csv logs directly in the folder, oldest first; none where the folder
// cannot be read.
std::vector<LoggedAnswer> ReadEarlierAnswers(const QString& folder, const QString& pupil);

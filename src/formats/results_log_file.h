// SPDX-License-Identifier: GPL-3.0-or-later
// One results log on disk: a new file of its own in the results folder,
// each row on the disk before the next answer can come.
#pragma once

#include <QDateTime>
#include <QString>

#include "formats/results_csv.h"

class ResultsLogFile {
public:
    // Makes DIR/<machine>-<pupil>-<start>.csv (a number, then a random tail,
    // added should that
    // name be taken) and writes its header through to the disk. A folder
    // that is missing, read-only or full raises a ProgramError whose text
    // says so in plain words, naming the folder.
    ResultsLogFile(const QString& folder, const QString& pupil, const QString& machine, const QDateTime& start);
    ~ResultsLogFile();
    ResultsLogFile(const ResultsLogFile&) = delete;
    ResultsLogFile& operator=(const ResultsLogFile&) = delete;

    // Appends one row and waits until the disk holds it. A failed write is
    // cut off again, so the file ends with the last whole row, and raises a
    // ProgramError naming the file; the log is closed then.
    void Append(const ResultRow& row);

    QString Path() const { return Path_; }
    bool IsOpen() const { return Descriptor_ >= 0; }

private:
    // 0, or the system's error number; the file is closed after an error.
    int WriteThrough(const QByteArray& bytes);
    void Close();

    QString Path_;
    int Descriptor_ = -1;
    qint64 Size_ = 0;  // the bytes of the whole rows written so far
};

// The results log's file format, shared by the program that writes a log and
// the teachers' tool that reads a folder of them: UTF-8 with a byte-order
// mark, RFC 4180 fields, CRLF after every row, one header row.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// One judged answer, a row of the log.
struct ResultRow {
    QDateTime Time;  // written in ISO 8601 with the local offset
    QString Pupil;
    QString Machine;
    int Game = 0;   // 1 or 2
    int Round = 0;  // counted from 1 in the session
    QString Target;
    QString Chosen;
    bool Right = false;
    QString How;  // "drag", "click" or "key"
    qint64 Milliseconds = 0;
    int Score = 0;  // the game's score after this answer
};

extern const char* const ResultsHeader;

// What a new log starts with: the byte-order mark and the header row.
QByteArray ResultsFileStart();
// One row, CRLF included; quoted where RFC 4180 asks for it.
QByteArray EncodeResultRow(const ResultRow& row);
// Any row of texts in the same form, for the other files made from logs.
QByteArray EncodeCsvRow(const QStringList& fields);

// A log file's rows, and the lines that could not be read with the reason,
// in plain Chinese words. Line numbers count from 1 at the header.
struct SkippedLine {
    int Line = 0;
    QString Reason;
};
struct ParsedResults {
    bool IsResultsLog = false;  // false: the file does not start with the header row
    std::vector<ResultRow> Rows;
    std::vector<SkippedLine> Skipped;
};

// A log is written by others over a shared folder: any byte may be wrong, a
// last row may be cut by a crash. Every field and row is bounded; a row
// that breaks a rule is skipped, the rows after it are still read.
constexpr qsizetype MaxResultsFieldBytes = 1024;
constexpr qsizetype MaxResultsRowBytes = 8 * 1024;
ParsedResults ParseResults(QByteArrayView bytes);

// A name as it may appear in a file name on any file system a school's
// share uses: letters and digits of any script kept (at most 32 of them),
// each run of anything else between them one "_", none at either end;
// "_" for a name of no letter or digit at all.
QString SafeFileNamePart(const QString& text);

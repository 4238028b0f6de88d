// SPDX-License-Identifier: GPL-3.0-or-later
// The results log's file format, shared by the program that writes a log and
// the teachers' tool that reads a folder of them: UTF-8 with a byte-order
// mark, RFC 4180 fields, CRLF after every row, one header row.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One judged answer, a row of the log.
struct ResultRow {
    QDateTime Time;  // written in ISO 8601 with the local offset
    QString Pupil;
    QString Machine;
    int Game = 0;   // the game's number (game/game_kinds.h), 1 to MaxResultsGame
    int Round = 0;  // counted from 1 in the session
    QString Target;
    QString Chosen;
    bool Right = false;
    QString How;  // one of ResultsHowWords
    qint64 Milliseconds = 0;
    int Score = 0;  // the game's score after this answer
    // The five cards on the table, left to right; empty in a row of a log
    // written before the log said what was dealt.
    QStringList Dealt;
};

// The header a log is written with, its last column the cards dealt; the
// header of the logs written before that column came, still read.
extern const char* const ResultsHeader;
extern const char* const ResultsHeaderWithoutDealt;
// The dealt cards' names are joined in one field by a line feed, which a
// catalogue name cannot hold (a line of the catalogue is a name): a
// spreadsheet shows the five one under the other in the one cell.
inline constexpr char ResultsDealtSeparator = '\n';
// A deal puts this many cards on the table; a field names none (an older
// row) or up to this many.
inline constexpr int MaxResultsDealtNames = 5;

// The log's words: an answer's result, and how the card was put into the
// frame, in the order of the program's ways of answering (drag, click, key).
inline constexpr const char* ResultsRightWord = "right";
inline constexpr const char* ResultsWrongWord = "wrong";
inline constexpr const char* ResultsHowWords[] = {"drag", "click", "key"};
// The games are the program's to number; a log holds no number above this.
inline constexpr int MaxResultsGame = 99;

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
// The dealt cards' field holds five names, each bounded as a name is.
constexpr qsizetype MaxResultsDealtFieldBytes = MaxResultsDealtNames * (MaxResultsFieldBytes + 1);
constexpr qsizetype MaxResultsRowBytes = 16 * 1024;
ParsedResults ParseResults(QByteArrayView bytes);

struct ResultsRecord;

// The same reading, piece by piece as a file is read: only the row being
// read is held, so a log costs the same memory whatever its size. Each row
// and each skipped line is handed on as soon as it is read.
class ResultsStream {
public:
    using RowTaker = std::function<void(ResultRow&&)>;
    using SkipTaker = std::function<void(const SkippedLine&)>;
    ResultsStream(RowTaker takeRow, SkipTaker takeSkipped);

    // false once the first line showed the file is no log: what follows
    // need not be read.
    bool Feed(QByteArrayView bytes);
    // The file's end: a last row without its line break was cut.
    void Finish();
    // Known once the first line has been read (or the file has ended).
    bool IsResultsLog() const { return Kind_ == Kind::Log; }
    bool HeaderRead() const { return Kind_ != Kind::Unknown; }

private:
    enum class Kind { Unknown, Log, NotLog };
    void TakeHeader(const ResultsRecord& record);
    void Drain(bool atEnd);
    void Take(const ResultsRecord& record, int line);

    RowTaker TakeRow_;
    SkipTaker TakeSkipped_;
    QByteArray Pending_;  // the start of a row whose end has not come yet
    int Line_ = 1;        // the line Pending_ starts on
    Kind Kind_ = Kind::Unknown;
    bool HasDealt_ = false;  // the header names the dealt cards' column
    bool MarkChecked_ = false;
    QString SkipFault_;  // a broken row being skipped up to its line break
    int SkipLine_ = 0;
};

// A name as it may appear in a file name on any file system a school's
// share uses: letters and digits of any script kept (at most 32 of them),
// each run of anything else between them one "_", none at either end;
// "_" for a name of no letter or digit at all.
QString SafeFileNamePart(const QString& text);

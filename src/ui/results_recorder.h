// SPDX-License-Identifier: GPL-3.0-or-later
// The results log of one start of the program: every judged answer on the
// card table becomes a row of the pupil's log in the results folder.
#pragma once

#include <QObject>
#include <QString>

#include "ui/table_events.h"

class CardTable;
class QThread;
class ResultsWriter;

class ResultsRecorder : public QObject {
    Q_OBJECT
public:
    ResultsRecorder(QString folder, QString pupil, QString machine, QObject* parent = nullptr);
    // Waits a few seconds for the rows still being written, no longer: a
    // share that hangs must not keep the program from closing.
    ~ResultsRecorder() override;

    // Opens the log file. A folder that cannot take it gets one box in plain
    // words; play goes on and nothing is recorded.
    void Start();
    // Records the answers of that table from now on, each with the round
    // the table says it belongs to and the cards it dealt for that round.
    void Follow(CardTable* table);

    // The cards of a round, for the rows of the answers given in it.
    void NoteDealt(const DealtRound& round);

    // A write that fails gets one box; the rows before it stay, no more are
    // written.
    void Record(const JudgedAnswer& answer);

    // Waits until everything asked of the log is done and its outcome
    // (the file's name, or the box) has arrived.
    void Settle();
    bool Recording() const { return Recording_; }
    // The log's file, also after a failed write stopped the log.
    QString LogPath() const { return LogPath_; }
    // The object the writes are done by, on its own thread.
    ResultsWriter* Writer() const { return Writer_; }

private:
    void Stop(const QString& message);

    QString Folder_;
    QString Pupil_;
    QString Machine_;
    QThread* Thread_ = nullptr;
    ResultsWriter* Writer_ = nullptr;  // lives on Thread_
    QString LogPath_;
    int DealtRound_ = 0;
    QStringList DealtNames_;
    bool Recording_ = false;
    bool Stopped_ = false;
};

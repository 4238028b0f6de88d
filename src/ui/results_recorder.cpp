// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results_recorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include "platform/message_box.h"
#include "formats/results_csv.h"
#include "ui/card_table.h"
#include "ui/results_writer.h"

namespace {

constexpr int CloseWaitMilliseconds = 5000;

// The enumerator's value is the index, so AnswerWay and ResultsHowWords must keep the same order.
QString WayName(AnswerWay how) { return QString::fromLatin1(ResultsHowWords[static_cast<int>(how)]); }

}  // namespace

ResultsRecorder::ResultsRecorder(QString folder, QString pupil, QString machine, QObject* parent)
    : QObject(parent),
      Folder_(std::move(folder)),
      Pupil_(std::move(pupil)),
      Machine_(std::move(machine)),
      Thread_(new QThread),
      Writer_(new ResultsWriter) {
    // The writer has no parent, which moveToThread requires. Its signals come back queued to the
    // recorder's thread, so the flags need no lock.
    Writer_->moveToThread(Thread_);
    connect(Thread_, &QThread::finished, Writer_, &QObject::deleteLater);
    connect(Writer_, &ResultsWriter::Opened, this, [this](const QString& path) {
        LogPath_ = path;
        Recording_ = !Stopped_;
    });
    connect(Writer_, &ResultsWriter::Failed, this, &ResultsRecorder::Stop);
    Thread_->start();
}

ResultsRecorder::~ResultsRecorder() {
    Thread_->quit();
    if (Thread_->wait(QDeadlineTimer(CloseWaitMilliseconds))) {
        delete Thread_;
        return;
    }
    // The writer is stuck in the system: it is left to the end of the
    // process, as deleting a running thread would end the program at once.
    Writer_->disconnect(this);
}

void ResultsRecorder::Start() {
    // With Writer_ as context the lambda runs on its thread, using copies instead of the
    // recorder's members.
    QMetaObject::invokeMethod(Writer_, [writer = Writer_, folder = Folder_, pupil = Pupil_, machine = Machine_] {
        writer->Open(folder, pupil, machine, QDateTime::currentDateTime());
    });
}

void ResultsRecorder::Follow(CardTable* table) {
    connect(table, &CardTable::RoundDealt, this, &ResultsRecorder::NoteDealt);
    connect(table, &CardTable::AnswerJudged, this, &ResultsRecorder::Record);
}

void ResultsRecorder::NoteDealt(const DealtRound& round) {
    DealtRound_ = round.Round;
    DealtNames_ = round.CardNames;
}

void ResultsRecorder::Record(const JudgedAnswer& answer) {
    if (Stopped_) return;
    // The time is taken here, so a slow write cannot shift it. The dealt names join only their own
    // round: with round 5 dealt, an answer for round 4 gets an empty list.
    const ResultRow row{QDateTime::currentDateTime(), Pupil_, Machine_, GameNumber(answer.Mode),
                        answer.Round, answer.TargetName, answer.ChosenName, answer.Right,
                        WayName(answer.How), answer.MillisecondsSinceDeal, answer.ScoreAfter,
                        answer.Round == DealtRound_ ? DealtNames_ : QStringList()};
    QMetaObject::invokeMethod(Writer_, [writer = Writer_, row] { writer->Append(row); });
}

void ResultsRecorder::Stop(const QString& message) {
    // Several queued rows may fail; only the first failure shows a box, and the flags are set
    // before it opens.
    if (Stopped_) return;
    Stopped_ = true;
    Recording_ = false;
    ShowPlainMessage(message.toStdString());
}

void ResultsRecorder::Settle() {
    // The empty call queues behind all earlier ones, so its return means they have run; the
    // signals they posted here are then delivered at once. Called on the writer's own thread, it
    // would deadlock.
    QMetaObject::invokeMethod(Writer_, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

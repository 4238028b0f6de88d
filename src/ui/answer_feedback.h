// SPDX-License-Identifier: GPL-3.0-or-later
// What a pupil sees and hears after an answer: the clip beside the frame for
// about two seconds, the answer's sound, and 正确 or 错误 with the new score
// for a screen reader.
#pragma once

#include <QObject>
#include <QTimer>

#include "ui/table_events.h"

class ClipPlayer;
class QWidget;

class AnswerFeedback : public QObject {
    Q_OBJECT
public:
    // The clip lies on `table`, above everything put there before it.
    explicit AnswerFeedback(QWidget* table);

    ClipPlayer* Clip() const { return Clip_; }
    const QTimer& HideTimer() const { return HideTimer_; }
    // Something was just put on the table: the clip must stay above it.
    void KeepClipOnTop();

    // Connected to the table's answers.
    void ShowAnswer(const JudgedAnswer& answer);

    static constexpr int ClipMilliseconds = 2000;

private:
    void Play(const JudgedAnswer& answer);
    void StartHideTimer();
    void Announce(const JudgedAnswer& answer);
    void RetireNotices();
    void HideClip();

    ClipPlayer* Clip_ = nullptr;
    QTimer HideTimer_;
};

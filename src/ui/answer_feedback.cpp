// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/answer_feedback.h"

#include "game/game_state.h"
#include "game/pack_layout.h"
#include "game/table_layout.h"
#include "table/accessible_controls.h"
#include "table/clip_player.h"
#include "platform/message_box.h"
#include "platform/sound_player.h"

AnswerFeedback::AnswerFeedback(QWidget* table) : QObject(table) {
    Clip_ = new ClipPlayer(table);
    const Rect place = TableLayout::AnswerClip;
    Clip_->setGeometry(place.Left, place.Top, place.Width, place.Height);
    Clip_->hide();
    HideTimer_.setInterval(ClipMilliseconds);
    connect(&HideTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { HideClip(); }); });
}

void AnswerFeedback::KeepClipOnTop() { Clip_->raise(); }

void AnswerFeedback::ShowAnswer(const JudgedAnswer& answer) {
    RunGuarded([&] { Play(answer); });
}

// A wrong answer's timer starts before its clip is shown, a right one's
// after; a second answer within the period keeps the first one's tick. A
// clip that cannot be opened does not keep the sound from playing; its error
// is shown last.
void AnswerFeedback::Play(const JudgedAnswer& answer) {
    const bool right = answer.Right;
    if (!right) StartHideTimer();
    if (!Clip_->isVisible()) RetireNotices();
    Clip_->show();
    Clip_->raise();
    Announce(answer);
    std::string clipError;
    try {
        Clip_->SetFileName(right ? PackLayout::RightAnswerClip : PackLayout::WrongAnswerClip);
        Clip_->Start();
    } catch (const std::exception& error) {
        clipError = error.what();
    }
    if (right) StartHideTimer();
    PlayEmbeddedSound(right ? "TUI" : "CHU");
    if (!clipError.empty()) ShowErrorBox(clipError);
}

void AnswerFeedback::StartHideTimer() {
    if (!HideTimer_.isActive()) HideTimer_.start();  // enabling an enabled timer changes nothing
}

// Every judged answer is said with the new score, also one while the clip of
// the last one still shows: each in a notice of its own on the clip, which a
// screen reader reads out as it shows.
void AnswerFeedback::Announce(const JudgedAnswer& answer) {
    new ScreenReaderNotice(Clip_, answer.Right ? QStringLiteral("正确") : QStringLiteral("错误"),
                           QString::fromStdString(ScoreWords(answer.ScoreAfter)));
}

// Before the clip shows again: its notices would show with it and be read
// out again. Hidden, they still answer a screen reader that asks for their
// words late; they go the next time, with no timer of their own to wake the
// program.
void AnswerFeedback::RetireNotices() {
    for (ScreenReaderNotice* notice : Clip_->findChildren<ScreenReaderNotice*>(Qt::FindDirectChildrenOnly)) {
        if (notice->isHidden())
            delete notice;
        else
            notice->hide();
    }
}

void AnswerFeedback::HideClip() {
    Clip_->hide();
    Clip_->SetControlHeight(80);
    HideTimer_.stop();
}

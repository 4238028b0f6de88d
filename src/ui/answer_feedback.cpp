#include "ui/answer_feedback.h"

#include <QAccessible>

#include "game/table_layout.h"
#include "platform/clip_player.h"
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
    RunGuarded([&] { Play(answer.Right); });
}

// A wrong answer's timer starts before its clip is shown, a right one's
// after; a second answer within the period keeps the first one's tick. A
// clip that cannot be opened does not keep the sound from playing; its error
// is shown last.
void AnswerFeedback::Play(bool right) {
    if (!right) StartHideTimer();
    Announce(right);
    Clip_->show();
    Clip_->raise();
    std::string clipError;
    try {
        Clip_->SetFileName(right ? "image\\tui.avi" : "image\\chu.avi");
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

// Every judged answer is said, also one of the same kind while the clip of
// the last one still shows.
void AnswerFeedback::Announce(bool right) {
    Clip_->setAccessibleName(right ? QStringLiteral("正确") : QStringLiteral("错误"));
    QAccessibleEvent named(Clip_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent alert(Clip_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void AnswerFeedback::HideClip() {
    Clip_->hide();
    Clip_->SetControlHeight(80);
    HideTimer_.stop();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Scanning on the card table, for a pupil who can press only one switch:
// the highlight steps by itself over the five cards and the deal button as
// the arrow keys move it (the same outline, screen-reader focus and spoken
// name), and any key but the teacher's, or any click, takes the stop
// highlighted. The timing is SwitchScan's; one single-shot timer is armed
// for its next step and none while it rests or no game is shown.
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

#include "platform/message_box.h"
#include "table/accessible_controls.h"
#include "ui/card_table.h"
#include "ui/switch_scan.h"

void CardTable::SetScanStep(std::optional<std::int64_t> stepMs) {
    if (Scan_) {
        Scan_->Stop();
        ShowDealOutline(false);
    }
    Scan_.reset(stepMs ? new SwitchScan(*stepMs) : nullptr);
    if (!ScanTimer_) {
        ScanTimer_ = new QTimer(this);
        ScanTimer_->setSingleShot(true);
        ScanTimer_->setTimerType(Qt::PreciseTimer);
        connect(ScanTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { ScanStep(); }); });
        ScanClock_.start();
    }
    ScanTimer_->stop();
    UpdateScan();
}

bool CardTable::Scanning() const { return Scan_ && Scan_->Running(); }

// The scan runs while the pupil can play: a game shown, no page over it,
// and the keys on the table (not in a menu, a box or the help).
void CardTable::UpdateScan() {
    if (!Scan_) return;
    const bool playable = DragCard_ && !PageShown() && Game_.Mode != GameMode::None && hasFocus();
    if (playable == Scan_->Running()) return;
    if (playable) {
        Scan_->Start(ScanClock_.elapsed());
        Scan_->SetCardsOpen(Game_.RoundActive);
        ShowScanStop();
    } else {
        Scan_->Stop();
        SwitchHeld_ = false;
        ShowDealOutline(false);
    }
    ArmScanTimer();
}

// A deal the scan did not make (a game start, F2) starts it over at the
// first card; its own waits one step first, as after an answer.
void CardTable::RestartScanAfterDeal() {
    if (!Scanning()) return;
    Scan_->SetCardsOpen(Game_.RoundActive);
    if (ScanDealing_) return;
    Scan_->Start(ScanClock_.elapsed());
    Scan_->SetCardsOpen(Game_.RoundActive);
    ShowScanStop();
    ArmScanTimer();
}

void CardTable::ScanStep() {
    if (!Scanning()) return;
    const int before = Scan_->Highlighted();
    Scan_->Step(ScanClock_.elapsed());
    if (Scan_->Highlighted() != before || !Scan_->Resting()) ShowScanStop();
    ArmScanTimer();
}

// A card stop picks the card as a key does; the deal button's lays the
// picked card back and outlines the button. A card stop while the round is
// closed shows nothing: the card there cannot be taken.
void CardTable::ShowScanStop() {
    const int stop = Scan_->Highlighted();
    if (stop == SwitchScan::DealButtonStop) {
        LayPickedCardBack();
        ShowDealOutline(true);
        ScreenReaderFocus::MoveTo(DealButton_);
        return;
    }
    ShowDealOutline(false);
    if (CardsTakeKeys() && Pick_.Slot() != stop) PickCard(stop, AnswerWay::Key);
}

void CardTable::ShowDealOutline(bool shown) {
    if (shown && !DealOutline_) DealOutline_ = new SelectionOutline(DealButton_, HighContrast_, Zoom().Factor());
    if (!DealOutline_) return;
    DealOutline_->setGeometry(DealButton_->rect());
    DealOutline_->setVisible(shown);
}

void CardTable::ArmScanTimer() {
    const std::optional<std::int64_t> next = Scanning() ? Scan_->NextStepAt() : std::nullopt;
    if (!next) {
        ScanTimer_->stop();
        return;
    }
    ScanTimer_->start(static_cast<int>(std::max<std::int64_t>(0, *next - ScanClock_.elapsed())));
}

// The teacher's keys keep their meaning: the F-keys (F10 opens the menu
// bar), and whatever is held with Ctrl, Alt or Meta (Ctrl+Shift+Q).
// A key held down repeats: the repeats are the scan's too, and take nothing.
bool CardTable::ScanTakes(const QKeyEvent& event) const {
    if (!Scanning()) return false;
    const int key = event.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return false;
    if (key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Meta ||
        key == Qt::Key_Super_L || key == Qt::Key_Super_R)
        return false;
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void CardTable::PressSwitch(quint64 stamp) {
    SwitchHeld_ = true;
    SwitchDownStamp_ = stamp;
    Scan_->Pressed(ScanClock_.elapsed());
}

// How long the switch was held is told by the events' own times: a press
// and a release handled back to back (the program was busy, say decoding
// a deal) are not a bounce when the pupil held the switch long enough.
void CardTable::ReleaseSwitch(quint64 stamp) {
    SwitchHeld_ = false;
    const std::int64_t now = ScanClock_.elapsed();
    if (SwitchDownStamp_ != 0 && stamp >= SwitchDownStamp_)
        Scan_->Pressed(now - static_cast<std::int64_t>(stamp - SwitchDownStamp_));
    const SwitchScan::PressTaken taken = Scan_->Released(now);
    if (taken.What == SwitchScan::Take::Card || taken.What == SwitchScan::Take::Deal) {
        TakeScanStop(taken.Stop, taken.What == SwitchScan::Take::Deal);
        if (!Scanning()) return;  // the answer or the deal ended the game shown
        Scan_->SetCardsOpen(Game_.RoundActive);
        Scan_->Answered(ScanClock_.elapsed());
        ShowDealOutline(false);
    }
    ArmScanTimer();
}

// The card is put into the frame as with Enter (so the log says key), or
// the deal made as with F2. Nothing stays highlighted during the wait.
void CardTable::TakeScanStop(int stop, bool deal) {
    if (deal) {
        ScanDealing_ = true;
        struct Reset {
            bool& Flag;
            ~Reset() { Flag = false; }
        } reset{ScanDealing_};
        DealByKey();
        return;
    }
    if (!CardsTakeKeys()) return;
    if (Pick_.Slot() != stop) PickCard(stop, AnswerWay::Key);
    PutDownLiftedCard(std::nullopt, AnswerWay::Key);
}

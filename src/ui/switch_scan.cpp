// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/switch_scan.h"

#include <utility>

SwitchScan::SwitchScan(std::int64_t stepMs) : StepMs_(stepMs) {}

void SwitchScan::Start(std::int64_t now) {
    Running_ = true;
    Resting_ = false;
    Stop_ = 1;
    IdleSteps_ = 0;
    NextStepAt_ = now + StepMs_;
}

void SwitchScan::Stop() {
    Running_ = false;
    // Forgets a press still held, so that its release after a new Start takes nothing.
    DownAt_.reset();
}

std::optional<std::int64_t> SwitchScan::NextStepAt() const {
    if (!Running_ || Resting_) return std::nullopt;
    return NextStepAt_;
}

void SwitchScan::Step(std::int64_t now) {
    if (!Running_ || Resting_ || now < NextStepAt_) return;
    // The step that brings the count to 12 rests without moving the highlight: with the cards
    // open, a scan started at stop 1 has moved eleven times and rests at stop 6.
    if (++IdleSteps_ >= IdleStepsBeforeRest) {
        Resting_ = true;
        return;
    }
    Stop_ = CardsOpen_ ? Stop_ % StopCount + 1 : DealButtonStop;
    NextStepAt_ = now + StepMs_;
}

void SwitchScan::Pressed(std::int64_t now) {
    if (Running_) DownAt_ = now;
}

SwitchScan::PressTaken SwitchScan::Released(std::int64_t now) {
    if (!Running_ || !DownAt_) return {};
    const std::int64_t down = *std::exchange(DownAt_, std::nullopt);
    // The moment the switch went down decides: after an answer at 5000 with steps of 1000 ms, a
    // press from 5900 to 6100 takes nothing.
    if (now - down < ShortestPressMs || down < WaitingUntil_) return {};
    if (LastTakenAt_ && down - *LastTakenAt_ < BounceMs) return {};
    // Moved only by a press that is taken, so rejected bounces do not lengthen the 300 ms.
    LastTakenAt_ = down;
    IdleSteps_ = 0;
    if (Resting_) {
        Resting_ = false;
        NextStepAt_ = now + StepMs_;
        return {Take::Resume, Stop_};
    }
    return {Stop_ == DealButtonStop ? Take::Deal : Take::Card, Stop_};
}

void SwitchScan::Answered(std::int64_t now) {
    if (!Running_) return;
    IdleSteps_ = 0;
    NextStepAt_ = now + StepMs_;
    WaitingUntil_ = NextStepAt_;
}

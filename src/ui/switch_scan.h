// SPDX-License-Identifier: GPL-3.0-or-later
// Scanning for a pupil who can press only one switch: the selection steps
// by itself over the five cards and the deal button, and a press takes
// what is highlighted. The timing alone, on a clock its caller gives (in
// milliseconds), so that tests run it without waiting.
#pragma once

#include <cstdint>
#include <optional>

class SwitchScan {
public:
    // The stops, in the order they are highlighted: the cards 1 to 5, then
    // the deal button.
    static constexpr int CardStops = 5;
    static constexpr int DealButtonStop = 6;
    static constexpr int StopCount = 6;
    // After two whole rounds over the stops without a press the scan rests.
    static constexpr int IdleStepsBeforeRest = 2 * StopCount;
    // A switch bounces: a press held shorter than this, or begun this soon
    // after the last one taken, is no press.
    static constexpr std::int64_t ShortestPressMs = 50;
    static constexpr std::int64_t BounceMs = 300;
    static constexpr double MinimumSeconds = 0.5;
    static constexpr double MaximumSeconds = 10.0;

    // What a press asks for.
    enum class Take { Nothing, Card, Deal, Resume };
    struct PressTaken {
        Take What = Take::Nothing;
        int Stop = 0;  // the stop highlighted when it was taken
    };

    explicit SwitchScan(std::int64_t stepMs);

    // A game is shown: the scan starts at the first card, its first step
    // one period away. Stopped: nothing is highlighted and nothing is due.
    void Start(std::int64_t now);
    void Stop();
    bool Running() const { return Running_; }
    bool Resting() const { return Resting_; }

    // The stop highlighted (1 to 6), or 0 while stopped.
    int Highlighted() const { return Running_ ? Stop_ : 0; }
    // When the next step is due: the caller's one timer is set for it.
    // Nothing while stopped or resting.
    std::optional<std::int64_t> NextStepAt() const;
    // The step came: the next stop is highlighted, or the scan rests.
    void Step(std::int64_t now);

    // The switch went down and came up again. A press while resting only
    // wakes the scan; otherwise it takes the stop highlighted.
    void Pressed(std::int64_t now);
    PressTaken Released(std::int64_t now);

    // An answer was given (or a deal made): the scan waits one more step
    // where it is, and a press meanwhile takes nothing, so a press late for
    // this card does not answer the next one.
    void Answered(std::int64_t now);

    // While the round is closed (answered right, or a deal that failed) no
    // card can be taken: the steps go straight to the deal button, and stay
    // there, until a deal opens the cards again.
    void SetCardsOpen(bool open) { CardsOpen_ = open; }

private:
    std::int64_t StepMs_;
    bool Running_ = false;
    bool Resting_ = false;
    bool CardsOpen_ = true;
    int Stop_ = 1;
    int IdleSteps_ = 0;
    std::int64_t NextStepAt_ = 0;
    std::int64_t WaitingUntil_ = 0;
    std::optional<std::int64_t> DownAt_;
    std::optional<std::int64_t> LastTakenAt_;
};

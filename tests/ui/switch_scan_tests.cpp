// SPDX-License-Identifier: GPL-3.0-or-later
// The scan's timing on a clock the test holds: the order of the stops, the
// wait after an answer, the rest after two idle rounds, and the bounce of
// a switch.
#include <gtest/gtest.h>

#include <vector>

#include "ui/switch_scan.h"

namespace {

// Drives a SwitchScan with times made up by the test, so nothing sleeps or reads a real clock.
// RunTo plays the window's timer and makes the steps that fall due; Press lays a whole press and
// release over it. Times are milliseconds from Start(0), so with this Step the highlight moves at
// 1000, 2000 and so on until an answer, a stop or a rest changes that. The tests report an answer
// themselves, at the time of the release.
constexpr std::int64_t Step = 1000;

// Runs the scan's own timer up to `until`, as the window's one timer does.
void RunTo(SwitchScan& scan, std::int64_t until) {
    // The scan is given its own due time, not `until`, so a long jump still goes step by step:
    // from 0 to 3000 it steps at 1000, 2000 and 3000. A step due exactly at `until` is made. An
    // empty NextStepAt, when stopped or resting, ends the loop.
    while (const auto next = scan.NextStepAt()) {
        if (*next > until) return;
        scan.Step(*next);
    }
}

// Steps due before the press or during the hold are made first. What was taken is known only at
// the release, so the result comes from Released.
SwitchScan::PressTaken Press(SwitchScan& scan, std::int64_t at, std::int64_t held = 120) {
    RunTo(scan, at);
    scan.Pressed(at);
    RunTo(scan, at + held);
    return scan.Released(at + held);
}

TEST(SwitchScan, StepsOverTheFiveCardsAndTheDealButtonInTurn) {
    SwitchScan scan(Step);
    EXPECT_EQ(scan.Highlighted(), 0);
    scan.Start(0);
    std::vector<int> stops = {scan.Highlighted()};
    for (int step = 1; step <= 7; ++step) {
        RunTo(scan, step * Step);
        stops.push_back(scan.Highlighted());
    }
    EXPECT_EQ(stops, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2}));
    RunTo(scan, 7 * Step + Step - 1);
    EXPECT_EQ(scan.Highlighted(), 2) << "no step before its time";
    scan.Stop();
    EXPECT_EQ(scan.Highlighted(), 0);
    EXPECT_FALSE(scan.NextStepAt()) << "stopped, nothing ticks";
}

TEST(SwitchScan, APressTakesWhatIsHighlightedCardOrDealButton) {
    SwitchScan scan(Step);
    scan.Start(0);
    const auto third = Press(scan, 2 * Step + 400);
    EXPECT_EQ(third.What, SwitchScan::Take::Card);
    EXPECT_EQ(third.Stop, 3);
    // Answered was not called after the first press, so the steps keep to whole seconds: 4 at
    // 3000, 5 at 4000 and the deal button at 5000.
    const auto deal = Press(scan, 5 * Step + 400);
    EXPECT_EQ(deal.What, SwitchScan::Take::Deal);
    EXPECT_EQ(deal.Stop, SwitchScan::DealButtonStop);
}

TEST(SwitchScan, AfterAnAnswerItWaitsOneStepAndAPressMeanwhileTakesNothing) {
    SwitchScan scan(Step);
    scan.Start(0);
    const auto answer = Press(scan, 1 * Step + 200);  // card 2
    ASSERT_EQ(answer.Stop, 2);
    // The press at 1200 was released at 1320, and the wait runs from there: the next step moves
    // from 2000 to 2320.
    scan.Answered(1 * Step + 320);
    RunTo(scan, 2 * Step + 100);
    EXPECT_EQ(scan.Highlighted(), 2) << "the step due at 2 s waits";
    EXPECT_EQ(Press(scan, 2 * Step + 0).What, SwitchScan::Take::Nothing) << "a late press for card 2";
    RunTo(scan, 2 * Step + 320);
    EXPECT_EQ(scan.Highlighted(), 3) << "one step after the answer it goes on";
    EXPECT_EQ(Press(scan, 2 * Step + 500).Stop, 3);
}

TEST(SwitchScan, WhileTheRoundIsClosedTheStepsGoToTheDealButton) {
    SwitchScan scan(Step);
    scan.Start(0);
    const auto right = Press(scan, 1 * Step + 200);  // card 2, the right one
    ASSERT_EQ(right.Stop, 2);
    scan.SetCardsOpen(false);
    scan.Answered(1 * Step + 320);
    RunTo(scan, 2 * Step + 100);
    EXPECT_EQ(scan.Highlighted(), 2) << "the wait after the answer comes first";
    RunTo(scan, 2 * Step + 320);
    EXPECT_EQ(scan.Highlighted(), SwitchScan::DealButtonStop) << "not card 3, which cannot be taken";
    RunTo(scan, 4 * Step + 320);
    EXPECT_EQ(scan.Highlighted(), SwitchScan::DealButtonStop) << "it stays on the deal button";
    EXPECT_EQ(Press(scan, 4 * Step + 500).What, SwitchScan::Take::Deal);
    scan.SetCardsOpen(true);
    scan.Answered(4 * Step + 620);
    RunTo(scan, 5 * Step + 620);
    EXPECT_EQ(scan.Highlighted(), 1) << "after the deal, from the first card";
}

TEST(SwitchScan, RestsAfterTwoIdleRoundsAndAPressWakesItWithoutAnswering) {
    SwitchScan scan(Step);
    scan.Start(0);
    RunTo(scan, 100 * Step);
    EXPECT_TRUE(scan.Resting());
    EXPECT_FALSE(scan.NextStepAt()) << "resting, nothing ticks";
    const int restingOn = scan.Highlighted();
    const auto wake = Press(scan, 100 * Step);
    EXPECT_EQ(wake.What, SwitchScan::Take::Resume);
    EXPECT_FALSE(scan.Resting());
    EXPECT_EQ(scan.Highlighted(), restingOn);
    // The rest ended at the release, 120 after the press, and a full step is due from then. The
    // remainder wraps the last stop round to 1.
    RunTo(scan, 100 * Step + 120 + Step);
    EXPECT_EQ(scan.Highlighted(), restingOn % SwitchScan::StopCount + 1);
    // Two rounds is twelve steps, not eleven.
    SwitchScan counted(Step);
    counted.Start(0);
    RunTo(counted, (SwitchScan::IdleStepsBeforeRest - 1) * Step);
    EXPECT_FALSE(counted.Resting());
    RunTo(counted, SwitchScan::IdleStepsBeforeRest * Step);
    EXPECT_TRUE(counted.Resting());
}

TEST(SwitchScan, ABouncingSwitchIsOnePress) {
    struct BounceCase {
        const char* Name;
        std::int64_t SecondAt;  // after the first press, taken at 0
        std::int64_t SecondHeld;
        bool SecondTaken;
    };
    const BounceCase cases[] = {
        {"a 30 ms blip", 500, 30, false},
        {"exactly 50 ms held", 500, 50, true},
        {"a second press 200 ms after the first", 200, 120, false},
        {"a second press 299 ms after the first", 299, 120, false},
        {"a second press 300 ms after the first", 300, 120, true},
    };
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The longest case ends at 560, well before the first step at 5000, so the highlight stays
        // on card 1.
        SwitchScan scan(Step * 5);  // no step comes between
        scan.Start(0);
        // This press goes down at 10 and its 60 ms hold is long enough to count. SecondAt is added
        // to 10, so the gap runs from press to press: the 300 case goes down at 310, only 240
        // after the release.
        ASSERT_EQ(Press(scan, 10, 60).What, SwitchScan::Take::Card);
        EXPECT_EQ(Press(scan, 10 + c.SecondAt, c.SecondHeld).What != SwitchScan::Take::Nothing, c.SecondTaken);
    }
}

}  // namespace

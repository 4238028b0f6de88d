// SPDX-License-Identifier: GPL-3.0-or-later
// The splash's pause at start-up and the smoke tests' way of shortening it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "ui/main_window.h"
#include "ui/start_up_pause.h"
#include "ui_fixture.h"

namespace {

TEST(StartUpPauseTest, OnlyAWholeNumberUpToThePauseShortensIt) {
    const struct {
        const char* variable;
        int pause;
    } cases[] = {
        {"", 3000},        // unset: the classroom's pause
        {"0", 0},
        {"250", 250},
        {" 250\n", 250},   // as a shell may leave it
        {"3000", 3000},
        {"3001", 3000},    // never longer than the classroom's
        {"600000", 3000},
        {"-1", 3000},
        {"2.5", 3000},
        {"250ms", 3000},
        {"abc", 3000},
        {"99999999999999999999", 3000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartUpPauseFor(QByteArray(c.variable)), c.pause) << "variable '" << c.variable << "'";
}

// Sets the variable for one test and takes it away again.
struct ShortenedPause {
    explicit ShortenedPause(const char* value) { qputenv(StartUpPauseVariable, value); }
    ~ShortenedPause() { qunsetenv(StartUpPauseVariable); }
};

struct StartUpPauseWindowTest : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
};

TEST_F(StartUpPauseWindowTest, StartUpTakesThePauseFromTheEnvironment) {
    {
        ShortenedPause shortened("250");
        auto window = StartedWindow();
        EXPECT_EQ(HostRecord.Pauses, std::vector<int>{250});
    }
    auto window = StartedWindow();
    EXPECT_EQ(HostRecord.Pauses, (std::vector<int>{250, 3000})) << "without the variable, the whole pause";
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a screen reader runs, read from the accessibility bus's status on
// a session bus of the test's own, kept by the desktop's real launcher
// (at-spi-bus-launcher), and set as a screen reader sets it.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include "platform/screen_reader_watch.h"
#include "support/private_session_bus.h"

namespace {

// Long enough for a change to travel over the bus, and to show one that
// does not come.
constexpr int FollowMilliseconds = 5000;
constexpr int QuietMilliseconds = 300;

bool Becomes(const ScreenReaderWatch& watch, bool runs) {
    return QTest::qWaitFor([&] { return watch.ScreenReaderRuns() == runs; }, FollowMilliseconds);
}

TEST(ScreenReaderWatch, WithoutABusNoScreenReaderRuns) {
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tesselka-no-bus"), "tesselka-no-bus");
    ASSERT_FALSE(none.isConnected());
    const ScreenReaderWatch watch(none);
    EXPECT_FALSE(watch.ScreenReaderRuns());
    QDBusConnection::disconnectFromBus("tesselka-no-bus");
}

// The bus knows how to start the launcher (its service file is installed),
// but asking must not start it: without it no screen reader runs.
TEST(ScreenReaderWatch, WithoutTheAccessibilityBusNoScreenReaderRunsAndNoneIsStarted) {
    PrivateSessionBus bus;
    const ScreenReaderWatch watch(bus.Connect("program"));
    EXPECT_FALSE(watch.ScreenReaderRuns());
    QTest::qWait(QuietMilliseconds);
    EXPECT_FALSE(bus.HasAccessibilityBus()) << "the watch started the accessibility bus";
}

TEST(ScreenReaderWatch, ReadsTheStatusAtOnceWhenMade) {
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "a screen reader running" : "the accessibility bus on, no screen reader");
        PrivateSessionBus bus;
        bus.StartAccessibilityBus();
        ASSERT_EQ(bus.SetScreenReaderEnabled(enabled), "");
        const ScreenReaderWatch watch(bus.Connect("program"));
        EXPECT_EQ(watch.ScreenReaderRuns(), enabled) << "known before any event is handled";
    }
}

TEST(ScreenReaderWatch, FollowsTheScreenReaderStartingAndEnding) {
    PrivateSessionBus bus;
    bus.StartAccessibilityBus();
    const ScreenReaderWatch watch(bus.Connect("program"));
    ASSERT_FALSE(watch.ScreenReaderRuns());
    QSignalSpy changes(&watch, &ScreenReaderWatch::ScreenReaderRunsChanged);

    ASSERT_EQ(bus.SetScreenReaderEnabled(true), "");
    EXPECT_TRUE(Becomes(watch, true));
    ASSERT_EQ(bus.SetScreenReaderEnabled(true), "");  // set again: no change to tell
    QTest::qWait(QuietMilliseconds);
    ASSERT_EQ(bus.SetScreenReaderEnabled(false), "");
    EXPECT_TRUE(Becomes(watch, false));
    QTest::qWait(QuietMilliseconds);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    EXPECT_EQ(changes.at(1).at(0).toBool(), false);
}

// The desktop's session may start the accessibility bus after the program,
// and may end it with the screen reader still marked as running.
TEST(ScreenReaderWatch, FollowsTheAccessibilityBusComingAndGoing) {
    PrivateSessionBus bus;
    const ScreenReaderWatch watch(bus.Connect("program"));
    bus.StartAccessibilityBus();
    ASSERT_EQ(bus.SetScreenReaderEnabled(true), "");
    EXPECT_TRUE(Becomes(watch, true));
    bus.StopAccessibilityBus();
    EXPECT_TRUE(Becomes(watch, false));

    // A new launcher starts with no screen reader, until one says it runs.
    bus.StartAccessibilityBus();
    QTest::qWait(QuietMilliseconds);
    EXPECT_FALSE(watch.ScreenReaderRuns());
    ASSERT_EQ(bus.SetScreenReaderEnabled(true), "");
    EXPECT_TRUE(Becomes(watch, true));
}

}  // namespace

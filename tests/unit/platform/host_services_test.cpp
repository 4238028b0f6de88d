// SPDX-License-Identifier: GPL-3.0-or-later
// The pause, the clock seed and the document opener: the real clock rule and
// the replacement that lets the program's tests record instead of wait.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/host_services.h"

namespace {

constexpr std::int64_t MillisecondsPerDay = 24 * 60 * 60 * 1000;

// Distance between two times of day, across midnight when that is shorter.
std::int64_t TimeOfDayDistance(std::int64_t a, std::int64_t b) {
    const std::int64_t d = std::llabs(a - b) % MillisecondsPerDay;
    return std::min(d, MillisecondsPerDay - d);
}

std::int64_t QtUtcMillisecondsSinceMidnight() {
    return QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay();
}

TEST(HostServices, ClockSeedIsTheUtcTimeOfDayInMilliseconds) {
    const std::uint32_t ours = UtcMillisecondsSinceMidnight();
    EXPECT_LT(ours, MillisecondsPerDay);
    EXPECT_LT(TimeOfDayDistance(ours, QtUtcMillisecondsSinceMidnight()), 1000);
}

struct Recorder {
    std::vector<int> pauses;
    std::vector<QString> documents;
};

struct RecordingOpener {
    Recorder* recorder;
    bool operator()(const QString& path, const std::function<void()>&) const {
        recorder->documents.push_back(path);
        return true;
    }
};

TEST(HostServices, ReplacedServicesAreCalledAndResetBringsBackTheRealOnes) {
    Recorder recorder;
    Host().Pause = [&](int milliseconds) { recorder.pauses.push_back(milliseconds); };
    Host().ClockSeed = [] { return 12345u; };
    Host().OpenDocument = RecordingOpener{&recorder};

    const auto start = std::chrono::steady_clock::now();
    Host().Pause(3000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << "the real pause ran";
    EXPECT_EQ(recorder.pauses, std::vector<int>{3000});
    EXPECT_EQ(Host().ClockSeed(), 12345u);
    Host().OpenDocument(QStringLiteral("/tmp/使用帮助.chm"), {});
    EXPECT_EQ(recorder.documents, std::vector<QString>{QStringLiteral("/tmp/使用帮助.chm")});

    ResetHostServices();
    EXPECT_LT(TimeOfDayDistance(Host().ClockSeed(), QtUtcMillisecondsSinceMidnight()), 1000);
    const auto pauseStart = std::chrono::steady_clock::now();
    Host().Pause(50);
    EXPECT_GE(std::chrono::steady_clock::now() - pauseStart, std::chrono::milliseconds(50));
    EXPECT_EQ(recorder.pauses.size(), 1u);
    // Calling the real opener would start a viewer; it is enough that ours is gone.
    ASSERT_TRUE(Host().OpenDocument);
    EXPECT_EQ(Host().OpenDocument.target<RecordingOpener>(), nullptr);
}

}  // namespace

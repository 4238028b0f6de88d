// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes side by side: they run at once, at most five, while the window's
// timers keep running; each outcome comes back in its place, an error too;
// no thread is left once they are done.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/decode_aside.h"
#include "platform/file_io.h"

namespace {

using namespace std::chrono_literals;

int ThreadsOfThisProcess() { return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

QImage PictureOfWidth(int width) { return QImage(width, 1, QImage::Format_RGB32); }

// Counts the decodes going on and lets each wait, with a time limit, until
// enough of them are going on at once.
class Overlap {
public:
    void Enter() {
        const std::lock_guard lock(Mutex_);
        Largest_ = std::max(Largest_, ++Running_);
        Changed_.notify_all();
    }
    void Leave() {
        const std::lock_guard lock(Mutex_);
        --Running_;
    }
    // Whether `count` were going on at once within the limit.
    bool AwaitTogether(int count, std::chrono::milliseconds limit) {
        std::unique_lock lock(Mutex_);
        return Changed_.wait_for(lock, limit, [&] { return Largest_ >= count; });
    }
    int Largest() {
        const std::lock_guard lock(Mutex_);
        return Largest_;
    }

private:
    std::mutex Mutex_;
    std::condition_variable Changed_;
    int Running_ = 0;
    int Largest_ = 0;
};

// Five decodes that each wait for all five, and for a timer of the window
// to have run meanwhile: one after the other they would each wait in vain.
TEST(DecodeSideBySideTest, FiveDecodesRunAtOnceWhileTheTimersRun) {
    Overlap overlap;
    std::atomic<bool> timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    std::vector<std::function<QImage()>> decodes;
    std::atomic<int> metTogether = 0;
    for (int i = 0; i < 5; ++i) {
        decodes.push_back([&, i] {
            overlap.Enter();
            if (overlap.AwaitTogether(5, 10s)) ++metTogether;
            for (int wait = 0; wait < 1000 && !timerRan; ++wait) std::this_thread::sleep_for(10ms);
            overlap.Leave();
            return PictureOfWidth(i + 1);
        });
    }
    std::vector<std::future<QImage>> outcomes = DecodeSideBySide(std::move(decodes));
    EXPECT_EQ(metTogether, 5);
    EXPECT_TRUE(timerRan) << "the window's timers stood still during the decodes";
    ASSERT_EQ(outcomes.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(outcomes[i].get().width(), i + 1);
}

// Seven decodes: never more than five at once, every outcome in its place,
// the error of the third at the third, and no thread left afterwards.
TEST(DecodeSideBySideTest, AtMostFiveAtOnceEachOutcomeInItsPlace) {
    const int threadsBefore = ThreadsOfThisProcess();
    Overlap overlap;
    std::vector<std::function<QImage()>> decodes;
    for (int i = 0; i < 7; ++i) {
        decodes.push_back([&overlap, i] {
            overlap.Enter();
            overlap.AwaitTogether(6, 200ms);  // a sixth at once would be seen
            overlap.Leave();
            if (i == 2) throw ProgramError(CannotOpenFileMessage("image\\3.jpg"));
            return PictureOfWidth(i + 1);
        });
    }
    std::vector<std::future<QImage>> outcomes = DecodeSideBySide(std::move(decodes));
    EXPECT_EQ(overlap.Largest(), 5);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore) << "a decode's thread outlived the decodes";
    ASSERT_EQ(outcomes.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(outcomes[i].wait_for(0s), std::future_status::ready) << "decode " << i;
        if (i != 2) {
            EXPECT_EQ(outcomes[i].get().width(), i + 1);
            continue;
        }
        try {
            outcomes[i].get();
            ADD_FAILURE() << "the third decode's error was lost";
        } catch (const ProgramError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file image\\3.jpg");
        }
    }
}

// Small cards decoded at once run no event of the window inside the deal:
// a queued call (a close asked for meanwhile) comes after it.
TEST(DecodeSideBySideTest, QuickDecodesRunNoEventOfTheWindow) {
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    std::vector<std::function<QImage()>> decodes(5, [] { return PictureOfWidth(3); });
    DecodeSideBySide(std::move(decodes));
    EXPECT_FALSE(timerRan);
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

TEST(DecodeSideBySideTest, NoDecodesStartNoThread) {
    const int threadsBefore = ThreadsOfThisProcess();
    EXPECT_TRUE(DecodeSideBySide({}).empty());
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
}

}  // namespace

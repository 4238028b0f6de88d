// SPDX-License-Identifier: GPL-3.0-or-later
// The clip player: opening sizes the widget, the same path in any case is
// left alone, a failed open leaves nothing open, and a looping clip follows
// its clock whether it is seen or not, decoding only while it is seen.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <fstream>

#include "table/clip_player.h"
#include "platform/file_io.h"
#include "unit/platform/avi_test_writer.h"

namespace {

constexpr int LongClipFrames = 1000;  // 10 s of 10 ms frames: no test waits that long
constexpr int ShortClipFrames = 20;   // 200 ms loop
constexpr int FrameMs = 10;

// Every frame of the test clips is one flat colour that names its number.
QRgb FrameColour(int frame) { return qRgb(0x40, frame / 256, frame % 256); }
int FrameOfColour(QRgb colour) { return qGreen(colour) * 256 + qBlue(colour); }

std::string FlatClip(int width, int height, int frames, int frameMs) {
    AviTestClip clip;
    clip.Width = width;
    clip.Height = height;
    clip.MicrosecondsPerFrame = std::uint32_t(frameMs * 1000);
    for (int f = 0; f < frames; ++f) {
        const QRgb c = FrameColour(f);
        std::string row;
        for (int x = 0; x < width; ++x) row += Bytes({qBlue(c), qGreen(c), qRed(c)});
        row.append((4 - row.size() % 4) % 4, '\0');
        std::string frame;
        for (int y = 0; y < height; ++y) frame += row;
        clip.Frames.push_back(frame);
    }
    return BuildAvi(clip);
}

// True when some moment between fromMs and toMs of the loop's clock falls in
// `frame`. The caller's clock starts just before the player's, so the
// player's time lies a little below the caller's.
bool FrameReachable(int frame, qint64 fromMs, qint64 toMs, int frameCount) {
    for (qint64 t = std::max<qint64>(0, fromMs - 5); t <= toMs; ++t)
        if ((t / FrameMs) % frameCount == frame) return true;
    return false;
}

class ClipPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        PreviousDir = QDir::currentPath();
        QDir::setCurrent(Dir.path());
        QDir().mkdir("image");
        Write("image/tui.avi", FlatClip(6, 4, LongClipFrames, FrameMs));
        Write("image/chu.avi", FlatClip(9, 5, ShortClipFrames, FrameMs));
        std::string cut = FlatClip(6, 4, 3, FrameMs);
        Write("image/cut.avi", cut.substr(0, cut.size() - 7));
        Parent.resize(700, 400);
        Player = new ClipPlayer(&Parent);
        Player->setGeometry(511, 16, 68, 73);
    }

    void TearDown() override { QDir::setCurrent(PreviousDir); }

    static void Write(const char* path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The frame the widget shows, read back from its own painting.
    int ShownFrame() const {
        const QImage image = Player->grab().toImage();
        return FrameOfColour(image.pixel(image.width() / 2, image.height() / 2));
    }

    QTemporaryDir Dir;
    QString PreviousDir;
    QWidget Parent;
    ClipPlayer* Player = nullptr;
};

TEST_F(ClipPlayerTest, OpeningSizesTheWidgetToTheFrameAndShowsTheFirstFrame) {
    Parent.show();
    Player->show();
    Player->SetFileName("image\\tui.avi");
    EXPECT_EQ(Player->geometry(), QRect(511, 16, 6, 4));
    EXPECT_TRUE(Player->HasClip());
    EXPECT_EQ(Player->FileName(), "image\\tui.avi");
    EXPECT_EQ(Player->FrameCount(), LongClipFrames);
    EXPECT_EQ(Player->FrameSize(), QSize(6, 4));
    EXPECT_FALSE(Player->Playing());
    EXPECT_EQ(Player->CurrentFrame(), 0);
    EXPECT_EQ(ShownFrame(), 0);
}

TEST_F(ClipPlayerTest, TheSamePathInAnyCaseNeitherReopensNorRewinds) {
    Parent.show();
    Player->show();
    Player->SetFileName("image\\tui.avi");
    Player->Start();
    QTest::qWait(150);
    QFile::remove("image/tui.avi");  // a reopen would now fail
    ASSERT_NO_THROW(Player->SetFileName("IMAGE\\Tui.AVI"));
    Player->Start();  // already playing: no restart either
    EXPECT_TRUE(Player->Playing());
    EXPECT_EQ(Player->FileName(), "image\\tui.avi");
    EXPECT_GE(Player->CurrentFrame(), 150 / FrameMs);
}

TEST_F(ClipPlayerTest, AnotherPathStopsTheClipAndOpensTheNewOneAtItsFirstFrame) {
    Parent.show();
    Player->show();
    Player->SetFileName("image\\tui.avi");
    Player->Start();
    QTest::qWait(50);
    Player->SetFileName("image\\chu.avi");
    EXPECT_FALSE(Player->Playing());
    EXPECT_EQ(Player->FileName(), "image\\chu.avi");
    EXPECT_EQ(Player->geometry(), QRect(511, 16, 9, 5));
    EXPECT_EQ(Player->CurrentFrame(), 0);
    QTest::qWait(50);  // stopped: it stays at its first frame
    EXPECT_EQ(Player->CurrentFrame(), 0);
    EXPECT_EQ(ShownFrame(), 0);
}

TEST_F(ClipPlayerTest, AFailedOpenLeavesNoClip) {
    for (const char* bad : {"image\\missing.avi", "image\\cut.avi"}) {
        SCOPED_TRACE(bad);
        Player->SetFileName("image\\tui.avi");
        Player->Start();
        try {
            Player->SetFileName(bad);
            ADD_FAILURE() << "opened";
        } catch (const ProgramError& e) {
            EXPECT_STREQ(e.what(), "Cannot open AVI");
        }
        EXPECT_FALSE(Player->HasClip());
        EXPECT_FALSE(Player->Playing());
        EXPECT_EQ(Player->FileName(), "");
        Player->Start();
        EXPECT_FALSE(Player->Playing());
        // With no path left, the earlier clip opens again.
        Player->SetFileName("image\\tui.avi");
        EXPECT_TRUE(Player->HasClip());
        Player->SetFileName("image\\chu.avi");
    }
}

// Resident memory of this process in kB: now, or the peak since the last reset.
long MemoryKb(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ')[0].toLong();
    return -1;
}

// A clip of a few bytes claiming eight frames of 4096 x 4096 pixels, given to
// the player at two answers, costs next to nothing: it is refused before any
// frame is decoded.
TEST_F(ClipPlayerTest, AClipClaimingFarMoreThanItsFileHoldsCostsLittle) {
    AviTestClip claim;
    claim.Width = 4096;
    claim.Height = 4096;
    claim.BitCount = 8;
    claim.Compression = 1;
    claim.Palette.assign(256, qRgb(9, 9, 9));
    claim.ColoursUsed = 256;
    claim.Frames.assign(8, Bytes({0, 1}));  // each frame: end of bitmap
    const std::string avi = BuildAvi(claim);
    ASSERT_LT(avi.size(), 1400u);
    Write("image/huge.avi", avi);
    Parent.show();
    Player->show();
    const long idleKb = MemoryKb("VmRSS:");
    {
        // Resets the peak to what the process holds now.
        QFile clearRefs("/proc/self/clear_refs");
        ASSERT_TRUE(clearRefs.open(QIODevice::WriteOnly));
        ASSERT_EQ(clearRefs.write("5"), 1);
    }
    for (int answer = 0; answer < 2; ++answer) {
        try {
            Player->SetFileName("image\\huge.avi");
            Player->Start();
            QTest::qWait(30);
        } catch (const ProgramError& e) {
            EXPECT_STREQ(e.what(), "Cannot open AVI");
        }
    }
    const long peakKb = MemoryKb("VmHWM:");
    ASSERT_GT(idleKb, 0);
    EXPECT_LT(peakKb - idleKb, 20 * 1024) << "idle " << idleKb << " kB, peak " << peakKb << " kB";
    EXPECT_FALSE(Player->HasClip());
}

TEST_F(ClipPlayerTest, ControlHeightHoldsOnlyWithoutAClip) {
    Player->SetControlHeight(80);
    EXPECT_EQ(Player->size(), QSize(68, 80));
    Player->SetFileName("image\\tui.avi");
    Player->SetControlHeight(80);
    EXPECT_EQ(Player->size(), QSize(6, 4));
}

TEST_F(ClipPlayerTest, FrameIsDrawnOpaqueAndCentredOnTheWindowColour) {
    QPalette palette = Player->palette();
    palette.setColor(QPalette::Window, QColor(250, 0, 250));
    Player->setPalette(palette);
    Parent.show();
    Player->show();
    Player->SetFileName("image\\chu.avi");  // 9 x 5
    Player->resize(19, 16);                 // frame at (5, 5)
    const QImage image = Player->grab().toImage();
    const QRgb background = qRgb(250, 0, 250);
    EXPECT_EQ(image.pixel(5, 5), FrameColour(0));
    EXPECT_EQ(image.pixel(13, 9), FrameColour(0));
    for (QPoint outside : {QPoint(4, 5), QPoint(5, 4), QPoint(14, 9), QPoint(13, 10), QPoint(0, 0), QPoint(18, 15)})
        EXPECT_EQ(image.pixel(outside), background) << outside.x() << "," << outside.y();
}

TEST_F(ClipPlayerTest, AVisibleClipFollowsItsClockAndLoops) {
    Parent.show();
    Player->show();
    Player->SetFileName("image\\chu.avi");
    QElapsedTimer clock;
    clock.start();
    Player->Start();
    QTest::qWait(450);  // more than two rounds of the loop
    const qint64 before = clock.elapsed();
    const int current = Player->CurrentFrame();
    const int shown = ShownFrame();
    const qint64 after = clock.elapsed();
    EXPECT_TRUE(FrameReachable(current, before, after, ShortClipFrames)) << current;
    // The picture may lag the clock by the timer's lateness, never lead it.
    EXPECT_TRUE(FrameReachable(shown, before - 60, after, ShortClipFrames)) << shown;
}

TEST_F(ClipPlayerTest, AClipShownAgainShowsTheFrameItsLoopReachedUnseen) {
    Parent.show();
    Player->show();
    Player->SetFileName("image\\tui.avi");
    QElapsedTimer clock;
    clock.start();
    Player->Start();
    Player->hide();
    QTest::qWait(300);
    const qint64 before = clock.elapsed();
    Player->show();
    const int shown = ShownFrame();
    const qint64 after = clock.elapsed();
    EXPECT_GE(shown, 300 / FrameMs);
    EXPECT_TRUE(FrameReachable(shown, before, after, LongClipFrames)) << shown;
}

TEST_F(ClipPlayerTest, AHiddenClipDecodesNothing) {
    Player->SetFileName("image\\tui.avi");
    Player->Start();
    QTest::qWait(100);
    EXPECT_EQ(Player->DecodedFrameCount(), 0);  // never seen yet

    Parent.show();
    Player->show();
    QTest::qWait(100);
    const int decodedWhileSeen = Player->DecodedFrameCount();
    EXPECT_GE(decodedWhileSeen, 2);

    Player->hide();
    QTest::qWait(200);
    EXPECT_EQ(Player->DecodedFrameCount(), decodedWhileSeen);

    Player->show();  // one decode catches up with the clock
    EXPECT_EQ(Player->DecodedFrameCount(), decodedWhileSeen + 1);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The results log of a window played on: every judged answer a row with the
// round, the names, the way and the score; a folder or a disk that refuses
// the log gets one box and the game goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QSemaphore>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "table/frame_shape.h"
#include "platform/gbk_text.h"
#include "table/picture_widget.h"
#include "formats/results_csv.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/results_recorder.h"
#include "ui/results_writer.h"
#include "ui_fixture.h"

namespace {

// Plays scripted answers through the window and reads the log file back with ParseResults, so the
// rows are checked against what the table showed. The fixture notes the names and the five cards
// just before each answer, and the rows are compared with those notes by index. Rows are written
// behind the game on the recorder's writer, so a test settles the recorder before it looks at the
// file or at the boxes of a failed write. Failures are real ones: a writer held up, a folder that
// is not there, a limit on file size.
struct LoggedAnswer {
    int Game;
    int Round;
    bool Right;
    const char* How;
    int Score;
};

struct RecorderTest : TableTest {
    QTemporaryDir Results;
    std::unique_ptr<ResultsRecorder> Recorder;
    // What each answer put into the frame, as the table showed it.
    std::vector<std::pair<QString, QString>> Played;
    // The five cards on the table at each answer, left to right.
    std::vector<QStringList> OnTable;

    // The window has to exist before the recorder can follow its table. Settling last means the
    // log has been opened or refused by the time a test asks Recording() or counts boxes.
    void StartRecording(const QString& folder) {
        Start(0);
        Recorder = std::make_unique<ResultsRecorder>(folder, QStringLiteral("小明"), QStringLiteral("pc-1"));
        Recorder->Start();
        Recorder->Follow(Table());
        Recorder->Settle();
    }
    // Has to run before the answer is given, while the target and the cards are still those the
    // answer is judged on.
    void Note(int slot) {
        Played.emplace_back(FromGbk(Game().TargetName), FromGbk(Card(slot)->Name));
        QStringList cards;
        for (int card = 1; card <= 5; ++card) cards << FromGbk(Card(card)->Name);
        OnTable.push_back(cards);
    }
    // Deals first if no round is on, so drags can follow one another; Key and Click need a round
    // already dealt.
    void Drag(bool right) {
        if (!Game().RoundActive) Table()->Deal();
        Note(right ? TargetSlot() : WrongSlot());
        Answer(*Window, right);
    }
    void Key(bool right) {
        const int slot = right ? TargetSlot() : WrongSlot();
        Note(slot);
        // The digit keys follow Key_0 in order, so slot 3 becomes Key_3; Return then gives the
        // selected card as the answer.
        QTest::keyClick(Table(), Qt::Key(Qt::Key_0 + slot));
        QTest::keyClick(Table(), Qt::Key_Return);
    }
    void Click(bool right) {
        const int slot = right ? TargetSlot() : WrongSlot();
        Note(slot);
        for (const QPoint point : {Card(slot)->geometry().center(), Table()->TargetFrame()->geometry().center()}) {
            Mouse->Move(point);
            Mouse->Press(point);
            Mouse->Release(point);
        }
    }
    // With settled false the file is read as it stands, which is the only way to look while the
    // writer is held up.
    std::vector<ResultRow> Rows(bool settled = true) const {
        if (settled) Recorder->Settle();
        QFile log(Recorder->LogPath());
        EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << Recorder->LogPath().toStdString();
        const ParsedResults parsed = ParseResults(log.readAll());
        EXPECT_TRUE(parsed.IsResultsLog && parsed.Skipped.empty());
        return parsed.Rows;
    }
};

TEST_F(RecorderTest, EveryAnswerIsARowWithItsRoundNamesWayScoreAndTable) {
    StartRecording(Results.path());
    ASSERT_TRUE(Recorder->Recording()) << Boxes.Texts().join('\n').toStdString();
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    ChooseGame(*Window, 1);
    Drag(false);
    Click(true);
    QTest::keyClick(Table(), Qt::Key_F2);  // a new round
    Key(false);
    ChooseGame(*Window, 2);
    Key(true);
    // The score and the round number run on across rounds and games: -5, then +10 gives 5, -5
    // gives 0, +10 gives 10, and the second game opens with round 3.
    const LoggedAnswer expected[] = {
        {1, 1, false, "drag", -5}, {1, 1, true, "click", 5}, {1, 2, false, "key", 0}, {2, 3, true, "key", 10}};
    const std::vector<ResultRow> rows = Rows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Pupil, "小明");
        EXPECT_EQ(rows[i].Machine, "pc-1");
        EXPECT_EQ(rows[i].Game, expected[i].Game);
        EXPECT_EQ(rows[i].Round, expected[i].Round);
        EXPECT_EQ(rows[i].Right, expected[i].Right);
        EXPECT_EQ(rows[i].How, expected[i].How);
        EXPECT_EQ(rows[i].Score, expected[i].Score);
        EXPECT_EQ(rows[i].Target, Played[i].first);
        EXPECT_EQ(rows[i].Chosen, Played[i].second);
        EXPECT_EQ(rows[i].Dealt, OnTable[i]);
        EXPECT_GE(rows[i].Milliseconds, 0);
        EXPECT_GE(rows[i].Time, started);
        EXPECT_LE(rows[i].Time, QDateTime::currentDateTime());
    }
    EXPECT_TRUE(Boxes.Boxes().empty());
}

// A share that hangs holds up the log, not the game: the answers are judged
// at once, and their rows follow in order when the share answers again.
TEST_F(RecorderTest, AShareThatHangsDoesNotHoldUpTheGame) {
    StartRecording(Results.path());
    ChooseGame(*Window, 1);
    QSemaphore shareAnswers;
    // The writer lives on another thread, so this call is queued there and blocks that thread
    // alone until the semaphore is released.
    QMetaObject::invokeMethod(Recorder->Writer(), [&] { shareAnswers.acquire(); });
    Drag(false);
    Drag(true);
    EXPECT_EQ(Game().RunningScore, 5);
    // The file already parses as a results log without rows, because StartRecording settled before
    // the writer was held up.
    EXPECT_TRUE(Rows(false).empty());
    shareAnswers.release();
    const std::vector<ResultRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].Right);
    EXPECT_TRUE(rows[1].Right);
}

TEST_F(RecorderTest, AFolderThatCannotTakeTheLogGetsOneBoxAndPlayGoesOn) {
    const QString missing = Results.filePath("not-there");
    StartRecording(missing);
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Boxes.Boxes()[0].Text.contains(QDir::toNativeSeparators(missing)));
    EXPECT_FALSE(Recorder->Recording());
    ChooseGame(*Window, 1);
    Drag(false);
    Drag(true);
    Recorder->Settle();
    EXPECT_EQ(Game().RunningScore, 5);
    EXPECT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(RecorderTest, AWriteThatFailsGetsOneBoxAndKeepsTheRowsBefore) {
    StartRecording(Results.path());
    ChooseGame(*Window, 1);
    Drag(false);
    Recorder->Settle();
    const qint64 written = QFileInfo(Recorder->LogPath()).size();
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it lets
    // the write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = rlim_t(written + 10);  // the disk is full ten bytes on
    setrlimit(RLIMIT_FSIZE, &full);
    Drag(false);
    Drag(true);
    // The rows must reach the file while the limit still stands; lifting it first could let them
    // through.
    Recorder->Settle();
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_EQ(Boxes.Boxes().size(), 1u) << "one box for the failed write, none after it";
    EXPECT_TRUE(Boxes.Boxes()[0].Text.contains("前面的成绩都已保存"));
    // All three answers count: -5, -5 and +10 make 0.
    EXPECT_EQ(Game().RunningScore, 0) << "the answers after the failure were not judged";
    EXPECT_EQ(Rows().size(), 1u);
    // Ten bytes of the failed row could still fit under the limit, so an unchanged size shows that
    // no torn row stays behind.
    EXPECT_EQ(QFileInfo(Recorder->LogPath()).size(), written);
}

}  // namespace

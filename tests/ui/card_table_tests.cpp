// The card table: game commands, the deal, lifting, dragging, judging a drop
// and the feedback, all driven through window-level pointer input.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "game/random_source.h"
#include "platform/clip_player.h"
#include "platform/frame_shape.h"
#include "platform/gbk_text.h"
#include "platform/picture_widget.h"
#include "platform/table_page.h"
#include "ui/sf.h"
#include "ui_fixture.h"

namespace {

constexpr int CardLefts[5] = {22, 152, 282, 412, 542};

QPoint CardCentre(int slot) { return QPoint(CardLefts[slot - 1] + 60, 224 + 60); }

struct CardTableTest : ::testing::Test {
    ContentDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
    std::unique_ptr<TMainForm> Form;
    std::unique_ptr<Pointer> Mouse;

    void Start(void (TMainForm::*command)() = &TMainForm::N4Click) {
        Form = StartedForm();
        Mouse = std::make_unique<Pointer>(*Form);
        Boxes.Boxes().clear();
        (Form.get()->*command)();
    }
    void TearDown() override {
        if (Form) CloseForm(*Form);
    }
    int TargetSlot() const {
        for (int k = 1; k <= 5; ++k)
            if (Form->CardImage[k]->Name == Form->Game.TargetName) return k;
        return 0;
    }
    int WrongSlot() const {
        for (int k = 1; k <= 5; ++k)
            if (Form->CardImage[k]->Name != Form->Game.TargetName) return k;
        return 0;
    }
    // Lifts the card, drags it by its centre so that its top-left corner ends
    // at `corner`, and releases it there.
    void DragCardTo(int slot, QPoint corner) {
        Mouse->Move(CardCentre(slot));
        Mouse->Press(CardCentre(slot));
        Mouse->Move(corner + QPoint(60, 60), Qt::LeftButton);
        Mouse->Release(corner + QPoint(60, 60));
    }
    QString Status() const { return Form->StatusPanel->text(); }
};

TEST_F(CardTableTest, AGameCommandUncoversTheTableAndDealsFiveCards) {
    Start();
    EXPECT_FALSE(Form->CoverImage);
    EXPECT_TRUE(Form->N4->isChecked());
    EXPECT_FALSE(Form->N9->isChecked());
    EXPECT_TRUE(Form->N6->menuAction()->isEnabled());
    EXPECT_EQ(Form->Shape1->height(), 120);
    EXPECT_TRUE(Form->Label1->isVisible());
    EXPECT_FALSE(Form->Img6->isVisible());
    EXPECT_EQ(Status(), "");
    for (int k = 1; k <= 5; ++k) {
        ASSERT_TRUE(Form->CardImage[k]);
        EXPECT_EQ(Form->CardImage[k]->geometry(), QRect(CardLefts[k - 1], 224, 120, 120));
        EXPECT_TRUE(Form->CardImage[k]->isVisible());
        EXPECT_EQ(Form->CardImage[k]->Name, Form->Game.DealtNames[k - 1]);
    }
    EXPECT_FALSE(Form->DragCard->isVisible());
    EXPECT_EQ(Form->Label1->text(), FromGbk(Form->Game.TargetName));
    EXPECT_TRUE(Form->Game.RoundActive);
}

TEST_F(CardTableTest, GameTwoShowsNameCardsAndTheTargetPictureInTheFrame) {
    Start(&TMainForm::N9Click);
    EXPECT_EQ(Form->Shape1->height(), 145);
    EXPECT_FALSE(Form->Label1->isVisible());
    EXPECT_EQ(Form->Label1->text(), FromGbk(Form->Game.TargetName));
    EXPECT_TRUE(Form->Img6->isVisible());
    EXPECT_EQ(Form->Img6->geometry(), QRect(280, 16, 120, 145));
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Form->CardImage[k]->height(), 145);
    // Cards show name cards; the frame shows the target's picture.
    const auto& names = Form->Game.Catalogue;
    const int item = int(std::find(names.begin(), names.end(), Form->Game.TargetName) - names.begin()) + 1;
    EXPECT_EQ(Form->Img6->Picture().pixelColor(5, 5).name(),
              Form->Img6->Picture().pixelColor(100, 100).name());
    const QColor expected = ContentDir::ColourOf(QString("image/%1.jpg").arg(item));
    const QColor shown = Form->Img6->Picture().pixelColor(60, 60);
    EXPECT_NEAR(shown.red(), expected.red(), 12);
    EXPECT_NEAR(shown.green(), expected.green(), 12);
}

TEST_F(CardTableTest, SweepingAlongTheRowLiftsEachCardInTurn) {
    Start();
    for (int k = 1; k <= 5; ++k) {
        Mouse->Move(CardCentre(k));
        EXPECT_EQ(Form->Game.LiftedIndex, k);
        EXPECT_FALSE(Form->CardImage[k]->isVisible());
        EXPECT_TRUE(Form->DragCard->isVisible());
        EXPECT_EQ(Form->DragCard->pos(), Form->CardImage[k]->pos());
        EXPECT_EQ(Form->DragCard->Name, Form->CardImage[k]->Name);
        EXPECT_TRUE(Form->DragCard->Stretch());
        for (int other = 1; other <= 5; ++other) {
            if (other == k) continue;
            EXPECT_TRUE(Form->CardImage[other]->isVisible()) << other;
        }
    }
    // A gap between cards leaves the last one lifted.
    Mouse->Move(QPoint(147, 284));
    EXPECT_EQ(Form->Game.LiftedIndex, 5);
    EXPECT_TRUE(Form->DragCard->isVisible());
}

TEST_F(CardTableTest, ADragKeepsTheGrabPointUnderThePointerEvenPastTheEdge) {
    Start();
    Mouse->Move(CardCentre(2));
    Mouse->Press(QPoint(160, 230));  // grabbed 8, 6 inside the card
    EXPECT_EQ(Form->GrabX, 8);
    EXPECT_EQ(Form->GrabY, 6);
    for (const QPoint point : {QPoint(300, 200), QPoint(420, 110), QPoint(690, 5), QPoint(-30, 430)}) {
        Mouse->Move(point, Qt::LeftButton);
        EXPECT_EQ(Form->DragCard->pos(), point - QPoint(8, 6)) << point.x() << "," << point.y();
    }
    // Released beyond the page's edge: a miss, the card goes back.
    Mouse->Release(QPoint(-30, 430));
    EXPECT_FALSE(Form->DragCard->isVisible());
    EXPECT_TRUE(Form->CardImage[2]->isVisible());
    EXPECT_EQ(Form->Game.RightCount + Form->Game.WrongCount, 0);
    EXPECT_EQ(Status(), "");
}

TEST_F(CardTableTest, ModifierKeysOrASecondButtonStopTheCardButNotTheDrop) {
    Start();
    struct Case {
        Qt::MouseButtons Held;
        Qt::KeyboardModifiers Modifiers;
    };
    const Case cases[] = {{Qt::LeftButton, Qt::ShiftModifier},
                          {Qt::LeftButton, Qt::ControlModifier},
                          {Qt::LeftButton, Qt::AltModifier},
                          {Qt::LeftButton | Qt::RightButton, {}}};
    const int slot = WrongSlot();
    for (const Case& c : cases) {
        Mouse->Move(CardCentre(slot));
        Mouse->Press(CardCentre(slot));
        Mouse->Move(QPoint(340, 80), Qt::LeftButton);  // onto the frame
        const QPoint onFrame = Form->DragCard->pos();
        const int wrongBefore = Form->Game.WrongCount;
        Mouse->Move(QPoint(500, 300), c.Held, c.Modifiers);
        EXPECT_EQ(Form->DragCard->pos(), onFrame) << "the card must not follow";
        // The release still judges the drop where the card is: on the frame.
        Mouse->Release(QPoint(500, 300), Qt::LeftButton, c.Modifiers);
        EXPECT_EQ(Form->Game.WrongCount, wrongBefore + 1);
        EXPECT_FALSE(Form->DragCard->isVisible());
        EXPECT_TRUE(Form->CardImage[slot]->isVisible());
        if (c.Held & Qt::RightButton) Mouse->Release(QPoint(500, 300), Qt::RightButton);
    }
}

TEST_F(CardTableTest, ARightPressCapturesNothing) {
    Start();
    Mouse->Move(CardCentre(1));
    Mouse->Press(CardCentre(1), Qt::RightButton);
    Form->PopupMenu1->hide();
    // With only the right button held, moving over card 2 lifts card 2, and
    // the release over it is no drop of the drag card.
    Mouse->Move(CardCentre(2), Qt::RightButton);
    EXPECT_EQ(Form->Game.LiftedIndex, 2);
    Mouse->Move(QPoint(600, 100), Qt::RightButton);
    Mouse->Release(QPoint(600, 100), Qt::RightButton);
    EXPECT_TRUE(Form->DragCard->isVisible()) << "a release elsewhere is no drop";
    EXPECT_FALSE(Form->CardImage[2]->isVisible());
}

TEST_F(CardTableTest, ARightDropLeavesTheCardInTheFrameAndClosesTheRound) {
    Start();
    const int slot = TargetSlot();
    DragCardTo(slot, QPoint(300, 30));
    EXPECT_EQ(Form->Game.RightCount, 1);
    EXPECT_EQ(Form->Game.RunningScore, 10);
    EXPECT_FALSE(Form->Game.RoundActive);
    EXPECT_EQ(Status(), "得分：10       ");
    EXPECT_EQ(Form->DragCard->pos(), QPoint(280, 16));
    EXPECT_TRUE(Form->DragCard->isVisible());
    EXPECT_FALSE(Form->CardImage[slot]->isVisible());
    EXPECT_TRUE(Form->Animate1->isVisible());
    EXPECT_EQ(Form->Animate1->FileName(), "image\\tui.avi");
    EXPECT_TRUE(Form->Animate1->Playing());
    EXPECT_EQ(Form->Animate1->size(), QSize(64, 64));
    EXPECT_TRUE(Form->Timer1.isActive());
    // Nothing lifts, drags or drops until the next deal.
    const int other = slot == 1 ? 2 : 1;
    Mouse->Move(CardCentre(other));
    EXPECT_TRUE(Form->CardImage[other]->isVisible());
    Mouse->Press(QPoint(340, 76));
    Mouse->Move(QPoint(500, 200), Qt::LeftButton);
    Mouse->Release(QPoint(500, 200));
    EXPECT_EQ(Form->DragCard->pos(), QPoint(280, 16));
    EXPECT_EQ(Form->Game.RightCount, 1);
    // The deal brings the card back and opens a new round.
    Mouse->Move(QPoint(76, 76));
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    EXPECT_TRUE(Form->Game.RoundActive);
    EXPECT_FALSE(Form->DragCard->isVisible());
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(Form->CardImage[k]->isVisible());
    EXPECT_EQ(Form->Game.RunningScore, 10);
}

TEST_F(CardTableTest, AWrongDropPutsTheCardBackAndCostsFivePointsEachTime) {
    Start();
    const int slot = WrongSlot();
    DragCardTo(slot, QPoint(290, 40));
    EXPECT_EQ(Status(), "得分：-5       ");
    EXPECT_FALSE(Form->DragCard->isVisible());
    EXPECT_TRUE(Form->CardImage[slot]->isVisible());
    EXPECT_TRUE(Form->Game.RoundActive);
    EXPECT_EQ(Form->Animate1->FileName(), "image\\chu.avi");
    EXPECT_EQ(Form->Animate1->size(), QSize(60, 50));
    DragCardTo(slot, QPoint(290, 40));
    EXPECT_EQ(Form->Game.WrongCount, 2);
    EXPECT_EQ(Status(), "得分：-10       ");
    DragCardTo(TargetSlot(), QPoint(290, 40));
    EXPECT_EQ(Status(), "得分：0       ");
}

TEST_F(CardTableTest, AMissChangesNothingButPutsTheCardBack) {
    Start();
    DragCardTo(TargetSlot(), QPoint(280, 16));  // exactly on the frame: no corner inside
    EXPECT_EQ(Form->Game.RightCount + Form->Game.WrongCount, 0);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(Form->Animate1->isVisible());
    EXPECT_FALSE(Form->Timer1.isActive());
    EXPECT_FALSE(Form->DragCard->isVisible());
    // A click without movement is a drop in the row: a miss.
    Mouse->Move(CardCentre(3));
    Mouse->Press(CardCentre(3));
    Mouse->Release(CardCentre(3));
    EXPECT_TRUE(Form->CardImage[3]->isVisible());
    Mouse->Move(CardCentre(3) + QPoint(1, 0));
    EXPECT_FALSE(Form->CardImage[3]->isVisible()) << "the next move lifts it again";
}

TEST_F(CardTableTest, TheDealButtonTakesAClickButNotAPressReleasedElsewhere) {
    Start();
    Form->Game.TargetName = "marker";
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(200, 76));  // released off the button: no deal
    EXPECT_EQ(Form->Game.TargetName, "marker");
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(80, 70));
    EXPECT_NE(Form->Game.TargetName, "marker");
}

TEST_F(CardTableTest, ADoubleClickOnTheDealButtonDealsOnce) {
    Start();
    SeedRandom(4242);
    Mouse->DoubleClick(QPoint(76, 76));
    const auto afterDoubleClick = Form->Game.DealtNames;
    SeedRandom(4242);
    Form->Image8Click();
    EXPECT_EQ(afterDoubleClick, Form->Game.DealtNames) << "the second press dealt again";
}

TEST_F(CardTableTest, ChoosingTheGameAlreadyPlayedChangesNothing) {
    Start();
    DragCardTo(WrongSlot(), QPoint(300, 30));
    const auto dealt = Form->Game.DealtNames;
    Form->N4Click();
    EXPECT_EQ(Form->Game.RunningScore, -5);
    EXPECT_EQ(Status(), "得分：-5       ");
    EXPECT_EQ(Form->Game.DealtNames, dealt);
    // The other game starts afresh; the totals go on counting.
    Form->N9Click();
    EXPECT_EQ(Form->Game.RunningScore, 0);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Form->Game.WrongCount, 1);
    EXPECT_EQ(Form->CardImage[1]->height(), 145);
    EXPECT_TRUE(Form->N9->isChecked());
    EXPECT_FALSE(Form->N4->isChecked());
}

TEST_F(CardTableTest, ATopicPageDuringAGameBlocksTheTableAndTheNextGameStartsAfresh) {
    Start();
    DragCardTo(TargetSlot(), QPoint(300, 30));
    Form->ShowTopic(2);
    EXPECT_EQ(Status(), "得分：10       ") << "the status bar keeps the score";
    Form->Game.RoundActive = true;  // even an open round does not react under the page
    Mouse->Move(CardCentre(1));
    EXPECT_TRUE(Form->CardImage[1]->isVisible());
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    EXPECT_EQ(Form->Game.RightCount, 1);
    Form->N4Click();
    EXPECT_EQ(Form->Game.RunningScore, 0);
    EXPECT_TRUE(Form->N4->isChecked());
    EXPECT_EQ(Form->Game.RightCount, 1);
}

TEST_F(CardTableTest, TwoAnswersWithinTheTimerPeriodDoNotRestartIt) {
    Start();
    DragCardTo(WrongSlot(), QPoint(300, 30));
    const int remaining = Form->Timer1.remainingTime();
    QTest::qWait(300);
    DragCardTo(TargetSlot(), QPoint(300, 30));
    EXPECT_LE(Form->Timer1.remainingTime(), remaining - 250) << "the tick stays where it was";
    EXPECT_EQ(Form->Animate1->FileName(), "image\\tui.avi");
    EXPECT_EQ(Form->Animate1->CurrentFrame(), 0) << "the other kind's clip starts from its first frame";
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Form->Animate1->isVisible(); }, 3000));
    EXPECT_FALSE(Form->Timer1.isActive());
}

TEST_F(CardTableTest, AMissingCatalogueStopsTheGameCommandAfterPreparingTheTable) {
    Form = StartedForm();
    Mouse = std::make_unique<Pointer>(*Form);
    Content.Remove("image/0.txt");
    Boxes.Boxes().clear();
    Form->N9->trigger();
    ASSERT_EQ(Boxes.Texts(), QStringList{"Cannot open file image\\0.txt."});
    EXPECT_FALSE(Form->CoverImage);
    EXPECT_TRUE(Form->N6->menuAction()->isEnabled());
    EXPECT_EQ(Form->Shape1->height(), 145);
    EXPECT_FALSE(Form->Label1->isVisible());
    EXPECT_EQ(Form->Game.Mode, GameMode::None);
    EXPECT_FALSE(Form->N9->isChecked());
    EXPECT_FALSE(Form->CardImage[1]);
    // The deal button in that state does nothing.
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    EXPECT_EQ(Boxes.Boxes().size(), 1u);
}

TEST_F(CardTableTest, AMissingCardPictureIsReportedAndTheRoundStaysPlayable) {
    Start();
    const std::string oldTarget = Form->Game.TargetName;
    const QString oldLabel = Form->Label1->text();
    for (int n = 1; n <= 7; ++n) Content.Remove(QString("image/%1.jpg").arg(n));
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Boxes.Texts()[0].startsWith("Cannot open file image\\"));
    EXPECT_TRUE(Boxes.Texts()[0].endsWith(".jpg."));
    EXPECT_EQ(Form->Game.TargetName, oldTarget);
    EXPECT_EQ(Form->Label1->text(), oldLabel);
    EXPECT_TRUE(Form->Game.RoundActive);
    EXPECT_TRUE(Form->Game.DealtNames.empty());
}

TEST_F(CardTableTest, AMissingTargetPictureHidesTheOldOneAfterTheReport) {
    Start(&TMainForm::N9Click);
    ASSERT_TRUE(Form->Img6->isVisible());
    for (int n = 1; n <= 7; ++n) Content.Remove(QString("image/%1.jpg").arg(n));
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Boxes.Texts()[0].startsWith("Cannot open file image\\"));
    EXPECT_FALSE(Form->Img6->isVisible());
    EXPECT_EQ(Form->Label1->text(), FromGbk(Form->Game.TargetName));
    EXPECT_EQ(Form->Game.DealtNames.size(), 5u);
}

TEST_F(CardTableTest, AMissingClipIsReportedAndTheAnswerStillCompletesOnce) {
    Start();
    Content.Remove("image/tui.avi");
    const int slot = TargetSlot();
    DragCardTo(slot, QPoint(300, 30));
    ASSERT_EQ(Boxes.Texts(), QStringList{"Cannot open AVI."});
    EXPECT_EQ(Boxes.Boxes()[0].Kind, BoxKind::Error);
    EXPECT_EQ(Form->Game.RightCount, 1);
    EXPECT_EQ(Form->Game.RunningScore, 10);
    EXPECT_FALSE(Form->Game.RoundActive);
    EXPECT_EQ(Form->DragCard->pos(), QPoint(280, 16));
    EXPECT_EQ(Status(), "得分：10       ");
    // A second drop of the same card is not judged again.
    Mouse->Press(QPoint(340, 76));
    Mouse->Release(QPoint(341, 77));
    EXPECT_EQ(Form->Game.RightCount, 1);
    EXPECT_TRUE(Form->Timer1.isActive()) << "the empty clip player is still hidden by the timer";
}

TEST_F(CardTableTest, ADragRepaintsOnlyWhereTheCardWasAndIs) {
    Start();
    Mouse->Move(CardCentre(1));
    Mouse->Press(CardCentre(1));
    Mouse->Move(QPoint(100, 300), Qt::LeftButton);
    QTest::qWait(20);
    const int scalesBefore = Form->DragCard->ScaleCount();
    const QRect before = Form->DragCard->geometry();
    Mouse->Move(QPoint(560, 100), Qt::LeftButton);  // a long jump, far from where it was
    QTest::qWait(20);
    const QRect after = Form->DragCard->geometry();
    const QRegion repainted = Form->Image7->LastPaintRegion();
    const QRegion allowed = QRegion(before) | QRegion(after);
    EXPECT_FALSE(repainted.isEmpty());
    EXPECT_TRUE((repainted - allowed).isEmpty())
        << "repainted " << repainted.boundingRect().x() << "," << repainted.boundingRect().y() << " "
        << repainted.boundingRect().width() << "x" << repainted.boundingRect().height();
    EXPECT_EQ(Form->DragCard->ScaleCount(), scalesBefore) << "the stretched picture is scaled once per lift";
    Mouse->Release(QPoint(560, 100));
}

TEST_F(CardTableTest, ALongTargetNameStaysOnOneLineCentredAndCut) {
    Content.WriteCatalogue({"主板主板主板主板主板主板主板主板主板主板", "主板主板主板主板主板主板主板主板主板主板",
                            "主板主板主板主板主板主板主板主板主板主板", "主板主板主板主板主板主板主板主板主板主板",
                            "主板主板主板主板主板主板主板主板主板主板"});
    Start();
    EXPECT_FALSE(Form->Label1->wordWrap());
    EXPECT_EQ(Form->Label1->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(Form->Label1->size(), QSize(103, 14));
    EXPECT_GT(Form->Label1->fontMetrics().horizontalAdvance(Form->Label1->text()), 103);
}

}  // namespace

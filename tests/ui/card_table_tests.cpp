// SPDX-License-Identifier: GPL-3.0-or-later
// The card table: game commands, the deal, lifting, dragging, judging a drop
// and the feedback, all driven through window-level pointer input.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include "formats/picture.h"
#include "game/dealing.h"
#include "game/random_source.h"
#include "platform/file_io.h"
#include "game/table_layout.h"
#include "table/clip_player.h"
#include "table/frame_shape.h"
#include "platform/gbk_text.h"
#include "table/picture_widget.h"
#include "platform/sound_player.h"
#include "table/table_page.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui_fixture.h"

namespace {

// Adds to the base fixture the helpers that need a running game. The tests use literal points that
// depend on the layout at 1x: 76, 76 is on the deal button, 340, 80 is in the target frame, and
// card 2 has its corner at 152, 224. Moving a control on the page means changing these points too.
// Card slots count from 1, as catalogue items do.
struct CardTableTest : TableTest {
    // Lifts the card, drags it by its centre so that its top-left corner ends
    // at `corner`, and releases it there.
    void DragCardTo(int slot, QPoint corner) {
        // The move must come before the press: hovering is what lifts the card, and the press then
        // takes hold of the lifted one.
        Mouse->Move(CardCentre(slot));
        Mouse->Press(CardCentre(slot));
        // A drag keeps the grab point under the pointer, so a card held 60, 60 inside its corner
        // needs the pointer that far beyond the target. For corner 300, 30 the pointer goes to
        // 360, 90.
        Mouse->Move(corner + QPoint(60, 60), Qt::LeftButton);
        Mouse->Release(corner + QPoint(60, 60));
    }
    // The catalogue line of a name, from 1.
    int ItemOf(const std::string& name) const {
        const auto& names = Game().Catalogue;
        // The first match counts if a name occurs twice. A name that is not in the catalogue gives
        // one more than its size, not an error, so callers pass names taken from the game itself.
        return int(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
    }
    // Whether the control shows, at its centre, the fixture colour of the
    // item's picture file (pattern "image/%1.jpg" or "image/a%1.jpg").
    static bool ShowsPictureOf(PictureWidget* control, const char* pattern, int item) {
        // The number goes into the pattern without padding: item 3 of "image/a%1.jpg" gives
        // "image/a3.jpg".
        const QColor expected = ContentDir::ColourOf(QString(pattern).arg(item));
        const QColor shown = control->Picture().pixelColor(60, 60);
        // JPEG is lossy, so a decoded colour can differ slightly from the one written. Each
        // channel may be off by 12: an expected red of 200 accepts 188 to 212.
        return std::abs(shown.red() - expected.red()) <= 12 && std::abs(shown.green() - expected.green()) <= 12 &&
               std::abs(shown.blue() - expected.blue()) <= 12;
    }
};

// A new zoom (F11): the table's own background, not one of the pack's, is
// decoded again for the device pixels it now covers, here all of its file's
// 800 x 640 at 2x.
TEST_F(CardTableTest, TheTablesOwnBackgroundIsDecodedAgainForANewZoom) {
    Start(1);
    Table()->grab();  // painted at 1x: the picture kept is the one drawn
    ASSERT_EQ(Table()->Background()->Picture().size(), QSize(685, 423));
    Window->SetZoom(2.0);
    EXPECT_EQ(Table()->Background()->size(), QSize(1370, 846));
    EXPECT_EQ(Table()->Background()->Picture().size(), QSize(800, 640));
}

// The corner rule is judged in table pixels at every zoom: a drop whose
// top-left corner lands on the frame's own corner misses, one a table pixel
// further in hits. The pointer is driven in widget pixels, as the pupil's
// hand moves it over the zoomed table, and the drag card is drawn where the
// drop is judged.
TEST_F(CardTableTest, TheCornerRuleHoldsAtEveryZoom) {
    struct CornerCase {
        double Zoom;
        QPoint Corner;  // in table pixels
        bool Hits;
    };
    const CornerCase cases[] = {
        {1.0, {280, 16}, false}, {1.0, {281, 17}, true}, {1.5, {280, 16}, false}, {1.5, {281, 17}, true},
        {2.0, {280, 16}, false}, {2.0, {281, 17}, true}, {3.0, {280, 16}, false}, {3.0, {281, 17}, true},
    };
    Start(1);
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Zoom << "x, corner at " << c.Corner.x() << "," << c.Corner.y());
        Window->SetZoom(c.Zoom);
        Table()->Deal();
        const int slot = TargetSlot();
        ASSERT_NE(slot, 0);
        const auto onScreen = [&](QPoint table) {
            return QPoint(qRound(table.x() * c.Zoom), qRound(table.y() * c.Zoom));
        };
        // Grabbed 60 table pixels right of and below the card's top-left corner.
        const QPoint grab(TableLayout::CardLefts[slot - 1] + 60, TableLayout::CardTop + 60);
        const int scoreBefore = Game().RunningScore;
        Mouse->Move(onScreen(grab));
        Mouse->Press(onScreen(grab));
        Mouse->Move(onScreen(c.Corner + QPoint(60, 60)), Qt::LeftButton);
        EXPECT_EQ(Table()->DragCard()->pos(), onScreen(c.Corner)) << "drawn where it is judged";
        Mouse->Release(onScreen(c.Corner + QPoint(60, 60)));
        EXPECT_EQ(Game().RunningScore > scoreBefore, c.Hits);
        EXPECT_EQ(Game().RoundActive, !c.Hits) << "a miss leaves the round open";
    }
}

// The target's name is drawn in the face cut for the catalogue the game
// read (ui/table_face.h), at the window's size.
TEST_F(CardTableTest, TheTargetsNameIsDrawnInTheFaceCutForItsCatalogue) {
    if (!QFontDatabase::families().contains(TableFamilies().front())) GTEST_SKIP() << "the table's face is not installed";
    Start();
    const QFont font = Table()->TargetNameLabel()->font();
    ASSERT_FALSE(Table()->NameFace().Family().isEmpty());
    EXPECT_EQ(QFontInfo(font).family(), Table()->NameFace().Family());
    EXPECT_EQ(font.pixelSize(), TableLayout::FontPixelSize);
    EXPECT_EQ(font.families().mid(1), TableFamilies()) << "the table's own families for anything the cut lacks";
}

TEST_F(CardTableTest, AGameCommandUncoversTheTableAndDealsFiveCards) {
    Start();
    EXPECT_FALSE(Window->Table()->Page());
    EXPECT_TRUE(GameItem(*Window, 1)->isChecked());
    EXPECT_FALSE(GameItem(*Window, 2)->isChecked());
    EXPECT_TRUE(Menu(*Window, "背景设置")->menuAction()->isEnabled());
    EXPECT_EQ(Table()->TargetFrame()->height(), 120);
    EXPECT_TRUE(Table()->TargetNameLabel()->isVisible());
    EXPECT_FALSE(Table()->TargetPicture()->isVisible());
    EXPECT_EQ(Status(), "");
    // Slots run from 1 to 5 but DealtNames is indexed from 0, hence the k - 1. The ASSERT stops
    // the test before a card that was not created is dereferenced.
    for (int k = 1; k <= 5; ++k) {
        ASSERT_TRUE(Card(k));
        EXPECT_TRUE(Card(k)->isVisible());
        EXPECT_EQ(Card(k)->Name, Game().DealtNames[k - 1]);
    }
    EXPECT_FALSE(Table()->DragCard()->isVisible());
    // TargetItem counts from 1, like a catalogue line, so item 1 is entry 0 of the default names.
    EXPECT_EQ(Table()->TargetNameLabel()->text(), ContentDir::DefaultItems().at(Game().TargetItem - 1));
    EXPECT_TRUE(Game().RoundActive);
}

TEST_F(CardTableTest, GameTwoShowsNameCardsAndTheTargetPictureInTheFrame) {
    Start(2);
    EXPECT_EQ(Table()->TargetFrame()->height(), 145);
    EXPECT_FALSE(Table()->TargetNameLabel()->isVisible());
    // The label is hidden in Game 2 but still has to carry the target's name.
    EXPECT_EQ(Table()->TargetNameLabel()->text(), ContentDir::DefaultItems().at(Game().TargetItem - 1));
    EXPECT_TRUE(Table()->TargetPicture()->isVisible());
    EXPECT_EQ(Table()->TargetPicture()->pos(), FrameTopLeft()) << "on the frame's top-left corner";
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Card(k)->height(), 145);
    // The frame shows the target's picture.
    EXPECT_TRUE(ShowsPictureOf(Table()->TargetPicture(), "image/%1.jpg", ItemOf(Game().TargetName)));
}

TEST_F(CardTableTest, EachCardShowsThePictureOfItsItemInGameOneAndItsNameCardInGameTwo) {
    Start();
    for (const int game : {1, 2}) {
        // Choosing the game already being played keeps its deal, so the first pass looks at the
        // cards dealt by Start; the second pass switches to Game 2 and looks at a new deal.
        ChooseGame(*Window, game);
        const char* picture = game == 1 ? "image/%1.jpg" : "image/a%1.jpg";
        const char* other = game == 1 ? "image/a%1.jpg" : "image/%1.jpg";
        for (int k = 1; k <= 5; ++k) {
            const int item = ItemOf(Card(k)->Name);
            EXPECT_TRUE(ShowsPictureOf(Card(k), picture, item)) << "game " << game << ", card " << k;
            // The opposite check gives the first one its meaning: it holds only while the fixture
            // colours of an item's two picture files differ by more than the tolerance.
            EXPECT_FALSE(ShowsPictureOf(Card(k), other, item)) << "game " << game << ", card " << k;
        }
    }
}

TEST_F(CardTableTest, LeavingGameTwoForGameOneHidesTheTargetPicture) {
    Start(2);
    ASSERT_TRUE(Table()->TargetPicture()->isVisible());
    // The switch has to undo what Game 2 set: the target picture, the hidden label, and the
    // 145-pixel height of the frame and the cards.
    ChooseGame(*Window, 1);
    EXPECT_FALSE(Table()->TargetPicture()->isVisible());
    EXPECT_TRUE(Table()->TargetNameLabel()->isVisible());
    EXPECT_EQ(Table()->TargetFrame()->height(), 120);
    EXPECT_EQ(Card(1)->height(), 120);
    // Deals in Game 1 leave it hidden.
    Table()->Deal();
    EXPECT_FALSE(Table()->TargetPicture()->isVisible());
}

TEST_F(CardTableTest, SweepingAlongTheRowLiftsEachCardInTurn) {
    Start();
    for (int k = 1; k <= 5; ++k) {
        Mouse->Move(CardCentre(k));
        EXPECT_EQ(Game().LiftedIndex, k);
        EXPECT_FALSE(Card(k)->isVisible());
        EXPECT_TRUE(Table()->DragCard()->isVisible());
        // The slot's own card is only hidden, not moved, so it still marks the place the drag card
        // has to cover and return to.
        EXPECT_EQ(Table()->DragCard()->pos(), Card(k)->pos());
        EXPECT_EQ(Table()->DragCard()->Name, Card(k)->Name);
        EXPECT_TRUE(Table()->DragCard()->Stretch());
        // Checking all the others shows that lifting card k also put the previous one back.
        // Without that the row would empty as the pointer passes along it.
        for (int other = 1; other <= 5; ++other) {
            if (other == k) continue;
            EXPECT_TRUE(Card(other)->isVisible()) << other;
        }
    }
    // A gap between cards leaves the last one lifted.
    Mouse->Move(QPoint(147, 284));
    EXPECT_EQ(Game().LiftedIndex, 5);
    EXPECT_TRUE(Table()->DragCard()->isVisible());
}

TEST_F(CardTableTest, ADragKeepsTheGrabPointUnderThePointerEvenPastTheEdge) {
    Start();
    Mouse->Move(CardCentre(2));
    // The card's corner is at 152, 224, so this press is 8 to the right and 6 down. An off-centre
    // grab would reveal a drag that snaps the card's centre or corner to the pointer.
    Mouse->Press(QPoint(160, 230));  // grabbed 8, 6 inside the card
    // The table is 685 x 423 at 1x, so the last two points lie outside it. The card must go on
    // following there: for 690, 5 its corner belongs at 682, -1, and for -30, 430 at -38, 424.
    for (const QPoint point : {QPoint(300, 200), QPoint(420, 110), QPoint(690, 5), QPoint(-30, 430)}) {
        Mouse->Move(point, Qt::LeftButton);
        EXPECT_EQ(Table()->DragCard()->pos(), point - QPoint(8, 6)) << point.x() << "," << point.y();
    }
    // Released beyond the page's edge: a miss, the card goes back.
    Mouse->Release(QPoint(-30, 430));
    EXPECT_FALSE(Table()->DragCard()->isVisible());
    EXPECT_TRUE(Card(2)->isVisible());
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
    EXPECT_EQ(Status(), "");
}

// In each case the card is first brought onto the frame, then the pointer moves away with a
// modifier or a second button held. The card must stay behind, and the release is judged by where
// the card is, not by where the pointer is.
TEST_F(CardTableTest, ModifierKeysOrASecondButtonStopTheCardButNotTheDrop) {
    Start();
    struct Case {
        Qt::MouseButton SecondButton;
        Qt::KeyboardModifiers Modifiers;
    };
    const Case cases[] = {{Qt::NoButton, Qt::ShiftModifier},
                          {Qt::NoButton, Qt::ControlModifier},
                          {Qt::NoButton, Qt::AltModifier},
                          {Qt::RightButton, {}},
                          {Qt::MiddleButton, {}}};
    // A wrong card goes back to its slot and leaves the round open, so the same slot serves all
    // five cases. The right card would close the round after the first one.
    const int slot = WrongSlot();
    for (const Case& c : cases) {
        Mouse->Move(CardCentre(slot));
        Mouse->Press(CardCentre(slot));
        Mouse->Move(QPoint(340, 80), Qt::LeftButton);  // onto the frame
        const QPoint onFrame = Table()->DragCard()->pos();
        const int wrongBefore = Game().WrongCount;
        if (c.SecondButton != Qt::NoButton) Mouse->Press(QPoint(340, 80), c.SecondButton);
        EXPECT_FALSE(Window->TopicPopup()->isVisible()) << "no menu may take the pointer from the held card";
        // Held() passes on the buttons that are down, so in the last two cases the move reports
        // the second button together with the left one.
        Mouse->Move(QPoint(500, 300), Mouse->Held(), c.Modifiers);
        EXPECT_EQ(Table()->DragCard()->pos(), onFrame) << "the card must not follow";
        // The release still judges the drop where the card is: on the frame.
        Mouse->Release(QPoint(500, 300), Qt::LeftButton, c.Modifiers);
        EXPECT_EQ(Game().WrongCount, wrongBefore + 1);
        EXPECT_FALSE(Table()->DragCard()->isVisible());
        EXPECT_TRUE(Card(slot)->isVisible());
        // The second button comes up after the drop is over. This late release must neither judge
        // the card again nor open the topic menu.
        if (c.SecondButton != Qt::NoButton) Mouse->Release(QPoint(500, 300), c.SecondButton);
        EXPECT_EQ(Game().WrongCount, wrongBefore + 1);
        EXPECT_FALSE(Window->TopicPopup()->isVisible());
    }
}

TEST_F(CardTableTest, ARightReleaseDuringADragDropsTheCardOnceAndTheTableStaysLive) {
    Start();
    // The wrong card has to come first, because the right one closes the round and nothing could
    // be dropped after it. That is also why WrongCount is 1 in both passes.
    for (const bool right : {false, true}) {
        const int slot = right ? TargetSlot() : WrongSlot();
        Mouse->Move(CardCentre(slot));
        Mouse->Press(CardCentre(slot));
        Mouse->Move(QPoint(340, 80), Qt::LeftButton);
        Mouse->Press(QPoint(340, 80), Qt::RightButton);
        EXPECT_FALSE(Window->TopicPopup()->isVisible());
        // The right button's release is the card's, and drops it.
        Mouse->Release(QPoint(340, 80), Qt::RightButton);
        EXPECT_EQ(Game().RightCount, right ? 1 : 0);
        EXPECT_EQ(Game().WrongCount, 1);
        // The left button is still down when the right one's release has dropped the card, so its
        // own release arrives with nothing left to drop.
        Mouse->Release(QPoint(340, 80), Qt::LeftButton);
        EXPECT_EQ(Game().RightCount, right ? 1 : 0) << "one drop is judged once";
        EXPECT_EQ(Game().WrongCount, 1) << "one drop is judged once";
        EXPECT_EQ(Table()->CaptureControl(), nullptr);
    }
    // One wrong and one right answer: -5 + 10 = 5. The trailing spaces are part of the status text
    // and are compared too.
    EXPECT_EQ(Status(), "得分：5       ");
    // The table is live again: a deal, then hovering lifts a card.
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    Mouse->Move(CardCentre(3));
    EXPECT_FALSE(Card(3)->isVisible());
    EXPECT_TRUE(Table()->DragCard()->isVisible());
}

TEST_F(CardTableTest, ARightPressCapturesNothing) {
    Start();
    Mouse->Move(CardCentre(1));
    Mouse->Press(CardCentre(1), Qt::RightButton);
    Window->TopicPopup()->hide();
    // With only the right button held, moving over card 2 lifts card 2, and
    // the release over it is no drop of the drag card.
    Mouse->Move(CardCentre(2), Qt::RightButton);
    // A left press would have captured the pointer for card 1, and this move would have dragged it
    // instead of lifting card 2.
    EXPECT_EQ(Game().LiftedIndex, 2);
    Mouse->Move(QPoint(600, 100), Qt::RightButton);
    Mouse->Release(QPoint(600, 100), Qt::RightButton);
    EXPECT_TRUE(Table()->DragCard()->isVisible()) << "a release elsewhere is no drop";
    EXPECT_FALSE(Card(2)->isVisible());
}

TEST_F(CardTableTest, ARightDropLeavesTheCardInTheFrameAndClosesTheRound) {
    Start();
    const int slot = TargetSlot();
    // The card is let go a little off the frame's corner and has to be moved exactly onto it,
    // which the position check below shows.
    DragCardTo(slot, QPoint(300, 30));
    EXPECT_EQ(Game().RightCount, 1);
    EXPECT_EQ(Game().RunningScore, 10);
    EXPECT_FALSE(Game().RoundActive);
    EXPECT_EQ(Status(), "得分：10       ");
    EXPECT_EQ(Table()->DragCard()->pos(), FrameTopLeft());
    EXPECT_TRUE(Table()->DragCard()->isVisible());
    EXPECT_FALSE(Card(slot)->isVisible());
    EXPECT_TRUE(Table()->AnswerClip()->isVisible());
    // The clip's name is kept with a backslash, although the content folder helper addresses the
    // same file as "image/tui.avi".
    EXPECT_EQ(Table()->AnswerClip()->FileName(), "image\\tui.avi");
    EXPECT_EQ(SoundPlaying(), ":/sounds/TUI.wav");
    EXPECT_TRUE(Table()->AnswerClip()->Playing());
    EXPECT_EQ(Table()->AnswerClip()->size(), QSize(64, 64));
    EXPECT_TRUE(Table()->AnswerClipTimer().isActive());
    // Nothing lifts, drags or drops until the next deal.
    const int other = slot == 1 ? 2 : 1;
    Mouse->Move(CardCentre(other));
    EXPECT_TRUE(Card(other)->isVisible());
    // The answered card now lies in the frame, under this point. A press that still took hold of
    // it would carry it off with the next move.
    Mouse->Press(QPoint(340, 76));
    Mouse->Move(QPoint(500, 200), Qt::LeftButton);
    Mouse->Release(QPoint(500, 200));
    EXPECT_EQ(Table()->DragCard()->pos(), FrameTopLeft());
    EXPECT_EQ(Game().RightCount, 1);
    // The deal brings the card back and opens a new round.
    Mouse->Move(QPoint(76, 76));
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    EXPECT_TRUE(Game().RoundActive);
    EXPECT_FALSE(Table()->DragCard()->isVisible());
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(Card(k)->isVisible());
    // The running score belongs to the game and not to the round, so a deal keeps it.
    EXPECT_EQ(Game().RunningScore, 10);
}

TEST_F(CardTableTest, AWrongDropPutsTheCardBackAndCostsFivePointsEachTime) {
    Start();
    const int slot = WrongSlot();
    DragCardTo(slot, QPoint(290, 40));
    EXPECT_EQ(Status(), "得分：-5       ");
    EXPECT_FALSE(Table()->DragCard()->isVisible());
    EXPECT_TRUE(Card(slot)->isVisible());
    EXPECT_TRUE(Game().RoundActive);
    EXPECT_EQ(Table()->AnswerClip()->FileName(), "image\\chu.avi");
    EXPECT_EQ(SoundPlaying(), ":/sounds/CHU.wav");
    EXPECT_EQ(Table()->AnswerClip()->size(), QSize(60, 50));
    // The same wrong card costs again: a slot that has been tried is not remembered, and the score
    // goes from -5 to -10.
    DragCardTo(slot, QPoint(290, 40));
    EXPECT_EQ(Game().WrongCount, 2);
    EXPECT_EQ(Status(), "得分：-10       ");
    DragCardTo(TargetSlot(), QPoint(290, 40));
    // The right answer adds 10 to the -10 so far, which gives 0. The status bar shows that zero
    // and does not fall back to the empty text of a new game.
    EXPECT_EQ(Status(), "得分：0       ");
}

TEST_F(CardTableTest, AMissChangesNothingButPutsTheCardBack) {
    Start();
    // Silences whatever is still playing, so that the empty result below says something about the
    // miss and not about an earlier sound.
    StopSounds();
    // A corner lying on the frame's border does not count as inside, so even the right card in the
    // perfect place is a miss. Tests that want a hit let go a few pixels off, as at 300, 30.
    DragCardTo(TargetSlot(), FrameTopLeft());  // exactly on the frame: no corner inside
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(Table()->AnswerClip()->isVisible());
    EXPECT_FALSE(Table()->AnswerClipTimer().isActive());
    EXPECT_EQ(SoundPlaying(), "") << "a miss plays no sound";
    EXPECT_FALSE(Table()->DragCard()->isVisible());
    // A click without movement is no drop: it picks the card, which stays
    // lifted until a click elsewhere puts it back.
    Mouse->Move(CardCentre(3));
    Mouse->Press(CardCentre(3));
    Mouse->Release(CardCentre(3));
    EXPECT_FALSE(Card(3)->isVisible());
    EXPECT_EQ(Table()->PickedSlot(), 3);
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
    Mouse->Move(QPoint(600, 180));
    Mouse->Press(QPoint(600, 180));
    Mouse->Release(QPoint(600, 180));
    EXPECT_TRUE(Card(3)->isVisible());
    EXPECT_EQ(Status(), "");
    Mouse->Move(CardCentre(3) + QPoint(1, 0));
    EXPECT_FALSE(Card(3)->isVisible()) << "the next move lifts it again";
}

TEST_F(CardTableTest, TheDealButtonTakesAClickButNotAPressReleasedElsewhere) {
    Start();
    SeedRandom(4242);
    Table()->Deal();
    const auto dealtFrom4242 = Game().DealtNames;
    SeedRandom(7);
    Table()->Deal();
    const auto dealtFrom7 = Game().DealtNames;
    // Guards the checks below: if both seeds dealt the same names, an unwanted deal could not be
    // told from none.
    ASSERT_NE(dealtFrom7, dealtFrom4242);
    // Seeded once for both attempts. If the abandoned press drew even one random number, the click
    // after it would start further along the sequence and miss the deal known for 4242.
    SeedRandom(4242);
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(200, 76));  // released off the button: no deal
    EXPECT_EQ(Game().DealtNames, dealtFrom7);
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(80, 70));
    EXPECT_EQ(Game().DealtNames, dealtFrom4242) << "a click deals, and the press before it drew nothing";
}

TEST_F(CardTableTest, ADoubleClickOnTheDealButtonDealsOnce) {
    Start();
    SeedRandom(4242);
    // A double click brings two presses. If both dealt, the second deal would use later numbers of
    // the sequence, and the names would not be those of the single deal made below from the same
    // seed.
    Mouse->DoubleClick(QPoint(76, 76));
    const auto afterDoubleClick = Game().DealtNames;
    SeedRandom(4242);
    Table()->Deal();
    EXPECT_EQ(afterDoubleClick, Game().DealtNames) << "the second press dealt again";
}

TEST_F(CardTableTest, ChoosingTheGameAlreadyPlayedChangesNothing) {
    Start();
    DragCardTo(WrongSlot(), QPoint(300, 30));
    const auto dealt = Game().DealtNames;
    ChooseGame(*Window, 1);
    EXPECT_EQ(Game().RunningScore, -5);
    EXPECT_EQ(Status(), "得分：-5       ");
    EXPECT_EQ(Game().DealtNames, dealt);
    // The other game starts afresh; the totals go on counting.
    ChooseGame(*Window, 2);
    // Two tallies behave differently here: the running score starts again with the new game, while
    // the count of wrong answers carries on.
    EXPECT_EQ(Game().RunningScore, 0);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Game().WrongCount, 1);
    EXPECT_EQ(Card(1)->height(), 145);
    EXPECT_TRUE(GameItem(*Window, 2)->isChecked());
    EXPECT_FALSE(GameItem(*Window, 1)->isChecked());
}

TEST_F(CardTableTest, ATopicPageDuringAGameBlocksTheTableAndTheNextGameStartsAfresh) {
    Start();
    DragCardTo(WrongSlot(), QPoint(300, 30));
    ShowTopic(*Window, 2);
    EXPECT_EQ(Status(), "得分：-5       ") << "the status bar keeps the score";
    ASSERT_TRUE(Game().RoundActive) << "the round stays open under the page";
    // Even an open round does not react under the page.
    const auto dealt = Game().DealtNames;
    Mouse->Move(CardCentre(1));
    EXPECT_TRUE(Card(1)->isVisible());
    Mouse->Press(CardCentre(1));
    Mouse->Move(QPoint(340, 80), Qt::LeftButton);
    Mouse->Release(QPoint(340, 80));
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    EXPECT_EQ(Game().WrongCount, 1);
    EXPECT_EQ(Game().DealtNames, dealt);
    // This is the game already being played, yet the command is not ignored as it is when no page
    // is open: it starts the game again, and the score goes from -5 to 0.
    ChooseGame(*Window, 1);
    EXPECT_EQ(Game().RunningScore, 0);
    EXPECT_TRUE(GameItem(*Window, 1)->isChecked());
    EXPECT_EQ(Game().WrongCount, 1);
}

TEST_F(CardTableTest, TwoAnswersWithinTheTimerPeriodDoNotRestartIt) {
    Start();
    DragCardTo(WrongSlot(), QPoint(300, 30));
    EXPECT_EQ(Table()->AnswerClipTimer().interval(), 2000);
    const int remaining = Table()->AnswerClipTimer().remainingTime();
    QTest::qWait(300);
    DragCardTo(TargetSlot(), QPoint(300, 30));
    // The 50 ms of slack allow for timer precision. With 1990 ms left before the wait, about 1690
    // remain after it, within the limit of 1740; a restarted timer would read close to 2000 and
    // fail.
    EXPECT_LE(Table()->AnswerClipTimer().remainingTime(), remaining - 250) << "the tick stays where it was";
    EXPECT_EQ(Table()->AnswerClip()->FileName(), "image\\tui.avi");
    EXPECT_EQ(Table()->AnswerClip()->CurrentFrame(), 0) << "the other kind's clip starts from its first frame";
    // Waits longer than the 2000 ms period, so the tick has time to come; the wait ends as soon as
    // the clip is hidden.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Table()->AnswerClip()->isVisible(); }, 3000));
    EXPECT_FALSE(Table()->AnswerClipTimer().isActive());
}

TEST_F(CardTableTest, AMissingCatalogueStopsTheGameCommandBeforeTheTableChanges) {
    // The window is opened without a game, since Start would already have read the catalogue and
    // dealt. The pointer then has to be made by hand.
    Window = StartedWindow();
    Mouse = std::make_unique<Pointer>(*Window);
    Content.Remove("image/0.txt");
    Boxes.Boxes().clear();
    GameItem(*Window, 2)->trigger();
    ASSERT_EQ(Boxes.Texts(), QStringList{"Cannot open file image\\0.txt."});
    EXPECT_FALSE(Window->Table()->Page());
    EXPECT_TRUE(Menu(*Window, "背景设置")->menuAction()->isEnabled());
    EXPECT_EQ(Game().Mode, GameMode::None);
    EXPECT_FALSE(GameItem(*Window, 2)->isChecked());
    // Without a deal there are no card controls at all, so this checks for a null pointer and not
    // for a hidden card.
    EXPECT_FALSE(Card(1));
    // The deal button in that state does nothing.
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    // The box count is still the one from the refused command: the click neither dealt nor
    // reported the missing file a second time.
    EXPECT_EQ(Boxes.Boxes().size(), 1u);
}

TEST_F(CardTableTest, ARefusedSwitchToTheOtherGameLeavesTheGameBeingPlayedAsItWas) {
    Start();
    DragCardTo(WrongSlot(), QPoint(300, 30));
    const auto dealt = Game().DealtNames;
    const QString label = Table()->TargetNameLabel()->text();
    Content.Remove("image/0.txt");
    // The command has to read the catalogue before it changes the mode, the menu marks, the label
    // or the score. Changing any of them first would leave the table half switched when the
    // reading fails.
    GameItem(*Window, 2)->trigger();
    ASSERT_EQ(Boxes.Texts(), QStringList{"Cannot open file image\\0.txt."});
    EXPECT_EQ(Game().Mode, GameMode::Game1);
    EXPECT_TRUE(GameItem(*Window, 1)->isChecked());
    EXPECT_FALSE(GameItem(*Window, 2)->isChecked());
    EXPECT_TRUE(Table()->TargetNameLabel()->isVisible());
    EXPECT_EQ(Table()->TargetNameLabel()->text(), label);
    EXPECT_EQ(Table()->TargetFrame()->height(), 120);
    EXPECT_EQ(Game().RunningScore, -5);
    EXPECT_EQ(Status(), "得分：-5       ");
    EXPECT_EQ(Game().DealtNames, dealt);
    // The round goes on: the right card still scores.
    DragCardTo(TargetSlot(), QPoint(300, 30));
    // -5 + 10 = 5. The round can be finished although the catalogue file is still gone, so judging
    // a drop does not read it again.
    EXPECT_EQ(Status(), "得分：5       ");
}

// Tries to answer both ways; returns whether any answer was taken.
bool AnyAnswerTaken(CardTableTest& test) {
    const int before = test.Game().RightCount + test.Game().WrongCount;
    // All five slots are tried because the caller need not know where the target is. In an open
    // round the first drop is already judged, right or wrong; once the right card closes the
    // round, the remaining drags do nothing.
    for (int slot = 1; slot <= 5; ++slot) test.DragCardTo(slot, QPoint(300, 30));
    return test.Game().RightCount + test.Game().WrongCount != before;
}

TEST_F(CardTableTest, ADealThatCannotShowEveryCardTakesNoAnswerUntilADealSucceeds) {
    Start();
    for (const int game : {1, 2}) {
        ChooseGame(*Window, game);
        const QString cardPicture = game == 1 ? "image/%1.jpg" : "image/a%1.jpg";
        for (int n = 1; n <= 7; ++n) Content.Remove(cardPicture.arg(n));
        Boxes.Boxes().clear();
        Mouse->Press(QPoint(76, 76));
        Mouse->Release(QPoint(76, 76));
        ASSERT_EQ(Boxes.Boxes().size(), 1u);
        EXPECT_TRUE(Boxes.Texts()[0].startsWith("Cannot open file image\\")) << Boxes.Texts()[0].toStdString();
        EXPECT_TRUE(Boxes.Texts()[0].endsWith(".jpg."));
        EXPECT_FALSE(Game().RoundActive);
        // Nothing is asked for any more; the frame says how to go on.
        EXPECT_TRUE(Table()->TargetNameLabel()->isVisible());
        EXPECT_EQ(Table()->TargetNameLabel()->text(), "请按F2重新发牌");
        EXPECT_EQ(Table()->TargetFrame()->accessibleName(), "目标框：这一轮没有发好，请按F2重新发牌");
        EXPECT_FALSE(Table()->TargetPicture()->isVisible());
        // The target may be on no card: neither a lift nor a drop is taken.
        Mouse->Move(CardCentre(2));
        EXPECT_TRUE(Card(2)->isVisible());
        EXPECT_FALSE(AnyAnswerTaken(*this));
        // With the pictures back, 发牌 deals a round that can be answered.
        for (int n = 1; n <= 7; ++n)
            WriteJpeg(cardPicture.arg(n), 120, game == 1 ? 120 : 145, ContentDir::ColourOf(cardPicture.arg(n)));
        Mouse->Press(QPoint(76, 76));
        Mouse->Release(QPoint(76, 76));
        EXPECT_TRUE(Game().RoundActive);
        const QString target = ContentDir::DefaultItems().at(Game().TargetItem - 1);
        EXPECT_TRUE(Table()->TargetFrame()->accessibleName().contains("“" + target + "”"))
            << Table()->TargetFrame()->accessibleName().toStdString();
        EXPECT_EQ(Table()->TargetNameLabel()->isVisible(), game == 1);
        EXPECT_EQ(Table()->TargetPicture()->isVisible(), game == 2);
        EXPECT_TRUE(AnyAnswerTaken(*this));
    }
}

// A teacher's camera photos (24 MP, baseline) put into the pack by hand: every
// deal shows them, each decoded reduced for its card, with no box.
TEST_F(CardTableTest, CameraPhotosAsCardPicturesAreDealtReduced) {
    for (int n = 1; n <= 7; ++n) {
        const QString picture = QString("image/%1.jpg").arg(n);
        // Written before Start, which deals at once and would otherwise show the small pictures.
        WriteJpeg(picture, 6000, 4000, ContentDir::ColourOf(picture));
    }
    Start();
    // The first pass looks at the deal made by Start, the second at the one dealt by the button at
    // the end of the first.
    for (int deal = 0; deal < 2; ++deal) {
        EXPECT_TRUE(Boxes.Texts().isEmpty()) << Boxes.Texts().join('\n').toStdString();
        EXPECT_TRUE(Game().RoundActive);
        for (int k = 1; k <= 5; ++k) {
            // An eighth of 6000 x 4000, a reduction that JPEG decoding can make directly, and
            // still larger than the 120-pixel card. Kept whole, each photo would take 96 MB at
            // four bytes a pixel.
            EXPECT_EQ(Card(k)->Picture().size(), QSize(750, 500)) << "card " << k;
            EXPECT_TRUE(ShowsPictureOf(Card(k), "image/%1.jpg", ItemOf(Card(k)->Name))) << "card " << k;
        }
        Mouse->Press(QPoint(76, 76));  // 发牌
        Mouse->Release(QPoint(76, 76));
    }
}

// What one card of a deal shows: its name and its picture.
struct ShownCard {
    std::string Name;
    QImage Picture;
    bool operator==(const ShownCard&) const = default;
};

// A plain deal of a twin of the table's game, each card's picture loaded
// one after the other for its place, as a deal always decoded them: what
// it placed, and the error it stopped at.
struct PlainDeal {
    std::vector<ShownCard> Placed;
    std::string Error;
};

PlainDeal DealPlainly(GameState& twin, QSize cardPlace) {
    PlainDeal deal;
    try {
        DealRound(twin, [&](int, const std::string& path, const std::string& name) {
            deal.Placed.push_back({name, LoadPicture(path, cardPlace, PictureFit::OwnSize)});
        });
    } catch (const ProgramError& error) {
        deal.Error = error.what();
    }
    return deal;
}

// The five cards of a deal are decoded together; what they show is what a
// plain deal of the same seed shows, in both games and with review dealing
// on. The third card's picture broken: the same box, the first two cards
// new, the last two as they were, F2 asked for; then, with the picture
// back, F2 deals what the plain deal's redeal deals.
TEST_F(CardTableTest, ADealShowsWhatAPlainDealOfTheSameSeedShowsAlsoAfterABrokenCard) {
    struct DealCase {
        int Game;
        bool Review;
        std::uint32_t Seed;
    };
    Start(1);
    for (const DealCase& c : {DealCase{1, false, 77}, DealCase{2, false, 5}, DealCase{1, true, 2027}, DealCase{2, true, 9}}) {
        ChooseGame(*Window, c.Game);
        Table()->SetReviewDealing(c.Review);
        Table()->CarryOverToReview({{2, 3, false, true}, {4, 2, false, true}});
        Table()->Deal();
        const QSize cardPlace = Card(1)->size();
        std::vector<ShownCard> before;
        for (int k = 1; k <= 5; ++k) before.push_back({Card(k)->Name, Card(k)->Picture()});
        // The third card the seed deals, learnt from a twin, is broken.
        GameState twin = Game();
        SeedRandom(c.Seed);
        std::string third;
        DealRound(twin, [&](int slot, const std::string& path, const std::string&) { if (slot == 3) third = path; });
        const QString broken = QString::fromStdString(HostPath(third));
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray good = file.readAll();
        file.close();
        const auto writeCard = [&](const QByteArray& bytes) {
            QFile out(broken);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(bytes), bytes.size());
        };
        writeCard(good.left(good.size() / 3));

        twin = Game();
        SeedRandom(c.Seed);
        const PlainDeal plainFailed = DealPlainly(twin, cardPlace);
        const std::vector<std::string> namesPlacedBeforeTheBrokenCard = twin.DealtNames;
        writeCard(good);
        const PlainDeal plainRedeal = DealPlainly(twin, cardPlace);
        const std::int32_t plainNextDraw = RandomBelow(1 << 30);
        ASSERT_EQ(plainFailed.Placed.size(), 2u) << "the plain deal stopped at the broken third card";
        ASSERT_FALSE(plainFailed.Error.empty());
        ASSERT_TRUE(plainRedeal.Error.empty()) << plainRedeal.Error;

        writeCard(good.left(good.size() / 3));
        SeedRandom(c.Seed);
        Boxes.Boxes().clear();
        QTest::keyClick(Window->windowHandle(), Qt::Key_F2);
        const std::string where = "game " + std::to_string(c.Game) + (c.Review ? ", review" : "");
        ASSERT_EQ(Boxes.Texts(), QStringList{QString::fromStdString(plainFailed.Error) + "."}) << where;
        for (int k = 1; k <= 5; ++k) {
            const ShownCard expected = k <= 2 ? plainFailed.Placed[k - 1] : before[k - 1];
            EXPECT_TRUE(ShownCard({Card(k)->Name, Card(k)->Picture()}) == expected) << where << ", card " << k;
        }
        EXPECT_EQ(Game().DealtNames, namesPlacedBeforeTheBrokenCard) << where;
        EXPECT_FALSE(Game().RoundActive);
        EXPECT_EQ(Table()->TargetNameLabel()->text(), "请按F2重新发牌");

        writeCard(good);
        Boxes.Boxes().clear();
        QTest::keyClick(Window->windowHandle(), Qt::Key_F2);
        EXPECT_TRUE(Boxes.Texts().isEmpty()) << Boxes.Texts().join('\n').toStdString();
        for (int k = 1; k <= 5; ++k)
            EXPECT_TRUE(ShownCard({Card(k)->Name, Card(k)->Picture()}) == plainRedeal.Placed[k - 1]) << where << ", card " << k;
        EXPECT_EQ(Game().DealtNames, twin.DealtNames) << where;
        EXPECT_EQ(Game().TargetName, twin.TargetName) << where;
        EXPECT_EQ(Game().Review, twin.Review) << where;
        EXPECT_EQ(RandomBelow(1 << 30), plainNextDraw) << "the deals left the random source elsewhere, " << where;
    }
}

// Once a round is answered its next deal's cards are decoded ahead. The
// deal after it shows what a plain deal from the same place of the random
// source shows, with the files as they are at the deal: unchanged, one
// rewritten in another colour after the answer, one broken after it.
TEST_F(CardTableTest, TheDealAfterAnAnswerShowsTheCardFilesAsTheyAreAtTheDeal) {
    enum class Change { None, Recoloured, Broken };
    struct AheadCase {
        int Game;
        bool Review;
        Change AfterTheAnswer;
    };
    Start(1);
    for (const AheadCase& c : {AheadCase{1, false, Change::None}, AheadCase{2, false, Change::None},
                               AheadCase{1, true, Change::None}, AheadCase{1, false, Change::Recoloured},
                               AheadCase{2, true, Change::Recoloured}, AheadCase{1, false, Change::Broken}}) {
        const std::string where = "game " + std::to_string(c.Game) + (c.Review ? ", review" : "") + ", change " +
                                  std::to_string(int(c.AfterTheAnswer));
        ChooseGame(*Window, c.Game);
        Table()->SetReviewDealing(c.Review);
        Table()->Deal();
        Answer(*Window, true);
        ASSERT_FALSE(Game().RoundActive) << where;
        QTest::qWait(300);  // the pupil looks at the clip; the small cards are decoded long before

        // The second card the next deal draws, learnt from a twin.
        GameState twin = Game();
        std::string second;
        RandomPosition answeredAt = SaveRandomPosition();
        DealRound(twin, [&](int slot, const std::string& path, const std::string&) { if (slot == 2) second = path; });
        RestoreRandomPosition(answeredAt);
        const QString changed = QString::fromStdString(HostPath(second));
        QFile original(changed);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray good = original.readAll();
        original.close();
        const QSize size = QImage(changed).size();
        if (c.AfterTheAnswer == Change::Recoloured) WriteJpeg(changed, size.width(), size.height(), QColor(12, 200, 99));
        if (c.AfterTheAnswer == Change::Broken) {
            QFile out(changed);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write("\xff\xd8\xff", 3), 3);
        }
        twin = Game();
        const PlainDeal plain = DealPlainly(twin, Card(1)->size());
        RestoreRandomPosition(answeredAt);
        Boxes.Boxes().clear();
        QTest::keyClick(Window->windowHandle(), Qt::Key_F2);
        if (c.AfterTheAnswer == Change::Broken) {
            EXPECT_EQ(Boxes.Texts(), QStringList{QString::fromStdString(plain.Error) + "."}) << where;
            EXPECT_EQ(plain.Placed.size(), 1u) << where;
            EXPECT_EQ(Table()->TargetNameLabel()->text(), "请按F2重新发牌") << where;
            QFile out(changed);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(good), good.size());
        } else {
            EXPECT_TRUE(Boxes.Texts().isEmpty()) << where << Boxes.Texts().join('\n').toStdString();
            ASSERT_EQ(plain.Placed.size(), 5u) << where;
        }
        for (std::size_t k = 1; k <= plain.Placed.size(); ++k)
            EXPECT_TRUE(ShownCard({Card(int(k))->Name, Card(int(k))->Picture()}) == plain.Placed[k - 1]) << where << ", card " << k;
        EXPECT_EQ(Game().DealtNames, twin.DealtNames) << where;
        if (c.AfterTheAnswer == Change::Recoloured) {
            const QColor shown = Card(2)->Picture().pixelColor(60, 60);
            EXPECT_NEAR(shown.green(), 200, 6) << where;  // the new file, not the one read ahead
            QFile out(changed);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(good), good.size());
        }
    }
}

TEST_F(CardTableTest, AMissingTargetPictureHidesTheOldOneAndTakesNoAnswer) {
    Start(2);
    ASSERT_TRUE(Table()->TargetPicture()->isVisible());
    for (int n = 1; n <= 7; ++n) Content.Remove(QString("image/%1.jpg").arg(n));
    Mouse->Press(QPoint(76, 76));
    Mouse->Release(QPoint(76, 76));
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Boxes.Texts()[0].startsWith("Cannot open file image\\"));
    EXPECT_FALSE(Table()->TargetPicture()->isVisible());
    EXPECT_EQ(Table()->TargetNameLabel()->text(), "请按F2重新发牌") << "no target asked for";
    EXPECT_EQ(Table()->TargetFrame()->accessibleName(), "目标框：这一轮没有发好，请按F2重新发牌");
    EXPECT_EQ(Game().DealtNames.size(), 5u);
    EXPECT_FALSE(Game().RoundActive) << "the pupil could only guess";
    EXPECT_FALSE(AnyAnswerTaken(*this));
}

TEST_F(CardTableTest, AMissingClipIsReportedAndTheAnswerStillCompletesOnce) {
    Start();
    Content.Remove("image/tui.avi");
    const int slot = TargetSlot();
    DragCardTo(slot, QPoint(300, 30));
    // The failure is reported, but the score, the closing of the round and the card's place in the
    // frame must not depend on the clip opening.
    ASSERT_EQ(Boxes.Texts(), QStringList{"Cannot open AVI."});
    EXPECT_EQ(Boxes.Boxes()[0].Kind, BoxKind::Error);
    EXPECT_EQ(Game().RightCount, 1);
    EXPECT_EQ(Game().RunningScore, 10);
    EXPECT_FALSE(Game().RoundActive);
    EXPECT_EQ(Table()->DragCard()->pos(), FrameTopLeft());
    EXPECT_EQ(Status(), "得分：10       ");
    // A second drop of the same card is not judged again.
    Mouse->Press(QPoint(340, 76));
    Mouse->Release(QPoint(341, 77));
    EXPECT_EQ(Game().RightCount, 1);
    EXPECT_TRUE(Table()->AnswerClipTimer().isActive()) << "the empty clip player is still hidden by the timer";
}

TEST_F(CardTableTest, ADragRepaintsOnlyWhereTheCardWasAndIs) {
    Start();
    Mouse->Move(CardCentre(1));
    Mouse->Press(CardCentre(1));
    Mouse->Move(QPoint(100, 300), Qt::LeftButton);
    // Lets the pending paint happen now, so that the region read after the next wait belongs to
    // the long jump alone.
    QTest::qWait(20);
    const int scalesBefore = Table()->DragCard()->ScaleCount();
    const QRect before = Table()->DragCard()->geometry();
    Mouse->Move(QPoint(560, 100), Qt::LeftButton);  // a long jump, far from where it was
    QTest::qWait(20);
    const QRect after = Table()->DragCard()->geometry();
    const QRegion repainted = Table()->Background()->LastPaintRegion();
    // The card's corner goes from 40, 240 to 500, 40, so the two 120-pixel squares do not touch.
    // Together they cover 28,800 pixels; one rectangle around both would be 580 x 320, or 185,600,
    // and leave a remainder in the subtraction below.
    const QRegion allowed = QRegion(before) | QRegion(after);
    EXPECT_FALSE(repainted.isEmpty());
    EXPECT_TRUE((repainted - allowed).isEmpty())
        << "repainted " << repainted.boundingRect().x() << "," << repainted.boundingRect().y() << " "
        << repainted.boundingRect().width() << "x" << repainted.boundingRect().height();
    EXPECT_EQ(Table()->DragCard()->ScaleCount(), scalesBefore) << "the stretched picture is scaled once per lift";
    Mouse->Release(QPoint(560, 100));
}

// The target's name under the frame is centred; one too long for the label
// stays on its one line and shows its middle, cut at both ends: what the
// label shows is the middle of the whole name drawn on one line.
TEST_F(CardTableTest, TheTargetNameIsCentredAndALongOneShowsItsMiddle) {
    for (const QString& name : {QString("CPU"), QString("主板内存条硬盘显示器键盘鼠标光驱优盘打印机软驱")}) {
        SCOPED_TRACE(name.toStdString());
        // The same name on all five lines makes the target certain, whichever item the deal draws.
        Content.WriteCatalogue({name, name, name, name, name});
        Start();
        QLabel* label = Table()->TargetNameLabel();
        ASSERT_EQ(label->text(), name);
        const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The whole name on one line, with room to spare on both sides.
        const int whole = label->fontMetrics().horizontalAdvance(name) + 2 * label->width();
        QImage line(whole, label->height(), QImage::Format_RGB32);
        line.fill(label->palette().color(label->backgroundRole()));
        QPainter painter(&line);
        painter.setFont(label->font());
        painter.setPen(label->palette().color(label->foregroundRole()));
        painter.drawText(line.rect(), Qt::AlignCenter, name);
        painter.end();
        // The text is centred in the wide image, so a cut of the label's width around the same
        // centre is what the label should show. A short name appears whole in it, a long one loses
        // the same amount at each end.
        const QImage middle = line.copy((whole - label->width()) / 2, 0, label->width(), label->height());
        // Compared by the ink in each band of three columns, allowing for the
        // pixel of rounding that placing the text may take either way.
        const auto inkPerColumn = [](const QImage& image) {
            // Each pixel's darkness is added to its own column and to both neighbours. This
            // smooths the profile, so a glyph drawn a pixel to one side still gives nearly the
            // same sums.
            std::vector<int> ink(std::size_t(image.width()), 0);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    for (int band = std::max(0, x - 1); band <= std::min(image.width() - 1, x + 1); ++band)
                        ink[std::size_t(band)] += 255 - qGray(image.pixel(x, y));
            return ink;
        };
        const std::vector<int> shownInk = inkPerColumn(shown), expectedInk = inkPerColumn(middle);
        long best = -1;
        // Tries the expected profile one pixel left, in place and one pixel right, and keeps the
        // smallest difference; -1 means none has been measured yet. Starting x at 2 and stopping 2
        // short keeps x + shift in range: for 100 columns x runs from 2 to 97 and the index from 1
        // to 98.
        for (int shift = -1; shift <= 1; ++shift) {
            long difference = 0;
            for (int x = 2; x + 2 < int(shownInk.size()); ++x)
                difference += std::abs(shownInk[std::size_t(x)] - expectedInk[std::size_t(x + shift)]);
            if (best < 0 || difference < best) best = difference;
        }
        long total = 0;
        for (int ink : expectedInk) total += ink;
        // The limit grows with the amount of ink, so it suits both the short and the long name. If
        // the reference had no ink at all the total would be 0 and the check would fail, so an
        // empty drawing cannot pass.
        EXPECT_LT(best, total / 6) << "ink in the wrong places: " << best << " of " << total;
        CloseWindow(*Window);
        // The window must be gone before the next pass, which writes another catalogue and starts
        // again from there.
        Window.reset();
    }
}

TEST_F(CardTableTest, TheAnswerClipStaysAboveAPageShownWhileItPlays) {
    Start();
    Answer(*Window, false);
    ASSERT_TRUE(Table()->AnswerClip()->isVisible());
    ShowTopic(*Window, 3);
    ASSERT_TRUE(Table()->PageShown());
    EXPECT_TRUE(Table()->AnswerClip()->isVisible()) << "shown until its tick";
    // Being visible is not enough: a control covered by a sibling still counts as visible in Qt.
    // Asking what lies at the clip's centre shows that it is above the page.
    EXPECT_EQ(Table()->ControlAt(Table()->AnswerClip()->geometry().center()), Table()->AnswerClip());
}

TEST_F(CardTableTest, ACatalogueByteThatIsNotGbkIsShownAsTheReplacementCharacter) {
    QFile catalogue(Content.Path("image/0.txt"));
    // Opened without the Text flag, so the line ends are written exactly as given and not
    // translated on Windows.
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
    // 0xFF cannot begin a GBK character. Each line has four bytes, the letter, 0xFF, CR and LF,
    // and five of them make 20. A hex escape takes in every hex digit after it, so a letter such
    // as B must not directly follow \xFF.
    ASSERT_EQ(catalogue.write("A\xFF\r\nB\xFF\r\nC\xFF\r\nD\xFF\r\nE\xFF\r\n"), 20);
    // Closing writes out what is still buffered, and this has to happen before Start reads the
    // catalogue.
    catalogue.close();
    Start();
    const QString label = Table()->TargetNameLabel()->text();
    ASSERT_EQ(label.size(), 2);
    EXPECT_TRUE(QString("ABCDE").contains(label[0]));
    EXPECT_EQ(label[1], QChar(0xFFFD)) << "not a question mark, which could be a real name's";
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Card(k)->accessibleName().right(1), QString(QChar(0xFFFD))) << k;
}

}  // namespace

namespace {

QRect ToQRect(const Rect& rect) { return QRect(rect.Left, rect.Top, rect.Width, rect.Height); }

// Whether the pictures differ outside the rectangle.
bool DifferOutside(const QImage& a, const QImage& b, const QRect& inside) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!inside.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}

}  // namespace

// --pinyin: the target's label grows to hold the pinyin row above the name,
// nothing else on the table changes, a screen reader reads the name alone,
// and switched off the table is again exactly as it was.
TEST_F(CardTableTest, ThePinyinRowGrowsTheNameLabelAloneAndScreenReadersReadTheName) {
    QStringList lines;
    for (int item = 1; item <= int(ContentDir::DefaultItems().size()); ++item) lines << QString("pīn yīn <%1>").arg(item);
    QFile file(Content.Path("image/py.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((lines.join('\n') + '\n').toUtf8());
    file.close();
    Start();
    const QString name = ContentDir::DefaultItems().at(Game().TargetItem - 1);
    const QImage plain = Table()->grab().toImage();
    Table()->SetPinyinShown(true);
    QLabel* label = Table()->TargetNameLabel();
    EXPECT_EQ(label->geometry(), ToQRect(TableLayout::TargetNameWithPinyin));
    EXPECT_TRUE(label->text().contains(QString("pīn yīn &lt;%1&gt;").arg(Game().TargetItem))) << label->text().toStdString();
    EXPECT_TRUE(label->text().contains(name));
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(label);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text(QAccessible::Name), name);
    const QImage marked = Table()->grab().toImage();
    EXPECT_NE(marked, plain);
    EXPECT_FALSE(DifferOutside(plain, marked, ToQRect(TableLayout::TargetNameWithPinyin)));
    Table()->SetPinyinShown(false);
    EXPECT_EQ(label->geometry(), ToQRect(TableLayout::TargetNameLabel));
    EXPECT_EQ(Table()->grab().toImage(), plain);
    EXPECT_EQ(said->text(QAccessible::Name), name);
}

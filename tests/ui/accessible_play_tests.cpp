// SPDX-License-Identifier: GPL-3.0-or-later
// Answering without dragging: a click picks a card and a click into the frame
// answers; the keys pick, answer, put back and deal; and what a screen reader
// is told about the table. Driven through window-level pointer and key input.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeySequence>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <SDL_mixer.h>

#include "game/random_source.h"
#include "table/clip_player.h"
#include "table/frame_shape.h"
#include "platform/gbk_text.h"
#include "table/picture_widget.h"
#include "platform/sound_player.h"
#include "ui/answer_feedback.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/music_switch.h"
#include "ui_fixture.h"

namespace {

// The sound the answer sounds' channel plays now, or none.
const Mix_Chunk* PlayingSound() { return Mix_Playing(0) ? Mix_GetChunk(0) : nullptr; }

const Mix_Chunk* EmbeddedSound(const char* name) {
    if (!PlayEmbeddedSound(name)) return nullptr;
    const Mix_Chunk* chunk = Mix_GetChunk(0);
    StopSounds();
    return chunk;
}

QString AccessibleName(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString("<no interface>");
}

QAccessible::State AccessibleState(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->state() : QAccessible::State();
}

QAccessible::Role AccessibleRole(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->role() : QAccessible::NoRole;
}

// What the answers said to screen readers, oldest first: the notifications
// among the clip's accessible children, with their names and descriptions.
QStringList AnswerNotices(QObject* clip) {
    QStringList said;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(clip);
    for (int i = 0; face && i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (child->role() == QAccessible::Notification)
            said << child->text(QAccessible::Name) + "|" + child->text(QAccessible::Description);
    }
    return said;
}

struct PlayTest : TableTest {
    PictureWidget* DragCard() const { return Window->Table()->DragCard(); }
    // The objects on the table that tell a screen reader they have the
    // focus, by their accessible names; the table itself is "牌桌".
    QStringList FocusToldToScreenReaders() const {
        QStringList focused;
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Table());
        if (table->state().focused) focused << table->text(QAccessible::Name);
        for (int i = 0; i < table->childCount(); ++i)
            if (QAccessibleInterface* child = table->child(i); child->state().focused) {
                EXPECT_TRUE(child->state().focusable) << child->text(QAccessible::Name).toStdString();
                EXPECT_FALSE(child->state().invisible) << child->text(QAccessible::Name).toStdString();
                focused << child->text(QAccessible::Name);
            }
        return focused;
    }
    QPoint FrameCentre() const { return Table()->TargetFrame()->geometry().center(); }
    bool OutlineShown() const { return Table()->PickOutline() && Table()->PickOutline()->isVisible(); }
    void Click(QPoint point) {
        Mouse->Move(point);
        Mouse->Press(point);
        Mouse->Release(point);
    }
    // A key pressed on the window, reaching whatever has the keyboard focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Window->windowHandle(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // The card is picked: lifted, hidden in the row, the drag card on its
    // place carrying its name, and the outline showing over the drag card.
    void ExpectPicked(int slot) {
        ASSERT_EQ(Table()->PickedSlot(), slot);
        EXPECT_EQ(Game().LiftedIndex, slot);
        EXPECT_FALSE(Card(slot)->isVisible());
        EXPECT_TRUE(DragCard()->isVisible());
        EXPECT_EQ(DragCard()->pos(), Card(slot)->pos());
        EXPECT_EQ(DragCard()->Name, Card(slot)->Name);
        EXPECT_TRUE(OutlineShown());
        for (int other = 1; other <= 5; ++other)
            if (other != slot) {
                EXPECT_TRUE(Card(other)->isVisible()) << other;
            }
    }
    // Nothing lifted and nothing answered: the row as dealt.
    void ExpectRowAsDealt() {
        EXPECT_EQ(Table()->PickedSlot(), 0);
        EXPECT_FALSE(DragCard()->isVisible());
        for (int k = 1; k <= 5; ++k) EXPECT_TRUE(Card(k)->isVisible()) << k;
        EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
        EXPECT_EQ(Status(), "");
        EXPECT_FALSE(Table()->AnswerClip()->isVisible());
    }
};

// --- Every way of answering is judged as a drop would be --------------------

enum class Way { Drag, Click, ClickThenEnter, DigitThenEnter, ArrowsThenSpace };

struct AnswerCase {
    Way By;
    int Game;
    bool Right;
};

std::string CaseName(const ::testing::TestParamInfo<AnswerCase>& info) {
    static const char* ways[] = {"Drag", "Click", "ClickThenEnter", "DigitThenEnter", "ArrowsThenSpace"};
    return std::string(ways[int(info.param.By)]) + "Game" + std::to_string(info.param.Game) +
           (info.param.Right ? "Right" : "Wrong");
}

struct AnswerTest : PlayTest, ::testing::WithParamInterface<AnswerCase> {
    void AnswerWith(int slot) {
        switch (GetParam().By) {
        case Way::Drag:
            Mouse->Move(CardCentre(slot));
            Mouse->Press(CardCentre(slot));
            Mouse->Move(QPoint(300, 30) + QPoint(60, 60), Qt::LeftButton);
            Mouse->Release(QPoint(300, 30) + QPoint(60, 60));
            break;
        case Way::Click:
            Click(CardCentre(slot));
            Click(FrameCentre());
            break;
        case Way::ClickThenEnter:
            Click(CardCentre(slot));
            Key(Qt::Key_Return);
            break;
        case Way::DigitThenEnter:
            Key(Qt::Key_0 + slot);
            Key(Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Way::ArrowsThenSpace:
            for (int step = 0; step < slot; ++step) Key(Qt::Key_Right);
            Key(Qt::Key_Space);
            break;
        }
    }
};

TEST_P(AnswerTest, IsJudgedAsADropAtThatPlace) {
    const AnswerCase c = GetParam();
    Start(c.Game);
    const Mix_Chunk* expectedSound = EmbeddedSound(c.Right ? "TUI" : "CHU");
    ASSERT_TRUE(expectedSound);
    const int slot = c.Right ? TargetSlot() : WrongSlot();
    QSignalSpy judged(Table(), &CardTable::AnswerJudged);
    constexpr int thinking = 40;  // milliseconds between the deal and the answer, at least
    QTest::qWait(thinking);
    AnswerWith(slot);
    // What the table tells its listeners about the answer.
    ASSERT_EQ(judged.size(), 1);
    const auto answer = judged[0][0].value<JudgedAnswer>();
    EXPECT_EQ(answer.Mode, c.Game == 1 ? GameMode::Game1 : GameMode::Game2);
    EXPECT_EQ(answer.TargetName, Card(TargetSlot())->accessibleName());
    EXPECT_EQ(answer.ChosenName, Card(slot)->accessibleName());
    EXPECT_NE(answer.ChosenName == answer.TargetName, !c.Right);
    EXPECT_EQ(answer.Right, c.Right);
    EXPECT_EQ(answer.How, c.By == Way::Drag ? AnswerWay::Drag : c.By == Way::Click ? AnswerWay::Click : AnswerWay::Key);
    EXPECT_GE(answer.MillisecondsSinceDeal, thinking);
    EXPECT_LT(answer.MillisecondsSinceDeal, 30'000);
    EXPECT_EQ(answer.ScoreAfter, c.Right ? 10 : -5);
    EXPECT_EQ(Game().RightCount, c.Right ? 1 : 0);
    EXPECT_EQ(Game().WrongCount, c.Right ? 0 : 1);
    EXPECT_EQ(Game().RunningScore, c.Right ? 10 : -5);
    EXPECT_EQ(Status(), c.Right ? "得分：10       " : "得分：-5       ");
    EXPECT_EQ(Game().RoundActive, !c.Right);
    EXPECT_EQ(Table()->PickedSlot(), 0);
    EXPECT_FALSE(OutlineShown()) << "the outline went with the pick";
    if (c.Right) {
        EXPECT_EQ(DragCard()->pos(), FrameTopLeft()) << "the card lies in the frame";
        EXPECT_TRUE(DragCard()->isVisible());
        EXPECT_FALSE(Card(slot)->isVisible());
    } else {
        EXPECT_FALSE(DragCard()->isVisible()) << "the card went back";
        EXPECT_TRUE(Card(slot)->isVisible());
    }
    EXPECT_TRUE(Table()->AnswerClip()->isVisible());
    EXPECT_TRUE(Table()->AnswerClip()->Playing());
    EXPECT_EQ(Table()->AnswerClip()->FileName(), c.Right ? "image\\tui.avi" : "image\\chu.avi");
    EXPECT_TRUE(Table()->AnswerClipTimer().isActive());
    EXPECT_EQ(PlayingSound(), expectedSound);
    ASSERT_FALSE(AnswerNotices(Table()->AnswerClip()).isEmpty());
    EXPECT_TRUE(AnswerNotices(Table()->AnswerClip()).back().startsWith(c.Right ? "正确|" : "错误|"));
}

const AnswerCase AnswerCases[] = {
    {Way::Drag, 1, true},           {Way::Drag, 2, false},          {Way::Click, 1, true},
    {Way::Click, 1, false},         {Way::Click, 2, true},          {Way::Click, 2, false},
    {Way::ClickThenEnter, 1, true}, {Way::DigitThenEnter, 1, true}, {Way::DigitThenEnter, 1, false},
    {Way::DigitThenEnter, 2, true}, {Way::DigitThenEnter, 2, false}, {Way::ArrowsThenSpace, 1, false},
    {Way::ArrowsThenSpace, 2, true},
};
INSTANTIATE_TEST_SUITE_P(EveryWay, AnswerTest, ::testing::ValuesIn(AnswerCases), CaseName);

// --- What the table tells its listeners -------------------------------------

TEST_F(PlayTest, ADealSaysItsRoundAndEveryPickSaysItsCardAndHow) {
    const std::vector<QString> items = ContentDir::DefaultItems();
    Start(0);
    for (const int game : {1, 2}) {
        QSignalSpy dealt(Table(), &CardTable::RoundDealt);
        ChooseGame(*Window, game);  // a game start deals
        Key(Qt::Key_F2);
        ASSERT_EQ(dealt.size(), 2) << game;
        const auto round = dealt[1][0].value<DealtRound>();
        EXPECT_EQ(round.Mode, game == 1 ? GameMode::Game1 : GameMode::Game2);
        ASSERT_EQ(round.CardNames.size(), 5);
        ASSERT_EQ(round.CardItems.size(), 5);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(round.CardNames[k - 1], Card(k)->accessibleName()) << k;
            EXPECT_EQ(items.at(round.CardItems[k - 1] - 1), round.CardNames[k - 1]) << "its catalogue line, " << k;
        }
        EXPECT_EQ(round.TargetName, Table()->TargetNameLabel()->text());
        EXPECT_TRUE(round.CardItems.contains(round.TargetItem));
        EXPECT_EQ(items.at(round.TargetItem - 1), round.TargetName);

        QSignalSpy selected(Table(), &CardTable::SelectionChanged);
        const auto lastSelection = [&] {
            const QList<QVariant> last = selected.takeLast();
            return std::tuple{last[0].toInt(), last[1].toString(), last[2].value<AnswerWay>()};
        };
        Key(Qt::Key_3);
        EXPECT_EQ(lastSelection(), std::tuple(3, Card(3)->accessibleName(), AnswerWay::Key));
        Key(Qt::Key_Left);
        EXPECT_EQ(lastSelection(), std::tuple(2, Card(2)->accessibleName(), AnswerWay::Key));
        Click(CardCentre(5));
        EXPECT_EQ(lastSelection(), std::tuple(5, Card(5)->accessibleName(), AnswerWay::Click));
        Key(Qt::Key_Escape);
        selected.clear();
        Mouse->Move(CardCentre(1));  // the pointer lifts the card it passes over
        EXPECT_EQ(lastSelection(), std::tuple(1, Card(1)->accessibleName(), AnswerWay::Drag));
        Mouse->Move(CardCentre(1) + QPoint(5, 0));
        EXPECT_TRUE(selected.isEmpty()) << "resting on the card lifted says it once";
    }
}

// --- Clicks ---------------------------------------------------------------

TEST_F(PlayTest, AClickPicksTheCardAndItStaysLiftedWithAClearOutline) {
    Start();
    Click(CardCentre(2));
    ExpectPicked(2);
    ASSERT_TRUE(OutlineShown());
    const QRect outline = Table()->PickOutline()->geometry();
    EXPECT_EQ(outline, DragCard()->rect()) << "the outline runs round the whole card";
    // Drawn over the card's picture: the bright band at the edge, the
    // picture itself in the middle.
    const QImage shown = DragCard()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, 3), SelectionOutline::BandColour);
    EXPECT_EQ(shown.pixelColor(60, shown.height() - 4), SelectionOutline::BandColour);
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_NE(shown.pixelColor(60, 60), SelectionOutline::BandColour);
    // Passing over the other cards on the way to the frame lifts none of them.
    for (int k : {1, 3, 4, 5}) Mouse->Move(CardCentre(k));
    Mouse->Move(QPoint(340, 200));
    ExpectPicked(2);
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
    EXPECT_EQ(Status(), "");
}

TEST_F(PlayTest, AClickOnAnotherCardPicksThatOneInstead) {
    Start(2);
    Click(CardCentre(1));
    Click(CardCentre(4));
    ExpectPicked(4);
    EXPECT_TRUE(Card(1)->isVisible());
}

TEST_F(PlayTest, AnotherCardCanStillBeDraggedWhileOneIsPicked) {
    Start();
    const int right = TargetSlot();
    const int picked = right == 1 ? 2 : 1;
    Key(Qt::Key_0 + picked);
    Mouse->Move(CardCentre(right));
    ASSERT_EQ(Table()->PickedSlot(), picked) << "passing over a card lifts nothing while one is picked";
    Mouse->Press(CardCentre(right));
    EXPECT_TRUE(Card(picked)->isVisible()) << "the picked card went back";
    Mouse->Move(QPoint(360, 90), Qt::LeftButton);
    EXPECT_EQ(DragCard()->pos(), QPoint(300, 30)) << "the pressed card follows the pointer";
    Mouse->Release(QPoint(360, 90));
    EXPECT_EQ(Game().RightCount, 1);
    EXPECT_EQ(DragCard()->pos(), FrameTopLeft());
    EXPECT_FALSE(Card(right)->isVisible());
}

TEST_F(PlayTest, AClickAnywhereElseOrEscPutsThePickedCardBack) {
    Start();
    struct Case {
        const char* What;
        std::function<void()> PutBack;
    };
    const Case cases[] = {
        {"the table's background", [&] { Click(QPoint(600, 180)); }},
        {"the gap between two cards", [&] { Click(QPoint(147, 284)); }},
        {"the target's name", [&] { Click(QPoint(340, 152)); }},
        {"the picked card itself", [&] { Click(CardCentre(3) + QPoint(20, 0)); }},
        {"Esc", [&] { Key(Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        Click(CardCentre(3));
        ASSERT_EQ(Table()->PickedSlot(), 3) << c.What;
        c.PutBack();
        EXPECT_EQ(Table()->PickedSlot(), 0) << c.What;
        EXPECT_FALSE(DragCard()->isVisible()) << c.What;
        EXPECT_TRUE(Card(3)->isVisible()) << c.What;
        EXPECT_FALSE(OutlineShown()) << c.What;
        Mouse->Move(QPoint(600, 100));
    }
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
    EXPECT_EQ(Status(), "");
    // Put back, the card is lifted again by the pointer as before.
    Mouse->Move(CardCentre(3));
    EXPECT_FALSE(Card(3)->isVisible());
    EXPECT_EQ(Table()->PickedSlot(), 0);
}

TEST_F(PlayTest, TheDealButtonStillDealsWhileACardIsPicked) {
    Start();
    Click(CardCentre(5));
    SeedRandom(4242);
    Click(QPoint(76, 76));
    const auto dealt = Game().DealtNames;
    SeedRandom(4242);
    Table()->Deal();
    EXPECT_EQ(Game().DealtNames, dealt);
    ExpectRowAsDealt();
}

TEST_F(PlayTest, APressMovedWithinTheDragDistanceIsStillAClick) {
    Start();
    const int near = QApplication::startDragDistance() - 1;
    Mouse->Move(CardCentre(2));
    Mouse->Press(CardCentre(2));
    Mouse->Move(CardCentre(2) + QPoint(near, 0), Qt::LeftButton);
    EXPECT_EQ(DragCard()->pos(), Card(2)->pos()) << "the card waits until the pointer moves past the drag distance";
    Mouse->Release(CardCentre(2) + QPoint(near, 0));
    ExpectPicked(2);
}

TEST_F(PlayTest, ADragStartingOnAPickedCardIsAnOrdinaryDrag) {
    Start();
    const int slot = WrongSlot();
    Click(CardCentre(slot));
    ASSERT_EQ(Table()->PickedSlot(), slot);
    Mouse->Press(CardCentre(slot));
    const QPoint far = CardCentre(slot) + QPoint(0, -QApplication::startDragDistance());
    Mouse->Move(far, Qt::LeftButton);
    EXPECT_EQ(DragCard()->pos(), Card(slot)->pos() + (far - CardCentre(slot))) << "the grab point follows the pointer";
    EXPECT_EQ(Table()->PickedSlot(), 0);
    EXPECT_FALSE(OutlineShown());
    // Released beside the frame: a miss, exactly as before.
    Mouse->Move(QPoint(560, 100), Qt::LeftButton);
    Mouse->Release(QPoint(560, 100));
    ExpectRowAsDealt();
    // Dragged onto the frame: judged.
    Click(CardCentre(slot));
    Mouse->Press(CardCentre(slot));
    Mouse->Move(QPoint(360, 90), Qt::LeftButton);
    Mouse->Release(QPoint(360, 90));
    EXPECT_EQ(Game().WrongCount, 1);
    EXPECT_EQ(Status(), "得分：-5       ");
}

TEST_F(PlayTest, ADoubleClickOnACardLeavesItPicked) {
    Start();
    Mouse->Move(CardCentre(4));
    Mouse->DoubleClick(CardCentre(4));
    ExpectPicked(4);
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
}

TEST_F(PlayTest, ClicksPickNothingAfterARightAnswerOrUnderAPage) {
    Start();
    Click(CardCentre(TargetSlot()));
    Click(FrameCentre());
    ASSERT_FALSE(Game().RoundActive);
    const int other = TargetSlot() == 1 ? 2 : 1;
    Click(CardCentre(other));
    EXPECT_EQ(Table()->PickedSlot(), 0);
    EXPECT_TRUE(Card(other)->isVisible());
    Click(FrameCentre());
    EXPECT_EQ(Game().RightCount, 1);
    EXPECT_EQ(DragCard()->pos(), FrameTopLeft());
    // A new round, a card picked, then a page over the table: the round and
    // the pick stay under the page, and the page takes every click.
    Click(QPoint(76, 76));
    Click(CardCentre(TargetSlot()));
    ShowTopic(*Window, 3);
    ASSERT_TRUE(Game().RoundActive);
    Click(FrameCentre());
    Click(QPoint(600, 180));
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 1);
    EXPECT_EQ(Table()->PickedSlot(), TargetSlot());
    const int unpicked = TargetSlot() == 1 ? 2 : 1;
    Click(CardCentre(unpicked));
    EXPECT_EQ(Table()->PickedSlot(), TargetSlot());
    EXPECT_TRUE(Card(unpicked)->isVisible());
}

// --- Keys -----------------------------------------------------------------

TEST_F(PlayTest, ArrowsTabAndDigitsMoveTheSelectionOverTheCards) {
    Start();
    struct Step {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Picked;
    };
    const Step steps[] = {
        {Qt::Key_Right, {}, 1},  {Qt::Key_Right, {}, 2},   {Qt::Key_Left, {}, 1},
        {Qt::Key_Left, {}, 5},   {Qt::Key_Right, {}, 1},   {Qt::Key_Tab, {}, 2},
        {Qt::Key_Backtab, Qt::ShiftModifier, 1}, {Qt::Key_Backtab, Qt::ShiftModifier, 5},
        {Qt::Key_3, {}, 3},      {Qt::Key_Right, {}, 4},   {Qt::Key_5, {}, 5},
        {Qt::Key_1, Qt::KeypadModifier, 1},
    };
    for (const Step& step : steps) {
        Key(step.Key, step.Modifiers);
        SCOPED_TRACE(QKeySequence(step.Key).toString().toStdString());
        ExpectPicked(step.Picked);
    }
    EXPECT_EQ(QApplication::focusWidget(), Table()) << "Tab keeps the keyboard on the cards";
    // Keys the table does not use, and keys held with Ctrl, change nothing.
    for (const auto& [key, modifiers] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_6, {}}, {Qt::Key_0, {}}, {Qt::Key_A, {}}, {Qt::Key_3, Qt::ControlModifier}})
        Key(key, modifiers);
    ExpectPicked(1);
}

TEST_F(PlayTest, ShiftTabBeforeAnyPickStartsFromTheRightEnd) {
    Start(2);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ExpectPicked(5);
}

TEST_F(PlayTest, AfterAWrongAnswerTheArrowsMoveOnFromTheCardTried) {
    Start();
    const int wrong = WrongSlot();
    Key(Qt::Key_0 + wrong);
    Key(Qt::Key_Return);
    ASSERT_EQ(Game().WrongCount, 1);
    Key(Qt::Key_Right);
    ExpectPicked(wrong % 5 + 1);
    // A new deal starts again from the left.
    Key(Qt::Key_F2);
    Key(Qt::Key_Right);
    ExpectPicked(1);
}

TEST_F(PlayTest, EnterWithNothingPickedAndEscWithNothingPickedDoNothing) {
    Start();
    Mouse->Move(CardCentre(2));  // lifted by the pointer, not picked
    for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) Key(key);
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
    EXPECT_TRUE(DragCard()->isVisible());
    EXPECT_EQ(DragCard()->pos(), Card(2)->pos());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Space and Enter opened a menu";
}

TEST_F(PlayTest, NoTableKeyActsWhenNoRoundIsOpen) {
    struct Situation {
        const char* What;
        int Game;
        std::function<void(PlayTest&)> Reach;
    };
    const Situation situations[] = {
        {"the start page, no game yet", 0, [](PlayTest&) {}},
        {"a right answer closed the round", 1,
         [](PlayTest& t) {
             t.Key(Qt::Key_0 + t.TargetSlot());
             t.Key(Qt::Key_Return);
         }},
        {"a topic page over an open round", 2, [](PlayTest& t) { ShowTopic(*t.Window, 5); }},
    };
    for (const Situation& situation : situations) {
        SCOPED_TRACE(situation.What);
        Start(situation.Game);
        situation.Reach(*this);
        const auto dealt = Game().DealtNames;
        const int answers = Game().RightCount + Game().WrongCount;
        const QString status = Status();
        const bool dragCardShown = DragCard() && DragCard()->isVisible();
        const QPoint dragCardAt = DragCard() ? DragCard()->pos() : QPoint();
        for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Tab, Qt::Key_1, Qt::Key_5, Qt::Key_Return,
                        Qt::Key_Space, Qt::Key_Escape})
            Key(key);
        EXPECT_EQ(Table()->PickedSlot(), 0);
        EXPECT_EQ(Game().DealtNames, dealt);
        EXPECT_EQ(Game().RightCount + Game().WrongCount, answers);
        EXPECT_EQ(Status(), status);
        if (DragCard()) {
            EXPECT_EQ(DragCard()->isVisible(), dragCardShown);
            EXPECT_EQ(DragCard()->pos(), dragCardAt);
        }
        CloseWindow(*Window);
        Window.reset();
    }
}

TEST_F(PlayTest, KeysWaitWhileACardIsDragged) {
    Start();
    const int slot = TargetSlot();
    const int other = slot == 1 ? 2 : 1;
    const auto dealt = Game().DealtNames;
    Mouse->Move(CardCentre(slot));
    Mouse->Press(CardCentre(slot));
    Mouse->Move(QPoint(500, 120), Qt::LeftButton);
    for (int key : {int(Qt::Key_F2), Qt::Key_0 + other, int(Qt::Key_Right), int(Qt::Key_Return)}) Key(key);
    EXPECT_EQ(Game().DealtNames, dealt);
    EXPECT_EQ(Table()->PickedSlot(), 0);
    EXPECT_EQ(DragCard()->Name, Card(slot)->Name) << "the dragged card is still the one held";
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
    Mouse->Move(QPoint(360, 90), Qt::LeftButton);
    Mouse->Release(QPoint(360, 90));
    EXPECT_EQ(Game().RightCount, 1);
}

// Whatever takes the pointer or the keys from a drag (Esc, the menu bar's
// F10, a box that swallows the release) puts the card back and frees the
// table: the held press drops nothing, and keys and clicks work at once.
TEST_F(PlayTest, ADragTakenAwayPutsTheCardBackAndFreesTheTable) {
    const struct {
        const char* Label;
        std::function<void(PlayTest&)> TakeAway;
        bool PressStillHeld;
    } cases[] = {
        {"Esc", [](PlayTest& t) { t.Key(Qt::Key_Escape); }, true},
        {"F10", [](PlayTest& t) {
             t.Key(Qt::Key_F10);
             QApplication::activePopupWidget()->close();
         }, true},
        {"a release that never came", [](PlayTest& t) { t.Mouse->Move(QPoint(450, 120)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Start();
        const int slot = TargetSlot();
        Mouse->Move(CardCentre(slot));
        Mouse->Press(CardCentre(slot));
        Mouse->Move(QPoint(420, 110), Qt::LeftButton);
        ASSERT_NE(DragCard()->pos(), Card(slot)->pos());
        c.TakeAway(*this);
        EXPECT_FALSE(Table()->CaptureControl());
        EXPECT_FALSE(DragCard()->isVisible()) << "the card went back to its place";
        EXPECT_TRUE(Card(slot)->isVisible());
        if (c.PressStillHeld) {
            // Carried on to the frame and let go: no answer.
            Mouse->Move(QPoint(360, 90), Qt::LeftButton);
            Mouse->Release(QPoint(360, 90));
            EXPECT_EQ(Game().RightCount + Game().WrongCount, 0);
        }
        Window->Table()->setFocus();
        Key(Qt::Key_0 + slot);
        EXPECT_EQ(Table()->PickedSlot(), slot) << "the keys work again";
        Key(Qt::Key_Escape);
        const int other = slot == 1 ? 2 : 1;
        Click(CardCentre(other));
        EXPECT_EQ(Table()->PickedSlot(), other) << "a click goes where it points";
        Key(Qt::Key_Return);
        EXPECT_EQ(Game().WrongCount, 1);
        CloseWindow(*Window);
        Window.reset();
    }
}

TEST_F(PlayTest, F2DealsWhereTheDealButtonCouldBeClicked) {
    Start(0);
    Key(Qt::Key_F2);
    EXPECT_TRUE(Game().DealtNames.empty()) << "the start page covers the deal button";
    ChooseGame(*Window, 1);
    Key(Qt::Key_2);
    SeedRandom(4242);
    Key(Qt::Key_F2);
    const auto dealtByKey = Game().DealtNames;
    ExpectRowAsDealt();
    SeedRandom(4242);
    Table()->Deal();
    EXPECT_EQ(Game().DealtNames, dealtByKey);
    // After a right answer the button, and so F2, deals the next round.
    Key(Qt::Key_0 + TargetSlot());
    Key(Qt::Key_Space);
    ASSERT_FALSE(Game().RoundActive);
    Key(Qt::Key_F2);
    EXPECT_TRUE(Game().RoundActive);
    EXPECT_FALSE(DragCard()->isVisible());
    // Under a topic page it deals nothing: the answered card stays in the frame.
    const int answered = TargetSlot();
    Key(Qt::Key_0 + answered);
    Key(Qt::Key_Space);
    ShowTopic(*Window, 1);
    const auto underPage = Game().DealtNames;
    Key(Qt::Key_F2);
    EXPECT_EQ(Game().DealtNames, underPage);
    EXPECT_TRUE(DragCard()->isVisible());
    EXPECT_EQ(DragCard()->pos(), FrameTopLeft());
    EXPECT_FALSE(Card(answered)->isVisible());
}

TEST_F(PlayTest, F1OpensTheHelpAsTheHelpItemDoesInAndOutOfAGame) {
    Start(0);
    QAction* helpItem = BarItem(*Window, "使用帮助");
    EXPECT_EQ(helpItem->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(helpItem->text(), "使用帮助") << "the caption stays as it was";
    helpItem->trigger();
    ASSERT_EQ(HostRecord.OpenedDocuments.size(), 1u);
    Key(Qt::Key_F1);
    ChooseGame(*Window, 2);
    Key(Qt::Key_F1);
    const QString help = QDir::current().absoluteFilePath("使用帮助.chm");
    EXPECT_EQ(HostRecord.OpenedDocuments, (std::vector<QString>{help, help, help}));
}

TEST_F(PlayTest, TheMenuBarIsStillReachedWithAltAndF10) {
    Start();
    Key(Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), Menu(*Window, "硬件学习")) << "F10 opens the first menu";
    ASSERT_TRUE(Menu(*Window, "硬件学习")->activeAction()) << "on its first item";
    EXPECT_EQ(Menu(*Window, "硬件学习")->activeAction()->text(), "主板");
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    Key(Qt::Key_Alt);
    EXPECT_TRUE(Window->menuBar()->hasFocus()) << "Alt gives the menu bar the keys";
    EXPECT_TRUE(Window->menuBar()->activeAction());
    Key(Qt::Key_Escape);
    // Back on the table, the keys play again.
    Table()->setFocus();
    Key(Qt::Key_4);
    ExpectPicked(4);
}

// F10 walks the whole menu bar: Enter on a plain entry runs it and never
// reaches the table, and after the menu bar, however left, the keys play on
// the table again.
TEST_F(PlayTest, F10ReachesEveryEntryAndTheKeysComeBackToTheTable) {
    Start();
    Key(Qt::Key_2);
    ASSERT_EQ(Table()->PickedSlot(), 2);
    Key(Qt::Key_F10);
    for (int step = 0; step < 3; ++step) Key(Qt::Key_Right);  // 游戏选择, 背景设置, 关闭音乐
    EXPECT_EQ(Window->menuBar()->activeAction(), Window->Music()->Item());
    Key(Qt::Key_Return);
    EXPECT_EQ(Window->Music()->Item()->text(), "开启音乐") << "Enter switched the music";
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0) << "Enter did not reach the table";
    EXPECT_EQ(Table()->PickedSlot(), 2);
    Key(Qt::Key_3);
    EXPECT_EQ(Table()->PickedSlot(), 3) << "the keys are the table's again";
    // Leaving the menu bar with Esc gives the keys back too.
    Key(Qt::Key_F10);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    Key(Qt::Key_4);
    EXPECT_EQ(Table()->PickedSlot(), 4);
}

// A command chosen with Alt (the menu bar's own key) that shows a box: once
// the box is closed the keys play on the table again, as after F10.
TEST_F(PlayTest, AfterABoxFromACommandChosenWithAltTheKeysPlayOnTheTable) {
    Content.Remove("使用帮助.chm");
    Start();  // no music file and no help file here: both commands fail
    // A real box, which takes the window's activation and the focus while it shows.
    Boxes.WhileShown([] {
        QMessageBox box;
        box.setText("box");
        QTimer::singleShot(0, &box, &QMessageBox::accept);
        box.exec();
    });
    const struct {
        const char* Label;
        int Rights;  // from 硬件学习 along the menu bar
        const char* Box;
        int PickAfter;
    } cases[] = {
        {"关闭音乐, no box", 3, nullptr, 2},
        {"开启音乐, the music device's box", 3, "音乐设备启用出错！", 3},
        {"使用帮助, the missing help file's box", 4, "Cannot open file 使用帮助.chm.", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Boxes.Boxes().clear();
        Key(Qt::Key_Alt);
        ASSERT_TRUE(Window->menuBar()->hasFocus());
        for (int step = 0; step < c.Rights; ++step) Key(Qt::Key_Right);
        Key(Qt::Key_Return);
        // The desktop makes the window active again once the box has gone.
        Window->activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(Boxes.Texts(), c.Box ? QStringList{c.Box} : QStringList{});
        EXPECT_EQ(QApplication::focusWidget(), Table());
        Key(Qt::Key_0 + c.PickAfter);
        EXPECT_EQ(Table()->PickedSlot(), c.PickAfter) << "digits pick on the table";
        Key(Qt::Key_Escape);
    }
    EXPECT_EQ(Game().RightCount + Game().WrongCount, 0) << "no Enter reached the table";
}

// The table marks that it has the keys while no card is picked: the picked
// card's band along its edge, once the keys are used; the pointer's press
// takes it away again, so a pupil with the mouse sees the table as before.
TEST_F(PlayTest, TheTableShowsAKeysMarkWhileItHasTheKeysAndNoCardIsPicked) {
    Start();
    Table()->setFocus();
    const auto markShown = [&] {
        QCoreApplication::processEvents();
        const QImage shown = Table()->grab().toImage();
        const bool band = shown.pixelColor(2, 200) == SelectionOutline::BandColour &&
                          shown.pixelColor(Table()->width() - 3, 100) == SelectionOutline::BandColour &&
                          shown.pixelColor(340, 2) == SelectionOutline::BandColour;
        EXPECT_EQ(band, Table()->KeysFocusMark()->isVisible());
        return band;
    };
    const struct {
        const char* What;
        std::function<void(PlayTest&)> Do;
        bool Marked;
    } steps[] = {
        {"a game chosen, no key used yet", [](PlayTest&) {}, false},
        {"a key on the table, nothing picked", [](PlayTest& t) { t.Key(Qt::Key_Escape); }, true},
        {"a card picked by its digit", [](PlayTest& t) { t.Key(Qt::Key_2); }, false},
        {"put back with Esc", [](PlayTest& t) { t.Key(Qt::Key_Escape); }, true},
        {"a pointer press on the table", [](PlayTest& t) { t.Click(QPoint(600, 180)); }, false},
        {"the keys again", [](PlayTest& t) { t.Key(Qt::Key_Left); t.Key(Qt::Key_Escape); }, true},
        {"the menu bar has the keys", [](PlayTest& t) { t.Key(Qt::Key_F10); }, false},
        {"the menu left with Esc", [](PlayTest& t) { t.Key(Qt::Key_Escape); t.Key(Qt::Key_Escape); }, true},
        {"a wrong answer by keys", [](PlayTest& t) { t.Key(Qt::Key_0 + t.WrongSlot()); t.Key(Qt::Key_Return); }, true},
        {"a page over the table", [](PlayTest& t) { ShowTopic(*t.Window, 4); t.Key(Qt::Key_Escape); }, false},
    };
    for (const auto& step : steps) {
        step.Do(*this);
        EXPECT_EQ(markShown(), step.Marked) << step.What;
    }
}

// --- Names for assistive technology -----------------------------------------

TEST_F(PlayTest, EveryCardIsNamedByItsItemInBothGamesAfterADealAndAGameSwitch) {
    const std::vector<QString> items{"主板", "CPU", "内存条", "硬盘", "显示器", "Mouse ", "键盘"};
    Content.WriteCatalogue(items);
    Start();
    const auto nameOfCard = [&](int k) { return items.at(Game().DealtItems.at(k - 1) - 1); };
    const auto expectNames = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(Game().DealtNames.size(), 5u);
        ASSERT_TRUE(Boxes.Boxes().empty()) << Boxes.Texts().join(" ").toStdString();
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(AccessibleName(Card(k)), nameOfCard(k)) << k;
            EXPECT_EQ(AccessibleRole(Card(k)), QAccessible::Graphic) << k;
        }
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Table());
        ASSERT_TRUE(table);
        QStringList shown;
        for (int i = 0; i < table->childCount(); ++i)
            if (QAccessibleInterface* child = table->child(i); child->role() == QAccessible::Graphic)
                shown << child->text(QAccessible::Name);
        for (int k = 1; k <= 5; ++k) EXPECT_TRUE(shown.contains(nameOfCard(k))) << k;
    };
    expectNames("game 1, first deal");
    Key(Qt::Key_F2);
    expectNames("game 1, dealt again");
    ChooseGame(*Window, 2);
    expectNames("game 2 after the switch");
    Click(QPoint(76, 76));
    expectNames("game 2, dealt again");
    ChooseGame(*Window, 1);
    expectNames("game 1 again");
}

TEST_F(PlayTest, TheFrameSaysWhatIsAskedForAndTheDealButtonIsNamed) {
    Start(0);
    EXPECT_EQ(AccessibleName(Table()->TargetFrame()), "目标框：放答案的地方");
    EXPECT_EQ(AccessibleName(Table()->DealButton()), "发牌");
    EXPECT_EQ(AccessibleRole(Table()->DealButton()), QAccessible::Button);
    ChooseGame(*Window, 1);
    const QString target = ContentDir::DefaultItems().at(Game().TargetItem - 1);
    EXPECT_EQ(AccessibleName(Table()->TargetFrame()), QString("目标框：请把“%1”的图片放进来").arg(target));
    ChooseGame(*Window, 2);
    const QString pictured = ContentDir::DefaultItems().at(Game().TargetItem - 1);
    EXPECT_EQ(AccessibleName(Table()->TargetFrame()), QString("目标框：框里是“%1”的图片，请把它的名称放进来").arg(pictured));
    EXPECT_EQ(AccessibleName(Table()->TargetPicture()), pictured);
    // A lifted card's stand-in carries the card's name.
    Key(Qt::Key_2);
    EXPECT_EQ(AccessibleName(DragCard()), AccessibleName(Card(2)));
    ASSERT_TRUE(OutlineShown());
    EXPECT_EQ(AccessibleName(Table()->PickOutline()), "已选中");
}

// The words that tell a pupil how to deal name the key the table takes: the
// deal button's description, the table's, and the frame's after a deal that
// failed. Pressing the key named deals.
TEST_F(PlayTest, TheKeyTheWordsNameForDealingDeals) {
    Start(0);
    ChooseGame(*Window, 1);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Table()->DealButton());
    ASSERT_TRUE(button);
    const QString named = button->text(QAccessible::Description);
    const QKeySequence key = QKeySequence::fromString(named, QKeySequence::PortableText);
    ASSERT_EQ(key.count(), 1) << named.toStdString();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Table());
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->text(QAccessible::Description).contains(named + "发牌")) << "the table names another key";
    const std::int32_t dealt = Game().RoundsDealt;
    Key(key[0].key());
    EXPECT_EQ(Game().RoundsDealt, dealt + 1) << named.toStdString() << " did not deal";
}

// Screen readers follow the focus only to an object that says it has it; the
// table keeps the keyboard and passes the focus on to what stands for the
// keys' place: the target after a deal, the card picked, the page shown.
TEST_F(PlayTest, AScreenReaderIsToldWhereTheKeysAreOnTheTable) {
    Start(0);
    EXPECT_EQ(FocusToldToScreenReaders(), QStringList{Window->windowTitle()}) << "the start page, by the program's name";
    ChooseGame(*Window, 1);
    Table()->setFocus();
    const QString target = QString("目标框：请把“%1”的图片放进来").arg(Table()->TargetNameLabel()->text());
    EXPECT_EQ(FocusToldToScreenReaders(), QStringList{target});
    const struct {
        int Key;
        int Slot;  // 0: the frame
    } steps[] = {{Qt::Key_2, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2}, {Qt::Key_Escape, 0}, {Qt::Key_5, 5}, {Qt::Key_5, 5}};
    for (const auto& step : steps) {
        Key(step.Key);
        SCOPED_TRACE(QKeySequence(step.Key).toString().toStdString());
        if (step.Slot == 0) {
            EXPECT_EQ(FocusToldToScreenReaders(), QStringList{target});
            continue;
        }
        EXPECT_EQ(FocusToldToScreenReaders(), QStringList{Card(step.Slot)->accessibleName()});
        EXPECT_FALSE(Card(step.Slot)->isVisible()) << "the card is lifted, its stand-in shows it";
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(Card(step.Slot));
        EXPECT_EQ(card->text(QAccessible::Description), QString("第%1张，共5张").arg(step.Slot));
    }
    // The menu bar takes the keys: nothing on the table has the focus then.
    Key(Qt::Key_F10);
    EXPECT_EQ(FocusToldToScreenReaders(), QStringList{});
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    Table()->setFocus();
    EXPECT_EQ(FocusToldToScreenReaders(), QStringList{Card(5)->accessibleName()});
    Key(Qt::Key_F2);
    const QString dealt = QString("目标框：请把“%1”的图片放进来").arg(Table()->TargetNameLabel()->text());
    EXPECT_EQ(FocusToldToScreenReaders(), QStringList{dealt});
}

// A page lies over the whole table: it is what a screen reader finds there,
// and the game beneath it is hidden until a game is chosen again.
TEST_F(PlayTest, APageHidesTheGameBeneathItFromScreenReaders) {
    Start(2);
    std::vector<QWidget*> game{Table()->DealButton(), Table()->TargetFrame(), Table()->TargetPicture()};
    for (int k = 1; k <= 5; ++k) game.push_back(Card(k));
    Key(Qt::Key_3);  // picked: its card is hidden, the drag card shows it
    game.push_back(DragCard());
    ShowTopic(*Window, 8);
    Table()->setFocus();
    EXPECT_EQ(AccessibleName(Table()->Page()), "键盘和鼠标");
    EXPECT_EQ(FocusToldToScreenReaders(), QStringList{"键盘和鼠标"});
    for (QWidget* control : game) EXPECT_TRUE(AccessibleState(control).invisible) << AccessibleName(control).toStdString();
    ShowTopic(*Window, 2);
    EXPECT_EQ(FocusToldToScreenReaders(), QStringList{"CPU"});
    ChooseGame(*Window, 1);
    Table()->setFocus();
    for (QWidget* control : std::initializer_list<QWidget*>{Table()->DealButton(), Table()->TargetFrame(),
                                                            Table()->TargetNameLabel(), Card(1), Card(5)})
        EXPECT_FALSE(AccessibleState(control).invisible) << AccessibleName(control).toStdString();
    EXPECT_EQ(FocusToldToScreenReaders().size(), 1);
    EXPECT_TRUE(FocusToldToScreenReaders().value(0).startsWith("目标框：请把"));
    // Game 1's target name beneath a page: hidden from screen readers, kept as it was.
    ShowTopic(*Window, 5);
    EXPECT_TRUE(AccessibleState(Table()->TargetNameLabel()).invisible);
    EXPECT_EQ(AccessibleName(Table()->TargetNameLabel()), Table()->TargetNameLabel()->text());
    EXPECT_TRUE(Table()->TargetNameLabel()->isVisible());
}

// Each answer is said in a notification of its own, which keeps its words:
// a screen reader that reads the first one only after the second answer
// still reads 错误 for it.
TEST_F(PlayTest, EachAnswerIsSaidWithTheScoreInANotificationThatKeepsItsWords) {
    Start();
    ClipPlayer* clip = Table()->AnswerClip();
    EXPECT_EQ(AccessibleRole(clip), QAccessible::Animation);
    EXPECT_TRUE(AnswerNotices(clip).isEmpty()) << "nothing to say before the first answer";
    struct Answer {
        bool Right;
        const char* Said;
        const char* Score;
    };
    QStringList saidSoFar;
    for (const Answer& answer : {Answer{false, "错误", "得分：-5       "}, Answer{true, "正确", "得分：5       "},
                                 Answer{false, "错误", "得分：0       "}}) {
        if (!Game().RoundActive) Key(Qt::Key_F2);
        Key(Qt::Key_0 + (answer.Right ? TargetSlot() : WrongSlot()));
        Key(Qt::Key_Return);
        saidSoFar << QString(answer.Said) + "|" + QString(answer.Score).trimmed();
        EXPECT_EQ(AnswerNotices(clip), saidSoFar) << "each said with the new score, the earlier ones unchanged";
        EXPECT_TRUE(clip->isVisible());
        EXPECT_EQ(AccessibleName(Window->ScorePanel()), answer.Score);
        EXPECT_EQ(AccessibleRole(Window->ScorePanel()->parentWidget()), QAccessible::StatusBar);
    }
    // A click where the clip showed reaches the table as before: the notices
    // take no pointer input.
    QTest::qWait(AnswerFeedback::ClipMilliseconds + 200);
    EXPECT_FALSE(clip->isVisible());
    EXPECT_EQ(Table()->ControlAt(clip->geometry().center()), Table()->Background());
}

}  // namespace

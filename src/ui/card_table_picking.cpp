// The card table's other ways to answer: a click picks a card and a click
// into the frame puts it there; the keys pick a card and put it into the
// frame; and the names a screen reader gives the table's controls. An answer
// given either way is judged exactly as a drag would be.
#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "platform/clip_player.h"
#include "platform/frame_shape.h"
#include "platform/gbk_text.h"
#include "platform/message_box.h"
#include "ui/card_table.h"

void CardTable::mousePressEvent(QMouseEvent* event) {
    LiftPressedCard(*event);
    TablePage::mousePressEvent(event);
    Clicks_.Press(*event, CaptureControl(), false);
}

// While a card is picked the pointer passing over the others lifts none of
// them; a left press on one lifts it, so that it can be clicked or dragged
// as any lifted card.
void CardTable::LiftPressedCard(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !Pick_.Slot() || CaptureControl()) return;
    QWidget* pressed = ControlAt(event.position().toPoint());
    for (int slot = 1; slot <= 5; ++slot)
        if (pressed && pressed == Card(slot)) {
            Pick_.Clear();
            RunGuarded([&] { LiftCard(slot); });
            return;
        }
}

void CardTable::mouseDoubleClickEvent(QMouseEvent* event) {
    TablePage::mouseDoubleClickEvent(event);
    Clicks_.Press(*event, CaptureControl(), true);
}

void CardTable::mouseMoveEvent(QMouseEvent* event) {
    Clicks_.Move(*event);
    // A picked card pressed and moved is dragged like any other.
    if (Clicks_.Dragging() && DragCard_ && CaptureControl() == DragCard_) Pick_.Clear();
    TablePage::mouseMoveEvent(event);
}

void CardTable::mouseReleaseEvent(QMouseEvent* event) {
    const ClickTracker::Ending ending = Clicks_.Release(*event);
    StillRelease_ = ending.Still;
    TablePage::mouseReleaseEvent(event);
    StillRelease_ = false;
    if (ending.AsClick) RunGuarded([&] { ClickOnTable(*ending.AsClick); });
}

// A page lying over the table takes every click, and so does any control
// that is not the table's own.
bool CardTable::OwnsControl(const QWidget* control) const {
    if (!control) return false;
    for (const QWidget* own : std::initializer_list<const QWidget*>{
             Background_, TargetFrame_, TargetNameLabel_, DealButton_, TargetPicture_, AnswerClip_, DragCard_.data()})
        if (control == own) return true;
    for (const QPointer<PictureWidget>& card : Cards_)
        if (control == card) return true;
    return false;
}

void CardTable::ClickOnTable(const ClickTracker::Click& click) {
    if (!Game_.RoundActive || !DragCard_ || !OwnsControl(click.Control)) return;
    if (click.Control.data() == DragCard_.data()) {
        ClickDragCard();
        return;
    }
    for (int slot = 1; slot <= 5; ++slot)
        if (click.Control.data() == Card(slot)) {
            PickCard(slot);
            return;
        }
    if (!Pick_.Slot()) return;
    if (TargetFrame_->geometry().contains(click.Point))
        PutPickedCardIntoFrame();
    else
        ReturnCard();
}

// The card under the pointer is lifted: a click picks it, a click on the
// picked card puts it back.
void CardTable::ClickDragCard() {
    if (!DragCard_->isVisible()) return;
    if (Pick_.Slot())
        ReturnCard();
    else
        PickCard(Game_.LiftedIndex);
}

void CardTable::PickCard(int slot) {
    if (slot < 1 || slot > 5 || !Card(slot)) return;
    Pick_.Clear();  // lets the lift below take the new card
    LiftCard(slot);
    Pick_.Set(slot, DragCard_);
}

// From the last card picked this round, round the row either way; with none
// picked yet, from the end the key points away from.
void CardTable::MoveSelection(int step) {
    const int from = Pick_.LastSlot();
    const int slot = from == 0 ? (step > 0 ? 1 : 5) : (from - 1 + step + 5) % 5 + 1;
    PickCard(slot);
}

void CardTable::PutPickedCardIntoFrame() {
    if (!Pick_.Slot()) return;
    // One pixel inside the frame's corner: a drop there hits the frame.
    DragCard_->move(TargetFrame_->pos() + QPoint(1, 1));
    Drop(PointerInput());
}

// The keys reach the cards only while a round is open, the cards are not
// covered by a page, and no card is being dragged.
bool CardTable::CardsTakeKeys() const {
    return Game_.RoundActive && DragCard_ && !CaptureControl() && OwnsControl(ControlAt(rect().center()));
}

// As a click on the deal button: only where the pointer could click it.
void CardTable::DealByKey() {
    if (CaptureControl() || ControlAt(DealButton_->geometry().center()) != DealButton_) return;
    Deal();
}

void CardTable::PressTableKey(const TableKey& key) {
    if (key.Does == TableKey::Action::Deal) {
        DealByKey();
        return;
    }
    if (!CardsTakeKeys()) return;
    switch (key.Does) {
    case TableKey::Action::Next: MoveSelection(1); break;
    case TableKey::Action::Previous: MoveSelection(-1); break;
    case TableKey::Action::Pick: PickCard(key.Slot); break;
    case TableKey::Action::PutIntoFrame: PutPickedCardIntoFrame(); break;
    case TableKey::Action::PutBack:
        if (Pick_.Slot()) ReturnCard();
        break;
    case TableKey::Action::Deal: break;
    }
}

void CardTable::keyPressEvent(QKeyEvent* event) {
    const std::optional<TableKey> key = TableKeyFor(*event);
    if (!key) {
        TablePage::keyPressEvent(event);
        return;
    }
    RunGuarded([&] { PressTableKey(*key); });
}

void CardTable::NameControls() {
    setAccessibleName(QStringLiteral("牌桌"));
    setAccessibleDescription(QStringLiteral(
        "把要找的牌放进目标框：用鼠标拖过去，或先点牌再点目标框；也可以用←→键或数字键1到5选牌，"
        "按回车或空格放进目标框，按Esc放回。F2发牌，F1打开帮助。"));
    DealButton_->setAccessibleName(QStringLiteral("发牌"));
    DealButton_->setAccessibleDescription(QStringLiteral("F2"));
    TargetFrame_->setAccessibleName(QStringLiteral("目标框：放答案的地方"));
}

// The frame tells what the round asks for: the name to find a picture for
// (first game), or the picture shown in it whose name card is wanted (second).
void CardTable::NameTarget() {
    const QString name = FromGbk(Game_.TargetName);
    const QString asked = Game_.Mode == GameMode::Game2
                              ? QStringLiteral("目标框：框里是“%1”的图片，请把它的名称放进来").arg(name)
                              : QStringLiteral("目标框：请把“%1”的图片放进来").arg(name);
    TargetFrame_->setAccessibleName(asked);
    TargetPicture_->setAccessibleName(name);
}

// Every judged answer is said, also one of the same kind while the clip of
// the last one still shows.
void CardTable::AnnounceAnswer(DropOutcome outcome) {
    AnswerClip_->setAccessibleName(outcome == DropOutcome::Right ? QStringLiteral("正确") : QStringLiteral("错误"));
    QAccessibleEvent named(AnswerClip_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent alert(AnswerClip_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

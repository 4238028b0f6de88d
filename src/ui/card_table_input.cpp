// SPDX-License-Identifier: GPL-3.0-or-later
// The card table's pointer and keys: the pointer reaches the controls
// through the table page's routing (a drag ends at the drag card's release);
// a click picks a card and a click into the frame puts it there; the keys
// pick a card and put it into the frame. Every way ends in the one call that
// puts the lifted card down, so all are judged alike.
#include <QLabel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "game/judging.h"
#include "table/accessible_controls.h"
#include "table/frame_shape.h"
#include "platform/gbk_text.h"
#include "platform/message_box.h"
#include "ui/card_table.h"

// While scanning the whole table is the switch: a press of any button
// takes the highlighted stop when it ends, and the pointer lifts nothing.
void CardTable::mousePressEvent(QMouseEvent* event) {
    if (Scanning()) {
        if (!SwitchHeld_) RunGuarded([&] { PressSwitch(event->timestamp()); });
        return;
    }
    if (event->button() == Qt::LeftButton) DragCancelled_ = false;
    // The target's name lets clicks through to the table, which routes them
    // to its controls: a press on it is seen here, where it lands.
    if (event->button() == Qt::LeftButton && TargetNameLabel_->isVisible() &&
        PlaceOf(TargetNameLabel_).contains(TablePoint(*event)))
        emit TargetNameClicked();
    LiftPressedCard(*event);
    TablePage::mousePressEvent(event);
    Clicks_.Press(*event, CaptureControl(), TablePoint(*event), false);
}

// While a card is picked the pointer passing over the others lifts none of
// them; a left press on one lifts it, so that it can be clicked or dragged
// as any lifted card.
void CardTable::LiftPressedCard(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !Pick_.Slot() || CaptureControl()) return;
    QWidget* pressed = ControlAt(TablePoint(event));
    for (int slot = 1; slot <= 5; ++slot)
        if (pressed && pressed == Card(slot)) {
            Pick_.Clear();
            RunGuarded([&] { LiftCard(slot); });
            return;
        }
}

void CardTable::mouseDoubleClickEvent(QMouseEvent* event) {
    if (Scanning()) {
        if (!SwitchHeld_) RunGuarded([&] { PressSwitch(event->timestamp()); });
        return;
    }
    TablePage::mouseDoubleClickEvent(event);
    Clicks_.Press(*event, CaptureControl(), TablePoint(*event), true);
}

void CardTable::mouseMoveEvent(QMouseEvent* event) {
    if (Scanning()) return;
    Clicks_.Move(*event);
    // A picked card pressed and moved is dragged like any other.
    if (Clicks_.Dragging() && DragCard_ && CaptureControl() == DragCard_) Pick_.Clear();
    TablePage::mouseMoveEvent(event);
}

void CardTable::mouseReleaseEvent(QMouseEvent* event) {
    if (SwitchHeld_) {
        RunGuarded([&] { ReleaseSwitch(event->timestamp()); });
        return;
    }
    const ClickTracker::Ending ending = Clicks_.Release(*event);
    StillRelease_ = ending.Still;
    TablePage::mouseReleaseEvent(event);
    StillRelease_ = false;
    if (event->button() == Qt::LeftButton) DragCancelled_ = false;
    if (ending.AsClick) RunGuarded([&] { ClickOnTable(*ending.AsClick); });
}

void CardTable::ClickOnTable(const ClickTracker::Click& click) {
    // A page lying over the table takes every click.
    if (!Game_.RoundActive || !DragCard_ || !click.Control || click.Control == Page_) return;
    if (click.Control.data() == DragCard_.data()) {
        ClickDragCard();
        return;
    }
    for (int slot = 1; slot <= 5; ++slot)
        if (click.Control.data() == Card(slot)) {
            PickCard(slot, AnswerWay::Click);
            return;
        }
    if (!Pick_.Slot()) return;
    if (PlaceOf(TargetFrame_).contains(click.Point))
        PutDownLiftedCard(std::nullopt, AnswerWay::Click);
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
        PickCard(Game_.LiftedIndex, AnswerWay::Click);
}

void CardTable::PickCard(int slot, AnswerWay how) {
    if (slot < 1 || slot > 5 || !Card(slot)) return;
    Pick_.Clear();  // lets the lift below take the new card
    LiftCard(slot);
    Pick_.Set(slot, DragCard_);
    ScreenReaderFocus::MoveTo(Card(slot));  // said with its name and its place in the row
    SelectedSlot_ = slot;
    emit SelectionChanged(slot, FromGbk(LiftedCardName(Game_)), how);
}

// From the last card picked this round, round the row either way; with none
// picked yet, from the end the key points away from.
void CardTable::MoveSelection(int step) {
    const int from = Pick_.LastSlot();
    const int slot = from == 0 ? (step > 0 ? 1 : 5) : (from - 1 + step + 5) % 5 + 1;
    PickCard(slot, AnswerWay::Key);
}

// The keys reach the cards only while a round is open, the cards are not
// covered by a page, and no card is being dragged.
bool CardTable::CardsTakeKeys() const {
    return Game_.RoundActive && DragCard_ && !CaptureControl() && !PageShown();
}

// As a click on the deal button: only where the pointer could click it.
void CardTable::DealByKey() {
    if (CaptureControl() || ControlAt(PlaceOf(DealButton_).center()) != DealButton_) return;
    Deal();
}

void CardTable::PressTableKey(const TableKey& key) {
    if (key.Does == TableKey::Action::PutBack && CaptureControl()) {
        CancelDrag();
        return;
    }
    if (key.Does == TableKey::Action::Deal) {
        DealByKey();
        return;
    }
    if (!CardsTakeKeys()) return;
    switch (key.Does) {
    case TableKey::Action::Next: MoveSelection(1); break;
    case TableKey::Action::Previous: MoveSelection(-1); break;
    case TableKey::Action::Pick: PickCard(key.Slot, AnswerWay::Key); break;
    case TableKey::Action::PutIntoFrame:
        if (Pick_.Slot()) PutDownLiftedCard(std::nullopt, AnswerWay::Key);
        break;
    case TableKey::Action::PutBack:
        if (Pick_.Slot()) ReturnCard();
        break;
    case TableKey::Action::Deal: break;
    }
}

void CardTable::keyPressEvent(QKeyEvent* event) {
    if (ScanTakes(*event)) {
        if (!event->isAutoRepeat() && !SwitchHeld_) RunGuarded([&] { PressSwitch(event->timestamp()); });
        return;
    }
    const std::optional<TableKey> key = TableKeyFor(*event);
    if (!key) {
        TablePage::keyPressEvent(event);
        return;
    }
    RunGuarded([&] { PressTableKey(*key); });
}

void CardTable::keyReleaseEvent(QKeyEvent* event) {
    if (!ScanTakes(*event)) {
        TablePage::keyReleaseEvent(event);
        return;
    }
    if (!event->isAutoRepeat() && SwitchHeld_) RunGuarded([&] { ReleaseSwitch(event->timestamp()); });
}

// Back from a menu, a box or another window: a screen reader is told again
// where on the table the keys are, and scanning goes on.
void CardTable::focusInEvent(QFocusEvent* event) {
    TablePage::focusInEvent(event);
    ScreenReaderFocus::ParentFocused(this);
    RunGuarded([this] { UpdateScan(); });
}

void CardTable::focusOutEvent(QFocusEvent* event) {
    TablePage::focusOutEvent(event);
    RunGuarded([this] { UpdateScan(); });
}

// Whatever a key or a press did (a pick, an answer, a menu command, a box),
// the mark is brought up to date once it is done.
bool CardTable::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: KeysInUse_ = true; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: KeysInUse_ = false; break;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut: break;
    default: return TablePage::eventFilter(watched, event);
    }
    QMetaObject::invokeMethod(this, [this] { UpdateKeysMark(); }, Qt::QueuedConnection);
    return TablePage::eventFilter(watched, event);
}

void CardTable::UpdateKeysMark() {
    KeysMark_->setVisible(KeysInUse_ && hasFocus() && DragCard_ && !PageShown() && !Pick_.Slot());
}

void CardTable::CancelDrag() {
    QWidget* held = CaptureControl();
    if (!held) return;
    ReleaseCapture();
    CaptureLost(held);
    DragCancelled_ = QGuiApplication::mouseButtons() & Qt::LeftButton;
}

// A lost release leaves the dragged card where it was: it goes back to the
// row, as after a miss. A card lying in the frame after a right answer stays.
void CardTable::CaptureLost(QWidget* control) {
    Clicks_ = ClickTracker();
    if (control == DragCard_.data() && Game_.RoundActive && DragCard_->isVisible()) ReturnCard();
}

void CardTable::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) RunGuarded([this] { CancelDrag(); });
    TablePage::changeEvent(event);
}

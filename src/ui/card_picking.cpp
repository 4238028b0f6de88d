/*
 * Holds the pieces for answering by click or key: telling a still press from a drag, drawing the
 * band, remembering the picked slot and mapping keys to actions. ClickTracker is fed a press, its
 * moves and its release, and judges at the release. CardPick puts a SelectionOutline on the drag
 * card, and KeysMark draws the same band through SelectionOutline::Paint.
 */
#include "ui/card_picking.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/picture_widget.h"

void ClickTracker::Press(const QMouseEvent& event, QWidget* control, bool secondOfDouble) {
    if (event.button() != Qt::LeftButton) return;
    Pressed_ = true;
    Moved_ = false;
    SecondOfDouble_ = secondOfDouble;
    Press_ = {control, event.position().toPoint()};
}

void ClickTracker::Move(const QMouseEvent& event) {
    // Moved_ stays set until the next left press, so dragging out and back is no click. With a
    // drag distance of 10, a move of (6, 4) already counts as a drag.
    if (!Pressed_ || Moved_) return;
    Moved_ = (event.position().toPoint() - Press_.Point).manhattanLength() >= QApplication::startDragDistance();
}

ClickTracker::Ending ClickTracker::Release(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !Pressed_) return {};
    Pressed_ = false;
    if (Moved_) return {};
    Ending ending{true, std::nullopt};
    // The second press of a double click still ends as Still, which sets it apart from a drag, but
    // carries no click.
    if (!SecondOfDouble_) ending.AsClick = Press_;
    return ending;
}

const QColor SelectionOutline::BandColour(255, 200, 0);

SelectionOutline::SelectionOutline(QWidget* card, bool highContrast) : QWidget(card), HighContrast_(highContrast) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("已选中"));
}

// Counted inwards from the edge, the normal band is black at pixel 0, bright at 1 to 4 and black
// at 5; in high contrast it is black at 0 to 2 and bright at 3 to 5. Each ring replaces the
// painter's clip region, and the last one stays set.
void SelectionOutline::Paint(QPainter& painter, const QRect& area, bool highContrast) {
    const auto ring = [&](int inset, int width, const QColor& colour) {
        const QRect inside = area.adjusted(inset, inset, -inset, -inset);
        QRegion band(inside);
        band -= QRegion(inside.adjusted(width, width, -width, -width));
        painter.setClipRegion(band);
        painter.fillRect(inside, colour);
    };
    ring(0, Width, Qt::black);
    if (highContrast)
        ring(HighContrastLine, Width - HighContrastLine, BandColour);
    else
        ring(1, Width - 2, BandColour);
}

void SelectionOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, rect(), HighContrast_);
}

KeysMark::KeysMark(QWidget* table) : QWidget(table) {
    setEnabled(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(table->rect());
    hide();
}

void KeysMark::SetHighContrast(bool on) {
    HighContrast_ = on;
    update();
}

void KeysMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    SelectionOutline::Paint(painter, rect(), HighContrast_);
}

void KeysMark::resizeEvent(QResizeEvent*) {
    // The mask depends on the size, so it is rebuilt at each resize; an old one would cut the band
    // off at its new place.
    QRegion band(rect());
    band -= QRegion(rect().adjusted(SelectionOutline::Width, SelectionOutline::Width, -SelectionOutline::Width,
                                    -SelectionOutline::Width));
    setMask(band);
}

void CardPick::Set(int slot, PictureWidget* dragCard) {
    Slot_ = slot;
    LastSlot_ = slot;
    // The outline is a child of its card: it is made anew for another card, or when the old card's
    // deletion took it along and left the QPointer null.
    if (!Outline_ || Outline_->parentWidget() != dragCard) {
        delete Outline_.data();
        Outline_ = new SelectionOutline(dragCard, HighContrast_);
    }
    Outline_->setGeometry(dragCard->rect());
    Outline_->show();
}

void CardPick::SetHighContrast(bool on) {
    HighContrast_ = on;
    delete Outline_.data();  // the next pick makes it anew
}

void CardPick::Clear() {
    // Zero means no card is picked; LastSlot_ is kept, and only Forget resets it.
    Slot_ = 0;
    if (Outline_) Outline_->hide();
}

void CardPick::Forget() {
    Clear();
    LastSlot_ = 0;
}

namespace {

struct KeyRow {
    int Key;
    TableKey::Action Does;
};

constexpr KeyRow KeyTable[] = {
    {Qt::Key_Right, TableKey::Action::Next},         {Qt::Key_Tab, TableKey::Action::Next},
    {Qt::Key_Left, TableKey::Action::Previous},      {Qt::Key_Backtab, TableKey::Action::Previous},
    {Qt::Key_Return, TableKey::Action::PutIntoFrame}, {Qt::Key_Enter, TableKey::Action::PutIntoFrame},
    {Qt::Key_Space, TableKey::Action::PutIntoFrame}, {Qt::Key_Escape, TableKey::Action::PutBack},
    {Qt::Key_F2, TableKey::Action::Deal},
};

}  // namespace

std::optional<TableKey> TableKeyFor(const QKeyEvent& event) {
    // Shift is let through, because Shift+Tab arrives as Key_Backtab with Shift held.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    const int key = event.key();
    if (key >= Qt::Key_1 && key <= Qt::Key_5) return TableKey{TableKey::Action::Pick, key - Qt::Key_0};
    for (const KeyRow& row : KeyTable)
        if (row.Key == key) return TableKey{row.Does};
    return std::nullopt;
}

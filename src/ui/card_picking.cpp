// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/card_picking.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "table/picture_widget.h"

// A press of any other button returns before anything is stored, so it leaves a held left press
// and its start point as they were.
void ClickTracker::Press(const QMouseEvent& event, QWidget* control, QPoint tablePoint, bool secondOfDouble) {
    if (event.button() != Qt::LeftButton) return;
    Pressed_ = true;
    Moved_ = false;
    SecondOfDouble_ = secondOfDouble;
    PressedAt_ = event.position();
    Press_ = {control, tablePoint};
}

// Moved_ latches: once past the distance, bringing the pointer back does not turn the drag into a
// click again. The distance is the sum of both axes, so with a drag distance of 10, a move of 6
// across and 4 down already counts.
void ClickTracker::Move(const QMouseEvent& event) {
    if (!Pressed_ || Moved_) return;
    Moved_ = (event.position() - PressedAt_).manhattanLength() >= QApplication::startDragDistance();
}

// A drag, or a release with no left press before it, gives the default Ending, with Still false
// and no click. The second press of a double click ends Still but without AsClick.
ClickTracker::Ending ClickTracker::Release(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !Pressed_) return {};
    Pressed_ = false;
    if (Moved_) return {};
    Ending ending{true, std::nullopt};
    if (!SecondOfDouble_) ending.AsClick = Press_;
    return ending;
}

const QColor SelectionOutline::BandColour(255, 200, 0);

SelectionOutline::SelectionOutline(QWidget* card, bool highContrast, double zoom)
    : QWidget(card), HighContrast_(highContrast), Zoom_(zoom) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("已选中"));
    card->installEventFilter(this);  // the card's size is the outline's
}

namespace {

// A width in table pixels, in widget pixels: never thinner than one.
int Zoomed(int tablePixels, double zoom) { return std::max(1, qRound(tablePixels * zoom)); }

}  // namespace

// The black ring is laid at full width and the bright one painted over part of it. At zoom 1 that
// leaves 1 dark, 4 bright and 1 dark pixel; with high contrast, 3 dark and 3 bright.
void SelectionOutline::Paint(QPainter& painter, const QRect& area, bool highContrast, double zoom) {
    const auto ring = [&](int inset, int width, const QColor& colour) {
        const QRect inside = area.adjusted(inset, inset, -inset, -inset);
        QRegion band(inside);
        band -= QRegion(inside.adjusted(width, width, -width, -width));
        // The clip keeps the fill off the middle of the area, where the card's picture must stay
        // visible. Each ring replaces the last one's clip.
        painter.setClipRegion(band);
        painter.fillRect(inside, colour);
    };
    const int width = Zoomed(Width, zoom);
    ring(0, width, Qt::black);
    const int inset = Zoomed(highContrast ? HighContrastLine : 1, zoom);
    ring(inset, width - inset - (highContrast ? 0 : Zoomed(1, zoom)), BandColour);
}

void SelectionOutline::SetZoom(double zoom) {
    Zoom_ = zoom;
    update();
}

void SelectionOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, rect(), HighContrast_, Zoom_);
}

bool SelectionOutline::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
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

void KeysMark::SetZoom(double zoom) {
    Zoom_ = zoom;
    // The mask's width follows the zoom, which can change without a resize event.
    UpdateMask();
    update();
}

void KeysMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    SelectionOutline::Paint(painter, rect(), HighContrast_, Zoom_);
}

void KeysMark::resizeEvent(QResizeEvent*) { UpdateMask(); }

// Uses the same zoomed width as Paint, so the mask cuts away exactly what the band does not cover.
void KeysMark::UpdateMask() {
    const int width = Zoomed(SelectionOutline::Width, Zoom_);
    QRegion band(rect());
    band -= QRegion(rect().adjusted(width, width, -width, -width));
    setMask(band);
}

void CardPick::Set(int slot, PictureWidget* dragCard) {
    Slot_ = slot;
    LastSlot_ = slot;
    // The outline is a child of its drag card and dies with it, which empties the QPointer. It is
    // reused only while the same card is its parent.
    if (!Outline_ || Outline_->parentWidget() != dragCard) {
        delete Outline_.data();
        Outline_ = new SelectionOutline(dragCard, HighContrast_, Zoom_);
    }
    Outline_->setGeometry(dragCard->rect());
    Outline_->show();
}

void CardPick::SetZoom(double zoom) {
    Zoom_ = zoom;
    if (Outline_) Outline_->SetZoom(zoom);
}

void CardPick::SetHighContrast(bool on) {
    HighContrast_ = on;
    delete Outline_.data();  // the next pick makes it anew
}

// LastSlot_ stays, so the arrow keys can go on from the card just put down; Forget resets it too.
void CardPick::Clear() {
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
    // Shift is not refused here, since Shift+Tab arrives as Key_Backtab with Shift held.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    const int key = event.key();
    // The digit key codes are consecutive, so Key_3 - Key_0 gives slot 3.
    if (key >= Qt::Key_1 && key <= Qt::Key_5) return TableKey{TableKey::Action::Pick, key - Qt::Key_0};
    for (const KeyRow& row : KeyTable)
        if (row.Key == key) return TableKey{row.Does};
    return std::nullopt;
}

QString DealKeyName() {
    // The result is dereferenced unchecked, so KeyTable must keep a row for Deal; the first such
    // row gives the name.
    const auto row = std::find_if(std::begin(KeyTable), std::end(KeyTable),
                                  [](const KeyRow& r) { return r.Does == TableKey::Action::Deal; });
    return QKeySequence(row->Key).toString(QKeySequence::PortableText);
}

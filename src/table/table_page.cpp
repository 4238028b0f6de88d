// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/table_page.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include "table/picture_widget.h"

// Routes pointer events to the page's child controls and keeps those controls placed under the
// zoom. Each mouse handler converts the event to table pixels, picks a receiver and passes the
// input on through Deliver. A left press captures its control, so later moves and the release go
// there wherever the pointer is. Mouse tracking is on so that moves also arrive with no button
// held.
TablePage::TablePage(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

QWidget* TablePage::ControlAt(const QPoint& point) const {
    const QObjectList& list = children();  // in stacking order, bottom first
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        // Hit testing is done in table pixels, and hidden or disabled controls let the point
        // through to those beneath.
        if (widget && !widget->isWindow() && widget->isVisible() && widget->isEnabled() &&
            PlaceOf(widget).contains(point))
            return widget;
    }
    return nullptr;
}

void TablePage::SetZoom(const TableZoom& zoom) {
    if (zoom == Zoom_) return;
    const TableZoom before = Zoom_;
    Zoom_ = zoom;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) continue;
        // Set before the geometry, so that the picture's resizeEvent judges whether it is covered
        // with the new factor.
        if (auto* picture = qobject_cast<PictureWidget*>(widget)) picture->SetZoom(zoom.Factor());
        // Back to table pixels with the old zoom, then out with the new one; this is why the old
        // zoom is kept.
        widget->setGeometry(zoom.ToWidget(before.ToTable(widget->geometry())));
    }
}

void TablePage::Place(QWidget* control, const QRect& tableRect) const {
    control->setGeometry(Zoom_.ToWidget(tableRect));
}

// Left and top change in one move, so the page repaints only the old and the
// new place of the control.
void TablePage::MoveTo(QWidget* control, QPoint tablePoint) const { control->move(Zoom_.ToWidget(tablePoint)); }

QRect TablePage::PlaceOf(const QWidget* control) const { return Zoom_.ToTable(control->geometry()); }

QPoint TablePage::TablePoint(const QMouseEvent& event) const { return Zoom_.ToTable(event.position()); }

void TablePage::ReleaseCapture() {
    Capture_ = nullptr;
    ClickCandidate_ = nullptr;
}

// A capture is stale when an event shows the left button up, or when the left button is pressed
// anew without its release having arrived. Pressing another button during a left drag keeps it.
void TablePage::ForgetLostCapture(const QMouseEvent& event) {
    const bool leftHeld = event.buttons() & Qt::LeftButton;
    const bool leftPressedAgain = event.type() != QEvent::MouseMove && event.button() == Qt::LeftButton;
    if (!Capture_ || (leftHeld && !leftPressedAgain)) return;
    // Copied first because ReleaseCapture clears the member; CaptureLost then runs with no capture
    // in place.
    QPointer<QWidget> lost = Capture_;
    ReleaseCapture();
    CaptureLost(lost);
}

QWidget* TablePage::Receiver(const QPoint& point) const {
    return Capture_ ? Capture_.data() : ControlAt(point);
}

PointerInput TablePage::MakeInput(QWidget* control, QMouseEvent* event, bool isDouble) const {
    PointerInput input;
    input.Button = event->button();
    input.Buttons = event->buttons();
    input.Modifiers = event->modifiers();
    // Relative to the control in table pixels: a point at (130, 90) on a control at (100, 80)
    // gives (30, 10). Under capture the values can be negative or beyond its size.
    const QPoint point = TablePoint(*event) - PlaceOf(control).topLeft();
    input.X = point.x();
    input.Y = point.y();
    input.Double = isDouble;
    return input;
}

void TablePage::Deliver(QWidget* control, Kind kind, const PointerInput& input) {
    auto* picture = qobject_cast<PictureWidget*>(control);
    if (!picture) return;  // a control without handlers swallows the event
    const PointerHandler& handler =
        kind == Kind::Down ? picture->OnMouseDown : kind == Kind::Move ? picture->OnMouseMove : picture->OnMouseUp;
    if (handler) handler(input);
}

void TablePage::Press(QMouseEvent* event, bool isDouble) {
    event->accept();
    ForgetLostCapture(*event);
    QWidget* control = Receiver(TablePoint(*event));
    if (!control) return;
    if (event->button() == Qt::LeftButton) {
        Capture_ = control;
        // A double click's second press captures but is no click candidate, so its release does
        // not call OnClick again.
        ClickCandidate_ = isDouble ? nullptr : control;
    }
    Deliver(control, Kind::Down, MakeInput(control, event, isDouble));
}

void TablePage::mousePressEvent(QMouseEvent* event) { Press(event, false); }

void TablePage::mouseDoubleClickEvent(QMouseEvent* event) { Press(event, true); }

void TablePage::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    ForgetLostCapture(*event);
    QWidget* control = Receiver(TablePoint(*event));
    if (control) Deliver(control, Kind::Move, MakeInput(control, event, false));
}

void TablePage::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const QPoint point = TablePoint(*event);
    // A guarded pointer, since OnClick may delete the control before the release is delivered.
    QPointer<QWidget> control = Receiver(point);
    bool click = false;
    if (event->button() == Qt::LeftButton) {
        // A click needs the release to fall inside the control that took the press; dragging off
        // it and letting go is none.
        click = control && control == ClickCandidate_ && PlaceOf(control).contains(point);
        // Cleared before the handlers run, so they act on a page without a capture. Releasing
        // another button leaves the capture alone.
        Capture_ = nullptr;
        ClickCandidate_ = nullptr;
    }
    if (!control) return;
    // Built before OnClick, which may move the control and so change the relative position.
    const PointerInput input = MakeInput(control, event, false);
    auto* picture = qobject_cast<PictureWidget*>(control.data());
    if (click && picture && picture->OnClick) picture->OnClick();
    if (control) Deliver(control, Kind::Up, input);
}

void TablePage::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opening mid-drag would take the pointer, and the held card's
    // release would never arrive.
    if (Capture_)
        event->accept();
    else
        event->ignore();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The table page: the parent of every picture of the table. It routes the
// pointer the way the table's controls expect it:
//  - a move, press or release goes to the topmost visible, enabled child
//    whose rectangle holds the pointer; that child takes the event whether or
//    not it has a handler for it, and no child below it sees it;
//  - pressing the left button captures the pointer for the child it went to:
//    until the left button is released, every pointer event of the page goes
//    to that child, wherever the pointer is and whether the child is visible
//    or not; the capture ends before the release reaches the child;
//  - pressing another button captures nothing; while the left button holds
//    the capture, a right press opens no context menu: the press and its
//    release are the capturing child's, like every other event;
//  - a left press and release on the same child, released inside it, is a
//    click; the second press of a double click is no click.
// Moves arrive without a button held too (mouse tracking).
//
// The page is drawn at a zoom (platform/table_zoom.h): its controls are
// placed by their rectangles in table pixels and drawn at the zoomed ones,
// and every pointer position is turned into table pixels here, once, before
// it is routed: the controls' handlers, the clicks and what the table judges
// see table pixels only.
#pragma once

#include <QPointer>
#include <QWidget>

#include "table/table_zoom.h"

class PictureWidget;
struct PointerInput;

class TablePage : public QWidget {
    Q_OBJECT
public:
    explicit TablePage(QWidget* parent = nullptr);

    // The topmost visible, enabled child whose rectangle holds the point
    // (in table pixels).
    QWidget* ControlAt(const QPoint& point) const;

    const TableZoom& Zoom() const { return Zoom_; }
    // Draws the page at another zoom: every control keeps its place in table
    // pixels, and pictures are drawn for their new size.
    virtual void SetZoom(const TableZoom& zoom);
    // A control's place on the page, in table pixels.
    void Place(QWidget* control, const QRect& tableRect) const;
    void MoveTo(QWidget* control, QPoint tablePoint) const;
    QRect PlaceOf(const QWidget* control) const;
    // Where a pointer event is, in table pixels.
    QPoint TablePoint(const QMouseEvent& event) const;
    QWidget* CaptureControl() const { return Capture_; }
    // Ends a capture before its release: the pointer goes where it points again.
    void ReleaseCapture();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The release that ends the capture will never come: the pointer moved
    // or was pressed again without the left button held (a menu or a box
    // took it mid-press). The capture has been released already.
    virtual void CaptureLost(QWidget* control) { Q_UNUSED(control); }

private:
    void ForgetLostCapture(const QMouseEvent& event);
    enum class Kind { Down, Move, Up };
    void Press(QMouseEvent* event, bool isDouble);
    QWidget* Receiver(const QPoint& point) const;
    PointerInput MakeInput(QWidget* control, QMouseEvent* event, bool isDouble) const;
    static void Deliver(QWidget* control, Kind kind, const PointerInput& input);

    TableZoom Zoom_;
    QPointer<QWidget> Capture_;
    QPointer<QWidget> ClickCandidate_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/paint_counter.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>

#include "table/frame_shape.h"
#include "table/picture_widget.h"

namespace {

// The pixels a frame draws: its 1-pixel outline, nothing inside.
QRegion OutlineOf(const QWidget* frame) {
    const QRect all = frame->rect();
    return QRegion(all) - QRegion(all.adjusted(1, 1, -1, -1));
}

// What of the paint region the widget really paints over: a picture only
// where its picture lies, a frame only on its outline, a bare container
// (a plain widget that neither fills nor draws) nothing.
QRegion PaintedPart(const QWidget* widget, const QRegion& region) {
    if (widget->isWindow() || widget->autoFillBackground()) return region;
    if (const auto* picture = qobject_cast<const PictureWidget*>(widget)) {
        if (!picture->HasPicture()) return {};
        if (picture->Stretch()) return region;
        return region & QRect(QPoint(0, 0), picture->Picture().size());
    }
    if (qobject_cast<const FrameShape*>(widget)) return region & OutlineOf(widget);
    if (widget->metaObject() == &QWidget::staticMetaObject) return {};
    return region;
}

}  // namespace

long long AreaOf(const QRegion& region) {
    long long area = 0;
    for (const QRect& rect : region) area += static_cast<long long>(rect.width()) * rect.height();
    return area;
}

PaintCounter::PaintCounter(QWidget* window) : Window_(window) { qApp->installEventFilter(this); }

PaintCounter::~PaintCounter() { qApp->removeEventFilter(this); }

void PaintCounter::Reset() {
    Painted_ = 0;
    DirtyBefore_ = 0;
    Dirty_ = QRegion();
}

long long PaintCounter::Dirty() const { return DirtyBefore_ + AreaOf(Dirty_); }

void PaintCounter::EndRepaint() {
    DirtyBefore_ += AreaOf(Dirty_);
    Dirty_ = QRegion();
}

double PaintCounter::PaintedPerDirty() const {
    const long long dirty = Dirty();
    return dirty == 0 ? 0.0 : double(Painted_) / double(dirty);
}

// Qt repaints a window when it handles the window's update request.
bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::UpdateRequest && watched == Window_) EndRepaint();
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != Window_) return false;
    const QRegion painted = PaintedPart(widget, static_cast<QPaintEvent*>(event)->region() & widget->rect());
    const QPoint offset = widget->mapTo(Window_, QPoint(0, 0));
    Painted_ += AreaOf(painted);
    Dirty_ += painted.translated(offset);
    return false;
}

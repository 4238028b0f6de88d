// SPDX-License-Identifier: GPL-3.0-or-later
// Counts what Qt paints in one window: every paint event of every widget in
// it, in the window's coordinates, one repaint of the window at a time.
// Painted is the sum of the pixels each widget painted; dirty is, summed over
// the repaints, the area of their union: the pixels that changed. A window
// that paints each pixel once has painted == dirty. (Pixels Qt moves by
// copying, as it does for an opaque control that moves, are neither.)
#pragma once

#include <QObject>
#include <QRegion>

class QWidget;

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window);
    ~PaintCounter() override;

    void Reset();
    long long Painted() const { return Painted_; }
    long long Dirty() const;
    // 1 when nothing was painted twice; 0 when nothing was painted.
    double PaintedPerDirty() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndRepaint();

    QWidget* Window_;
    long long Painted_ = 0;
    long long DirtyBefore_ = 0;  // of the repaints before the current one
    QRegion Dirty_;              // of the current repaint
};

// The number of pixels of a region (its rectangles never overlap).
long long AreaOf(const QRegion& region);

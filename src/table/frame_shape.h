// SPDX-License-Identifier: GPL-3.0-or-later
// The target frame: a see-through rectangle whose 1-pixel outline is the
// colour-inverse of whatever lies beneath it, so it shows on any background.
// The outline is drawn with a black pen in the not-xor mix mode
// (NOT (source XOR screen)); the white fill in that mode leaves every pixel
// inside unchanged, so it is not drawn at all.
//
// For the back of a class (high contrast) an inverted hairline is too thin
// and too faint on a mid-tone table: the outline is then a black band
// HighContrastWidth pixels wide along the inside of the frame, which stands
// at least 3 : 1 against every table background and lighter ones.
//
// On a zoomed table both are as wide as the zoom makes a table pixel: the
// lines are table pixels wide, not screen pixels.
#pragma once

#include <QWidget>

class FrameShape : public QWidget {
    Q_OBJECT
public:
    explicit FrameShape(QWidget* parent = nullptr);

    static constexpr int HighContrastWidth = 3;
    void SetHighContrast(bool on);
    bool HighContrast() const { return HighContrast_; }
    // How many widget pixels a table pixel takes.
    void SetZoom(double zoom);
    // The outline's width in widget pixels.
    int LineWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool HighContrast_ = false;
    double Zoom_ = 1.0;
};

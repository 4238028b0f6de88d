// The target frame: a see-through rectangle whose 1-pixel outline is the
// colour-inverse of whatever lies beneath it, so it shows on any background.
// The outline is drawn with a black pen in the not-xor mix mode
// (NOT (source XOR screen)); the white fill in that mode leaves every pixel
// inside unchanged, so it is not drawn at all.
#pragma once

#include <QWidget>

class FrameShape : public QWidget {
    Q_OBJECT
public:
    explicit FrameShape(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

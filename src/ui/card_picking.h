// SPDX-License-Identifier: GPL-3.0-or-later
// Answering without dragging: a card is picked with a click or a key, stays
// lifted with an outline round it, and is then put into the frame (or back)
// with a second click or a key.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <optional>

class PictureWidget;
class QKeyEvent;
class QMouseEvent;
class QPainter;

// Tells a click on the table from a drag the way the desktop does: a left
// press and release with the pointer kept within the drag distance.
class ClickTracker {
public:
    struct Click {
        QPointer<QWidget> Control;  // the table control the press went to
        QPoint Point;               // where the press was, in table pixels
    };
    // How a left press ended. A still press never moved past the drag
    // distance: it drops nothing. It is a click unless it was the second
    // press of a double click.
    struct Ending {
        bool Still = false;
        std::optional<Click> AsClick;
    };

    // The drag distance is the desktop's, measured on the screen; the point
    // the click is judged at is the press's in table pixels.
    void Press(const QMouseEvent& event, QWidget* control, QPoint tablePoint, bool secondOfDouble);
    void Move(const QMouseEvent& event);
    Ending Release(const QMouseEvent& event);
    // A left press is held and has not moved past the drag distance yet.
    bool HoldingStill() const { return Pressed_ && !Moved_; }
    // A left press is held and has moved past the drag distance.
    bool Dragging() const { return Pressed_ && Moved_; }

private:
    bool Pressed_ = false;
    bool Moved_ = false;
    bool SecondOfDouble_ = false;
    QPointF PressedAt_;
    Click Press_;
};

// The outline round a picked card: a bright band between two dark lines, so
// it shows on light and dark pictures alike. For the back of a class
// (high contrast) the outer dark line is 3 pixels wide, black against every
// table, and the bright band 3 pixels inside it. It lies over the drag card
// as its child and moves and hides with it.
class SelectionOutline : public QWidget {
    Q_OBJECT
public:
    SelectionOutline(QWidget* card, bool highContrast, double zoom);
    static constexpr int Width = 6;
    static constexpr int HighContrastLine = 3;
    static const QColor BandColour;

    // The band drawn inside `area` of the painter's widget, at the zoom.
    static void Paint(QPainter& painter, const QRect& area, bool highContrast, double zoom);
    void SetZoom(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HighContrast_;
    double Zoom_;
};

// The mark of the table holding the keys with no card picked: the picked
// card's band along the table's edge, shown only while the keys are in use
// (a pointer press hides it until the next key). It covers nothing but the
// band, and is disabled so that the table's pointer routing passes it by.
class KeysMark : public QWidget {
    Q_OBJECT
public:
    explicit KeysMark(QWidget* table);
    void SetHighContrast(bool on);
    void SetZoom(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateMask();

    bool HighContrast_ = false;
    double Zoom_ = 1.0;
};

// The picked card: its slot while it waits for the frame, and the last slot
// picked this round, from which the arrow keys move on.
class CardPick {
public:
    int Slot() const { return Slot_; }
    int LastSlot() const { return LastSlot_; }
    // Outlines the drag card, which stands in for the card in `slot`.
    void Set(int slot, PictureWidget* dragCard);
    void Clear();
    // A new round: nothing picked, the keys start again from the ends.
    void Forget();
    SelectionOutline* Outline() const { return Outline_; }
    // Outlines made from now on are drawn for the back of a class.
    void SetHighContrast(bool on);
    void SetZoom(double zoom);

private:
    bool HighContrast_ = false;
    double Zoom_ = 1.0;
    int Slot_ = 0;
    int LastSlot_ = 0;
    QPointer<SelectionOutline> Outline_;
};

// What a key does on the card table. Keys held with Ctrl, Alt or Meta are
// left to the window.
struct TableKey {
    enum class Action { Next, Previous, Pick, PutIntoFrame, PutBack, Deal };
    Action Does;
    int Slot = 0;  // the card a digit key picks, 1 to 5
};
std::optional<TableKey> TableKeyFor(const QKeyEvent& event);
// The name of the key that deals ("F2"), for the words that tell a pupil
// which key to press: they name the key the table really takes.
QString DealKeyName();

// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology is told about the controls the program draws
// itself. Roles: a picture that takes a click is a button, any other picture
// and the frame are graphics, the clip player is an animation, and a notice
// is a notification, which a screen reader reads out when it shows. Their
// names are set by whoever fills them.
#pragma once

#include <QWidget>

// Installs the roles once for the whole program; later calls do nothing.
void InstallAccessibleControls();

// A page lies over the controls of its parent: while it shows, the controls
// wholly beneath it are not shown to screen readers, though they stay as
// they are (and come back as they were when the page goes).
void MarkAsCoveringPage(QWidget* page);

// Something said once to a screen reader, such as an answer's 正确 or 错误
// with the score: a notification that shows as it is made and keeps its
// words. A screen reader takes its events a moment late and only then asks
// for the name; a notice that a later one had renamed would have it read
// the later words twice. It lies over its parent, draws nothing and takes
// no pointer input (the table routes the pointer to its own children only).
class ScreenReaderNotice : public QWidget {
    Q_OBJECT
public:
    ScreenReaderNotice(QWidget* parent, const QString& said, const QString& detail);
};

// Where a screen reader is told the keys are.
//
// Orca 43 says a focus move only for an object that reports itself focusable
// and focused, and once per object: a second move to the object it is on
// already is not said. Qt 6.4's AT-SPI bridge reports the focused state only
// for the widget with the keyboard focus and sends no announcements. A table
// of cards keeps the keyboard focus for all of its keys, so the control that
// stands for the keys' place on it (a card, the frame, a page) is named here:
// that control reports itself focusable and focused while its parent has the
// keyboard focus, the parent itself does not, and moving to the control the
// focus is on already gives it a fresh accessible object, which a screen
// reader then says again.
class ScreenReaderFocus {
public:
    // The keys' place is now `control`, a child of the widget that keeps the
    // keyboard focus. Said at once when that widget has the focus, else when
    // it gets it back. nullptr: the widget itself.
    static void MoveTo(QWidget* control);
    static QWidget* Holder();
    // `parent` has just got the keyboard focus back (after a menu, a box,
    // another window): the control holding its place is said again, after Qt
    // has said the parent itself.
    static void ParentFocused(QWidget* parent);
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's text at the window's zoom: the menu bar, the menus, the
// status bar and every box (the summary, errors, the name box) take the
// desktop's own fonts made as many times larger as the table is zoomed, so
// that a projector's back row reads the menus as it sees the cards. Qt draws
// text at whatever size a font asks for, and lays out the menus and boxes
// round it; nothing else of theirs needs to know the zoom.
#pragma once

#include <QFont>

class ZoomedFonts {
public:
    // The desktop's fonts, as they are before any zoom.
    ZoomedFonts();

    // Makes the application's fonts the desktop's at `zoom` (1: the desktop's own).
    void Apply(double zoom) const;

    // `font` made `zoom` times larger, in the unit it was given in.
    static QFont Scaled(QFont font, double zoom);

private:
    struct ClassFont {
        const char* ClassName;
        QFont AtOne;
    };
    QFont Default_;
    // Desktops may give these their own font (the platform theme's menu,
    // status bar and box fonts): each is zoomed from its own.
    ClassFont Classes_[6];
};

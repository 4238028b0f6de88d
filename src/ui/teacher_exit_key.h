// SPDX-License-Identifier: GPL-3.0-or-later
// The kiosk's way out: Ctrl+Shift+Q, pressed in whichever of the program's
// windows has the keys (the main window, the name box, an error box, a menu).
// A window shortcut would be blocked by a box that is open, and a pupil can
// always leave one open.
#pragma once

#include <QObject>

class TeacherExitKey : public QObject {
    Q_OBJECT
public:
    // Watches every key the application receives from now on.
    explicit TeacherExitKey(QObject* parent = nullptr);

    static bool IsExitKey(int key, Qt::KeyboardModifiers modifiers);

signals:
    // The keys were pressed; the boxes and menus that were open have been
    // asked to close, so the window can be closed once they have.
    void Pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/teacher_exit_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TeacherExitKey::TeacherExitKey(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool TeacherExitKey::IsExitKey(int key, Qt::KeyboardModifiers modifiers) {
    const auto held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return key == Qt::Key_Q && held == (Qt::ControlModifier | Qt::ShiftModifier);
}

bool TeacherExitKey::eventFilter(QObject*, QEvent* event) {
    // The first object a press reaches (the window it came to, before the
    // widget with the focus) takes it: it goes no further.
    if (event->type() != QEvent::KeyPress) return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    if (press->isAutoRepeat() || !IsExitKey(press->key(), press->modifiers())) return false;
    // Each box and menu ends its own loop once it is closed; the window is
    // closed after them.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (window->isModal() || window->windowType() == Qt::Popup)) window->close();
    emit Pressed();
    return true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The bare window as a program of its own: the floor that the program's own
// start-up (exec until its main window is mapped) is measured against.
#include <QApplication>

#include "support/bare_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const auto window = MakeBareWindow();
    window->show();
    return application.exec();
}

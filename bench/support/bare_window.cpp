// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bare_window.h"

#include <QMenuBar>
#include <QStatusBar>

// Builds the window without showing it and hands it to the caller; its menu bar, status bar and
// central widget are Qt children, destroyed along with it.
std::unique_ptr<QMainWindow> MakeBareWindow() {
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(BareWindowTitle);
    window->setCentralWidget(new QWidget);
    window->centralWidget()->setFixedSize(693, 433);
    for (const char* title : {"硬件学习", "游戏选择", "背景设置", "关闭音乐", "使用帮助"}) window->menuBar()->addMenu(title)->addAction("Item");
    window->setStatusBar(new QStatusBar);
    window->statusBar()->showMessage("Ready");
    return window;
}

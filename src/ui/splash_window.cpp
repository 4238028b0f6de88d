// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splash_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWindow>

#include "formats/picture.h"
#include "table/picture_widget.h"
#include "ui/window_placement.h"

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("欢迎使用本软件"));
    setFixedSize(367, 265);
    setAutoFillBackground(true);
    Picture_ = new PictureWidget(this);
    Picture_->setGeometry(rect());
    Picture_->SetStretch(true);
    Picture_->SetPicture(LoadEmbeddedPicture(":/pictures/splash.jpg", size()));
}

bool SplashWindow::HasPicture() const { return Picture_->HasPicture(); }

void SplashWindow::ShowPainted() {
    MoveToDesktopCentre(this);
    show();
    CentreAgainOnceFramed(this);
    raise();
    activateWindow();
    // Wait until the window system has mapped and exposed the window, then
    // paint at once, so the picture is on screen before the long blocking
    // steps of start-up.
    QDeadlineTimer deadline(3000);
    while (!(windowHandle() && windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    repaint();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

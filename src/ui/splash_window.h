// SPDX-License-Identifier: GPL-3.0-or-later
// The splash window: the welcome picture that stays on screen while the main
// window starts up, taken down by the main window after its start-up pause.
#pragma once

#include <QWidget>

class PictureWidget;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // Shows the window centred and brought to the front, and returns once its
    // picture is really on screen (or after a bounded wait without a display
    // that reports exposure).
    void ShowPainted();

    bool HasPicture() const;

private:
    PictureWidget* Picture_ = nullptr;
};

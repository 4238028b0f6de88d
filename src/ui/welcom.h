// The splash window shown while the main window starts up.
#pragma once

#include <QWidget>

class PictureWidget;

class TWelcomForm : public QWidget {
    Q_OBJECT
public:
    explicit TWelcomForm(QWidget* parent = nullptr);

    // Shows the window centred and brought to the front, and returns once its
    // picture is really on screen (or after a bounded wait without a display
    // that reports exposure).
    void ShowPainted();

    PictureWidget* Image1 = nullptr;
};

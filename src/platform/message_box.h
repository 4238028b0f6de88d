// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two kinds of boxes, the error report and the application
// title. Every box goes through one presenter; tests install their own to
// read what would have been shown without running a modal loop.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QMessageBox;
class QWidget;

enum class BoxKind { Plain, Error };

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows a modal box and returns when it has been closed.
    virtual void Show(BoxKind kind, const QString& title, const QString& text) = 0;
};

// Replaces the presenter; returns the previous one. The default presenter
// shows real QMessageBoxes: Plain has no icon, Error the stop icon; one OK
// button that Enter, Esc and the close box all answer; text wrapped to at
// most half the screen width; centred on the screen; application modal.
// Passing nullptr puts the default presenter back.
std::unique_ptr<MessagePresenter> SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter);

// The box the default presenter shows, built but not yet shown (it centres
// itself on the screen when shown).
std::unique_ptr<QMessageBox> MakeMessageBox(BoxKind kind, const QString& title, const QString& text);

// "MyGame.EXE" -> "Mygame": the file name without its folder, cut at its
// first ".", every letter after the first in lower case.
QString ApplicationTitleFor(const QString& executablePath);
// The title of this process (from QCoreApplication::applicationFilePath()).
QString ApplicationTitle();

// The error box text: the message, with "." appended when its last byte
// sorts above "." (an empty message stays empty).
std::string ErrorBoxText(std::string_view message);

// The plain message box (UTF-8 text), titled with the application title.
void ShowPlainMessage(const std::string& text);
// The error box for an error that escaped a handler.
void ShowErrorBox(const std::string& message);

// Runs one handler from the event loop: an exception ends the handler where
// it was raised and is shown in the error box; the caller then goes on.
template <class Handler>
void RunGuarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    } catch (...) {
        ShowErrorBox("Unknown error");
    }
}

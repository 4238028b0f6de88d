// SPDX-License-Identifier: GPL-3.0-or-later
// The music switch: the background music that loops for the whole run, and
// the menu bar item 关闭音乐 / 开启音乐 that switches it off and on.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QAction;

// Talks to the music device with its command strings. The device posts the
// end of every "play … notify" to this object; at the end of the piece it is
// started again from the beginning, for as long as looping is on.
class MusicSwitch : public QObject {
    Q_OBJECT
public:
    explicit MusicSwitch(QObject* parent = nullptr);

    // The menu bar item; its caption says what a click will do.
    QAction* Item() const { return Item_; }

    // Start-up: opens the music file and plays it. A device that cannot be
    // opened is reported here, before the window's start-up pause. Started
    // switched off, it opens nothing: the caption offers 开启音乐, the file
    // is opened when the music is first switched on, and a device that
    // cannot play is reported then.
    void Start(bool playing = true);
    // Looping begins once start-up is over, if the music plays.
    void StartLooping();
    // The close of the window: looping off and the device closed, if the
    // music was ever opened.
    void Close();
    // The item's command: off when playing, on again (where it stopped) when off.
    void Toggle();

    bool Looping() const { return Looping_; }

    // Sees every music command with its reply and success, for checking the
    // music channel from outside.
    std::function<void(const std::string& command, const std::string& reply, bool ok)> CommandTrace;

protected:
    bool event(QEvent* event) override;

private:
    std::string SendCommand(const std::string& command);
    // Opens the music file unless it is open; whether it is.
    bool Open();
    void OnMusicNotify();

    QAction* Item_ = nullptr;
    bool Looping_ = false;
    bool LastCommandOk_ = false;
    bool Opened_ = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The music device: understands the media-control command strings the
// program sends for its background music, over the shared audio output.
//
//   open <file> alias <alias>   play <alias> [notify]   stop <alias>
//   seek <alias> to start       status <alias> mode     close <alias>
//
// Keywords and the alias are compared without regard to case; words are
// split on blanks. Anything else, an unknown alias, or a second open of an
// open alias fails with a non-zero status and an empty reply.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <string>
#include <string_view>

// Posted to the notify receiver, on the UI thread, when a command given with
// "notify" ends: the piece played to its end, or a later stop, close or play
// cut it short. One event per such command.
class MciNotifyEvent : public QEvent {
public:
    MciNotifyEvent();
    static QEvent::Type EventType();
};

// Status codes (0 = success).
enum MciStatus : int {
    MciSuccess = 0,
    MciUnknownCommand = 1,
    MciBadAlias = 2,
    MciAlreadyOpen = 3,
    MciCannotOpenFile = 4,
    MciNoAudioOutput = 5,
    MciCannotPlay = 6,
};

class MciDevice {
public:
    MciDevice();
    ~MciDevice();
    MciDevice(const MciDevice&) = delete;
    MciDevice& operator=(const MciDevice&) = delete;

    // Sends one command; returns its status and fills reply. notifyReceiver
    // receives the MciNotifyEvent of a command carrying "notify".
    int Send(std::string_view command, std::string& reply, QObject* notifyReceiver);

private:
    struct Impl;
    Impl* Impl_;
};

// The program's one device.
MciDevice& TheMciDevice();

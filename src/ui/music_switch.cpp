// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/music_switch.h"

#include <QAction>

#include "game/pack_layout.h"
#include "media/mci_device.h"
#include "platform/message_box.h"

namespace {
const QString MusicOffCaption = QStringLiteral("关闭音乐");
const QString MusicOnCaption = QStringLiteral("开启音乐");
constexpr const char* MusicErrorMessage = "音乐设备启用出错！";
}  // namespace

MusicSwitch::MusicSwitch(QObject* parent) : QObject(parent), Item_(new QAction(MusicOffCaption, this)) {
    connect(Item_, &QAction::triggered, this, [this] { RunGuarded([this] { Toggle(); }); });
}

// Started switched off, nothing of the music is made: opening builds the
// synthesizer, its font and its worker thread, megabytes a lesson without
// music would carry for nothing. They come with the first switching on.
void MusicSwitch::Start(bool playing) {
    Item_->setText(playing ? MusicOffCaption : MusicOnCaption);
    if (!playing) return;
    if (!Open()) ShowPlainMessage(MusicErrorMessage);
    SendCommand("play mid notify");
}

bool MusicSwitch::Open() {
    if (Opened_) return true;
    SendCommand(std::string("open ") + PackLayout::Music + " alias mid");
    Opened_ = LastCommandOk_;
    return Opened_;
}

// Music switched off before this call stays unlooped, because the caption then reads 开启音乐.
void MusicSwitch::StartLooping() { Looping_ = Item_->text() == MusicOffCaption; }

// Switching off keeps what the music was built with, so switching on again
// is instant; only the close lets it go.
void MusicSwitch::Close() {
    Looping_ = false;
    if (!Opened_) return;
    SendCommand("close mid");
    Opened_ = false;
}

std::string MusicSwitch::SendCommand(const std::string& command) {
    std::string reply;
    LastCommandOk_ = TheMciDevice().Send(command, reply, this) == 0;
    if (CommandTrace) CommandTrace(command, reply, LastCommandOk_);
    return reply;
}

bool MusicSwitch::event(QEvent* event) {
    if (event->type() == MciNotifyEvent::EventType()) {
        RunGuarded([this] { OnMusicNotify(); });
        return true;
    }
    return QObject::event(event);
}

void MusicSwitch::OnMusicNotify() {
    if (!Looping_) return;
    if (SendCommand("Status mid mode") == "stopped") {
        SendCommand("seek mid to start");
        SendCommand("play mid notify");
    }
}

void MusicSwitch::Toggle() {
    if (Item_->text() == MusicOffCaption) {
        Item_->setText(MusicOnCaption);
        Looping_ = false;
        SendCommand("stop mid");
        return;
    }
    Item_->setText(MusicOffCaption);
    Open();  // a device that cannot open cannot play either, and says so below
    SendCommand("play mid notify");
    if (LastCommandOk_)
        Looping_ = true;
    else
        ShowPlainMessage(MusicErrorMessage);
}

// The music switch and the restart of the background music at its end.
#include <QAction>

#include "media/mci_device.h"
#include "platform/message_box.h"
#include "ui/sf.h"

namespace {
// These captions are also the switch's state: N7Click compares the item's text with them to decide
// which way to go.
const QString MusicOffCaption = QStringLiteral("关闭音乐");
const QString MusicOnCaption = QStringLiteral("开启音乐");
constexpr const char* MusicErrorMessage = "音乐设备启用出错！";
}  // namespace

void TMainForm::StartMusic() {
    N7->setText(MusicOffCaption);
    SendMci("open bg.mid alias mid");
    if (!MciOk_) ShowPlainMessage(MusicErrorMessage);
    SendMci("play mid notify");
}

void TMainForm::CloseMusic() {
    MusicLoopOn_ = false;
    SendMci("close mid");
}

// Each command overwrites MciOk_, so a caller must read it before sending the next one.
std::string TMainForm::SendMci(const std::string& command) {
    std::string reply;
    MciOk_ = TheMciDevice().Send(command, reply, this) == 0;
    if (MciTrace) MciTrace(command, reply, MciOk_);
    return reply;
}

void TMainForm::MciNotify() {
    if (!MusicLoopOn_) return;
    if (SendMci("Status mid mode") == "stopped") {
        // A finished tune stands at its end, and play goes on from the current position, so it has
        // to be rewound first.
        SendMci("seek mid to start");
        SendMci("play mid notify");
    }
}

void TMainForm::N7Click() {
    if (N7->text() == MusicOffCaption) {
        N7->setText(MusicOnCaption);
        // Cleared before the stop command, so that a notification it causes cannot start the music
        // again.
        MusicLoopOn_ = false;
        SendMci("stop mid");
        return;
    }
    N7->setText(MusicOffCaption);
    SendMci("play mid notify");
    if (MciOk_)
        MusicLoopOn_ = true;
    else
        ShowPlainMessage(MusicErrorMessage);
}

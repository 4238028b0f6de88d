// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/mci_device.h"
#include "media/mci_command.h"
#include "media/music_piece.h"
#include "platform/audio_output.h"
#include "platform/file_io.h"

#include <QCoreApplication>

#include <memory>

MciNotifyEvent::MciNotifyEvent() : QEvent(EventType()) {}

QEvent::Type MciNotifyEvent::EventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

struct MciDevice::Impl {
    std::string Alias;  // lower case; empty while the device is closed
    std::unique_ptr<MusicPiece> Piece;
    // The receiver of the one command whose "notify" is still outstanding.
    QPointer<QObject> NotifyReceiver;
    bool NotifyPending = false;

    int Run(const MciCommand& command, std::string& reply, QObject* receiver);
    int Open(const MciCommand& command);
    int Play(bool notify, QObject* receiver);
    int Seek();
    int Stop();
    int Close();
    void AwaitNotify(QObject* receiver);
    void SendPendingNotify();
};

namespace {

// Empty when the file cannot be read or is too large to be music.
QByteArray ReadMusicFile(const std::string& fileName) {
    const FileBytes file = ReadFileUpTo(fileName, MaxMidiBytes);
    if (file.Result != FileBytes::Outcome::Read) return {};
    return QByteArray(file.Bytes.data(), qsizetype(file.Bytes.size()));
}

}  // namespace

int MciDevice::Impl::Run(const MciCommand& command, std::string& reply, QObject* receiver) {
    if (command.Verb == MciVerb::Open) return Open(command);
    if (Alias.empty() || command.Alias != Alias) return MciBadAlias;
    switch (command.Verb) {
    case MciVerb::Play: return Play(command.Notify, receiver);
    case MciVerb::Seek: return Seek();
    case MciVerb::Stop: return Stop();
    case MciVerb::Close: return Close();
    case MciVerb::Status: reply = Piece->IsPlaying() ? "playing" : "stopped"; return MciSuccess;
    case MciVerb::Open: break;
    }
    return MciUnknownCommand;
}

int MciDevice::Impl::Open(const MciCommand& command) {
    // One device at a time: the audio output has one music stream.
    if (!Alias.empty()) return MciAlreadyOpen;
    const QByteArray bytes = ReadMusicFile(command.File);
    if (!LooksLikeMidi(bytes)) return MciCannotOpenFile;
    if (!EnsureAudioOutput()) return MciNoAudioOutput;
    Piece = MusicPiece::Load(bytes);
    if (!Piece) return MciCannotOpenFile;
    Piece->OnFinished = [this] { SendPendingNotify(); };
    Alias = command.Alias;
    return MciSuccess;
}

// A new play cuts short the notify of the one before it and plays on from
// where the piece stands.
int MciDevice::Impl::Play(bool notify, QObject* receiver) {
    SendPendingNotify();
    if (!Piece->Play()) return MciCannotPlay;
    if (notify) AwaitNotify(receiver);
    // At the end already: this play is over as soon as it starts.
    if (Piece->AtEnd()) SendPendingNotify();
    return MciSuccess;
}

int MciDevice::Impl::Seek() {
    SendPendingNotify();
    return Piece->Rewind() ? MciSuccess : MciCannotPlay;
}

int MciDevice::Impl::Stop() {
    SendPendingNotify();
    Piece->Pause();
    return MciSuccess;
}

int MciDevice::Impl::Close() {
    SendPendingNotify();
    Piece.reset();
    Alias.clear();
    return MciSuccess;
}

void MciDevice::Impl::AwaitNotify(QObject* receiver) {
    NotifyReceiver = receiver;
    NotifyPending = true;
}

// Posted, not sent: the receiver handles it from its event loop, like any
// other queued window message, also when the cause was a command it sent.
void MciDevice::Impl::SendPendingNotify() {
    if (!NotifyPending) return;
    NotifyPending = false;
    if (NotifyReceiver) QCoreApplication::postEvent(NotifyReceiver, new MciNotifyEvent);
    NotifyReceiver = nullptr;
}

MciDevice::MciDevice() : Impl_(new Impl) {}

MciDevice::~MciDevice() {
    delete Impl_;
}

int MciDevice::Send(std::string_view command, std::string& reply, QObject* notifyReceiver) {
    reply.clear();
    const std::optional<MciCommand> parsed = ParseMciCommand(command);
    const int status = parsed ? Impl_->Run(*parsed, reply, notifyReceiver) : int(MciUnknownCommand);
    if (status != MciSuccess) reply.clear();
    return status;
}

MciDevice& TheMciDevice() {
    static MciDevice device;
    return device;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The events of one track of a Standard MIDI File, read in order with their
// times, for the readers of a piece (the player's form, what it needs to be
// played). Everything here treats the bytes as hostile.
#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// A Standard MIDI File's header: "MThd", its length, format, track count
// and time division.
inline constexpr qsizetype MidiHeaderSize = 14;

// Appends a MIDI variable-length number (at most four bytes of seven bits).
void AppendVariableLength(QByteArray& out, quint32 value);

// The data of every "MTrk" chunk the header announces, in file order,
// chunks of other types skipped. Empty when the layout is broken.
std::vector<QByteArray> TrackChunks(const QByteArray& smf);

// One event of a track, with its time from the start of the track.
struct TrackEvent {
    quint64 Tick = 0;
    QByteArray Bytes;  // status byte and everything after it
    bool IsTempo = false;
};

// Reads the events of one track in order, running status included. It stops
// at the end-of-track event, at the end of the data, or at the first damage.
class TrackReader {
public:
    explicit TrackReader(QByteArray data) : Data_(std::move(data)) {}

    std::optional<TrackEvent> Next();

private:
    std::optional<quint32> VariableLength();
    std::optional<TrackEvent> Channel(TrackEvent& event, quint8 status);
    std::optional<TrackEvent> WithLength(TrackEvent& event, QByteArray head);

    QByteArray Data_;
    qsizetype Pos_ = 0;
    quint64 Tick_ = 0;
    quint8 RunningStatus_ = 0;
};

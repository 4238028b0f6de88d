// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/midi_track_reader.h"

#include <QtEndian>

// Cuts a Standard MIDI File into its track chunks and decodes one track into timed events. Each
// Next call adds a delta time to the running tick, settles the status byte, then lets Channel or
// WithLength take the rest, all moving one shared read position. Damage, end of track and end of
// data alike give nullopt, and the position is not put back, so a caller stops at the first one.
void AppendVariableLength(QByteArray& out, quint32 value) {
    // Groups are made lowest first and appended in reverse: 200 gives 0x48, then 0x81, and goes
    // out as 81 48. Five groups hold any 32-bit value.
    char reversed[5];
    int count = 0;
    reversed[count++] = char(value & 0x7F);
    while ((value >>= 7) != 0) reversed[count++] = char(0x80 | (value & 0x7F));
    while (count > 0) out.append(reversed[--count]);
}

std::vector<QByteArray> TrackChunks(const QByteArray& smf) {
    if (smf.size() < MidiHeaderSize) return {};
    const uchar* bytes = reinterpret_cast<const uchar*>(smf.constData());
    std::vector<QByteArray> tracks;
    int tracksLeft = qFromBigEndian<quint16>(bytes + 10);
    qsizetype at = MidiHeaderSize;
    while (tracksLeft > 0) {
        // A chunk cut short discards the tracks already found too.
        if (smf.size() - at < 8) return {};
        const quint32 length = qFromBigEndian<quint32>(bytes + at + 4);
        if (length > quint64(smf.size() - at - 8)) return {};
        if (smf.mid(at, 4) == "MTrk") {
            tracks.push_back(smf.mid(at + 8, qsizetype(length)));
            --tracksLeft;
        }
        at += 8 + qsizetype(length);
    }
    return tracks;
}

std::optional<TrackEvent> TrackReader::Next() {
    const std::optional<quint32> delta = VariableLength();
    if (!delta || Pos_ >= Data_.size()) return std::nullopt;
    Tick_ += *delta;
    TrackEvent event;
    event.Tick = Tick_;
    quint8 status = quint8(Data_[Pos_]);
    if (status >= 0x80) {
        ++Pos_;
    } else if (RunningStatus_ != 0) {
        // Pos_ stays put, as this byte is already the first data byte.
        status = RunningStatus_;
    } else {
        return std::nullopt;  // data without a status
    }
    if (status < 0xF0) return Channel(event, status);
    RunningStatus_ = 0;  // system and meta events cancel running status
    if (status == 0xF0 || status == 0xF7) return WithLength(event, QByteArray(1, char(status)));
    if (status != 0xFF || Pos_ >= Data_.size()) return std::nullopt;
    const quint8 type = quint8(Data_[Pos_++]);
    if (type == 0x2F) return std::nullopt;  // end of track
    event.IsTempo = type == 0x51;
    return WithLength(event, QByteArray("\xFF", 1) + char(type));
}

std::optional<quint32> TrackReader::VariableLength() {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) {
        if (Pos_ >= Data_.size()) return std::nullopt;
        const quint8 byte = quint8(Data_[Pos_++]);
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) return value;
    }
    // A fourth byte that still announces another is damage, so values stay below 2^28.
    return std::nullopt;
}

std::optional<TrackEvent> TrackReader::Channel(TrackEvent& event, quint8 status) {
    RunningStatus_ = status;
    const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    if (Data_.size() - Pos_ < dataBytes) return std::nullopt;
    // The status is written out even where the track left it implied, so each event stands alone.
    event.Bytes = char(status) + Data_.mid(Pos_, dataBytes);
    Pos_ += dataBytes;
    return event;
}

std::optional<TrackEvent> TrackReader::WithLength(TrackEvent& event, QByteArray head) {
    const std::optional<quint32> length = VariableLength();
    if (!length || *length > quint64(Data_.size() - Pos_)) return std::nullopt;
    // The length is encoded afresh, so a padded 80 05 becomes 05.
    AppendVariableLength(head, *length);
    event.Bytes = head + Data_.mid(Pos_, qsizetype(*length));
    Pos_ += qsizetype(*length);
    return event;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Writes tiny Standard MIDI Files for the music device tests: one track, one
// tick per millisecond, a row of piano notes of equal length.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace midi_test {

inline void AppendBigEndian(QByteArray& out, std::uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

inline void AppendVariableLength(QByteArray& out, std::uint32_t value) {
    QByteArray reversed;
    reversed.append(char(value & 0x7F));
    while ((value >>= 7) != 0) reversed.append(char(0x80 | (value & 0x7F)));
    for (auto it = reversed.crbegin(); it != reversed.crend(); ++it) out.append(*it);
}

// noteCount notes of noteMilliseconds each, one after the other.
inline QByteArray MidiBytes(int noteCount, int noteMilliseconds) {
    QByteArray track;
    track.append("\x00\xFF\x51\x03", 4);  // tempo: 1,000,000 us per quarter
    AppendBigEndian(track, 1000000, 3);
    for (int i = 0; i < noteCount; ++i) {
        const char note = char(60 + i % 12);
        track.append('\x00').append('\x90').append(note).append('\x64');
        AppendVariableLength(track, std::uint32_t(noteMilliseconds));
        track.append('\x80').append(note).append('\x40');
    }
    track.append("\x00\xFF\x2F\x00", 4);  // end of track

    QByteArray file("MThd");
    AppendBigEndian(file, 6, 4);
    AppendBigEndian(file, 0, 2);     // format 0
    AppendBigEndian(file, 1, 2);     // one track
    AppendBigEndian(file, 1000, 2);  // ticks per quarter: 1 tick = 1 ms
    file.append("MTrk");
    AppendBigEndian(file, std::uint32_t(track.size()), 4);
    return file + track;
}

// The header of a format 1 file announcing trackCount tracks.
inline QByteArray MidiHeader(int trackCount) {
    QByteArray header("MThd");
    AppendBigEndian(header, 6, 4);
    AppendBigEndian(header, 1, 2);
    AppendBigEndian(header, std::uint32_t(trackCount), 2);
    AppendBigEndian(header, 1000, 2);
    return header;
}

// A chunk of any type with its length.
inline QByteArray MidiChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(type);
    AppendBigEndian(chunk, std::uint32_t(data.size()), 4);
    return chunk + data;
}

// A well-formed file whose one track begins with data bytes and no status:
// it opens, and then fails as soon as it plays.
inline QByteArray MidiThatFailsWhenPlayed() {
    return MidiHeader(1) + MidiChunk("MTrk", QByteArray(4, '\0'));
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace midi_test

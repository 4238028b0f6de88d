// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/midi_file.h"
#include "media/midi_track_reader.h"

#include <QtEndian>

#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

namespace {

constexpr qsizetype HeaderSize = MidiHeaderSize;

// MIDI files store their numbers big-endian; the caller checks the bounds.
template <typename Number>
Number BigEndianAt(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<Number>(bytes.constData() + at);
}

// RIFF numbers are little-endian.
quint32 LittleEndianAt(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void AppendBigEndian(QByteArray& out, quint32 value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

// "MThd" with its six bytes of format (0, 1 or 2), track count (at least one)
// and division, then chunks each lying whole inside the file, until as many
// "MTrk" chunks as the header announces. Chunks of other types between the
// tracks are skipped, as readers must.
bool LooksLikePlainMidi(const QByteArray& smf) {
    if (smf.size() < HeaderSize || !smf.startsWith("MThd")) return false;
    if (BigEndianAt<quint32>(smf, 4) != 6 || BigEndianAt<quint16>(smf, 8) > 2) return false;
    if (BigEndianAt<quint16>(smf, 10) == 0) return false;
    return !TrackChunks(smf).empty();
}

// How the merged file keeps the original's speed.
struct Timing {
    quint16 Division = 0;           // ticks per quarter note
    std::optional<quint32> Tempo;   // microseconds per quarter, fixed for SMPTE time
};

// An SMPTE division counts frames a second (as a negative byte: 24, 25, 29
// for 29.97 drop-frame, 30) and ticks a frame. A quarter note of one second
// (or 30/29.97 s) then has as many ticks as a second has.
std::optional<Timing> TimingOf(quint16 division) {
    if ((division & 0x8000) == 0) return Timing{division, std::nullopt};
    const int frames = -int(qint8(division >> 8));
    const int ticksPerFrame = division & 0xFF;
    if (frames <= 0 || ticksPerFrame == 0) return std::nullopt;
    if (frames == 29) return Timing{quint16(30 * ticksPerFrame), 1001001};  // 30e6 / 29.97
    return Timing{quint16(frames * ticksPerFrame), 1000000};
}

// All tracks merged into the one track of a format 0 file: events in order
// of time, those at the same time in track order, each with its own status.
// Under SMPTE time the file's tempo events mean nothing and are dropped.
QByteArray MergedTracks(const std::vector<QByteArray>& tracks, const Timing& timing) {
    QByteArray track;
    quint64 lastTick = 0;
    if (timing.Tempo) {
        track.append("\x00\xFF\x51\x03", 4);
        AppendBigEndian(track, *timing.Tempo, 3);
    }
    std::vector<TrackReader> readers(tracks.begin(), tracks.end());
    std::vector<TrackEvent> waiting(readers.size());
    using Key = std::pair<quint64, std::size_t>;  // time, track
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> next;
    auto advance = [&](std::size_t index) {
        std::optional<TrackEvent> event = readers[index].Next();
        while (event && timing.Tempo && event->IsTempo) event = readers[index].Next();
        if (!event) return;
        waiting[index] = std::move(*event);
        next.push({waiting[index].Tick, index});
    };
    for (std::size_t i = 0; i < readers.size(); ++i) advance(i);
    while (!next.empty()) {
        const std::size_t index = next.top().second;
        next.pop();
        // Within one track times only grow, so a delta fits where the track's did.
        AppendVariableLength(track, quint32(waiting[index].Tick - lastTick));
        track.append(waiting[index].Bytes);
        lastTick = waiting[index].Tick;
        advance(index);
    }
    track.append("\x00\xFF\x2F\x00", 4);
    QByteArray file("MThd");
    AppendBigEndian(file, 6, 4);
    AppendBigEndian(file, 0, 2);  // format 0
    AppendBigEndian(file, 1, 2);
    AppendBigEndian(file, timing.Division, 2);
    file.append("MTrk");
    AppendBigEndian(file, quint32(track.size()), 4);
    return file + track;
}

}  // namespace

// "RIFF", size, "RMID", then chunks; the "data" chunk holds the file.
QByteArray UnwrapRiffMidi(const QByteArray& bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "RMID") return bytes;
    const qsizetype end = qsizetype(std::min<quint64>(quint64(bytes.size()), 8 + quint64(LittleEndianAt(bytes, 4))));
    qsizetype at = 12;
    while (end - at >= 8) {
        const quint32 length = LittleEndianAt(bytes, at + 4);
        if (length > quint64(end - at - 8)) break;
        if (bytes.mid(at, 4) == "data") return bytes.mid(at + 8, qsizetype(length));
        at += 8 + qsizetype(length) + (length & 1);
    }
    return bytes;
}

bool LooksLikeMidi(const QByteArray& bytes) {
    return LooksLikePlainMidi(UnwrapRiffMidi(bytes));
}

QByteArray MidiForPlayer(const QByteArray& bytes) {
    const QByteArray smf = UnwrapRiffMidi(bytes);
    if (!LooksLikePlainMidi(smf)) return {};
    const quint16 division = BigEndianAt<quint16>(smf, 12);
    const int trackCount = BigEndianAt<quint16>(smf, 10);
    if ((division & 0x8000) == 0 && trackCount <= MostTracksPlayed) return smf;
    const std::optional<Timing> timing = TimingOf(division);
    if (!timing) return {};
    return MergedTracks(TrackChunks(smf), *timing);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi_writer.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "byte_writer.h"

namespace {

// An event waiting for its place in a track: the tick counts from the start of the piece and the
// bytes carry no delta time. Notes can therefore be added in any order before TrackChunk sorts
// them.
struct TimedEvent {
    uint32_t Tick;
    int Order;  // note-offs (0) before note-ons (1) at the same tick
    std::string Bytes;
};

std::string Meta(uint8_t type, const std::string& data) {
    return std::string{char(0xFF), char(type)} + VariableLength(uint32_t(data.size())) + data;
}

std::string TrackChunk(std::vector<TimedEvent> events, uint32_t endTick) {
    // Stable, so events equal in tick and order keep the sequence they were added in; at tick 0 an
    // instrument's program and controllers stay ahead of its first note.
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        return std::tie(a.Tick, a.Order) < std::tie(b.Tick, b.Order);
    });
    std::string body;
    uint32_t now = 0;
    for (const auto& e : events) {
        // A delta counts from the event before: ticks 0, 460 and 480 are written as 0, 460 and 20.
        body += VariableLength(e.Tick - now) + e.Bytes;
        now = e.Tick;
    }
    // endTick must not lie before the last event, since the unsigned difference would wrap round.
    body += VariableLength(endTick - now) + Meta(0x2F, "");
    std::string chunk = "MTrk";
    PutBe32(chunk, uint32_t(body.size()));
    return chunk + body;
}

std::string ConductorTrack(const MidiSong& song) {
    std::string tempo;
    // Three bytes, highest first: 500000 is 07 A1 20 in hex. BuildMidiFile has already refused a
    // tempo that needs more than 24 bits.
    tempo.push_back(char((song.MicrosPerQuarter >> 16) & 0xFF));
    tempo.push_back(char((song.MicrosPerQuarter >> 8) & 0xFF));
    tempo.push_back(char(song.MicrosPerQuarter & 0xFF));
    const std::string metre{char(song.BeatsPerBar), 2, 24, 8};  // n/4
    std::vector<TimedEvent> events{{0, 1, Meta(0x03, "Tesselka")},
                                   {0, 1, Meta(0x58, metre)},
                                   {0, 1, Meta(0x51, tempo)}};
    return TrackChunk(std::move(events), song.EndTick);
}

std::string Channel(uint8_t status, const MidiTrack& t, uint8_t a, uint8_t b) {
    return std::string{char(status | t.Channel), char(a), char(b)};
}

void CheckTrack(const MidiTrack& track, uint32_t endTick) {
    if (track.Channel > 15 || track.Program > 127 || track.Volume > 127 || track.Pan > 127)
        throw std::invalid_argument("MIDI channel or controller value out of range");
    for (const auto& n : track.Notes) {
        // Velocity 0 is refused because a MIDI note-on with velocity 0 counts as a note-off.
        if (n.Key > 127 || n.Velocity == 0 || n.Velocity > 127 || n.LengthTicks == 0)
            throw std::invalid_argument("MIDI note out of range");
        if (n.StartTick + n.LengthTicks > endTick) throw std::invalid_argument("MIDI note ends after the piece");
    }
}

std::string InstrumentTrack(const MidiTrack& track, uint32_t endTick) {
    CheckTrack(track, endTick);
    std::vector<TimedEvent> events{
        {0, 1, Meta(0x03, track.Name)},
        {0, 1, std::string{char(0xC0 | track.Channel), char(track.Program)}},
        {0, 1, Channel(0xB0, track, 7, track.Volume)},
        {0, 1, Channel(0xB0, track, 10, track.Pan)}};
    for (const auto& n : track.Notes) {
        events.push_back({n.StartTick, 1, Channel(0x90, track, n.Key, n.Velocity)});
        events.push_back({n.StartTick + n.LengthTicks, 0, Channel(0x80, track, n.Key, 64)});
    }
    return TrackChunk(std::move(events), endTick);
}

}  // namespace

std::string VariableLength(uint32_t value) {
    if (value > 0x0FFFFFFF) throw std::invalid_argument("MIDI delta time too large");
    // Seven bits go in each byte, lowest group last, and a set top bit says that more bytes
    // follow: 480 is 3 * 128 + 96 and becomes 83 60 in hex.
    std::string out(1, char(value & 0x7F));
    while ((value >>= 7) != 0) out.insert(out.begin(), char(0x80 | (value & 0x7F)));
    return out;
}

std::string BuildMidiFile(const MidiSong& song) {
    // Ticks per quarter stop at 0x7FFF because a set top bit would make a MIDI reader take the
    // field as time-code frames.
    if (song.Tracks.empty() || song.Tracks.size() > 15 || song.TicksPerQuarter == 0 ||
        song.TicksPerQuarter > 0x7FFF || song.MicrosPerQuarter == 0 || song.MicrosPerQuarter > 0xFFFFFF)
        throw std::invalid_argument("MIDI song header out of range");
    std::string file = "MThd";
    PutBe32(file, 6);
    PutBe16(file, 1);
    PutBe16(file, uint32_t(song.Tracks.size() + 1));
    PutBe16(file, song.TicksPerQuarter);
    file += ConductorTrack(song);
    for (const auto& track : song.Tracks) file += InstrumentTrack(track, song.EndTick);
    return file;
}

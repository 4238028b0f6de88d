// SPDX-License-Identifier: GPL-3.0-or-later
// Independent readers for the tests: they walk RIFF chunks, decode BI_RLE8
// frames and parse Standard MIDI File tracks without using the writers, so
// the writers are checked against the formats and not against themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RiffChunkView {
    std::string Id;       // four characters
    std::string ListType; // for RIFF and LIST chunks, their form type
    std::string Body;     // for RIFF and LIST chunks, the chunks after the form type
    size_t Offset = 0;    // of the id, from the start of the buffer walked
};

// The chunks one after another in buf (pad bytes after odd chunks skipped).
// Fails the current test (and returns what was read) on a chunk running past the end.
std::vector<RiffChunkView> ReadChunks(const std::string& buf);
// The first chunk with this id, looking into LIST chunks too.
std::optional<RiffChunkView> FindChunk(const std::string& buf, const std::string& id);

uint32_t Le32(const std::string& s, size_t at);
uint16_t Le16(const std::string& s, size_t at);

// Decodes one BI_RLE8 frame into width*height indices, top row first.
// Returns nothing on a malformed stream (a run past the row, a missing end).
std::optional<std::vector<uint8_t>> DecodeRle8(const std::string& data, int width, int height);

struct ParsedNote {
    uint32_t Tick;
    int Channel;
    int Key;
    uint32_t Length;
};

struct ParsedMidi {
    int Format = -1;
    int Division = 0;
    uint32_t MicrosPerQuarter = 500000;  // the default when no tempo event is present
    std::vector<uint32_t> TrackEndTicks;  // tick of each track's end-of-track event
    std::vector<int> Programs;            // program changes seen, in order
    std::vector<ParsedNote> Notes;        // paired note-on/off
    bool EveryTrackEnded = false;         // each MTrk closed by FF 2F 00 at its very end
    int OpenNotes = 0;                    // note-ons never switched off
};

// Parses a whole Standard MIDI File; failures are reported by gtest and
// leave EveryTrackEnded false.
ParsedMidi ParseMidi(const std::string& file);

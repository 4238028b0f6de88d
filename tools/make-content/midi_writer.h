// SPDX-License-Identifier: GPL-3.0-or-later
// A small Standard MIDI File writer: format 1, one conductor track with the
// tempo and metre, then one track per instrument with its General MIDI
// program change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MidiNote {
    uint32_t StartTick = 0;
    uint32_t LengthTicks = 0;
    uint8_t Key = 60;
    uint8_t Velocity = 80;
};

struct MidiTrack {
    std::string Name;
    uint8_t Channel = 0;   // 0-15
    uint8_t Program = 0;   // General MIDI program, 0-based
    uint8_t Volume = 100;  // controller 7
    uint8_t Pan = 64;      // controller 10
    std::vector<MidiNote> Notes;
};

struct MidiSong {
    uint16_t TicksPerQuarter = 480;
    uint32_t MicrosPerQuarter = 500000;
    uint8_t BeatsPerBar = 4;
    uint32_t EndTick = 0;  // every track ends here, so the piece loops on a bar line
    std::vector<MidiTrack> Tracks;
};

// The file's bytes. Events at the same tick put note-offs before note-ons so
// repeated keys sound again. Raises std::invalid_argument when a note ends
// after EndTick or a value is out of range.
std::string BuildMidiFile(const MidiSong& song);

// Variable-length quantity, as delta times are written.
std::string VariableLength(uint32_t value);

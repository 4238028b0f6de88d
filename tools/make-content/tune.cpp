// SPDX-License-Identifier: GPL-3.0-or-later
#include "tune.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace {

constexpr uint32_t Quarter = 480;
constexpr uint32_t Bar = 4 * Quarter;

struct BarOfMusic {
    const char* Chord;   // root and kind: "C", "Am", "Dm", "Em", "F", "G"
    const char* Melody;  // note:beats, "R" for a rest; the beats fill the bar
};

const BarOfMusic Score[] = {
    // A: the theme
    {"C", "E5:1.5 D5:0.5 C5:1 G4:1"}, {"Am", "A4:1.5 C5:0.5 E5:2"},
    {"F", "F5:1 E5:1 D5:1 C5:1"},     {"G", "D5:3 R:1"},
    {"C", "E5:1.5 G5:0.5 E5:1 C5:1"}, {"Am", "C5:1 A4:1 C5:1 E5:1"},
    {"Dm", "F5:1.5 E5:0.5 D5:1 A4:1"}, {"G", "B4:2 D5:1 R:1"},
    // B: a higher answer
    {"F", "A5:2 G5:1 F5:1"},          {"G", "G5:1.5 F5:0.5 D5:2"},
    {"Em", "E5:1 G5:1 B5:1 G5:1"},    {"Am", "A5:3 R:1"},
    {"Dm", "F5:1 E5:1 D5:1 F5:1"},    {"G", "D5:1.5 E5:0.5 D5:1 B4:1"},
    {"C", "C5:2 E5:1 G5:1"},          {"C", "C5:3 R:1"},
    // A': the theme again, closing on the dominant to lead back to the start
    {"C", "E5:1.5 D5:0.5 C5:1 G4:1"}, {"Am", "A4:1.5 C5:0.5 E5:2"},
    {"F", "F5:1 A5:1 G5:1 F5:1"},     {"G", "E5:1 D5:1 B4:2"},
    {"F", "A4:1 C5:1 F5:1 E5:1"},     {"G", "D5:2 G4:1 B4:1"},
    {"C", "C5:4"},                    {"G", "R:1 D5:1 B4:1 G4:1"},
};

// Close-position triad around middle C, lowest note first.
std::vector<uint8_t> Triad(const std::string& chord) {
    const uint8_t root = NoteNumber(chord.substr(0, 1) + "3");
    const bool minor = chord.size() > 1 && chord[1] == 'm';
    std::vector<uint8_t> notes{root, uint8_t(root + (minor ? 3 : 4)), uint8_t(root + 7)};
    for (auto& n : notes)
        if (n < 55) n += 12;  // keep the harmony between G3 and G4
    std::sort(notes.begin(), notes.end());
    return notes;
}

void AddMelodyBar(MidiTrack& track, const char* melody, uint32_t barStart) {
    std::istringstream words(melody);
    std::string word;
    uint32_t at = barStart;
    while (words >> word) {
        const auto colon = word.find(':');
        const uint32_t length = uint32_t(std::stod(word.substr(colon + 1)) * Quarter);
        const std::string pitch = word.substr(0, colon);
        if (pitch != "R") track.Notes.push_back({at, length - 20, NoteNumber(pitch), 82});
        at += length;
    }
    if (at != barStart + Bar) throw std::logic_error(std::string("melody bar does not fill 4 beats: ") + melody);
}

void AddHarmonyBar(MidiSong& song, const char* chord, uint32_t barStart) {
    const auto triad = Triad(chord);
    for (uint8_t n : triad) song.Tracks[2].Notes.push_back({barStart, Bar - 10, n, 52});
    const uint8_t bass = uint8_t(NoteNumber(std::string(1, chord[0]) + "2"));
    song.Tracks[3].Notes.push_back({barStart, 2 * Quarter - 30, bass, 70});
    song.Tracks[3].Notes.push_back({barStart + 2 * Quarter, 2 * Quarter - 30, uint8_t(bass + 7), 62});
    // Broken chord in eighths on the piano: low, middle, high, octave, back down.
    const uint8_t arpeggio[8] = {triad[0], triad[1], triad[2], uint8_t(triad[0] + 12),
                                 triad[2], triad[1], triad[2], triad[1]};
    for (int i = 0; i < 8; ++i)
        song.Tracks[1].Notes.push_back({barStart + i * Quarter / 2, Quarter / 2 - 10, arpeggio[i],
                                        uint8_t(i % 2 == 0 ? 50 : 40)});
}

}  // namespace

uint8_t NoteNumber(const std::string& name) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("bad note " + name);
    int semitone = steps[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') ++semitone, ++at;
    else if (name[at] == 'b') --semitone, ++at;
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') throw std::invalid_argument("bad note " + name);
    return uint8_t(12 * (name[at] - '0' + 1) + semitone);
}

MidiSong BackgroundTune() {
    MidiSong song;
    song.TicksPerQuarter = Quarter;
    song.MicrosPerQuarter = 750000;  // 80 beats a minute
    song.BeatsPerBar = 4;
    song.Tracks = {{"Flute", 0, 73, 92, 70, {}},
                   {"Piano", 1, 0, 78, 50, {}},
                   {"Strings", 2, 48, 60, 64, {}},
                   {"Bass", 3, 32, 88, 64, {}}};
    uint32_t barStart = 0;
    for (const auto& bar : Score) {
        AddMelodyBar(song.Tracks[0], bar.Melody, barStart);
        AddHarmonyBar(song, bar.Chord, barStart);
        barStart += Bar;
    }
    song.EndTick = barStart;
    return song;
}

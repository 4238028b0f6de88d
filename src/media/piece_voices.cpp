// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/piece_voices.h"
#include "media/midi_track_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Turns a piece's note events into a voice count: note starts and ends from every track become +1
// and -1 changes, one sweep in tick order finds the peak, which is then scaled and clamped.
constexpr int VoicesPerNote = 8;
constexpr int FewestVoices = 48;
constexpr int MostVoices = 256;

// +1 where a note begins, -1 where one ends.
int NoteChange(const QByteArray& event) {
    // The low four bits hold the channel; event must not be empty.
    const quint8 kind = quint8(event[0]) & 0xF0;
    if (kind == 0x90 && event.size() == 3) return event[2] == 0 ? -1 : 1;
    return kind == 0x80 ? -1 : 0;
}

}  // namespace

int MostNotesAtOnce(const QByteArray& playerForm) {
    std::vector<std::pair<quint64, int>> changes;  // tick, change: ends sort before beginnings
    for (const QByteArray& track : TrackChunks(playerForm)) {
        TrackReader reader(track);
        while (const std::optional<TrackEvent> event = reader.Next())
            if (const int change = NoteChange(event->Bytes)) changes.emplace_back(event->Tick, change);
    }
    // Merges the tracks by tick; a note repeated at one tick goes 1, 0, 1, never 2.
    std::sort(changes.begin(), changes.end());
    int held = 0, most = 0;
    for (const auto& [tick, change] : changes) {
        held = std::max(0, held + change);  // an end without its beginning ends nothing
        most = std::max(most, held);
    }
    return most;
}

int VoicesForPiece(const QByteArray& playerForm) {
    // Widened before multiplying so it cannot overflow: 5 notes give 40, raised to 48; 40 give
    // 320, cut to 256.
    const long long wanted = static_cast<long long>(MostNotesAtOnce(playerForm)) * VoicesPerNote;
    return int(std::clamp<long long>(wanted, FewestVoices, MostVoices));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/midi_presets.h"
#include "media/midi_track_reader.h"

#include <QtEndian>

#include <algorithm>
#include <bitset>
#include <set>

namespace {

constexpr int Channels = 16;
constexpr int DrumChannel = 9;
constexpr int MostTracks = 128;
constexpr quint8 BankSelect = 0;  // controller 0, the bank's MSB
constexpr quint8 MidiPortMeta = 0x21;
constexpr quint8 EndOfTrackMeta = 0x2F;

// What a tune does to one channel's choice of preset. The banks are every
// bank the channel is ever switched to, not the one at each program change:
// FluidSynth's player sends each track's events of one audio block before the
// next track's, so events of different tracks close in time may reach the
// synth in either order; taking every bank with every program covers them all.
//
// A preset matters only if a note sounds on it: a channel that plays no note
// needs none, and a channel's first preset only if a note can come before
// its first program change. Each track's first note and first program change
// of the channel are kept for that (by time, and by order within the track).
struct Moment {
    quint64 Tick = 0;
    int Track = 0;
    int Order = 0;  // the event's place in its track
};

struct ChannelUse {
    std::bitset<128> Banks = 1;  // bank 0 until a bank select
    std::bitset<128> Programs;
    std::bitset<128> Keys, Velocities;  // of the channel's notes, whatever preset plays them
    std::vector<Moment> FirstNotes, FirstPrograms;  // one of each for a track at the most

    bool Sounds() const { return !FirstNotes.empty(); }
    // Whether some track's first note may sound before any program change
    // has reached the synth: events of other tracks at the same tick may
    // come in either order.
    bool FirstPresetHeard() const {
        return std::any_of(FirstNotes.begin(), FirstNotes.end(), [this](const Moment& note) {
            return std::none_of(FirstPrograms.begin(), FirstPrograms.end(), [&note](const Moment& program) {
                return program.Tick < note.Tick || (program.Track == note.Track && program.Order < note.Order);
            });
        });
    }
};

enum class Scan { Going, Ended, Unknown };

// One track's events, read for what changes presets. A track ends at its
// end-of-track event, at the end of its data or where it is cut short (as
// the player stops there); anything whose effect is not known ends the scan
// with Unknown.
class TrackScanner {
public:
    TrackScanner(const QByteArray& data, int track, ChannelUse (&channels)[Channels])
        : Data_(data), Track_(track), Channels_(channels) {}

    Scan Next() {
        const std::optional<quint32> delta = VariableLength();
        if (!delta || Pos_ >= Data_.size()) return Scan::Ended;
        Tick_ += *delta;
        ++Order_;
        quint8 status = Byte(Pos_);
        if (status >= 0x80) {
            ++Pos_;
        } else if (RunningStatus_ != 0) {
            status = RunningStatus_;
        } else {
            // FluidSynth carries a meta or system status over to data that
            // follows it; what that makes of the bytes is not ours to guess.
            return Scan::Unknown;
        }
        if (status < 0xF0) return Channel(status);
        RunningStatus_ = 0;
        if (status == 0xF0) return SystemExclusive();
        if (status == 0xFF) return Meta();
        return Scan::Unknown;  // an escaped (F7) packet or a real-time byte
    }

private:
    quint8 Byte(qsizetype at) const { return quint8(Data_[at]); }

    std::optional<quint32> VariableLength() {
        quint32 value = 0;
        for (int i = 0; i < 4 && Pos_ < Data_.size(); ++i) {
            const quint8 byte = Byte(Pos_++);
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }

    Scan Channel(quint8 status) {
        RunningStatus_ = status;
        const int kind = status & 0xF0, channel = status & 0x0F;
        const int dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        if (Data_.size() - Pos_ < dataBytes) return Scan::Ended;
        const quint8 first = Byte(Pos_), second = dataBytes == 2 ? Byte(Pos_ + 1) : 0;
        Pos_ += dataBytes;
        if (first >= 0x80 || second >= 0x80) return Scan::Unknown;
        ChannelUse& use = Channels_[channel];
        if (kind == 0xC0) {
            use.Programs.set(first);
            Remember(use.FirstPrograms);
        }
        if (kind == 0x90 && second != 0) {
            Remember(use.FirstNotes);
            use.Keys.set(first);
            use.Velocities.set(second);
        }
        if (kind == 0xB0 && first == BankSelect) {
            // The drum channel ignores it under "gs", but some other styles
            // turn a channel into a drum channel by it.
            if (channel == DrumChannel) return Scan::Unknown;
            use.Banks.set(second);
        }
        return Scan::Going;
    }

    // The length of a system or meta event's data, when it lies in the track.
    std::optional<qsizetype> Payload() {
        const std::optional<quint32> length = VariableLength();
        if (!length || *length > quint64(Data_.size() - Pos_)) return std::nullopt;
        const qsizetype at = Pos_;
        Pos_ += qsizetype(*length);
        return at;
    }

    // GM System On resets the synth (every channel back to its first preset)
    // and makes it ignore bank selects from then on: nothing outside what
    // is collected anyway. Any other message may set up drum parts or banks.
    Scan SystemExclusive() {
        const std::optional<qsizetype> at = Payload();
        if (!at) return Scan::Ended;
        static const QByteArray gmSystemOn("\x7E\x7F\x09\x01\xF7", 5);
        return Pos_ - *at == gmSystemOn.size() && Data_.mid(*at, gmSystemOn.size()) == gmSystemOn ? Scan::Going
                                                                                                  : Scan::Unknown;
    }

    // Newer players move a track's channels by its MIDI port; port 0 moves
    // nothing.
    Scan Meta() {
        if (Pos_ >= Data_.size()) return Scan::Ended;
        const quint8 type = Byte(Pos_++);
        const std::optional<qsizetype> at = Payload();
        if (!at || type == EndOfTrackMeta) return Scan::Ended;
        if (type != MidiPortMeta) return Scan::Going;
        for (qsizetype i = *at; i < Pos_; ++i)
            if (Byte(i) != 0) return Scan::Unknown;
        return Scan::Going;
    }

    // Keeps the first of this track's moments of a kind.
    void Remember(std::vector<Moment>& firsts) const {
        if (firsts.empty() || firsts.back().Track != Track_) firsts.push_back({Tick_, Track_, Order_});
    }

    const QByteArray& Data_;
    const int Track_;
    ChannelUse (&Channels_)[Channels];
    qsizetype Pos_ = 0;
    quint64 Tick_ = 0;
    int Order_ = 0;
    quint8 RunningStatus_ = 0;
};

// The tracks of a file in the player's form; nullopt when the header is not
// one of that form or a chunk runs past the file.
std::optional<std::vector<QByteArray>> Tracks(const QByteArray& smf) {
    if (smf.size() < MidiHeaderSize || !smf.startsWith("MThd")) return std::nullopt;
    const uchar* bytes = reinterpret_cast<const uchar*>(smf.constData());
    const int format = qFromBigEndian<quint16>(bytes + 8), count = qFromBigEndian<quint16>(bytes + 10);
    if (qFromBigEndian<quint32>(bytes + 4) != 6 || format > 1 || count == 0 || count > MostTracks) return std::nullopt;
    std::vector<QByteArray> tracks = TrackChunks(smf);
    if (tracks.empty()) return std::nullopt;
    return tracks;
}

// For each channel that sounds: its first preset where a note may be played
// on it, and every program in every bank it uses, each with every key and
// velocity of the channel's notes.
NotesByPreset Requests(const ChannelUse (&channels)[Channels]) {
    NotesByPreset requests;
    for (int channel = 0; channel < Channels; ++channel) {
        const ChannelUse& use = channels[channel];
        const bool drums = channel == DrumChannel;
        if (!use.Sounds()) continue;
        const NoteRange notes{use.Keys, use.Velocities};
        auto request = [&](const PresetRequest& preset) {
            auto [at, added] = requests.try_emplace(preset, notes);
            if (!added) at->second |= notes;
        };
        if (use.FirstPresetHeard()) request({drums ? DrumBank : 0, 0, drums});
        for (int program = 0; program < 128; ++program) {
            if (!use.Programs.test(std::size_t(program))) continue;
            if (drums) request({DrumBank, program, true});
            for (int bank = 0; bank < 128 && !drums; ++bank)
                if (use.Banks.test(std::size_t(bank))) request({bank, program, false});
        }
    }
    return requests;
}

}  // namespace

std::optional<NotesByPreset> PresetNotesNamedByMidi(const QByteArray& playerForm) {
    const std::optional<std::vector<QByteArray>> tracks = Tracks(playerForm);
    if (!tracks) return std::nullopt;
    ChannelUse channels[Channels];
    for (int index = 0; index < int(tracks->size()); ++index) {
        TrackScanner scanner((*tracks)[size_t(index)], index, channels);
        Scan scan = Scan::Going;
        while ((scan = scanner.Next()) == Scan::Going) {
        }
        if (scan == Scan::Unknown) return std::nullopt;
    }
    return Requests(channels);
}

std::optional<std::vector<PresetRequest>> PresetsNamedByMidi(const QByteArray& playerForm) {
    const std::optional<NotesByPreset> named = PresetNotesNamedByMidi(playerForm);
    if (!named) return std::nullopt;
    std::vector<PresetRequest> presets;
    for (const auto& entry : *named) presets.push_back(entry.first);
    return presets;
}

// Which presets a tune makes the synth select, read from tiny files written
// here: each case gives a track's events and the presets expected of them.
#include <gtest/gtest.h>

#include "media/midi_presets.h"
#include "unit/media/midi_test_writer.h"

namespace {

using Requests = std::vector<PresetRequest>;

const PresetRequest Piano{0, 0, false};     // where every melodic channel starts
const PresetRequest DrumKit{128, 0, true};  // where the drum channel starts

QByteArray Bytes(std::initializer_list<int> bytes) {
    QByteArray out;
    for (const int b : bytes) out.append(char(b));
    return out;
}

// A format 1 file of the tracks given, each ended by its end-of-track event
// unless it is to end cut short.
QByteArray Tune(const std::vector<QByteArray>& tracks, bool cut = false) {
    QByteArray file = midi_test::MidiHeader(int(tracks.size()));
    for (const QByteArray& track : tracks)
        file += midi_test::MidiChunk("MTrk", cut ? track : track + Bytes({0, 0xFF, 0x2F, 0}));
    return file;
}

TEST(PresetsNamedByMidi, EachChannelsFirstPresetAndEveryProgramInEveryBankItUses) {
    struct Case {
        const char* Name;
        std::vector<QByteArray> Tracks;
        Requests Expected;
        bool Cut = false;
    };
    const Case cases[] = {
        {"no program changes", {Bytes({0, 0x90, 60, 100, 10, 0x80, 60, 0})}, {Piano, DrumKit}},
        {"program changes on several channels",
         {Bytes({0, 0xC0, 73, 0, 0xC1, 32, 5, 0xC0, 0, 0, 0xC9, 16, 0, 0xCF, 32})},
         {Piano, {0, 32, false}, {0, 73, false}, DrumKit, {128, 16, true}}},
        {"bank select before and after a program change; its LSB ignored",
         {Bytes({0, 0xB2, 0, 8, 0, 0xB2, 32, 5, 0, 0xC2, 48, 0, 0xB2, 0, 0, 0, 0xC2, 49})},
         {Piano, {0, 48, false}, {0, 49, false}, {8, 48, false}, {8, 49, false}, DrumKit}},
        {"a bank select alone changes no preset", {Bytes({0, 0xB3, 0, 8})}, {Piano, DrumKit}},
        {"bank select in one track, program change in another",
         {Bytes({0, 0xB4, 0, 1}), Bytes({5, 0xC4, 40})},
         {Piano, {0, 40, false}, {1, 40, false}, DrumKit}},
        {"running status", {Bytes({0, 0xC0, 5, 0, 6, 0, 0x90, 60, 100, 0, 62, 100, 0, 0xC5, 7, 1, 8})},
         {Piano, {0, 5, false}, {0, 6, false}, {0, 7, false}, {0, 8, false}, DrumKit}},
        {"GM System On, metas skipped whole",
         {Bytes({0, 0xF0, 5, 0x7E, 0x7F, 9, 1, 0xF7, 0, 0xFF, 1, 2, 0xC0, 7, 0, 0xFF, 0x21, 1, 0, 0, 0xC0, 9})},
         {Piano, {0, 9, false}, DrumKit}},
        {"events after the end of the track", {Bytes({0, 0xC0, 3, 0, 0xFF, 0x2F, 0, 0, 0xC0, 4})},
         {Piano, {0, 3, false}, DrumKit}},
        {"a track cut inside an event", {Bytes({0, 0xC0, 3, 0, 0xC1})}, {Piano, {0, 3, false}, DrumKit}, true},
        {"a track cut inside a message's length", {Bytes({0, 0xC0, 3, 0, 0xF0, 0x85})}, {Piano, {0, 3, false}, DrumKit}, true},
        {"a track cut inside a message", {Bytes({0, 0xC0, 3, 0, 0xF0, 9, 0x41})}, {Piano, {0, 3, false}, DrumKit}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<Requests> presets = PresetsNamedByMidi(Tune(c.Tracks, c.Cut));
        ASSERT_TRUE(presets.has_value());
        EXPECT_EQ(*presets, c.Expected);
    }
}

TEST(PresetsNamedByMidi, WhatCouldChoosePresetsOtherwiseMeansTheWholeFont) {
    struct Case {
        const char* Name;
        QByteArray File;
    };
    const QByteArray ordinary = Tune({Bytes({0, 0xC0, 5})});
    QByteArray format2 = ordinary;
    format2[9] = 2;
    const Case cases[] = {
        {"GS reset", Tune({Bytes({0, 0xF0, 10, 0x41, 0x10, 0x42, 0x12, 0x40, 0, 0x7F, 0, 0x41, 0xF7})})},
        {"GS drum part", Tune({Bytes({0, 0xF0, 10, 0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x15, 2, 0x18, 0xF7})})},
        {"GM System On without its end", Tune({Bytes({0, 0xF0, 4, 0x7E, 0x7F, 9, 1})})},
        {"GM System On to one device", Tune({Bytes({0, 0xF0, 5, 0x7E, 0x10, 9, 1, 0xF7})})},
        {"escaped packet", Tune({Bytes({0, 0xF7, 3, 0xC0, 5, 0xF7})})},
        {"bank select on the drum channel", Tune({Bytes({0, 0xB9, 0, 0})})},
        {"second port", Tune({Bytes({0, 0xFF, 0x21, 1, 1, 0, 0xC0, 5})})},
        {"data after a meta event without a status", Tune({Bytes({0, 0xC0, 5, 0, 0xFF, 1, 0, 0, 6})})},
        {"status byte inside a channel event", Tune({Bytes({0, 0xC0, 0x85})})},
        {"real-time byte", Tune({Bytes({0, 0xF8})})},
        {"data without any status", Tune({Bytes({0, 5})})},
        {"format 2", format2},
        {"more tracks than the player takes", Tune(std::vector<QByteArray>(129, Bytes({0, 0xC0, 1})))},
        {"track running past the file", ordinary.chopped(1)},
        {"not MIDI", "RIFF\x04\0\0\0WAVE"},
        {"empty", {}},
    };
    ASSERT_TRUE(PresetsNamedByMidi(ordinary).has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PresetsNamedByMidi(c.File), std::nullopt);
    }
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Which presets a tune makes the synth select, read from tiny files written
// here: each case gives a track's events and the presets expected of them.
#include <gtest/gtest.h>

#include "media/midi_presets.h"
#include "unit/media/midi_test_writer.h"

namespace {

using Requests = std::vector<PresetRequest>;

// The fields are bank, program and drum flag, in that order, as rows such as {8, 48, false} and
// {128, 16, true} show.
const PresetRequest Piano{0, 0, false};     // where every melodic channel starts
const PresetRequest DrumKit{128, 0, true};  // where the drum channel starts

// Takes ints so that values above 127, such as 0xFF, can stand in a braced list without a
// narrowing error, and appends them one by one so that zero bytes are kept.
QByteArray Bytes(std::initializer_list<int> bytes) {
    QByteArray out;
    for (const int b : bytes) out.append(char(b));
    return out;
}

// A format 1 file of the tracks given, each ended by its end-of-track event
// unless it is to end cut short.
QByteArray Tune(const std::vector<QByteArray>& tracks, bool cut = false) {
    // The announced track count comes from the same vector as the chunks, so the two always agree,
    // even for the 129-track case.
    QByteArray file = midi_test::MidiHeader(int(tracks.size()));
    // With cut set, the chunk length still matches the bytes present: the file's structure is
    // whole and only the last event in the track breaks off.
    for (const QByteArray& track : tracks)
        file += midi_test::MidiChunk("MTrk", cut ? track : track + Bytes({0, 0xFF, 0x2F, 0}));
    return file;
}

// Note-ons of the channels sounding in the cases below.
const int NoteOn0 = 0x90, NoteOn2 = 0x92, NoteOn4 = 0x94, NoteOn9 = 0x99;

// A channel with a note contributes each bank and program it may use, combined. On channel 2,
// banks 8 and 0 with programs 48 and 49 give four presets, whichever pairs were really selected.
// The starting program 0 is left out there because no note can come before the first program
// change.
TEST(PresetsNamedByMidi, EachSoundingChannelsFirstPresetAndEveryProgramInEveryBankItUses) {
    struct Case {
        const char* Name;
        std::vector<QByteArray> Tracks;
        // Compared as a vector, so order counts: ascending by bank, then program, with each preset
        // listed once.
        Requests Expected;
        bool Cut = false;
    };
    // Each event in a row is a delta time, a status byte unless it is running, and then data. In
    // the row with metas, the text payload 0xC0, 7 looks like a program change; were it not
    // skipped by its length, program 7 would join the expected 9.
    const Case cases[] = {
        {"no program changes", {Bytes({0, 0x90, 60, 100, 10, 0x80, 60, 0, 0, 0x99, 36, 100})}, {Piano, DrumKit}},
        {"no notes", {Bytes({0, 0xC0, 73, 0, 0xC9, 16})}, {}},
        {"program changes on several channels, notes after them",
         {Bytes({0, 0xC0, 73, 0, 0xC1, 32, 5, 0xC0, 0, 0, 0xC9, 16, 0, 0xCF, 32, 0, NoteOn0, 60, 100, 0, 0x91, 60, 100,
                 0, NoteOn9, 36, 100})},
         {Piano, {0, 32, false}, {0, 73, false}, {128, 16, true}}},
        {"a note before the first program change sounds the first preset",
         {Bytes({0, NoteOn0, 60, 100, 10, 0xC0, 73, 0, NoteOn0, 62, 100})}, {Piano, {0, 73, false}}},
        {"a note-on of velocity 0 is no note", {Bytes({0, NoteOn0, 60, 0, 10, 0xC0, 73, 0, NoteOn0, 62, 100})},
         {{0, 73, false}}},
        {"a channel without notes needs nothing", {Bytes({0, 0xC3, 20, 0, 0xC0, 73, 0, NoteOn0, 62, 100})},
         {{0, 73, false}}},
        {"program change in another track at the note's own tick may come after it",
         {Bytes({0, 0xC0, 73}), Bytes({0, NoteOn0, 60, 100})}, {Piano, {0, 73, false}}},
        {"program change in another track before the note",
         {Bytes({0, 0xC0, 73}), Bytes({1, NoteOn0, 60, 100})}, {{0, 73, false}}},
        {"bank select before and after a program change; its LSB ignored",
         {Bytes({0, 0xB2, 0, 8, 0, 0xB2, 32, 5, 0, 0xC2, 48, 0, 0xB2, 0, 0, 0, 0xC2, 49, 0, NoteOn2, 60, 100})},
         {{0, 48, false}, {0, 49, false}, {8, 48, false}, {8, 49, false}}},
        {"a bank select alone changes no preset", {Bytes({0, 0xB3, 0, 8, 0, 0x93, 60, 100})}, {Piano}},
        {"bank select in one track, program change in another",
         {Bytes({0, 0xB4, 0, 1}), Bytes({5, 0xC4, 40, 0, NoteOn4, 60, 100})}, {{0, 40, false}, {1, 40, false}}},
        {"running status", {Bytes({0, 0xC0, 5, 0, 6, 0, 0x90, 60, 100, 0, 62, 100, 0, 0xC0, 7, 1, 8, 0, NoteOn0, 1, 2})},
         {{0, 5, false}, {0, 6, false}, {0, 7, false}, {0, 8, false}}},
        {"GM System On, metas skipped whole",
         {Bytes({0, 0xF0, 5, 0x7E, 0x7F, 9, 1, 0xF7, 0, 0xFF, 1, 2, 0xC0, 7, 0, 0xFF, 0x21, 1, 0, 0, 0xC0, 9, 0, NoteOn0,
                 60, 100})},
         {{0, 9, false}}},
        {"events after the end of the track", {Bytes({0, 0xC0, 3, 0, NoteOn0, 60, 9, 0, 0xFF, 0x2F, 0, 0, 0xC0, 4})},
         {{0, 3, false}}},
        {"a track cut inside an event", {Bytes({0, 0xC0, 3, 0, NoteOn0, 60, 9, 0, 0xC1})}, {{0, 3, false}}, true},
        {"a track cut inside a message's length", {Bytes({0, 0xC0, 3, 0, NoteOn0, 60, 9, 0, 0xF0, 0x85})},
         {{0, 3, false}}, true},
        {"a track cut inside a message", {Bytes({0, 0xC0, 3, 0, NoteOn0, 60, 9, 0, 0xF0, 9, 0x41})}, {{0, 3, false}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<Requests> presets = PresetsNamedByMidi(Tune(c.Tracks, c.Cut));
        // An empty list is a valid answer, as in "no notes", and differs from no answer at all.
        // The check must come before the dereference below, which is undefined on an empty
        // optional.
        ASSERT_TRUE(presets.has_value());
        EXPECT_EQ(*presets, c.Expected);
    }
}

// Here the result must be nullopt, not an empty list, which would say that the tune needs no
// presets.
TEST(PresetsNamedByMidi, WhatCouldChoosePresetsOtherwiseMeansTheWholeFont) {
    struct Case {
        const char* Name;
        QByteArray File;
    };
    const QByteArray ordinary = Tune({Bytes({0, 0xC0, 5})});
    QByteArray format2 = ordinary;
    // Byte 9 is the low byte of the format field, after the four-byte chunk name and four-byte
    // length. Writing to it detaches the copy, so ordinary stays format 1 for its later uses.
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
    // The control: the plain tune gets an answer, so a refusal below comes from what its row
    // changes.
    ASSERT_TRUE(PresetsNamedByMidi(ordinary).has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PresetsNamedByMidi(c.File), std::nullopt);
    }
}

// Bit n stands for key or velocity n, so the order of members doesn't matter; a value above 127
// makes set() throw.
std::bitset<128> Set(std::initializer_list<int> members) {
    std::bitset<128> set;
    for (const int m : members) set.set(std::size_t(m));
    return set;
}

// Every preset a channel can select is given every key and velocity the
// channel plays, whenever in the piece: tracks interleave, so a note may meet
// any of the channel's presets.
TEST(PresetNotesNamedByMidi, EachPresetGetsTheKeysAndVelocitiesOfItsChannelsNotes) {
    // Program 73 is reached from channels 0 and 2, so it gets the union of their notes. Piano gets
    // key 72 although that note follows the program change, but not key 30, because channel 2
    // selects 73 before its first note.
    const QByteArray tune = Tune({
        Bytes({0, NoteOn0, 60, 100, 10, 0xC0, 73, 0, NoteOn0, 72, 50, 0, NoteOn0, 40, 0}),  // the last is a note-off
        Bytes({0, 0xC2, 73, 0, NoteOn2, 30, 20, 0, NoteOn9, 36, 127}),
    });
    const std::optional<NotesByPreset> notes = PresetNotesNamedByMidi(tune);
    ASSERT_TRUE(notes.has_value());
    // Each value holds the keys, then the velocities, as separate sets: which velocity went with
    // which key is not kept.
    const NotesByPreset expected = {
        {Piano, {Set({60, 72}), Set({100, 50})}},
        {{0, 73, false}, {Set({60, 72, 30}), Set({100, 50, 20})}},  // from channels 1 and 3
        {DrumKit, {Set({36}), Set({127})}},
    };
    EXPECT_EQ(*notes, expected);
    std::vector<PresetRequest> presets;
    // Collected in the container's own iteration order, so the comparison below also requires both
    // functions to report the same presets in the same order.
    for (const auto& entry : expected) presets.push_back(entry.first);
    EXPECT_EQ(PresetsNamedByMidi(tune), presets);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The subset of the system's General MIDI font that a tune names, played by
// the real synth: FluidSynth's own player renders the tune with the whole
// font and with the subset, and every sample of the output must be the same.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "media/midi_presets.h"
#include "media/sound_font_subset.h"
#include "unit/media/midi_test_writer.h"
#include "unit/media/ogg_vorbis_test_encoder.h"
#include "unit/media/sound_font_test_writer.h"

namespace {

const char* const SystemFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// MuseScore's General MIDI font, Ogg Vorbis compressed (SoundFont 3).
const char* const MuseScoreFont = "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";
constexpr int SampleRate = 44100;

void AppendEvent(QByteArray& track, quint32 delta, std::initializer_list<int> bytes) {
    midi_test::AppendVariableLength(track, delta);
    for (const int b : bytes) track.append(char(b));
}

// The programs given on channels 1, 2, ..., each with a few notes, then the
// drums (after their program change, when given) at one tick a millisecond.
QByteArray Tune(const std::vector<int>& programs, std::optional<int> drumKit = std::nullopt) {
    QByteArray track;
    AppendEvent(track, 0, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40});  // 1,000,000 us a quarter of 1000 ticks
    for (int channel = 0; channel < int(programs.size()); ++channel) {
        AppendEvent(track, 0, {0xC0 | channel, programs[std::size_t(channel)]});
        for (const int note : {48, 60, 67, 72}) {
            AppendEvent(track, 0, {0x90 | channel, note, 100});
            AppendEvent(track, 250, {0x80 | channel, note, 64});
        }
    }
    if (drumKit) AppendEvent(track, 0, {0xC9, *drumKit});
    for (const int note : {36, 38, 42, 46, 49}) {
        AppendEvent(track, 0, {0x99, note, 110});
        AppendEvent(track, 200, {0x89, note, 64});
    }
    AppendEvent(track, 1500, {0xFF, 0x2F, 0});
    QByteArray file = midi_test::MidiHeader(1);
    file[9] = 0;  // format 0
    return file + midi_test::MidiChunk("MTrk", track);
}

// The tune as the synth renders it with FluidSynth's defaults (reverb and
// chorus on), 16-bit stereo, for the given number of seconds.
std::vector<int16_t> Rendered(const QString& font, const QByteArray& tune, int seconds) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", SampleRate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    EXPECT_NE(fluid_synth_sfload(synth, QFile::encodeName(font).constData(), 1), FLUID_FAILED) << font.toStdString();
    fluid_player_t* player = new_fluid_player(synth);
    EXPECT_EQ(fluid_player_add_mem(player, tune.constData(), std::size_t(tune.size())), FLUID_OK);
    EXPECT_EQ(fluid_player_play(player), FLUID_OK);
    std::vector<int16_t> out(std::size_t(seconds * SampleRate * 2));
    constexpr int Block = 64;
    for (std::size_t frame = 0; frame + Block <= out.size() / 2; frame += Block)
        fluid_synth_write_s16(synth, Block, out.data() + 2 * frame, 0, 2, out.data() + 2 * frame, 1, 2);
    fluid_player_stop(player);
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

QString Written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    return path;
}

// The subset of a font for a tune: of the presets its program changes
// name, and of only their zones its notes reach.
std::pair<QByteArray, QByteArray> Subsets(QIODevice& font, const QByteArray& tune) {
    const std::optional<NotesByPreset> notes = PresetNotesNamedByMidi(tune);
    const std::optional<std::vector<PresetRequest>> wanted = PresetsNamedByMidi(tune);
    EXPECT_TRUE(notes && wanted);
    if (!notes || !wanted) return {};
    const QByteArray presets = SoundFontSubset(font, *wanted);
    return {presets, SoundFontSubset(font, *wanted, *notes)};
}

// The tune played with each font, six seconds of it: loud enough to be heard
// with the whole font, and every sample point the same with the subset.
void ExpectSameSound(const QString& whole, const QString& subset, const QByteArray& tune) {
    const std::vector<int16_t> fromWhole = Rendered(whole, tune, 6);
    const std::vector<int16_t> fromSubset = Rendered(subset, tune, 6);
    const auto loudest = std::max_element(fromWhole.begin(), fromWhole.end(),
                                          [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(*loudest), 1000) << "the whole font rendered near silence";
    const auto differ = std::mismatch(fromWhole.begin(), fromWhole.end(), fromSubset.begin());
    EXPECT_TRUE(differ.first == fromWhole.end())
        << "first difference at frame " << (differ.first - fromWhole.begin()) / 2 << " of " << fromWhole.size() / 2;
}

class SoundFontRender : public ::testing::Test {
protected:
    void SetUp() override {
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);  // its notes on loops it repairs
        ASSERT_TRUE(Dir.isValid());
    }
    QTemporaryDir Dir;
};

TEST_F(SoundFontRender, SubsetOfTheSystemFontSoundsBitIdenticalToTheWholeFont) {
    if (!QFile::exists(SystemFont)) GTEST_SKIP() << SystemFont << " is not installed (package timgm6mb-soundfont)";
    const QByteArray tune = Tune({73, 0, 48, 32});
    const std::optional<std::vector<PresetRequest>> wanted = PresetsNamedByMidi(tune);
    ASSERT_TRUE(wanted.has_value());
    const std::vector<PresetRequest> expected = {{0, 0, false},  {0, 32, false}, {0, 48, false},
                                                 {0, 73, false}, {128, 0, true}};
    ASSERT_EQ(*wanted, expected);
    QFile whole(SystemFont);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray subset = SoundFontSubset(whole, *wanted);
    ASSERT_FALSE(subset.isEmpty());
    std::cout << "TimGM6mb.sf2: " << whole.size() << " bytes whole, " << subset.size()
              << " bytes for programs 73, 0, 48, 32 and the drum kit\n";
    EXPECT_LT(subset.size() * 3, whole.size());
    ExpectSameSound(SystemFont, Written(Dir, "subset.sf2", subset), tune);

    const QByteArray reached = Subsets(whole, tune).second;
    ASSERT_FALSE(reached.isEmpty());
    std::cout << "  " << reached.size() << " bytes for the zones its notes reach\n";
    EXPECT_LT(reached.size(), subset.size());
    ExpectSameSound(SystemFont, Written(Dir, "reached.sf2", reached), tune);
}

// The fixture font's loops that stray out of their samples (one into the
// next sample's points) and its stereo pair, as the synth plays them.
TEST_F(SoundFontRender, SubsetOfTheFixtureFontSoundsBitIdenticalToTheWholeFont) {
    const QByteArray tune = Tune({48, 73}, 8);
    const std::optional<std::vector<PresetRequest>> wanted = PresetsNamedByMidi(tune);
    ASSERT_TRUE(wanted.has_value());
    const QByteArray whole = sound_font_test::Build(sound_font_test::SmallFont());
    QBuffer font(const_cast<QByteArray*>(&whole));
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    const QByteArray subset = SoundFontSubset(font, *wanted);
    ASSERT_FALSE(subset.isEmpty());
    ExpectSameSound(Written(Dir, "whole.sf2", whole), Written(Dir, "subset.sf2", subset), tune);
}

// A SoundFont 3 subset as FluidSynth 2.3 reads it: the kept Ogg Vorbis
// streams decoded as it loads, each loop counted in its own sample's points.
TEST_F(SoundFontRender, SubsetOfTheCompressedFixtureFontSoundsBitIdenticalToTheWholeFont) {
    const QByteArray tune = Tune({48, 73}, 8);
    const std::optional<std::vector<PresetRequest>> wanted = PresetsNamedByMidi(tune);
    ASSERT_TRUE(wanted.has_value());
    sound_font_test::Font fixture = sound_font_test::SmallFont();
    fixture.Compress = ogg_vorbis_test::Encode;
    const QByteArray whole = sound_font_test::Build(fixture);
    QBuffer font(const_cast<QByteArray*>(&whole));
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    const QByteArray subset = SoundFontSubset(font, *wanted);
    ASSERT_FALSE(subset.isEmpty());
    ExpectSameSound(Written(Dir, "whole.sf3", whole), Written(Dir, "subset.sf3", subset), tune);
}

TEST_F(SoundFontRender, SubsetOfMuseScoresCompressedFontSoundsBitIdenticalToTheWholeFont) {
    if (!QFile::exists(MuseScoreFont)) GTEST_SKIP() << MuseScoreFont << " is not installed (package musescore-general-soundfont-small)";
    QFile whole(MuseScoreFont);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Flute, strings and the drums: cut to the presets, the pianos' long
    // multisamples would make the comparison slow.
    const QByteArray presets = Subsets(whole, Tune({73, 48})).first;
    ASSERT_FALSE(presets.isEmpty());
    std::cout << "MuseScore_General_Lite.sf3: " << whole.size() << " bytes whole, " << presets.size()
              << " bytes for programs 73, 48 and the drum kit\n";
    EXPECT_LT(presets.size() * 3, whole.size());
    ExpectSameSound(MuseScoreFont, Written(Dir, "presets.sf3", presets), Tune({73, 48}));
    // With the piano too, cut to the zones the notes reach.
    const QByteArray tune = Tune({73, 0, 48, 32});
    const QByteArray reached = Subsets(whole, tune).second;
    ASSERT_FALSE(reached.isEmpty());
    std::cout << "  " << reached.size() << " bytes for programs 73, 0, 48, 32 and the drum kit, the zones their notes reach\n";
    EXPECT_LT(reached.size() * 3, whole.size());
    ExpectSameSound(MuseScoreFont, Written(Dir, "reached.sf3", reached), tune);
}

}  // namespace

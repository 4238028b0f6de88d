// SPDX-License-Identifier: GPL-3.0-or-later
// The music's synthesizer is built lean (the soundfont cut down to the
// tune's presets, its samples read as they are chosen, only as many voices
// as the tune needs), and must sound exactly as FluidSynth sounds with the
// whole font and its 256 default voices, as SDL_mixer drove it, at the same
// rate. Synthesized at half the output's rate and resampled, it must keep
// the spectrum of the old render at the output's rate wherever the tune
// has its energy.
#include <gtest/gtest.h>

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "media/midi_file.h"
#include "media/music_synth.h"
#include "platform/audio_library.h"
#include "tune.h"
#include "unit/media/full_font_render.h"
#include "unit/media/music_spectrum.h"

namespace {

constexpr int RenderedSeconds = 20;
constexpr int BlockFrames = full_font_render::BlockFrames;

constexpr int FramesAt(int rate) { return RenderedSeconds * rate / BlockFrames * BlockFrames; }

QByteArray SampleTune() {
    const std::string file = BuildMidiFile(BackgroundTune());
    return MidiForPlayer(QByteArray(file.data(), qsizetype(file.size())));
}

std::vector<std::int16_t> RenderedByTheProgram(MusicSynth& synth, int frames) {
    std::vector<std::int16_t> out(size_t(frames) * 2);
    synth.Start();
    for (int at = 0; at < frames; at += BlockFrames) synth.Render(out.data() + size_t(at) * 2, BlockFrames);
    return out;
}

double Energy(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t s : samples) sum += double(s) * s;
    return sum;
}

// The error's energy against the reference's, in dB, at the lag (within
// 10 ms either way) where the two match best.
double AlignedErrorDb(const std::vector<std::int16_t>& sound, const std::vector<std::int16_t>& reference, int rate) {
    const int frames = int(reference.size() / 2);
    const int mostLag = rate / 100;
    double best = INFINITY;
    for (int lag = -mostLag; lag <= mostLag; ++lag) {
        double error = 0;
        for (int frame = mostLag; frame < frames - mostLag; ++frame)
            for (int side = 0; side < 2; ++side) {
                const double d = double(sound[size_t(frame + lag) * 2 + side]) - reference[size_t(frame) * 2 + side];
                error += d * d;
            }
        best = std::min(best, error);
        if (best == 0) break;
    }
    return best == 0 ? -INFINITY : 10 * std::log10(best / Energy(reference));
}

struct SampleTuneRender : ::testing::Test {
    std::vector<std::string> Fonts;
    QByteArray Piece = SampleTune();
    void SetUp() override {
        ASSERT_TRUE(SynthLibraryLoaded());
        Fonts = SoundFontsToLoad();
        if (Fonts.empty()) GTEST_SKIP() << "no General MIDI soundfont (package timgm6mb-soundfont)";
    }
    std::vector<std::int16_t> TheOldWay(int rate) const {
        return full_font_render::Render(Piece, Fonts.front(), FramesAt(rate), {}, rate);
    }
};

TEST_F(SampleTuneRender, TheLeanSynthesizerSoundsAsTheWholeFontWithEveryVoice) {
    const std::unique_ptr<MusicSynth> synth = MusicSynth::Make(Piece, Fonts, MusicSynthesisRate);
    ASSERT_NE(synth, nullptr);
    EXPECT_TRUE(synth->UsesSubset()) << "the tune's presets were not cut out of the font";
    EXPECT_LT(synth->Voices(), 256);
    const std::vector<std::int16_t> sound = RenderedByTheProgram(*synth, FramesAt(MusicSynthesisRate));
    const std::vector<std::int16_t> reference = TheOldWay(MusicSynthesisRate);
    ASSERT_GT(Energy(reference), 1e5 * double(reference.size())) << "the reference is near silent";
    const double errorDb = AlignedErrorDb(sound, reference, MusicSynthesisRate);
    RecordProperty("aligned_error_db", std::isinf(errorDb) ? "-inf (identical)" : std::to_string(errorDb));
    EXPECT_LT(errorDb, -40.0);
}

// Energy in [lowHz, highHz) of the bands, by the bands lying there.
double EnergyIn(const std::vector<music_spectrum::Band>& bands, double lowHz, double highHz) {
    double sum = 0;
    for (const auto& band : bands)
        if (band.LowHz >= lowHz * 0.99 && band.HighHz <= highHz * 1.01) sum += band.Energy;
    return sum;
}

// 20 s at the output's rate against the old render at the full rate: every
// octave up to 5.7 kHz and all the energy below 9 kHz kept (the synthesis at
// the lower rate shifts single third-octave bands below 1.1 kHz by up to
// 0.6 dB, as FluidSynth's events and effects fall on its coarser blocks),
// and what the lower rate leaves out (above 11 kHz) a negligible part of the
// old render. The third-octave bands are printed: bench/README.md gives them.
TEST_F(SampleTuneRender, ResampledFromTheSynthesisRateTheTuneKeepsItsSpectrum) {
    const std::unique_ptr<MusicSynth> synth = MusicSynth::Make(Piece, Fonts, MusicSampleRate);
    ASSERT_NE(synth, nullptr);
    ASSERT_EQ(synth->SynthesisRate(), MusicSynthesisRate) << "SDL's resampler was not there";
    const std::vector<std::int16_t> sound = RenderedByTheProgram(*synth, FramesAt(MusicSampleRate));
    const std::vector<std::int16_t> reference = TheOldWay(MusicSampleRate);
    const auto before = music_spectrum::ThirdOctaveBands(reference, MusicSampleRate);
    const auto after = music_spectrum::ThirdOctaveBands(sound, MusicSampleRate);
    ASSERT_EQ(before.size(), after.size());
    const double whole = EnergyIn(before, 0, MusicSampleRate);
    for (size_t i = 0; i < before.size(); ++i)
        std::printf("band %6.0f-%6.0f Hz: %6.1f dB of the whole, %+7.3f dB after\n", before[i].LowHz,
                    before[i].HighHz, music_spectrum::Decibels(before[i].Energy / whole),
                    music_spectrum::Decibels(after[i].Energy / before[i].Energy));
    const auto change = [&](double low, double high) {
        return music_spectrum::Decibels(EnergyIn(after, low, high) / EnergyIn(before, low, high));
    };
    for (double low = 44.2; low < 5657; low *= 2) {
        std::printf("octave %6.0f-%6.0f Hz: %+7.3f dB after\n", low, 2 * low, change(low, 2 * low));
        EXPECT_LT(std::fabs(change(low, 2 * low)), 0.2) << "the octave from " << low << " Hz";
    }
    EXPECT_LT(std::fabs(change(0, 8980)), 0.1) << "the energy below 9 kHz";
    const double leftOutDb = music_spectrum::Decibels(EnergyIn(before, 11314, MusicSampleRate) / whole);
    RecordProperty("energy_above_11khz_db", std::to_string(leftOutDb));
    EXPECT_LT(leftOutDb, -40) << "the tune has energy the lower rate leaves out";
}

}  // namespace

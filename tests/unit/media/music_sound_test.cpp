// The music's synthesizer is built lean (the soundfont cut down to the
// tune's presets, its samples read as they are chosen, only as many voices
// as the tune needs), and must sound exactly as FluidSynth sounds with the
// whole font and its 256 default voices, as SDL_mixer drove it.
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

namespace {

constexpr int RenderedSeconds = 20;
constexpr int BlockFrames = full_font_render::BlockFrames;
constexpr int RenderedFrames = RenderedSeconds * MusicSampleRate / BlockFrames * BlockFrames;

QByteArray SampleTune() {
    const std::string file = BuildMidiFile(BackgroundTune());
    return MidiForPlayer(QByteArray(file.data(), qsizetype(file.size())));
}

std::vector<std::int16_t> RenderedByTheProgram(MusicSynth& synth) {
    std::vector<std::int16_t> out(size_t(RenderedFrames) * 2);
    synth.Start();
    for (int at = 0; at < RenderedFrames; at += BlockFrames) synth.Render(out.data() + size_t(at) * 2, BlockFrames);
    return out;
}

double Energy(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t s : samples) sum += double(s) * s;
    return sum;
}

// The error's energy against the reference's, in dB, at the lag (within
// 10 ms either way) where the two match best.
double AlignedErrorDb(const std::vector<std::int16_t>& sound, const std::vector<std::int16_t>& reference) {
    const int frames = int(reference.size() / 2);
    const int mostLag = MusicSampleRate / 100;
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

TEST(MusicSoundTest, TheLeanSynthesizerSoundsAsTheWholeFontWithEveryVoice) {
    ASSERT_TRUE(SynthLibraryLoaded());
    const std::vector<std::string> fonts = SoundFontsToLoad();
    if (fonts.empty()) GTEST_SKIP() << "no General MIDI soundfont (package timgm6mb-soundfont)";
    const QByteArray piece = SampleTune();
    const std::unique_ptr<MusicSynth> synth = MusicSynth::Make(piece, fonts);
    ASSERT_NE(synth, nullptr);
    EXPECT_TRUE(synth->UsesSubset()) << "the tune's presets were not cut out of the font";
    EXPECT_LT(synth->Voices(), 256);
    const std::vector<std::int16_t> sound = RenderedByTheProgram(*synth);
    const std::vector<std::int16_t> reference = full_font_render::Render(piece, fonts.front(), RenderedFrames);
    ASSERT_GT(Energy(reference), 1e5 * double(reference.size())) << "the reference is near silent";
    const double errorDb = AlignedErrorDb(sound, reference);
    RecordProperty("aligned_error_db", std::isinf(errorDb) ? "-inf (identical)" : std::to_string(errorDb));
    EXPECT_LT(errorDb, -40.0);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The background music's synthesizer: one FluidSynth synthesizer with its
// soundfont and one MIDI player holding the piece, made once and kept for as
// long as the piece is open. A pass goes back to its beginning by a seek of
// the same player, so nothing is read, parsed or built again at a restart.
//
// The soundfont is the system's General MIDI font, or the user's when
// SDL_SOUNDFONTS names one. FluidSynth reads only what the piece can use:
// the font (SoundFont 2, or SoundFont 3 with Ogg Vorbis samples) is cut
// down to the presets the piece's program changes can select
// (SoundFontSubset) and read whole (a whole font, used when the cut
// cannot be made, has its samples read only for the presets chosen), and the
// synthesizer keeps as many voices as the
// piece can sound at once (VoicesForPiece).
#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _SDL_AudioStream;

// The output the music is rendered for: what the audio output asks for.
inline constexpr int MusicSampleRate = 44100;
// The rate FluidSynth synthesizes at. Half the output's rate costs a third
// less of a core for the whole lesson; what it leaves out lies above
// 11 kHz, where the tune has next to no energy, and SDL's windowed-sinc
// resampler brings it up to the output's rate with the bands below 8 kHz
// within 0.1 dB of a synthesis at the full rate (bench/README.md).
inline constexpr int MusicSynthesisRate = 22050;

// The soundfonts to load, in load order: those SDL_SOUNDFONTS names that
// FluidSynth can load (its paths separated by ':' or ';', as SDL_mixer reads
// it; a font missing, unreadable, cut short or damaged is left out:
// SoundFontFileLoadable), or the General MIDI font
// /usr/share/sounds/sf2/TimGM6mb.sf2 when the variable is unset or empty.
// Empty when none is left, and the music then does not open. Called on the
// UI thread as the music opens: it reads each font's lists and preset data,
// no samples.
std::vector<std::string> SoundFontsToLoad();

class MusicSynth {
public:
    // Builds the synthesizer for a piece in the form the player reads
    // (MidiForPlayer). Takes a tenth of a second or more with a whole font,
    // so it is made off the UI thread. nullptr when FluidSynth is absent,
    // no soundfont loads or the player refuses the piece.
    // Rendered for an output at outputRate: synthesized at MusicSynthesisRate
    // and resampled, or at outputRate itself when that is the lower or
    // SDL's resampler is not there.
    static std::unique_ptr<MusicSynth> Make(const QByteArray& playerForm, const std::vector<std::string>& soundFonts,
                                            int outputRate = MusicSampleRate);
    ~MusicSynth();
    MusicSynth(const MusicSynth&) = delete;
    MusicSynth& operator=(const MusicSynth&) = delete;

    // The caller keeps these and Render from running at the same time.
    // Plays on from where the piece stands (the beginning after Rewind).
    void Start();
    // Stops the player and keeps its position.
    void Pause();
    // Goes back to the beginning, stopped.
    void Rewind();

    // Renders frames of interleaved 16-bit stereo at the output's rate, the
    // player moving on by the samples synthesized. Returns whether the piece
    // still plays afterwards: FluidSynth's player counts a piece as ended
    // once its last event has passed and its last note has rung out.
    bool Render(std::int16_t* stereo, int frames);

    // What the synthesizer was built with, for tests and benchmarks.
    int Voices() const { return Voices_; }
    // Whether the font was cut down to the piece's presets.
    bool UsesSubset() const { return UsesSubset_; }
    // The rate FluidSynth synthesizes at.
    int SynthesisRate() const { return SynthesisRate_; }

private:
    MusicSynth() = default;
    static std::unique_ptr<MusicSynth> Build(const QByteArray& playerForm, const QByteArray& subset,
                                             const std::vector<std::string>& soundFonts, int outputRate);
    void ChooseSynthesisRate(int outputRate);
    bool Synthesize(std::int16_t* stereo, int frames);
    bool MakeSynth(bool samplesAsChosen);
    bool LoadSubset(const QByteArray& subset);
    bool LoadWholeFonts(const std::vector<std::string>& soundFonts);

    struct _fluid_hashtable_t* Settings_ = nullptr;
    struct _fluid_synth_t* Synth_ = nullptr;
    struct _fluid_player_t* Player_ = nullptr;
    // From the synthesis rate to the output's; none when they are the same.
    struct _SDL_AudioStream* Resampler_ = nullptr;
    std::vector<std::int16_t> Synthesized_;
    bool StillPlaying_ = false;
    int SynthesisRate_ = MusicSampleRate;
    int Voices_ = 0;
    bool UsesSubset_ = false;
};

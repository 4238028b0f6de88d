// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/music_synth.h"
#include "media/midi_presets.h"
#include "media/piece_voices.h"
#include "media/sound_font_check.h"
#include "media/sound_font_subset.h"

#include <QFile>
#include <SDL.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

namespace {

constexpr const char* GeneralMidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// SDL_mixer gave FluidSynth a gain of 1.0 at full music volume (FluidSynth's
// own default is 0.2); the music keeps sounding as loud as it did.
constexpr float MusicGain = 1.0f;

// The cut-down soundfonts FluidSynth reads from memory while it loads them,
// by the name the synthesizer was told.
std::mutex MemoryFontsLock;
std::map<std::string, QByteArray, std::less<>> MemoryFonts;
constexpr std::string_view MemoryFontPrefix = "tesselka-memory-font:";

struct MemoryFontReader {
    QByteArray Bytes;
    fluid_long_long_t At = 0;
};

void* OpenMemoryFont(const char* name) {
    std::lock_guard<std::mutex> hold(MemoryFontsLock);
    const auto found = MemoryFonts.find(std::string_view(name));
    if (found == MemoryFonts.end()) return nullptr;  // a font on disk: FluidSynth's own loader reads it
    return new MemoryFontReader{found->second, 0};
}

int ReadMemoryFont(void* buffer, fluid_long_long_t count, void* handle) {
    auto* reader = static_cast<MemoryFontReader*>(handle);
    if (count < 0 || count > reader->Bytes.size() - reader->At) return FLUID_FAILED;
    std::memcpy(buffer, reader->Bytes.constData() + reader->At, size_t(count));
    reader->At += count;
    return FLUID_OK;
}

int SeekMemoryFont(void* handle, fluid_long_long_t offset, int origin) {
    auto* reader = static_cast<MemoryFontReader*>(handle);
    const fluid_long_long_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? reader->At : reader->Bytes.size();
    if (offset < -base || offset > reader->Bytes.size() - base) return FLUID_FAILED;
    reader->At = base + offset;
    return FLUID_OK;
}

fluid_long_long_t TellMemoryFont(void* handle) { return static_cast<MemoryFontReader*>(handle)->At; }

int CloseMemoryFont(void* handle) {
    delete static_cast<MemoryFontReader*>(handle);
    return FLUID_OK;
}

// Tried before FluidSynth's own loader, which still reads every font on disk.
void AddMemoryFontLoader(fluid_settings_t* settings, fluid_synth_t* synth) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (loader == nullptr) return;
    fluid_sfloader_set_callbacks(loader, OpenMemoryFont, ReadMemoryFont, SeekMemoryFont, TellMemoryFont,
                                 CloseMemoryFont);
    fluid_synth_add_sfloader(synth, loader);
}

std::string RegisterMemoryFont(const void* owner, const QByteArray& font) {
    const std::string name = std::string(MemoryFontPrefix) + std::to_string(reinterpret_cast<std::uintptr_t>(owner));
    std::lock_guard<std::mutex> hold(MemoryFontsLock);
    MemoryFonts[name] = font;
    return name;
}

void ForgetMemoryFont(const std::string& name) {
    std::lock_guard<std::mutex> hold(MemoryFontsLock);
    MemoryFonts.erase(name);
}

// A cut-down font leaves out the presets of channels that play no note; the
// synthesizer selecting one at each pass's start finds none, harmlessly,
// and is not to say so on the terminal at every loop. Everything else
// FluidSynth warns of is said as always.
void WarnUnlessAPresetLeftOut(int level, const char* message, void* data) {
    if (std::string_view(message).starts_with("No preset found on channel")) return;
    fluid_default_log_function(level, message, data);
}

void QuietenLeftOutPresets() {
    static const bool quietened = [] {
        fluid_set_log_function(FLUID_WARN, WarnUnlessAPresetLeftOut, nullptr);
        return true;
    }();
    (void)quietened;
}

// The piece's presets out of the one font it plays with, only their zones
// its notes reach; empty (the whole font) when the piece or the font holds
// anything the cut cannot be sure of.
QByteArray SubsetFor(const QByteArray& playerForm, const std::string& fontPath) {
    const std::optional<NotesByPreset> named = PresetNotesNamedByMidi(playerForm);
    if (!named) return {};
    std::vector<PresetRequest> wanted;
    for (const auto& entry : *named) wanted.push_back(entry.first);
    QFile font(QString::fromStdString(fontPath));
    if (!font.open(QIODevice::ReadOnly)) return {};
    return SoundFontSubset(font, wanted, *named);
}

}  // namespace

std::vector<std::string> SoundFontsToLoad() {
    const char* named = std::getenv("SDL_SOUNDFONTS");
    std::vector<std::string> fonts;
    if (named == nullptr || *named == '\0') {
        if (SoundFontFileLoadable(GeneralMidiSoundFont)) fonts.emplace_back(GeneralMidiSoundFont);
        return fonts;
    }
    std::string_view rest(named);
    while (!rest.empty()) {
        const size_t end = std::min(rest.find_first_of(":;"), rest.size());
        const std::string path(rest.substr(0, end));
        if (!path.empty() && SoundFontFileLoadable(path)) fonts.push_back(path);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return fonts;
}

// A font cut down to the piece holds nothing the piece cannot use, so it is
// read whole at once; only a whole font has its samples read as the piece
// chooses its presets.
std::unique_ptr<MusicSynth> MusicSynth::Make(const QByteArray& playerForm, const std::vector<std::string>& soundFonts,
                                             int outputRate) {
    if (playerForm.isEmpty() || soundFonts.empty()) return nullptr;
    // Several fonts (a user's stack) are loaded whole, since which of them a
    // preset comes from depends on all of them.
    const QByteArray subset = soundFonts.size() == 1 ? SubsetFor(playerForm, soundFonts.front()) : QByteArray();
    if (!subset.isEmpty())
        if (std::unique_ptr<MusicSynth> music = Build(playerForm, subset, {}, outputRate)) return music;
    return Build(playerForm, {}, soundFonts, outputRate);
}

// With the cut-down font when there is one, else with the whole fonts.
std::unique_ptr<MusicSynth> MusicSynth::Build(const QByteArray& playerForm, const QByteArray& subset,
                                              const std::vector<std::string>& soundFonts, int outputRate) {
    std::unique_ptr<MusicSynth> music(new MusicSynth);
    music->Voices_ = VoicesForPiece(playerForm);
    music->Settings_ = new_fluid_settings();
    if (music->Settings_ == nullptr) return nullptr;
    music->ChooseSynthesisRate(outputRate);
    fluid_settings_setnum(music->Settings_, "synth.sample-rate", music->SynthesisRate_);
    fluid_settings_setint(music->Settings_, "synth.polyphony", music->Voices_);
    if (!(subset.isEmpty() ? music->LoadWholeFonts(soundFonts) : music->LoadSubset(subset))) return nullptr;
    music->Player_ = new_fluid_player(music->Synth_);
    if (music->Player_ == nullptr) return nullptr;
    // The player keeps a copy of its own.
    if (fluid_player_add_mem(music->Player_, playerForm.constData(), size_t(playerForm.size())) != FLUID_OK)
        return nullptr;
    return music;
}

bool MusicSynth::MakeSynth(bool samplesAsChosen) {
    fluid_settings_setint(Settings_, "synth.dynamic-sample-loading", samplesAsChosen ? 1 : 0);
    Synth_ = new_fluid_synth(Settings_);
    if (Synth_ == nullptr) return false;
    fluid_synth_set_gain(Synth_, MusicGain);
    return true;
}

// Read from memory while it loads, and not kept after that.
bool MusicSynth::LoadSubset(const QByteArray& subset) {
    QuietenLeftOutPresets();
    if (!MakeSynth(false)) return false;
    AddMemoryFontLoader(Settings_, Synth_);
    const std::string name = RegisterMemoryFont(this, subset);
    UsesSubset_ = fluid_synth_sfload(Synth_, name.c_str(), 1) != FLUID_FAILED;
    ForgetMemoryFont(name);
    return UsesSubset_;
}

bool MusicSynth::LoadWholeFonts(const std::vector<std::string>& soundFonts) {
    if (!MakeSynth(true)) return false;
    bool loaded = false;
    for (const std::string& font : soundFonts) loaded = fluid_synth_sfload(Synth_, font.c_str(), 1) != FLUID_FAILED || loaded;
    return loaded;
}

// SDL's own resampler (libsamplerate only when a hint asks for it): the
// cheapest of those measured that keeps the tune's bands as they were.
void MusicSynth::ChooseSynthesisRate(int outputRate) {
    SynthesisRate_ = outputRate;
    if (outputRate <= MusicSynthesisRate) return;
    Resampler_ = SDL_NewAudioStream(AUDIO_S16SYS, 2, MusicSynthesisRate, AUDIO_S16SYS, 2, outputRate);
    if (Resampler_ != nullptr) SynthesisRate_ = MusicSynthesisRate;
}

MusicSynth::~MusicSynth() {
    if (Resampler_ != nullptr) SDL_FreeAudioStream(Resampler_);
    if (Player_ != nullptr) delete_fluid_player(Player_);
    if (Synth_ != nullptr) delete_fluid_synth(Synth_);
    if (Settings_ != nullptr) delete_fluid_settings(Settings_);
}

void MusicSynth::Start() { fluid_player_play(Player_); }

void MusicSynth::Pause() { fluid_player_stop(Player_); }

// The seek takes effect as the player plays again; what the resampler still
// held of the pass before is dropped.
void MusicSynth::Rewind() {
    fluid_player_stop(Player_);
    fluid_player_seek(Player_, 0);
    if (Resampler_ != nullptr) SDL_AudioStreamClear(Resampler_);
}

bool MusicSynth::Synthesize(std::int16_t* stereo, int frames) {
    fluid_synth_write_s16(Synth_, frames, stereo, 0, 2, stereo, 1, 2);
    return fluid_player_get_status(Player_) == FLUID_PLAYER_PLAYING;
}

// The resampler is fed in small blocks until it holds the buffer asked for,
// so it keeps no more than a block and its filter's length of the music.
bool MusicSynth::Render(std::int16_t* stereo, int frames) {
    if (Resampler_ == nullptr) return StillPlaying_ = Synthesize(stereo, frames);
    constexpr int BlockFrames = 256;
    constexpr int BytesPerFrame = 2 * sizeof(std::int16_t);
    Synthesized_.resize(size_t(BlockFrames) * 2);
    const int wanted = frames * BytesPerFrame;
    while (SDL_AudioStreamAvailable(Resampler_) < wanted) {
        StillPlaying_ = Synthesize(Synthesized_.data(), BlockFrames);
        if (SDL_AudioStreamPut(Resampler_, Synthesized_.data(), BlockFrames * BytesPerFrame) != 0) break;
    }
    const int got = std::max(0, SDL_AudioStreamGet(Resampler_, stereo, wanted));
    std::memset(reinterpret_cast<char*>(stereo) + got, 0, size_t(wanted - got));
    return StillPlaying_;
}

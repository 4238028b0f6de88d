// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_player.h"
#include "platform/audio_output.h"

#include <QFile>
#include <SDL_mixer.h>

#include <map>

namespace {

// The channel the audio output keeps for the answer sounds.
constexpr int SoundChannel = 0;

struct EmbeddedSound {
    const char* Name;
    const char* ResourcePath;
};

constexpr EmbeddedSound EmbeddedSounds[] = {
    {"tui", ":/sounds/TUI.wav"},
    {"chu", ":/sounds/CHU.wav"},
};

std::map<QString, Mix_Chunk*>& SoundCache() {
    static std::map<QString, Mix_Chunk*> cache;
    return cache;
}

bool SameNameIgnoringCase(std::string_view name, std::string_view lowerName) {
    if (name.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower != lowerName[i]) return false;
    }
    return true;
}

const char* ResourcePathOf(std::string_view name) {
    for (const EmbeddedSound& sound : EmbeddedSounds)
        if (SameNameIgnoringCase(name, sound.Name)) return sound.ResourcePath;
    return nullptr;
}

// SDL_mixer copies the decoded samples, so the file bytes are only needed
// while the chunk is made.
Mix_Chunk* DecodeWave(const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
    return source == nullptr ? nullptr : Mix_LoadWAV_RW(source, 1);
}

Mix_Chunk* CachedChunk(const QString& resourcePath) {
    auto& cache = SoundCache();
    auto found = cache.find(resourcePath);
    if (found != cache.end()) return found->second;
    Mix_Chunk* chunk = DecodeWave(resourcePath);
    if (chunk != nullptr) cache.emplace(resourcePath, chunk);
    return chunk;
}

}  // namespace

bool PlaySoundResource(const QString& resourcePath) {
    if (!EnsureAudioOutput()) return false;
    // The decoded sounds belong to the output and go before it closes.
    static const bool freedAtClose = (RunBeforeAudioOutputCloses(ForgetSoundCache), true);
    (void)freedAtClose;
    Mix_Chunk* chunk = CachedChunk(resourcePath);
    if (chunk == nullptr) return false;
    // Playing on the one reserved channel halts what it still plays, so a
    // new answer cuts the previous sound off and starts from its beginning.
    return Mix_PlayChannel(SoundChannel, chunk, 0) == SoundChannel;
}

bool PlayEmbeddedSound(std::string_view name) {
    const char* resourcePath = ResourcePathOf(name);
    return resourcePath != nullptr && PlaySoundResource(QString::fromLatin1(resourcePath));
}

void StopSounds() {
    if (AudioOutputIsOpen()) Mix_HaltChannel(SoundChannel);
}

void ForgetSoundCache() {
    StopSounds();
    for (auto& [path, chunk] : SoundCache()) Mix_FreeChunk(chunk);
    SoundCache().clear();
}

QString SoundPlaying() {
    if (!AudioOutputIsOpen() || !Mix_Playing(SoundChannel)) return QString();
    Mix_Chunk* playing = Mix_GetChunk(SoundChannel);
    for (const auto& [path, chunk] : SoundCache())
        if (chunk == playing) return path;
    return QString();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The header of a spoken name's WAV file (image\sN.wav), checked before the
// file is handed to SDL_mixer: a teacher may put any file there, and only a
// plain PCM recording of a few seconds is played.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct WaveFacts {
    int Channels = 0;
    int SampleRate = 0;
    int BitsPerSample = 0;
    bool FloatSamples = false;
    std::uint32_t DataBytes = 0;
    double Seconds = 0;
};

// The longest recording and the largest file played as a spoken name.
constexpr double MostSpokenNameSeconds = 10;
constexpr std::uintmax_t MostSpokenNameBytes = 2 * 1024 * 1024;

// What the file's header says, when it is a RIFF WAVE file with a PCM (or
// float) format of one or two channels at 8-96 kHz and a data chunk that
// lies whole inside the file; nothing otherwise. Reads the header only.
std::optional<WaveFacts> ReadWaveHeader(std::string_view bytes);

// Why ReadWaveHeader takes nothing from these bytes, in plain words a
// teacher can act on: the format named (a-law, μ-law, ADPCM, 64-bit float,
// MP3…), a header written without its length (espeak-ng --stdout), a file
// cut short, and how to save it so it plays. Empty when it takes the header.
std::string WaveHeaderProblem(std::string_view bytes);

// SPDX-License-Identifier: GPL-3.0-or-later
// RIFF WAVE files with PCM samples, as the embedded answer sounds are stored.
#pragma once

#include <cstdint>
#include <string>

struct WaveFormat {
    uint16_t Channels = 1;
    uint32_t SampleRate = 22050;
    uint16_t BitsPerSample = 16;
};

// A complete WAVE file: 'fmt ' chunk then 'data' chunk holding sampleData as
// given (interleaved, little-endian 16-bit or unsigned 8-bit samples). An odd
// data length is followed by the RIFF pad byte.
std::string BuildWaveFile(const WaveFormat& format, const std::string& sampleData);

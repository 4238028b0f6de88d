// SPDX-License-Identifier: GPL-3.0-or-later
// Small WAV recordings for the tests: a steady tone of a chosen pitch, so a
// test can tell which recording sounded by its frequency alone.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace wave_fixture {

inline void PutLe(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xFF);
}

// A PCM WAV file of 16-bit mono samples.
inline std::string WaveFile(const std::string& samples, int sampleRate) {
    std::string wave = "RIFF";
    PutLe(wave, std::uint32_t(36 + samples.size()), 4);
    wave += "WAVEfmt ";
    PutLe(wave, 16, 4);
    PutLe(wave, 1, 2);
    PutLe(wave, 1, 2);
    PutLe(wave, std::uint32_t(sampleRate), 4);
    PutLe(wave, std::uint32_t(sampleRate) * 2, 4);
    PutLe(wave, 2, 2);
    PutLe(wave, 16, 2);
    wave += "data";
    PutLe(wave, std::uint32_t(samples.size()), 4);
    return wave + samples;
}

// A sine tone at half of full scale.
inline std::string ToneWave(double seconds, double frequency, int sampleRate = 22050) {
    std::string samples;
    const int count = int(seconds * sampleRate);
    for (int i = 0; i < count; ++i) {
        const double value = 16000 * std::sin(2 * M_PI * frequency * i / sampleRate);
        PutLe(samples, std::uint16_t(std::int16_t(std::lround(value))), 2);
    }
    return WaveFile(samples, sampleRate);
}

}  // namespace wave_fixture

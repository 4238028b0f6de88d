// SPDX-License-Identifier: GPL-3.0-or-later
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wave_writer.h"

namespace {

constexpr uint32_t Rate = 22050;
// At 4 bytes a frame this is 40946 frames, about 1.86 seconds; keep it a multiple of 4 or the data
// comes out short. The buzz has one byte a frame and lasts about 1.04 seconds.
constexpr size_t ChimeBytes = 163784;
constexpr size_t BuzzBytes = 22837;

// 0 at both ends, 1 in between, with short cosine ramps against clicks.
double Edges(size_t i, size_t count, size_t rampIn, size_t rampOut) {
    auto ramp = [](double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); };
    // Both ramps are lengths in samples. The clamp holds each at 1 once it is passed, and i must
    // stay below count or the unsigned subtraction wraps.
    return ramp(double(i) / double(rampIn)) * ramp(double(count - 1 - i) / double(rampOut));
}

// One struck bell tone: a few inharmonic partials dying away.
double Bell(double t, double frequency) {
    // Lets callers pass the time since a note's start, even before it has begun.
    if (t < 0) return 0;
    const double partials[][3] = {{1.0, 1.0, 3.0}, {2.0, 0.45, 5.0}, {3.01, 0.22, 8.0}, {4.2, 0.12, 11.0}};
    double sum = 0;
    for (const auto& [ratio, level, decay] : partials)
        sum += level * std::exp(-decay * t) * std::sin(2 * std::numbers::pi * frequency * ratio * t);
    return sum * std::min(1.0, t / 0.004);
}

void PutSample16(std::string& out, double v) {
    // Full level is 32000, a little inside the 16-bit limit. The low byte goes first, as WAV data
    // needs.
    const auto s = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32000));
    out.push_back(char(s & 0xFF));
    out.push_back(char((s >> 8) & 0xFF));
}

}  // namespace

std::string RightAnswerWave() {
    // A rising major arpeggio, C6 E6 G6 C7, each note a little to the right.
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    const size_t frames = ChimeBytes / 4;
    std::string data;
    data.reserve(ChimeBytes);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        double left = 0, right = 0;
        for (int n = 0; n < 4; ++n) {
            // Notes enter 0.09 seconds apart and ring on over each other, with pan going from 0.30
            // to 0.69.
            const double tone = Bell(t - 0.09 * n, notes[n]) * 0.25;
            const double pan = 0.3 + 0.13 * n;
            left += tone * (1 - pan);
            right += tone * pan;
        }
        const double edge = Edges(i, frames, 40, 2000);
        PutSample16(data, left * edge * 1.4);
        PutSample16(data, right * edge * 1.4);
    }
    return BuildWaveFile({2, Rate, 16}, data);
}

std::string WrongAnswerWave() {
    // Two soft "bu-bu" buzzes around 110 Hz, the second a little lower.
    std::string data;
    data.reserve(BuzzBytes);
    for (size_t i = 0; i < BuzzBytes; ++i) {
        const double t = double(i) / Rate;
        const bool second = t >= 0.5;
        // Time starts afresh for the second buzz. The envelope reaches 0 at 0.45, so the pitch
        // changes at 0.5 in silence.
        const double local = second ? t - 0.5 : t;
        const double f = second ? 98.0 : 110.0;
        const double envelope = std::min(1.0, local / 0.03) * std::exp(-2.2 * local) *
                                std::clamp((0.45 - local) / 0.06, 0.0, 1.0);
        double wave = 0;
        // Odd harmonics 1, 3, 5 and 7, weakening with the square of their number.
        for (int h = 1; h <= 7; h += 2) wave += std::sin(2 * std::numbers::pi * f * h * t) / (h * h * 0.7);
        const double v = 0.55 * wave * envelope * Edges(i, BuzzBytes, 60, 400);
        // 8-bit WAV samples are unsigned with silence at 128; limits of 1 and 255 allow an equal
        // swing of 127 either way.
        data.push_back(char(std::clamp<long>(std::lround(128 + v * 110), 1, 255)));
    }
    return BuildWaveFile({1, Rate, 8}, data);
}

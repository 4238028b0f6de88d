// SPDX-License-Identifier: GPL-3.0-or-later
// The music's spectrum in third-octave bands, for comparing two renders of
// the same tune by ear's measure rather than sample by sample: Welch's
// average of Hann-windowed FFTs (FFTW) of both channels.
#pragma once

#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace music_spectrum {

struct Band {
    double LowHz = 0;
    double HighHz = 0;
    double Energy = 0;  // summed power of the band's bins, any unit
};

// Bands a third of an octave wide, centred on 1000 Hz × 2^(k/3), from the
// one around 50 Hz up to the last below Nyquist.
inline std::vector<Band> ThirdOctaveBands(const std::vector<std::int16_t>& stereo, int rate) {
    constexpr int Size = 8192;
    std::vector<double> power(Size / 2 + 1, 0.0);
    std::vector<double> in(Size);
    std::vector<fftw_complex> out(Size / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(Size, in.data(), out.data(), FFTW_ESTIMATE);
    const size_t frames = stereo.size() / 2;
    for (size_t start = 0; start + Size <= frames; start += Size / 2)
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < Size; ++i)
                in[size_t(i)] = stereo[(start + size_t(i)) * 2 + size_t(side)] * (0.5 - 0.5 * std::cos(2 * M_PI * i / Size));
            fftw_execute(plan);
            for (size_t bin = 0; bin < power.size(); ++bin) power[bin] += out[bin][0] * out[bin][0] + out[bin][1] * out[bin][1];
        }
    fftw_destroy_plan(plan);
    std::vector<Band> bands;
    for (int k = -13;; ++k) {
        const double centre = 1000 * std::pow(2.0, k / 3.0);
        Band band{centre / std::pow(2.0, 1 / 6.0), centre * std::pow(2.0, 1 / 6.0), 0};
        if (band.HighHz > rate / 2.0) break;
        for (size_t bin = 1; bin < power.size(); ++bin) {
            const double hz = double(bin) * rate / Size;
            if (hz >= band.LowHz && hz < band.HighHz) band.Energy += power[bin];
        }
        bands.push_back(band);
    }
    return bands;
}

inline double Decibels(double ratio) { return 10 * std::log10(ratio); }

}  // namespace music_spectrum

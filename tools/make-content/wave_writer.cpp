// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave_writer.h"

#include "byte_writer.h"

// Puts a PCM format chunk ahead of the untouched samples; block align and byte rate are derived,
// so 16-bit mono at 22050 Hz gives 2 and 44100.
std::string BuildWaveFile(const WaveFormat& format, const std::string& sampleData) {
    const uint16_t blockAlign = uint16_t(format.Channels * format.BitsPerSample / 8);
    std::string fmt;
    PutLe16(fmt, 1);  // PCM
    PutLe16(fmt, format.Channels);
    PutLe32(fmt, format.SampleRate);
    PutLe32(fmt, format.SampleRate * blockAlign);
    PutLe16(fmt, blockAlign);
    PutLe16(fmt, format.BitsPerSample);
    return RiffList("RIFF", "WAVE", RiffChunk("fmt ", fmt) + RiffChunk("data", sampleData));
}

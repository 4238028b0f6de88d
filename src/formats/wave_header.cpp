// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/wave_header.h"

#include <variant>

namespace {

constexpr std::uint16_t PcmFormat = 1;
constexpr std::uint16_t FloatFormat = 3;
constexpr std::uint16_t ExtensibleFormat = 0xFFFE;
// A header walks past a few chunks (LIST, fact, cue) before its data; a file
// of thousands of tiny chunks is not a recording.
constexpr int MostChunks = 64;

// What a teacher can always do: the recording programs of a school save this.
const std::string SaveAsPcm = "请用录音软件（例如 Audacity）另存为 16 位 PCM 的 WAV";

// Why a header is refused, with the number the message names.
struct WaveFault {
    enum Kind {
        NotWave, Compressed, FloatWidth, SampleWidth, ChannelCount, SampleRate, BrokenHeader,
        StreamLength, NoSound, CutShort
    } What;
    std::uint32_t Value = 0;  // the format tag, bits, channels or rate
};

using Inspection = std::variant<WaveFacts, WaveFault>;

std::uint32_t Le32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The sample format of an extensible header is the first two bytes of its
// sub-format GUID.
Inspection ReadFormat(std::string_view chunk) {
    if (chunk.size() < 16) return WaveFault{WaveFault::BrokenHeader};
    std::uint16_t tag = Le16(chunk, 0);
    if (tag == ExtensibleFormat) {
        if (chunk.size() < 40) return WaveFault{WaveFault::BrokenHeader};
        tag = Le16(chunk, 24);
    }
    WaveFacts facts;
    facts.Channels = Le16(chunk, 2);
    facts.SampleRate = int(Le32(chunk, 4));
    const int blockAlign = Le16(chunk, 12);
    facts.BitsPerSample = Le16(chunk, 14);
    facts.FloatSamples = tag == FloatFormat;
    const int bits = facts.BitsPerSample;
    if (tag != PcmFormat && tag != FloatFormat) return WaveFault{WaveFault::Compressed, tag};
    if (facts.FloatSamples && bits != 32) return WaveFault{WaveFault::FloatWidth, std::uint32_t(bits)};
    if (!facts.FloatSamples && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return WaveFault{WaveFault::SampleWidth, std::uint32_t(bits)};
    if (facts.Channels < 1 || facts.Channels > 2) return WaveFault{WaveFault::ChannelCount, std::uint32_t(facts.Channels)};
    if (facts.SampleRate < 8000 || facts.SampleRate > 96000)
        return WaveFault{WaveFault::SampleRate, std::uint32_t(facts.SampleRate)};
    if (blockAlign != facts.Channels * bits / 8) return WaveFault{WaveFault::BrokenHeader};
    return facts;
}

// A writer that cannot go back to fill in the length (a pipe, as with
// espeak-ng --stdout) leaves a mark in its place: all ones, espeak-ng's
// 0x7FFFF000, or nothing at all before the samples. Such a header is named,
// not played: SDL would take its length at its word.
bool IsStreamLength(std::uint32_t size, std::size_t left) {
    return size == 0xFFFFFFFF || size == 0x7FFFF000 || (size == 0 && left > 0);
}

Inspection ReadData(WaveFacts facts, std::uint32_t size, std::size_t left) {
    if (IsStreamLength(size, left)) return WaveFault{WaveFault::StreamLength};
    if (size > left) return WaveFault{WaveFault::CutShort};
    const int blockAlign = facts.Channels * facts.BitsPerSample / 8;
    facts.DataBytes = size - size % std::uint32_t(blockAlign);
    if (facts.DataBytes == 0) return WaveFault{WaveFault::NoSound};
    facts.Seconds = double(facts.DataBytes) / blockAlign / facts.SampleRate;
    return facts;
}

Inspection Inspect(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return WaveFault{WaveFault::NotWave};
    std::optional<WaveFacts> facts;
    std::size_t at = 12;
    for (int chunk = 0; chunk < MostChunks && bytes.size() - at >= 8; ++chunk) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = Le32(bytes, at + 4);
        at += 8;
        const std::size_t left = bytes.size() - at;
        if (id == "data") {
            // The data must come after the format and lie whole in the file.
            if (!facts) return WaveFault{WaveFault::BrokenHeader};
            return ReadData(*facts, size, left);
        }
        if (size > left) return WaveFault{WaveFault::CutShort};
        if (id == "fmt ") {
            if (facts) return WaveFault{WaveFault::BrokenHeader};  // a second format: which one would be played?
            Inspection format = ReadFormat(bytes.substr(at, size));
            if (const WaveFault* fault = std::get_if<WaveFault>(&format)) return *fault;
            facts = std::get<WaveFacts>(format);
        }
        at += size + (size & 1);  // chunks are padded to an even length
        if (at > bytes.size()) return WaveFault{WaveFault::CutShort};
    }
    // Out of chunks before the data: cut off, or too many to be a recording.
    return WaveFault{bytes.size() - at < 8 ? WaveFault::CutShort : WaveFault::BrokenHeader};
}

// The names recording programs and Windows give these formats.
std::string CompressionName(std::uint32_t tag) {
    switch (tag) {
        case 0x0002: return "ADPCM（微软 ADPCM）";
        case 0x0011: return "ADPCM（IMA ADPCM）";
        case 0x0006: return "A-law（a-law）";
        case 0x0007: return "μ-law（mu-law）";
        case 0x0031: return "GSM 6.10";
        case 0x0050: return "MPEG";
        case 0x0055: return "MP3";
        default: return "格式编号 " + std::to_string(tag);
    }
}

// A file that is another kind of sound altogether, by its first bytes.
std::string OtherSoundFile(std::string_view bytes) {
    if (bytes.starts_with("ID3") || (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                                     (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0))
        return "这是 MP3 声音，不是 WAV";
    if (bytes.starts_with("OggS")) return "这是 Ogg 声音，不是 WAV";
    if (bytes.starts_with("fLaC")) return "这是 FLAC 声音，不是 WAV";
    return "不是 WAV 声音文件";
}

std::string FaultText(const WaveFault& fault, std::string_view bytes) {
    const std::string value = std::to_string(fault.Value);
    switch (fault.What) {
        case WaveFault::NotWave: return OtherSoundFile(bytes) + "：" + SaveAsPcm;
        case WaveFault::Compressed:
            return "声音是压缩的 " + CompressionName(fault.Value) + " 格式，程序只放不压缩的 PCM 声音：" + SaveAsPcm;
        case WaveFault::FloatWidth: return "声音是 " + value + " 位浮点格式，程序只放 32 位浮点或 PCM：" + SaveAsPcm;
        case WaveFault::SampleWidth: return "每个采样 " + value + " 位，程序只放 8、16、24 或 32 位：" + SaveAsPcm;
        case WaveFault::ChannelCount: return "有 " + value + " 个声道，程序只放单声道或立体声：" + SaveAsPcm;
        case WaveFault::SampleRate:
            return "采样率是 " + value + " Hz，程序只放 8000 到 96000 Hz 的：" + SaveAsPcm + "（例如 22050 Hz）";
        case WaveFault::BrokenHeader: return "WAV 文件头已损坏：" + SaveAsPcm;
        case WaveFault::StreamLength:
            return "文件头里没有写声音的长度（边录边写的 WAV，例如 espeak-ng --stdout 的输出）：用 espeak-ng 生成的，"
                   "请改用 espeak-ng -w 文件.wav，不要用 --stdout；其他的" + SaveAsPcm;
        case WaveFault::NoSound: return "里面没有声音（数据是空的）：请重新录音";
        case WaveFault::CutShort: return "文件不完整（已截断）：请重新复制或重新录音";
    }
    return {};
}

}  // namespace

std::optional<WaveFacts> ReadWaveHeader(std::string_view bytes) {
    Inspection inspection = Inspect(bytes);
    if (WaveFacts* facts = std::get_if<WaveFacts>(&inspection)) return *facts;
    return std::nullopt;
}

std::string WaveHeaderProblem(std::string_view bytes) {
    const Inspection inspection = Inspect(bytes);
    if (const WaveFault* fault = std::get_if<WaveFault>(&inspection)) return FaultText(*fault, bytes);
    return {};
}

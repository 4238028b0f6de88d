#include "platform/wave_header.h"

namespace {

constexpr std::uint16_t PcmFormat = 1;
constexpr std::uint16_t FloatFormat = 3;
constexpr std::uint16_t ExtensibleFormat = 0xFFFE;
// A header walks past a few chunks (LIST, fact, cue) before its data; a file
// of thousands of tiny chunks is not a recording.
constexpr int MostChunks = 64;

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
std::optional<WaveFacts> ReadFormat(std::string_view chunk) {
    if (chunk.size() < 16) return std::nullopt;
    std::uint16_t tag = Le16(chunk, 0);
    if (tag == ExtensibleFormat) {
        if (chunk.size() < 40) return std::nullopt;
        tag = Le16(chunk, 24);
    }
    WaveFacts facts;
    facts.Channels = Le16(chunk, 2);
    facts.SampleRate = int(Le32(chunk, 4));
    const int blockAlign = Le16(chunk, 12);
    facts.BitsPerSample = Le16(chunk, 14);
    facts.FloatSamples = tag == FloatFormat;
    const bool pcm = tag == PcmFormat && (facts.BitsPerSample == 8 || facts.BitsPerSample == 16 ||
                                          facts.BitsPerSample == 24 || facts.BitsPerSample == 32);
    const bool floats = facts.FloatSamples && facts.BitsPerSample == 32;
    if (!pcm && !floats) return std::nullopt;
    if (facts.Channels < 1 || facts.Channels > 2) return std::nullopt;
    if (facts.SampleRate < 8000 || facts.SampleRate > 96000) return std::nullopt;
    if (blockAlign != facts.Channels * facts.BitsPerSample / 8) return std::nullopt;
    return facts;
}

}  // namespace

std::optional<WaveFacts> ReadWaveHeader(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
    std::optional<WaveFacts> facts;
    std::size_t at = 12;
    for (int chunk = 0; chunk < MostChunks && bytes.size() - at >= 8; ++chunk) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = Le32(bytes, at + 4);
        at += 8;
        const std::size_t left = bytes.size() - at;
        if (id == "data") {
            // The data must come after the format and lie whole in the file.
            if (!facts || size == 0 || size > left) return std::nullopt;
            const int blockAlign = facts->Channels * facts->BitsPerSample / 8;
            facts->DataBytes = size - size % std::uint32_t(blockAlign);
            if (facts->DataBytes == 0) return std::nullopt;
            facts->Seconds = double(facts->DataBytes) / blockAlign / facts->SampleRate;
            return facts;
        }
        if (size > left) return std::nullopt;
        if (id == "fmt ") {
            if (facts) return std::nullopt;  // a second format: which one would be played?
            facts = ReadFormat(bytes.substr(at, size));
            if (!facts) return std::nullopt;
        }
        at += size + (size & 1);  // chunks are padded to an even length
        if (at > bytes.size()) return std::nullopt;
    }
    return std::nullopt;
}

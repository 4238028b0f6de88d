// The header check a spoken name passes before SDL_mixer decodes it: the
// recordings teachers' programs save are taken at their length, files that
// lie about themselves are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wave_header.h"
#include "support/wave_fixture.h"

namespace {

using namespace std::string_literals;
using wave_fixture::PutLe;

// The size field holds the body's own length, without the padding byte that brings the next chunk
// to an even offset. "INFOabc" is stored as size 7 followed by 8 bytes. The s suffix matters: a
// plain "\0" would add an empty string.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string chunk = id;
    PutLe(chunk, std::uint32_t(body.size()), 4);
    return chunk + body + (body.size() % 2 ? "\0"s : ""s);
}

// Builds the 16-byte body of a plain format chunk. With blockAlign left at 0 the frame size is
// worked out, so 16-bit mono gives 2 bytes and 44100 bytes per second at 22050 Hz. A test passes
// its own value to make the header lie, or where the division gives no useful one.
std::string Format(int tag, int channels, int rate, int bits, int blockAlign = 0) {
    std::string body;
    PutLe(body, std::uint32_t(tag), 2);
    PutLe(body, std::uint32_t(channels), 2);
    PutLe(body, std::uint32_t(rate), 4);
    const int align = blockAlign ? blockAlign : channels * bits / 8;
    PutLe(body, std::uint32_t(rate * align), 4);
    PutLe(body, std::uint32_t(align), 2);
    PutLe(body, std::uint32_t(bits), 2);
    return body;
}

// The sub-format GUID of an extensible header starts with the plain tag.
std::string Extensible(int tag, int channels, int rate, int bits) {
    std::string body = Format(0xFFFE, channels, rate, bits);
    // The 22 bytes announced here are the valid bits (2), the channel mask (4) and the GUID (16),
    // which makes the body 40 bytes long.
    PutLe(body, 22, 2);
    PutLe(body, std::uint32_t(bits), 2);
    PutLe(body, 0, 4);
    PutLe(body, std::uint32_t(tag), 2);
    return body + "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71"s;
}

std::string Riff(const std::string& chunks) {
    std::string file = "RIFF";
    // The RIFF size counts the four letters of WAVE and the chunks, but not the eight bytes before
    // them.
    PutLe(file, std::uint32_t(4 + chunks.size()), 4);
    return file + "WAVE" + chunks;
}

TEST(WaveHeader, TakesPlainRecordingsAtTheirLength) {
    struct Case {
        const char* What;
        std::string File;
        int Channels, Rate, Bits;
        double Seconds;
    };
    const std::string second16 = std::string(22050 * 2, '\0');
    // Seconds are the data bytes divided by rate times frame size: 4000 / (8000 * 2) is 0.25 for
    // the 8-bit stereo case. In the last case 2 bytes are left over after 22050 frames of 4 bytes.
    // They must be dropped before dividing, or the length would come out slightly above 1.0.
    const std::vector<Case> cases = {
        {"16-bit mono", Riff(Chunk("fmt ", Format(1, 1, 22050, 16)) + Chunk("data", second16)), 1, 22050, 16, 1.0},
        {"8-bit stereo", Riff(Chunk("fmt ", Format(1, 2, 8000, 8)) + Chunk("data", std::string(4000, '\x80'))), 2, 8000,
         8, 0.25},
        {"32-bit float", Riff(Chunk("fmt ", Format(3, 1, 48000, 32)) + Chunk("data", std::string(96000, '\0'))), 1,
         48000, 32, 0.5},
        {"extensible PCM", Riff(Chunk("fmt ", Extensible(1, 2, 44100, 24)) + Chunk("data", std::string(44100 * 6, '\0'))),
         2, 44100, 24, 1.0},
        {"LIST and an odd chunk before the data",
         Riff(Chunk("LIST", "INFOabc") + Chunk("fmt ", Format(1, 1, 22050, 16)) + Chunk("junk", "x") +
              Chunk("data", second16)),
         1, 22050, 16, 1.0},
        {"half a sample frame at the end left out",
         Riff(Chunk("fmt ", Format(1, 2, 22050, 16)) + Chunk("data", std::string(22050 * 4 + 2, '\0'))), 2, 22050, 16,
         1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::optional<WaveFacts> facts = ReadWaveHeader(c.File);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->Channels, c.Channels);
        EXPECT_EQ(facts->SampleRate, c.Rate);
        EXPECT_EQ(facts->BitsPerSample, c.Bits);
        EXPECT_DOUBLE_EQ(facts->Seconds, c.Seconds);
    }
}

TEST(WaveHeader, RefusesFilesThatAreNoPlainRecording) {
    const std::string format = Chunk("fmt ", Format(1, 1, 22050, 16));
    const std::string data = Chunk("data", std::string(2000, '\0'));
    std::string claimsMore = Riff(format + data);
    // The data chunk's size sits at offset 40: 12 bytes of RIFF header, 24 of format chunk and 4
    // of the chunk's name. The new value is 2147483647, with only 2000 bytes behind it.
    claimsMore.replace(40, 4, "\xff\xff\xff\x7f"s);
    std::string manyChunks;
    // Each of these empty chunks is well formed, so it is their number that gets the file refused;
    // two extra chunks are accepted in the test above.
    for (int i = 0; i < 100; ++i) manyChunks += Chunk("junk", "");
    // The headers with odd values are kept consistent otherwise, so that the named fault is what
    // gets them refused. The 12-bit case passes a frame size of 2 because 12 / 8 would round down
    // to 1. The cuts fall where their names say: the format body spans bytes 20 to 35, and the
    // data starts at 44.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not RIFF", "RIFX" + Riff(format + data).substr(4)},
        {"an AVI", "RIFF\x10\0\0\0AVI LIST"s},
        {"no data", Riff(format)},
        {"data before its format", Riff(data + format)},
        {"two formats", Riff(format + format + data)},
        {"empty data", Riff(format + Chunk("data", ""))},
        {"data claiming 2 GiB", claimsMore},
        {"cut inside the data", Riff(format + data).substr(0, 1000)},
        {"cut inside the format", Riff(format + data).substr(0, 30)},
        {"compressed (ADPCM)", Riff(Chunk("fmt ", Format(2, 1, 22050, 4, 256)) + data)},
        {"float of 16 bits", Riff(Chunk("fmt ", Format(3, 1, 22050, 16)) + data)},
        {"12-bit samples", Riff(Chunk("fmt ", Format(1, 1, 22050, 12, 2)) + data)},
        {"three channels", Riff(Chunk("fmt ", Format(1, 3, 22050, 16)) + data)},
        {"no channels", Riff(Chunk("fmt ", Format(1, 0, 22050, 16, 2)) + data)},
        {"a rate of 1 Hz", Riff(Chunk("fmt ", Format(1, 1, 1, 16)) + data)},
        {"block align that lies", Riff(Chunk("fmt ", Format(1, 1, 22050, 16, 7)) + data)},
        {"a hundred chunks before the data", Riff(format + manyChunks + data)},
    };
    for (const auto& [what, file] : cases) EXPECT_FALSE(ReadWaveHeader(file)) << what;
}

}  // namespace

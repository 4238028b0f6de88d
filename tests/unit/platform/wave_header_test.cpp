// SPDX-License-Identifier: GPL-3.0-or-later
// The header check a spoken name passes before SDL_mixer decodes it: the
// recordings teachers' programs save are taken at their length, files that
// lie about themselves are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/wave_header.h"
#include "support/wave_fixture.h"

namespace {

using namespace std::string_literals;
using wave_fixture::PutLe;

// Builds WAVE files in memory and holds the header check to them. The helpers nest: Format or
// Extensible makes the body of a format chunk, Chunk puts an id and a length before it, and Riff
// wraps the finished chunks into a file. The tests then pass each file to ReadWaveHeader for the
// facts and to WaveHeaderProblem for the message, and the two must agree on whether it can be
// played. Broken files are made by giving the helpers false values or by cutting and overwriting
// bytes of a good file.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string chunk = id;
    PutLe(chunk, std::uint32_t(body.size()), 4);
    // The length written above leaves out the pad byte: a body of "x" is stored as length 1
    // followed by two bytes. A reader that steps by the length alone would miss the next chunk.
    return chunk + body + (body.size() % 2 ? "\0"s : ""s);
}

// Gives the 16 bytes of a plain format body. A blockAlign of 0 means it is worked out from the
// channels and bits; another value is written as it is, for compressed formats and for headers
// that contradict themselves.
std::string Format(int tag, int channels, int rate, int bits, int blockAlign = 0) {
    std::string body;
    PutLe(body, std::uint32_t(tag), 2);
    PutLe(body, std::uint32_t(channels), 2);
    PutLe(body, std::uint32_t(rate), 4);
    // Whole-byte division: 2 channels of 24 bits give 6, but 1 channel of 4 bits gives 0, which is
    // why the ADPCM cases pass their own 256.
    const int align = blockAlign ? blockAlign : channels * bits / 8;
    PutLe(body, std::uint32_t(rate * align), 4);
    PutLe(body, std::uint32_t(align), 2);
    PutLe(body, std::uint32_t(bits), 2);
    return body;
}

// The sub-format GUID of an extensible header starts with the plain tag.
std::string Extensible(int tag, int channels, int rate, int bits) {
    // The tag 0xFFFE says that the real format stands in the sub-format further on.
    std::string body = Format(0xFFFE, channels, rate, bits);
    // The 22 bytes that follow are 2 for the valid bits, 4 for the speaker mask and 16 for the
    // GUID, whose first 2 hold the tag. The whole body is 40 bytes long.
    PutLe(body, 22, 2);
    PutLe(body, std::uint32_t(bits), 2);
    PutLe(body, 0, 4);
    PutLe(body, std::uint32_t(tag), 2);
    // The s suffix keeps the zero bytes; as a plain C string the literal would end at its first
    // byte.
    return body + "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71"s;
}

std::string Riff(const std::string& chunks) {
    std::string file = "RIFF";
    // The length counts the four letters of WAVE and the chunks, but not the 8 bytes of RIFF and
    // the length itself.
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
    // One second at 22050 Hz, with 2 bytes to a sample.
    const std::string second16 = std::string(22050 * 2, '\0');
    // The expected seconds are data bytes / (rate * block align): the 8-bit stereo case has 4000 /
    // (8000 * 2) = 0.25. In the last case the block align is 4, so the 2 bytes left over make no
    // whole sample frame and must not lengthen the result.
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
        // Stops here on a refusal, since the checks below read through the optional.
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->Channels, c.Channels);
        EXPECT_EQ(facts->SampleRate, c.Rate);
        EXPECT_EQ(facts->BitsPerSample, c.Bits);
        EXPECT_DOUBLE_EQ(facts->Seconds, c.Seconds);
    }
}

// A header as a writer to a pipe leaves it, the lengths never filled in.
std::string StreamedWave(std::uint32_t riffSize, std::uint32_t dataSize) {
    // In this layout the RIFF length is at offset 4 and the data length at 40: 12 bytes of RIFF
    // header, 24 of format chunk, then the 4 letters of the data id. The cases below that patch
    // offset 40 rely on the same order.
    std::string file = Riff(Chunk("fmt ", Format(1, 1, 22050, 16)) + Chunk("data", std::string(4000, '\0')));
    std::string riff, data;
    PutLe(riff, riffSize, 4);
    PutLe(data, dataSize, 4);
    // Each replacement is 4 bytes for 4 bytes, so the offsets stay valid and the 4000 bytes of
    // sound remain behind the false lengths.
    return file.replace(4, 4, riff).replace(40, 4, data);
}

// Each refusal names what the file is and what to do about it; the same
// reasons the check gives a teacher.
TEST(WaveHeader, RefusesFilesThatAreNoPlainRecordingSayingWhyAndWhatToDo) {
    const std::string format = Chunk("fmt ", Format(1, 1, 22050, 16));
    const std::string data = Chunk("data", std::string(2000, '\0'));
    std::string claimsMore = Riff(format + data);
    // Little-endian 0x7FFFFFFF, one byte short of 2 GiB, while only 2000 bytes follow.
    claimsMore.replace(40, 4, "\xff\xff\xff\x7f"s);
    std::string manyChunks;
    // Empty chunks are 8 bytes each and valid in themselves; it is their number that must get the
    // file refused.
    for (int i = 0; i < 100; ++i) manyChunks += Chunk("junk", "");
    const std::string saveAsPcm = "另存为 16 位 PCM 的 WAV";
    const struct {
        const char* What;
        std::string File;
        // Pieces the message must contain, not the whole of it, so the wording around them may
        // change.
        std::vector<std::string> ProblemHas;
    } cases[] = {
        {"empty", "", {"不是 WAV", saveAsPcm}},
        {"not RIFF", "RIFX" + Riff(format + data).substr(4), {"不是 WAV", saveAsPcm}},
        {"an AVI", "RIFF\x10\0\0\0AVI LIST"s, {"不是 WAV"}},
        {"an MP3 with its tag", "ID3\x04\0\0\0\0\0\0"s + std::string(100, '\xAA'), {"MP3", "不是 WAV", saveAsPcm}},
        {"an Ogg file", "OggS\0\x02"s + std::string(100, '\0'), {"Ogg"}},
        {"no data", Riff(format), {"不完整"}},
        {"data before its format", Riff(data + format), {"文件头已损坏", saveAsPcm}},
        {"two formats", Riff(format + format + data), {"文件头已损坏"}},
        {"empty data", Riff(format + Chunk("data", "")), {"没有声音"}},
        {"data claiming 2 GiB", claimsMore, {"不完整（已截断）"}},
        {"cut inside the data", Riff(format + data).substr(0, 1000), {"不完整（已截断）", "重新复制"}},
        {"cut inside the format", Riff(format + data).substr(0, 30), {"不完整"}},
        {"compressed (MS ADPCM)", Riff(Chunk("fmt ", Format(2, 1, 22050, 4, 256)) + data), {"ADPCM", "PCM", saveAsPcm}},
        {"IMA ADPCM", Riff(Chunk("fmt ", Format(0x11, 1, 22050, 4, 256)) + data), {"IMA ADPCM", saveAsPcm}},
        {"a-law, as telephone recordings are", Riff(Chunk("fmt ", Format(6, 1, 8000, 8)) + data), {"A-law", saveAsPcm}},
        {"μ-law", Riff(Chunk("fmt ", Format(7, 1, 8000, 8)) + data), {"μ-law", saveAsPcm}},
        {"extensible a-law", Riff(Chunk("fmt ", Extensible(6, 1, 8000, 8)) + data), {"A-law"}},
        {"MP3 inside a WAV", Riff(Chunk("fmt ", Format(0x55, 1, 22050, 0, 1)) + data), {"MP3", "压缩"}},
        {"an unknown compression", Riff(Chunk("fmt ", Format(0x4242, 1, 22050, 16)) + data), {"格式编号 16962"}},
        {"float of 16 bits", Riff(Chunk("fmt ", Format(3, 1, 22050, 16)) + data), {"16 位浮点"}},
        {"float of 64 bits", Riff(Chunk("fmt ", Format(3, 1, 22050, 64)) + data), {"64 位浮点", saveAsPcm}},
        {"12-bit samples", Riff(Chunk("fmt ", Format(1, 1, 22050, 12, 2)) + data), {"12 位", saveAsPcm}},
        {"three channels", Riff(Chunk("fmt ", Format(1, 3, 22050, 16)) + data), {"3 个声道", saveAsPcm}},
        {"no channels", Riff(Chunk("fmt ", Format(1, 0, 22050, 16, 2)) + data), {"0 个声道"}},
        {"a rate of 1 Hz", Riff(Chunk("fmt ", Format(1, 1, 1, 16)) + data), {"采样率是 1 Hz", "22050 Hz"}},
        {"block align that lies", Riff(Chunk("fmt ", Format(1, 1, 22050, 16, 7)) + data), {"文件头已损坏"}},
        {"a hundred chunks before the data", Riff(format + manyChunks + data), {"文件头已损坏"}},
        {"espeak-ng --stdout", StreamedWave(0x7FFFF024, 0x7FFFF000), {"没有写声音的长度", "espeak-ng -w", "--stdout"}},
        {"lengths all ones, from a pipe", StreamedWave(0xFFFFFFFF, 0xFFFFFFFF), {"没有写声音的长度", saveAsPcm}},
        {"data length left at 0", StreamedWave(0, 0), {"没有写声音的长度"}},
    };
    // The full file is 2044 bytes, so the cut at 1000 falls in the data and the cut at 30 in the
    // format body, which spans offsets 20 to 35. The espeak-ng lengths agree with each other,
    // 0x7FFFF024 being 0x7FFFF000 plus the 36 header bytes a RIFF length counts; they are refused
    // although the file is consistent in itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Both functions get the same bytes: a refusal without a fitting message fails, and so
        // does a message for a file that is accepted.
        EXPECT_FALSE(ReadWaveHeader(c.File));
        const std::string problem = WaveHeaderProblem(c.File);
        for (const std::string& part : c.ProblemHas) EXPECT_NE(problem.find(part), std::string::npos) << problem;
    }
}

// The counterpart of the refusals: an empty message stands for a playable file, so a caller can
// tell the two apart by the text alone.
TEST(WaveHeader, APlayableRecordingHasNoProblem) {
    const std::string tone = Riff(Chunk("fmt ", Format(1, 1, 22050, 16)) + Chunk("data", std::string(4000, '\0')));
    ASSERT_TRUE(ReadWaveHeader(tone));
    EXPECT_EQ(WaveHeaderProblem(tone), "");
}

}  // namespace

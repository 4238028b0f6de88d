// Writes the seed corpus of every fuzz harness, one folder per harness under
// the folder given, from the unit tests' fixture writers. Beside ordinary
// files of each kind it holds the inputs that once crashed the program,
// froze it or swallowed its memory, so replaying the corpus keeps those
// faults fixed.
#include <turbojpeg.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/catalogue.h"
#include "support/jpeg_fixture.h"
#include "unit/media/midi_test_writer.h"
#include "unit/platform/avi_test_writer.h"
#include "unit/platform/jpeg_damage.h"

namespace {

using namespace std::string_literals;
using Seeds = std::vector<std::pair<const char*, std::string>>;

Seeds CatalogueSeeds() {
    const std::string motherboard = "\xD6\xF7\xB0\xE5", hardDisk = "\xD3\xB2\xC5\xCC", memory = "\xC4\xDA\xB4\xE6";
    return {
        {"gbk-names.txt", motherboard + "\r\nCPU\r\n\r\n" + hardDisk + "\r\n" + memory + "\r\nUSB\r\n"},
        {"lf-only.txt", "1\n2\n3\n4\n5\n6\n7"},
        {"cr-only.txt", "1\r2\r3\r4\r5\r6\r7\r8\r"},
        {"same-name-twice.txt", "A\nA\nB\nC\nD\nE\n"},
        {"cut-by-nul.txt", "A\nB\nC\0D\nE\nF\nG\n"s},
        {"three-items.txt", "A\r\nB\r\nC\r\n"},
        {"empty.txt", ""},
        // Once 67 million items and 2.2 GB at game start; now refused unread.
        {"line-breaks-over-1-MiB.txt", std::string(MaxCatalogueBytes + 1, '\n')},
    };
}

AviTestClip RgbClip(int bitCount, int height) {
    AviTestClip clip;
    clip.Width = 3;
    clip.Height = height;
    clip.BitCount = bitCount;
    const std::string row(std::size_t(3 * bitCount / 8), '\x5a');
    clip.Frames = {PaddedRows({row, row}), PaddedRows({row, std::string(row.size(), '\x11')})};
    if (bitCount == 8) clip.Palette = {qRgb(1, 2, 3), qRgb(200, 100, 50)};
    return clip;
}

AviTestClip RleClip(int bitCount, std::vector<std::string> frames) {
    AviTestClip clip;
    clip.Width = 6;
    clip.Height = 3;
    clip.BitCount = bitCount;
    clip.Compression = bitCount == 8 ? 1 : 2;
    for (int i = 0; i < 16; ++i) clip.Palette.push_back(qRgb(i * 16, 255 - i * 16, i));
    clip.ColoursUsed = 16;
    clip.Frames = std::move(frames);
    return clip;
}

AviTestClip Changed(AviTestClip clip, void (*change)(AviTestClip&)) {
    change(clip);
    return clip;
}

Seeds AviSeeds() {
    const std::string rle8 = Bytes({3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 4, 5, 0, 0, 0, 4, 6, 7, 8, 9, 2, 10, 0, 1});
    const std::string rle4 = Bytes({0, 3, 0x9a, 0xb0, 2, 0xcd, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1});
    return {
        {"rgb8.avi", BuildAvi(RgbClip(8, 2))},
        {"rgb16.avi", BuildAvi(RgbClip(16, 2))},
        {"rgb24.avi", BuildAvi(RgbClip(24, 2))},
        {"rgb32-top-down.avi", BuildAvi(RgbClip(32, -2))},
        {"rle8.avi", BuildAvi(RleClip(8, {rle8, Bytes({0, 2, 2, 1, 2, 11, 0, 0, 1, 12, 0, 1}), Bytes({0, 1})}))},
        {"rle4.avi", BuildAvi(RleClip(4, {rle4, Bytes({0, 2, 1, 1, 3, 0xef, 0, 1})}))},
        {"rec-list.avi", BuildAvi(Changed(RgbClip(24, 2), [](AviTestClip& c) { c.RecListDepth = 1; }))},
        {"short-index.avi", BuildAvi(Changed(RgbClip(24, 2), [](AviTestClip& c) {
             c.WithIndex = true;
             c.IndexedFrames = 1;
         }))},
        {"audio-first.avi", BuildAvi(Changed(RgbClip(24, 2), [](AviTestClip& c) {
             c.AudioStreamFirst = true;
             c.FrameChunkId = "01dc";
         }))},
        // Once a stack overflow at the first right answer.
        {"frame-in-100000-nested-rec-lists.avi",
         BuildAvi(Changed(RgbClip(24, 2), [](AviTestClip& c) { c.RecListDepth = 100000; }))},
    };
}

QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 255));
    return image;
}

Seeds PictureSeeds() {
    const QImage small = Gradient(32, 24);
    const QImage gray = small.convertToFormat(QImage::Format_Grayscale8);
    const std::string progressive = EncodeJpeg(small, TJFLAG_PROGRESSIVE);
    const std::vector<unsigned char> cmyk(16 * 8 * 4, 200);
    return {
        {"baseline.jpg", EncodeJpeg(small)},
        {"progressive.jpg", progressive},
        {"subsampled-420.jpg", EncodeJpeg(small, 0, TJSAMP_420)},
        {"gray.jpg", CompressJpeg(gray.constBits(), 32, int(gray.bytesPerLine()), 24, TJPF_GRAY, TJSAMP_GRAY, 0)},
        {"cmyk.jpg", CompressJpeg(cmyk.data(), 16, 16 * 4, 8, TJPF_CMYK, TJSAMP_444, 0)},
        {"progressive-300x300.jpg", EncodeJpeg(Gradient(300, 300), TJFLAG_PROGRESSIVE, TJSAMP_420)},
        // Once seconds and hundreds of megabytes for every card.
        {"progressive-claiming-8000x8000.jpg", WithClaimedSize(progressive, 8000, 8000)},
        {"progressive-claiming-8000x8000-with-2000-empty-scans.jpg",
         WithEmptyScans(WithClaimedSize(progressive, 8000, 8000), 2000)},
        {"progressive-with-2000-empty-scans.jpg", WithEmptyScans(progressive, 2000)},
    };
}

std::string Text(const QByteArray& bytes) { return bytes.toStdString(); }

Seeds MidiSeeds() {
    const QByteArray piece = midi_test::MidiBytes(3, 150);
    const QByteArray track = piece.mid(14);
    return {
        {"three-notes.mid", Text(piece)},
        {"two-tracks.mid", Text(midi_test::MidiHeader(2) + track + track)},
        {"chunk-before-the-track.mid", Text(midi_test::MidiHeader(1) + midi_test::MidiChunk("XFIH", "x") + track)},
        // Once loaded, ended at once and reloaded two or three times a second.
        {"cut-inside-its-track.mid", Text(piece.chopped(5))},
        {"fails-when-played.mid", Text(midi_test::MidiThatFailsWhenPlayed())},
    };
}

Seeds MciCommandSeeds() {
    return {
        {"open", "open bg.mid alias mid"},       {"play-notify", "play mid notify"},
        {"status", "status mid mode"},           {"seek", "seek mid to start"},
        {"stop", "stop mid"},                    {"close", "close mid"},
        {"letter-case", "OPEN bg.mid ALIAS Mid"}, {"tabs", "\tplay\tmid  "},
    };
}

bool WriteSeeds(const std::filesystem::path& folder, const Seeds& seeds) {
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        if (!(out << bytes)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const bool written = WriteSeeds(out / "catalogue", CatalogueSeeds()) && WriteSeeds(out / "avi", AviSeeds()) &&
                         WriteSeeds(out / "picture", PictureSeeds()) && WriteSeeds(out / "photo", PictureSeeds()) &&
                         WriteSeeds(out / "midi", MidiSeeds()) &&
                         WriteSeeds(out / "mci_command", MciCommandSeeds());
    if (!written) std::fprintf(stderr, "cannot write the seeds under %s\n", argv[1]);
    return written ? 0 : 1;
}

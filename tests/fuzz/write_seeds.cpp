// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "game/catalogue_reader.h"
#include "game/pinyin_lines.h"
#include "game/dealing.h"
#include "support/jpeg_fixture.h"
#include "support/share_archive_fixture.h"
#include "support/wave_fixture.h"
#include "unit/media/midi_test_writer.h"
#include "unit/media/ogg_vorbis_test_encoder.h"
#include "unit/media/sound_font_test_writer.h"
#include "unit/platform/avi_test_writer.h"
#include "unit/platform/jpeg_damage.h"

namespace {

using namespace std::string_literals;
using Seeds = std::vector<std::pair<const char*, std::string>>;

// The names are string literals, so the bare pointers kept in Seeds stay good for the whole run.
// Text with a NUL inside needs the s suffix: as a plain literal it would end at the NUL and the
// seed would lose the rest.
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

// This text is UTF-8, where a marked vowel takes two bytes, C7 94 for ǔ. The byte order mark
// stands in a literal of its own because a hex escape swallows the hex digits after it: \xBF
// followed directly by ch would be read as \xBFc. The two oversized seeds go one byte past their
// limits and follow the constants if those change.
Seeds PinyinSeeds() {
    return {
        {"sample.txt", "zh\xC7\x94 b\xC7\x8En\n\nn\xC3\xA8i c\xC3\xBAn ti\xC3\xA1o\n"},
        {"marked-crlf.txt", "\xEF\xBB\xBF" "ch\xC7\x94 l\xC7\x90 q\xC3\xAC\r\n\r\n"},
        {"not-utf8.txt", "zh\xFF b\x80n\n"},
        {"controls.txt", "a\x01b\n\x7F\n\tzh\xC7\x94\t\n"s},
        {"cut-by-nul.txt", "a\0b\nc\n"s},
        {"line-too-long.txt", std::string(MaxPinyinLineBytes + 1, 'a') + "\nok\n"},
        {"empty.txt", ""},
        {"line-breaks-over-1-MiB.txt", std::string(MaxPinyinBytes + 1, '\n')},
    };
}

// Makes two uncompressed frames, three pixels wide, which differ in their last row. A frame holds
// two rows whatever the height says, so height must be 2 or -2; in a bitmap header a negative
// height means rows stored from the top down.
AviTestClip RgbClip(int bitCount, int height) {
    AviTestClip clip;
    clip.Width = 3;
    clip.Height = height;
    clip.BitCount = bitCount;
    const std::string row(std::size_t(3 * bitCount / 8), '\x5a');
    clip.Frames = {PaddedRows({row, row}), PaddedRows({row, std::string(row.size(), '\x11')})};
    // At 8 bits a pixel is an index and needs a palette; the deeper pixels carry their own colour.
    // Two entries are given while the pixels hold 0x5a and 0x11, that is 90 and 17, so the indexes
    // lie beyond the palette.
    if (bitCount == 8) {
        clip.Palette = {qRgb(1, 2, 3), qRgb(200, 100, 50)};
        clip.ColoursUsed = 2;
    }
    return clip;
}

AviTestClip RleClip(int bitCount, std::vector<std::string> frames) {
    AviTestClip clip;
    clip.Width = 6;
    clip.Height = 3;
    clip.BitCount = bitCount;
    // A bitmap header writes 1 for BI_RLE8 and 2 for BI_RLE4. Whatever is not 8 bits is taken as
    // 4, so no other depth may be passed.
    clip.Compression = bitCount == 8 ? 1 : 2;
    for (int i = 0; i < 16; ++i) clip.Palette.push_back(qRgb(i * 16, 255 - i * 16, i));
    clip.ColoursUsed = 16;
    clip.Frames = std::move(frames);
    return clip;
}

// Lets a table entry alter a clip within one expression. The clip comes in by value, so nothing
// else sees the change; a plain function pointer takes lambdas without captures, so a change
// spells out its own values.
AviTestClip Changed(AviTestClip clip, void (*change)(AviTestClip&)) {
    change(clip);
    return clip;
}

std::string PipedClip() {
    AviTestClip clip = RgbClip(8, 2);
    clip.TotalFrames = 0;
    // An AVI palette change: first entry 1, one entry, two bytes of flags, then red 9, green 8,
    // blue 7 and a flag byte. It needs a clip with a palette, hence the 8-bit one.
    clip.PaletteChangeBefore[1] = Bytes({1, 1, 0, 0, 9, 8, 7, 0});
    std::string avi = BuildAvi(clip);
    // Patched in the finished bytes, since BuildAvi writes sizes of its own. All ones is what a
    // writer leaves when it cannot go back to fill in a length.
    SetChunkSize(avi, "RIFF", 0xffffffff);
    SetListSize(avi, "movi", 0xffffffff);
    return avi;
}

Seeds AviSeeds() {
    // Row by row, 6 pixels wide: three of colour 1, then literals 2, 3, 4 with a zero that makes
    // their count even, end of line; four of colour 5, which leaves two pixels uncoded; literals 6
    // to 9 and two of colour 10, end of bitmap.
    const std::string rle8 = Bytes({3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 4, 5, 0, 0, 0, 4, 6, 7, 8, 9, 2, 10, 0, 1});
    // A byte holds two 4-bit pixels here: 0x9a 0xb0 gives the three literals 9, 10, 11, and the
    // run of two with 0xcd gives 12 and 13. The second row has five literals in three bytes plus a
    // padding byte; the third row is not coded at all.
    const std::string rle4 = Bytes({0, 3, 0x9a, 0xb0, 2, 0xcd, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1});
    // Later frames of the run-length clips are partial. In rle8.avi the second opens with 0, 2, 2,
    // 1, a jump of two pixels right and one row on, and the third is a bare end of bitmap, which
    // codes no pixel and leans on the frame before it.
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
             // One of the two frames is indexed, so a reader relying on the index alone would miss
             // the second.
             c.IndexedFrames = 1;
         }))},
        {"audio-first.avi", BuildAvi(Changed(RgbClip(24, 2), [](AviTestClip& c) {
             c.AudioStreamFirst = true;
             // The digits of a chunk id are the stream number: with sound as stream 0, the
             // picture's chunks become 01dc.
             c.FrameChunkId = "01dc";
         }))},
        // RLE rows coded up to their padded width (5 pixels stored as 8).
        {"rle4-padded-rows.avi", BuildAvi(Changed(RleClip(4, {Bytes({8, 0x6e, 0, 0, 0, 2, 8, 0, 0, 1})}),
                                                  [](AviTestClip& c) { c.Width = 5; c.Height = 2; }))},
        {"rle8-padded-rows.avi", BuildAvi(Changed(RleClip(8, {Bytes({4, 1, 0, 0, 0, 4, 2, 3, 4, 5, 0, 1})}),
                                                  [](AviTestClip& c) { c.Width = 3; c.Height = 2; }))},
        // What FFmpeg writes to a pipe: no frame count, no index, unsized
        // lists (patched below), the colours in a palette change.
        {"piped-palette-change.avi", PipedClip()},
        // Once 154 MB for a clip of 1,328 bytes.
        {"4096x4096-in-1328-bytes.avi", BuildAvi(Changed(RleClip(8, std::vector<std::string>(8, Bytes({0, 1}))),
                                                         [](AviTestClip& c) {
                                                             // At one byte a pixel such a frame unpacks to
                                                             // 16,777,216 bytes, yet in the file it is the two
                                                             // bytes of an end of bitmap. Eight of them ask for
                                                             // 128 MiB.
                                                             c.Width = 4096;
                                                             c.Height = 4096;
                                                             c.Palette.resize(256);
                                                             c.ColoursUsed = 256;
                                                         }))},
        // Once a stack overflow at the first right answer.
        {"frame-in-100000-nested-rec-lists.avi",
         BuildAvi(Changed(RgbClip(24, 2), [](AviTestClip& c) { c.RecListDepth = 100000; }))},
    };
}

QImage Gradient(int width, int height) {
    // QImage leaves new pixels unset, so the loop has to fill each one, or the seeds could differ
    // from run to run.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 255));
    return image;
}

Seeds PictureSeeds() {
    const QImage small = Gradient(32, 24);
    const QImage gray = small.convertToFormat(QImage::Format_Grayscale8);
    // Three damaged seeds start from this same stream. Claiming 8000 x 8000 over it gives a header
    // of 64 million pixels with data for 32 x 24, which is 768.
    const std::string progressive = EncodeJpeg(small, TJFLAG_PROGRESSIVE);
    // 16 x 8 pixels of four bytes, 512 in all. The width, row length and height passed below must
    // agree with it, or the encoder would read past the end.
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

// A RIFF length counts what follows it. A tune of 100 bytes gets a data length of 100 and an outer
// length of 112, which adds the four bytes each of RMID, data and the data length; the file is 120
// bytes long.
QByteArray RiffWrapped(const QByteArray& midi) {
    QByteArray body = "RMIDdata";
    const quint32 size = quint32(midi.size());
    // Lengths go low byte first: 300 becomes 44, 1, 0, 0. The one-byte QByteArray at the head
    // makes each + append; two plain chars would be added as numbers.
    body += QByteArray(1, char(size & 255)) + char((size >> 8) & 255) + char((size >> 16) & 255) + char(size >> 24);
    body += midi;
    const quint32 riffSize = quint32(body.size());
    return "RIFF" + QByteArray(1, char(riffSize & 255)) + char((riffSize >> 8) & 255) + char((riffSize >> 16) & 255) +
           char(riffSize >> 24) + body;
}

QByteArray ManyTracks(int count) {
    QByteArray file = midi_test::MidiHeader(count);
    // Note 60 on; 16 ticks later note 62 on, its status byte left out; a system exclusive message
    // of two bytes; 32 ticks later note 60 off; end of track. The length 20 is passed because the
    // data start with a zero, which would end a plain string.
    file += midi_test::MidiChunk("MTrk", QByteArray("\x00\x90\x3C\x64\x10\x3E\x64\x00\xF0\x02\x01\xF7"
                                                    "\x20\x80\x3C\x40\x00\xFF\x2F\x00", 20));
    // Starts at 1 because the track above counts towards the header's number: 129 tracks need 128
    // of these.
    for (int i = 1; i < count; ++i) file += midi_test::MidiChunk("MTrk", QByteArray("\x05\xC1\x07\x00\xFF\x2F\x00", 7));
    return file;
}

Seeds MidiSeeds() {
    const QByteArray piece = midi_test::MidiBytes(3, 150);
    // A MIDI header chunk takes 14 bytes: name 4, length 4, content 6. What remains can stand
    // behind another header.
    const QByteArray track = piece.mid(14);
    // Bytes 12 and 13 are the time division: E7 is -25, for 25 frames a second, and 0x28 is 40
    // ticks a frame, so a tick lasts a millisecond. The tune is copied first, as replace works in
    // place. The cut seed loses five bytes that its track length still counts.
    return {
        {"three-notes.mid", Text(piece)},
        {"two-tracks.mid", Text(midi_test::MidiHeader(2) + track + track)},
        {"chunk-before-the-track.mid", Text(midi_test::MidiHeader(1) + midi_test::MidiChunk("XFIH", "x") + track)},
        // Once loaded, ended at once and reloaded two or three times a second.
        {"cut-inside-its-track.mid", Text(piece.chopped(5))},
        {"fails-when-played.mid", Text(midi_test::MidiThatFailsWhenPlayed())},
        // What other writers save: a RIFF wrapper, SMPTE time, more tracks
        // than the player takes (one with running status and a system
        // exclusive message): the last two are merged into one track.
        {"riff-wrapped.mid", Text(RiffWrapped(piece))},
        {"smpte-division.mid", Text(QByteArray(piece).replace(12, 2, "\xE7\x28"))},
        {"129-tracks.mid", Text(ManyTracks(129))},
    };
}

// Tunes that name presets: program changes on several channels, bank
// selects, drums, running status, GM System On, and ways to mean "the whole
// font" (another system exclusive message, a bank select on the drum channel).
Seeds MidiPresetsSeeds() {
    Seeds seeds = MidiSeeds();
    // Adds the end-of-track event, so the strings below stop short of it. They are passed with
    // their lengths because they begin with a zero delta time.
    const auto tune = [](const QByteArray& events) {
        return Text(midi_test::MidiHeader(1) + midi_test::MidiChunk("MTrk", events + QByteArray("\x00\xFF\x2F\x00", 4)));
    };
    // Bank 8 and program 48 on the second channel; program 73, then 50 by running status, on the
    // first; program 16 on the tenth, the drums. The bank select comes first because it takes
    // effect with the next program change.
    seeds.push_back({"programs-banks-drums.mid",
                     tune(QByteArray("\x00\xB1\x00\x08\x00\xC1\x30\x00\xC0\x49\x00\x32\x00\xC9\x10", 15))});
    seeds.push_back({"gm-system-on.mid", tune(QByteArray("\x00\xF0\x05\x7E\x7F\x09\x01\xF7\x00\xC2\x05", 11))});
    // The length 0x0A counts the ten bytes up to and including F7. The byte before F7 is a
    // checksum over 40 00 7F 00: their sum is 191, which is 63 modulo 128, and 128 - 63 = 65 =
    // 0x41.
    seeds.push_back({"gs-reset.mid", tune(QByteArray("\x00\xF0\x0A\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 13))});
    seeds.push_back({"drum-bank-select.mid", tune(QByteArray("\x00\xB9\x00\x01\x00\xC9\x05", 7))});
    return seeds;
}

// The fixture font with its requests in front (see sound_font_fuzz.cpp):
// whole, for melodic presets, kits and fallbacks; and cut short; and the
// same as a SoundFont 3 font, its samples Ogg Vorbis streams.
Seeds SoundFontSeeds() {
    const std::string font = Text(sound_font_test::Build(sound_font_test::SmallFont()));
    sound_font_test::Font compressedFont = sound_font_test::SmallFont();
    compressedFont.Compress = ogg_vorbis_test::Encode;
    const std::string compressed = Text(sound_font_test::Build(compressedFont));
    // A count, then bank and program for each request: flute is bank 0, program 73; strings are
    // program 48 in banks 0 and 8. The s suffix keeps the zero banks.
    const std::string flute = "\x01\x00\x49"s, strings = "\x02\x00\x30\x08\x30"s;
    const std::string kits = "\x03\xFF\x00\xFF\x08\xFF\x10"s, fallbacks = "\x02\x08\x49\x03\x63"s;
    // The last two set the top bit of the count, 0x82 for two requests and 0x83 for three, so four
    // bytes follow the requests: keys 0 to 59 at velocities 0 to 63, and key 36 alone at
    // velocities 64 to 127.
    return {
        {"flute.sf2", flute + font},
        {"strings-stereo-pair.sf2", strings + font},
        {"drum-kits.sf2", kits + font},
        {"fallbacks.sf2", fallbacks + font},
        {"cut-in-preset-data.sf2", flute + font.substr(0, font.size() - 100)},
        {"flute-compressed.sf3", flute + compressed},
        {"strings-stereo-pair-compressed.sf3", strings + compressed},
        {"drum-kits-compressed.sf3", kits + compressed},
        {"cut-in-a-stream.sf3", flute + compressed.substr(0, compressed.size() / 2)},
        // The same requests with the keys and velocities of their notes.
        {"strings-low-keys-soft.sf2", "\x82\x00\x30\x08\x30\x00\x3B\x00\x3F"s + font},
        {"drum-kits-one-key-compressed.sf3", "\x83\xFF\x00\xFF\x08\xFF\x10\x24\x24\x40\x7F"s + compressed},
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

Seeds ResultsSeeds() {
    const std::string header = "\xEF\xBB\xBFtime,pupil,machine,game,round,target,chosen,result,how,ms,score\r\n";
    const std::string right = "2026-12-16T09:05:37+08:00,\xE5\xB0\x8F\xE6\x98\x8E,pc-1,1,1,CPU,CPU,right,drag,900,10\r\n";
    // Gathers the awkward cases of CSV in one row: a comma, doubled quotes and a line break inside
    // a quoted name, beside a UTC time with milliseconds, a zero duration and a negative score.
    const std::string wrong = "2026-12-16T09:05:41.250Z,\"O'Brien, \"\"Jr\"\"\nB\",pc-2,2,3,A,B,wrong,key,0,-5\r\n";
    const std::string dealtHeader = header.substr(0, header.size() - 2) + ",dealt\r\n";
    const auto dealt = [](const std::string& row, const std::string& cards = "\"CPU\nA\nB\nC\nD\"") {
        return row.substr(0, row.size() - 2) + "," + cards + "\r\n";
    };
    // The torn row keeps 30 bytes: 24 of time, a comma and five of the name, so its quote stays
    // open. The mark is three bytes and the line end two, hence substr(3, size - 5) for a header
    // without either.
    return {
        {"two-rows.csv", header + right + wrong},
        {"torn-last-row.csv", header + right + wrong.substr(0, 30)},
        {"without-mark-lf-only.csv", header.substr(3, header.size() - 5) + "\n" + right.substr(0, right.size() - 2) + "\n"},
        {"bad-rows-between.csv", header + right + "x,y\r\n\"open quote,\r\n" + right},
        {"not-a-log.csv", "name,score\r\n"},
        // Today's form: the five cards dealt, one name a line in the last field.
        {"dealt-cards.csv", dealtHeader + dealt(right) + dealt(wrong, "\"B\nA\n\xE4\xB8\xBB\xE6\x9D\xBF\n'=x\nC\"") +
                                dealt(right, "")},
        {"dealt-cards-bad.csv", dealtHeader + dealt(right, "\"a\nb\nc\nd\ne\nf\"") + right + dealt(right)},
    };
}

// Folders of several files, in the form results_folder_fuzz reads.
Seeds ResultsFolderSeeds() {
    const std::string header = "\xEF\xBB\xBFtime,pupil,machine,game,round,target,chosen,result,how,ms,score\r\n";
    const std::string dealtHeader = header.substr(0, header.size() - 2) + ",dealt\r\n";
    // The target, the card chosen and three more, as the program writes them.
    const auto dealt = [](const std::string& row) {
        return row.substr(0, row.size() - 2) + ",\"CPU\n\xE4\xB8\xBB\xE6\x9D\xBF\nA\nB\nC\"\r\n";
    };
    const auto row = [](const std::string& pupil, const std::string& machine, int round, bool right) {
        return "2026-12-16T09:05:37+08:00," + pupil + "," + machine + ",1," + std::to_string(round) + ",CPU," +
               (right ? "CPU,right" : "\xE4\xB8\xBB\xE6\x9D\xBF,wrong") + ",drag,900,10\r\n";
    };
    const std::string ming = "\xE5\xB0\x8F\xE6\x98\x8E", anonymous = "\xE5\x8C\xBF\xE5\x90\x8D";
    // A line ==> name <== opens a file, and its content follows. All the seeds below but the one
    // with escapes build on these two logs.
    const std::string twoLogs = "==> pc-1-a.csv <==\n" + header + row(ming, "pc-1", 1, false) + row(ming, "pc-1", 1, true) +
                                "==> pc-2-b.csv <==\n" + header + row(anonymous, "pc-2", 1, true) + row(anonymous, "pc-2", 2, false);
    std::string crowded = "==> crowded.csv <==\n" + header;
    for (int i = 0; i < 12; ++i) crowded += row("p" + std::to_string(i), "m" + std::to_string(i), i + 1, i % 2 == 0);
    // A link is a title line with its target and no content. The torn row is cut at 20 bytes,
    // inside its 25-byte time.
    return {
        {"two-logs.txt", twoLogs},
        {"logs-with-links.txt", twoLogs + "==> link.csv -> pc-1-a.csv <==\n==> shadow.csv -> /etc/shadow <==\n"},
        {"not-a-log-and-bad-lines.txt", twoLogs + "==> notes.csv <==\nname,score\r\n==> torn.csv <==\n" + header +
                                            row(ming, "pc-3", 1, true) + "x,y\r\n" + row(ming, "pc-3", 2, true).substr(0, 20)},
        {"escapes-in-names.txt", "==> \x1b]0;title\x07.csv <==\n" + header + row("\x1b[2J\x01" + ming, "pc-\x7f", 1, false)},
        {"a-crowded-log.txt", twoLogs + crowded},
        {"header-only-files.txt", "==> 0.csv <==\n" + header + "==> 1.csv <==\n" + header + twoLogs},
        // Logs of today's form, with the cards dealt, beside one of the old form.
        {"logs-with-dealt-cards.txt", twoLogs + "==> pc-3-c.csv <==\n" + dealtHeader + dealt(row(ming, "pc-3", 1, false)) +
                                          dealt(row(ming, "pc-3", 1, true)) + dealt(row(anonymous, "pc-3", 2, true))},
    };
}

Seeds SettingsSeeds() {
    return {
        {"every-key.conf", "[General]\ngame=2\nmusic=false\nspeech=true\nzoom=auto\nfullscreen=false\n"
                           "high-contrast=true\nkiosk=true\n"},
        {"bad-values.conf", "[General]\ngame=3\nzoom=1,5\nkiosk=yes\nvolume=11\n"},
        {"other-groups.conf", "; a comment\n[Other]\ngame=1\n[General]\nzoom=\"2.5\"\n"},
        {"broken.conf", "[General\ngame\n=\n\\\n"},
    };
}

bool WriteSeeds(const std::filesystem::path& folder, const Seeds& seeds) {
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        // Binary mode keeps the line ends as given, and truncation keeps the tail of a longer,
        // older file from surviving.
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        // Catches a file that could not be opened too, as its stream is already in a failed state.
        // An empty seed writes nothing, succeeds and leaves an empty file.
        if (!(out << bytes)) return false;
    }
    return true;
}

}  // namespace

// Recordings as teachers' programs save them, and the ways a file can lie.
// The tone's header with another format tag.
std::string WithFormatTag(std::string wave, const std::string& tag) { return wave.replace(20, 2, tag); }

Seeds SpokenNameSeeds() {
    // The edits below need a plain 44-byte header: RIFF length at 4, format tag at 20, data length
    // at 40, samples from 44.
    const std::string tone = wave_fixture::ToneWave(0.05, 440);
    std::string floats = tone;
    floats.replace(20, 2, "\x03\x00"s);  // float format with 16-bit samples: refused
    std::string longHeader = tone;
    longHeader.replace(4, 4, "\xff\xff\xff\xff"s);
    std::string claimsMore = tone;
    claimsMore.replace(40, 4, "\xff\xff\xff\x7f"s);
    // Headers a writer to a pipe leaves, lengths never filled in.
    std::string streamed = tone;
    // Read low byte first, these are 0x7FFFF024 and 0x7FFFF000. They differ by 36, the header
    // bytes that the first counts and the second does not, so they agree with each other but not
    // with the file.
    streamed.replace(4, 4, "\x24\xf0\xff\x7f"s).replace(40, 4, "\x00\xf0\xff\x7f"s);
    std::string allOnes = tone;
    allOnes.replace(4, 4, "\xff\xff\xff\xff"s).replace(40, 4, "\xff\xff\xff\xff"s);
    // tone.substr(12) is the tone without RIFF, length and WAVE, so another chunk can be set
    // before its format chunk. The junk chunk's length says 3 although four bytes follow: the
    // fourth is padding to an even place, which RIFF does not count.
    return {
        {"tone.wav", tone},
        {"tone-8000.wav", wave_fixture::ToneWave(0.05, 440, 8000)},
        {"float-format-16-bit.wav", floats},
        {"riff-size-too-large.wav", longHeader},
        {"data-claims-2-GiB.wav", claimsMore},
        {"list-chunk-first.wav", "RIFF\x00\x00\x00\x00WAVELIST\x04\x00\x00\x00INFO"s + tone.substr(12)},
        {"odd-chunk-padded.wav", "RIFF\x00\x00\x00\x00WAVEjunk\x03\x00\x00\x00"s + "abc\x00"s + tone.substr(12)},
        {"cut-in-data.wav", tone.substr(0, tone.size() / 2)},
        {"data-before-format.wav", "RIFF\x00\x00\x00\x00WAVEdata\x02\x00\x00\x00\x00\x00"s + tone.substr(12)},
        {"eleven-seconds.wav", wave_fixture::ToneWave(11, 440, 8000)},
        {"a-law.wav", WithFormatTag(tone, "\x06\x00"s)},
        {"mu-law.wav", WithFormatTag(tone, "\x07\x00"s)},
        {"ima-adpcm.wav", WithFormatTag(tone, "\x11\x00"s)},
        {"espeak-stdout.wav", streamed},
        {"lengths-all-ones.wav", allOnes},
        {"mp3-tagged.mp3", "ID3\x04\x00\x00\x00\x00\x00\x00"s + tone.substr(44)},
    };
}

// An honest shared pack and every hostile one the import refuses: a bomb,
// sizes that lie, names twice, path escapes, a link, a device, a cut
// archive, a wrong checksum...
Seeds ShareSeeds() {
    Seeds seeds{{"honest.tesselka", HonestSharedPack({{"image/0.txt", "A\r\nB\r\nC\r\nD\r\nE\r\n"},
                                                     {"image/1.jpg", std::string(300, 'J')},
                                                     {"使用帮助/index.html", "<html></html>"}})}};
    static std::vector<std::string> names;  // the seeds keep pointers to their names
    const std::vector<HostileArchive> hostile = HostileSharedPacks();
    // Room is made beforehand because a push_back that had to grow the vector would move the
    // strings, and pointers already handed to seeds could dangle. This holds for a single call, as
    // in main, since names is not emptied.
    names.reserve(hostile.size());
    for (const HostileArchive& archive : hostile) {
        names.push_back(std::string(archive.Label) + ".tesselka");
        seeds.emplace_back(names.back().c_str(), archive.Bytes);
    }
    return seeds;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // && stops at the first set that fails and leaves the earlier ones written. The pictures and
    // the plain tunes each go to two folders, for two harnesses.
    const bool written = WriteSeeds(out / "catalogue", CatalogueSeeds()) && WriteSeeds(out / "pinyin", PinyinSeeds()) &&
                         WriteSeeds(out / "avi", AviSeeds()) &&
                         WriteSeeds(out / "picture", PictureSeeds()) && WriteSeeds(out / "photo", PictureSeeds()) &&
                         WriteSeeds(out / "midi", MidiSeeds()) && WriteSeeds(out / "midi_form", MidiSeeds()) &&
                         WriteSeeds(out / "mci_command", MciCommandSeeds()) &&
                         WriteSeeds(out / "results", ResultsSeeds()) &&
                         WriteSeeds(out / "results_folder", ResultsFolderSeeds()) &&
                         WriteSeeds(out / "settings", SettingsSeeds()) &&
                         WriteSeeds(out / "spoken_name", SpokenNameSeeds()) &&
                         WriteSeeds(out / "midi_presets", MidiPresetsSeeds()) &&
                         WriteSeeds(out / "sound_font", SoundFontSeeds()) &&
                         WriteSeeds(out / "share", ShareSeeds());
    if (!written) std::fprintf(stderr, "cannot write the seeds under %s\n", argv[1]);
    return written ? 0 : 1;
}

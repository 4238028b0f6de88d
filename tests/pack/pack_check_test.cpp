// SPDX-License-Identifier: GPL-3.0-or-later
// The pack check on packs broken one fault at a time: each fault gives
// exactly one finding, naming the file (and the catalogue line), and the
// exit status says whether the program would show an error box.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <functional>
#include <string>
#include <vector>

#include "pack/pack_fixture.h"
#include "support/jpeg_fixture.h"
#include "unit/platform/avi_test_writer.h"
#include "pack_check.h"
#include "support/wave_fixture.h"

namespace {

// Real PNG data, to be stored under a .jpg name, so that the content and the name disagree about
// the kind of picture.
QByteArray PngBytes(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QStringList NamesWith(int index, const QString& name) {
    QStringList names = FixtureNames();
    names[index] = name;
    return names;
}

// Takes finished bytes and encodes nothing, so a caller can store any encoding, or none that is
// valid.
void WriteCatalogue(const FixturePack& pack, const QByteArray& bytes) {
    pack.Write("image/0.txt", bytes);
}

// Serves as the message of a failed count, which by itself would show two numbers but not which
// findings were there.
std::string AllLines(const PackReport& report) {
    std::string lines;
    for (const Finding& finding : report.Findings) lines += FindingLine(finding) + "\n";
    return lines;
}

// A clip of a few hundred bytes whose headers claim 4096 x 4096 pixels.
QByteArray HugeFrameInATinyClip() {
    // At 8 bits a pixel the claimed frame unpacks to 16,777,216 bytes, while its data are the two
    // bytes of a run-length end of bitmap. Compression 1 is BI_RLE8, which makes so short a frame
    // well formed.
    AviTestClip clip;
    clip.Width = 4096;
    clip.Height = 4096;
    clip.BitCount = 8;
    clip.Compression = 1;
    clip.Palette = {qRgb(0, 0, 0)};
    clip.ColoursUsed = 1;
    clip.Frames = {Bytes({0, 1})};
    return QByteArray::fromStdString(BuildAvi(clip));
}

// The fixture's names as Notepad saves them as "Unicode": UTF-16 after its mark.
QByteArray Utf16Catalogue(QStringConverter::Encoding encoding) {
    // WriteBom is needed for the FF FE or FE FF at the start; without it the encoder writes the
    // text alone. The encoding takes place when the result turns into a QByteArray, which the
    // return type brings about here, while the encoder and the joined text still exist.
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    return encode(FixtureNames().join("\r\n") + "\r\n");
}

// A tone as a telephone recorder keeps it: the same header, format 6 (a-law).
QByteArray ALawWave() {
    // Byte 20 of the 44-byte header holds the format tag. The samples stay as they were, so the
    // tag alone makes this a-law. The length 2 is passed because the tag's second byte is zero.
    QByteArray wave = QByteArray::fromStdString(wave_fixture::ToneWave(0.5, 440, 8000));
    return wave.replace(20, 2, QByteArray("\x06\x00", 2));
}

// A tone as espeak-ng --stdout writes it: the lengths never filled in.
QByteArray StreamedWave() {
    // The RIFF length at 4 becomes 0x7FFFF024 and the data length at 40 becomes 0x7FFFF000, 36
    // less, for the header bytes it does not count. replace edits in place and returns the array,
    // so the two calls chain.
    QByteArray wave = QByteArray::fromStdString(wave_fixture::ToneWave(0.5, 440));
    return wave.replace(4, 4, QByteArray("\x24\xF0\xFF\x7F", 4)).replace(40, 4, QByteArray("\x00\xF0\xFF\x7F", 4));
}

// One row of the table: Break damages a fresh pack, and the other fields tell what the one finding
// must say. Level settles the expected exit status as well, so that is not stored apart.
struct BrokenPack {
    std::string Fault;
    std::function<void(const FixturePack&)> Break;
    Severity Level;
    std::string File;
    // Counted from 1; 0 when the finding concerns the file as a whole.
    int Line;
    // Pieces that must all occur in the finding's text, in any order; the words around them may
    // change without failing the test.
    std::vector<std::string> TextHas;
    // How many names the check should read. It stays at the fixture's five unless the catalogue
    // loses names: 0 when it is missing, unreadable, too large or in UTF-16, and 4 when one entry
    // is left out.
    int ItemCount = 5;
};

std::vector<BrokenPack> BrokenPacks() {
    // Encodes the names one at a time, so raw bytes can take the place of one without passing
    // through an encoder. chopped(2) removes the CRLF that ends a one-name catalogue, because the
    // loop adds its own.
    const auto gbkWith = [](int index, const QByteArray& rawName) {
        QByteArray bytes;
        for (int i = 0; i < 5; ++i) bytes += (i == index ? rawName : GbkCatalogue({FixtureNames()[i]}).chopped(2)) + "\r\n";
        return bytes;
    };
    // The unreadable catalogue is a link to itself, which no user can open, whereas a missing read
    // permission would not stop root. The large one has 2 * 1024 * 1024 = 2097152 bytes, the
    // number its message must show. The 12 s sound is past both limits, 10 s and 2 MiB, yet must
    // give one finding, the one on size.
    return {
        {"catalogue missing", [](auto& p) { p.Remove("image/0.txt"); }, Severity::Error, "image/0.txt", 0,
         {"没有这个文件", "“Cannot open file image\\0.txt.”"}, 0},
        {"catalogue unreadable", [](auto& p) { p.Remove("image/0.txt"); QFile::link("0.txt", p.PathOf("image/0.txt")); },
         Severity::Error, "image/0.txt", 0, {"读不出这个文件", "“Cannot open file image\\0.txt.”"}, 0},
        {"catalogue above 1 MiB", [](auto& p) { p.Write("image/0.txt", QByteArray(2 * 1024 * 1024, '\n')); },
         Severity::Error, "image/0.txt", 0, {"“image\\0.txt 有 2097152 字节，最多只能有 1048576 字节（1 MiB）.”"}, 0},
        {"four entries", [](auto& p) { WriteCatalogue(p, GbkCatalogue(FixtureNames().mid(0, 4))); }, Severity::Error,
         "image/0.txt", 0, {"“image\\0.txt 只有 4 项，至少需要 5 项.”"}, 4},
        {"bytes that are not GBK", [=](auto& p) { WriteCatalogue(p, gbkWith(1, "CP\xFFU")); }, Severity::Error,
         "image/0.txt", 2, {"不是 GBK", "乱码"}},
        {"UTF-8 without its mark", [](auto& p) { WriteCatalogue(p, Utf8MarkedCatalogue(FixtureNames()).mid(3)); },
         Severity::Error, "image/0.txt", 0, {"UTF-8", "BOM", "iconv -f UTF-8 -t GBK"}},
        {"UTF-16 as Notepad's Unicode", [](auto& p) { WriteCatalogue(p, Utf16Catalogue(QStringConverter::Utf16LE)); },
         Severity::Error, "image/0.txt", 0, {"UTF-16", "“Unicode”", "另存为", "“UTF-8”或“ANSI”"}, 0},
        {"UTF-16 big-endian", [](auto& p) { WriteCatalogue(p, Utf16Catalogue(QStringConverter::Utf16BE)); },
         Severity::Error, "image/0.txt", 0, {"UTF-16", "“Unicode big endian”", "另存为"}, 0},
        {"an empty name", [](auto& p) { WriteCatalogue(p, GbkCatalogue(NamesWith(2, ""))); }, Severity::Error,
         "image/0.txt", 3, {"名称是空的"}},
        {"a repeated name", [](auto& p) { WriteCatalogue(p, GbkCatalogue(NamesWith(4, "主板"))); },
         Severity::Warning, "image/0.txt", 5, {"“主板”", "第 1 行相同", "都算对"}},
        {"a name too wide", [](auto& p) { WriteCatalogue(p, GbkCatalogue(NamesWith(1, "显示器及显示卡和键盘鼠标"))); },
         Severity::Warning, "image/0.txt", 2, {"“显示器及显示卡和键盘鼠标”", "103 像素", "截掉"}},
        {"UTF-8 with a character GBK lacks", [](auto& p) { WriteCatalogue(p, Utf8MarkedCatalogue(NamesWith(1, "CPU😀"))); },
         Severity::Error, "image/0.txt", 2, {"“😀”", "GBK"}},
        {"marked UTF-8 with a byte that is not", [](auto& p) {
             QByteArray bytes = Utf8MarkedCatalogue(FixtureNames());
             p.Write("image/0.txt", bytes.replace("硬盘", "硬\xFF盘"));
         }, Severity::Error, "image/0.txt", 4, {"不是 UTF-8"}},
        {"a card picture missing", [](auto& p) { p.Remove("image/3.jpg"); }, Severity::Error, "image/3.jpg", 0,
         {"没有这个文件", "“Cannot open file image\\3.jpg.”"}},
        {"a name card undecodable", [](auto& p) { p.Write("image/a2.jpg", "not a picture at all"); }, Severity::Error,
         "image/a2.jpg", 0, {"图片不能用", "“image\\a2.jpg: "}},
        {"a name card in PNG", [](auto& p) { p.Write("image/a4.jpg", PngBytes(120, 145)); }, Severity::Error,
         "image/a4.jpg", 0, {"PNG", "用图片软件另存为 JPEG", "“image\\a4.jpg: "}},
        {"a background in PNG", [](auto& p) { p.Write("image/bg1.jpg", PngBytes(800, 640)); }, Severity::Error,
         "image/bg1.jpg", 0, {"PNG", "用图片软件另存为 JPEG"}},
        {"a card picture that is a folder", [](auto& p) { p.Remove("image/2.jpg"); QDir().mkdir(p.PathOf("image/2.jpg")); },
         Severity::Error, "image/2.jpg", 0, {"发到第 2 项时会弹出错误框“"}},
        {"a card picture wider than a card may be",
         [](auto& p) {
             // Past 4096 in width alone. With 100 rows it has 500,000 pixels, far fewer than 4096
             // x 4096, so it is the length of a side that gets it refused.
             QImage wide(5000, 100, QImage::Format_RGB32);
             wide.fill(Qt::gray);
             const std::string bytes = EncodeJpeg(wide, TJFLAG_PROGRESSIVE);
             p.Write("image/2.jpg", QByteArray(bytes.data(), qsizetype(bytes.size())));
         },
         Severity::Error, "image/2.jpg", 0, {"图片太大", "4096"}},
        {"a card picture refused", [](auto& p) { p.Write("image/4.jpg", PlainJpeg(20000, 8)); }, Severity::Error,
         "image/4.jpg", 0, {"图片太大"}},
        {"a card picture of another size", [](auto& p) { p.Write("image/1.jpg", PlainJpeg(150, 100)); },
         Severity::Warning, "image/1.jpg", 0, {"150 × 100", "120 × 120", "裁掉", "空着"}},
        {"a name card too small", [](auto& p) { p.Write("image/a5.jpg", PlainJpeg(100, 100)); }, Severity::Warning,
         "image/a5.jpg", 0, {"100 × 100", "120 × 145", "空着"}},
        {"a card photo the camera marked as turned", [](auto& p) { p.Write("image/2.jpg", WithExifOrientation(PlainJpeg(120, 120), 6)); },
         Severity::Warning, "image/2.jpg", 0, {"Exif", "侧着", "转正后另存为 JPEG", "tesselka-pack make", "自动把照片摆正"}},
        {"a name card marked mirrored", [](auto& p) { p.Write("image/a1.jpg", WithExifOrientation(PlainJpeg(120, 145), 2)); },
         Severity::Warning, "image/a1.jpg", 0, {"Exif", "镜像", "转正后另存为 JPEG"}},
        {"a page marked a quarter anticlockwise", [](auto& p) { p.Write("image/b4.jpg", WithExifOrientation(PlainJpeg(64, 40), 8)); },
         Severity::Warning, "image/b4.jpg", 0, {"侧着"}},
        {"a page marked upside down", [](auto& p) { p.Write("image/b3.jpg", WithExifOrientation(PlainJpeg(64, 40), 3)); },
         Severity::Warning, "image/b3.jpg", 0, {"Exif", "倒着", "转正后另存为 JPEG"}},
        {"the start page missing", [](auto& p) { p.Remove("image/b0.jpg"); }, Severity::Error, "image/b0.jpg", 0,
         {"启动时", "“Cannot open file image\\b0.jpg.”"}},
        {"a topic page undecodable", [](auto& p) { p.Write("image/b10.jpg", PlainJpeg(16, 10).left(200)); },
         Severity::Error, "image/b10.jpg", 0, {"硬件学习", "“image\\b10.jpg: "}},
        {"the default background missing", [](auto& p) { p.Remove("image/bg.jpg"); }, Severity::Error,
         "image/bg.jpg", 0, {"“Cannot open file image\\bg.jpg.”"}},
        {"a background missing", [](auto& p) { p.Remove("image/bg2.jpg"); }, Severity::Error, "image/bg2.jpg", 0,
         {"背景", "“Cannot open file image\\bg2.jpg.”"}},
        {"the right-answer clip missing", [](auto& p) { p.Remove("image/tui.avi"); }, Severity::Error,
         "image/tui.avi", 0, {"答对时", "“Cannot open AVI.”"}},
        {"the wrong-answer clip broken", [](auto& p) { p.Write("image/chu.avi", SmallClip().left(100)); },
         Severity::Error, "image/chu.avi", 0, {"片段打不开", "答错时", "“Cannot open AVI.”"}},
        {"a clip claiming a frame far larger than its file", [](auto& p) { p.Write("image/tui.avi", HugeFrameInATinyClip()); },
         Severity::Error, "image/tui.avi", 0, {"片段打不开", "4096 × 4096 像素", "字节", "“Cannot open AVI.”"}},
        {"the music missing", [](auto& p) { p.Remove("bg.mid"); }, Severity::Error, "bg.mid", 0,
         {"没有这个文件", "“音乐设备启用出错！”"}},
        {"the music not MIDI", [](auto& p) { p.Write("bg.mid", "RIFF....WAVEfmt "); }, Severity::Error, "bg.mid", 0,
         {"不是 MIDI", "“音乐设备启用出错！”"}},
        {"the music cut inside a track", [](auto& p) { p.Write("bg.mid", SmallMidi().left(SmallMidi().size() - 4)); },
         Severity::Error, "bg.mid", 0, {"截断", "“音乐设备启用出错！”"}},
        {"a card picture named in capitals", [](auto& p) { QFile::rename(p.PathOf("image/3.jpg"), p.PathOf("image/3.JPG")); },
         Severity::Warning, "image/3.jpg", 0, {"image/3.JPG", "大小写", "改名为 image/3.jpg"}},
        {"the music named in capitals", [](auto& p) { QFile::rename(p.PathOf("bg.mid"), p.PathOf("BG.MID")); },
         Severity::Warning, "bg.mid", 0, {"BG.MID", "大小写"}},
        {"a spoken name missing", [](auto& p) { p.Remove("image/s3.wav"); }, Severity::Warning, "image/s3.wav", 0,
         {"没有这个文件", "第 3 项", "tesselka-pack speak"}},
        {"no spoken names at all", [](auto& p) { for (int n = 1; n <= 5; ++n) p.Remove(QString("image/s%1.wav").arg(n)); },
         Severity::Warning, "image/s1.wav", 0, {"没有读名字的声音", "image/s5.wav", "tesselka-pack speak"}},
        {"a spoken name that is no recording", [](auto& p) { p.Write("image/s2.wav", "RIFF....WAVEjunk"); },
         Severity::Warning, "image/s2.wav", 0, {"不完整", "第 2 项"}},
        {"a spoken name in a-law", [](auto& p) { p.Write("image/s3.wav", ALawWave()); },
         Severity::Warning, "image/s3.wav", 0, {"A-law", "另存为 16 位 PCM 的 WAV", "第 3 项"}},
        {"a spoken name from espeak-ng --stdout", [](auto& p) { p.Write("image/s1.wav", StreamedWave()); },
         Severity::Warning, "image/s1.wav", 0, {"espeak-ng -w 文件.wav", "不要用 --stdout", "第 1 项"}},
        {"a spoken name cut short", [](auto& p) { p.Write("image/s4.wav", QByteArray::fromStdString(wave_fixture::ToneWave(1, 440)).chopped(100)); },
         Severity::Warning, "image/s4.wav", 0, {"已截断"}},
        {"a spoken name longer than 10 s", [](auto& p) { p.Write("image/s5.wav", QByteArray::fromStdString(wave_fixture::ToneWave(10.5, 440, 8000))); },
         Severity::Warning, "image/s5.wav", 0, {"10.5 秒", "超过 10 秒"}},
        {"a spoken name above 2 MiB", [](auto& p) { p.Write("image/s1.wav", QByteArray::fromStdString(wave_fixture::ToneWave(12, 440, 96000))); },
         Severity::Warning, "image/s1.wav", 0, {"2.2 MiB", "超过 2 MiB"}},
        {"a spoken name named in capitals", [](auto& p) { QFile::rename(p.PathOf("image/s2.wav"), p.PathOf("image/S2.WAV")); },
         Severity::Warning, "image/s2.wav", 0, {"image/S2.WAV", "大小写"}},
        {"the help file missing", [](auto& p) { p.Remove("使用帮助.chm"); }, Severity::Error, "使用帮助.chm", 0,
         {"使用帮助/index.html", "“Cannot open file 使用帮助.chm.”"}},
        {"the help file not compiled help", [](auto& p) { p.Write("使用帮助.chm", "<html></html>"); },
         Severity::Warning, "使用帮助.chm", 0, {"不是 CHM"}},
    };
}

// Runs the table above. It checks the count of findings before the content, then the exit status,
// which must be 1 for an error and 0 for a warning.
TEST(PackCheck, EachFaultOfABrokenPackIsOneFindingNamingItsFile) {
    for (const BrokenPack& broken : BrokenPacks()) {
        SCOPED_TRACE(broken.Fault);
        // Made anew for each row, so one fault cannot carry over into the next.
        const FixturePack pack;
        broken.Break(pack);
        PackReport report = CheckPack(pack.Root());
        // ASSERT leaves the whole test and not just this row, so rows after such a failure do not
        // run; a failed EXPECT lets the loop go on.
        ASSERT_TRUE(report.FolderReadable);
        EXPECT_EQ(report.ItemCount, broken.ItemCount);
        // A name's pinyin to confirm is no fault of the pack.
        std::erase_if(report.Findings, [](const Finding& f) { return f.Level == Severity::Confirm; });
        // Guards the access to Findings[0] and also catches a fault that brings a second finding
        // in its wake.
        ASSERT_EQ(report.Findings.size(), 1u) << AllLines(report);
        const Finding& finding = report.Findings[0];
        EXPECT_EQ(finding.Level, broken.Level) << finding.Text;
        EXPECT_EQ(finding.File, broken.File);
        EXPECT_EQ(finding.Line, broken.Line);
        for (const std::string& part : broken.TextHas) EXPECT_NE(finding.Text.find(part), std::string::npos) << finding.Text;
        EXPECT_EQ(ExitStatus(report), broken.Level == Severity::Error ? 1 : 0);
    }
}

// Confirmations are not filtered out here as they are in the test above, so the fixture's names
// must need none. Exif orientation 1 means upright: a photo that carries the mark is no fault as
// long as the mark asks for no turning.
TEST(PackCheck, ACompletePackHasNoFindings) {
    const std::vector<std::pair<std::string, std::function<void(const FixturePack&)>>> variants = {
        {"GBK catalogue", [](auto&) {}},
        {"marked UTF-8 catalogue", [](auto& p) { p.Write("image/0.txt", Utf8MarkedCatalogue(FixtureNames())); }},
        {"a card photo marked upright", [](auto& p) { p.Write("image/1.jpg", WithExifOrientation(PlainJpeg(120, 120), 1)); }},
        {"help as web pages only", [](auto& p) {
             // The web page has to make up for the compiled file. Removing the file without
             // writing the page is a fault in the table above.
             p.Remove("使用帮助.chm");
             p.Write("使用帮助/index.html", "<html></html>");
         }},
    };
    for (const auto& [variant, change] : variants) {
        SCOPED_TRACE(variant);
        const FixturePack pack;
        change(pack);
        const PackReport report = CheckPack(pack.Root());
        for (const Finding& finding : report.Findings) ADD_FAILURE() << FindingLine(finding);
        EXPECT_EQ(SummaryLine(report), "检查结果：5 项，0 个错误，0 个警告。");
        EXPECT_EQ(ExitStatus(report), 0);
    }
}

// A pack copied from Windows: the folder and every picture named in capitals.
// Everything is found; each file gets its warning, nothing is an error.
TEST(PackCheck, APackNamedInAnotherCaseIsFoundAndEveryFileWarned) {
    const FixturePack pack;
    QDir image(pack.PathOf("image"));
    // The list is read once, before the first renaming, so a renamed file does not come round
    // again. chopped(4) takes off .jpg: 3.jpg becomes 3.JPG.
    for (const QString& name : image.entryList({"*.jpg"}, QDir::Files))
        ASSERT_TRUE(image.rename(name, name.chopped(4) + ".JPG"));
    // Comes last because image still holds the old path. The catalogue, sounds and clips keep
    // their own names and are warned of for the folder's sake; the music and the help file lie
    // outside it and add nothing to the count below.
    ASSERT_TRUE(QDir(pack.Root()).rename("image", "Image"));
    const PackReport report = CheckPack(pack.Root());
    EXPECT_EQ(report.ItemCount, 5);
    EXPECT_EQ(report.Count(Severity::Error), 0) << AllLines(report);
    EXPECT_EQ(ExitStatus(report), 0);
    // the catalogue, 2 x 5 item pictures, 5 spoken names (in the folder
    // named Image), 11 pages, 4 backgrounds and 2 clips
    EXPECT_EQ(report.Count(Severity::Warning), 1 + 10 + 5 + 11 + 4 + 2) << AllLines(report);
    // The count of 33 could be reached by other warnings too; this ties each finding to letter
    // case.
    for (const Finding& finding : report.Findings)
        EXPECT_NE(finding.Text.find("大小写"), std::string::npos) << FindingLine(finding);
}

TEST(PackCheck, TheSamplePackHasNoErrors) {
    // Warnings and confirmations are let through here, and an error fails the test with its text.
    // The 26 has to follow the sample's catalogue when items are added or removed.
    const PackReport report = CheckPack(SAMPLE_PACK);
    EXPECT_EQ(report.ItemCount, 26);
    for (const Finding& finding : report.Findings)
        if (finding.Level == Severity::Error) ADD_FAILURE() << FindingLine(finding);
    EXPECT_EQ(ExitStatus(report), 0);
}

TEST(PackCheck, EveryFaultIsListedAndTheLineNamesFileAndCatalogueLine) {
    const FixturePack pack;
    pack.Write("image/0.txt", GbkCatalogue(NamesWith(2, "")));
    pack.Remove("image/5.jpg");
    // 30 pixels too narrow at the right height: a warning among two errors, which lets the
    // summary's two counts differ.
    pack.Write("image/a1.jpg", PlainJpeg(90, 145));
    const PackReport report = CheckPack(pack.Root());
    std::vector<std::string> lines;
    for (const Finding& finding : report.Findings) lines.push_back(FindingLine(finding));
    // Compares whole lines in order, so the wording is fixed here, unlike the pieces in the table.
    // The order follows the items and not the severity: the warning on item 1's name card precedes
    // the error on item 5's picture.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "错误：image/0.txt 第 3 行：名称是空的：游戏１的目标名称框上什么也看不到",
                         "警告：image/a1.jpg：图片是 90 × 145，牌面是 120 × 145：不足的部分会空着",
                         "错误：image/5.jpg：没有这个文件：发到第 5 项时会弹出错误框“Cannot open file image\\5.jpg.”",
                     }));
    EXPECT_EQ(SummaryLine(report), "检查结果：5 项，2 个错误，1 个警告。");
    EXPECT_EQ(ExitStatus(report), 1);
}

TEST(PackCheck, AFolderThatCannotBeReadIsStatusTwo) {
    const FixturePack pack;
    // The second path exists but is a plain file, so a test for mere existence would not be
    // enough.
    for (const QString& folder : {pack.PathOf("no such folder"), pack.PathOf("bg.mid")}) {
        const PackReport report = CheckPack(folder);
        EXPECT_FALSE(report.FolderReadable);
        // 2 tells a pack that could not be looked at from one that was checked and has errors,
        // which gives 1.
        EXPECT_EQ(ExitStatus(report), 2);
    }
}

TEST(PackCheck, LeavesTheWorkingDirectoryAsItWas) {
    // Taken before the pack is made, so a change by the fixture would show as well. The working
    // directory belongs to the whole process: left altered, it would shift relative paths in tests
    // that run later.
    const QString before = QDir::currentPath();
    const FixturePack pack;
    CheckPack(pack.Root());
    EXPECT_EQ(QDir::currentPath(), before);
}

// A photo used as a card as it came slows every deal it is on: check says
// so from four times the card's place in both directions, with its own
// size (the card-size warning gives the size it is decoded down to).
TEST(PackCheck, ACardPictureFarLargerThanItsPlaceIsWarnedOf) {
    struct Case {
        int Width, Height;
        bool Warned;
    };
    // A name card is 120 x 145, so four times that is 480 x 580. Exactly that size is warned of,
    // while 470 x 580 and 480 x 570 each fall short in one direction and are not.
    for (const Case c : {Case{2400, 2900, true}, Case{480, 580, true}, Case{470, 580, false}, Case{480, 570, false},
                         Case{130, 150, false}}) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        const FixturePack pack;
        pack.Write("image/a1.jpg", PlainJpeg(c.Width, c.Height));
        const PackReport report = CheckPack(pack.Root());
        const std::string expected = "警告：image/a1.jpg：图片有 " + std::to_string(c.Width) + " × " +
                                     std::to_string(c.Height) + "，比牌面 120 × 145 大得多";
        // rfind from position 0 can match at the start alone, so it tests how a line begins. Other
        // findings, such as the one on card size, are passed over; counting instead of stopping at
        // the first match shows a warning given twice.
        int warned = 0;
        for (const Finding& finding : report.Findings)
            if (FindingLine(finding).rfind(expected, 0) == 0) ++warned;
        EXPECT_EQ(warned, c.Warned ? 1 : 0);
        EXPECT_EQ(ExitStatus(report), 0) << "a warning, not an error";
    }
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The tesselka-pack program itself: make on folders of generated photos,
// its refusals and its care with a pack already there, and check's output
// and exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "support/colour_near.h"
#include "jpeg_file.h"
#include "name_cards.h"
#include "pack/pack_fixture.h"
#include "pack/photo_fixture.h"
#include "pack/tool_run.h"
#include "platform/gbk_text.h"
#include "platform/text_encoding.h"
#include "formats/wave_header.h"
#include "spoken_name.h"
#include "support/gbk_locale.h"
#include "support/wave_fixture.h"

namespace {


// The mean difference of the colour channels of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b) {
    // A size mismatch is recorded as a failure and then answered with 255, the largest difference
    // a channel can have, so a caller's upper bound fails too and pixel() is not asked for a point
    // outside the smaller picture.
    EXPECT_EQ(a.size(), b.size());
    if (a.size() != b.size()) return 255;
    // Summed in whole numbers and divided once at the end, so identical pictures give exactly 0.0
    // and a caller may compare with EXPECT_EQ.
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Three channels a pixel: a name card of 120 x 145 divides by 52200, so a result of 1.0 means
    // the channels are off by one level on average. Two pictures that failed to load are both 0 x
    // 0 and give NaN, which fails the comparisons made below.
    return double(sum) / (3.0 * a.width() * a.height());
}

// The expected card goes through the JPEG encoder and back, so it carries the same compression
// loss as the card read from the pack. Compared with the bare drawing, even a correct card would
// show a difference.
QImage DecodedNameCard(const QString& name, const QString& pinyin = {}) {
    const std::string jpeg = EncodeJpeg(NameCard(name, pinyin), JpegKind::Baseline);
    return QImage::fromData(QByteArray(jpeg.data(), qsizetype(jpeg.size())), "JPEG");
}

// The loudest sample of a 16-bit recording, from its data chunk on.
int LoudestSample(const QByteArray& wave) {
    // indexOf gives -1 when there is no data chunk; the loop below then does not run and the
    // answer is 0, which the callers report as silent.
    const qsizetype data = wave.indexOf("data");
    int loudest = 0;
    // The 8 bytes skipped are the chunk's tag and its length. Samples are two bytes, low byte
    // first, and signed: F0 D8 is 0xD8F0, which as a qint16 is -10000 and counts as 10000.
    // Widening to int before abs keeps -32768 in range, and an odd byte at the end is left out.
    for (qsizetype at = data + 8; data >= 0 && at + 1 < wave.size(); at += 2)
        loudest = std::max(loudest, std::abs(int(qint16(quint8(wave[at]) | quint8(wave[at + 1]) << 8))));
    return loudest;
}

// A recording whose header cannot be read counts as 0 seconds, so a lower bound on the length
// fails instead of an empty optional being read.
double Seconds(const QByteArray& wave) {
    const std::optional<WaveFacts> facts = ReadWaveHeader(wave.toStdString());
    return facts ? facts->Seconds : 0;
}

// GoogleTest builds a new fixture for each test, so tests share no files. Within one test the
// folders last, though: a loop that runs make several times has to clear Photos() or Pack() itself
// before the next case.
class PackTool : public ::testing::Test {
protected:
    // Photos() and Pack() are paths alone and create nothing. That lets a test check that a
    // refused make did not even create the pack folder.
    QString Photos() const { return Dir.filePath("photos"); }
    QString Pack() const { return Dir.filePath("pack"); }
    QString PackFile(const QString& relative) const { return QDir(Pack()).filePath(relative); }
    // Extra options follow the two folders. The result is handed back unchecked, because many
    // tests expect make to refuse.
    ToolRun Make(QStringList extra = {}) { return RunTool(QStringList{"make", Photos(), Pack()} + extra); }
    QByteArray SpokenName(int item) const { return ReadFile(PackFile(QString("image/s%1.wav").arg(item))); }
    // The catalogue line, from 1, of the item of that name in the made pack.
    int ItemNumber(const QString& name) const {
        const QList<QByteArray> lines = ReadFile(PackFile("image/0.txt")).split('\n');
        for (qsizetype line = 0; line < lines.size(); ++line)
            if (FromGbk(lines[line].trimmed().toStdString()) == name) return int(line + 1);
        // The failure is recorded without stopping the test. The 0 returned belongs to no item,
        // since numbering starts at 1.
        ADD_FAILURE() << "no item " << name.toStdString();
        return 0;
    }

    // Holds both photos and pack, and is deleted with the fixture, so a test needs no cleanup of
    // its own.
    QTemporaryDir Dir;
};

// The full path once: photos in, pack out, and two verdicts on it, the check that make prints at
// the end and a separate run of the check command.
TEST_F(PackTool, MakesAPackThatPassesTheCheckFromPhotosOfEveryFormat) {
    WritePhotos(Photos(), FivePhotos());
    const ToolRun made = Make();
    EXPECT_EQ(made.Status, 0) << made.Out << made.Err;
    EXPECT_TRUE(Contains(made.Out, "检查结果：5 项，0 个错误，0 个警告。")) << made.Out;
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), GbkCatalogue(FivePhotoNamesInOrder()));
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const QImage card(PackFile(QString("image/%1.jpg").arg(n)));
        EXPECT_EQ(card.size(), QSize(120, 120));
        // The middle of the card is covered by the photo whatever its proportions, so its colour
        // tells which photo became item n. The list of names counts from 0, hence n - 1.
        EXPECT_TRUE(Near(card.pixel(60, 60), ColourOfItem(FivePhotoNamesInOrder()[n - 1])));
        EXPECT_EQ(QImage(PackFile(QString("image/a%1.jpg").arg(n))).size(), QSize(120, 145));
    }
    // Checked again by a new process, which knows the pack from its files on disk and not from
    // what make had in memory.
    const ToolRun checked = RunTool({"check", Pack()});
    EXPECT_EQ(checked.Status, 0) << checked.Out;
}

TEST_F(PackTool, ScalesEveryPhotoToFitItsCardWithoutDistortion) {
    WritePhotos(Photos(), FivePhotos());
    // Stops here on failure: without a pack the pictures below would be empty and each pixel test
    // would add a misleading failure.
    ASSERT_EQ(Make().Status, 0);
    // 主板, 300 x 200, becomes 120 x 80 with white above and below; CPU,
    // 50 x 80 with a see-through border, 75 x 120 with white beside it.
    const QImage wide(PackFile("image/2.jpg"));
    // The factor is 120 / 300 = 0.4, so the photo fills rows 20 to 99. Rows 10 and 110 lie in the
    // margins, and column 5 of row 60 shows that it reaches the sides; a stretched photo would
    // colour the margins, a shrunken one would leave column 5 white.
    EXPECT_TRUE(Near(wide.pixel(60, 10), Qt::white));
    EXPECT_TRUE(Near(wide.pixel(5, 60), ColourOfItem("主板")));
    EXPECT_TRUE(Near(wide.pixel(60, 110), Qt::white));
    // Here the height decides: 120 / 80 = 1.5 gives a width of 75, about columns 22 to 97. Columns
    // 15 and 105 are just outside it, and white rather than black shows that the transparent part
    // was laid on white.
    const QImage tall(PackFile("image/1.jpg"));
    EXPECT_TRUE(Near(tall.pixel(15, 60), Qt::white));
    EXPECT_TRUE(Near(tall.pixel(60, 60), ColourOfItem("CPU")));
    EXPECT_TRUE(Near(tall.pixel(105, 60), Qt::white));
}

TEST_F(PackTool, NameCardsComeFromTheSampleRenderer) {
    WritePhotos(Photos(), FivePhotos());
    ASSERT_EQ(Make().Status, 0);
    // Item 2 is 主板, because the default order puts CPU first.
    const QImage made(PackFile("image/a2.jpg"));
    // Exactly zero is possible because the expected card is drawn and encoded by the same
    // functions with the same pinyin. A change of font, layout or JPEG settings on one side alone
    // shows up here.
    EXPECT_EQ(MeanDifference(made, DecodedNameCard("主板", "zhǔ bǎn")), 0.0);
    // The pinyin row is on the card: without it the card differs.
    EXPECT_GT(MeanDifference(made, DecodedNameCard("主板")), 1.0);
    // Another name must differ clearly, which proves that the measure can tell two cards apart and
    // that the zero above means something.
    EXPECT_GT(MeanDifference(made, DecodedNameCard("CPU")), 3.0);
    // The sample pack's first item is 主板 too; its card was drawn the same way.
    EXPECT_LT(MeanDifference(made, QImage(QString(SAMPLE_PACK) + "/image/a1.jpg")), 1.0)
        << "a font of the sample pack's name cards (fonts-wqy-zenhei) may be missing";
}

TEST_F(PackTool, CopiesTheSharedFilesOfTheSamplePackButKeepsThePacksOwn) {
    WritePhotos(Photos(), FivePhotos());
    // The teacher's file has to be there before make runs, since the test is about what make does
    // on finding it.
    QDir().mkpath(PackFile("image"));
    const QByteArray ownStartPage = PlainJpeg(40, 30, Qt::magenta);
    QFile own(PackFile("image/b0.jpg"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write(ownStartPage) == ownStartPage.size());
    // Closing writes out what is still buffered; the tool is another process and would otherwise
    // read a short file.
    own.close();
    // Accepted without --force although the folder exists: a start page of the pack's own is no
    // reason to refuse, while a folder holding just a foreign document is refused in a later test.
    ASSERT_EQ(Make().Status, 0);
    EXPECT_EQ(ReadFile(PackFile("image/b0.jpg")), ownStartPage);
    // The files the pack lacked are compared with the sample's byte for byte, so a copy that was
    // encoded anew would fail.
    for (const QString file :
         {"image/b1.jpg", "image/bg3.jpg", "image/tui.avi", "bg.mid", "使用帮助.chm", "使用帮助/index.html"})
        EXPECT_EQ(ReadFile(PackFile(file)), ReadFile(QString(SAMPLE_PACK) + "/" + file)) << file.toStdString();
}

TEST_F(PackTool, FollowsTheOrderOfOrderTxt) {
    WritePhotos(Photos(), FivePhotos());
    QFile order(QDir(Photos()).filePath("order.txt"));
    ASSERT_TRUE(order.open(QIODevice::WriteOnly));
    // One file with the forms a text editor may leave: a byte order mark, a name with its
    // extension, an empty line, spaces around a name, and both kinds of line end. If the mark were
    // not removed, the first name would match no photo.
    order.write("\xEF\xBB\xBF硬盘\n主板.jpg\n\n 内存条 \r\n");
    order.close();
    const ToolRun made = Make();
    ASSERT_EQ(made.Status, 0) << made.Err;
    // The three listed names come first in the order of the file; CPU and 显示器, which it does not
    // name, follow in the default order. Those are the 2 that the message counts.
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), GbkCatalogue({"硬盘", "主板", "内存条", "CPU", "显示器"}));
    EXPECT_TRUE(Contains(made.Out, "order.txt 没有列出的 2 张图片排在最后")) << made.Out;
}

// Every case is a photo folder with a single fault. The refusal must name the file or line at
// fault, say that no pack was made, and leave no pack folder.
TEST_F(PackTool, RefusesPhotosItCannotMakeAPackOfAndWritesNothing) {
    // Fault labels the case in a failure report. An empty Order means that the case has no
    // order.txt, and ErrorHas is the text expected right after the word of refusal.
    struct Refusal {
        std::string Fault;
        std::vector<FixturePhoto> Photos;
        QByteArray Order;
        std::string ErrorHas;
    };
    // One below the least number of photos, so the limit is tested at its edge.
    std::vector<FixturePhoto> fourPhotos = FivePhotos();
    fourPhotos.pop_back();
    // The faulty photo is added to five good ones, so a case cannot be refused for having too few
    // photos.
    const auto withExtra = [](const QString& fileName) {
        std::vector<FixturePhoto> photos = FivePhotos();
        photos.push_back({fileName, {30, 30}, Qt::gray});
        return photos;
    };
    const std::vector<Refusal> refusals = {
        {"a name GBK cannot write", withExtra("芯片😀.png"), {}, "芯片😀.png：名称 “芯片😀” 里有 GBK 无法表示的字符"},
        // (".png" would be a hidden file, which is ignored)
        {"an empty name", withExtra("  .png"), {}, "  .png：去掉扩展名后名称是空的"},
        {"four photos", fourPhotos, {}, "只有 4 张图片，至少需要 5 张"},
        {"two photos of one name", withExtra("主板.png"), {}, "主板.png：名称 “主板” 已有另一张图片用了"},
        {"an order naming no photo", FivePhotos(), "主板\n风扇\n", "order.txt 第 2 行：没有名为 “风扇” 的图片"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.Fault);
        // The cases share one folder: without this the bad photo or the order.txt of the case
        // before would still be there and could be what is refused.
        QDir(Photos()).removeRecursively();
        WritePhotos(Photos(), refusal.Photos);
        QFile order(QDir(Photos()).filePath("order.txt"));
        // Opening the file for writing would create it, so cases without an order must not get
        // this far.
        if (!refusal.Order.isEmpty()) {
            ASSERT_TRUE(order.open(QIODevice::WriteOnly) && order.write(refusal.Order) > 0);
        }
        // Puts the text on disk before the tool reads it; for a file that was not opened, close()
        // does nothing.
        order.close();
        const ToolRun made = Make();
        EXPECT_EQ(made.Status, 1);
        EXPECT_TRUE(Contains(made.Err, "拒绝：" + refusal.ErrorHas)) << made.Err;
        EXPECT_TRUE(Contains(made.Err, "没有生成内容包。")) << made.Err;
        // Not even an empty folder may appear. It also means that the next case starts without a
        // pack.
        EXPECT_FALSE(QFileInfo::exists(Pack()));
    }
}

TEST_F(PackTool, OverwritesAPacksOwnFilesOnlyWithForce) {
    WritePhotos(Photos(), FivePhotos());
    ASSERT_EQ(Make().Status, 0);
    // Read before the photos are replaced, as the yardstick for the refused run below.
    const QByteArray catalogue = ReadFile(PackFile("image/0.txt"));
    const QByteArray firstCard = ReadFile(PackFile("image/1.jpg"));
    QDir(Photos()).removeRecursively();
    std::vector<FixturePhoto> others = FivePhotos();
    // New names for the same five pictures, so the two catalogues differ in every line and it is
    // plain which run wrote the one on disk.
    for (FixturePhoto& photo : others) photo.FileName.prepend("新");
    WritePhotos(Photos(), others);

    // The refused run has to come before the forced one: it must leave the old files as they were,
    // and after --force they would be gone.
    const ToolRun refused = Make();
    EXPECT_EQ(refused.Status, 1);
    EXPECT_TRUE(Contains(refused.Err, "image/0.txt")) << refused.Err;
    EXPECT_TRUE(Contains(refused.Err, "--force")) << refused.Err;
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), catalogue);
    EXPECT_EQ(ReadFile(PackFile("image/1.jpg")), firstCard);

    const ToolRun forced = Make({"--force"});
    EXPECT_EQ(forced.Status, 0) << forced.Err;
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), GbkCatalogue({"新CPU", "新主板", "新内存条", "新显示器", "新硬盘"}));
    // Written under temporary names and renamed: none is left behind.
    EXPECT_EQ(QDir(PackFile("image")).entryList(QDir::Files).size(), 1 + 5 * 3 + 11 + 4 + 2 + 1);
}

TEST_F(PackTool, RefusesWhenTheSamplePackLacksAFileToCopy) {
    WritePhotos(Photos(), FivePhotos());
    // The photos are good, so the missing sample is the one reason to refuse. That no catalogue
    // exists afterwards shows that the lack was noticed before the pack was written.
    const ToolRun made = Make({"--sample", Dir.filePath("no sample here")});
    EXPECT_EQ(made.Status, 1);
    EXPECT_TRUE(Contains(made.Err, "--sample")) << made.Err;
    EXPECT_FALSE(QFileInfo::exists(PackFile("image/0.txt")));
}

TEST_F(PackTool, CheckPrintsOneLineAFindingThenTheSummary) {
    // A valid pack from the fixture, separate from Pack(), with one file taken away so that
    // exactly one finding is due.
    const FixturePack pack;
    pack.Remove("image/a3.jpg");
    const ToolRun checked = RunTool({"check"}, pack.Root());  // the working directory by default
    EXPECT_EQ(checked.Status, 1);
    // Compared whole and not by Contains, so an extra line, another order or a wrong count in the
    // summary also fails.
    EXPECT_EQ(checked.Out,
              "错误：image/a3.jpg：没有这个文件：游戏２发到第 3 项时会弹出错误框“Cannot open file image\\a3.jpg.”\n"
              "检查结果：5 项，1 个错误，0 个警告。\n");
    // With the file back the same pack passes, so the missing card was its sole error. The three
    // statuses follow: 0 for no errors, 1 above for errors found, 2 for a folder that cannot be
    // checked.
    pack.Write("image/a3.jpg", PlainJpeg(120, 145));
    EXPECT_EQ(RunTool({"check", pack.Root()}).Status, 0);
    EXPECT_EQ(RunTool({"check", pack.PathOf("missing")}).Status, 2);
    EXPECT_EQ(RunTool({"check", SAMPLE_PACK}).Status, 0);
}

}  // namespace

namespace {

// A photo of noise, so a cut through its data is a cut through the picture.
QByteArray NoisyJpeg(int width, int height) {
    // The colours come from a formula and not from a random generator, so the file is the same in
    // each run. Noise compresses badly, which keeps most of the bytes in the picture data, where
    // the cut is meant to fall.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256));
    return JpegBytes(picture);
}

// A 200 x 100 photo, red on its left half, blue on its right, that the
// camera marks as to be turned a quarter clockwise (Exif orientation 6).
// (Qt's JPEG writer turns the pixels instead of writing the mark, so the mark
// is put in by hand.)
QByteArray TurnedPhoto() {
    // Two different halves make the direction of the turn visible: a quarter clockwise brings the
    // left, red half to the top, while a turn the other way would put blue there.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    return WithExifOrientation(JpegBytes(picture), 6);
}

TEST_F(PackTool, ReadsPhotosAtTheSizeTheCardNeedsUprightAndRefusesOnesCutShort) {
    WritePhotos(Photos(), FivePhotos());
    // Above the 128 MB that Qt's readers allow a picture at full size.
    WriteFile(QDir(Photos()).filePath("大照片.jpg"), PlainJpeg(8000, 4300, QColor(20, 120, 200)));
    WriteFile(QDir(Photos()).filePath("转过的.jpg"), TurnedPhoto());
    const ToolRun made = Make();
    ASSERT_EQ(made.Status, 0) << made.Err;
    // The item number is looked up because the two added names shift the default order.
    const QImage big(PackFile(QString("image/%1.jpg").arg(ItemNumber("大照片"))));
    EXPECT_TRUE(Near(big.pixel(60, 60), QColor(20, 120, 200)));
    EXPECT_TRUE(Near(big.pixel(60, 5), Qt::white));  // 120 x 64 on the card, centred
    const QImage turned(PackFile(QString("image/%1.jpg").arg(ItemNumber("转过的"))));
    // Upright the photo is 100 x 200, scaled to 60 x 120 in columns 30 to 89, so row 20 is red,
    // row 100 blue and column 20 margin. Left lying it would be 120 x 60 in rows 30 to 89, and the
    // point at row 20 would be white.
    EXPECT_TRUE(Near(turned.pixel(60, 20), Qt::red)) << "the photo was not stood upright";
    EXPECT_TRUE(Near(turned.pixel(60, 100), Qt::blue));
    EXPECT_TRUE(Near(turned.pixel(20, 60), Qt::white));
    // Qt's own warnings carry its class names; one of them here would mean that a reader
    // complained even though the pack was made.
    EXPECT_FALSE(Contains(made.Err, "QImage")) << made.Err;

    // Names and contents of the good pack, kept to prove that the failed remake below changed
    // nothing.
    const QMap<QString, QByteArray> before = TreeOf(Pack());
    QDir(Photos()).removeRecursively();
    WritePhotos(Photos(), FivePhotos());
    const QByteArray whole = NoisyJpeg(600, 400);
    // The first two fifths of the file: the start is intact and still says JPEG with its full
    // size, so the fault appears only when the picture data runs out. Multiplying before dividing
    // keeps the whole-number division exact enough.
    WriteFile(QDir(Photos()).filePath("主板.jpg"), whole.left(whole.size() * 2 / 5));
    // With --force the pack already there is no reason to refuse, which leaves the damaged photo
    // as the cause.
    const ToolRun cut = Make({"--force"});
    EXPECT_EQ(cut.Status, 1);
    EXPECT_TRUE(Contains(cut.Err, "拒绝：主板.jpg：照片不完整或已损坏")) << cut.Err;
    // Permission to overwrite is not permission to destroy: a remake that fails must leave the
    // earlier pack whole.
    EXPECT_EQ(TreeOf(Pack()), before);
}

TEST_F(PackTool, IgnoresHiddenFilesAndListsEveryOtherFileItLeavesOut) {
    WritePhotos(Photos(), FivePhotos());
    const QDir photos(Photos());
    // A perfectly readable JPEG, so the dot at the start of its name is what keeps it out.
    WriteFile(photos.filePath(".隐藏的照片.jpg"), PlainJpeg(40, 40));
    WriteFile(photos.filePath("._主板.jpg"), QByteArray("\0\5\26\7Mac OS X", 12));  // macOS's resource fork
    WriteFile(photos.filePath("手机照片.heic"), "ftypheic");
    WriteFile(photos.filePath("说明.txt"), "hello");
    // The photo inside is readable too, but make does not go down into folders; it reports the
    // folder by name instead.
    WriteFile(photos.filePath("旧照片/风扇.jpg"), PlainJpeg(40, 40));
    // A link may be created to a target that does not exist, which gives a name ending in .jpg
    // with nothing to open behind it.
    ASSERT_TRUE(QFile::link(photos.filePath("不存在.jpg"), photos.filePath("断了的链接.jpg")));
    const ToolRun made = Make();
    ASSERT_EQ(made.Status, 0) << made.Err;
    // None of the extra files became an item, and none of them stopped the pack from being made.
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), GbkCatalogue(FivePhotoNamesInOrder()));
    for (const std::string skipped : {"跳过：手机照片.heic：HEIC 照片读不了：请在手机或电脑上另存为 JPEG",
                                      "跳过：说明.txt：不是能读的图片", "跳过：旧照片：是文件夹",
                                      "跳过：断了的链接.jpg：链接指向的文件不存在"})
        EXPECT_TRUE(Contains(made.Out, skipped)) << made.Out;
    // Hidden files are left out in silence, unlike the others: their names must be in neither
    // output stream.
    EXPECT_FALSE(Contains(made.Out + made.Err, "隐藏")) << made.Out;
    EXPECT_FALSE(Contains(made.Out + made.Err, "._主板")) << made.Out;
}

TEST_F(PackTool, ReadsAnOrderTxtSavedInGbk) {
    WritePhotos(Photos(), FivePhotos());
    // The catalogue helper serves as the writer of an order file, since both are GBK with one name
    // a line.
    WriteFile(QDir(Photos()).filePath("order.txt"), GbkCatalogue({"硬盘", "主板"}));
    const ToolRun made = Make();
    ASSERT_EQ(made.Status, 0) << made.Err;
    // The two listed names lead and the other three keep their default order, just as with a UTF-8
    // file.
    EXPECT_EQ(ReadFile(PackFile("image/0.txt")), GbkCatalogue({"硬盘", "主板", "CPU", "内存条", "显示器"}));
}

TEST_F(PackTool, KeepsATeachersOwnHelpInEitherForm) {
    for (const QString help : {"使用帮助/index.html", "使用帮助.chm"}) {
        SCOPED_TRACE(help.toStdString());
        // Removes the help left by the round before; otherwise both forms would be there and the
        // count below would be wrong from the start.
        QDir(Pack()).removeRecursively();
        WritePhotos(Photos(), FivePhotos());
        WriteFile(PackFile("image/b0.jpg"), PlainJpeg(40, 30));
        WriteFile(PackFile(help), "<p>老师自己写的帮助</p>");
        // Run with --force on purpose: it allows make to replace what it makes itself, and the
        // teacher's help is not part of that.
        const ToolRun made = Make({"--force"});
        EXPECT_EQ(ReadFile(PackFile(help)), "<p>老师自己写的帮助</p>");
        // The sample pack has the help both as a folder and as a .chm file. The filter matches
        // both, so 1 means that the sample's other form was not put beside the teacher's.
        EXPECT_EQ(QDir(Pack()).entryList({"使用帮助*"}).size(), 1) << made.Out;
        EXPECT_FALSE(QFileInfo::exists(PackFile(help == "使用帮助.chm" ? "使用帮助/index.html" : "使用帮助.chm")));
    }
}

TEST_F(PackTool, RefusesFoldersThatAreNotAPackAndRemovesItemsARemakeNoLongerHas) {
    WritePhotos(Photos(), FivePhotos());
    // An empty pack folder would be the current folder.
    const ToolRun empty = RunTool({"make", Photos(), ""}, Dir.path());
    EXPECT_EQ(empty.Status, 1) << empty.Err;
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"photos"});
    // A teacher's Documents is not littered, with or without --force.
    WriteFile(PackFile("作业.doc"), "homework");
    // The second round relies on the first having left the folder alone; after both, the teacher's
    // document is still the one entry.
    for (const QStringList& force : {QStringList{}, QStringList{"--force"}}) {
        const ToolRun documents = Make(force);
        EXPECT_EQ(documents.Status, 1);
        EXPECT_TRUE(Contains(documents.Err, "不是内容包")) << documents.Err;
        EXPECT_EQ(QDir(Pack()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"作业.doc"});
    }
    QDir(Pack()).removeRecursively();
    // A pack of six remade from five photos: item 6 no longer exists, so its card and its name
    // card must go. Left behind, they would be files without a line in the catalogue.
    std::vector<FixturePhoto> six = FivePhotos();
    six.push_back({"风扇.png", {30, 30}, Qt::gray});
    QDir(Photos()).removeRecursively();
    WritePhotos(Photos(), six);
    ASSERT_EQ(Make().Status, 0);
    QDir(Photos()).removeRecursively();
    WritePhotos(Photos(), FivePhotos());
    ASSERT_EQ(Make({"--force"}).Status, 0);
    EXPECT_FALSE(QFileInfo::exists(PackFile("image/6.jpg")));
    EXPECT_FALSE(QFileInfo::exists(PackFile("image/a6.jpg")));
}

TEST_F(PackTool, SaysNothingInQtsEnglish) {
    WritePhotos(Photos(), FivePhotos());
    // Qt can print an English warning about this variable on standard error. The stream must be
    // empty, so that or another stray line fails the test.
    const ToolRun made = RunTool({"make", Photos(), Pack()}, {}, {{"XDG_RUNTIME_DIR", ""}});
    EXPECT_EQ(made.Status, 0);
    EXPECT_EQ(made.Err, "");
    const ToolRun help = RunTool({"--help"});
    EXPECT_TRUE(Contains(help.Out, "130 被 Ctrl-C 中断")) << "make's exit statuses are documented";
}

// A teacher learns the commands from --help alone; a command given wrongly
// gets the same text, on the error stream.
TEST_F(PackTool, HelpListsEveryCommandWithItsArgumentsAndExitStatus) {
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.Status, 0);
    // Line is the usage as --help must print it, with its two leading spaces; Wrong is a call of
    // the same command with too many, too few or unknown arguments.
    struct Command {
        const char* Line;
        QStringList Wrong;
    };
    for (const Command& command : std::vector<Command>{
             {"  tesselka-pack check [文件夹]", {"check", "a", "b"}},
             {"  tesselka-pack make 照片文件夹 内容包文件夹", {"make", "a"}},
             {"  tesselka-pack speak [内容包文件夹] [--force]", {"speak", "--no-speech"}},
             {"  tesselka-pack results 成绩文件夹 [--out 报告]", {"results"}}}) {
        SCOPED_TRACE(command.Line);
        EXPECT_TRUE(Contains(help.Out, command.Line)) << help.Out;
        const ToolRun wrong = RunTool(command.Wrong);
        EXPECT_EQ(wrong.Status, 2);
        // Equality with the whole help, not a part of it: the two texts cannot drift apart, and no
        // further words are printed around it. Status 2 sets a wrong call apart from a command
        // that ran and refused.
        EXPECT_EQ(wrong.Err, help.Out);
    }
    EXPECT_TRUE(Contains(help.Out, "1 有没读或没计入的内容")) << "the report's exit statuses are documented";
}

}  // namespace

namespace {

TEST(NameCards, LongNamesTakeUpToThreeReadableLinesNeverBreakingALatinWord) {
    struct Name {
        QString Text;
        QStringList WholeWords;  // each on one line
        int MostLines;
    };
    for (const Name& name : std::vector<Name>{{"内存条", {"内存条"}, 1},
                                              {"主板上的 PCI-E 插槽", {"PCI-E"}, 3},
                                              {"USB 3.0 集线器", {"USB", "3.0"}, 3},
                                              {"主板上的内存条插槽和显卡插槽", {}, 3}}) {
        SCOPED_TRACE(name.Text.toStdString());
        // The layout is asked for directly, without drawing a card, so the line breaks can be read
        // from its text.
        const TextLayout layout = NameCardLayout(name.Text);
        // A long name is drawn smaller to make it fit, but not below the size at which it can
        // still be read.
        EXPECT_GE(layout.PixelSize, MinNamePixels);
        const QStringList lines = layout.Text.split('\n');
        EXPECT_LE(lines.size(), name.MostLines) << layout.Text.toStdString();
        // No character may be lost or added. Spaces are ignored on both sides because a line break
        // can take the place of one, as in a name broken between USB and 3.0.
        EXPECT_EQ(QString(layout.Text).remove('\n').remove(' '), QString(name.Text).remove(' '));
        // A word is whole if some line contains it entirely; PCI-E broken at its hyphen would be
        // found in no line.
        for (const QString& word : name.WholeWords)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(word); }))
                << word.toStdString() << " broken in " << layout.Text.toStdString();
        // A break at a space must use the space up, or the line would begin or end with a blank.
        for (const QString& line : lines) EXPECT_EQ(line, line.trimmed());
    }
}

TEST_F(PackTool, RefusesANameTooLongForItsCardSayingTheLimit) {
    // Five good photos and one with the long name, so the number of photos cannot be the cause of
    // the refusal.
    std::vector<FixturePhoto> photos = FivePhotos();
    const QString longName = "这是一个非常非常长的名称用来测试名片上最多能放下多少个汉字以及超过以后会怎样处理的情况呢";
    photos.push_back({longName + ".png", {30, 30}, Qt::gray});
    WritePhotos(Photos(), photos);
    const ToolRun made = Make();
    EXPECT_EQ(made.Status, 1);
    // The limit's wording is taken from the constant the program shares with the test, so a change
    // of the text needs no change here.
    EXPECT_TRUE(Contains(made.Err, (longName + ".png：" + NameTooLong).toStdString())) << made.Err;
    EXPECT_FALSE(QFileInfo::exists(Pack()));
}

}  // namespace

// What each voice is asked to say: Latin letters by the English voice (the
// Mandarin one says P as 屁), capitals spelled, the rest in Mandarin.
TEST(SpokenNames, LatinLettersGoToTheEnglishVoiceTheRestToMandarin) {
    // The less obvious cases: a digit goes with the Mandarin after it (DDR4内存 becomes D D R and
    // 4内存), a hyphen between capitals joins them into one spelled run, mixed case is read as a
    // word, brackets and spaces are dropped, and a name with nothing to say gives no runs at all.
    const std::vector<std::pair<QString, std::vector<SpeechRun>>> cases = {
        {"CPU", {{LetterVoice, "C P U"}}},
        {"CPU风扇", {{LetterVoice, "C P U"}, {MandarinVoice, "风扇"}}},
        {"USB接口", {{LetterVoice, "U S B"}, {MandarinVoice, "接口"}}},
        {"主板", {{MandarinVoice, "主板"}}},
        {"A盘", {{LetterVoice, "A"}, {MandarinVoice, "盘"}}},
        {"Cpu", {{LetterVoice, "Cpu"}}},
        {"PC机和CD-ROM", {{LetterVoice, "P C"}, {MandarinVoice, "机和"}, {LetterVoice, "C D R O M"}}},
        {"DDR4内存", {{LetterVoice, "D D R"}, {MandarinVoice, "4内存"}}},
        {"ＣＰＵ 风扇", {{LetterVoice, "C P U"}, {MandarinVoice, "风扇"}}},  // full-width, as typed in Chinese
        {"Windows 系统", {{LetterVoice, "Windows"}, {MandarinVoice, "系统"}}},
        {"光驱（DVD）", {{MandarinVoice, "光驱"}, {LetterVoice, "D V D"}}},
        {"-", {}},
    };
    for (const auto& [name, runs] : cases) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<SpeechRun> made = SpeechRuns(name);
        // Stops this test if the counts differ, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(made.size(), runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // The voices are C strings, and the text is compared, not the pointers.
            EXPECT_STREQ(made[i].Voice, runs[i].Voice) << i;
            EXPECT_EQ(made[i].Text, runs[i].Text) << i;
        }
    }
}

// What the real voices make of it: English letter names ("pee", not the
// Mandarin "phi"), and the Mandarin after them.
TEST(SpokenNames, TheVoicesSayLetterNamesAndThenTheMandarin) {
    const QString cpu = SpokenPhonemes("CPU");
    EXPECT_TRUE(cpu.startsWith("[en] ")) << cpu.toStdString();
    // The letter P as an English speaker names it; the ph ruled out next is how the Mandarin voice
    // would begin it.
    EXPECT_TRUE(cpu.contains("pˈiː")) << cpu.toStdString();
    EXPECT_FALSE(cpu.contains("ph")) << cpu.toStdString();
    const QString withFan = SpokenPhonemes("CPU风扇");
    EXPECT_TRUE(withFan.startsWith(cpu + " [cmn-latn-pinyin] ")) << withFan.toStdString();
    // The 1 is the space that joins the two runs. What follows must be exactly what the Mandarin
    // name gives alone, so the English run before it has no influence on it.
    EXPECT_EQ(withFan.mid(cpu.size() + 1), SpokenPhonemes("风扇")) << withFan.toStdString();
}

TEST(SpokenNames, AMixedNameIsOneRecordingOfBothVoices) {
    // Seconds starts at 0 and is filled in by the loop that reads the headers, for the comparison
    // of lengths at the end.
    struct Recording {
        QString Name;
        QByteArray Wave;
        double Seconds = 0;
    };
    std::vector<Recording> recordings;
    // The order matters: the two parts are at 0 and 1 and the mixed name at 2, as the last check
    // expects.
    for (const QString name : {"CPU", "风扇", "CPU风扇"}) recordings.push_back({name, SpeakName(name)});
    // By reference, so the length is stored in the list and not in a copy.
    for (Recording& r : recordings) {
        SCOPED_TRACE(r.Name.toStdString());
        const std::optional<WaveFacts> facts = ReadWaveHeader(r.Wave.toStdString());
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->Channels, 1);
        EXPECT_EQ(facts->BitsPerSample, 16);
        EXPECT_EQ(facts->SampleRate, 22050);
        // 44 bytes is a plain WAVE header, so the file is that header and the samples with nothing
        // after them. One second is 22050 samples of 2 bytes, 44100 in all, in a file of 44144.
        // Two recordings merely put end to end would have a second header inside and fail.
        EXPECT_EQ(qsizetype(facts->DataBytes) + 44, r.Wave.size());
        EXPECT_GE(facts->Seconds, 0.4);
        EXPECT_LE(facts->Seconds, 3.5);
        // About a tenth of the greatest value, 32767: well above faint noise, well below ordinary
        // speech.
        EXPECT_GT(LoudestSample(r.Wave), 3000) << "silent";
        r.Seconds = facts->Seconds;
    }
    // Both runs, one after the other, in one file.
    EXPECT_NEAR(recordings[2].Seconds, recordings[0].Seconds + recordings[1].Seconds, 0.1);
}

TEST_F(PackTool, SpeaksEveryNameIntoAShortAudibleRecordingUnlessTold) {
    WritePhotos(Photos(), FivePhotos());
    const ToolRun made = Make();
    ASSERT_EQ(made.Status, 0) << made.Err;
    EXPECT_TRUE(Contains(made.Out, "0 个警告")) << made.Out;
    for (int item = 1; item <= 5; ++item) {
        SCOPED_TRACE(item);
        const QByteArray wave = SpokenName(item);
        const std::optional<WaveFacts> facts = ReadWaveHeader(wave.toStdString());
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->Channels, 1);
        EXPECT_EQ(facts->BitsPerSample, 16);
        EXPECT_GE(facts->Seconds, 0.3);
        EXPECT_LE(facts->Seconds, 3.0);
        EXPECT_GT(LoudestSample(wave), 3000) << "silent";
        // Neighbouring items must sound different, which catches one recording written for several
        // names.
        if (item > 1) {
            EXPECT_NE(wave, SpokenName(item - 1));
        }
    }
    // 主板 is the sample pack's first item too, spoken by its generator with
    // the same voice. (The engine carries a little of its state from one name
    // to the next, so the samples are not identical.)
    EXPECT_NEAR(Seconds(SpokenName(ItemNumber("主板"))), Seconds(ReadFile(QString(SAMPLE_PACK) + "/image/s1.wav")), 0.03);

    // Remade without speech, the pack must also lose the recordings of the first run; kept, they
    // could belong to names that have changed.
    ASSERT_EQ(Make({"--force", "--no-speech"}).Status, 0);
    EXPECT_TRUE(QDir(PackFile("image")).entryList({"s*.wav"}).isEmpty());
}

TEST_F(PackTool, SpeakFillsAPackKeepingATeachersOwnRecordingsUnlessForced) {
    WritePhotos(Photos(), FivePhotos());
    // Begins with a silent pack, which is allowed: make gives a warning and still ends with 0.
    const ToolRun silent = Make({"--no-speech"});
    ASSERT_EQ(silent.Status, 0) << silent.Err;
    EXPECT_TRUE(Contains(silent.Out, "警告：image/s1.wav：内容包没有读名字的声音")) << silent.Out;
    // A plain tone cannot be mistaken for a spoken name, so the comparisons below tell for certain
    // whose recording it is.
    const QByteArray teachers = QByteArray::fromStdString(wave_fixture::ToneWave(0.8, 330));
    WriteFile(PackFile("image/s2.wav"), teachers);

    const ToolRun spoken = RunTool({"speak", Pack()});
    EXPECT_EQ(spoken.Status, 0) << spoken.Err;
    // Four made and one kept account for the five items.
    EXPECT_TRUE(Contains(spoken.Out, "新生成 4 个，保留已有的 1 个")) << spoken.Out;
    EXPECT_EQ(SpokenName(2), teachers);
    for (int item : {1, 3, 4, 5}) EXPECT_TRUE(ReadWaveHeader(SpokenName(item).toStdString())) << item;
    const ToolRun checked = RunTool({"check", Pack()});
    EXPECT_TRUE(Contains(checked.Out, "0 个错误，0 个警告")) << checked.Out;

    // One removed: the check says which item will be silent, speak puts it back.
    const QByteArray third = SpokenName(3);
    QFile::remove(PackFile("image/s3.wav"));
    const ToolRun warned = RunTool({"check", Pack()});
    // A missing recording is a warning and not an error, so the status stays 0.
    EXPECT_EQ(warned.Status, 0);
    EXPECT_TRUE(Contains(warned.Out, "警告：image/s3.wav：没有这个文件")) << warned.Out;
    EXPECT_EQ(RunTool({"speak"}, Pack()).Status, 0);  // the current folder by default
    // Lengths are compared and not bytes, since this time the name is spoken without the ones
    // before it.
    EXPECT_NEAR(Seconds(SpokenName(3)), Seconds(third), 0.03);

    // Here --force does replace the teacher's recording, the opposite of the run without it.
    EXPECT_EQ(RunTool({"speak", Pack(), "--force"}).Status, 0);
    EXPECT_NE(SpokenName(2), teachers);
    EXPECT_TRUE(ReadWaveHeader(SpokenName(2).toStdString()));
}

TEST_F(PackTool, SpeakRefusesAFolderWithoutACatalogueAndChangesNothing) {
    // An image folder without a catalogue is a folder that speak can open but not use, which gives
    // 1; a folder that does not exist gives 2.
    QDir().mkpath(PackFile("image"));
    const ToolRun noCatalogue = RunTool({"speak", Pack()});
    EXPECT_EQ(noCatalogue.Status, 1);
    EXPECT_TRUE(Contains(noCatalogue.Err, "image/0.txt")) << noCatalogue.Err;
    EXPECT_TRUE(QDir(PackFile("image")).isEmpty());
    EXPECT_EQ(RunTool({"speak", Dir.filePath("nowhere")}).Status, 2);
}

// Under the locale of a Chinese school machine, zh_CN.GBK, the tool prints
// GBK, the same text it prints under UTF-8: its usage on standard output, a
// check's findings and an error on standard error.
TEST(PackToolTerminal, UnderAGbkLocaleEveryLineIsGbk) {
    QTemporaryDir locales;
    // The test needs a real GBK locale. It is compiled into the temporary folder, so the machine
    // need not have it installed, and the test is skipped where that cannot be done.
    if (!gbk_locale::Compile(locales.path().toStdString()))
        GTEST_SKIP() << "localedef could not compile zh_CN.GBK (package locales or its GBK charmap missing)";
    // LOCPATH makes the C library look for locales in that folder, and LC_ALL overrides the other
    // locale variables, so the result does not depend on the settings of whoever runs the test.
    const QMap<QString, QString> gbk = {{"LOCPATH", locales.path()}, {"LC_ALL", gbk_locale::Name}};
    const QMap<QString, QString> utf8 = {{"LC_ALL", "C.UTF-8"}};
    const FixturePack pack;
    pack.Write("image/0.txt", GbkCatalogue({"主板", "CPU", "内存条", "硬盘", "主板"}));
    const std::vector<QStringList> runs = {{"help"}, {"check", pack.Root()}, {"check", pack.PathOf("没有的文件夹")}};
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun inUtf8 = RunTool(arguments, QString(), utf8);
        const ToolRun inGbk = RunTool(arguments, QString(), gbk);
        EXPECT_EQ(inGbk.Status, inUtf8.Status);
        // Two silent runs would agree with each other and prove nothing, so at least one stream
        // must hold text.
        ASSERT_FALSE(inUtf8.Out.empty() && inUtf8.Err.empty());
        for (const auto& [gbkText, utf8Text] : {std::pair{inGbk.Out, inUtf8.Out}, std::pair{inGbk.Err, inUtf8.Err}}) {
            // The texts are Chinese, so the same bytes under both locales would mean that the
            // locale was ignored. A stream that is empty under UTF-8 is excused here, and the next
            // check requires it to be empty under GBK too.
            EXPECT_TRUE(utf8Text.empty() || gbkText != utf8Text) << "printed UTF-8 under GBK: " << gbkText;
            // Turned back into UTF-8, the text must be the same to the last byte; a character
            // replaced by a question mark on the way would be found.
            EXPECT_EQ(ConvertExactly(gbkText, "UTF-8", "GBK"), utf8Text);
        }
    }
}

namespace {

// Five photos, the fewest that make accepts. 处理器 and 调制解调器 contain characters with several
// readings, and CPU风扇 mixes Latin letters with Chinese.
std::vector<FixturePhoto> PhotosOfSeveralReadings() {
    return {{"主板.jpg", {60, 40}, Qt::red},
            {"处理器.jpg", {60, 40}, Qt::green},
            {"调制解调器.jpg", {60, 40}, Qt::blue},
            {"CPU风扇.jpg", {60, 40}, Qt::yellow},
            {"内存条.jpg", {60, 40}, Qt::cyan}};
}

// The pinyin line of the item of that name in the made pack.
QString PinyinLine(const QByteArray& pinyinFile, int item) {
    // Items count from 1 and the list from 0. value() gives an empty text for a line that does not
    // exist, so a short file fails the comparison instead of crashing the test.
    return QString::fromUtf8(pinyinFile.split('\n').value(item - 1));
}

}  // namespace

TEST_F(PackTool, WritesThePinyinOfEveryNameAndAsksToConfirmSeveralReadings) {
    WritePhotos(Photos(), PhotosOfSeveralReadings());
    const ToolRun made = Make({"--no-speech"});
    ASSERT_EQ(made.Status, 0) << made.Err << made.Out;
    const QByteArray pinyin = ReadFile(PackFile("image/py.txt"));
    // The readings are chosen by word and not by character: 处 is chǔ in 处理器, and 调 is tiáo in both
    // its places. Of CPU风扇 the Chinese part alone has pinyin.
    EXPECT_EQ(PinyinLine(pinyin, ItemNumber("主板")), "zhǔ bǎn");
    EXPECT_EQ(PinyinLine(pinyin, ItemNumber("处理器")), "chǔ lǐ qì");
    EXPECT_EQ(PinyinLine(pinyin, ItemNumber("调制解调器")), "tiáo zhì jiě tiáo qì");
    EXPECT_EQ(PinyinLine(pinyin, ItemNumber("CPU风扇")), "fēng shàn");
    const ToolRun checked = RunTool({"check", Pack()});
    // Requests to confirm are no errors, so the status is still 0.
    EXPECT_EQ(checked.Status, 0) << checked.Out;
    QStringList confirm;
    for (const QString& line : QString::fromStdString(checked.Out).split('\n'))
        if (line.startsWith("请确认：")) confirm << line;
    // The quotation marks are part of the search, so a name is found only as a whole and not
    // inside a longer one.
    const auto named = [&](const QString& name) {
        return std::any_of(confirm.begin(), confirm.end(), [&](const QString& l) { return l.contains("“" + name + "”"); });
    };
    EXPECT_TRUE(named("处理器") && named("调制解调器")) << checked.Out;
    EXPECT_FALSE(named("主板") || named("内存条")) << checked.Out;
    // The line number in the message is the item's number, because the pinyin file has one line an
    // item in catalogue order.
    EXPECT_TRUE(Contains(checked.Out, "image/py.txt 第 " + std::to_string(ItemNumber("处理器")) + " 行")) << checked.Out;
}

TEST_F(PackTool, ANameListGivesThePinyinAndTheConfusedItems) {
    WritePhotos(Photos(), PhotosOfSeveralReadings());
    // Each row tests another form: no third column, a quoted list with a Chinese separator, an
    // empty pinyin with a semicolon list. 光驱 is not in the pack, and two of the photos have no
    // row.
    WriteFile(Dir.filePath("names.csv"), "\xEF\xBB\xBF名称,拼音,容易混淆\n"
                                         "主板,zhǔ bǎn\n"
                                         "处理器,chù lǐ qì,\"内存条、主板\"\n"
                                         "内存条,,处理器;光驱\n");
    const ToolRun made = Make({"--names", Dir.filePath("names.csv")});
    ASSERT_EQ(made.Status, 0) << made.Err << made.Out;
    const int processor = ItemNumber("处理器"), memory = ItemNumber("内存条"), board = ItemNumber("主板");
    const QByteArray pinyin = ReadFile(PackFile("image/py.txt"));
    EXPECT_EQ(PinyinLine(pinyin, processor), "chù lǐ qì");  // the list's, wrong as it may be
    EXPECT_EQ(PinyinLine(pinyin, memory), "nèi cún tiáo");   // no pinyin in the list: guessed
    // The confused items in the list's order, by catalogue number.
    const QList<QByteArray> confused = ReadFile(PackFile("image/confusions.txt")).split('\n');
    // 内存条 is named before 主板 in the list, so its number comes first whatever the catalogue order.
    // 光驱 has no number and is left out of the next line, where 处理器 alone remains.
    EXPECT_EQ(confused.value(processor - 1), QByteArray::number(memory) + " " + QByteArray::number(board));
    EXPECT_EQ(confused.value(memory - 1), QByteArray::number(processor));
    // An item with nothing to confuse it with has an empty line, which keeps the lines after it at
    // their own item numbers.
    EXPECT_EQ(confused.value(board - 1), "");
    EXPECT_TRUE(Contains(made.Out, "“光驱”不是内容包里的名称")) << made.Out;
}

TEST_F(PackTool, ANameListThatIsNotUtf8IsRefused) {
    WritePhotos(Photos(), PhotosOfSeveralReadings());
    // Unlike order.txt, which may be GBK, a name list has to be UTF-8. This one is readable
    // Chinese in GBK, so its encoding is what is refused.
    WriteFile(Dir.filePath("names.csv"), QByteArray::fromStdString(ToGbk("主板,zhǔ bǎn\n")));
    const ToolRun made = Make({"--names", Dir.filePath("names.csv")});
    EXPECT_EQ(made.Status, 1);
    EXPECT_TRUE(Contains(made.Err, "不是 UTF-8")) << made.Err;
    EXPECT_FALSE(QFileInfo::exists(Pack()));
}

TEST_F(PackTool, SpeakWritesGuessedPinyinAndSpeaksACorrectedLine) {
    WritePhotos(Photos(), PhotosOfSeveralReadings());
    ASSERT_EQ(Make({"--no-speech"}).Status, 0);
    // Leaves a pack with neither pinyin nor recordings, so speak has to guess the pinyin before it
    // can say the names.
    QFile::remove(PackFile("image/py.txt"));
    ASSERT_EQ(RunTool({"speak", Pack()}).Status, 0);
    const int processor = ItemNumber("处理器");
    EXPECT_EQ(PinyinLine(ReadFile(PackFile("image/py.txt")), processor), "chǔ lǐ qì");
    // Two recordings are kept: the one whose pinyin will be corrected and one that must not change
    // with it.
    const QByteArray guessed = SpokenName(processor), board = SpokenName(ItemNumber("主板"));
    // Makes sure that there is real sound to compare; two empty recordings would also be equal.
    ASSERT_GT(Seconds(guessed), 0.3);
    // Spoken again from the same pinyin, the names sound the same, byte for byte.
    ASSERT_EQ(RunTool({"speak", Pack(), "--force"}).Status, 0);
    EXPECT_EQ(SpokenName(processor), guessed);
    // The teacher's correction changes the voice of that item alone.
    QList<QByteArray> lines = ReadFile(PackFile("image/py.txt")).split('\n');
    // Replaces one line and leaves the others and their order alone, since a line's place says
    // which item it belongs to.
    lines[processor - 1] = "chù lǐ qì";
    WriteFile(PackFile("image/py.txt"), lines.join('\n'));
    ASSERT_EQ(RunTool({"speak", Pack(), "--force"}).Status, 0);
    EXPECT_NE(SpokenName(processor), guessed);
    EXPECT_GT(Seconds(SpokenName(processor)), 0.3);
    // The new sound comes from the corrected line, so a name whose pinyin stayed the same keeps
    // its recording byte for byte even under --force.
    EXPECT_EQ(SpokenName(ItemNumber("主板")), board);
    // For speak, --force covers the recordings; the pinyin already written is read and not guessed
    // anew, or the correction would be lost.
    EXPECT_EQ(PinyinLine(ReadFile(PackFile("image/py.txt")), processor), "chù lǐ qì");  // kept
}

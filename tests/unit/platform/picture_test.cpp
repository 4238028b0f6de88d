// SPDX-License-Identifier: GPL-3.0-or-later
// The picture loader against real JPEG files written here with TurboJPEG's
// compressor: baseline, progressive, grayscale and CMYK pictures, damaged
// files, absurd headers and the reduced-size decode.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "image_folder.h"
#include "formats/picture.h"
#include "support/jpeg_fixture.h"
#include "unit/platform/jpeg_damage.h"

namespace {

const QRgb Red = qRgb(230, 20, 20);
const QRgb Green = qRgb(20, 200, 40);
const QRgb Blue = qRgb(30, 40, 220);
const QRgb White = qRgb(250, 250, 250);

// Four flat quadrants: top-left red, top-right green, bottom-left blue,
// bottom-right white. Flat areas survive JPEG with little error.
QImage QuadrantPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, y < height / 2 ? (x < width / 2 ? Red : Green) : (x < width / 2 ? Blue : White));
    return image;
}

// The same quadrants with a fine grain of up to 8 steps.
QImage GrainyQuadrantPicture(int width, int height) {
    QImage image = QuadrantPicture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int grain = (x * 7 + y * 13) % 17 - 8;
            const QRgb c = image.pixel(x, y);
            image.setPixel(x, y, qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                                      std::clamp(qBlue(c) + grain, 0, 255)));
        }
    return image;
}

// JPEG keeps flat colours within a few steps; 12 leaves room for chroma
// rounding at quality 95 without letting a wrong colour pass.
void ExpectColourNear(QRgb actual, QRgb expected, const char* where) {
    EXPECT_NEAR(qRed(actual), qRed(expected), 12) << where;
    EXPECT_NEAR(qGreen(actual), qGreen(expected), 12) << where;
    EXPECT_NEAR(qBlue(actual), qBlue(expected), 12) << where;
    EXPECT_EQ(qAlpha(actual), 255) << where;
}

void ExpectQuadrants(const QImage& image) {
    const int w = image.width(), h = image.height();
    ExpectColourNear(image.pixel(w / 4, h / 4), Red, "top left");
    ExpectColourNear(image.pixel(3 * w / 4, h / 4), Green, "top right");
    ExpectColourNear(image.pixel(w / 4, 3 * h / 4), Blue, "bottom left");
    ExpectColourNear(image.pixel(3 * w / 4, 3 * h / 4), White, "bottom right");
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no ProgramError was raised";
    return {};
}

using PictureFiles = ImageFolderTest;

TEST_F(PictureFiles, DecodesBaselineAndProgressiveWithAnyExtensionCase) {
    const struct {
        const char* programPath;
        const char* fileName;
        int flags;
    } cases[] = {
        {"image\\base.jpg", "base.jpg", 0},
        {"image\\prog.jpg", "prog.jpg", TJFLAG_PROGRESSIVE},
        {"image\\upper.JPG", "upper.JPG", 0},
        {"image\\long.Jpeg", "long.Jpeg", TJFLAG_PROGRESSIVE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programPath);
        WriteImageFile(c.fileName, EncodeJpeg(QuadrantPicture(64, 48), c.flags));
        const QImage image = LoadPicture(c.programPath);
        EXPECT_EQ(image.size(), QSize(64, 48));
        ExpectQuadrants(image);
    }
}

TEST_F(PictureFiles, DecodesSubsampledGrayscaleAndCmykPictures) {
    const QImage picture = QuadrantPicture(64, 48);
    WriteImageFile("420.jpg", EncodeJpeg(picture, 0, TJSAMP_420));
    ExpectQuadrants(LoadPicture("image\\420.jpg"));

    QImage gray(32, 16, QImage::Format_Grayscale8);
    gray.fill(0);
    for (int y = 0; y < 16; ++y) std::fill_n(gray.scanLine(y) + 16, 16, 200);
    WriteImageFile("gray.jpg", CompressJpeg(gray.constBits(), 32, static_cast<int>(gray.bytesPerLine()), 16, TJPF_GRAY,
                                        TJSAMP_GRAY, 0));
    const QImage decodedGray = LoadPicture("image\\gray.jpg");
    ASSERT_EQ(decodedGray.size(), QSize(32, 16));
    ExpectColourNear(decodedGray.pixel(4, 8), qRgb(0, 0, 0), "dark half");
    ExpectColourNear(decodedGray.pixel(28, 8), qRgb(200, 200, 200), "light half");

    // Stored inverted, as print software writes CMYK: 255 means no ink.
    // Left half: full cyan ink; right half: no ink with half black.
    std::vector<unsigned char> cmyk;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            cmyk.insert(cmyk.end(), x < 16 ? std::initializer_list<unsigned char>{0, 255, 255, 255}
                                           : std::initializer_list<unsigned char>{255, 255, 255, 128});
    WriteImageFile("cmyk.jpg", CompressJpeg(cmyk.data(), 32, 32 * 4, 16, TJPF_CMYK, TJSAMP_444, 0));
    const QImage decodedCmyk = LoadPicture("image\\cmyk.jpg");
    ASSERT_EQ(decodedCmyk.size(), QSize(32, 16));
    ExpectColourNear(decodedCmyk.pixel(4, 8), qRgb(0, 255, 255), "cyan half");
    ExpectColourNear(decodedCmyk.pixel(28, 8), qRgb(128, 128, 128), "grey half");
}

TEST_F(PictureFiles, MissingFileIsReportedWithThePathAsTheProgramWroteIt) {
    EXPECT_EQ(ErrorOf([] { LoadPicture("image\\x.jpg"); }), "Cannot open file image\\x.jpg");
}

TEST_F(PictureFiles, UnknownExtensionIsNamedEvenWhenTheFileExists) {
    WriteImageFile("x.bmp", EncodeJpeg(QuadrantPicture(16, 16)));
    EXPECT_EQ(ErrorOf([] { LoadPicture("image\\x.bmp"); }), "Unknown picture file extension .bmp");
    WriteImageFile("x.jpg.png", EncodeJpeg(QuadrantPicture(16, 16)));
    EXPECT_EQ(ErrorOf([] { LoadPicture("image\\x.jpg.png"); }), "Unknown picture file extension .png");
    EXPECT_EQ(ErrorOf([] { LoadPicture("image.d\\x"); }), "Picture file image.d\\x has no extension");
}

TEST_F(PictureFiles, DamagedFilesAreReportedInPlainWordsNamingTheFile) {
    const std::string jpeg = EncodeJpeg(QuadrantPicture(64, 48));
    const struct {
        const char* fileName;
        std::string bytes;
        const char* plainText;  // after "image\<file>: "
    } cases[] = {
        {"empty.jpg", "", "文件是空的"},
        {"header.jpg", jpeg.substr(0, 30), "图片已损坏或不完整"},
        {"soi.jpg", jpeg.substr(0, 2), "图片已损坏或不完整"},
        {"text.jpg", "this is no picture at all", "不是 JPEG 图片"},
        {"png.jpg", std::string("\x89PNG\r\n\x1a\n", 8) + "rest", "不是 JPEG 图片（其实是 PNG 图片）"},
        {"bmp.jpg", "BM this is no picture at all", "不是 JPEG 图片（其实是 BMP 图片）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        WriteImageFile(c.fileName, c.bytes);
        const std::string programPath = std::string("image\\") + c.fileName;
        EXPECT_EQ(ErrorOf([&] { LoadPicture(programPath); }), programPath + ": " + c.plainText);
    }
}

TEST_F(PictureFiles, FileCutInsideItsDataShowsWhatWasDecoded) {
    for (int flags : {0, TJFLAG_PROGRESSIVE}) {
        SCOPED_TRACE(flags);
        // Cut halfway through the entropy data of the last scan. Grain makes
        // every scan carry data.
        const std::string jpeg = EncodeJpeg(GrainyQuadrantPicture(256, 192), flags);
        const auto lastScan = jpeg.rfind("\xFF\xDA");
        ASSERT_NE(lastScan, std::string::npos);
        const auto scanHeaderLength = static_cast<unsigned char>(jpeg[lastScan + 2]) * 256u +
                                      static_cast<unsigned char>(jpeg[lastScan + 3]);
        const auto dataStart = lastScan + 2 + scanHeaderLength;
        ASSERT_GT(jpeg.size() - dataStart, 100u);
        WriteImageFile("cut.jpg", jpeg.substr(0, dataStart + (jpeg.size() - dataStart) / 2));
        const QImage image = LoadPicture("image\\cut.jpg");
        EXPECT_EQ(image.size(), QSize(256, 192));
        // The top rows come first in a baseline stream, and the first scans
        // of a progressive one already cover all of the picture.
        ExpectColourNear(image.pixel(8, 4), Red, "top left corner");
    }
}

TEST(DecodeJpeg, ProgressiveFileCutInsideATableBetweenScansIsAnError) {
    // The cut makes libjpeg warn first and then fail on the table it cannot
    // read; the failure must not pass as a mere warning.
    const std::string jpeg = EncodeJpeg(QuadrantPicture(64, 48), TJFLAG_PROGRESSIVE);
    const auto lastTable = jpeg.rfind("\xFF\xC4");
    ASSERT_GT(lastTable, jpeg.find("\xFF\xDA")) << "the fixture has no table between scans";
    const std::string message = ErrorOf([&] { DecodeJpeg(jpeg.substr(0, lastTable + 6), "cut.jpg"); });
    EXPECT_EQ(message.rfind("cut.jpg: ", 0), 0u) << message;
}

TEST(DecodeJpeg, AbsurdHeaderIsRefusedBeforeDecoding) {
    const std::string jpeg = EncodeJpeg(QuadrantPicture(64, 48));
    for (const QSize claimed : {QSize(20000, 10), QSize(10, 20000), QSize(10000, 10000)}) {
        SCOPED_TRACE(claimed.width());
        const auto start = std::chrono::steady_clock::now();
        const std::string message =
            ErrorOf([&] { DecodeJpeg(WithClaimedSize(jpeg, claimed.width(), claimed.height()), "bg.jpg"); });
        EXPECT_EQ(message.rfind("bg.jpg: 图片太大（" + std::to_string(claimed.width()) + " × " +
                                    std::to_string(claimed.height()) + " 像素",
                                0),
                  0u)
            << message;
        // Decoding 100 megapixels would take far longer than refusing.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }
}

TEST(DecodeJpeg, LargestAllowedSideIsStillDecoded) {
    // The data only fills the first blocks; the rest decodes grey with a warning.
    const QImage image = DecodeJpeg(WithClaimedSize(EncodeJpeg(QuadrantPicture(64, 48)), 16384, 16), "wide.jpg");
    EXPECT_EQ(image.size(), QSize(16384, 16));
}

TEST(DecodeJpeg, LargePictureIsDecodedReducedButNeverBelowItsDrawnSize) {
    const std::string jpeg = EncodeJpeg(QuadrantPicture(800, 640), TJFLAG_PROGRESSIVE);
    const struct {
        QSize drawSize;
        QSize decoded;
    } cases[] = {
        {QSize(400, 320), QSize(400, 320)},  // exactly half: 1/2
        {QSize(300, 200), QSize(400, 320)},  // 1/4 would be 200 x 160, too small
        {QSize(200, 160), QSize(200, 160)},  // 1/4
        {QSize(100, 80), QSize(100, 80)},    // 1/8
        {QSize(50, 20), QSize(100, 80)},     // nothing smaller than 1/8
        {QSize(401, 320), QSize(800, 640)},  // not twice as wide
        {QSize(400, 321), QSize(800, 640)},  // not twice as high
        {QSize(1000, 800), QSize(800, 640)},
        {QSize(), QSize(800, 640)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawSize.width() << " x " << c.drawSize.height());
        const QImage image = DecodeJpeg(jpeg, "bg.jpg", c.drawSize);
        EXPECT_EQ(image.size(), c.decoded);
        ExpectQuadrants(image);
    }
}

TEST_F(PictureFiles, LoadPicturePassesTheDrawnSizeOn) {
    WriteImageFile("b1.jpg", EncodeJpeg(QuadrantPicture(800, 640)));
    EXPECT_EQ(LoadPicture("image\\b1.jpg", QSize(200, 160)).size(), QSize(200, 160));
    EXPECT_EQ(LoadPicture("image\\b1.jpg", QSize(200, 160), PictureFit::OwnSize).size(), QSize(200, 160));
}

// A picture drawn at its own size shows at most its place: cards and the
// target refuse what only a mistake or an attack would put there, before
// decoding, and decode a big photo reduced as far as the place allows.
TEST(DecodeJpeg, PictureDrawnAtItsOwnSizeIsBoundedByItsPlace) {
    const std::string progressive = EncodeJpeg(QuadrantPicture(64, 48), TJFLAG_PROGRESSIVE);
    const std::string baseline = EncodeJpeg(QuadrantPicture(64, 48));
    const QSize card(120, 120);
    for (const QSize claimed : {QSize(8000, 8000), QSize(4097, 10), QSize(10, 4097)}) {
        SCOPED_TRACE(claimed.width());
        const auto start = std::chrono::steady_clock::now();
        const std::string message = ErrorOf([&] {
            DecodeJpeg(WithClaimedSize(progressive, claimed.width(), claimed.height()), "image\\7.jpg", card,
                       PictureFit::OwnSize);
        });
        EXPECT_EQ(message, "image\\7.jpg: 图片太大（" + std::to_string(claimed.width()) + " × " +
                               std::to_string(claimed.height()) + " 像素；按原大小显示的图片每边最多 4096 像素）");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }
    // The largest allowed, its data filling only the first blocks.
    const QImage largest =
        DecodeJpeg(WithClaimedSize(baseline, 4096, 4096), "image\\7.jpg", card, PictureFit::OwnSize);
    EXPECT_EQ(largest.size(), QSize(512, 512));
    // The same header is fine for a place that stretches it.
    EXPECT_EQ(DecodeJpeg(WithClaimedSize(baseline, 8000, 8000), "image\\bg1.jpg", QSize(685, 423)).size(),
              QSize(1000, 1000));
}

// A picture in one scan (what cameras write) is reduced as it is read: up to
// 128 megapixels it is decoded for its place, cards included, as long as
// what is decoded stays within what a picture at full size may be.
TEST(DecodeJpeg, OneScanPictureOfAnySizeIsDecodedReducedForItsPlace) {
    const std::string baseline = EncodeJpeg(QuadrantPicture(64, 48));
    const QSize card(120, 120), page(685, 423);
    const struct {
        QSize Claimed;
        QSize Place;
        PictureFit Fit;
        QSize Decoded;       // empty: refused
        std::string Reason;  // what the refusal says after the size
    } cases[] = {
        {{6000, 4000}, card, PictureFit::OwnSize, {750, 500}, ""},        // a 24 MP camera photo
        {{12000, 8400}, card, PictureFit::OwnSize, {1500, 1050}, ""},     // 100 MP
        {{12000, 8400}, page, PictureFit::Stretched, {1500, 1050}, ""},
        {{40000, 100}, card, PictureFit::OwnSize, {}, "按原大小显示的图片缩小后每边最多 4096 像素"},  // cannot be reduced
        {{20000, 10}, page, PictureFit::Stretched, {}, "缩小后每边最多 16384 像素，共 6400 万像素"},
        {{16000, 8100}, page, PictureFit::Stretched, {}, "最多 1.28 亿像素"},  // 129.6 MP
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Claimed.width() << " x " << c.Claimed.height());
        const std::string jpeg = WithClaimedSize(baseline, c.Claimed.width(), c.Claimed.height());
        if (!c.Decoded.isEmpty()) {
            EXPECT_EQ(DecodeJpeg(jpeg, "image\\7.jpg", c.Place, c.Fit).size(), c.Decoded);
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ErrorOf([&] { DecodeJpeg(jpeg, "image\\7.jpg", c.Place, c.Fit); }),
                  "image\\7.jpg: 图片太大（" + std::to_string(c.Claimed.width()) + " × " +
                      std::to_string(c.Claimed.height()) + " 像素；" + c.Reason + "）");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "refused before decoding";
    }
}

// libjpeg gathers every coefficient of a progressive picture before it
// gives any row, whatever size it decodes to: 8000 x 8000 would take 384 MB.
TEST(DecodeJpeg, ProgressivePictureTooLargeToGatherIsRefused) {
    const std::string progressive = EncodeJpeg(QuadrantPicture(64, 48), TJFLAG_PROGRESSIVE);
    const auto start = std::chrono::steady_clock::now();
    const std::string message = ErrorOf(
        [&] { DecodeJpeg(WithClaimedSize(progressive, 8000, 8000), "image\\b1.jpg", QSize(685, 423)); });
    EXPECT_EQ(message, "image\\b1.jpg: 渐进式图片太大，解码不了（8000 × 8000 像素；系数最多 96 MiB）");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // Three full components of 4096 x 4096 take exactly the bound.
    EXPECT_EQ(DecodeJpeg(WithClaimedSize(progressive, 4096, 4096), "image\\b1.jpg", QSize(512, 512)).size(),
              QSize(512, 512));
}

TEST(DecodeJpeg, PictureWithAnAbsurdNumberOfScansIsRefusedBeforeDecoding) {
    const std::string jpeg = EncodeJpeg(QuadrantPicture(64, 48), TJFLAG_PROGRESSIVE);
    const int ownScans = ScansIn(jpeg);
    ASSERT_GT(ownScans, 1);
    ASSERT_LT(ownScans, 100);
    const std::string hundred = WithEmptyScans(jpeg, 100 - ownScans);
    ASSERT_EQ(ScansIn(hundred), 100);
    ExpectQuadrants(DecodeJpeg(hundred, "image\\b1.jpg"));
    const std::string message = ErrorOf([&] { DecodeJpeg(WithEmptyScans(jpeg, 2000), "image\\b1.jpg"); });
    EXPECT_EQ(message, "image\\b1.jpg: 渐进式图片的扫描太多（" + std::to_string(2000 + ownScans) + " 次，最多 100 次）");
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(WithEmptyScans(jpeg, 101 - ownScans), "image\\b1.jpg"); }),
              "image\\b1.jpg: 渐进式图片的扫描太多（101 次，最多 100 次）");
}

TEST_F(PictureFiles, FileOverTheBoundIsRefusedUnread) {
    // A real picture followed by zeros, which the decoder never reaches.
    const std::string jpeg = EncodeJpeg(QuadrantPicture(64, 48));
    for (const std::uintmax_t size : {MaxPictureFileBytes, MaxPictureFileBytes + 1}) {
        WriteImageFile("big.jpg", jpeg);
        std::filesystem::resize_file("image/big.jpg", size);
        if (size == MaxPictureFileBytes) {
            ExpectQuadrants(LoadPicture("image\\big.jpg"));
            continue;
        }
        EXPECT_EQ(ErrorOf([] { LoadPicture("image\\big.jpg"); }),
                  "image\\big.jpg: 文件太大（16777217 字节，最多 16777216 字节）");
    }
}

}  // namespace

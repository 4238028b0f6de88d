// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures ahead of need: a file decoded ahead (the start page, the next
// deal's cards) is taken once, for the same
// file, place and fit only, and read afresh when it changed meanwhile; a
// picture control given a picture for later decodes it once, when it is
// first painted or asked for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "formats/picture.h"
#include "platform/file_io.h"
#include "platform/picture_prefetch.h"
#include "table/picture_widget.h"
#include "support/jpeg_fixture.h"

namespace {

// Each test works in a temporary folder of its own, made the current directory. "image/b0.jpg", as
// Write opens it, and "image\\b0.jpg", as the program asks for it, therefore mean the same file.
// The current directory belongs to the whole process, so these tests cannot share a process with
// others running at the same time.
class PictureAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Previous = QDir::currentPath();
        QDir::setCurrent(Dir.path());
        QDir().mkdir("image");
    }
    // Leaves the folder before Dir is destroyed along with the fixture, since some platforms
    // refuse to remove a current directory.
    void TearDown() override { QDir::setCurrent(Previous); }
    // WriteOnly truncates, so a second call for the same path replaces the file, and the bytes are
    // on disk once the local QFile closes on return. A failed ASSERT_TRUE ends only this helper,
    // not the test that called it.
    static void Write(const char* path, QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const std::string jpeg = EncodeJpeg(image);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg.data(), qint64(jpeg.size()));
    }
    static QColor CentreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

    QTemporaryDir Dir;
    QString Previous;
};

TEST_F(PictureAheadTest, APrefetchedPictureIsTakenOnceForItsFileAndSize) {
    Write("image/b0.jpg", QSize(400, 300), Qt::red);
    PrefetchPicture("image\\b0.jpg", QSize(200, 150), PictureFit::Stretched);
    // These three requests each differ from the prefetch in one thing: path, size or fit. None of
    // them may use the picture up, because the matching request after them must still find it.
    EXPECT_FALSE(TakePrefetchedPicture("image\\b1.jpg", QSize(200, 150), PictureFit::Stretched));
    EXPECT_FALSE(TakePrefetchedPicture("image\\b0.jpg", QSize(100, 75), PictureFit::Stretched));
    EXPECT_FALSE(TakePrefetchedPicture("image\\b0.jpg", QSize(200, 150), PictureFit::OwnSize));
    const std::optional<QImage> taken = TakePrefetchedPicture("image\\b0.jpg", QSize(200, 150), PictureFit::Stretched);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->size(), QSize(200, 150)) << "decoded for its draw size";
    EXPECT_FALSE(TakePrefetchedPicture("image\\b0.jpg", QSize(200, 150), PictureFit::Stretched)) << "taken once";
}

TEST_F(PictureAheadTest, AFileChangedAfterItsPrefetchIsReadAfresh) {
    Write("image/b0.jpg", QSize(40, 30), Qt::red);
    PrefetchPicture("image\\b0.jpg", QSize(), PictureFit::Stretched);
    // Keeps the two writes apart in time, so that even a coarse file time stamp can differ. The
    // request below repeats the prefetch's path, size and fit, leaving the rewritten file as the
    // only cause of a miss.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Write("image/b0.jpg", QSize(60, 30), Qt::blue);
    EXPECT_FALSE(TakePrefetchedPicture("image\\b0.jpg", QSize(), PictureFit::Stretched));
}

TEST_F(PictureAheadTest, APrefetchThatFailedGivesTheLoadersErrorWhenTaken) {
    // SetUp leaves the image folder empty, so there is nothing to open. The call stands outside
    // the try: a prefetch must keep its failure to itself until the picture is taken.
    PrefetchPicture("image\\b0.jpg", QSize(), PictureFit::Stretched);
    try {
        TakePrefetchedPicture("image\\b0.jpg", QSize(), PictureFit::Stretched);
        FAIL() << "no error";
    } catch (const ProgramError& error) {
        EXPECT_STREQ(error.what(), "Cannot open file image\\b0.jpg");
    }
}

TEST_F(PictureAheadTest, APictureControlDecodesALaterPictureOnceWhenFirstNeeded) {
    struct Case {
        const char* Description;
        bool ByPainting;
    };
    for (const Case& c : {Case{"painted", true}, Case{"asked for", false}}) {
        SCOPED_TRACE(c.Description);
        // Declared before the control because the decoder holds a reference to it.
        int decodes = 0;
        PictureWidget control;
        control.resize(80, 60);
        control.SetStretch(true);
        control.SetPictureLater([&] {
            ++decodes;
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::green);
            return image;
        });
        EXPECT_EQ(decodes, 0);
        EXPECT_TRUE(control.HasPicture());
        EXPECT_TRUE(control.testAttribute(Qt::WA_OpaquePaintEvent)) << "a stretched picture covers its control";
        if (c.ByPainting) {
            // grab() paints the control into a pixmap without showing it, and that first painting
            // has to run the decoder.
            EXPECT_EQ(CentreOf(control.grab().toImage()), QColor(Qt::green));
        } else {
            EXPECT_EQ(control.Picture().size(), QSize(40, 30));
        }
        // Whichever way the first decode came about, both ways are now used again, and the count
        // must stay at 1.
        control.Picture();
        control.grab();
        EXPECT_EQ(decodes, 1);
    }
}

// The next deal's cards decoded ahead: each taken once, for its own file,
// place and fit, not when its file changed since or its decode failed; a
// taker never waits for a decode still going on, and a drop does not wait.
TEST_F(PictureAheadTest, PicturesDecodedAheadAreTakenOnceAndOnlyAsTheyWereAsked) {
    Write("image/1.jpg", QSize(120, 120), Qt::red);
    Write("image/2.jpg", QSize(120, 120), Qt::green);
    Write("image/3.jpg", QSize(120, 120), Qt::blue);
    QFile broken("image/4.jpg");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Four bytes and nothing more: the file exists and opens, but holds no picture to decode.
    broken.write("\xff\xd8\xff\xe0", 4);
    broken.close();
    PicturesAhead ahead;
    const QSize card(120, 120);
    ahead.Start({{"image\\1.jpg", card, PictureFit::OwnSize},
                 {"image\\2.jpg", card, PictureFit::OwnSize},
                 {"image\\3.jpg", card, PictureFit::OwnSize},
                 {"image\\4.jpg", card, PictureFit::OwnSize}});
    // Take does not wait, so all four files must be dealt with by now. A shorter pause could make
    // the good pictures look missing, or let the third file be read only after its rewrite.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Write("image/3.jpg", QSize(120, 120), Qt::yellow);  // after it was read

    EXPECT_FALSE(ahead.Take({"image\\1.jpg", QSize(60, 60), PictureFit::OwnSize})) << "another place";
    EXPECT_FALSE(ahead.Take({"image\\1.jpg", card, PictureFit::Stretched})) << "another fit";
    EXPECT_FALSE(ahead.Take({"image\\5.jpg", card, PictureFit::OwnSize})) << "never asked for";
    const std::optional<QImage> first = ahead.Take({"image\\1.jpg", card, PictureFit::OwnSize});
    ASSERT_TRUE(first);
    // Compared with a direct load rather than with Qt::red, as JPEG may shift a flat colour
    // slightly.
    EXPECT_EQ(CentreOf(*first), CentreOf(LoadPicture("image\\1.jpg", card, PictureFit::OwnSize)));
    EXPECT_FALSE(ahead.Take({"image\\1.jpg", card, PictureFit::OwnSize})) << "taken once";
    EXPECT_TRUE(ahead.Take({"image\\2.jpg", card, PictureFit::OwnSize}));
    EXPECT_FALSE(ahead.Take({"image\\3.jpg", card, PictureFit::OwnSize})) << "its file changed since";
    // A failed decode gives an empty result here, where TakePrefetchedPicture throws the loader's
    // error.
    EXPECT_FALSE(ahead.Take({"image\\4.jpg", card, PictureFit::OwnSize})) << "its decode failed";

    ahead.Drop();
    EXPECT_FALSE(ahead.Take({"image\\2.jpg", card, PictureFit::OwnSize}));
}

TEST_F(PictureAheadTest, NeitherATakeNorADropWaitsForTheDecodesAhead) {
    // Grain like a camera's: slow to decode, each a good many milliseconds.
    QImage photo(3000, 2000, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        // The 32-bit sum wraps around by design, and the fixed seed gives the same grain on every
        // run. Only the stored pixel gets the opaque alpha bits; the running value goes on without
        // them.
        for (int x = 0; x < photo.width(); ++x) line[x] = (noise = noise * 1664525u + 1013904223u) | 0xff000000u;
    }
    const std::string jpeg = EncodeJpeg(photo);
    std::vector<PicturesAhead::Asked> asked;
    for (int n = 1; n <= 5; ++n) {
        QFile file(QString("image/%1.jpg").arg(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg.data(), qint64(jpeg.size()));
        asked.push_back({"image\\" + std::to_string(n) + ".jpg", QSize(120, 120), PictureFit::OwnSize});
    }
    // Times one decode of the same bytes for the same place and fit, so the limit below follows
    // the speed of the machine. It is done before Start, when no background decode competes for
    // the processor.
    const auto start = std::chrono::steady_clock::now();
    LoadPicture(asked[0].Path, asked[0].Place, asked[0].Fit);
    const auto oneDecode = std::chrono::steady_clock::now() - start;

    PicturesAhead ahead;
    ahead.Start(asked);
    const auto taking = std::chrono::steady_clock::now();
    EXPECT_FALSE(ahead.Take(asked[4])) << "the last of five, not decoded yet";
    ahead.Drop();
    // Half a decode is the budget for both calls: if one decode took 400 ms, they must return
    // within 200 ms, which waiting for a whole decode would overrun. Time spent destroying ahead
    // is not counted.
    EXPECT_LT(std::chrono::steady_clock::now() - taking, oneDecode / 2);
}

}  // namespace

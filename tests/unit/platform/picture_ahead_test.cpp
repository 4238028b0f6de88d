// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures ahead of need: a file decoded ahead is taken once, for the same
// file, place and fit only, and read afresh when it changed meanwhile; a
// picture control given a picture for later decodes it once, when it is
// first painted or asked for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "platform/file_io.h"
#include "platform/picture_prefetch.h"
#include "table/picture_widget.h"
#include "support/jpeg_fixture.h"

namespace {

class PictureAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Previous = QDir::currentPath();
        QDir::setCurrent(Dir.path());
        QDir().mkdir("image");
    }
    void TearDown() override { QDir::setCurrent(Previous); }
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
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Write("image/b0.jpg", QSize(60, 30), Qt::blue);
    EXPECT_FALSE(TakePrefetchedPicture("image\\b0.jpg", QSize(), PictureFit::Stretched));
}

TEST_F(PictureAheadTest, APrefetchThatFailedGivesTheLoadersErrorWhenTaken) {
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
            EXPECT_EQ(CentreOf(control.grab().toImage()), QColor(Qt::green));
        } else {
            EXPECT_EQ(control.Picture().size(), QSize(40, 30));
        }
        control.Picture();
        control.grab();
        EXPECT_EQ(decodes, 1);
    }
}

}  // namespace

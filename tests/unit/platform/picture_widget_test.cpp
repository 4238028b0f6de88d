// SPDX-License-Identifier: GPL-3.0-or-later
// The picture control loads each picture for the place it is drawn in: its
// own size and whether it stretches the picture over it.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <QFile>
#include <chrono>
#include <string>

#include "image_folder.h"
#include "platform/file_io.h"
#include "platform/picture_prefetch.h"
#include "table/picture_widget.h"
#include "support/jpeg_fixture.h"
#include "unit/platform/jpeg_damage.h"

namespace {

// A picture whose top-left quarter is red and the rest blue, so a reduced
// decode (the whole picture, smaller) tells itself apart from a cut-off one.
QImage RedCornerPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(20, 40, 220));
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) image.setPixel(x, y, qRgb(230, 20, 20));
    return image;
}

using PictureWidgetPlaces = ImageFolderTest;

TEST_F(PictureWidgetPlaces, CardDecodesABigPhotoForItsPlace) {
    PictureWidget card;
    card.setGeometry(0, 0, 120, 120);
    const struct {
        int side;
        int decodedSide;
    } cases[] = {
        {100, 100},   // smaller than the place: drawn as it is
        {200, 200},   // less than twice the place: decoded whole, cut off when drawn
        {960, 120},   // 1/8 still covers the place
        {1000, 125},  // 1/8, rounded up
        {900, 225},   // 1/8 would be 113, too small: 1/4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        WriteImageFile("7.jpg", EncodeJpeg(RedCornerPicture(c.side, c.side)));
        card.LoadPictureFile("image\\7.jpg");
        ASSERT_EQ(card.Picture().size(), QSize(c.decodedSide, c.decodedSide));
        EXPECT_GT(qRed(card.Picture().pixel(c.decodedSide / 4, c.decodedSide / 4)), 180);
        EXPECT_GT(qBlue(card.Picture().pixel(c.decodedSide * 3 / 4, c.decodedSide * 3 / 4)), 180);
    }
}

TEST_F(PictureWidgetPlaces, StretchedPictureDecodesForTheAreaItCovers) {
    PictureWidget cover;
    cover.setGeometry(0, 0, 685, 423);
    cover.SetStretch(true);
    WriteImageFile("b1.jpg", EncodeJpeg(RedCornerPicture(1600, 1000), TJFLAG_PROGRESSIVE));
    cover.LoadPictureFile("image\\b1.jpg");
    EXPECT_EQ(cover.Picture().size(), QSize(800, 500));
}

// F11's zoom: a stretched picture decoded for 1x is decoded again for the
// pixels it covers at 2x (the table doubles its size); one whose file has
// gone stays as it was.
TEST_F(PictureWidgetPlaces, AfterAZoomAStretchedPictureIsDecodedAgainFromItsFile) {
    PictureWidget cover;
    cover.setGeometry(0, 0, 685, 423);
    cover.SetStretch(true);
    const struct {
        bool FileKept;
        bool Prefetched;  // as the start page is, during the start's pause
    } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        const bool fileKept = c.FileKept;
        SCOPED_TRACE(std::string(fileKept ? "the file is there" : "the file has gone") +
                     (c.Prefetched ? ", prefetched" : ""));
        ASSERT_EQ(cover.size(), QSize(685, 423));
        WriteImageFile("b1.jpg", EncodeJpeg(RedCornerPicture(1600, 1000)));
        if (c.Prefetched) PrefetchPicture("image\\b1.jpg", DevicePlace(cover, cover.size()), PictureFit::Stretched);
        cover.LoadPictureFile("image\\b1.jpg");
        ASSERT_EQ(cover.Picture().size(), QSize(800, 500));
        if (!fileKept) {
            ASSERT_TRUE(QFile::remove("image/b1.jpg"));
        }
        cover.SetZoom(2.0);
        cover.resize(1370, 846);
        cover.RefitToZoom();
        const QSize decoded = cover.Picture().size();
        if (fileKept) {
            EXPECT_GE(decoded.width(), 1370);
            EXPECT_GE(decoded.height(), 846);
            EXPECT_GT(qRed(cover.Picture().pixel(decoded.width() / 4, decoded.height() / 4)), 180);
        } else {
            EXPECT_EQ(decoded, QSize(800, 500));
        }
        cover.SetZoom(1.0);
        cover.resize(685, 423);
        cover.RefitToZoom();  // fewer pixels: what it has is enough
        EXPECT_EQ(cover.Picture().size(), decoded);
    }
}

// A tiny progressive file claiming 8000 x 8000 took seconds and hundreds of
// megabytes to decode as a card. It is refused at once, naming the file, and
// the card keeps the picture it had.
TEST_F(PictureWidgetPlaces, CardRefusesAHugeHeaderAtOnce) {
    PictureWidget card;
    card.setGeometry(0, 0, 120, 145);
    WriteImageFile("a3.jpg", EncodeJpeg(RedCornerPicture(120, 145)));
    card.LoadPictureFile("image\\a3.jpg");

    WriteImageFile("3.jpg", WithClaimedSize(EncodeJpeg(RedCornerPicture(64, 48), TJFLAG_PROGRESSIVE), 8000, 8000));
    const auto start = std::chrono::steady_clock::now();
    try {
        card.LoadPictureFile("image\\3.jpg");
        ADD_FAILURE() << "the picture was taken";
    } catch (const ProgramError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("image\\3.jpg: 图片太大（8000 × 8000 像素", 0), 0u)
            << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(card.Picture().size(), QSize(120, 145));
}

}  // namespace

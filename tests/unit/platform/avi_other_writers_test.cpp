// SPDX-License-Identifier: GPL-3.0-or-later
// Clips written by other people's tools play: FFmpeg's uncompressed clips in
// every layout it writes (to a file and to a pipe), and RLE8 frames coded by
// ImageMagick's own encoder at an odd width. Each tool's own decoder gives the
// pixels every frame must have, so nothing here restates our reader.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>

#include "formats/avi_reader.h"
#include "platform/file_io.h"
#include "unit/platform/avi_test_writer.h"

namespace {

// Runs a tool to its end and returns what it wrote to its standard output.
QByteArray RunTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(60000)) << program.toStdString() << " did not finish";
    const QByteArray output = tool.readAllStandardOutput();
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << program.toStdString() << ": " << tool.readAllStandardError().toStdString();
    return output;
}

std::uint32_t U32At(const QByteArray& bytes, qsizetype offset) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData() + offset);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Every frame of the clip equals the RGB24 frames the reference decoder gave,
// one after another.
void ExpectFrames(AviClip& clip, const QByteArray& referenceRgb, QSize size) {
    ASSERT_EQ(clip.FrameSize(), size);
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 3;
    ASSERT_GT(referenceRgb.size(), 0);
    ASSERT_EQ(referenceRgb.size() % frameBytes, 0);
    ASSERT_EQ(clip.FrameCount(), referenceRgb.size() / frameBytes);
    for (int f = 0; f < clip.FrameCount(); ++f) {
        const QImage image = clip.Frame(f);
        const auto* rgb = reinterpret_cast<const std::uint8_t*>(referenceRgb.constData() + f * frameBytes);
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x, rgb += 3)
                if (image.pixel(x, y) != qRgb(rgb[0], rgb[1], rgb[2])) ++wrong;
        EXPECT_EQ(wrong, 0) << "frame " << f;
    }
}

class AviFromOtherWritersTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return Dir_.filePath(name); }

    QByteArray FfmpegDecode(const QString& avi) {
        return RunTool("ffmpeg", {"-v", "error", "-i", avi, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    }

    QTemporaryDir Dir_;
};

// FFmpeg's test picture at an odd width (every stored row padded), three
// frames, in each pixel format FFmpeg stores uncompressed in an AVI, top-down
// (its default) and bottom-up, written to a file (sizes, count and index
// filled in) and to a pipe (none of them).
TEST_F(AviFromOtherWritersTest, FfmpegUncompressedClipsPlayFrameForFrame) {
    const QSize size(63, 47);
    for (const char* format : {"pal8", "rgb555le", "bgr24"}) {
        for (const char* bottomUp : {"0", "1"}) {
            for (bool toPipe : {false, true}) {
                SCOPED_TRACE(std::string(format) + (*bottomUp == '1' ? " bottom-up" : " top-down") +
                             (toPipe ? " to a pipe" : " to a file"));
                const QString path = PathOf(QString("%1_%2_%3.avi").arg(format, bottomUp).arg(toPipe));
                const QStringList source = {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=63x47:rate=10",
                                            "-frames:v", "3", "-c:v", "rawvideo", "-pix_fmt", format,
                                            "-flipped_raw_rgb", bottomUp, "-f", "avi"};
                if (toPipe) {
                    const QByteArray piped = RunTool("ffmpeg", source + QStringList{"-"});
                    // What makes the piped clip differ: no frame count, no index.
                    ASSERT_EQ(U32At(piped, piped.indexOf("avih") + 8 + 16), 0u);
                    ASSERT_EQ(piped.indexOf("idx1"), -1);
                    std::ofstream(path.toStdString(), std::ios::binary).write(piped.constData(), piped.size());
                } else {
                    RunTool("ffmpeg", source + QStringList{path});
                }
                auto clip = AviClip::Open(path.toStdString());
                ExpectFrames(*clip, FfmpegDecode(path), size);
            }
        }
    }
}

// The parts of a bitmap file ImageMagick wrote that a clip's frame needs.
struct BitmapFile {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    std::uint32_t Compression = 0;
    std::vector<QRgb> Palette;
    std::string Pixels;
};

BitmapFile ReadBitmapFile(const QByteArray& bmp) {
    BitmapFile file;
    const std::uint32_t dataOffset = U32At(bmp, 10);
    const std::uint32_t headerSize = U32At(bmp, 14);
    file.Width = int(U32At(bmp, 18));
    file.Height = int(U32At(bmp, 22));
    file.BitCount = int(U32At(bmp, 28) & 0xffff);
    file.Compression = U32At(bmp, 30);
    std::uint32_t colours = U32At(bmp, 46);
    if (colours == 0) colours = 1u << file.BitCount;
    for (std::uint32_t i = 0; i < colours; ++i) {
        const std::uint32_t bgrx = U32At(bmp, 14 + headerSize + 4 * i);
        file.Palette.push_back(qRgb((bgrx >> 16) & 255, (bgrx >> 8) & 255, bgrx & 255));
    }
    file.Pixels = bmp.mid(dataOffset).toStdString();
    return file;
}

// ImageMagick codes each RLE8 row up to its padded width (64 pixels for 63).
// Two of its bitmaps, a picture of 16 colours and the same picture rolled,
// become the two frames of a clip; ImageMagick's decoding of the same bitmaps
// gives the pixels.
TEST_F(AviFromOtherWritersTest, ImageMagickRle8FramesAtAnOddWidthPlay) {
    const QSize size(63, 47);
    const QString picture = PathOf("picture.png");
    RunTool("convert", {"-seed", "7", "-size", "63x47", "plasma:red-blue", "-colors", "16", "-type", "palette", picture});
    const std::vector<QStringList> changes = {{}, {"-roll", "+9+5"}};
    AviTestClip clip;
    clip.Width = size.width();
    clip.Height = size.height();
    clip.BitCount = 8;
    clip.Compression = 1;
    QByteArray reference;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const QString bmpPath = PathOf(QString("frame%1.bmp").arg(i));
        RunTool("convert", QStringList{picture} + changes[i] +
                               QStringList{"-type", "palette", "-compress", "RLE", "bmp3:" + bmpPath});
        QFile bmpFile(bmpPath);
        ASSERT_TRUE(bmpFile.open(QIODevice::ReadOnly));
        const BitmapFile bitmap = ReadBitmapFile(bmpFile.readAll());
        ASSERT_EQ(bitmap.Compression, 1u) << "ImageMagick did not write RLE8";
        ASSERT_EQ(bitmap.BitCount, 8);
        ASSERT_EQ(QSize(bitmap.Width, bitmap.Height), size);
        // Both frames share the first one's palette, as a clip's frames do.
        if (i == 0) clip.Palette = bitmap.Palette;
        ASSERT_EQ(bitmap.Palette, clip.Palette) << "the two bitmaps' palettes differ";
        clip.Frames.push_back(bitmap.Pixels);
        reference += RunTool("convert", {bmpPath, "-depth", "8", "rgb:-"});
    }
    clip.ColoursUsed = std::uint32_t(clip.Palette.size());
    auto avi = AviClip::FromBytes(BuildAvi(clip));
    ExpectFrames(*avi, reference, size);
}

}  // namespace

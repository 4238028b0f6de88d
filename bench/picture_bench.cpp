// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding the 800 x 640 progressive table background at full size against
// decoding it for a place half as large, where DCT scaling leaves out three
// quarters of the inverse transforms and colour conversion. The same picture
// in baseline form shows how much of the time is entropy decoding, which
// scaling cannot save and which progressive streams make dearer.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QImage>
#include <string>

#include "formats/picture.h"

namespace {

// A picture with detail everywhere, so the entropy data is of a realistic size.
QImage DetailedPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uchar>((x * 255) / width);
            row[3 * x + 1] = static_cast<uchar>((y * 255) / height);
            row[3 * x + 2] = static_cast<uchar>(((x / 8 + y / 8) % 2) * 160 + (x * y) % 37);
        }
    }
    return image;
}

std::string EncodeJpeg(int width, int height, int flags) {
    const QImage picture = DetailedPicture(width, height);
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, picture.constBits(), width, static_cast<int>(picture.bytesPerLine()), height, TJPF_RGB, &jpeg,
                &size, TJSAMP_420, 90, flags);
    std::string bytes(reinterpret_cast<char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(handle);
    return bytes;
}

const std::string& TableBackground(bool progressive) {
    static const std::string progressiveJpeg = EncodeJpeg(800, 640, TJFLAG_PROGRESSIVE);
    static const std::string baselineJpeg = EncodeJpeg(800, 640, 0);
    return progressive ? progressiveJpeg : baselineJpeg;
}

void DecodeTableBackground(benchmark::State& state, bool progressive, QSize drawSize) {
    const std::string& jpeg = TableBackground(progressive);
    QSize decoded;
    for (auto _ : state) {
        const QImage image = DecodeJpeg(jpeg, "bg.jpg", drawSize);
        decoded = image.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::to_string(decoded.width()) + "x" + std::to_string(decoded.height()));
}

BENCHMARK_CAPTURE(DecodeTableBackground, progressive_full_size, true, QSize())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeTableBackground, progressive_drawn_at_400x320, true, QSize(400, 320))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeTableBackground, baseline_full_size, false, QSize())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeTableBackground, baseline_drawn_at_400x320, false, QSize(400, 320))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

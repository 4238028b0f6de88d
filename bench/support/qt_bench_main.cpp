// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark main for programs that need a QApplication: widgets are drawn on
// the offscreen platform and sound goes to SDL's dummy driver unless the
// caller chose otherwise, as in the tests. The offscreen screen is a
// projector's 1600 x 1000, which the table fills at exactly 2x (F11's zoom).
#include <QApplication>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

namespace {

constexpr const char* ProjectorScreen =
    R"({"screens": [{"name": "projector", "x": 0, "y": 0, "width": 1600, "height": 1000,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

}  // namespace

int main(int argc, char** argv) {
    QTemporaryFile screens;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) {
        if (screens.open() && screens.write(ProjectorScreen) > 0 && screens.flush())
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
        else
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qgetenv("SDL_AUDIODRIVER").isEmpty()) qputenv("SDL_AUDIODRIVER", "dummy");
    benchmark::Initialize(&argc, argv);
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

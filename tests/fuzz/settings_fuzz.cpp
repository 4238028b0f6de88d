// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file tesselka.conf as a start reads it: whatever it holds,
// only values that make sense are taken, and everything else is named.
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "ui/start_settings.h"

namespace {

std::filesystem::path WorkDirectory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WorkDirectory = MakeFuzzWorkDirectory("settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = WorkDirectory / "tesselka.conf";
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    QStringList ignored;
    const StartSettings settings = ReadSettingsFiles({QString::fromStdString(path.string())}, ignored);
    FUZZ_EXPECT(!settings.Game || *settings.Game == 1 || *settings.Game == 2);
    if (settings.Zoom && !settings.Zoom->Auto)
        FUZZ_EXPECT(settings.Zoom->Factor >= MinimumZoom && settings.Zoom->Factor <= MaximumZoom);
    // Each thing left out is said on one terminal line of its own.
    for (const QString& line : ignored) FUZZ_EXPECT(!line.isEmpty() && !line.contains(u'\n') && !line.contains(u'\r'));
    return 0;
}

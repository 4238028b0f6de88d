// SPDX-License-Identifier: GPL-3.0-or-later
// A game start reads the catalogue afresh: StartGame over catalogues of 5,
// 26, 300 and 10,000 entries and one just under the size a catalogue may
// have, against one read of the file at its size split into views of its
// lines. Both also report how far the peak of resident memory rose, per byte
// of the file.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "game/catalogue_reader.h"
#include "game/dealing.h"
#include "perf/memory_use.h"
#include "platform/gbk_text.h"
#include "support/floor_comparison.h"

namespace {

constexpr int LargestCatalogue = -1;
constexpr qint64 LargestCatalogueBytes = 1024 * 1024 - 64;

// Numbered models of the ten topics, in code page 936, CR LF after each.
QByteArray CatalogueLine(int item) {
    const char* stems[] = {"主板",   "CPU",        "内存条",     "硬盘",       "显示器及显示卡",
                           "打印机", "软驱和软盘", "键盘和鼠标", "光驱及光盘", "优盘"};
    const QString name = QString::fromUtf8(stems[item % 10]) + QStringLiteral(" 型号 ") + QString::number(item);
    return QByteArray::fromStdString(ToGbk(name)) + "\r\n";
}

QByteArray Catalogue(int entries) {
    QByteArray text;
    for (int item = 1; entries == LargestCatalogue || item <= entries; ++item) {
        const QByteArray line = CatalogueLine(item);
        if (entries == LargestCatalogue && text.size() + line.size() > LargestCatalogueBytes) break;
        text += line;
    }
    return text;
}

// A working directory holding image\0.txt, entered while it lives.
class CatalogueDir {
public:
    explicit CatalogueDir(const QByteArray& catalogue) : Previous_(QDir::currentPath()) {
        QDir(Dir_.path()).mkdir("image");
        QFile file(Dir_.filePath("image/0.txt"));
        if (file.open(QIODevice::WriteOnly)) file.write(catalogue);
        QDir::setCurrent(Dir_.path());
    }
    ~CatalogueDir() { QDir::setCurrent(Previous_); }

private:
    QTemporaryDir Dir_;
    QString Previous_;
};

// One read of the whole file into a buffer of its size.
std::vector<char> SizedRead(const char* path) {
    std::vector<char> bytes;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return bytes;
    struct stat info {};
    if (fstat(fileno(file), &info) == 0) {
        bytes.resize(static_cast<size_t>(info.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    std::fclose(file);
    return bytes;
}

// The catalogue's line rule over views into the buffer, counted first so
// the list is made once at its size.
std::vector<std::string_view> SplitIntoViews(const std::vector<char>& buffer) {
    std::string_view text(buffer.data(), buffer.size());
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r') + 1));
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

template <class Action>
double PeakGrowthPerByte(Action&& action, double fileBytes) {
    ResetPeakMemory();
    const long long before = ResidentBytes();
    action();
    return double(PeakResidentBytes() - before) / fileBytes;
}

void StartGameOverCatalogue(benchmark::State& state, int entries) {
    const QByteArray catalogue = Catalogue(entries);
    CatalogueDir dir(catalogue);
    const auto startGame = [] {
        GameState game;
        StartGame(game, GameMode::Game1);
        benchmark::DoNotOptimize(&game.Catalogue);
    };
    const auto readAndSplit = [] {
        const std::vector<char> buffer = SizedRead("image/0.txt");
        const std::vector<std::string_view> lines = SplitIntoViews(buffer);
        benchmark::DoNotOptimize(lines.data());
    };
    const double peak = PeakGrowthPerByte(startGame, catalogue.size());
    const double floorPeak = PeakGrowthPerByte(readAndSplit, catalogue.size());
    FloorComparison timing(state);
    for (auto _ : state) {
        timing.Subject(startGame);
        timing.Floor(readAndSplit);
    }
    timing.Counter("file_kb", catalogue.size() / 1024.0);
    timing.Counter("peak_per_file_byte", peak);
    timing.Counter("floor_peak_per_file_byte", floorPeak);
}

BENCHMARK_CAPTURE(StartGameOverCatalogue, 5_entries, 5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StartGameOverCatalogue, 26_entries, 26)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StartGameOverCatalogue, 300_entries, 300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StartGameOverCatalogue, 10000_entries, 10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StartGameOverCatalogue, largest, LargestCatalogue)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

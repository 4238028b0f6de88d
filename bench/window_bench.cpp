// SPDX-License-Identifier: GPL-3.0-or-later
// The window's work against its floors, on the program's own content pack:
//  - a drag move against the same move of a bare opaque widget, and against
//    painting the two rectangles straight into an image;
//  - a deal against decoding the dealt files with TurboJPEG alone;
//  - a deal of five camera photos as cards against the slowest of the five
//    decoded alone for its card;
//  - a topic page against a reduced-scale decode and one smooth scale;
//  - the start-up (its pause left out) against a bare main window;
//  - the wakeups of the idle window with the music off against the bare one.
// Drags, deals and pages also report the pixels painted per changed pixel.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/catalogue_reader.h"
#include "game/dealing.h"
#include "game/game_kinds.h"
#include "game/pack_layout.h"
#include "game/table_layout.h"
#include "formats/picture.h"
#include "perf/wakeups.h"
#include "platform/file_io.h"
#include "support/bare_window.h"
#include "support/floor_comparison.h"
#include "support/paint_counter.h"
#include "ui/card_table.h"
#include "ui/main_window.h"
#include "ui/music_switch.h"
#include "ui/splash_window.h"
#include "ui/ui_fixture.h"

namespace {

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The program's own content pack is the working directory while it lives.
class ContentPackDir {
public:
    ContentPackDir() : Previous_(QDir::currentPath()) { QDir::setCurrent(TESSELKA_CONTENT_DIR); }
    ~ContentPackDir() { QDir::setCurrent(Previous_); }

private:
    QString Previous_;
};

// A started main window on the content pack: no pause, boxes recorded.
struct Session {
    ContentPackDir Content;
    RecordedHost HostRecord;
    RecordedBoxes Boxes;
    std::unique_ptr<MainWindow> Window = StartedWindow();

    Session() { Settle(); }
    ~Session() { CloseWindow(*Window); }
    CardTable& Table() const { return *Window->Table(); }
};

// A picture drawn at its own size, declaring that it covers itself.
class OpaqueImage : public QWidget {
public:
    OpaqueImage(QWidget* parent, QImage image) : QWidget(parent), Image_(std::move(image)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(Image_.size());
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        painter.drawImage(0, 0, Image_);
    }

private:
    QImage Image_;
};

QImage FilledImage(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The least Qt can do for a drag: an opaque card over an opaque background.
class FloorWidgetDrag {
public:
    FloorWidgetDrag(QSize cardSize, QPoint start) {
        Window_.resize(685, 423);
        new OpaqueImage(&Window_, FilledImage(Window_.size(), Qt::darkGreen));
        Card_ = new OpaqueImage(&Window_, FilledImage(cardSize, Qt::white));
        Card_->move(start);
        Window_.show();
        if (!QTest::qWaitForWindowExposed(&Window_)) throw std::runtime_error("floor window not exposed");
        Settle();
    }
    void MoveBy(QPoint step) {
        Card_->move(Card_->pos() + step);
        Settle();
    }

private:
    QWidget Window_;
    OpaqueImage* Card_ = nullptr;
};

// Painting the two rectangles of a move straight into an image.
class RawTwoRectangles {
public:
    RawTwoRectangles(QSize cardSize, QPoint start)
        : Canvas_(FilledImage(QSize(685, 423), Qt::black)), Background_(FilledImage(Canvas_.size(), Qt::darkGreen)),
          Card_(FilledImage(cardSize, Qt::white)), At_(start) {}
    void MoveBy(QPoint step) {
        QPainter painter(&Canvas_);
        const QRect old(At_, Card_.size());
        painter.drawImage(old, Background_, old);
        At_ += step;
        painter.drawImage(At_, Card_);
    }

private:
    QImage Canvas_, Background_, Card_;
    QPoint At_;
};

void Drag(benchmark::State& state, int game, int step) {
    Session session;
    ChooseGame(*session.Window, game);
    Settle();
    const QRect card = session.Table().Card(1)->geometry();
    Pointer pointer(*session.Window);
    QPoint at = card.center();
    pointer.Move(at);
    pointer.Press(at);
    Settle();
    FloorWidgetDrag floorDrag(card.size(), card.topLeft());
    RawTwoRectangles raw(card.size(), card.topLeft());
    PaintCounter painted(session.Window.get());
    {
        FloorComparison timing(state);
        int moves = 0;
        for (auto _ : state) {
            // Eight steps right, eight back: the card stays on the table.
            const QPoint move((moves++ / 8) % 2 == 0 ? step : -step, 0);
            timing.Subject([&] { pointer.Move(at += move, Qt::LeftButton); });
            timing.Floor([&] { floorDrag.MoveBy(move); });
            timing.Floor("raw", [&] { raw.MoveBy(move); });
        }
        timing.Counter("painted_per_dirty", painted.PaintedPerDirty());
    }
    pointer.Release(at);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads and decodes a JPEG file at 1/scale of its size; nothing else.
class RawDecoder {
public:
    RawDecoder() : Handle_(tjInitDecompress()) {}
    ~RawDecoder() { tjDestroy(Handle_); }
    void Decode(const std::string& path, int scale = 1) {
        const std::string bytes = ReadFile(path);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        tjDecompressHeader3(Handle_, data, bytes.size(), &width, &height, &subsampling, &colourspace);
        width = (width + scale - 1) / scale;
        height = (height + scale - 1) / scale;
        Pixels_.resize(static_cast<size_t>(width) * height * 4);
        tjDecompress2(Handle_, data, bytes.size(), Pixels_.data(), width, width * 4, height, TJPF_BGRA, 0);
        benchmark::DoNotOptimize(Pixels_.data());
    }
    QImage DecodeImage(const std::string& path, int scale) {
        Decode(path, scale);
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        const std::string bytes = ReadFile(path);
        tjDecompressHeader3(Handle_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &width,
                            &height, &subsampling, &colourspace);
        return QImage(Pixels_.data(), (width + scale - 1) / scale, (height + scale - 1) / scale,
                      QImage::Format_RGB32);
    }

private:
    tjhandle Handle_;
    std::vector<unsigned char> Pixels_;
};

// The files the last deal showed: the five cards, and the target picture
// in the second game.
std::vector<std::string> DealtFiles(const GameState& game) {
    std::vector<std::string> files;
    for (std::int32_t item : game.UsedNumbers) files.push_back(HostPath(CardPicturePath(game, item)));
    if (game.Mode == GameMode::Game2) files.push_back(HostPath(TargetPicturePath(game)));
    return files;
}

void Deal(benchmark::State& state, int game) {
    Session session;
    ChooseGame(*session.Window, game);
    Settle();
    RawDecoder decoder;
    PaintCounter painted(session.Window.get());
    FloorComparison timing(state);
    for (auto _ : state) {
        timing.Subject([&] {
            session.Table().Deal();
            Settle();
        });
        const std::vector<std::string> files = DealtFiles(session.Table().Game());
        timing.Floor([&] {
            for (const std::string& file : files) decoder.Decode(file);
        });
    }
    timing.Counter("painted_per_dirty", painted.PaintedPerDirty());
}

// A camera's 24 MP photo: a gradient under a fine grain, so its entropy
// data is of a photo's size (some megabytes at quality 90), not a flat
// colour's few kilobytes. Each card gets its own tint.
QImage CameraLikePhoto(int tint) {
    QImage image(6000, 4000, QImage::Format_RGB888);
    std::uint32_t grain = 12345u + static_cast<std::uint32_t>(tint);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int noise = static_cast<int>(grain >> 28) - 8;
            row[3 * x] = static_cast<uchar>(std::clamp(x * 200 / image.width() + noise + tint * 10, 0, 255));
            row[3 * x + 1] = static_cast<uchar>(std::clamp(y * 200 / image.height() + noise, 0, 255));
            row[3 * x + 2] = static_cast<uchar>(std::clamp(((x / 64 + y / 64) % 2) * 90 + 60 + noise, 0, 255));
        }
    }
    return image;
}

// A pack whose whole catalogue is five items, their cards five camera
// photos put in by hand (baseline JPEG, Qt's writer at quality 90): every
// deal deals those five.
class LargeCardPack {
public:
    LargeCardPack() : Content({"CPU", "内存", "硬盘", "显卡", "主板"}) {
        for (int n = 1; n <= CardsPerDeal; ++n)
            if (!CameraLikePhoto(n).save(Content.Path(QString("image/%1.jpg").arg(n)), "JPG", 90))
                throw std::runtime_error("cannot write a camera photo");
    }
    std::vector<std::string> Cards() const {
        std::vector<std::string> paths;
        for (int n = 1; n <= CardsPerDeal; ++n) paths.push_back(PackLayout::ItemPicture(n));
        return paths;
    }

private:
    ContentDir Content;
};

// A deal of the five big cards against its floor: the slowest of the five
// decoded alone for its card, in the same iteration. Pin the process to
// four cores (taskset -c 0-3) to compare with the figures in bench/README.md.
//  - Deal/large_cards: F2 in the middle of a round, the five decoded side by
//    side; also against the five decoded at once on bare threads
//    ("side_by_side"), which is what five decodes that cannot be split cost
//    on four cores.
//  - Deal/large_cards_after_an_answer: as a pupil deals, the round answered
//    right and the clip watched for a second first; the cards are decoded
//    ahead meanwhile.
void DealLargeCards(benchmark::State& state, bool afterAnAnswer) {
    LargeCardPack pack;
    RecordedHost hostRecord;
    RecordedBoxes boxes;
    StartSettings musicOff;  // the pack has no music; none plays while the cards are timed
    musicOff.Music = false;
    const std::unique_ptr<MainWindow> window = StartedWindow(musicOff);
    ChooseGame(*window, 1);
    Settle();
    const QSize card(TableLayout::CardWidth, KindOf(GameMode::Game1).CardHeight);
    const auto decodeAlone = [&card](const std::string& path) {
        benchmark::DoNotOptimize(LoadPicture(path, card, PictureFit::OwnSize).constBits());
    };
    FloorComparison timing(state);
    for (auto _ : state) {
        if (afterAnAnswer) {
            Answer(*window, true);
            QTest::qWait(1000);
        }
        timing.Subject([&] {
            window->Table()->Deal();
            Settle();
        });
        double slowest = 0;
        for (const std::string& path : pack.Cards()) {
            const auto start = std::chrono::steady_clock::now();
            decodeAlone(path);
            slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        timing.FloorTime(slowest);
        if (afterAnAnswer) continue;
        timing.Floor("side_by_side", [&] {
            std::vector<std::thread> decodes;
            for (const std::string& path : pack.Cards()) decodes.emplace_back(decodeAlone, path);
            for (std::thread& decode : decodes) decode.join();
        });
    }
    if (!boxes.Texts().isEmpty()) state.SkipWithError(boxes.Texts().join(QChar(0x0a)).toStdString().c_str());
    CloseWindow(*window);
}

void Topic(benchmark::State& state) {
    Session session;
    RawDecoder decoder;
    PaintCounter painted(session.Window.get());
    FloorComparison timing(state);
    int topic = 0;
    for (auto _ : state) {
        topic = topic % 10 + 1;
        timing.Subject([&] {
            TopicItem(*session.Window, topic)->trigger();
            Settle();
        });
        // The pages are drawn at twice the table's size: half of it covers it.
        const std::string page = "image/b" + std::to_string(topic) + ".jpg";
        timing.Floor([&] {
            const QImage half = decoder.DecodeImage(page, 2);
            benchmark::DoNotOptimize(half.scaled(685, 423, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).constBits());
        });
    }
    timing.Counter("painted_per_dirty", painted.PaintedPerDirty());
}

// F11 to the new frame, both ways: from the window at 1x to the full
// screen at the largest zoom that fits (2x on the benchmarks' 1600 x 1000
// screen) and back, until the window has been laid out again, its pictures
// decoded for their new size and every control painted. The game is on the
// table (its own background decoded again at 2x, five cards scaled) or a
// topic page lies over it (decoded again from its file). Each switch is
// timed once its pictures have been decoded before (the files are in the
// disk cache, as after the first switch of a lesson). Floor: a bare main
// window switched into and out of the full screen and painted.
void ZoomSwitch(benchmark::State& state) {
    Session session;
    if (state.range(0) == 1)
        ChooseGame(*session.Window, 1);
    else
        TopicItem(*session.Window, 1)->trigger();
    Settle();
    auto bare = MakeBareWindow();
    bare->show();
    if (!QTest::qWaitForWindowExposed(bare.get())) state.SkipWithError("bare window not exposed");
    FloorComparison timing(state);
    std::vector<double> zooms, switches;
    for (auto _ : state) {
        timing.Subject([&] {
            QElapsedTimer took;
            took.start();
            session.Window->SwitchFullScreen();
            Settle();
            switches.push_back(took.nsecsElapsed() / 1e6);
        });
        zooms.push_back(session.Window->Zoom());
        timing.Floor([&] {
            if (bare->isFullScreen())
                bare->showNormal();
            else
                bare->showFullScreen();
            Settle();
        });
    }
    timing.Counter("largest_zoom", *std::max_element(zooms.begin(), zooms.end()));
    timing.Counter("slowest_ms", *std::max_element(switches.begin(), switches.end()));
}

// As the program starts: the splash painted, then the main window's
// start-up (its pause replaced by none) until the window is shown and painted.
// Each step is also timed on its own (splash built, splash shown, main window
// built, start-up sequence until the window is shown and painted).
void StartUp(benchmark::State& state) {
    ContentPackDir content;
    RecordedHost hostRecord;
    RecordedBoxes boxes;
    FloorComparison timing(state);
    std::vector<double> steps[4];
    for (auto _ : state) {
        std::unique_ptr<MainWindow> window;
        timing.Subject([&] {
            QElapsedTimer step;
            step.start();
            auto* splash = new SplashWindow;
            steps[0].push_back(step.nsecsElapsed() / 1e6);
            step.restart();
            splash->ShowPainted();
            steps[1].push_back(step.nsecsElapsed() / 1e6);
            step.restart();
            window = std::make_unique<MainWindow>();
            window->SetSplash(splash);
            steps[2].push_back(step.nsecsElapsed() / 1e6);
            step.restart();
            window->StartUp();
            if (!QTest::qWaitForWindowExposed(window.get())) state.SkipWithError("window not exposed");
            Settle();
            steps[3].push_back(step.nsecsElapsed() / 1e6);
        });
        CloseWindow(*window);
        window.reset();
        std::unique_ptr<QMainWindow> bare;
        timing.Floor([&] {
            bare = MakeBareWindow();
            bare->show();
            if (!QTest::qWaitForWindowExposed(bare.get())) state.SkipWithError("bare window not exposed");
            Settle();
        });
        bare.reset();
        Settle();
    }
    const char* names[] = {"splash_built_ms", "splash_shown_ms", "window_built_ms", "start_up_shown_ms"};
    for (int i = 0; i < 4; ++i) timing.Counter(names[i], FloorComparison::Median(steps[i]));
}

// Wakeups a second of the whole process, idle, with the music switched off,
// against an idle bare window.
void IdleWakeups(benchmark::State& state) {
    constexpr int CountMilliseconds = 3000;
    for (auto _ : state) {
        double perSecond = 0;
        {
            Session session;
            session.Window->Music()->Item()->trigger();
            QTest::qWait(500);
            perSecond = CountWakeupsWhileIdle(CountMilliseconds).Process * 1000.0 / CountMilliseconds;
        }
        const auto bare = MakeBareWindow();
        bare->show();
        QTest::qWait(500);
        const double floorPerSecond = CountWakeupsWhileIdle(CountMilliseconds).Process * 1000.0 / CountMilliseconds;
        state.counters["wakeups_per_s"] = perSecond;
        state.counters["floor_wakeups_per_s"] = floorPerSecond;
    }
}

BENCHMARK_CAPTURE(Drag, game1_small_steps, 1, 3)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Drag, game1_large_steps, 1, 60)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Drag, game2_small_steps, 2, 3)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Drag, game2_large_steps, 2, 60)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Deal, game1, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Deal, game2, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DealLargeCards, mid_round, false)
    ->Name("Deal/large_cards")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DealLargeCards, after_an_answer, true)
    ->Name("Deal/large_cards_after_an_answer")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK(Topic)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomSwitch)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(IdleWakeups)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the pupil starts it, against the bare window program: from
// the exec until the main window is mapped on the X server (the program's
// fixed 3000 ms start-up pause taken off), and the resident memory once it
// is up. Needs an X server (DISPLAY); scripts/bench starts Xvfb for it.
// TwentyDeals is a lesson's memory: a game, twenty deals, the music on.
// LinkedLibraries is the share of the libraries: an exec of a program that
// ends at once, linked with the program's libraries, against one linked with
// Qt's alone.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/floor_comparison.h"

extern char** environ;

namespace {

constexpr double StartUpPauseSeconds = 3.0;
constexpr const char* MainWindowTitle = "Tesselka\u3000V1.0";
constexpr const char* BareTitle = "bare window";

struct Launch {
    double MappedSeconds = 0;  // from the spawn until the window is mapped
    double ResidentMb = 0;     // once the window has been up for a moment
    bool Ok = false;
};

std::string WindowTitle(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

double ResidentMbOf(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

pid_t Spawn(const char* program, const char* option = nullptr) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind("SDL_AUDIODRIVER=", 0) != 0) environment.emplace_back(*entry);
    environment.emplace_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, TESSELKA_CONTENT_DIR);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(option), nullptr};
    pid_t process = 0;
    const int failed = posix_spawn(&process, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : process;
}

// Waits for the MapNotify of the top-level window with that title: the
// window, or None.
Window WaitForMappedWindow(Display* display, const std::string& title, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && WindowTitle(display, event.xmap.window) == title) return event.xmap.window;
        }
        poll(&connection, 1, 20);
    }
    return None;
}

// A pupil's keys, through the X server as a keyboard gives them (XTest, by
// xdotool): the window takes the focus, then each key is pressed in turn.
bool PressKeys(Window window, int count, const char* key) {
    const std::string id = std::to_string(window);
    std::vector<std::string> words{"xdotool", "windowfocus", "--sync", id, "key", "--delay", "100"};
    for (int i = 0; i < count; ++i) words.emplace_back(key);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t process = 0;
    if (posix_spawnp(&process, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(process, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The events of the windows of earlier launches are of no interest.
void ForgetEvents(Display* display) {
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

struct LaunchWay {
    const char* Option = nullptr;  // one command-line option, or none
    int ResidentAfterMs = 500;     // how long after the map the memory is read
    // F2 pressed that many times once the window has been up for
    // ResidentAfterMs, the memory read as long again after the last.
    int Deals = 0;
};

Launch LaunchOnce(Display* display, const char* program, const std::string& title, LaunchWay way) {
    Launch launch;
    ForgetEvents(display);
    const auto start = std::chrono::steady_clock::now();
    const pid_t process = Spawn(program, way.Option);
    const Window window = process != 0 ? WaitForMappedWindow(display, title, 20000) : None;
    if (window != None) {
        launch.MappedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // "After start": the first paint is done and nothing is pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(way.ResidentAfterMs));
        launch.Ok = way.Deals == 0 || PressKeys(window, way.Deals, "F2");
        if (way.Deals > 0) std::this_thread::sleep_for(std::chrono::milliseconds(way.ResidentAfterMs));
        launch.ResidentMb = ResidentMbOf(process);
    }
    if (process != 0) {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
    }
    return launch;
}

// A busy machine now and then loses a launch; it is tried again rather than
// spoiling the run.
Launch LaunchUntilMapped(Display* display, const char* program, const std::string& title, LaunchWay way = {}) {
    Launch launch;
    for (int attempt = 0; attempt < 3 && !launch.Ok; ++attempt) launch = LaunchOnce(display, program, title, way);
    return launch;
}

// The X server refuses a new client for a moment after one was killed.
Display* OpenDisplay() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

// The program launched that way against the bare window given the same
// waits and keys, one after the other in each iteration.
void CompareWithBareWindow(benchmark::State& state, const LaunchWay& way) {
    Display* display = OpenDisplay();
    if (display == nullptr) {
        std::fprintf(stderr, "no X server (DISPLAY)\n");
        state.SkipWithError("no X server (DISPLAY)");
        return;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    FloorComparison timing(state);
    std::vector<double> resident, floorResident;
    for (auto _ : state) {
        const Launch program = LaunchUntilMapped(display, TESSELKA_PROGRAM, MainWindowTitle, way);
        const Launch bare = LaunchUntilMapped(display, BARE_WINDOW_PROGRAM, BareTitle, {nullptr, way.ResidentAfterMs, way.Deals});
        if (!program.Ok || !bare.Ok) {
            std::fprintf(stderr, "%s\n", program.Ok ? "the bare window was not mapped or took no keys"
                                                    : "the main window was not mapped or took no keys");
            state.SkipWithError("a window was not mapped or took no keys");
            break;
        }
        timing.SubjectTime(program.MappedSeconds - StartUpPauseSeconds);
        timing.FloorTime(bare.MappedSeconds);
        resident.push_back(program.ResidentMb);
        floorResident.push_back(bare.ResidentMb);
    }
    const double residentMb = FloorComparison::Median(resident);
    const double floorResidentMb = FloorComparison::Median(floorResident);
    timing.Counter("resident_mb", residentMb);
    timing.Counter("floor_resident_mb", floorResidentMb);
    timing.Counter("resident_ratio", floorResidentMb > 0 ? residentMb / floorResidentMb : 0);
    XCloseDisplay(display);
}

// Argument 1: the music plays from the start; 0: started with --no-music,
// its memory read 1.5 s after the map, once anything the start handed on
// would have been built.
void StartUpUntilMapped(benchmark::State& state) {
    CompareWithBareWindow(state, state.range(0) == 1 ? LaunchWay{} : LaunchWay{"--no-music", 1500});
}

// A lesson: the program started into 游戏１ (--game=1) with the music on,
// given 2 s for the music to be playing, then dealt twenty times with F2
// (a tenth of a second apart), its memory read 2 s after the last deal.
// Its time is that of the start, as StartUpUntilMapped's.
void TwentyDeals(benchmark::State& state) { CompareWithBareWindow(state, {"--game=1", 2000, 20}); }

double SecondsToRunToItsEnd(const char* program) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t process = Spawn(program);
    if (process != 0) waitpid(process, nullptr, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void LinkedLibraries(benchmark::State& state) {
    FloorComparison timing(state);
    for (auto _ : state) {
        timing.SubjectTime(SecondsToRunToItsEnd(LINKED_PROGRAM_LIBRARIES));
        timing.FloorTime(SecondsToRunToItsEnd(LINKED_QT_LIBRARIES));
    }
}

BENCHMARK(LinkedLibraries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(StartUpUntilMapped)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TwentyDeals)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

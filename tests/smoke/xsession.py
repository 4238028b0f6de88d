# SPDX-License-Identifier: GPL-3.0-or-later
"""A real X server for one run of Tesselka, and the tools to look at it.

XSession starts its own Xvfb on a free display number (the server itself
refuses a number in use, so tests running side by side never collide), starts the program in a given
working folder with the dummy SDL audio driver, and drives it with xdotool
and ImageMagick's import. Everything it starts is ended by process id.
Pictures are read as binary PPM through ImageMagick, so no imaging library
beyond ImageMagick itself is needed.
"""

import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from collections import Counter
from pathlib import Path

MAIN_TITLE = "^Tesselka\u3000V1\\.0$"
SPLASH_TITLE = "^欢迎使用本软件$"
BOX_TITLE = "^tesselka$"  # message boxes carry the application title
SCREEN = (1024, 768)
# The program's start-up holds its splash for three seconds. Sessions start
# it with that pause shortened (the program reads this variable for its
# tests), so a test waits for the window rather than the clock; a test of
# the splash and the pause itself starts it with WHOLE_START_PAUSE.
START_PAUSE_VARIABLE = "TESSELKA_TEST_START_PAUSE_MS"
SHORT_START_PAUSE = {START_PAUSE_VARIABLE: "300"}
WHOLE_START_PAUSE = {START_PAUSE_VARIABLE: "3000"}


class SmokeFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise SmokeFailure(message)


def wait_until(predicate, timeout, what, interval=0.1, pause=time.sleep):
    """Polls predicate until it returns something true; fails after timeout.
    Between polls it calls pause(interval), which may do work of its own
    (such as running an event loop) while it waits."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise SmokeFailure(f"gave up after {timeout:.0f} s waiting for {what}")
        pause(interval)


class Picture:
    """An RGB picture read from ImageMagick's binary PPM output."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @classmethod
    def load(cls, path, crop=None):
        command = ["convert", str(path)]
        if crop:
            x, y, w, h = crop
            command += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        data = subprocess.run(command + ["-depth", "8", "ppm:-"], check=True,
                              capture_output=True, timeout=60).stdout
        fields = data.split(maxsplit=4)
        check(fields[0] == b"P6", f"{path}: ImageMagick gave no binary PPM")
        width, height = int(fields[1]), int(fields[2])
        return cls(width, height, fields[4][: width * height * 3])

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at: at + 3])

    def colour_count(self):
        return len({self.pixels[i: i + 3] for i in range(0, len(self.pixels), 3)})

    def most_common_colour(self):
        counts = Counter(self.pixels[i: i + 3] for i in range(0, len(self.pixels), 3))
        return tuple(counts.most_common(1)[0][0])

    def difference_box(self, other, min_y=0):
        """Bounding box (x0, y0, x1, y1) of the pixels that differ, or None."""
        check((self.width, self.height) == (other.width, other.height), "pictures differ in size")
        row_bytes = self.width * 3
        box = None
        for y in range(min_y, self.height):
            row = slice(y * row_bytes, (y + 1) * row_bytes)
            a, b = self.pixels[row], other.pixels[row]
            if a == b:
                continue
            xs = [x for x in range(self.width) if a[x * 3: x * 3 + 3] != b[x * 3: x * 3 + 3]]
            x0, x1 = xs[0], xs[-1]
            box = (x0, y, x1, y) if box is None else (
                min(box[0], x0), box[1], max(box[2], x1), y)
        return box


def ink_columns(strip, tolerance=60):
    """Column ranges of a strip holding pixels far from its commonest colour,
    such as the captions of a menu bar. Gaps under 8 pixels join a caption."""
    background = strip.most_common_colour()
    inked = []
    for x in range(strip.width):
        column = (strip.pixel(x, y) for y in range(strip.height))
        inked.append(any(sum(abs(c - b) for c, b in zip(p, background)) > tolerance
                         for p in column))
    ranges = []
    for x, has_ink in enumerate(inked):
        if not has_ink:
            continue
        if ranges and x - ranges[-1][1] < 8:
            ranges[-1][1] = x
        else:
            ranges.append([x, x])
    return [tuple(r) for r in ranges]


class XSession:
    def __init__(self, out_dir, close_helper, screen=SCREEN):
        self.screen = screen
        self.out_dir = Path(out_dir)
        self.out_dir.mkdir(parents=True, exist_ok=True)
        self.close_helper = close_helper
        self.xvfb = None
        self.program = None
        self.env = None

    def __enter__(self):
        self._start_xvfb()
        return self

    def __exit__(self, *exc):
        for process in (self.program, getattr(self, "window_manager", None), self.xvfb):
            self._end(process)
        return False

    @staticmethod
    def _end(process):
        if process is None or process.poll() is not None:
            return
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=5)

    def _start_xvfb(self):
        # Numbers well away from :0 and the usual xvfb-run ones; the server
        # refuses a number already taken, and then the next one is tried.
        first = 200 + os.getpid() % 600
        for number in range(first, first + 50):
            if self._try_display(number):
                self.env = dict(os.environ, DISPLAY=f":{number}", SDL_AUDIODRIVER="dummy",
                                QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                                **SHORT_START_PAUSE)
                wait_until(self._server_answers, 30, "the X server to answer")
                return
        raise SmokeFailure("no free X display number for Xvfb")

    def _server_answers(self):
        answer = self.run("xdpyinfo")
        if answer.returncode != 0:
            print(answer.stderr.strip(), file=sys.stderr)
        return answer.returncode == 0

    @staticmethod
    def _read_display_number(read_end, timeout=30):
        """Reads the ready server's number up to its line end: Xvfb writes the
        line end separately and dies if the pipe is closed before that."""
        deadline = time.monotonic() + timeout
        text = b""
        while not text.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                break
            text += chunk
        return text.decode().strip()

    def _try_display(self, number):
        """Starts Xvfb on :number; true once it reports itself ready there."""
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
             f"{self.screen[0]}x{self.screen[1]}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=open(self.out_dir / "xvfb.log", "wb"))
        os.close(write_end)
        reported = self._read_display_number(read_end)
        os.close(read_end)
        if reported == str(number) and self.xvfb.poll() is None:
            return True
        self._end(self.xvfb)
        self.xvfb = None
        return False

    def start_window_manager(self):
        """Starts openbox, which frames every window and publishes the
        frame's extents on it, as desktops do."""
        log = open(self.out_dir / "window-manager.log", "wb")
        self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=log, stderr=subprocess.STDOUT)
        log.close()
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run("xprop", "-root").stdout,
                   30, "the window manager")

    def outer_geometry(self, window):
        """X, Y, width and height of the window with its frame, or None while
        the window manager has not framed it yet."""
        # xdotool counts the frame's offset twice for a framed window;
        # xwininfo's absolute corner is the inside's true place.
        answer = self.run("xwininfo", "-id", str(window))
        if answer.returncode != 0:
            return None  # gone meanwhile
        info = dict(line.strip().split(":", 1) for line in answer.stdout.splitlines() if ":" in line)
        x, y = int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])
        width, height = int(info["Width"]), int(info["Height"])
        extents = self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").stdout
        if "=" not in extents:
            return None
        left, right, top, bottom = (int(v) for v in extents.split("=", 1)[1].split(","))
        return x - left, y - top, width + left + right, height + top + bottom

    def start(self, command, cwd, extra_env=None):
        log = open(self.out_dir / "program.log", "wb")
        self.started_at = time.monotonic()
        self.program = subprocess.Popen(command, cwd=cwd, env=dict(self.env, **(extra_env or {})),
                                        stdout=log, stderr=subprocess.STDOUT)
        log.close()

    def program_alive(self):
        return self.program.poll() is None

    def run(self, *command, timeout=30):
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=timeout)

    def visible(self, title):
        """Ids of the mapped windows whose title matches the pattern."""
        found = self.run("xdotool", "search", "--onlyvisible", "--name", title)
        return [int(w) for w in found.stdout.split()]

    def wait_for_window(self, title, timeout, what):
        def appeared():
            check(self.program_alive(),
                  f"the program ended (status {self.program.returncode}) before {what} appeared")
            windows = self.visible(title)
            return windows[0] if windows else None
        return wait_until(appeared, timeout, what)

    def wait_for_new_size(self, window, before, timeout, what):
        """Waits for the window to leave the geometry `before` (F11 lays the
        same window out again, at a new zoom) and returns the new one."""
        def resized():
            check(self.program_alive(),
                  f"the program ended (status {self.program.returncode}) before {what}")
            geometry = self.geometry(window)
            return geometry if geometry != before else None
        return wait_until(resized, timeout, what)

    def wait_gone(self, title, timeout, what):
        wait_until(lambda: not self.visible(title), timeout, f"{what} to go away")

    def geometry(self, window):
        shell = self.run("xdotool", "getwindowgeometry", "--shell", str(window)).stdout
        values = dict(line.split("=", 1) for line in shell.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def screenshot(self, name, window=None):
        path = self.out_dir / f"{name}.png"
        target = "root" if window is None else str(window)
        result = self.run("import", "-window", target, str(path), timeout=60)
        check(result.returncode == 0, f"import failed: {result.stderr}")
        return path

    def xdotool(self, *args):
        result = self.run("xdotool", *[str(a) for a in args])
        check(result.returncode == 0, f"xdotool {' '.join(map(str, args))}: {result.stderr}")

    def press_enter_on(self, window):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "Return")

    def drag(self, start, end, steps=8):
        """Presses the left button at start, moves in steps and releases at end."""
        self.xdotool("mousemove", *start)
        time.sleep(0.3)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            self.xdotool("mousemove", start[0] + (end[0] - start[0]) * i // steps,
                         start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.05)
        self.xdotool("mouseup", 1)

    def request_close(self, window):
        """Asks a window to close as a window manager's close button does."""
        result = subprocess.run([self.close_helper, str(window)], env=self.env,
                                capture_output=True, text=True, timeout=30)
        check(result.returncode == 0, f"close-window failed: {result.stderr}")

    def wait_exit(self, timeout=15):
        """Waits for the program to end and returns its exit status."""
        try:
            return self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise SmokeFailure(f"the program was still running after {timeout} s")


def run_session(out, close_helper, program, play, screen=SCREEN):
    """Runs play(session) against the program on an X server of its own and
    prints how it went; returns the exit status for the test driver."""
    try:
        with XSession(out, close_helper, screen) as session:
            session.program_path = program
            play(session)
    except SmokeFailure as failure:
        print(f"FAILED: {failure} (screenshots and program output in {out})", file=sys.stderr)
        return 1
    print(f"passed; screenshots in {out}")
    return 0


def run_in_content_copy(content, out, close_helper, program, play, prefix="tesselka-smoke-", screen=SCREEN):
    """run_session in a fresh copy of the content pack: play(session, copy)."""
    with tempfile.TemporaryDirectory(prefix=prefix) as scratch:
        copy = Path(scratch) / "content"
        shutil.copytree(content, copy)
        return run_session(out, close_helper, program, lambda session: play(session, copy), screen)


def smoke_arguments(cases=None, more=None):
    """The arguments every smoke driver takes: the case to run (one of
    `cases`, when the driver has several), the program, the content pack it
    plays a copy of, the folder for screenshots and the close-window helper;
    more(parser) adds a driver's own. The screenshots of a case go into a
    fresh folder `out`."""
    parser = argparse.ArgumentParser()
    if cases is not None:
        parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--program", required=True)
    parser.add_argument("--content", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--close-window", required=True)
    if more:
        more(parser)
    return parser.parse_args()


def fresh_folder(folder):
    shutil.rmtree(folder, ignore_errors=True)
    return folder


# Set in the copy of a driver that runs in a D-Bus session of its own.
PRIVATE_SESSION = "TESSELKA_SMOKE_PRIVATE_SESSION"


def in_private_session():
    return os.environ.get(PRIVATE_SESSION) == "1"


def run_in_private_session():
    """Runs this script again under dbus-run-session with a fresh runtime
    folder (the program's accessibility bridge needs a session bus); returns
    its exit status."""
    with tempfile.TemporaryDirectory(prefix="tesselka-runtime-") as runtime:
        os.chmod(runtime, 0o700)
        # Settings kept in memory: Orca and the accessibility bus write what
        # they switch on, and must not write it into the desktop's own store.
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, GSETTINGS_BACKEND="memory", **{PRIVATE_SESSION: "1"})
        return subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv], env=env).returncode

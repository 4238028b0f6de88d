#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on Wayland, in Weston's headless compositor: a start with
--zoom 2 draws the window, its table and the third card twice as large, as
its accessible tree tells a screen reader, relative to the window (a Wayland
client does not know where the compositor put it).

    wayland_test.py --program P --content DIR --out DIR

Weston's headless compositor has no way for a client to type into another
one, so F11 is left to the X11 tests. Without Weston or Qt's Wayland plugin
the test is skipped (exit status 77) and says why.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent))
from accessible_tree import AccessibleTree  # noqa: E402
from xsession import (SHORT_START_PAUSE, SmokeFailure, check, fresh_folder, in_private_session,  # noqa: E402
                      run_in_private_session, wait_until)

SKIPPED = 77
SCREEN = (1600, 1000)
THIRD_CARD = (4 + 282, 6 + 224)  # in the window's client area at 1x, below the menu bar
CARD_SIDE, WINDOW_WIDTH, SLACK = 120, 693, 2
WAYLAND_PLUGIN = "libqwayland-generic.so"


def missing():
    if not shutil.which("weston"):
        return "weston is not installed"
    plugins = subprocess.run(["qtpaths6", "--plugin-dir"], capture_output=True, text=True).stdout.strip()
    if plugins and not (Path(plugins) / "platforms" / WAYLAND_PLUGIN).exists():
        return "Qt's Wayland plugin (qt6-wayland) is not installed"
    return None


class Weston:
    """Weston's headless compositor on a runtime folder of its own."""

    def __init__(self, runtime, out):
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="tesselka-wayland",
                        QT_QPA_PLATFORM="wayland", SDL_AUDIODRIVER="dummy", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **SHORT_START_PAUSE)
        self.env.pop("DISPLAY", None)
        log = open(Path(out) / "weston.log", "wb")
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--width={SCREEN[0]}", f"--height={SCREEN[1]}",
             "--socket=tesselka-wayland", "--idle-time=0", "--use-pixman", "--debug"],
            env=self.env, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        wait_until(lambda: (Path(runtime) / "tesselka-wayland").exists(), 30, "Weston to listen")

    def screenshot(self, folder):
        before = set(Path(folder).glob("wayland-screenshot-*.png"))
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, timeout=30, check=True)
        taken = set(Path(folder).glob("wayland-screenshot-*.png")) - before
        return taken.pop() if taken else None

    def end(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def play(weston, program, content, out):
    listening = AccessibleTree.listen()
    log = open(Path(out) / "program.log", "wb")
    tesselka = subprocess.Popen([program, "--zoom", "2", "--game", "1"], cwd=content, env=weston.env,
                                stdout=log, stderr=subprocess.STDOUT)
    log.close()
    try:
        tree = AccessibleTree.attach("tesselka", listening)

        def third_card():
            try:
                for image in tree.all("image", tree.table()):
                    if image.get_description() == "第3张，共5张":
                        return image
            except SmokeFailure:
                return None
            return None
        card = tree.wait_for(third_card, 30, "the third card of the first round")
        frame = tree.find("frame")
        check(frame is not None, "no window in the accessible tree")
        window = frame.get_extents(Atspi.CoordType.WINDOW)
        box = card.get_extents(Atspi.CoordType.WINDOW)
        table = tree.table().get_extents(Atspi.CoordType.WINDOW)
        print(f"window {window.width}x{window.height}; table at {table.x},{table.y} {table.width}x{table.height}; "
              f"third card at {box.x},{box.y} {box.width}x{box.height}")
        check(abs(window.width - WINDOW_WIDTH * 2) <= SLACK, f"the window is {window.width} wide, not 2 x 693")
        check(abs(table.width - 685 * 2) <= SLACK and abs(table.height - 423 * 2) <= SLACK,
              f"the table is {table.width}x{table.height}, not 2 x 685 x 423")
        menu = table.y - 6 * 2  # the table's border starts below the menu bar
        check(abs(box.x - THIRD_CARD[0] * 2) <= SLACK and abs(box.y - (menu + THIRD_CARD[1] * 2)) <= SLACK,
              f"the third card is said to lie at {box.x},{box.y} of the window, "
              f"not {THIRD_CARD[0] * 2},{menu + THIRD_CARD[1] * 2}")
        check(abs(box.width - CARD_SIDE * 2) <= SLACK and abs(box.height - CARD_SIDE * 2) <= SLACK,
              f"the third card is said to be {box.width}x{box.height}, not 240x240")
        time.sleep(1.0)
        shot = weston.screenshot(out)
        print(f"the compositor's picture: {shot}")
        check(tesselka.poll() is None, f"the program ended on Wayland (status {tesselka.returncode})")
    finally:
        tesselka.terminate()
        try:
            tesselka.wait(timeout=10)
        except subprocess.TimeoutExpired:
            tesselka.kill()


def main():
    if not in_private_session():
        return run_in_private_session()
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    reason = missing()
    if reason:
        print(f"skipped: {reason}")
        return SKIPPED
    out = fresh_folder(Path(args.out) / "wayland")
    out.mkdir(parents=True)
    with tempfile.TemporaryDirectory(prefix="tesselka-wayland-") as scratch:
        runtime = Path(scratch) / "runtime"
        runtime.mkdir(mode=0o700)
        copy = Path(scratch) / "content"
        shutil.copytree(args.content, copy)
        weston = Weston(str(runtime), out)
        try:
            play(weston, str(Path(args.program).resolve()), copy, out)
        except SmokeFailure as failure:
            print(f"FAILED: {failure} (program output in {out})", file=sys.stderr)
            return 1
        finally:
            weston.end()
    print(f"passed; the compositor's picture in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

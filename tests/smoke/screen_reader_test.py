#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What Orca, the desktop's screen reader, says while a pupil plays by keys.

    screen_reader_test.py --program P --content DIR --out DIR --close-window H

Orca runs on the accessibility bus of a D-Bus session of this script's own
(as the tests that play without dragging do), before the program starts, as
on a pupil's desktop. Its speech is switched off: every line it would say is
still written to its debug log as "SPEECH OUTPUT: '...'", and no speech
server (which waits for a sound device this machine does not have) is
started. The log goes to a terminal, which makes Orca write it line by line
as it speaks. The accessible tree tells the driver what the round asks for,
as it tells Orca.

Without Orca installed the test is skipped (exit status 77) and says why.
"""

import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from accessible_tree import AccessibleTree, _name, _showing  # noqa: E402
from smoke_test import close_after_answers, wait_for_main_window  # noqa: E402
from xsession import (BOX_TITLE, MAIN_TITLE, SCREEN, SmokeFailure, check, fresh_folder, in_private_session,  # noqa: E402
                      run_in_content_copy, run_in_private_session, smoke_arguments, wait_until)

SKIPPED = 77
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*\{")
PROGRAM_TITLE = "Tesselka\u3000V1.0"


class Orca:
    """Orca with its speech written to a terminal we read line by line."""

    def __init__(self, session, out):
        self.lines = []
        self._lock = threading.Lock()
        self._prefs = tempfile.TemporaryDirectory(prefix="tesselka-orca-prefs-")
        self._master, self._slave = pty.openpty()
        tty.setraw(self._slave)
        threading.Thread(target=self._read, daemon=True).start()
        log = open(Path(out) / "orca-output.log", "wb")
        self.process = subprocess.Popen(
            ["orca", "--disable", "speech", "-u", self._prefs.name, "--debug-file", os.ttyname(self._slave)],
            env=session.env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        log.close()
        self._debug_copy = Path(out) / "orca-debug.log"
        wait_until(lambda: self._seen("ORCA: Starting registry"), 60, "Orca to start")

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *done, pending = pending.split(b"\n")
            with self._lock:
                self.lines.extend(line.decode("utf-8", "replace") for line in done)

    def _seen(self, text):
        check(self.process.poll() is None, f"Orca ended with status {self.process.returncode}")
        with self._lock:
            return any(text in line for line in self.lines)

    def mark(self):
        with self._lock:
            return len(self.lines)

    def said_since(self, mark):
        with self._lock:
            found = (SPOKEN.search(line) for line in self.lines[mark:])
            return [match.group(1) for match in found if match]

    def wait_to_say(self, mark, wanted, timeout, what):
        """Waits until what Orca said since mark holds the wanted lines in
        that order (each a predicate on one line); returns the time it took."""
        started = time.monotonic()

        def said_all():
            said = iter(self.said_since(mark))
            return all(any(predicate(line) for line in said) for predicate in wanted)
        try:
            wait_until(said_all, timeout, what)
        except SmokeFailure as failure:
            raise SmokeFailure(f"{failure}; Orca said {self.said_since(mark)}")
        return time.monotonic() - started

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(timeout=10)
        with self._lock:
            self._debug_copy.write_text("\n".join(self.lines), encoding="utf-8")
        os.close(self._slave)
        os.close(self._master)
        self._prefs.cleanup()


def containing(*parts):
    return lambda line: all(part in line for part in parts)


def card_said(cards, slot):
    """A card's name (its role may follow), then its place in the row."""
    name = cards[slot]
    return [lambda line: line == f"{name}." or line.startswith(f"{name} "), containing(f"第{slot}张，共5张")]


class Pupil:
    """Presses keys as a pupil does and hears what Orca says after each."""

    def __init__(self, session, orca, tree):
        self.session, self.orca, self.tree = session, orca, tree

    def keys(self, *names, pause=0.25):
        mark = self.orca.mark()
        for name in names:
            self.session.xdotool("key", name)
            time.sleep(pause)
        return mark

    def hears(self, mark, wanted, what, timeout=6):
        return self.orca.wait_to_say(mark, wanted, timeout, what)

    def asked(self):
        return self.tree.asked_name()

    def dealt(self, wording):
        self.tree.wait_for(lambda: wording in self.tree.frame_name() and len(self.tree.cards()) == 5,
                           20, "a deal in the accessible tree")
        return {slot: name for slot, (name, _) in self.tree.cards().items()}

    def answer_wrong_then_right(self, cards, score_before):
        asked = self.asked()
        wrong = next(slot for slot, name in cards.items() if name != asked)
        right = next(slot for slot, name in cards.items() if name == asked)
        # The right answer comes at once after the wrong one, before Orca,
        # which takes its events a moment late, has read the wrong one: each
        # is still said with its own words. (Orca leaves out a card's name
        # when the keys have already moved on from it.)
        mark = self.keys(str(wrong), "Return", str(right), "Return", pause=0.05)
        self.hears(mark, [containing("错误"), containing(f"得分：{score_before - 5}"),
                          containing("正确"), containing(f"得分：{score_before + 5}")],
                   "错误 and 正确 with the scores")


def hidden_from_tree(tree, node):
    return node is not None and not _showing(node)


def check_page_hides_the_game(tree, topic):
    page = tree.wait_for(lambda: next((node for node in tree.all("image", tree.table())
                                       if _name(node) == topic and _showing(node)), None),
                         10, f"a page named {topic} in the accessible tree")
    check(page is not None, f"no page named {topic}")
    check(not tree.cards(), "cards are showing under the page")
    frame = next(node for node in tree.all("image", tree.table()) if _name(node).startswith("目标框"))
    check(hidden_from_tree(tree, frame), "the frame is showing under the page")
    check(hidden_from_tree(tree, tree.deal_button()), "发牌 is showing under the page")


def named_anywhere(tree, name):
    stack = [tree.app]
    while stack:
        node = stack.pop()
        if _name(node) == name:
            return node
        stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
    return None


def play_by_ear(session, content):
    orca = Orca(session, session.out_dir)
    try:
        listening = AccessibleTree.listen()
        mark = orca.mark()
        session.start([session.program_path], content, extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        tree = AccessibleTree.attach("tesselka", listening)
        main = wait_for_main_window(session)
        pupil = Pupil(session, orca, tree)
        # With no window manager here, the window is active once focused.
        session.xdotool("windowfocus", "--sync", main)
        pupil.hears(mark, [lambda line: line.startswith(PROGRAM_TITLE) and "frame" not in line],
                    "the start page by the program's name", timeout=15)

        # 游戏１ from the menu bar: the target is said at the game's start.
        mark = pupil.keys("F10", "Right", "Return", pause=0.4)
        cards = pupil.dealt("的图片放进来")
        took = pupil.hears(mark, [containing(f"请把“{pupil.asked()}”的图片放进来")], "game 1's target", timeout=4)
        print(f"game 1's target said {took:.1f} s after the game was chosen")
        for slot in (1, 2, 3):
            mark = pupil.keys("Right")
            pupil.hears(mark, card_said(cards, slot), f"card {slot} after →")
        pupil.answer_wrong_then_right(cards, 0)
        mark = pupil.keys("F2")
        cards = pupil.dealt("的图片放进来")
        pupil.hears(mark, [containing(f"请把“{pupil.asked()}”的图片放进来")], "the new target after F2")

        # The teacher's F11 and back: the window is laid out again at another
        # zoom each time, and the pupil goes on hearing the cards.
        for step in ("full screen", "the window again"):
            before = session.geometry(main)
            pupil.keys("F11")
            session.wait_for_new_size(main, before, 60, f"the main window after F11 ({step})")
            time.sleep(1.0)
            width = session.geometry(main)[2]
            check(width == (SCREEN[0] if step == "full screen" else 693), f"F11 ({step}): the window is {width} wide")
            session.xdotool("windowfocus", "--sync", main)
            mark = pupil.keys("Right")
            pupil.hears(mark, card_said(cards, 1 if step == "full screen" else 2), f"a card after F11 ({step})")

        # The music switch, the fourth entry of the menu bar (背景设置 is
        # reached only while a game is shown).
        pupil.keys("F10", "Right", "Right", "Right", "Return", pause=0.4)
        tree.wait_for(lambda: named_anywhere(tree, "开启音乐"), 10, "the music item to say 开启音乐")

        # 硬件学习 → 主板: the page is said and the game beneath it is hidden.
        mark = pupil.keys("F10", "Return", pause=0.5)
        pupil.hears(mark, [lambda line: line.startswith("主板") and "image" in line], "the page 主板")
        check_page_hides_the_game(tree, "主板")

        # 游戏２: the target in words, a wrong and a right answer.
        mark = pupil.keys("F10", "Right", "Down", "Return", pause=0.4)
        cards = pupil.dealt("的名称放进来")
        pupil.hears(mark, [containing(f"框里是“{pupil.asked()}”的图片")], "game 2's target", timeout=4)
        pupil.answer_wrong_then_right(cards, 0)

        # A deal that cannot show its name cards: once its box is answered,
        # the frame says what to do instead of the last round's target.
        for card in (content / "image").glob("a*.jpg"):
            card.unlink()
        pupil.keys("F2")
        box = session.wait_for_window(BOX_TITLE, 30, "the failed deal's box")
        mark = orca.mark()
        session.press_enter_on(box)
        session.wait_gone(BOX_TITLE, 10, "the failed deal's box")
        # A window manager gives the keys back to the window the box was over.
        session.xdotool("windowfocus", "--sync", main)
        pupil.hears(mark, [containing("这一轮没有发好，请按F2重新发牌")], "the frame after a failed deal", timeout=8)
        close_after_answers(session, main)
    finally:
        orca.stop()


def main():
    if not shutil.which("orca"):
        print("SKIPPED: Orca is not installed (apt-get install orca); what it says cannot be heard")
        return SKIPPED
    if not in_private_session():
        return run_in_private_session()
    args = smoke_arguments()
    return run_in_content_copy(args.content, fresh_folder(args.out / "screen-reader"), args.close_window,
                               args.program, play_by_ear, prefix="tesselka-screen-reader-")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""游戏１ with --pinyin at 1× and 2×: the pinyin row lies above the target's
name, inside the table, and nothing else on the table changes. The pack is
a copy of the sample whose five items are all 主板, so every deal looks the
same and a shot with the pinyin can be compared with one without.

    pinyin_test.py <case> --program P --content DIR --out DIR --close-window H
"""

import shutil
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from xsession import (MAIN_TITLE, Picture, check, fresh_folder, run_in_content_copy,  # noqa: E402
                      smoke_arguments)

# TableLayout (src/game/table_layout.h): the table in its border, the name
# label without the pinyin and the grown one with it.
TABLE_LEFT, TABLE_WIDTH = 4, 685
NAME_TOP = 145
WITH_PINYIN = (240, 141, 201, 42)


def five_of_one_item(content):
    image = content / "image"
    (image / "0.txt").write_bytes("主板\r\n".encode("gbk") * 5)
    (image / "py.txt").write_text("zhǔ bǎn\n" * 5, encoding="utf-8")
    for n in range(2, 6):
        shutil.copyfile(image / "1.jpg", image / f"{n}.jpg")
        shutil.copyfile(image / "a1.jpg", image / f"a{n}.jpg")


def shot(session, content, zoom, pinyin, name):
    arguments = ["--game", "1", "--no-music", "--no-speech", "--zoom", str(zoom)] + (["--pinyin"] if pinyin else [])
    session.start([session.program_path, *arguments], content)
    window = session.wait_for_window(MAIN_TITLE, 60, "the main window")
    time.sleep(3)  # the first deal painted
    path = session.screenshot(name, window)
    session.request_close(window)
    check(session.wait_exit() == 0, "the program did not end cleanly")
    return Picture.load(path)


def pinyin_row_above_the_name(zoom):
    def play(session, content):
        five_of_one_item(content)
        plain = shot(session, content, zoom, False, f"game-1-zoom-{zoom}")
        marked = shot(session, content, zoom, True, f"game-1-pinyin-zoom-{zoom}")
        check(plain.width >= TABLE_WIDTH * zoom, f"the window is {plain.width} wide: not at zoom {zoom}")
        box = marked.difference_box(plain)
        check(box is not None, "--pinyin changed nothing on the table")
        x0, y0, x1, y1 = box
        left, top, width, height = WITH_PINYIN
        # The table's left edge is the window's, less the border's margin.
        table_left = (plain.width - TABLE_WIDTH * zoom) // 2
        check(x0 >= table_left + left * zoom - 1 and x1 <= table_left + (left + width) * zoom + 1,
              f"the change {box} is wider than the pinyin's label ({table_left=})")
        check(y1 - y0 <= height * zoom + 2, f"the change {box} is taller than the pinyin's label")
        check(y1 - y0 >= 24 * zoom, f"the change {box} is no pinyin row above a name")
        check(x0 >= table_left and x1 < table_left + TABLE_WIDTH * zoom, f"the change {box} leaves the table")
    return play


CASES = {"zoom-1": pinyin_row_above_the_name(1), "zoom-2": pinyin_row_above_the_name(2)}


def main():
    args = smoke_arguments(CASES)
    return run_in_content_copy(args.content, fresh_folder(args.out / ("pinyin-" + args.case)),
                               args.close_window, args.program, CASES[args.case], prefix="tesselka-pinyin-",
                               screen=(1600, 1200))


if __name__ == "__main__":
    sys.exit(main())

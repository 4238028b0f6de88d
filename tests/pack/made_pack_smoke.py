#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A pack made by tesselka-pack from five photos, played by the real program.

    made_pack_smoke.py --tool T --program P --smoke DIR --out DIR --close-window H

Five photos of five colours (JPEG, PNG, GIF, BMP, written by ImageMagick)
become a pack with one command; check passes it; the program, started in it
on a real X server, deals Game 1 without an error box and shows every photo
on its cards, and Game 2 likewise with the name cards.
"""

import argparse
import subprocess
import sys
import tempfile
import time
from pathlib import Path

PHOTOS = {  # file name: (size, colour)
    "主板.jpg": ("300x200", (220, 30, 30)),
    "CPU.png": ("50x80", (30, 30, 220)),
    "内存条.gif": ("640x480", (30, 180, 30)),
    "硬盘.bmp": ("200x200", (230, 200, 20)),
    "光驱.png": ("120x90", (150, 40, 160)),
}
CARD_LEFTS, CARD_TOP, CARD_WIDTH = (22, 152, 282, 412, 542), 224, 120
LABEL = (290, 145, 103, 14)  # the target name label of Game 1


def near(pixel, colour, tolerance=40):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))


def make_pack(tool, scratch):
    photos = scratch / "photos"
    photos.mkdir()
    for name, (size, colour) in PHOTOS.items():
        subprocess.run(["convert", "-size", size, "xc:rgb(%d,%d,%d)" % colour, str(photos / name)], check=True)
    pack = scratch / "pack"
    made = subprocess.run([tool, "make", str(photos), str(pack)], capture_output=True, text=True)
    print(made.stdout, made.stderr)
    if made.returncode != 0:
        raise SystemExit(f"FAILED: tesselka-pack make ended with {made.returncode}")
    checked = subprocess.run([tool, "check", str(pack)], capture_output=True, text=True)
    if checked.returncode != 0:
        raise SystemExit(f"FAILED: tesselka-pack check finds errors in the made pack:\n{checked.stdout}")
    return pack


def card_centres(picture, menu_height, card_height, table_offset):
    return [picture.pixel(table_offset[0] + left + CARD_WIDTH // 2,
                          menu_height + table_offset[1] + CARD_TOP + card_height // 2)
            for left in CARD_LEFTS]


def play(smoke, session, pack):
    session.start([session.program_path], pack)
    main = smoke.wait_for_main_window(session)
    menu_height = smoke.check_main_window_size(session, main)
    time.sleep(1.0)
    for game, card_height in ((0, 120), (1, 145)):
        smoke.open_menu_item(session, main, menu_height, caption_index=1, item_index=game, item_count=2)
        time.sleep(1.5)
        smoke.check(not session.visible(smoke.BOX_TITLE), f"an error box came up when game {game + 1} dealt")
        shot = smoke.Picture.load(session.screenshot(f"game-{game + 1}", main))
        centres = card_centres(shot, menu_height, card_height, smoke.TABLE_OFFSET)
        shown = {name for name, (_, colour) in PHOTOS.items() for pixel in centres if near(pixel, colour)}
        if game == 0:
            smoke.check(shown == set(PHOTOS), f"game 1 cards show {sorted(shown)}, not every photo: {centres}")
            label = smoke.Picture.load(session.screenshot("label", main),
                                       crop=(smoke.TABLE_OFFSET[0] + LABEL[0],
                                             menu_height + smoke.TABLE_OFFSET[1] + LABEL[1], LABEL[2], LABEL[3]))
            smoke.check(label.colour_count() > 1, "the target label shows no name")
        else:
            smoke.check(not shown, f"game 2 cards show photos {sorted(shown)} instead of name cards")
    smoke.close_normally(session, main)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--tool", "--program", "--smoke", "--out", "--close-window"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    sys.path.insert(0, args.smoke)
    import smoke_test as smoke  # noqa: E402  the smoke tests' helpers
    import xsession  # noqa: E402
    with tempfile.TemporaryDirectory(prefix="tesselka-made-pack-") as scratch:
        pack = make_pack(args.tool, Path(scratch))
        return xsession.run_session(Path(args.out), args.close_window, args.program,
                                    lambda session: play(smoke, session, pack))


if __name__ == "__main__":
    sys.exit(main())

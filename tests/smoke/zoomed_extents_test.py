#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where a screen reader (and a magnifier, and Orca's mouse review) is told
the third card lies, at a zoom: read through AT-SPI, it must be where the
card is drawn on the screen and as large as it is drawn; the frame and the
deal button too.

    zoomed_extents_test.py <case> --program P --content DIR --out DIR --close-window H

zoom-2: a start with --zoom 2 on a large screen.
after-f11: a start at 1x, then F11 on a screen the table fills at exactly 2x.
"""

import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from accessible_tree import AccessibleTree, _extents, _name  # noqa: E402
from classroom_test import FILLED_AT_2, LARGE, FullScreenTable, Zoomed, f11, main_window  # noqa: E402
from every_pupil_test import catalogue_names, item_picture, mean_difference  # noqa: E402
from xsession import (Picture, SmokeFailure, check, fresh_folder, in_private_session,  # noqa: E402
                      run_in_content_copy, run_in_private_session, smoke_arguments)

THIRD_CARD_LEFT, CARD_TOP, CARD_SIDE = 282, 224, 120  # the first game's cards are square
SLACK = 2


def third_card(tree):
    for image in tree.all("image", tree.table()):
        if image.get_description() == "第3张，共5张":
            return image
    check(False, "the third card is not in the accessible tree")


def check_third_card(session, content, tree, table, what):
    card = third_card(tree)
    x, y, width, height = _extents(card)
    drawn_x, drawn_y = table.point(THIRD_CARD_LEFT, CARD_TOP)
    side = CARD_SIDE * 2
    print(f"{what}: the third card is said to lie at {x},{y} {width}x{height}; "
          f"drawn at {drawn_x},{drawn_y} {side}x{side}")
    check(abs(x - drawn_x) <= SLACK and abs(y - drawn_y) <= SLACK,
          f"{what}: the third card is said to lie at {x},{y}, drawn at {drawn_x},{drawn_y}")
    check(abs(width - side) <= SLACK and abs(height - side) <= SLACK,
          f"{what}: the third card is said to be {width}x{height}, drawn {side}x{side}")
    # What the screen shows in that box is the card's own picture, twice its size.
    shot = session.screenshot(f"third-card-{what}")
    shown = Picture.load(shot, crop=(x + 4, y + 4, side - 8, side - 8))
    expected_path = session.out_dir / f"third-card-{what}-file.png"
    picture = item_picture(content, catalogue_names(content), _name(card), 1)
    subprocess.run(["convert", str(picture), "-resize", f"{side}x{side}!", "-crop", f"{side - 8}x{side - 8}+4+4",
                    "+repage", str(expected_path)], check=True)
    difference = mean_difference(shown, Picture.load(expected_path))
    print(f"{what}: the box on the screen differs from the card's picture by {difference:.2f} a channel")
    check(difference < 12, f"{what}: the box said to be the third card shows something else ({difference:.2f})")


# The frame (the first game's is 120 high) and the deal button, in table pixels.
OTHER_CONTROLS = {"the frame": (280, 16, 121, 120), "the deal button": (16, 16, 120, 120)}


def check_other_controls(tree, table, what):
    frame = next((image for image in tree.all("image", tree.table()) if _name(image).startswith("目标框")), None)
    controls = {"the frame": frame, "the deal button": tree.deal_button()}
    for name, (left, top, width, height) in OTHER_CONTROLS.items():
        check(controls[name] is not None, f"{what}: {name} is not in the accessible tree")
        x, y, said_width, said_height = _extents(controls[name])
        drawn_x, drawn_y = table.point(left, top)
        check(abs(x - drawn_x) <= SLACK and abs(y - drawn_y) <= SLACK,
              f"{what}: {name} is said to lie at {x},{y}, drawn at {drawn_x},{drawn_y}")
        check(abs(said_width - width * 2) <= SLACK and abs(said_height - height * 2) <= SLACK,
              f"{what}: {name} is said to be {said_width}x{said_height}, drawn {width * 2}x{height * 2}")


def round_dealt(tree):
    try:
        return "“" in tree.frame_name()
    except SmokeFailure:  # the table's controls are not all on the bus yet
        return False


def started(session, content, arguments):
    listening = AccessibleTree.listen()
    session.start([session.program_path, *arguments, "--game", "1"], content,
                  extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    tree = AccessibleTree.attach("tesselka", listening)
    window = main_window(session)
    tree.wait_for(lambda: round_dealt(tree), 30, "the first round")
    # The pointer away from the row: no card is lifted off it.
    session.xdotool("mousemove", 0, 0)
    time.sleep(0.5)
    return tree, window


def case_zoom_2(session, content):
    tree, window = started(session, content, ["--zoom", "2"])
    table = Zoomed(session, window, 2)
    check_third_card(session, content, tree, table, "zoom-2")
    check_other_controls(tree, table, "zoom-2")
    session.request_close(window)
    session.wait_exit()


def case_after_f11(session, content):
    tree, window = started(session, content, [])
    window = f11(session, window)
    session.xdotool("mousemove", 0, 0)
    time.sleep(0.5)
    table = FullScreenTable(Picture.load(session.screenshot("after-f11", window)), 2)
    check_third_card(session, content, tree, table, "after-f11")
    check_other_controls(tree, table, "after-f11")
    session.request_close(window)
    session.wait_exit()


CASES = {"zoom-2": (case_zoom_2, LARGE), "after-f11": (case_after_f11, FILLED_AT_2)}


def main():
    if not in_private_session():
        return run_in_private_session()
    args = smoke_arguments(CASES)
    play, screen = CASES[args.case]
    return run_in_content_copy(args.content, fresh_folder(args.out / ("zoomed-extents-" + args.case)),
                               args.close_window, args.program, play, prefix="tesselka-extents-", screen=screen)


if __name__ == "__main__":
    sys.exit(main())

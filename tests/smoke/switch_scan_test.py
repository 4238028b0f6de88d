#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Scanning for one switch, on the real program under Xvfb.

    switch_scan_test.py --program P --content DIR --out DIR --close-window H

With --scan 1 --game 1 the highlight steps by itself. One key (Space, as a
switch sends it) is pressed at moments the test chooses from the accessible
tree: when a wrong card is highlighted, when the right one is, and when the
deal button is. Each press answers the card highlighted at that moment (the
log's `chosen`, how `key`) or deals; a press during the wait after an
answer answers nothing.

Runs in a D-Bus session of its own, as every_pupil_test.py does.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from accessible_tree import CARD_STEP, FIRST_CARD_LEFT, _extents, _name, _showing  # noqa: E402
from every_pupil_test import Round  # noqa: E402
from results_log_test import start_program, the_log  # noqa: E402
from xsession import check, fresh_folder, in_private_session, run_in_content_copy, run_in_private_session, \
    smoke_arguments  # noqa: E402

HELD = 0.12  # a switch's press: longer than the 50 ms the program takes for a bounce


def outlined(tree, node):
    """The node shows the selection outline (its child named 已选中)."""
    children = (node.get_child_at_index(i) for i in range(node.get_child_count()))
    return any(child is not None and _name(child) == "已选中" and _showing(child) for child in children)


def highlighted(tree):
    """The stop highlighted now: a card's slot, "deal", or None."""
    deal = tree.deal_button()
    if deal is not None and outlined(tree, deal):
        return "deal"
    table_x = tree.table_origin()[0]
    for image in tree.all("image", tree.table()):
        if _showing(image) and outlined(tree, image):
            return (_extents(image)[0] - table_x - FIRST_CARD_LEFT) // CARD_STEP + 1
    return None


def press(session):
    session.xdotool("keydown", "space")
    time.sleep(HELD)
    session.xdotool("keyup", "space")


def press_when(session, tree, stop, what):
    """Waits for the highlight to come to `stop` and presses at once, so the
    press has the whole step (on a slow machine the tree is read late: a
    highlight found already there may be about to move on); returns the
    cards as they lay when it was pressed."""
    tree.wait_for(lambda: highlighted(tree) != stop, 20, f"the highlight to leave {what}")
    tree.wait_for(lambda: highlighted(tree) == stop, 20, f"the highlight on {what}")
    cards = tree.cards()
    press(session)
    return cards


def rows_after(results, count, what):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        rows = the_log(results, "小明") if any(results.iterdir()) else []
        if len(rows) >= count:
            return rows
        time.sleep(0.2)
    check(False, f"no row {count} in the log after {what}")


def answer(session, tree, results, current, right, count):
    cards = current.wait_for_deal()
    right_slot, wrong_slot = current.slots(cards)
    slot = right_slot if right else wrong_slot
    at_press = press_when(session, tree, slot, f"card {slot}")
    rows = rows_after(results, count, f"the press on card {slot}")
    check(rows[-1][6] == at_press[slot][0] and rows[-1][8] == "key",
          f"card {slot} ({at_press[slot][0]}) was highlighted, the log says {rows[-1][6:9]}")
    check(rows[-1][7] == ("right" if right else "wrong"), f"the row {rows[-1]}")
    return rows


def case_one_key(session, content):
    results = content.parent / "results"
    results.mkdir()
    tree, main, menu_height = start_program(
        session, content, ["--scan", "1", "--results", str(results), "--pupil", "小明", "--game", "1"])
    current = Round(session, main, menu_height, tree, content, 1)
    current.wait_for_deal()
    session.xdotool("windowfocus", "--sync", main)
    stops = []
    for _ in range(4):
        tree.wait_for(lambda: highlighted(tree) not in (None, *stops[-1:]), 5, "the highlight to step")
        stops.append(highlighted(tree))
    check(all(b == a % 6 + 1 for a, b in zip(stops, stops[1:]) if a != "deal" and b != "deal"),
          f"the highlight went {stops}")

    answer(session, tree, results, current, False, 1)
    # Late for that card: pressed during the wait after the answer.
    time.sleep(0.35)
    press(session)
    time.sleep(1.5)
    check(len(the_log(results, "小明")) == 1, "a press during the wait after an answer answered a card")
    answer(session, tree, results, current, True, 2)
    # The round is closed: the highlight goes to the deal button, and a press deals.
    press_when(session, tree, "deal", "the deal button")
    tree.wait_for(lambda: len(tree.cards()) == 5, 20, "a new deal from the press on the deal button")
    rows = answer(session, tree, results, current, True, 3)
    check(rows[-1][4] == "2", f"the answer after the scan's deal is in round {rows[-1][4]}")
    # F2 is the teacher's and still deals.
    session.xdotool("key", "F2")
    tree.wait_for(lambda: len(tree.cards()) == 5, 20, "the deal of F2")
    answer(session, tree, results, current, True, 4)
    check([r[4] for r in the_log(results, "小明")] == ["1", "1", "2", "3"], "the rounds the log names")


def main():
    if not in_private_session():
        return run_in_private_session()
    args = smoke_arguments()
    return run_in_content_copy(args.content, fresh_folder(args.out / "switch-scan"), args.close_window, args.program,
                               case_one_key, prefix="tesselka-scan-")


if __name__ == "__main__":
    sys.exit(main())

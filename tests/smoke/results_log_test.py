#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The results log of the real program under Xvfb.

    results_log_test.py <case> --program P --content DIR --out DIR --close-window H

six-answers: with --results DIR --pupil 小明, a drag, a click and a key
answer in each game give six rows whose every field is what was played (the
names read from the program's accessible tree, the way a screen reader
hears them).
killed-after-four: without --pupil the name box asks for one; the program is
killed (SIGKILL) after the fourth answer, and the log holds four whole rows.
read-only-folder: a folder the program cannot write to gives one box, and
the game plays on without another.
game-start, game-start-from-settings: a start in a game (--game 1, or
game=1 in the settings file with the name box first) logs its rounds from 1,
and the first answer's time is counted from the deal the pupil saw.
review-carried-over: logs of an earlier lesson in DIR (one of today's form,
one written before the log named the cards dealt) say 小明 confused three
items; a new start with --review deals all three together within its first
five rounds (a uniform deal does so in a round 0.4 % of the time).

Runs in a D-Bus session of its own, as every_pupil_test.py does.
"""

import csv
import io
import os
import re
import signal
import socket
import sys
import time
from datetime import datetime, timezone
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from accessible_tree import AccessibleTree, _name as accessible_name  # noqa: E402
from every_pupil_test import ByClicks, ByKeys, Round  # noqa: E402
from smoke_test import check_main_window_size, wait_for_main_window  # noqa: E402
from xsession import (BOX_TITLE, SmokeFailure, check, fresh_folder, in_private_session, run_in_content_copy,  # noqa: E402
                      run_in_private_session, smoke_arguments)

HEADER = "time,pupil,machine,game,round,target,chosen,result,how,ms,score,dealt"
NAME_BOX_TITLE = "^成绩记录$"

# (game, round, right?, way, score after): the answers played, in order. A
# right answer ends its round; F2 deals the next one. Choosing a game deals
# its first round.
PLAN = [
    (1, 1, False, "drag", -5),
    (1, 1, True, "click", 5),
    (1, 2, False, "key", 0),
    (2, 3, True, "drag", 10),
    (2, 4, False, "click", 5),
    (2, 4, True, "key", 15),
]


def give_answer(round_, way, slot, cards):
    session = round_.session
    if way == "drag":
        x, y, w, h = cards[slot][1]
        # A pointer coming into the window enters it without a move: it is
        # moved once on the card first, which lifts the card to be dragged.
        session.xdotool("mousemove", x + w // 2 - 10, y + h // 2 - 10)
        # Dropped with its corner inside the frame: a card exactly over the
        # frame has its corners on the frame's edge, which is no hit.
        frame_x, frame_y = round_.frame_area[0] - 2, round_.frame_area[1] - 2
        session.drag((x + w // 2, y + h // 2), (frame_x + 10 + w // 2, frame_y + 14 + h // 2))
    elif way == "click":
        ByClicks.pick(round_, slot, cards)
        ByClicks.put_into_frame(round_)
    else:
        ByKeys.key(session, str(slot), "Return")


def wait_for_full_row(round_):
    """Five cards lie in the row: a round is open (after a right answer the
    card stays in the frame and only four show)."""
    round_.tree.wait_for(lambda: len(round_.tree.cards()) == 5, 20, "five cards in the row")
    return round_.tree.cards()


def play(session, content, tree, main, menu_height, answers):
    """Plays the first `answers` answers of PLAN; returns what each one put
    into the frame and what lay on the table: (target, chosen, the five
    cards left to right)."""
    played, current = [], None
    for game, round_number, right, way, score in PLAN[:answers]:
        if current is None or current.game != game:
            ByClicks.choose_game(session, main, menu_height, game)
            current = Round(session, main, menu_height, tree, content, game)
            current.wait_for_deal()
            current.rounds_seen = round_number
        elif round_number != current.rounds_seen:
            ByKeys.key(session, "F2")
            current.rounds_seen = round_number
        cards = wait_for_full_row(current)
        target = tree.asked_name()
        right_slot, wrong_slot = current.slots(cards)
        slot = right_slot if right else wrong_slot
        give_answer(current, way, slot, cards)
        tree.wait_for(lambda: tree.score_text() == f"得分：{score}", 15, f"the score {score} after a {way} answer")
        session.screenshot(f"answer-{len(played) + 1}-{way}")
        played.append((target, cards[slot][0], [cards[n][0] for n in sorted(cards)]))
        # A wrong card goes back; the clip of the answer is left to hide.
        tree.wait_for(lambda: not tree.clip_showing(), 10, "the answer clip to hide")
    return played


def start_program(session, content, args):
    listening = AccessibleTree.listen()
    session.start([session.program_path, *args], content, extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    tree = AccessibleTree.attach("tesselka", listening)
    main = wait_for_main_window(session)
    return tree, main, check_main_window_size(session, main)


def the_log(folder, pupil):
    logs = list(folder.iterdir())
    check(len(logs) == 1, f"expected one log in the results folder, found {[p.name for p in logs]}")
    pattern = rf"^.+-{re.escape(pupil)}-\d{{8}}-\d{{6}}\.csv$"
    check(re.match(pattern, logs[0].name), f"the log is named {logs[0].name!r}")
    data = logs[0].read_bytes()
    check(data.startswith(b"\xef\xbb\xbf" + HEADER.encode() + b"\r\n"), f"the log starts {data[:80]!r}")
    check(data.endswith(b"\r\n"), f"the log ends in half a row: {data[-80:]!r}")
    rows = list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline="")))
    check(rows[0] == HEADER.split(","), f"the header reads {rows[0]}")
    return rows[1:]


def check_rows(rows, played, pupil, started, ended):
    check(len(rows) == len(played), f"{len(played)} answers gave {len(rows)} rows: {rows}")
    for row, (game, round_number, right, way, score), (target, chosen, dealt) in zip(rows, PLAN, played):
        check(len(row) == 12, f"a row of {len(row)} fields: {row}")
        when = datetime.fromisoformat(row[0])
        check(when.tzinfo is not None and started <= when <= ended, f"the time {row[0]} (run {started} to {ended})")
        expected = [pupil, socket.gethostname(), str(game), str(round_number), target, chosen,
                    "right" if right else "wrong", way]
        check(row[1:9] == expected, f"the row {row} does not say {expected}")
        check(0 < int(row[9]) < 120_000, f"{row[9]} ms from the deal to the answer")
        check(row[10] == str(score), f"the score {row[10]} after a {way} answer (expected {score})")
        check(row[11].split("\n") == dealt, f"the cards dealt {row[11]!r}, the table showed {dealt}")


def now():
    return datetime.now(timezone.utc).replace(microsecond=0)


def case_six_answers(session, content):
    results = content.parent / "results"
    results.mkdir()
    started = now()
    tree, main, menu_height = start_program(session, content, ["--results", str(results), "--pupil", "小明"])
    check(not session.visible(NAME_BOX_TITLE), "the name box came although --pupil was given")
    played = play(session, content, tree, main, menu_height, len(PLAN))
    check(not session.visible(BOX_TITLE), "a box came up while the answers were logged")
    check_rows(the_log(results, "小明"), played, "小明", started, now())
    session.request_close(main)
    box = session.wait_for_window(BOX_TITLE, 30, "the closing summary")
    session.press_enter_on(box)
    check(session.wait_exit() == 0, "the program did not end normally")
    check(len(the_log(results, "小明")) == len(PLAN), "closing the program changed the log")


def case_killed_after_four(session, content):
    results = content.parent / "results"
    results.mkdir()
    started = now()
    tree, main, menu_height = start_program(session, content, ["--results", str(results)])
    box = session.wait_for_window(NAME_BOX_TITLE, 30, "the box asking for the pupil's name")
    session.xdotool("windowfocus", "--sync", box)
    session.xdotool("type", "--delay", "50", "Lily Ann")
    session.xdotool("key", "Return")
    session.wait_gone(NAME_BOX_TITLE, 10, "the name box")
    played = play(session, content, tree, main, menu_height, 4)
    session.program.send_signal(signal.SIGKILL)
    session.program.wait(timeout=10)
    # The name is kept as typed in the rows; the file name has its safe form.
    check_rows(the_log(results, "Lily_Ann"), played, "Lily Ann", started, now())


def read_only_folder(folder):
    """The command prefix that starts the program with `folder` read-only: a
    read-only mount in a namespace of its own for root (who may write
    anywhere else), the folder's mode for anyone else."""
    if os.geteuid() != 0:
        folder.chmod(0o555)
        return []
    return ["unshare", "--mount", "sh", "-c", 'mount -t tmpfs -o ro,size=64k tmpfs "$0" && exec "$@"', str(folder)]


def case_read_only_folder(session, content):
    results = content.parent / "results"
    results.mkdir()
    prefix = read_only_folder(results)
    listening = AccessibleTree.listen()
    session.start([*prefix, session.program_path, "--results", str(results), "--pupil", "小明"], content,
                  extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    tree = AccessibleTree.attach("tesselka", listening)
    box = session.wait_for_window(BOX_TITLE, 60, "the box about the results folder")
    session.screenshot("read-only-box", box)
    said = tree.wait_for(lambda: [name for name in map(accessible_name, tree.all("label")) if str(results) in name],
                         10, "the box's text naming the folder")
    # A read-only mount says so; a folder without write permission is named for that.
    check(("只能读" in said[0] or "权限" in said[0]) and "游戏照常进行" in said[0], f"the box says {said[0]!r}")
    session.press_enter_on(box)
    session.wait_gone(BOX_TITLE, 10, "the box about the results folder")
    main = wait_for_main_window(session)
    menu_height = check_main_window_size(session, main)
    play(session, content, tree, main, menu_height, 3)
    check(not session.visible(BOX_TITLE), "a second box came up while playing without a log")
    session.request_close(main)
    summary = session.wait_for_window(BOX_TITLE, 30, "the closing summary")
    session.press_enter_on(summary)
    check(session.wait_exit() == 0, "the program did not end normally")


# A start that deals at once (--game 1, or game=1 in the settings file): the
# answers played by keys, F2 between the rounds; (round, right?).
GAME_START_PLAN = [(1, True), (2, False), (2, True), (3, True)]


def play_from_game_start(session, content, tree, main, menu_height):
    current = Round(session, main, menu_height, tree, content, 1)
    current.wait_for_deal()
    session.xdotool("windowfocus", "--sync", main)
    score, seen = 0, 1
    for round_number, right in GAME_START_PLAN:
        if round_number != seen:
            ByKeys.key(session, "F2")
            seen = round_number
        cards = wait_for_full_row(current)
        right_slot, wrong_slot = current.slots(cards)
        ByKeys.key(session, str(right_slot if right else wrong_slot), "Return")
        score += 10 if right else -5
        tree.wait_for(lambda: tree.score_text() == f"得分：{score}", 15, f"the score {score}")
        tree.wait_for(lambda: not tree.clip_showing(), 10, "the answer clip to hide")


def check_game_start_rows(rows, name_box_wait=None):
    check([(r[3], r[4], r[7]) for r in rows] ==
          [("1", str(n), "right" if ok else "wrong") for n, ok in GAME_START_PLAN],
          f"the rows' game, round and result: {[(r[3], r[4], r[7]) for r in rows]}")
    if name_box_wait is not None:
        check(int(rows[0][9]) < name_box_wait * 1000,
              f"the first answer took {rows[0][9]} ms: counted from before the name box's {name_box_wait} s")


def end_with_summary(session, main):
    session.request_close(main)
    box = session.wait_for_window(BOX_TITLE, 30, "the closing summary")
    session.press_enter_on(box)
    check(session.wait_exit() == 0, "the program did not end normally")


def case_game_start(session, content):
    """--game 1 with --pupil: the first deal is the log's round 1."""
    results = content.parent / "results"
    results.mkdir()
    tree, main, menu_height = start_program(
        session, content, ["--game", "1", "--results", str(results), "--pupil", "小明"])
    play_from_game_start(session, content, tree, main, menu_height)
    end_with_summary(session, main)
    check_game_start_rows(the_log(results, "小明"))


def case_game_start_from_settings(session, content):
    """game=1 in the settings file and the name box: the box comes before the
    first deal, and the first answer's time does not count the typing."""
    results = content.parent / "results"
    results.mkdir()
    config = content.parent / "config" / "tesselka"
    config.mkdir(parents=True)
    (config / "tesselka.conf").write_text("[General]\ngame=1\n")
    listening = AccessibleTree.listen()
    session.start([session.program_path, "--results", str(results)], content,
                  extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "XDG_CONFIG_HOME": str(config.parent),
                             "XDG_CONFIG_DIRS": str(content.parent / "no-system-config")})
    tree = AccessibleTree.attach("tesselka", listening)
    box = session.wait_for_window(NAME_BOX_TITLE, 60, "the box asking for the pupil's name")
    waited = 4
    time.sleep(waited)  # a pupil slow to type
    session.xdotool("windowfocus", "--sync", box)
    session.xdotool("type", "--delay", "50", "Lily")
    session.xdotool("key", "Return")
    session.wait_gone(NAME_BOX_TITLE, 10, "the name box")
    main = wait_for_main_window(session)
    menu_height = check_main_window_size(session, main)
    play_from_game_start(session, content, tree, main, menu_height)
    end_with_summary(session, main)
    check_game_start_rows(the_log(results, "Lily"), name_box_wait=waited)


# Last week's lesson, two logs: three items confused and never put right,
# one put right at the first try in a later round.
EARLIER_ROWS = [
    ("软驱", "软盘", "wrong"), ("光驱", "光盘", "wrong"), ("主板", "CPU", "wrong"),
]
LATER_ROWS = [("主板", "主板", "right"), ("耳机", "音箱", "wrong")]
CONFUSED = {"软驱", "光驱", "耳机"}
# What each was put in the frame for instead: it comes back beside it.
LOOK_ALIKES = {"软驱": "软盘", "光驱": "光盘", "耳机": "音箱"}


def plant_earlier_logs(results):
    old_header = HEADER.rsplit(",", 1)[0]
    rows = [f"2026-01-05T09:0{i}:00+08:00,小明,pc-7,1,{i + 1},{t},{c},{r},click,900,0"
            for i, (t, c, r) in enumerate(EARLIER_ROWS)]
    (results / "pc_7-小明-20260105-090000.csv").write_bytes(
        ("\ufeff" + old_header + "\r\n" + "".join(row + "\r\n" for row in rows)).encode())
    rows = [f"2026-01-06T09:0{i}:00+08:00,小明,pc-7,1,{i + 1},{t},{c},{r},click,900,0,\"{t}\n{c}\nA\nB\nC\""
            for i, (t, c, r) in enumerate(LATER_ROWS)]
    (results / "pc_7-小明-20260106-090000.csv").write_bytes(
        ("\ufeff" + HEADER + "\r\n" + "".join(row + "\r\n" for row in rows)).encode())
    # Another pupil's confusions are not 小明's.
    (results / "pc_8-小红-20260106-090000.csv").write_bytes(
        ("\ufeff" + HEADER + "\r\n2026-01-06T09:00:00+08:00,小红,pc-8,1,1,键盘,鼠标,wrong,click,900,0,\r\n").encode())


def case_review_carried_over(session, content):
    results = content.parent / "results"
    results.mkdir()
    plant_earlier_logs(results)
    tree, main, menu_height = start_program(
        session, content, ["--game", "1", "--review", "--results", str(results), "--pupil", "小明"])
    current = Round(session, main, menu_height, tree, content, 1)
    current.wait_for_deal()
    session.xdotool("windowfocus", "--sync", main)
    tables = []
    for round_number in range(1, 6):
        if round_number > 1:
            session.xdotool("windowfocus", "--sync", main)
            ByKeys.key(session, "F2")
            # The deal is at once; its names reach the accessible tree soon
            # after, later on a busy machine.
            try:
                tree.wait_for(lambda: {name for name, _ in tree.cards().values()} != tables[-1], 10, "the next deal")
            except SmokeFailure:
                print(f"round {round_number}: the same five cards as before, or the deal was not seen", flush=True)
        cards = wait_for_full_row(current)
        tables.append({name for name, _ in cards.values()})
        session.screenshot(f"review-round-{round_number}")
        met = {item for item, alike in LOOK_ALIKES.items() if any({item, alike} <= table for table in tables)}
        if met == CONFUSED:
            break
    # Each comes back with what it was confused with; three pairs are six
    # cards, more than one table holds. A uniform deal shows all three pairs
    # within five rounds a few times in a thousand.
    check(met == CONFUSED, f"of last week's confused items {sorted(CONFUSED)} only {sorted(met)} lay beside "
                           f"their look-alikes in {len(tables)} rounds: {tables}")
    session.request_close(main)
    check(session.wait_exit() == 0, "the program did not end normally")


CASES = {
    "review-carried-over": case_review_carried_over,
    "game-start": case_game_start,
    "game-start-from-settings": case_game_start_from_settings,
    "six-answers": case_six_answers,
    "killed-after-four": case_killed_after_four,
    "read-only-folder": case_read_only_folder,
}


def main():
    if not in_private_session():
        return run_in_private_session()
    args = smoke_arguments(CASES)
    return run_in_content_copy(args.content, fresh_folder(args.out / args.case), args.close_window, args.program,
                               CASES[args.case], prefix="tesselka-results-")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays both games on the real program under Xvfb without dragging.

    every_pupil_test.py <case> --program P --content DIR --out DIR --close-window H

clicks-only: the games are chosen from the menus and answered with clicks.
keys-only: the games are chosen with F10 and the arrow keys and answered
with the keys. In each game one wrong and one right answer are given.

The program runs with its AT-SPI bridge on, in a D-Bus session of this
script's own with a runtime folder of its own (the accessibility bus puts its
socket there, so runs side by side, or a desktop's own bus, never meet). The
accessible tree is what tells
the driver which card is right, as it would tell a screen reader; that every
card is named by its item is checked against the pictures on the screen.
"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from accessible_tree import AccessibleTree  # noqa: E402
from smoke_test import (CLIENT_WIDTH, FRAME, STATUS_HEIGHT, TABLE_AND_STATUS_HEIGHT,  # noqa: E402
                        check_main_window_size, close_after_answers, open_menu_item,
                        wait_for_main_window)
from xsession import (Picture, check, fresh_folder, in_private_session,  # noqa: E402
                      run_in_content_copy, run_in_private_session, smoke_arguments)

OUTLINE_BAND = (255, 200, 0)
FRAME_HEIGHTS = {1: 120, 2: 145}


def catalogue_names(content):
    text = (content / "image" / "0.txt").read_bytes().decode("gbk")
    return text.replace("\r\n", "\n").replace("\r", "\n").rstrip("\n").split("\n")


def item_picture(content, names, name, game):
    number = names.index(name) + 1
    return content / "image" / (f"{number}.jpg" if game == 1 else f"a{number}.jpg")


def mean_difference(a, b):
    check(len(a.pixels) == len(b.pixels), "pictures of different sizes compared")
    return sum(abs(x - y) for x, y in zip(a.pixels, b.pixels)) / len(a.pixels)


class Round:
    """One round on the screen: the window, its accessible tree, the catalogue."""

    def __init__(self, session, window, menu_height, tree, content, game):
        self.session, self.window, self.tree = session, window, tree
        self.content, self.game = content, game
        self.names = catalogue_names(content)
        x, y, _, _ = session.geometry(window)
        height = menu_height + TABLE_AND_STATUS_HEIGHT
        self.status_area = (x + 8, y + height - STATUS_HEIGHT + 4, CLIENT_WIDTH - 16, STATUS_HEIGHT - 8)
        table_x, table_y = tree.table_origin()
        self.frame_area = (table_x + FRAME[0] + 2, table_y + FRAME[1] + 2, FRAME[2] - 4, FRAME_HEIGHTS[game] - 4)

    def frame_centre(self):
        x, y, w, h = self.frame_area
        return x + w // 2, y + h // 2

    def shot(self, name):
        path = self.session.screenshot(f"game{self.game}-{name}")
        return lambda area: Picture.load(path, crop=area)

    def wait_for_deal(self):
        """Waits until the tree shows the game's question and five named
        cards; returns {slot: (name, box)}."""
        wording = "的名称放进来" if self.game == 2 else "的图片放进来"
        self.tree.wait_for(lambda: wording in self.tree.frame_name() and len(self.tree.cards()) == 5,
                           20, f"the deal of game {self.game} in the accessible tree")
        return self.tree.cards()

    def check_cards_named_by_their_items(self, cards):
        """Each card's name is a catalogue item, and the picture on the screen
        is that item's picture (or name card), not another dealt one's."""
        shot = self.shot("dealt")
        dealt = {slot: name for slot, (name, _) in cards.items()}
        for slot, (name, box) in cards.items():
            check(name in self.names, f"card {slot} is named {name!r}, which is no catalogue item")
            shown = shot(box)
            named = mean_difference(shown, Picture.load(item_picture(self.content, self.names, name, self.game)))
            check(named < 8, f"card {slot} ({name}) does not show its item's picture (difference {named:.1f})")
            for other in set(dealt.values()) - {name}:
                elsewhere = mean_difference(shown, Picture.load(item_picture(self.content, self.names, other, self.game)))
                check(elsewhere > named, f"card {slot} ({name}) looks more like {other}")

    def slots(self, cards):
        asked = self.tree.asked_name()
        right = [slot for slot, (name, _) in cards.items() if name == asked]
        wrong = [slot for slot, (name, _) in cards.items() if name != asked]
        check(right and wrong, f"asked for {asked!r} among {[n for n, _ in cards.values()]}")
        return right[0], wrong[0]

    def expect_answer(self, said, score, before):
        self.tree.wait_for(lambda: self.tree.clip_name() == said and self.tree.score_text() == score, 10,
                           f"the answer {said} and the score {score} in the accessible tree")
        time.sleep(0.5)
        shot = self.shot(f"answered-{score}")
        check(shot(self.status_area).pixels != before["status"].pixels, "the status bar did not change")
        return shot


def play_round(round_, way):
    """One wrong answer, then the right one, in the game just chosen."""
    cards = round_.wait_for_deal()
    round_.check_cards_named_by_their_items(cards)
    right, wrong = round_.slots(cards)
    shot = round_.shot("before")
    before = {"status": shot(round_.status_area), "frame": shot(round_.frame_area),
              "wrong": shot(cards[wrong][1])}
    way.pick(round_, wrong, cards)
    round_.tree.wait(0.5)
    picked = round_.shot("picked")(cards[wrong][1])
    check(picked.pixel(3, 3) == OUTLINE_BAND and picked.pixel(60, picked.height - 4) == OUTLINE_BAND,
          f"no selection outline round the picked card: {picked.pixel(3, 3)}")
    way.put_into_frame(round_)
    shot = round_.expect_answer("错误", "得分：-5", before)
    check(shot(cards[wrong][1]).pixels == before["wrong"].pixels, "the wrong card did not go back to its place")
    way.pick(round_, right, cards, after=wrong)
    way.put_into_frame(round_, last=True)
    shot = round_.expect_answer("正确", "得分：5", before)
    check(shot(round_.frame_area).pixels != before["frame"].pixels, "the card was not put into the frame")
    said = round_.tree.said_by("notification", "object:state-changed:showing")
    check("错误" in said and "正确" in said, f"the answers' notifications showed as {said}")
    # The screen settles before the next game is chosen from the menu.
    round_.tree.wait_for(lambda: not round_.tree.clip_showing(), 10, "the answer clip to hide")


class ByClicks:
    @staticmethod
    def choose_game(session, window, menu_height, game):
        open_menu_item(session, window, menu_height, caption_index=1, item_index=game - 1, item_count=2)

    @staticmethod
    def pick(round_, slot, cards, after=None):
        x, y, w, h = cards[slot][1]
        round_.session.xdotool("mousemove", x + w // 2, y + h // 2)
        time.sleep(0.3)
        round_.session.xdotool("click", 1)

    @staticmethod
    def put_into_frame(round_, last=False):
        round_.session.xdotool("mousemove", *round_.frame_centre())
        time.sleep(0.3)
        round_.session.xdotool("click", 1)


class ByKeys:
    @staticmethod
    def key(session, *names):
        for name in names:
            session.xdotool("key", name)
            time.sleep(0.25)

    @classmethod
    def choose_game(cls, session, window, menu_height, game):
        session.xdotool("windowfocus", "--sync", window)
        # F10 opens the first menu; Right goes on to 游戏选择 on its first item.
        cls.key(session, "F10", "Right", *(["Down"] * (game - 1)), "Return")

    @classmethod
    def pick(cls, round_, slot, cards, after=None):
        if after is None:
            cls.key(round_.session, str(slot))
        else:
            # From the card tried last, the first game moves on with the
            # arrows, the second with Tab.
            step = "Right" if round_.game == 1 else "Tab"
            cls.key(round_.session, *([step] * ((slot - after) % 5)))

    @classmethod
    def put_into_frame(cls, round_, last=False):
        cls.key(round_.session, "space" if last else "Return")


def play_both_games(session, content, way):
    listening = AccessibleTree.listen()
    session.start([session.program_path], content, extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    tree = AccessibleTree.attach("tesselka", listening)
    main = wait_for_main_window(session)
    menu_height = check_main_window_size(session, main)
    time.sleep(1.0)
    for game in (1, 2):
        way.choose_game(session, main, menu_height, game)
        play_round(Round(session, main, menu_height, tree, content, game), way)
    focus = tree.said_by("image", "focus:")
    check(len(focus) >= 4, f"the picked cards were not told as the place of the keys: {focus}; "
                           f"events seen: {sorted(set(kind for kind, _, _ in tree.events))}")
    close_after_answers(session, main)


CASES = {
    "clicks-only": lambda session, content: play_both_games(session, content, ByClicks),
    "keys-only": lambda session, content: play_both_games(session, content, ByKeys),
}


def main():
    if not in_private_session():
        return run_in_private_session()
    args = smoke_arguments(CASES)
    return run_in_content_copy(args.content, fresh_folder(args.out / args.case), args.close_window, args.program,
                               CASES[args.case], prefix="tesselka-every-pupil-")


if __name__ == "__main__":
    sys.exit(main())

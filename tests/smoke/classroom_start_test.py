#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A start the teacher chose: `--game 2 --no-music`, or the same from the
settings file, starts in 游戏２ with 开启音乐 on the menu bar. What the window
shows is read from its accessible tree (AT-SPI), as a screen reader reads it.

    classroom_start_test.py <case> --program P --content DIR --out DIR --close-window H
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from accessible_tree import AccessibleTree  # noqa: E402
from xsession import (MAIN_TITLE, check, fresh_folder, in_private_session, run_in_content_copy,  # noqa: E402
                      run_in_private_session, smoke_arguments)


def menu_bar_captions(tree):
    bar = tree.find("menu bar")
    check(bar is not None, "no menu bar in the accessible tree")
    return [bar.get_child_at_index(i).get_name() for i in range(bar.get_child_count())]


def starts_in_game_2_without_music(session, content, arguments, extra_env):
    listening = AccessibleTree.listen()
    session.start([session.program_path, *arguments], content,
                  extra_env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", **extra_env})
    tree = AccessibleTree.attach("tesselka", listening)
    window = session.wait_for_window(MAIN_TITLE, 60, "the main window")
    tree.wait_for(lambda: tree.frame_name().startswith("目标框：框里是"), 30, "the frame of 游戏２")
    check(len(tree.cards()) == 5, f"游戏２ has not dealt five cards: {tree.cards()}")
    captions = menu_bar_captions(tree)
    check("开启音乐" in captions and "关闭音乐" not in captions, f"the menu bar shows {captions}")
    session.screenshot("game-2-no-music", window)
    session.request_close(window)
    check(session.wait_exit() == 0, "the program did not end cleanly")


def case_options(session, content):
    starts_in_game_2_without_music(session, content, ["--game", "2", "--no-music"], {})


def case_settings_file(session, content):
    user = content.parent / "user-config"
    (user / "tesselka").mkdir(parents=True)
    (user / "tesselka" / "tesselka.conf").write_text("[General]\ngame=2\nmusic=false\n")
    starts_in_game_2_without_music(session, content, [], {"XDG_CONFIG_HOME": str(user),
                                                          "XDG_CONFIG_DIRS": str(content.parent / "none")})


CASES = {"options": case_options, "settings-file": case_settings_file}


def main():
    if not in_private_session():
        return run_in_private_session()
    args = smoke_arguments(CASES)
    return run_in_content_copy(args.content, fresh_folder(args.out / ("game-2-no-music-" + args.case)),
                               args.close_window, args.program, CASES[args.case], prefix="tesselka-classroom-")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The classroom's starts on screens of a classroom's sizes: a zoomed window
that plays as at 1x, pages sharp at 2x, a projector's screen filled, a kiosk
that only the teacher's keys close, and a settings file that does what the
options do.

    classroom_test.py <case> --program P --content DIR --out DIR --close-window H
"""

import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from xsession import (BOX_TITLE, MAIN_TITLE, Picture, check, fresh_folder, run_in_content_copy,  # noqa: E402
                      smoke_arguments)

LARGE, PROJECTOR = (2560, 1440), (1280, 720)
# A screen whose full screen takes the table at exactly 2x: 2.25 would not fit.
FILLED_AT_2 = (1600, 1000)
TABLE_AND_STATUS_HEIGHT, TABLE_OFFSET = 452, (4, 6)
TABLE_SIZE = (685, 423)


def one_name_catalogue(content):
    """Every card then carries the target's name: any hit is right."""
    (content / "image" / "0.txt").write_bytes("主板\r\n".encode("gbk") * 5)


def main_window(session):
    window = session.wait_for_window(MAIN_TITLE, 60, "the main window")
    time.sleep(1.5)
    return window


def f11(session, window):
    """Presses F11 and returns the window at its new size and zoom: the same
    window, zoomed in place, not one made anew."""
    before = session.geometry(window)
    session.xdotool("windowfocus", "--sync", window)
    session.xdotool("key", "F11")
    session.wait_for_new_size(window, before, 30, "the main window's new size after F11")
    check(session.visible(MAIN_TITLE) == [window], f"F11 left the windows {session.visible(MAIN_TITLE)}, not {window}")
    time.sleep(1.5)
    return window


class Zoomed:
    """Table points on the screen for a window zoomed by `factor`."""

    def __init__(self, session, window, factor):
        self.x, self.y, self.width, self.height = session.geometry(window)
        self.factor = factor
        self.menu = self.height - round(TABLE_AND_STATUS_HEIGHT * factor)

    def point(self, tx, ty):
        return (self.x + round((TABLE_OFFSET[0] + tx) * self.factor),
                self.y + self.menu + round((TABLE_OFFSET[1] + ty) * self.factor))

    def table_area(self):
        """The table inside the window's own picture."""
        return (round(TABLE_OFFSET[0] * self.factor), self.menu + round(TABLE_OFFSET[1] * self.factor),
                round(TABLE_SIZE[0] * self.factor), round(TABLE_SIZE[1] * self.factor))

    def status_area(self):
        status = round(19 * self.factor)
        return (8, self.height - status + 4, self.width - 16, status - 8)


class FullScreenTable:
    """Table points on a full screen's picture, the table at `factor` in the
    middle of the dark margin: found from the margin's edge round its frame."""

    def __init__(self, shot, factor):
        margin = shot.pixel(2, shot.height // 2)
        row, column = shot.height // 2, shot.width // 2
        left = next(x for x in range(shot.width) if shot.pixel(x, row) != margin)
        right = next(x for x in range(shot.width - 1, 0, -1) if shot.pixel(x, row) != margin)
        below_menu = next(y for y in range(shot.height) if shot.pixel(column, y) == margin)
        top = next(y for y in range(below_menu, shot.height) if shot.pixel(column, y) != margin)
        self.margins = (left, shot.width - 1 - right)
        self.framed_width = right - left + 1
        self.factor = factor
        self.x, self.y = left + round(TABLE_OFFSET[0] * factor), top + round(TABLE_OFFSET[1] * factor)
        self.status_top = shot.height - round(19 * factor)
        self.screen_width = shot.width

    def point(self, tx, ty):
        return self.x + round(tx * self.factor), self.y + round(ty * self.factor)

    def table_area(self):
        return self.x, self.y, round(TABLE_SIZE[0] * self.factor), round(TABLE_SIZE[1] * self.factor)

    def status_area(self):
        return 8, self.status_top + 4, self.screen_width - 16, round(19 * self.factor) - 8


def check_on_screen(session, window, screen, what):
    x, y, width, height = session.geometry(window)
    check(x >= 0 and y >= 0 and x + width <= screen[0] and y + height <= screen[1],
          f"{what}: the window {width}x{height}+{x}+{y} is not wholly on the {screen[0]}x{screen[1]} screen")
    return x, y, width, height


def case_zoom_2_plays_as_at_1x(session, content):
    """At 2x a drop is judged in table pixels: the card's corner exactly on
    the frame's corner misses, one table pixel further in scores."""
    one_name_catalogue(content)
    session.start([session.program_path, "--zoom", "2", "--game", "1"], content)
    window = main_window(session)
    zoomed = Zoomed(session, window, 2)
    check(zoomed.width == 693 * 2, f"the window is {zoomed.width} wide at 2x, not {693 * 2}")
    grab = (22 + 60, 224 + 60)  # the first card's centre: its corner is 60 table pixels away
    frame_corner = (280 + 121, 16 + 120)

    def status():
        return Picture.load(session.screenshot("status", window), crop=zoomed.status_area())
    before = status()
    # The card's top-left corner on the frame's bottom-right corner: a miss.
    session.drag(zoomed.point(*grab), zoomed.point(frame_corner[0] + 60, frame_corner[1] + 60))
    time.sleep(1.0)
    check(status().pixels == before.pixels, "a drop with the card's corner on the frame's corner scored at 2x")
    session.drag(zoomed.point(*grab), zoomed.point(frame_corner[0] + 59, frame_corner[1] + 59))
    time.sleep(1.0)
    scored = status()
    check(scored.difference_box(before) is not None,
          "a drop one table pixel inside the frame's corner did not score at 2x")
    # A new round answered by clicks: the card, then the frame.
    session.xdotool("key", "F2")
    time.sleep(1.0)
    session.xdotool("mousemove", *zoomed.point(152 + 60, 224 + 60))
    session.xdotool("click", 1)
    time.sleep(0.5)
    session.xdotool("mousemove", *zoomed.point(280 + 60, 16 + 60))
    session.xdotool("click", 1)
    time.sleep(1.0)
    check(status().difference_box(scored) is not None, "a card clicked into the frame did not score at 2x")
    session.request_close(window)
    box = session.wait_for_window(BOX_TITLE, 30, "the closing summary")
    session.screenshot("summary", box)
    session.press_enter_on(box)
    check(session.wait_exit() == 0, "the program did not end cleanly")


def mean_difference(a, b):
    check((a.width, a.height) == (b.width, b.height), f"{a.width}x{a.height} against {b.width}x{b.height}")
    return sum(abs(x - y) for x, y in zip(a.pixels, b.pixels)) / len(a.pixels)


def show_first_topic(session, zoomed):
    """The topic popup at the pointer, and its first item: 主板, image\\b1.jpg."""
    at = zoomed.point(300, 200)
    session.xdotool("mousemove", *at)
    session.xdotool("click", 3)
    time.sleep(0.8)
    session.xdotool("mousemove", at[0] + round(20 * zoomed.factor), at[1] + round(8 * zoomed.factor))
    time.sleep(0.3)
    session.xdotool("click", 1)
    time.sleep(1.5)


def check_page_is_sharp(session, content, shown):
    """The page shown, 1370 x 846 in its file b1.jpg, shows every pixel of
    it: it is near the file, and far nearer than a half-size picture doubled."""
    source = session.out_dir / "b1-full.png"
    halved = session.out_dir / "b1-half-doubled.png"
    subprocess.run(["convert", str(content / "image" / "b1.jpg"), str(source)], check=True)
    subprocess.run(["convert", str(content / "image" / "b1.jpg"), "-resize", "50%", "-resize", "1370x846!",
                    str(halved)], check=True)
    sharp, soft = mean_difference(shown, Picture.load(source)), mean_difference(shown, Picture.load(halved))
    print(f"mean difference from the file: {sharp:.2f}; from a half-size picture doubled: {soft:.2f}")
    check(sharp < 1.5, f"the page differs from its file by {sharp:.2f} a channel on average")
    check(sharp * 3 < soft, "the page is no sharper than a half-size picture doubled")


def case_zoom_2_page_is_sharp(session, content):
    """A topic page, 1370 x 846 in its file, shows every pixel of it at 2x."""
    session.start([session.program_path, "--zoom", "2"], content)
    window = main_window(session)
    zoomed = Zoomed(session, window, 2)
    show_first_topic(session, zoomed)
    check_page_is_sharp(session, content,
                        Picture.load(session.screenshot("page-at-2x", window), crop=zoomed.table_area()))
    session.request_close(window)
    check(session.wait_exit() == 0, "the program did not end cleanly")


def case_projector_auto(session, content):
    """--zoom auto, and a factor too large, keep the whole window on a 1280 x 720
    screen; a desktop zoomed by a QT_SCALE_FACTOR of its own is zoomed as much
    (the window's 473 at 1.25 fits the projector's 672 less a title bar, 1.5 does not)."""
    for arguments, environment, noted, wanted_width in ((["--zoom", "auto"], None, False, None),
                                                         (["--zoom", "2"], None, True, None),
                                                         (["--zoom", "auto"], {"QT_SCALE_FACTOR": "1.25"}, False, 866)):
        what = " ".join(arguments) + (f" with {environment}" if environment else "")
        session.start([session.program_path, *arguments, "--game", "1"], content, environment)
        window = main_window(session)
        _, _, width, _ = check_on_screen(session, window, PROJECTOR, what)
        check(width > 693, f"{what}: the window was not zoomed ({width} wide)")
        check(wanted_width is None or width == wanted_width, f"{what}: the window is {width} wide, not {wanted_width}")
        session.request_close(window)
        session.wait_exit()
        said = (session.out_dir / "program.log").read_text(errors="replace")
        check(("改为" in said) == noted, f"{what}: the terminal said {said!r}")


def case_projector_fullscreen(session, content):
    """--fullscreen fills the projector's screen; F11 gives a window that is
    wholly on it, at the zoom a start without full screen has, and back."""
    session.start([session.program_path, "--fullscreen"], content)
    window = main_window(session)
    geometry = session.geometry(window)
    check(geometry == (0, 0, *PROJECTOR), f"--fullscreen: the window is {geometry}")
    shot = Picture.load(session.screenshot("fullscreen", window))
    check(shot.pixel(2, PROJECTOR[1] // 2) == shot.pixel(PROJECTOR[0] - 3, PROJECTOR[1] // 2),
          "the margins left and right of the table differ")
    window = f11(session, window)
    _, _, width, _ = check_on_screen(session, window, PROJECTOR, "after F11")
    check(width == 693, f"after F11 the window is {width} wide, not the 693 of a start without full screen")
    session.screenshot("fullscreen-then-F11", window)
    window = f11(session, window)
    geometry = session.geometry(window)
    check(geometry == (0, 0, *PROJECTOR), f"F11 again: the window is {geometry}")
    session.request_close(window)
    check(session.wait_exit() == 0, "the program did not end cleanly")


def case_f11_zooms_to_fill_the_screen(session, content):
    """A start in a window: F11 fills the projector's screen with the table
    at the largest zoom that fits (1.5), where a click still plays; F11
    again gives back the window at 1x."""
    one_name_catalogue(content)
    session.start([session.program_path, "--game", "1"], content)
    window = main_window(session)
    check(session.geometry(window)[2] == 693, "the start is not the usual window")
    window = f11(session, window)
    check(session.geometry(window) == (0, 0, *PROJECTOR), f"after F11 the window is {session.geometry(window)}")
    table = FullScreenTable(Picture.load(session.screenshot("F11-full-screen", window)), 1.5)
    print(f"framed table {table.framed_width} wide, margins {table.margins}, table at {table.x},{table.y}")
    check(abs(table.framed_width - 693 * 1.5) <= 2, f"the framed table is {table.framed_width} wide, not 693 at 1.5x")
    check(abs(table.margins[0] - table.margins[1]) <= 1, f"the table is not in the middle: margins {table.margins}")

    def status():
        return Picture.load(session.screenshot("status", window), crop=table.status_area())
    before = status()
    # The second card clicked, then the frame: every card is right.
    session.xdotool("mousemove", *table.point(152 + 60, 224 + 60))
    session.xdotool("click", 1)
    time.sleep(0.5)
    session.xdotool("mousemove", *table.point(280 + 60, 16 + 60))
    session.xdotool("click", 1)
    time.sleep(1.0)
    check(status().difference_box(before) is not None, "a card clicked into the frame did not score at F11's zoom")
    window = f11(session, window)
    _, _, width, _ = check_on_screen(session, window, PROJECTOR, "F11 again")
    check(width == 693, f"F11 again gives a window {width} wide, not the 693 it was")
    session.request_close(window)
    box = session.wait_for_window(BOX_TITLE, 30, "the closing summary")
    session.screenshot("F11-summary", box)
    session.press_enter_on(box)
    check(session.wait_exit() == 0, "the program did not end cleanly")


def case_f11_page_is_sharp(session, content):
    """A topic page shown in the window at 1x, then F11 on a screen filled at
    2x: the page, 1370 x 846 in its file, is decoded again and shows every
    pixel of it, not its 1x picture doubled."""
    session.start([session.program_path], content)
    window = main_window(session)
    show_first_topic(session, Zoomed(session, window, 1))
    session.screenshot("page-at-1x", window)
    window = f11(session, window)
    check(session.geometry(window) == (0, 0, *FILLED_AT_2), f"after F11 the window is {session.geometry(window)}")
    shot_path = session.screenshot("page-after-F11", window)
    table = FullScreenTable(Picture.load(shot_path), 2)
    check_page_is_sharp(session, content, Picture.load(shot_path, crop=table.table_area()))
    session.request_close(window)
    check(session.wait_exit() == 0, "the program did not end cleanly")


def kiosk_survives_close_and_ends_with_the_teachers_keys(session, content, command, extra_env=None):
    session.start(command, content, extra_env)
    window = main_window(session)
    check(session.geometry(window) == (0, 0, *PROJECTOR), "the kiosk does not fill the screen")
    session.xdotool("windowfocus", "--sync", window)
    session.xdotool("key", "1")  # a card picked and put into the frame
    time.sleep(0.3)
    session.xdotool("key", "Return")
    time.sleep(1.0)
    session.request_close(window)
    time.sleep(1.5)
    check(session.program_alive(), "the kiosk ended on the window manager's close")
    check(not session.visible(BOX_TITLE), "the window manager's close showed a box in the kiosk")
    session.xdotool("windowfocus", "--sync", window)
    session.xdotool("key", "ctrl+shift+q")
    box = session.wait_for_window(BOX_TITLE, 30, "the closing summary after Ctrl+Shift+Q")
    session.screenshot("kiosk-summary", box)
    session.press_enter_on(box)
    check(session.wait_exit() == 0, "the kiosk did not end after its summary")


def case_kiosk(session, content):
    one_name_catalogue(content)
    kiosk_survives_close_and_ends_with_the_teachers_keys(
        session, content, [session.program_path, "--kiosk", "--game", "1"])


def case_kiosk_ends_over_a_box(session, content):
    """A box a pupil left open holds the keys: the name box of the results
    log, then (in a second start) an error box of the first deal. The
    teacher's keys end the kiosk from either."""
    one_name_catalogue(content)
    results = content.parent / "results"
    results.mkdir()
    session.start([session.program_path, "--kiosk", "--game", "1", "--results", str(results)], content)
    box = session.wait_for_window("^成绩记录$", 60, "the name box")
    session.xdotool("windowfocus", "--sync", box)
    session.xdotool("key", "ctrl+shift+q")
    check(session.wait_exit() == 0, "the kiosk did not end from the name box")
    (content / "image" / "1.jpg").unlink()
    session.start([session.program_path, "--kiosk", "--game", "1"], content)
    box = session.wait_for_window(BOX_TITLE, 60, "the box of the deal that failed")
    session.screenshot("kiosk-error-box", box)
    session.xdotool("windowfocus", "--sync", box)
    session.xdotool("key", "ctrl+shift+q")
    check(session.wait_exit() == 0, "the kiosk did not end from an error box")
    # Camera photos as cards, on one core: the first deal takes long enough
    # for the window to paint meanwhile, and the teacher's keys pressed over
    # the name box end the lesson inside that deal, before the program's
    # event loop has started. It must end all the same.
    photo = content.parent / "photo.jpg"
    subprocess.run(["convert", "-size", "6000x4000", "gradient:blue-yellow", "(", "-size", "6000x4000", "xc:gray50",
                    "+noise", "Gaussian", ")", "-compose", "overlay", "-composite", "-quality", "90", str(photo)],
                   check=True)  # grain like a camera's, slow to decode as a camera's is
    for n in range(1, 6):
        shutil.copyfile(photo, content / "image" / f"{n}.jpg")
    session.start(["taskset", "-c", "0", session.program_path, "--kiosk", "--game", "1", "--results", str(results)],
                  content)
    box = session.wait_for_window("^成绩记录$", 60, "the name box before a deal of camera photos")
    session.xdotool("windowfocus", "--sync", box)
    session.xdotool("key", "ctrl+shift+q")
    check(session.wait_exit() == 0, "the kiosk did not end from the name box before a deal of camera photos")


def case_kiosk_window_destroyed(session, content):
    """Another program destroys the kiosk's window: the lesson ends with its
    summary instead of running on without a window."""
    one_name_catalogue(content)
    session.start([session.program_path, "--kiosk", "--game", "1"], content)
    window = main_window(session)
    session.xdotool("windowfocus", "--sync", window)
    session.xdotool("key", "1")
    time.sleep(0.3)
    session.xdotool("key", "Return")
    time.sleep(1.0)
    session.xdotool("windowclose", window)
    box = session.wait_for_window(BOX_TITLE, 30, "the closing summary after the window was destroyed")
    session.screenshot("destroyed-window-summary", box)
    session.press_enter_on(box)
    check(session.wait_exit() == 0, "the program did not end after its window was destroyed")


def case_settings_file(session, content):
    """The same kiosk from the system's settings file, with the user's file
    choosing the game; the program given no options."""
    one_name_catalogue(content)
    config = content.parent / "config"
    (config / "system" / "tesselka").mkdir(parents=True)
    (config / "user" / "tesselka").mkdir(parents=True)
    (config / "system" / "tesselka" / "tesselka.conf").write_text("[General]\nkiosk=true\ngame=2\n")
    (config / "user" / "tesselka" / "tesselka.conf").write_text("[General]\ngame=1\nzoom=banana\n")
    kiosk_survives_close_and_ends_with_the_teachers_keys(
        session, content, [session.program_path],
        {"XDG_CONFIG_DIRS": str(config / "system"), "XDG_CONFIG_HOME": str(config / "user")})
    said = (session.out_dir / "program.log").read_text(errors="replace")
    check("zoom" in said and "banana" in said, f"the bad value was not named: {said!r}")


CASES = {
    "zoom-2-plays-as-at-1x": (case_zoom_2_plays_as_at_1x, LARGE),
    "zoom-2-page-is-sharp": (case_zoom_2_page_is_sharp, LARGE),
    "projector-auto": (case_projector_auto, PROJECTOR),
    "projector-fullscreen": (case_projector_fullscreen, PROJECTOR),
    "f11-zooms-to-fill-the-screen": (case_f11_zooms_to_fill_the_screen, PROJECTOR),
    "f11-page-is-sharp": (case_f11_page_is_sharp, FILLED_AT_2),
    "kiosk": (case_kiosk, PROJECTOR),
    "settings-file": (case_settings_file, PROJECTOR),
    "kiosk-ends-over-a-box": (case_kiosk_ends_over_a_box, PROJECTOR),
    "kiosk-window-destroyed": (case_kiosk_window_destroyed, PROJECTOR),
}


def main():
    args = smoke_arguments(CASES)
    play, screen = CASES[args.case]
    return run_in_content_copy(args.content, fresh_folder(args.out / args.case), args.close_window, args.program,
                               play, screen=screen)


if __name__ == "__main__":
    sys.exit(main())

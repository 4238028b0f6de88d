#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the built program on its own Xvfb and checks what a user would see.

    smoke_test.py <case> --program P --content DIR --out DIR --close-window H

Each case works in a fresh copy of the content pack, changed as the case
needs, and keeps its screenshots and the program's output in --out.
"""

import struct
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from xsession import (BOX_TITLE, MAIN_TITLE, SCREEN, SPLASH_TITLE, WHOLE_START_PAUSE, Picture, SmokeFailure,  # noqa: E402
                      fresh_folder, run_in_content_copy, smoke_arguments,
                      check, ink_columns, wait_until)

SPLASH_SIZE = (367, 265)
CLIENT_WIDTH, TABLE_AND_STATUS_HEIGHT, STATUS_HEIGHT = 693, 452, 19
TABLE_OFFSET = (4, 6)        # the table page inside the area below the menu bar
CARD_SIZE, FIRST_CARD = 120, (22, 224)
FRAME = (280, 16, 121, 120)  # the target frame in game 1
START_UP_PAUSE = 3.0


def wait_for_main_window(session, timeout=60):
    return session.wait_for_window(MAIN_TITLE, timeout, "the main window")


def check_main_window_size(session, window):
    _, _, width, height = session.geometry(window)
    menu_height = height - TABLE_AND_STATUS_HEIGHT
    check(width == CLIENT_WIDTH and 10 <= menu_height <= 40,
          f"main window client is {width}x{height}, expected {CLIENT_WIDTH} x (452 + a menu bar)")
    return menu_height


def close_normally(session, window):
    session.request_close(window)
    status = session.wait_exit()
    check(status == 0, f"the program ended with status {status} after its window was closed")


def close_after_answers(session, window):
    """With answers given, closing first shows the summary box; after Enter
    the program ends."""
    session.request_close(window)
    box = session.wait_for_window(BOX_TITLE, 30, "the closing summary")
    session.screenshot("closing-summary", box)
    session.press_enter_on(box)
    status = session.wait_exit()
    check(status == 0, f"the program ended with status {status} after the closing summary")


def case_start_up(session, content):
    session.start([session.program_path], content, extra_env=WHOLE_START_PAUSE)
    splash = session.wait_for_window(SPLASH_TITLE, 30, "the splash")
    splash_seen = time.monotonic()
    check(not session.visible(MAIN_TITLE), "the main window is up together with the splash")
    _, _, width, height = session.geometry(splash)
    check((width, height) == SPLASH_SIZE, f"the splash is {width}x{height}")
    session.screenshot("start-up-splash", splash)
    main = wait_for_main_window(session)
    shown_after = time.monotonic() - splash_seen
    check(not session.visible(SPLASH_TITLE), "the splash is still up beside the main window")
    check(shown_after >= START_UP_PAUSE - 0.5,
          f"the main window came {shown_after:.1f} s after the splash, before the start-up pause ended")
    check_main_window_size(session, main)
    time.sleep(1.5)
    shot = Picture.load(session.screenshot("start-up-main", main))
    colours = shot.colour_count()
    check(colours >= 64, f"the main window shows only {colours} colours: no start picture")
    close_normally(session, main)


def case_missing_start_picture(session, content):
    (content / "image" / "b0.jpg").unlink()
    session.start([session.program_path], content)
    box = session.wait_for_window(BOX_TITLE, 60, "the error box")
    check(not session.visible(MAIN_TITLE), "the main window came before the error box")
    session.screenshot("missing-start-picture-box", box)
    session.press_enter_on(box)
    main = wait_for_main_window(session, timeout=20)
    session.wait_gone(BOX_TITLE, 5, "the error box")
    check_main_window_size(session, main)
    session.screenshot("missing-start-picture-main", main)
    close_normally(session, main)


def case_missing_music(session, content):
    (content / "bg.mid").unlink()
    session.start([session.program_path], content, extra_env=WHOLE_START_PAUSE)
    box = session.wait_for_window(BOX_TITLE, 60, "the music device message")
    check(session.visible(SPLASH_TITLE), "the music device message is not shown over the splash")
    check(not session.visible(MAIN_TITLE), "the main window came before the music device message")
    session.screenshot("missing-music-box")
    time.sleep(1.0)
    check(not session.visible(MAIN_TITLE), "start-up went on while the message was open")
    session.press_enter_on(box)
    closed_at = time.monotonic()
    main = wait_for_main_window(session)
    waited = time.monotonic() - closed_at
    check(waited >= START_UP_PAUSE - 0.5,
          f"the main window came {waited:.1f} s after the message, without the start-up pause")
    check(not session.visible(BOX_TITLE), "a second box came up after the music device message")
    check_main_window_size(session, main)
    close_normally(session, main)


def check_centred_with_frame(session, window, what):
    """The window's outer rectangle, frame and title bar included, is centred
    on the screen (to the pixel, rounding down)."""
    outer = wait_until(lambda: session.outer_geometry(window), 10, f"the frame of {what}")
    expected = ((SCREEN[0] - outer[2]) // 2, (SCREEN[1] - outer[3]) // 2)
    def centred():
        current = session.outer_geometry(window)
        return current and abs(current[0] - expected[0]) <= 1 and abs(current[1] - expected[1]) <= 1
    try:
        wait_until(centred, 2, f"{what} to be centred")  # well within the splash's three seconds
    except SmokeFailure:
        raise SmokeFailure(f"{what} with its frame is at {session.outer_geometry(window)}, "
                           f"expected its corner at {expected} on a {SCREEN[0]}x{SCREEN[1]} screen")
    check(outer[3] > session.geometry(window)[3], f"{what} has no title bar: {outer}")


def case_centred_with_frame(session, content):
    session.start_window_manager()
    session.start([session.program_path], content, extra_env=WHOLE_START_PAUSE)
    splash = session.wait_for_window(SPLASH_TITLE, 30, "the splash")
    check_centred_with_frame(session, splash, "the splash")
    main = wait_for_main_window(session)
    check_centred_with_frame(session, main, "the main window")
    session.screenshot("centred-with-frame")
    close_normally(session, main)


def make_one_name_catalogue(content):
    """Every card of a deal then carries the target's name: any hit is right."""
    (content / "image" / "0.txt").write_bytes("主板\r\n".encode("gbk") * 5)


def open_menu_item(session, window, menu_height, caption_index, item_index, item_count):
    """Clicks a menu bar caption, then an item of the menu that drops down,
    both found in screenshots: the captions by their ink, the menu as the
    part of the screen that changed below the menu bar."""
    x, y, _, _ = session.geometry(window)
    # The rows at the bar's edges hold its border lines, not captions.
    bar = Picture.load(session.screenshot("menu-bar", window),
                       crop=(0, 3, CLIENT_WIDTH, menu_height - 6))
    captions = ink_columns(bar)
    check(len(captions) >= 4, f"found {len(captions)} captions on the menu bar")
    left, right = captions[caption_index]
    # A pointer press takes away the mark the keys leave on the table: press
    # on the status bar (where a left click does nothing) first, so that the
    # menu is all that changes below the bar.
    _, _, _, height = session.geometry(window)
    session.xdotool("mousemove", x + 30, y + height - STATUS_HEIGHT // 2)
    time.sleep(0.2)
    session.xdotool("click", 1)
    time.sleep(0.3)
    before = Picture.load(session.screenshot("menu-closed"))
    session.xdotool("mousemove", x + (left + right) // 2, y + menu_height // 2)
    time.sleep(0.3)
    session.xdotool("click", 1)

    def dropped_menu():
        time.sleep(0.3)
        after = Picture.load(session.screenshot("menu-open"))
        return after.difference_box(before, min_y=y + menu_height)
    x0, y0, x1, y1 = wait_until(dropped_menu, 15, "the menu to drop down", interval=0.2)
    item_height = (y1 - y0 + 1) / item_count
    session.xdotool("mousemove", (x0 + x1) // 2, int(y0 + item_height * (item_index + 0.5)))
    time.sleep(0.3)
    session.xdotool("click", 1)


def table_point(window_origin, menu_height, tx, ty):
    """Screen position of a point given in the table page's coordinates."""
    return (window_origin[0] + TABLE_OFFSET[0] + tx,
            window_origin[1] + menu_height + TABLE_OFFSET[1] + ty)


def case_played_round(session, content):
    make_one_name_catalogue(content)
    session.start([session.program_path], content)
    main = wait_for_main_window(session)
    menu_height = check_main_window_size(session, main)
    time.sleep(1.0)
    open_menu_item(session, main, menu_height, caption_index=1, item_index=0, item_count=2)
    time.sleep(1.5)
    origin = session.geometry(main)[:2]
    height = menu_height + TABLE_AND_STATUS_HEIGHT
    # Inside the status bar's lowered edge, where the score text is written.
    status_area = (8, height - STATUS_HEIGHT + 4, CLIENT_WIDTH - 16, STATUS_HEIGHT - 8)
    frame_area = (TABLE_OFFSET[0] + FRAME[0] + 2, menu_height + TABLE_OFFSET[1] + FRAME[1] + 2,
                  FRAME[2] - 4, FRAME[3] - 4)
    card_centre = (FIRST_CARD[0] + CARD_SIZE // 2, FIRST_CARD[1] + CARD_SIZE // 2)
    grab = table_point(origin, menu_height, *card_centre)

    slot_area = (TABLE_OFFSET[0] + FIRST_CARD[0], menu_height + TABLE_OFFSET[1] + FIRST_CARD[1],
                 CARD_SIZE, CARD_SIZE)

    def shoot(name):
        path = session.screenshot(name, main)
        return [Picture.load(path, crop=area) for area in (status_area, frame_area, slot_area)]

    status_before, frame_before, slot_before = shoot("round-dealt")
    check(status_before.colour_count() == 1, "the status bar is not blank after choosing the game")
    # A drop far to the right of the frame misses: the card goes back, no score.
    session.drag(grab, table_point(origin, menu_height, card_centre[0] + 538, card_centre[1] - 180))
    time.sleep(1.0)
    status_missed, _, slot_missed = shoot("round-missed")
    check(status_missed.pixels == status_before.pixels, "a drop beside the frame changed the status bar")
    check(slot_missed.pixels == slot_before.pixels, "the card did not go back to its place after a miss")
    # Moving off and back onto the card lifts it again; this drop lands on the frame.
    session.xdotool("mousemove", grab[0], grab[1] - CARD_SIZE)
    time.sleep(0.3)
    on_frame = (FRAME[0] + 10 + CARD_SIZE // 2, FRAME[1] + 14 + CARD_SIZE // 2)
    session.drag(grab, table_point(origin, menu_height, *on_frame))
    time.sleep(1.0)
    status_after, frame_after, _ = shoot("round-scored")
    changed = status_after.difference_box(status_before)
    check(changed is not None, "the status bar did not change after the drop on the frame")
    check(changed[0] > status_area[2] // 2, "the score is not at the right of the status bar")
    check(frame_after.pixels != frame_before.pixels, "the card was not left in the frame")
    close_after_answers(session, main)


def imagemagick_jpeg(path, progressive):
    """A small gradient picture written by ImageMagick's convert."""
    interlace = ["-interlace", "JPEG"] if progressive else []
    subprocess.run(["convert", "-size", "64x48", "gradient:red-blue", *interlace, str(path)], check=True)
    return path.read_bytes()


def with_claimed_size(jpeg, width, height):
    """The frame header (baseline FF C0 or progressive FF C2) made to claim another size."""
    at = max(jpeg.find(b"\xff\xc0"), jpeg.find(b"\xff\xc2"))
    return jpeg[:at + 5] + struct.pack(">HH", height, width) + jpeg[at + 9:]


def with_empty_scans(jpeg, count):
    """Copies of the last scan's header, each an empty scan, before the end."""
    at = jpeg.rfind(b"\xff\xda")
    header = jpeg[at:at + 2 + struct.unpack(">H", jpeg[at + 2:at + 4])[0]]
    return jpeg[:-2] + header * count + b"\xff\xd9"


def make_hostile_pack(content):
    """Damaged, cut, garbage, oversized and absurd files in every picture
    place the program reads, a cut bg.mid and a catalogue of a million line
    breaks. Returns the bytes of the sample pack's catalogue."""
    image = content / "image"
    scratch = content / "scratch.jpg"
    baseline, progressive = imagemagick_jpeg(scratch, False), imagemagick_jpeg(scratch, True)
    scratch.unlink()
    hostile_cards = [b"", baseline[:100], bytes(range(256)) * 8, with_claimed_size(baseline, 40000, 40000),
                     with_claimed_size(progressive, 8000, 8000), with_empty_scans(progressive, 2000)]
    cards = sorted(image.glob("[0-9]*.jpg")) + sorted(image.glob("a[0-9]*.jpg"))
    for index, card in enumerate(cards):
        card.write_bytes(hostile_cards[index % len(hostile_cards)])
    with open(image / "1.jpg", "wb") as huge:  # 17 MiB, all but its head never written
        huge.write(baseline)
        huge.truncate(17 * 1024 * 1024)
    (image / "b0.jpg").write_bytes(with_claimed_size(progressive, 8000, 8000))
    (image / "b1.jpg").write_bytes(with_empty_scans(progressive, 2000))
    (image / "bg.jpg").write_bytes(with_claimed_size(progressive, 16000, 4000))
    (image / "bg2.jpg").write_bytes(b"")
    music = (content / "bg.mid").read_bytes()
    (content / "bg.mid").write_bytes(music[:len(music) // 2])
    catalogue = (image / "0.txt").read_bytes()
    (image / "0.txt").write_bytes(b"\n" * (1024 * 1024 + 1))
    return catalogue


def dismiss_box(session, what):
    box = session.wait_for_window(BOX_TITLE, 60, what)
    session.screenshot(what.replace(" ", "-"), box)
    session.press_enter_on(box)
    wait_until(lambda: box not in session.visible(BOX_TITLE), 10, f"{what} to go away")


# Qt's double-click interval is 400 ms: a click that follows the last one
# sooner is the second half of a double click, which the deal button takes
# as no second deal.
CLICK_SPACING = 0.6
_last_click = [0.0]


def click_until_box(session, point, what, attempts=3):
    """Clicks at point until a message box comes up: on a busy machine the X
    server may take a click before the window under it is ready for it. Each
    retry is said, so a slow machine is told from a click that was lost."""
    for attempt in range(attempts):
        session.xdotool("mousemove", *point)
        time.sleep(max(0.2, _last_click[0] + CLICK_SPACING - time.monotonic()))
        session.xdotool("click", 1)
        _last_click[0] = time.monotonic()
        try:
            return wait_until(lambda: session.visible(BOX_TITLE), 20, what)
        except SmokeFailure:
            check(session.program_alive(), f"the program ended before {what}")
            print(f"no {what} 20 s after click {attempt + 1}; clicking again", flush=True)
    raise SmokeFailure(f"no {what} after {attempts} clicks")


def peak_memory_mb(session):
    with open(f"/proc/{session.program.pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise SmokeFailure("no peak memory in /proc")


def case_hostile_pack(session, content, peak_limit_mb):
    catalogue = make_hostile_pack(content)
    session.start([session.program_path], content)
    dismiss_box(session, "music device message")
    dismiss_box(session, "start picture error")
    main = wait_for_main_window(session)
    menu_height = check_main_window_size(session, main)
    time.sleep(1.0)
    open_menu_item(session, main, menu_height, caption_index=1, item_index=0, item_count=2)
    dismiss_box(session, "catalogue error")
    (content / "image" / "0.txt").write_bytes(catalogue)
    open_menu_item(session, main, menu_height, caption_index=1, item_index=0, item_count=2)
    dismiss_box(session, "card error")
    deal_button = table_point(session.geometry(main)[:2], menu_height, 16 + 60, 16 + 60)
    for deal in range(8):
        click_until_box(session, deal_button, f"card error {deal + 1}")
        dismiss_box(session, f"card error {deal + 1}")
    # 背景1 is checked from the start: choosing it again loads bg.jpg.
    for background in (0, 1):
        open_menu_item(session, main, menu_height, caption_index=2, item_index=background, item_count=3)
        dismiss_box(session, f"background error {background + 1}")
    # A topic page needs the start page first: both errors are reported.
    open_menu_item(session, main, menu_height, caption_index=0, item_index=0, item_count=10)
    dismiss_box(session, "start picture error again")
    dismiss_box(session, "topic page error")
    session.wait_gone(BOX_TITLE, 10, "the last error box")
    check(session.program_alive(), "the program ended among the hostile files")
    peak = peak_memory_mb(session)
    print(f"peak memory {peak:.0f} MB")
    check(peak_limit_mb is None or peak < peak_limit_mb,
          f"the program's memory peaked at {peak:.0f} MB, over {peak_limit_mb} MB")
    close_normally(session, main)


CASES = {
    "start-up": case_start_up,
    "missing-start-picture": case_missing_start_picture,
    "missing-music": case_missing_music,
    "played-round": case_played_round,
    "centred-with-frame": case_centred_with_frame,
    "hostile-pack": case_hostile_pack,
}


def main():
    args = smoke_arguments(CASES, lambda parser: parser.add_argument(
        "--peak-memory-mb", type=float, help="the most memory the program may take in the hostile-pack case"))

    def play(session, content):
        if args.case == "hostile-pack":
            case_hostile_pack(session, content, args.peak_memory_mb)
        else:
            CASES[args.case](session, content)
    return run_in_content_copy(args.content, fresh_folder(args.out / args.case), args.close_window, args.program,
                               play)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The help while the program closes, and the help inside a kiosk.

    help_test.py <case> --program P --content DIR --out DIR --close-window H

In place of the desktop's opener a script named xdg-open on PATH writes down
what it was asked to open and then keeps running, as xdg-open does while the
viewer it started is open; a private XDG folder names a viewer for ".chm"
files, so the real xdg-mime tells the program there is one.

- window-closed-with-help-open: F1 hands the help file to the opener; the
  window is closed while the opener still runs, and the program ends with
  status 0 and no box.
- kiosk-closed-with-help-open: in a kiosk F1 shows the help inside the
  program, over the table, and starts no outside program; Esc gives the
  table back; F1 again, then the teacher's Ctrl+Shift+Q with the help open
  ends the program with status 0.
"""

import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from xsession import (BOX_TITLE, MAIN_TITLE, Picture, check, fresh_folder,  # noqa: E402
                      run_in_content_copy, smoke_arguments, wait_until)

KIOSK_SCREEN = (1280, 720)


def stand_in_desktop(content):
    """The opener's stand-in and a desktop that names a viewer for .chm
    files; returns the environment for the program and the opener's record."""
    desktop = content.parent / "desktop"
    (desktop / "bin").mkdir(parents=True)
    (desktop / "data" / "applications").mkdir(parents=True)
    (desktop / "config").mkdir()
    record = desktop / "opened.txt"
    opener = desktop / "bin" / "xdg-open"
    opener.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\nexec sleep 120\n')
    opener.chmod(0o755)
    (desktop / "data" / "applications" / "help-viewer.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=Help viewer\nExec=true %f\nMimeType=application/vnd.ms-htmlhelp;\n")
    (desktop / "config" / "mimeapps.list").write_text(
        "[Default Applications]\napplication/vnd.ms-htmlhelp=help-viewer.desktop\n")
    environment = {"PATH": f"{desktop / 'bin'}:{os.environ.get('PATH', '/usr/bin:/bin')}",
                   "XDG_DATA_HOME": str(desktop / "data"), "XDG_CONFIG_HOME": str(desktop / "config")}
    return environment, record


def main_window(session):
    window = session.wait_for_window(MAIN_TITLE, 60, "the main window")
    time.sleep(1.5)
    return window


def press(session, window, key, settle=1.0):
    session.xdotool("windowfocus", "--sync", window)
    session.xdotool("key", key)
    time.sleep(settle)


def ends_cleanly(session, what):
    def ended():
        check(not session.visible(BOX_TITLE), f"a box came up as {what}")
        return not session.program_alive()
    wait_until(ended, 20, f"the program to end as {what}")
    status = session.program.returncode
    check(status == 0, f"the program ended with status {status} as {what}")


def case_window_closed_with_help_open(session, content):
    environment, record = stand_in_desktop(content)
    session.start([session.program_path], content, environment)
    window = main_window(session)
    press(session, window, "F1")
    wait_until(record.exists, 20, "the help file handed to the desktop's opener")
    opened = record.read_text().split()
    check(opened == [str(content / "使用帮助.chm")], f"the opener was asked to open {opened}")
    session.screenshot("help-handed-to-the-opener")
    session.request_close(window)
    ends_cleanly(session, "its window was closed with the help open")


def table_area(shot):
    """The middle of the screen, where the table lies in the kiosk."""
    return (shot.width // 2 - 200, shot.height // 2 - 150, 400, 300)


def case_kiosk_closed_with_help_open(session, content):
    environment, record = stand_in_desktop(content)
    session.start([session.program_path, "--kiosk"], content, environment)
    window = main_window(session)
    before = Picture.load(session.screenshot("kiosk-start-page"))
    press(session, window, "F1", settle=1.5)
    with_help = Picture.load(session.screenshot("kiosk-help"))
    middle = table_area(with_help)
    check(Picture.load(session.out_dir / "kiosk-help.png", crop=middle).pixels !=
          Picture.load(session.out_dir / "kiosk-start-page.png", crop=middle).pixels,
          "F1 in the kiosk left the table as it was: no help shown in the program")
    check(not record.exists(), "F1 in the kiosk started the desktop's opener")
    press(session, window, "Escape")
    back = Picture.load(session.screenshot("kiosk-after-escape"))
    check(back.pixels == before.pixels, "Esc did not give the table back as it was")
    press(session, window, "F1", settle=1.5)
    session.xdotool("key", "ctrl+shift+q")
    ends_cleanly(session, "the teacher closed the kiosk with the help open")
    check(not record.exists(), "the kiosk's help started the desktop's opener")


CASES = {
    "window-closed-with-help-open": (case_window_closed_with_help_open, None),
    "kiosk-closed-with-help-open": (case_kiosk_closed_with_help_open, KIOSK_SCREEN),
}


def main():
    args = smoke_arguments(CASES)
    play, screen = CASES[args.case]
    extra = {"screen": screen} if screen else {}
    return run_in_content_copy(args.content, fresh_folder(args.out / args.case), args.close_window, args.program,
                               play, **extra)


if __name__ == "__main__":
    sys.exit(main())

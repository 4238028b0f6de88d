#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on a machine without a display (over SSH, in a text console):
--help answers in Chinese and ends well, and a bad option or setting is named
on the terminal before the program finds it has no screen to show on.

    without_display_test.py PROGRAM
"""

import os
import subprocess
import sys
import tempfile


def run(program, *arguments, config=None):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update({"LANG": "C.UTF-8", "XDG_CONFIG_HOME": config or "/nonexistent", "XDG_CONFIG_DIRS": "/nonexistent"})
    return subprocess.run([program, *arguments], env=env, capture_output=True, timeout=30)


def fail(message):
    print("FAILED:", message)
    sys.exit(1)


def main():
    program = sys.argv[1]
    helped = run(program, "--help")
    said = helped.stdout.decode("utf-8", "replace")
    if helped.returncode != 0 or "--kiosk" not in said or "--results" not in said:
        fail(f"--help ended with {helped.returncode} and said {said!r} {helped.stderr!r}")
    if "Displays help" in said:
        fail(f"--help is in English: {said!r}")

    with tempfile.TemporaryDirectory() as config:
        os.makedirs(os.path.join(config, "tesselka"))
        with open(os.path.join(config, "tesselka", "tesselka.conf"), "w") as settings:
            settings.write("[General]\nzoom=banana\n")
        refused = run(program, "--bogus", "-display", ":99", config=config)
    told = refused.stderr.decode("utf-8", "replace")
    if "bogus" not in told or "banana" not in told:
        fail(f"the bad option and setting were not named: {told!r}")
    if "-display" in told or "未知选项“display”" in told:
        fail(f"Qt's own -display was taken for a bad option: {told!r}")
    if "could not connect" in told and told.index("bogus") > told.index("could not connect"):
        fail(f"the bad option was named only after the display failed: {told!r}")
    print("passed")


if __name__ == "__main__":
    main()

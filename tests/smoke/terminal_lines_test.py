#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's lines on the terminal under the locale of a Chinese school
machine, zh_CN.GBK: an argument it does not know is named in GBK, not in UTF-8.

    terminal_lines_test.py --program P --content DIR --out DIR --close-window H

The locale is compiled into --out with localedef (no root needed); without
localedef or the GBK charmap the test is skipped (status 77).
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from xsession import (check, fresh_folder, run_in_content_copy, smoke_arguments,  # noqa: E402
                      wait_until)

SKIPPED = 77
IGNORED_LINE = "tesselka: 不认识的参数，没有用上：extra"


def compile_gbk_locale(folder):
    folder.mkdir(parents=True, exist_ok=True)
    made = subprocess.run(["localedef", "-f", "GBK", "-i", "zh_CN", str(folder / "zh_CN.GBK")],
                          capture_output=True)
    # Status 1: warnings only, the locale is written.
    return made.returncode in (0, 1) and (folder / "zh_CN.GBK" / "LC_CTYPE").exists()


def names_the_argument_in_gbk(session, content, locales):
    session.start([session.program_path, "extra"], content,
                  extra_env={"LOCPATH": str(locales), "LC_ALL": "zh_CN.GBK"})
    log = session.out_dir / "program.log"
    wanted = IGNORED_LINE.encode("gbk")
    # The line comes before the window; the window's title is not looked for,
    # xdotool reads it in its own locale.
    wait_until(lambda: session.program_alive() and wanted in log.read_bytes(), 60, "the line in GBK")
    session.program.terminate()
    session.wait_exit()
    check(IGNORED_LINE.encode("utf-8") not in log.read_bytes(), "the line was printed in UTF-8 too")


def main():
    args = smoke_arguments()
    out = fresh_folder(args.out / "terminal-lines")
    locales = args.out / "terminal-lines-locales"
    if not compile_gbk_locale(locales):
        print("skipped: localedef cannot compile zh_CN.GBK here", file=sys.stderr)
        return SKIPPED
    return run_in_content_copy(args.content, out, args.close_window, args.program,
                               lambda session, content: names_the_argument_in_gbk(session, content, locales))


if __name__ == "__main__":
    sys.exit(main())

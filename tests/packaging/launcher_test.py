#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The installed launcher on a real X server.

    launcher_test.py --build DIR --out DIR --close-window H

Installs into a temporary prefix and starts bin/tesselka-launch from an
unrelated folder: with no choice it runs in the installed sample pack (the
start picture shows, no error box); TESSELKA_CONTENT and a first argument each
point it at another pack, here one without the start picture, which the
program then reports; the arguments after the pack reach the program; a
folder that does not exist is refused; a shared pack (FILE.tesselka) is
imported into the user's data folder under its title the first time and
played from there, the second time without a second copy.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "smoke"))
from xsession import BOX_TITLE, MAIN_TITLE, SmokeFailure, XSession, check  # noqa: E402


def start_and_close(session, launcher, cwd, args, extra_env):
    session.start([str(launcher), *args], cwd, extra_env)
    main = session.wait_for_window(MAIN_TITLE, 60, "the main window")
    check(not session.visible(BOX_TITLE), "an error box came up in the installed sample pack")
    session.screenshot("installed-main", main)
    session.request_close(main)
    check(session.wait_exit() == 0, "the program did not end normally")


def start_in_other_pack(session, launcher, cwd, args, extra_env):
    session.start([str(launcher), *args], cwd, extra_env)
    box = session.wait_for_window(BOX_TITLE, 60, "the error box of the other pack")
    check(not session.visible(MAIN_TITLE), "the main window came before the error box")
    session.press_enter_on(box)
    main = session.wait_for_window(MAIN_TITLE, 30, "the main window")
    session.request_close(main)
    check(session.wait_exit() == 0, "the program did not end normally")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--close-window", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="tesselka-install-") as scratch:
        scratch = Path(scratch)
        prefix = scratch / "prefix"
        subprocess.run(["cmake", "--install", args.build, "--prefix", str(prefix)],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        launcher = prefix / "bin" / "tesselka-launch"
        other = scratch / "other pack"  # a space in the path on purpose
        shutil.copytree(prefix / "share" / "tesselka" / "content", other)
        (other / "image" / "b0.jpg").unlink()
        elsewhere = scratch / "elsewhere"
        elsewhere.mkdir()

        refused = subprocess.run([str(launcher), str(scratch / "missing")], cwd=elsewhere,
                                 capture_output=True, text=True, timeout=30)
        if refused.returncode == 0 or "no content pack" not in refused.stderr:
            print("FAILED: the launcher accepted a pack folder that does not exist", file=sys.stderr)
            return 1

        # The arguments after the pack reach the program, which answers --help
        # with its options before it opens any window.
        passed_on = subprocess.run([str(launcher), str(other), "--help"], cwd=elsewhere,
                                   capture_output=True, text=True, timeout=60,
                                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if passed_on.returncode != 0 or "--results" not in passed_on.stdout:
            print(f"FAILED: the launcher did not pass the program its arguments: {passed_on.stderr}", file=sys.stderr)
            return 1

        shared_source = scratch / "共享的包"
        shutil.copytree(prefix / "share" / "tesselka" / "content", shared_source)
        shared = scratch / "shared.tesselka"
        subprocess.run([str(prefix / "bin" / "tesselka-pack"), "export", str(shared_source), str(shared)],
                       check=True, stdout=subprocess.DEVNULL, timeout=120,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        data = scratch / "data"
        shared_env = {"XDG_DATA_HOME": str(data)}

        cases = [
            ("sample-pack", start_and_close, [], {}),
            ("content-variable", start_in_other_pack, [], {"TESSELKA_CONTENT": str(other)}),
            ("first-argument", start_in_other_pack, [str(other)], {}),
            ("shared-pack", start_and_close, [str(shared)], shared_env),
            ("shared-pack-again", start_and_close, [str(shared)], shared_env),
        ]
        for name, run, launcher_args, extra_env in cases:
            out = args.out / name
            shutil.rmtree(out, ignore_errors=True)
            try:
                with XSession(out, args.close_window) as session:
                    run(session, launcher, elsewhere, launcher_args, extra_env)
            except SmokeFailure as failure:
                print(f"FAILED ({name}): {failure} (see {out})", file=sys.stderr)
                return 1
        packs = data / "tesselka" / "packs"
        imported = sorted(p.name for p in packs.iterdir()) if packs.is_dir() else []
        if imported != ["共享的包"]:
            print(f"FAILED: the shared pack was not imported once under its title: {imported}", file=sys.stderr)
            return 1
    print("the launcher starts the program in the right pack")
    return 0


if __name__ == "__main__":
    sys.exit(main())

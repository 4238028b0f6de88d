#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""content/ holds exactly the files the generator writes, and the help.

Runs the generator into a temporary folder and compares the list of files:
anything else in content/ (a stray dump, a left-over file) would ship to
every installed machine. The help file is compiled separately and the help
pages are the generator's help sources, so both are expected as well. The
help's page of the teacher's guide must be the guide as it is now.
"""
import argparse
import os
import subprocess
import sys
import tempfile


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def guide_page_is_stale(generator, guide, page):
    """The help's page of the teacher's guide is the guide as it is now."""
    with tempfile.TemporaryDirectory() as out:
        fresh = os.path.join(out, "guide.html")
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        subprocess.run([generator, "--guide-page", guide, fresh], check=True, env=environment)
        with open(fresh, "rb") as made, open(page, "rb") as shipped:
            if made.read() == shipped.read():
                return False
    print(f"{page}: not the page of {guide} as it is now; run scripts/make-content --help-file", file=sys.stderr)
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--generator", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--help-sources", required=True)
    parser.add_argument("--guide", required=True, help="the teacher's guide, docs/教师手册.md")
    args = parser.parse_args()
    stale = guide_page_is_stale(args.generator, args.guide, os.path.join(args.help_sources, "guide.html"))
    with tempfile.TemporaryDirectory() as out:
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        subprocess.run([args.generator, out], check=True, env=environment)
        expected = files_under(os.path.join(out, "content"))
    expected.add("使用帮助.chm")
    # The help's web pages: its sources but the help compiler's project files.
    expected |= {os.path.join("使用帮助", name) for name in files_under(args.help_sources)
                 if name.endswith(".html") or name == "help.css"}
    shipped = files_under(args.content)
    extra, missing = sorted(shipped - expected), sorted(expected - shipped)
    for name in extra:
        print(f"content/{name}: not written by the generator; remove it", file=sys.stderr)
    for name in missing:
        print(f"content/{name}: written by the generator but missing; run scripts/make-content", file=sys.stderr)
    return 1 if extra or missing or stale else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a distribution and a school's admin read before they pass the
program on: the licences in LICENSE and in Debian's machine-readable
copyright file agree with each other and with the AppStream file, the
AppStream file passes the pedantic validator and speaks Chinese, and the
release named everywhere is the one being built.

metadata_test.py --source DIR --version X.Y.Z
"""
import argparse
import fnmatch
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

GPL3 = Path("/usr/share/common-licenses/GPL-3")
# SPDX names of the copyright file's short names.
SPDX = {"GPL-3+": "GPL-3.0-or-later", "CC-BY-SA-4.0": "CC-BY-SA-4.0"}
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"

failures = []


def fail(message):
    failures.append(message)
    print("FAILED:", message, file=sys.stderr)


def paragraphs(text):
    """Deb822 stanzas: a blank line ends one."""
    return [p for p in re.split(r"\n\s*\n", text.strip()) if p.strip()]


def fields(stanza):
    """A stanza's fields, continuation lines kept (without their leading space)."""
    result, name = {}, None
    for line in stanza.splitlines():
        if line.startswith((" ", "\t")) and name:
            result[name].append(line[1:])
        else:
            name, _, value = line.partition(":")
            result[name] = [value.strip()]
    return result


def licence_text(lines):
    """A License field's full text: the lines after the name, '.' for a blank line."""
    return "\n".join("" if l == "." else l for l in lines[1:]).strip()


def check_copyright(source):
    stanzas = [fields(p) for p in paragraphs((source / "packaging/copyright").read_text(encoding="utf-8"))]
    header, rest = stanzas[0], stanzas[1:]
    if header.get("Format", [""])[0] != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
        fail("packaging/copyright is not in Debian's machine-readable format 1.0")
    files = [s for s in rest if "Files" in s]
    texts = {s["License"][0]: licence_text(s["License"]) for s in rest if "Files" not in s}
    used = {s["License"][0] for s in files}
    for name in used - texts.keys():
        fail(f"packaging/copyright uses the licence {name} without its text")
    for name in used - SPDX.keys():
        fail(f"packaging/copyright names a licence this test does not know: {name}")
    for stanza in files:
        if not stanza.get("Copyright", [""])[0]:
            fail(f"the stanza for {stanza['Files'][0]} has no Copyright")
    return files, texts


def tracked_files(source):
    listed = subprocess.run(["git", "-C", str(source), "ls-files", "-z"], capture_output=True)
    if listed.returncode != 0:
        return [str(p.relative_to(source)) for p in source.rglob("*") if p.is_file() and ".git" not in p.parts]
    return [name for name in listed.stdout.decode("utf-8").split("\0") if name]


def licence_of(path, files):
    """The licence the copyright file gives a path: the last stanza matching wins."""
    chosen = None
    for stanza in files:
        patterns = " ".join(stanza["Files"]).split()
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            chosen = stanza["License"][0]
    return chosen


def check_licence_of_each_part(source, files):
    # Which licence each part of the tree carries, as LICENSE states it.
    expected = {"src/": "GPL-3+", "tools/pack/": "GPL-3+", "tests/": "GPL-3+", "scripts/": "GPL-3+",
                "packaging/": "GPL-3+", "content/": "CC-BY-SA-4.0", "resources/": "CC-BY-SA-4.0",
                "tools/make-content/help/": "CC-BY-SA-4.0"}
    seen = set()
    for path in tracked_files(source):
        for prefix, licence in expected.items():
            if path.startswith(prefix) and not any(path.startswith(p) and len(p) > len(prefix) for p in expected):
                seen.add(prefix)
                got = licence_of(path, files)
                if got != licence:
                    fail(f"packaging/copyright gives {path} the licence {got}, LICENSE says {licence}")
    for prefix in expected.keys() - seen:
        fail(f"no file under {prefix}: the table of parts is out of date")


def check_license_file(source, texts):
    text = (source / "LICENSE").read_text(encoding="utf-8")
    flat = " ".join(text.split())
    if " ".join(GPL3.read_text(encoding="utf-8").split()) not in flat:
        fail(f"LICENSE does not hold the full text of {GPL3}")
    cc = texts.get("CC-BY-SA-4.0", "")
    if len(cc) < 10000 or " ".join(cc.split()) not in flat:
        fail("LICENSE does not hold the CC-BY-SA-4.0 text the copyright file carries")
    for spdx in SPDX.values():
        if f"SPDX: {spdx}" not in text:
            fail(f"LICENSE does not name {spdx}")
    if "either version 3 of the License, or (at your option) any later version" not in flat:
        fail("LICENSE does not say 'or any later version'")


def check_metainfo(source, version, copyright_licences):
    path = source / "packaging/org.tesselka.Tesselka.metainfo.xml"
    run = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", str(path)],
                         capture_output=True, text=True)
    # The one pedantic note left is the upper-case letters of the component
    # id, which the installed desktop entry and every user's menu carry.
    notes = [l for l in run.stdout.splitlines() if re.match(r"^[EWIP]: ", l)
             and "cid-contains-uppercase-letter" not in l]
    if run.returncode != 0 or notes:
        fail(f"appstreamcli validate --pedantic: {run.stdout}{run.stderr}")
    root = ET.parse(path).getroot()
    licence = root.findtext("project_license", "")
    spdx_used = {SPDX[name] for name in copyright_licences if name in SPDX}
    if set(re.split(r"\s+AND\s+", licence.strip())) != spdx_used:
        fail(f"project_license is '{licence}', the copyright file's licences are {sorted(spdx_used)}")

    def texts(xpath, lang):
        return [e for e in root.iterfind(xpath) if e.get(XML_LANG) == lang]

    description = root.find("description")
    for lang in (None, "zh_CN"):
        if description is None or not [e for e in description.iter() if e.tag in ("p", "li") and e.get(XML_LANG) == lang]:
            fail(f"the description has no text in {lang or 'English'}")
        if not texts("screenshots/screenshot/caption", lang):
            fail(f"no screenshot caption in {lang or 'English'}")
    keywords = {(e.get(XML_LANG), e.text) for e in root.iterfind("keywords/keyword")}
    for wanted in [(None, "hardware"), (None, "computer"), ("zh_CN", "硬件"), ("zh_CN", "电脑"), ("zh_CN", "信息技术")]:
        if wanted not in keywords:
            fail(f"the keywords lack {wanted[1]}")
    if root.find("content_rating") is None:
        fail("the metainfo has no content rating")
    newest = root.find("releases/release")
    if newest is None or newest.get("version") != version:
        fail(f"the newest release in the metainfo is not {version}")


def check_changelog(source, version):
    first = (source / "packaging/changelog").read_text(encoding="utf-8").splitlines()[0]
    if not first.startswith(f"tesselka ({version})"):
        fail(f"the Debian changelog's newest entry is '{first}', the build is {version}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    files, texts = check_copyright(args.source)
    check_licence_of_each_part(args.source, files)
    check_license_file(args.source, texts)
    check_metainfo(args.source, args.version, {s["License"][0] for s in files})
    check_changelog(args.source, args.version)
    if failures:
        return 1
    print("licences, AppStream file and changelog agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tesselka-pack results over a class's logs, and its page in a browser.

    results_report_test.py <case> --tool TESSELKA_PACK --out DIR [--chromium PROGRAM]

class: logs of three pupils on two machines, one cut in its last row, give
the page and the two sheets with the figures worked out by hand below; the
cut line is named; the folder is left exactly as it was. The page is opened
in headless Chromium and its per-pupil table and confusion chart are read
from the DOM the browser built.
refusals: a folder that cannot be read and a report that would go into the
results folder end with status 2 and write nothing; a folder without a bad
line ends with status 0.
"""

import argparse
import hashlib
import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from html.parser import HTMLParser
from pathlib import Path

HEADER = "time,pupil,machine,game,round,target,chosen,result,how,ms,score\r\n"
BOM = "\ufeff"
# A name a browser or a spreadsheet must show as text, never act on.
HOSTILE = '=Tom "T", <b>Jr</b>'

LOGS = {
    "pc-1-小明-20261216-090000.csv": [
        "2026-12-16T09:00:10+08:00,小明,pc-1,1,1,主板,CPU,wrong,click,4000,-5",
        "2026-12-16T09:00:15+08:00,小明,pc-1,1,1,主板,主板,right,drag,9000,5",
        "2026-12-16T09:00:30+08:00,小明,pc-1,1,2,CPU,CPU,right,key,3000,15",
    ],
    "pc-1-小红-20261216-100000.csv": [
        "2026-12-16T10:00:05+08:00,小红,pc-1,2,1,硬盘,内存条,wrong,drag,5000,-5",
        "2026-12-16T10:00:08+08:00,小红,pc-1,2,1,硬盘,主板,wrong,drag,8000,-10",
        "2026-12-16T10:00:12+08:00,小红,pc-1,2,1,硬盘,硬盘,right,click,12000,0",
    ],
    "pc-2-Tom-20261216-090500.csv": [
        '2026-12-16T01:05:20Z,"=Tom ""T"", <b>Jr</b>",pc-2,1,1,硬盘,内存条,wrong,key,20000,-5',
        '2026-12-16T01:05:25Z,"=Tom ""T"", <b>Jr</b>",pc-2,1,1,硬盘,硬盘,right,key,25000,5',
    ],
    "pc-2-小明-20261216-110000.csv": [
        "2026-12-16T11:00:03+08:00,小明,pc-2,1,1,主板,主板,right,click,3000,10",
    ],
}
TORN_FILE, TORN_ROW = "pc-1-小红-20261216-100000.csv", "2026-12-16T10:00:20+08:00,小红,pc-1,2,2,主"

# Worked out by hand from LOGS: answers, right, wrong, score (+10/-5), seconds
# from the first deal to the last answer in each log, rounds, right first time.
# Pupils by need: the lowest first-try accuracy first, then more rounds, then the name.
PUPILS_SHEET = [
    ["学生", "电脑", "回答", "对", "错", "得分", "用时（秒）", "轮数", "一次答对的轮数", "一次答对率（%）"],
    [HOSTILE, "pc-2", "2", "1", "1", "5", "25", "1", "0", "0.0"],
    ["小红", "pc-1", "3", "1", "2", "0", "12", "1", "0", "0.0"],
    ["小明", "pc-1 pc-2", "4", "3", "1", "25", "27", "3", "2", "66.7"],
]
CONFUSIONS_SHEET = [["要找的", "放进去的", "次数"], ["硬盘", "内存条", "2"], ["主板", "CPU", "1"], ["硬盘", "主板", "1"]]
# The last answer's time as the page shows it in the zone the tool runs in
# (TZ below), days after the lesson; nobody had three wrong answers in a row.
PAGE_PUPILS = [
    [HOSTILE, "pc-2", "2", "1", "1", "5", "0分25秒", "0 / 1", "0%", "12月16日 09:05", ""],
    ["小红", "pc-1", "3", "1", "2", "0", "0分12秒", "0 / 1", "0%", "12月16日 10:00", ""],
    ["小明", "pc-1、pc-2", "4", "3", "1", "25", "0分27秒", "2 / 3", "67%", "12月16日 11:00", ""],
]
CONFUSION_BARS = [("1. 硬盘 → 内存条", "2"), ("2. 主板 → CPU", "1"), ("3. 硬盘 → 主板", "1")]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def write_logs(folder, logs, torn=True):
    folder.mkdir(parents=True)
    for name, rows in logs.items():
        text = BOM + HEADER + "".join(row + "\r\n" for row in rows)
        if torn and name == TORN_FILE:
            text += TORN_ROW
        (folder / name).write_bytes(text.encode("utf-8"))


def snapshot(folder):
    """Every entry of the folder with its bytes' digest and its times."""
    return {p.name: (hashlib.sha256(p.read_bytes()).hexdigest(), p.stat().st_mtime_ns, p.stat().st_mode)
            for p in sorted(folder.iterdir())}


def run_tool(tool, *args):
    env = dict(os.environ, TZ="Asia/Shanghai")
    return subprocess.run([tool, "results", *map(str, args)], capture_output=True, text=True, timeout=120, env=env)


def read_sheet(path):
    data = path.read_bytes()
    check(data.startswith(b"\xef\xbb\xbf"), f"{path.name} has no byte-order mark")
    import csv
    import io
    return list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline="")))


def spreadsheet_text(cell):
    """What the report writes for a text cell: a leading formula sign is kept from acting."""
    return "'" + cell if cell[:1] in ("=", "+", "-", "@") else cell


class PageReader(HTMLParser):
    """The parts of the browser's DOM the test looks at: the per-pupil table's
    rows, the confusion chart's bars, the skipped lines and every element."""

    def __init__(self):
        super().__init__()
        self.elements, self.stack = [], []
        self.pupil_rows, self.bars, self.skipped = [], [], []
        self.cell = None

    def inside(self, tag, id_=None):
        return any(t == tag and (id_ is None or a.get("id") == id_) for t, a in self.stack)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.elements.append(tag)
        self.stack.append((tag, attrs))
        if tag == "tr" and self.inside("tbody") and self.inside("table", "pupils"):
            self.pupil_rows.append([])
        if tag == "g" and self.inside("svg", "confusion-chart"):
            self.bars.append({"label": "", "value": "", "width": None})
        if tag == "rect" and self.inside("svg", "confusion-chart"):
            self.bars[-1]["width"] = float(attrs["width"])
        if tag in ("td", "text", "li"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.inside("table", "pupils") and self.inside("tbody"):
            self.pupil_rows[-1].append(self.cell)
        if tag == "text" and self.inside("svg", "confusion-chart"):
            self.bars[-1][dict(self.stack[-1][1]).get("class")] = self.cell
        if tag == "li" and self.inside("ul", "skipped"):
            self.skipped.append(self.cell)
        while self.stack and self.stack.pop()[0] != tag:
            pass

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def browser_dom(chromium, page, profile):
    command = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
               f"--user-data-dir={profile}", "--dump-dom", page.as_uri()]
    result = subprocess.run(command, capture_output=True, text=True, timeout=120)
    check(result.returncode == 0 and "<html" in result.stdout, f"chromium gave no page: {result.stderr[-2000:]}")
    return result.stdout


def check_page_in_browser(chromium, page, out):
    dom = browser_dom(chromium, page, out / "chromium-profile")
    (out / "page-dom.html").write_text(dom, encoding="utf-8")
    read = PageReader()
    read.feed(dom)
    check(read.pupil_rows == PAGE_PUPILS, f"the per-pupil table reads {read.pupil_rows}")
    labels = [(bar["label"], bar["value"]) for bar in read.bars]
    check(labels == CONFUSION_BARS, f"the confusion chart's bars read {labels}")
    widths = [bar["width"] for bar in read.bars]
    check(widths[0] > 0 and widths[1] == widths[2] and abs(widths[1] * 2 - widths[0]) < 0.2,
          f"the confusion bars are not drawn to their counts: {widths}")
    check(any(TORN_FILE in line and "第 5 行" in line for line in read.skipped),
          f"the page does not name the cut line: {read.skipped}")
    check("script" not in read.elements and "b" not in read.elements,
          f"a name became markup in the page: {sorted(set(read.elements))}")


def case_class(tool, out, chromium, writer):
    results = out / "results"
    write_logs(results, LOGS)
    before = snapshot(results)
    report = out / "报告"
    run = run_tool(tool, results, "--out", report)
    (out / "tool-output.txt").write_text(run.stdout + run.stderr, encoding="utf-8")
    check(run.returncode == 1, f"status {run.returncode} with a cut line (expected 1): {run.stderr}")
    check(f"{TORN_FILE} 第 5 行" in run.stdout, f"the cut line is not named: {run.stdout}")
    last = run.stdout.strip().splitlines()[-1]
    check(last.startswith("读了 4 个记录文件：3 名学生，9 个回答；跳过 1 处。"), f"the summary line reads {last!r}")
    check(snapshot(results) == before, "the results folder changed")
    check(read_sheet(Path(f"{report}-pupils.csv")) == [[spreadsheet_text(c) for c in row] for row in PUPILS_SHEET],
          f"the pupils sheet reads {read_sheet(Path(f'{report}-pupils.csv'))}")
    check(read_sheet(Path(f"{report}-confusions.csv")) == CONFUSIONS_SHEET,
          f"the confusions sheet reads {read_sheet(Path(f'{report}-confusions.csv'))}")
    check_page_in_browser(chromium, Path(f"{report}.html"), out)


def case_refusals(tool, out, chromium, writer):
    missing = run_tool(tool, out / "no-such-folder", "--out", out / "r1")
    check(missing.returncode == 2 and "no-such-folder" in missing.stderr,
          f"a missing folder gave status {missing.returncode}: {missing.stderr}")
    results = out / "results"
    write_logs(results, LOGS, torn=False)
    before = snapshot(results)
    inside = run_tool(tool, results, "--out", results / "报告")
    check(inside.returncode == 2 and snapshot(results) == before,
          f"a report into the results folder gave status {inside.returncode} and left {sorted(snapshot(results))}")
    # An empty file is what a share that refused the log's first write may
    # leave behind: nothing to read, nothing wrong.
    (results / "pc-3-小刚-20261216-090000.csv").write_bytes(b"")
    clean = run_tool(tool, results, "--out", out / "报告.html")
    check(clean.returncode == 0, f"a folder without a bad line gave status {clean.returncode}: {clean.stdout}")
    written = sorted(p.name for p in out.iterdir() if p.is_file())
    check(written == ["报告-confusions.csv", "报告-pupils.csv", "报告.html"], f"the report wrote {written}")
    for failed in ("r1.html", "r1-pupils.csv"):
        check(not (out / failed).exists(), f"{failed} was written for a folder that cannot be read")


def log_bytes(rows):
    return (BOM + HEADER + "".join(row + "\r\n" for row in rows)).encode("utf-8")


def real_log(folder, pupil, age_seconds=3600, name="pc-9-pupil-20261216-090000.csv"):
    """A pupil's log as the program writes it, older than what is planted after it."""
    path = folder / name
    path.write_bytes(log_bytes([f"2026-12-16T09:00:10+08:00,{pupil},pc-9,1,1,主板,主板,right,click,4000,10"]))
    old = time.time() - age_seconds
    os.utime(path, (old, old))
    return path


def planted_big_log(path, number):
    """16 MB of rows, a new pupil and a new machine on every one."""
    rows, size, i = [], 0, 0
    while size < 16 * 1024 * 1024 - 300:
        row = f"2026-12-16T09:00:10+08:00,p{number}x{i},m{number}x{i},1,{i % 1000 + 1},item{i % 50},c{i % 7},wrong,click,4000,-5\r\n"
        rows.append(row)
        size += len(row.encode())
        i += 1
    path.write_bytes((BOM + HEADER + "".join(rows)).encode("utf-8"))


def run_measured(tool, out, *args):
    """The tool's run with its processor time (user and system: what it costs
    whatever else the machine is doing) and peak memory (bytes), as
    /usr/bin/time measures them (a child's own figure from Python would
    include the pages it was forked with)."""
    figures = out / "time.txt"
    run = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", str(figures), tool, "results", *map(str, args)],
                         capture_output=True, text=True, timeout=120, env=dict(os.environ, TZ="Asia/Shanghai"))
    user, system, kilobytes = figures.read_text().split()[-3:]
    return run, float(user) + float(system), int(kilobytes) * 1024


def page_text(report):
    return Path(f"{report}.html").read_bytes()


def hostile_big_logs(tool, out):
    folder = out / "big"
    folder.mkdir()
    real_log(folder, "小明")
    for number in range(4):
        planted_big_log(folder / f"0-planted-{number}.csv", number)
    report = out / "big-report"
    run, seconds, peak = run_measured(tool, out, folder, "--out", report)
    print(f"4 planted 16 MB logs: {seconds:.2f} s of processor time, peak {peak / 1e6:.0f} MB")
    check(run.returncode == 1, f"status {run.returncode}: {run.stderr}")
    check(seconds < 8 and peak < 300e6, f"4 planted logs took {seconds:.1f} s of processor time and {peak / 1e6:.0f} MB")
    lines = run.stdout.splitlines()
    check(len(lines) < 10, f"{len(lines)} terminal lines for the planted logs")
    check(any("没有计入" in line for line in lines), f"what was left out is not said: {run.stdout}")
    check("小明" in page_text(report).decode(), "the real pupil is missing from the report")
    check(len(page_text(report)) < 2_000_000, f"a page of {len(page_text(report))} bytes")


def hostile_many_files(tool, out):
    folder = out / "many"
    folder.mkdir()
    real_log(folder, "小红")
    header_only = log_bytes([])
    for i in range(10000):
        (folder / f"0000-{i:05}.csv").write_bytes(header_only)
    bad_lines = folder / "0001-bad-lines.csv"
    bad_lines.write_bytes(log_bytes(["x"] * 200000))
    report = out / "many-report"
    run = run_tool(tool, folder, "--out", report)
    check("小红" in page_text(report).decode(), f"the real pupil is hidden by 10,000 planted files: {run.stdout}")
    check(len(run.stdout.splitlines()) < 6, f"{len(run.stdout.splitlines())} terminal lines: {run.stdout[:2000]}")
    check("0001-bad-lines.csv 有 200000 行没有读" in run.stdout, f"the bad lines are not counted: {run.stdout}")
    check(len(page_text(report)) < 200_000, f"a page of {len(page_text(report))} bytes for 200,000 bad lines")


SECRET = "别班的学生"


def hostile_links_and_pipes(tool, out):
    folder, elsewhere = out / "links", out / "other-class"
    folder.mkdir()
    elsewhere.mkdir()
    real_log(folder, "小刚")
    other = elsewhere / "pc-1-other-20261216-090000.csv"
    other.write_bytes(log_bytes([f"2026-12-16T09:00:10+08:00,{SECRET},pc-1,1,1,主板,{SECRET},wrong,click,4000,-5"]))
    (folder / "link-to-other.csv").symlink_to(other)
    (folder / "link-to-shadow.csv").symlink_to("/etc/shadow")
    os.link(other, folder / "hard-link-to-other.csv")
    os.mkfifo(folder / "pipe.csv")
    report = out / "links-report"
    run = run_tool(tool, folder, "--out", report)
    page = page_text(report).decode()
    for place, text in (("the page", page), ("the terminal", run.stdout),
                        ("the pupils sheet", Path(f"{report}-pupils.csv").read_text(encoding="utf-8-sig"))):
        check(SECRET not in text, f"a linked log reached {place}")
    check("小刚" in page, "the real pupil is missing")
    line = [l for l in run.stdout.splitlines() if "不是普通文件" in l]
    check(len(line) == 1 and "2 个符号链接" in line[0] and "1 个管道" in line[0] and "硬链接" in line[0],
          f"the links and the pipe are not counted in one line: {run.stdout}")


def flip(name, stop, pieces):
    """Swaps a name between a log, a link to another class's log and a pipe, as fast as it goes."""
    i = 0
    while not stop.is_set():
        piece = pieces[i % len(pieces)]
        i += 1
        try:
            if piece == "pipe":
                os.mkfifo(f"{name}.tmp")
            elif piece == "link":
                os.symlink(pieces[-1], f"{name}.tmp")
            else:
                Path(f"{name}.tmp").write_bytes(piece)
            os.replace(f"{name}.tmp", name)
        except OSError:
            pass


def hostile_flipped_name(tool, out, other):
    folder = out / "flipped"
    folder.mkdir()
    real_log(folder, "小兰")
    stop = threading.Event()
    mine = log_bytes(["2026-12-16T09:00:10+08:00,小芳,pc-3,1,1,主板,主板,right,click,4000,10"])
    flipper = threading.Thread(target=flip, args=(str(folder / "flipped.csv"), stop, [mine, "pipe", "link", str(other)]))
    flipper.start()
    try:
        for attempt in range(30):
            report = out / f"flipped-report-{attempt}"
            run = run_tool(tool, folder, "--out", report)  # a hang would end in the timeout
            check(SECRET not in page_text(report).decode(), "a flipped link was followed")
            check("小兰" in page_text(report).decode(), f"the real pupil is missing: {run.stdout}")
    finally:
        stop.set()
        flipper.join()


ESCAPES = "\x1b]0;pwned\x07\x1b[2J"


def hostile_escapes(tool, out):
    folder = out / "escapes"
    folder.mkdir()
    (folder / f"{ESCAPES}.csv").write_bytes(b"no log here\r\n")
    real_log(folder, "\x1b[31m红\x00字")
    report = out / "escapes-report"
    run = run_tool(tool, folder, "--out", report)
    check("\x1b" not in run.stdout + run.stderr and "\x07" not in run.stdout, f"raw escapes on the terminal: {run.stdout!r}")
    check("\\x1b]0;pwned\\x07\\x1b[2J.csv" in run.stdout, f"the file name is not shown escaped: {run.stdout!r}")
    page = page_text(report)
    check(b"\x1b" not in page and b"\x00" not in page and b"\x07" not in page, "raw controls reached the page")
    check("\\x1b[31m红\\x00字".encode() in page, "the pupil's name is not shown escaped in the page")


def case_hostile(tool, out, chromium, writer):
    hostile_big_logs(tool, out)
    hostile_many_files(tool, out)
    hostile_links_and_pipes(tool, out)
    hostile_flipped_name(tool, out, out / "other-class" / "pc-1-other-20261216-090000.csv")
    hostile_escapes(tool, out)


def class_logs(folder, logs):
    """Writes {name: rows} as the program would, with rows as tuples
    (time, pupil, machine, game, round, target, chosen, right)."""
    folder.mkdir(parents=True)
    for name, rows in logs.items():
        lines = [f"{t},{p},{m},{g},{r},{target},{chosen},{'right' if ok else 'wrong'},click,3000,0"
                 for t, p, m, g, r, target, chosen, ok in rows]
        (folder / name).write_bytes(log_bytes(lines))


LONG_A, LONG_B = "超长的部件名称甲乙丙丁", "超长的部件名称甲乙丙戊"
# Lesson one on the 15th; lesson two on the 16th, its logs started five
# minutes apart: two anonymous pupils on two machines, one pupil in game 2,
# one with three wrong answers in a row at the end.
TEACHER_LOGS = {
    "pc-1-小明-20261215-090000.csv": [
        ("2026-12-15T09:00:10+08:00", "小明", "pc-1", 1, 1, "主板", "主板", True)],
    "pc-1-匿名-20261216-100000.csv": [
        ("2026-12-16T10:00:10+08:00", "匿名", "pc-1", 1, 1, "主板", "主板", True),
        ("2026-12-16T10:00:20+08:00", "匿名", "pc-1", 1, 2, "主板", "主板", True),
        ("2026-12-16T10:00:30+08:00", "匿名", "pc-1", 1, 3, "光驱", "CPU", False)],
    "pc-2-匿名-20261216-100500.csv": [
        ("2026-12-16T10:05:10+08:00", "匿名", "pc-2", 1, 1, "主板", "CPU", False),
        ("2026-12-16T10:05:20+08:00", "匿名", "pc-2", 1, 1, "主板", "主板", True)],
    "pc-3-小红-20261216-100200.csv": [
        ("2026-12-16T10:02:10+08:00", "小红", "pc-3", 2, 1, LONG_A, "CPU", False),
        ("2026-12-16T10:02:20+08:00", "小红", "pc-3", 2, 2, LONG_B, "CPU", False),
        ("2026-12-16T10:02:30+08:00", "小红", "pc-3", 2, 2, LONG_B, "内存条", False)],
}


class TableReader(HTMLParser):
    """Every table's body rows by its id, and the texts of elements with an id."""

    def __init__(self):
        super().__init__()
        self.tables, self.texts, self.classes, self.labels = {}, {}, {}, []
        self.stack, self.cell, self.open_ids = [], None, []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.stack.append((tag, attrs))
        tables = [a.get("id") for t, a in self.stack if t == "table"]
        if tag == "tr" and tables and any(t == "tbody" for t, _ in self.stack):
            self.tables.setdefault(tables[-1], []).append([])
            self.classes.setdefault(tables[-1], []).append(attrs.get("class", ""))
        if tag == "td" or (tag == "text" and attrs.get("class") == "label"):
            self.cell = ""
        if "id" in attrs and tag != "table":
            self.open_ids.append((attrs["id"], len(self.stack)))
            self.texts[attrs["id"]] = ""

    def handle_endtag(self, tag):
        if tag == "td":
            tables = [a.get("id") for t, a in self.stack if t == "table"]
            self.tables[tables[-1]][-1].append(self.cell)
            self.cell = None
        if tag == "text" and self.cell is not None:
            svg = [a.get("id") for t, a in self.stack if t == "svg"]
            self.labels.append((svg[-1], self.cell))
            self.cell = None
        while self.open_ids and self.open_ids[-1][1] >= len(self.stack):
            self.open_ids.pop()
        while self.stack and self.stack.pop()[0] != tag:
            pass

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        for id_, _ in self.open_ids:
            self.texts[id_] += data


def read_dom(chromium, page, out):
    reader = TableReader()
    reader.feed(browser_dom(chromium, page, out / "chromium-profile"))
    return reader


def teacher_page(tool, chromium, out, folder, name, *options):
    report = out / name
    run = run_tool(tool, folder, "--out", report, *options)
    check(run.returncode == 0, f"status {run.returncode} for {options}: {run.stdout}{run.stderr}")
    return read_dom(chromium, Path(f"{report}.html"), out)


def teacher_whole_class(tool, chromium, out, folder):
    dom = teacher_page(tool, chromium, out, folder, "all")
    check(re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", dom.texts.get("made-time", "")), f"no date made: {dom.texts}")
    check(dom.texts.get("folder") == str(folder), f"the folder reads {dom.texts.get('folder')!r}")
    check(dom.texts.get("span") == "2026-12-15 09:00 至 2026-12-16 10:05", f"the span reads {dom.texts.get('span')!r}")
    pupils = [(row[0], row[8], row[10]) for row in dom.tables["pupils"]]
    # By need: 小红 0 of 2 rounds, 匿名（pc-2） 0 of 1, 匿名（pc-1） 2 of 3, 小明 1 of 1.
    check(pupils == [("小红", "0%", "⚠ 连错 3 次"), ("匿名（pc-2）", "0%", ""), ("匿名（pc-1）", "67%", ""),
                     ("小明", "100%", "")], f"the pupils read {pupils}")
    check(dom.classes["pupils"][0] == "alert" and dom.classes["pupils"][1] == "", "the streak is not marked")
    check([row[0] for row in dom.tables["game-2"]] == ["小红"], f"game 2's table reads {dom.tables.get('game-2')}")
    check(len(dom.tables["game-1"]) == 3, f"game 1's table reads {dom.tables.get('game-1')}")
    # 主板 in four rounds is ranked; 光驱 and the long names, seen once or twice, are not.
    check([row[0] for row in dom.tables["items"]] == ["主板"], f"the hardest items read {dom.tables['items']}")
    check(sorted(row[0] for row in dom.tables["items-few"]) == sorted(["光驱", LONG_A, LONG_B]),
          f"the items seen too little read {dom.tables.get('items-few')}")
    labels = [text for svg, text in dom.labels if svg == "confusion-chart"]
    check(len(labels) == 5 and len(set(labels)) == 5, f"confusion labels can be mistaken: {labels}")
    numbered = {row[0]: (row[1], row[2]) for row in dom.tables["confusions"]}
    for label in labels:
        target, chosen = numbered[label.split(".")[0]]
        check(label.split(". ", 1)[1].startswith(target[:6]), f"bar {label} is not row {target} → {chosen}")


def teacher_choices(tool, chromium, out, folder):
    lesson = teacher_page(tool, chromium, out, folder, "lesson", "--lesson")
    names = sorted(row[0] for row in lesson.tables["pupils"])
    check(names == sorted(["小红", "匿名（pc-1）", "匿名（pc-2）"]), f"--lesson gave {names}")
    check("10:00 至 2026-12-16 10:05" in lesson.texts.get("made", ""), f"the lesson is not named: {lesson.texts.get('made')}")
    since = teacher_page(tool, chromium, out, folder, "since", "--since", "2026-12-16T10:01")
    names = sorted(row[0] for row in since.tables["pupils"])
    check(names == sorted(["小红", "匿名（pc-2）"]), f"--since 10:01 gave {names}")
    bad = run_tool(tool, folder, "--out", out / "bad", "--since", "16.12.2026")
    check(bad.returncode == 2 and "--since" in bad.stderr, f"a date not understood gave {bad.returncode}: {bad.stderr}")


def pdf_pages(chromium, page, out):
    pdf = out / (page.stem + ".pdf")
    command = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--no-pdf-header-footer",
               f"--user-data-dir={out / 'chromium-profile'}", f"--print-to-pdf={pdf}", page.as_uri()]
    subprocess.run(command, capture_output=True, timeout=120)
    check(pdf.exists(), f"chromium printed no {pdf.name}")
    data = pdf.read_bytes()
    boxes = {tuple(round(float(v)) for v in box.split()) for box in re.findall(rb"/MediaBox\s*\[([^\]]*)\]", data)}
    return len(re.findall(rb"/Type\s*/Page\b(?!s)", data)), boxes


def teacher_print(tool, chromium, out):
    # Pupils' tables 30 rows a page (the class's, game 1's), then games 2,
    # items and confusions each on a page of their own.
    for pupils in (30, 31, 65):
        folder = out / f"print-{pupils}"
        class_logs(folder, {f"pc-{i}-s{i}-20261216-100000.csv": [
            (f"2026-12-16T10:00:{i % 60:02}+08:00", f"学生{i:03}", f"pc-{i}", 1, r, "主板", "主板", (r + i) % 3 != 0)
            for r in range(1, 4)] for i in range(pupils)})
        run_tool(tool, folder, "--out", out / f"print-{pupils}")
        pages, boxes = pdf_pages(chromium, out / f"print-{pupils}.html", out)
        expected = 2 * -(-pupils // 30) + 2
        check(boxes == {(0, 0, 595, 842)}, f"the pages are not A4: {boxes}")
        check(pages == expected, f"{pupils} pupils printed on {pages} pages, not {expected}")


def case_teacher(tool, out, chromium, writer):
    folder = out / "class"
    class_logs(folder, TEACHER_LOGS)
    teacher_whole_class(tool, chromium, out, folder)
    teacher_choices(tool, chromium, out, folder)
    teacher_print(tool, chromium, out)


def read_whole_pages(page, stop, seen, torn):
    """Reads the live page as fast as it can: every read must be a whole page."""
    while not stop.is_set():
        try:
            data = page.read_bytes()
        except FileNotFoundError:
            continue
        if not (data.startswith(b"<!DOCTYPE html>") and data.endswith(b"</body></html>\n")):
            torn.append(len(data))
            continue
        found = re.search(r"(\d+) 名学生，(\d+) 个回答".encode(), data)
        if found:
            seen.append(int(found.group(2)))


def stop_watch(watch, how):
    watch.send_signal(how)
    try:
        stdout, _ = watch.communicate(timeout=5)
    except subprocess.TimeoutExpired:
        watch.kill()
        raise Failure(f"--watch did not end within 5 s of {how.name}")
    check(watch.returncode == 0 and "已停止自动更新" in stdout, f"--watch ended with {watch.returncode}: {stdout}")
    return stdout


def start_watch(tool, folder, report):
    return subprocess.Popen([tool, "results", str(folder), "--out", str(report), "--watch", "1"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            env=dict(os.environ, TZ="Asia/Shanghai"))


def case_watch(tool, out, chromium, writer):
    folder = out / "live-results"
    folder.mkdir()
    report = out / "live"
    watch = start_watch(tool, folder, report)
    stop, seen, torn = threading.Event(), [], []
    reader = threading.Thread(target=read_whole_pages, args=(Path(f"{report}.html"), stop, seen, torn))
    reader.start()
    try:
        # Two instances of the program's log writer, ten answers each, one
        # with its last five wrong.
        writers = [subprocess.Popen([writer, str(folder), pupil, machine, "10", "300", wrong], stdout=subprocess.PIPE,
                                    text=True) for pupil, machine, wrong in (("小明", "pc-1", "0"), ("小红", "pc-2", "6"))]
        logs = {Path(w.communicate(timeout=30)[0].strip()).name for w in writers}
        check(all(w.returncode == 0 for w in writers), "a log writer failed")
        time.sleep(2.5)  # two more periods
    finally:
        stop.set()
        reader.join()
    stdout = stop_watch(watch, signal.SIGTERM)
    check(not torn, f"{len(torn)} reads met a page that was not whole (sizes {torn[:5]})")
    check(len(set(seen)) >= 3 and seen[-1] == 20 and seen == sorted(seen),
          f"the page was not rewritten as the answers came: {sorted(set(seen))}")
    page = Path(f"{report}.html").read_text(encoding="utf-8")
    check('<meta http-equiv="refresh" content="1">' in page and "<script" not in page, "the page does not reload itself")
    alert = re.search(r'<tr class="alert"><td>([^<]*)</td>', page)
    check(alert and alert.group(1) == "小红" and "连错 5 次" in page, "the pupil with five wrong answers is not marked")
    check({p.name for p in folder.iterdir()} == logs, f"the watch changed the folder: {sorted(p.name for p in folder.iterdir())}")
    check("报告已更新" in stdout, f"no update line: {stdout}")
    # Ctrl+C ends it as cleanly, even before the first period is over.
    watch = start_watch(tool, folder, out / "live-2")
    time.sleep(0.5)
    stop_watch(watch, signal.SIGINT)


class Skip(Exception):
    pass


AS_PUPIL = r"""
import json, os, sys
folder, theirs, mine = sys.argv[1:4]
tries = {}
def attempt(name, action):
    try:
        action()
        tries[name] = "done"
    except PermissionError:
        tries[name] = "refused"
attempt("list", lambda: os.listdir(folder))
attempt("delete", lambda: os.remove(theirs))
attempt("overwrite", lambda: open(theirs, "r+b").write(b"x"))
attempt("replace", lambda: os.rename(mine, theirs))
attempt("rename away", lambda: os.rename(theirs, os.path.join(folder, "gone.csv")))
print(json.dumps(tries))
"""


def add_account(name):
    subprocess.run(["useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", "--user-group", name], check=True)
    return pwd.getpwnam(name)


def remove_account(name):
    subprocess.run(["userdel", name], capture_output=True)
    subprocess.run(["groupdel", name], capture_output=True)  # left behind where useradd made no group of its own


def as_account(account, command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60, user=account.pw_uid,
                          group=account.pw_gid, extra_groups=[], cwd="/", env={"PATH": os.environ["PATH"]})


def sticky_share(tool, out, writer, folder, accounts):
    first, second = accounts
    os.chmod(folder, 0o1733)
    written = as_account(first, [writer, str(folder), "小明", "pc-1", "2", "0"])
    check(written.returncode == 0, f"the first pupil could not write a log: {written.stderr}")
    theirs = written.stdout.strip()
    before = Path(theirs).read_bytes()
    planted = as_account(second, [writer, str(folder), "小红", "pc-2", "1", "0"])
    check(planted.returncode == 0, f"the second pupil could not write a log: {planted.stderr}")
    mine = planted.stdout.strip()
    # The system's Python: the one running this test may be in root's home.
    tries = as_account(second, ["/usr/bin/python3", "-c", AS_PUPIL, str(folder), theirs, mine])
    check(tries.returncode == 0, f"the second pupil's tries failed: {tries.stderr}")
    expected = {"list": "refused", "delete": "refused", "overwrite": "refused", "replace": "refused",
                "rename away": "refused"}
    check(json.loads(tries.stdout) == expected, f"in a 1733 folder another pupil could: {tries.stdout}")
    check(Path(theirs).read_bytes() == before and Path(theirs).stat().st_uid == first.pw_uid,
          "the first pupil's log changed")
    run = run_tool(tool, folder, "--out", out / "share-report")
    page = Path(f"{out / 'share-report'}.html").read_text(encoding="utf-8")
    check(run.returncode == 0 and "小明" in page and "小红" in page, f"the teacher's report lacks a pupil: {run.stdout}")


def case_sticky(tool, out, chromium, writer):
    if os.geteuid() != 0:
        raise Skip("the shared folder's set-up is tried with two real accounts, which only root can add: skipped")
    names = [f"tsk{os.getpid() % 100000}{part}" for part in ("a", "b")]
    folder = Path(tempfile.mkdtemp(prefix="tesselka-share-", dir="/tmp"))
    try:
        # The writer runs as the pupils: it must be reachable for them.
        shared_writer = folder.parent / f"{folder.name}-writer"
        shutil.copy(writer, shared_writer)
        os.chmod(shared_writer, 0o755)
        accounts = [add_account(name) for name in names]
        sticky_share(tool, out, str(shared_writer), folder, accounts)
    finally:
        for name in names:
            remove_account(name)
        shutil.rmtree(folder, ignore_errors=True)
        Path(f"{folder}-writer").unlink(missing_ok=True)
    for name in names:
        check(subprocess.run(["getent", "passwd", name], capture_output=True).returncode != 0, f"{name} was left behind")
        check(subprocess.run(["getent", "group", name], capture_output=True).returncode != 0, f"group {name} was left behind")
    check(not folder.exists(), f"{folder} was left behind")


HEADER_WITH_DEALT = "time,pupil,machine,game,round,target,chosen,result,how,ms,score,dealt\r\n"
OTHERS = ["内存条", "硬盘", "键盘", "鼠标"]


def dealt_log(folder, name, rows):
    """A log of the program that names the five cards of each round:
    rows are (round, target, chosen, right, the five cards)."""
    lines = []
    for number, (round_, target, chosen, right, cards) in enumerate(rows):
        dealt = "\n".join(cards)
        lines.append(f"2026-12-16T09:00:{10 + number:02d}+08:00,小明,pc-1,1,{round_},{target},{chosen},"
                     f"{'right' if right else 'wrong'},key,3000,0,\"{dealt}\"\r\n")
    (folder / name).write_bytes((BOM + HEADER_WITH_DEALT + "".join(lines)).encode("utf-8"))


def case_look_alikes(tool, out, chromium, writer):
    """Per item, the share right first time with a look-alike on the table
    (an item confused with it once in the class) beside the share without."""
    folder = out / "look-alikes"
    folder.mkdir(parents=True)
    with_cpu = ["主板", "CPU"] + OTHERS[:3]
    without_cpu = ["主板"] + OTHERS
    dealt_log(folder, "pc-1-小明-20261216-090000.csv", [
        (1, "主板", "CPU", False, with_cpu),  # the confusion that makes CPU 主板's look-alike
        (1, "主板", "主板", True, with_cpu),
        (2, "主板", "主板", True, without_cpu),
        (3, "主板", "主板", True, with_cpu),
        (4, "CPU", "CPU", True, ["CPU", "主板"] + OTHERS[:3]),
        (5, "内存条", "内存条", True, ["内存条", "主板", "硬盘", "键盘", "鼠标"]),
    ])
    # An older log without the column: its rounds count, but not beside a look-alike or not.
    (folder / "pc-2-小明-20261215-090000.csv").write_bytes(
        log_bytes(["2026-12-15T09:00:10+08:00,小明,pc-2,1,1,主板,主板,right,click,4000,10"]))
    dom = teacher_page(tool, chromium, out, folder, "look-alikes")
    items = {row[0]: row[1:] for row in dom.tables["items"] + dom.tables.get("items-few", [])}
    # 主板: first answers wrong and right with CPU beside it (1 of 2), right
    # without (1 of 1); the older round adds to the total only.
    check(items.get("主板") == ["4", "3", "75%", "50%（2 轮）", "100%（1 轮）"], f"主板 reads {items.get('主板')}")
    # The confusion counts both ways: 主板 lay beside CPU.
    check(items.get("CPU") == ["1", "1", "100%", "100%（1 轮）", "—"], f"CPU reads {items.get('CPU')}")
    check(items.get("内存条") == ["1", "1", "100%", "—", "100%（1 轮）"], f"内存条 reads {items.get('内存条')}")


CASES = {"class": case_class, "refusals": case_refusals, "hostile": case_hostile, "teacher": case_teacher,
         "watch": case_watch, "sticky": case_sticky, "look-alikes": case_look_alikes}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--tool", required=True)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--writer", help="the program's log writer, for the live view and the shared folder")
    args = parser.parse_args()
    out = args.out / args.case
    subprocess.run(["rm", "-rf", str(out)], check=True)
    out.mkdir(parents=True)
    env_home = tempfile.mkdtemp(prefix="tesselka-report-home-")
    os.environ["HOME"] = env_home  # chromium keeps its caches out of the user's home
    try:
        CASES[args.case](args.tool, out, args.chromium, args.writer)
    except Failure as failure:
        print(f"FAILED: {failure} (files in {out})", file=sys.stderr)
        return 1
    except Skip as skip:
        print(f"SKIPPED: {skip}")
        return 77
    finally:
        subprocess.run(["rm", "-rf", env_home])
    print(f"passed; files in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

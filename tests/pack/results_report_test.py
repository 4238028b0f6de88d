#!/usr/bin/env python3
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
import os
import subprocess
import sys
import tempfile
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


def case_class(tool, out, chromium):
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


def case_refusals(tool, out, chromium):
    missing = run_tool(tool, out / "no-such-folder", "--out", out / "r1")
    check(missing.returncode == 2 and "no-such-folder" in missing.stderr,
          f"a missing folder gave status {missing.returncode}: {missing.stderr}")
    results = out / "results"
    write_logs(results, LOGS, torn=False)
    before = snapshot(results)
    inside = run_tool(tool, results, "--out", results / "报告")
    check(inside.returncode == 2 and snapshot(results) == before,
          f"a report into the results folder gave status {inside.returncode} and left {sorted(snapshot(results))}")
    clean = run_tool(tool, results, "--out", out / "报告.html")
    check(clean.returncode == 0, f"a folder without a bad line gave status {clean.returncode}: {clean.stdout}")
    written = sorted(p.name for p in out.iterdir() if p.is_file())
    check(written == ["报告-confusions.csv", "报告-pupils.csv", "报告.html"], f"the report wrote {written}")
    for failed in ("r1.html", "r1-pupils.csv"):
        check(not (out / failed).exists(), f"{failed} was written for a folder that cannot be read")


CASES = {"class": case_class, "refusals": case_refusals}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--tool", required=True)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--chromium", default="chromium")
    args = parser.parse_args()
    out = args.out / args.case
    subprocess.run(["rm", "-rf", str(out)], check=True)
    out.mkdir(parents=True)
    env_home = tempfile.mkdtemp(prefix="tesselka-report-home-")
    os.environ["HOME"] = env_home  # chromium keeps its caches out of the user's home
    try:
        CASES[args.case](args.tool, out, args.chromium)
    except Failure as failure:
        print(f"FAILED: {failure} (files in {out})", file=sys.stderr)
        return 1
    finally:
        subprocess.run(["rm", "-rf", env_home])
    print(f"passed; files in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

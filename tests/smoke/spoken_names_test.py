# SPDX-License-Identifier: GPL-3.0-or-later
"""The spoken names of the real program under Xvfb, heard through SDL's disk
audio driver, which writes everything the program plays to a file.

    spoken_names_test.py <case> --program P --content DIR --out DIR --close-window H

The pack is a copy of the sample pack whose spoken names are steady tones,
item N at its own pitch, so which name sounded is told by its frequency; its
music is a silent MIDI file. The results log (--results) says, after each
answer, which item was the target and which card was chosen.

game-one: choosing 游戏１ deals and plays the target's name, the one of the
target's catalogue line and no other; R plays it again.
game-two: selecting card 3 with its key plays that card's name. A card
answered wrongly while its name speaks: the name goes on under the answer's
sound (CHU), and a name selected during that sound stops the first name but
leaves both of CHU's beeps sounding.
without-names: a pack without spoken names plays its rounds silently and
shows no box.
accessibility-on: in a D-Bus session of its own, the desktop's accessibility
bus is on (as with an on-screen keyboard: Qt's accessibility is active in the
program, which registers on that bus) and no screen reader runs: the names
are said. A screen reader saying it runs (ScreenReaderEnabled, which Orca
sets) switches them off at once, and its end on again.
"""

import csv
import io
import math
import os
import re
import subprocess
import struct
import sys
import time
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from smoke_test import (check_main_window_size, close_after_answers, open_menu_item,  # noqa: E402
                        wait_for_main_window)
from xsession import (BOX_TITLE, SmokeFailure, check, fresh_folder, in_private_session,  # noqa: E402
                      run_in_content_copy, run_in_private_session, smoke_arguments, wait_until)

OUTPUT_RATE, OUTPUT_CHANNELS = 44100, 2     # the program's audio output, 16-bit
NAME_SECONDS = 1.2
FRAME_SECONDS = 0.05
# The wrong-answer sound (CHU): two low beeps, at about 110 and 100 Hz.
CHU_PITCH = 105
CHU_BEEPS = ((0.05, 0.35, 110), (0.55, 0.85, 100))  # from its start, well inside each beep


def name_pitch(item):
    return 400 + 40 * item


def catalogue(content):
    return (content / "image" / "0.txt").read_bytes().decode("gbk").split("\r\n")[:-1]


def write_tone(path, pitch, seconds=NAME_SECONDS, rate=22050):
    samples = [int(16000 * math.sin(2 * math.pi * pitch * i / rate)) for i in range(int(seconds * rate))]
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(struct.pack(f"<{len(samples)}h", *samples))


def silent_midi(seconds=600):
    """One track holding nothing but a long rest, at 120 beats a minute."""
    ticks = seconds * 2 * 96
    delta = bytearray([ticks & 0x7F])
    ticks >>= 7
    while ticks:
        delta.insert(0, 0x80 | (ticks & 0x7F))
        ticks >>= 7
    track = bytes(delta) + b"\xff\x2f\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) +
            b"MTrk" + struct.pack(">I", len(track)) + track)


def prepare_pack(content, with_names=True):
    for old in (content / "image").glob("s*.wav"):
        old.unlink()
    if with_names:
        for item in range(1, len(catalogue(content)) + 1):
            write_tone(content / "image" / f"s{item}.wav", name_pitch(item))
    (content / "bg.mid").write_bytes(silent_midi())


class Heard:
    """What the disk driver wrote: 16-bit stereo at the output's rate. A
    silent output sleeps and writes nothing, so places are marked by the
    file's size when something is done, not by the clock."""

    def __init__(self, path):
        self.path = path

    def mark(self):
        return self.path.stat().st_size if self.path.exists() else 0

    def since(self, mark):
        """The mono samples written since the mark."""
        data = self.path.read_bytes()[mark:]
        data = data[:len(data) // 4 * 4]
        pairs = struct.unpack(f"<{len(data) // 2}h", data)
        return [(pairs[i] + pairs[i + 1]) / 2 for i in range(0, len(pairs), 2)]


def strength(samples, pitch):
    """The amplitude of one pitch in the samples (Goertzel)."""
    if not samples:
        return 0.0
    k = 2 * math.cos(2 * math.pi * pitch / OUTPUT_RATE)
    a = b = 0.0
    for x in samples:
        a, b = x + k * a - b, a
    return 2 * math.sqrt(max(a * a + b * b - k * a * b, 0.0)) / len(samples)


def frames(samples):
    size = int(FRAME_SECONDS * OUTPUT_RATE)
    return [samples[i:i + size] for i in range(0, len(samples) - size + 1, size)]


def names_heard(samples, items):
    """The items whose tone sounds in at least a fifth of a second of the samples."""
    heard = []
    for item in items:
        loud = sum(1 for frame in frames(samples) if strength(frame, name_pitch(item)) > 3000)
        if loud * FRAME_SECONDS >= 0.2:
            heard.append(item)
    return heard


def seconds_sounding(samples, pitch, threshold=3000):
    """From where the pitch first sounds to where it last does, in seconds."""
    loud = [i for i, frame in enumerate(frames(samples)) if strength(frame, pitch) > threshold]
    return (loud[0] * FRAME_SECONDS, (loud[-1] + 1) * FRAME_SECONDS) if loud else None


def results_rows(folder):
    logs = list(folder.iterdir())
    if len(logs) != 1:
        return []
    text = logs[0].read_bytes()[3:].decode("utf-8")
    return list(csv.reader(io.StringIO(text, newline="")))[1:]


class Game:
    def __init__(self, session, content, results):
        self.session, self.content, self.results = session, content, results
        self.heard = Heard(content.parent / "audio.raw")
        self.items = list(range(1, len(catalogue(content)) + 1))
        session.start([session.program_path, "--results", str(results), "--pupil", "小明"], content,
                      extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(self.heard.path)})
        self.main = wait_for_main_window(session)
        self.menu_height = check_main_window_size(session, self.main)

    def line_of(self, name):
        return catalogue(self.content).index(name) + 1

    def choose(self, game):
        open_menu_item(self.session, self.main, self.menu_height, caption_index=1, item_index=game - 1,
                       item_count=2)

    def key(self, name):
        self.session.xdotool("windowfocus", "--sync", self.main)
        self.session.xdotool("key", name)

    def answer(self, slot):
        """Puts card `slot` into the frame; the row the log gains for it."""
        rows = len(results_rows(self.results))
        self.key(str(slot))
        self.key("Return")
        return wait_until(lambda: results_rows(self.results)[rows:], 10, "the answer in the results log")[0]

    def answer_until_right(self):
        for slot in range(1, 6):
            row = self.answer(slot)
            if row[7] == "right":
                return row
            time.sleep(1.2)  # the wrong answer's sound ends
        raise SmokeFailure("none of the five cards was right")

    def listen(self, action, seconds=2.0):
        mark = self.heard.mark()
        action()
        time.sleep(seconds)
        return self.heard.since(mark)


def case_game_one(session, content, results):
    prepare_pack(content)
    game = Game(session, content, results)
    dealt = game.listen(lambda: game.choose(1))
    session.screenshot("game-one-dealt", game.main)
    first = names_heard(dealt, game.items)
    again = names_heard(game.listen(lambda: game.key("r")), game.items)
    row = game.answer_until_right()
    target = game.line_of(row[5])
    print(f"heard at the deal: lines {first}; on R: lines {again}; the target {row[5]} is line {target}")
    check(first == [target], f"the deal of 游戏１ (target {row[5]}, line {target}) played the names of lines {first}")
    check(again == [target], f"R played the names of lines {again}, not line {target}'s")
    close_after_answers(session, game.main)


def case_game_two(session, content, results):
    prepare_pack(content)
    game = Game(session, content, results)
    dealt = game.listen(lambda: game.choose(2))
    check(names_heard(dealt, game.items) == [], "the deal of 游戏２ said a name: the target's would give it away")
    selected = game.listen(lambda: game.key("3"))
    row = game.answer(3)
    third = game.line_of(row[6])
    heard = names_heard(selected, game.items)
    check(heard == [third], f"selecting card 3 ({row[6]}, line {third}) played the names of lines {heard}")
    # A round in which card 1 is wrong.
    for _ in range(8):
        time.sleep(2)
        game.key("F2")
        time.sleep(0.5)
        if game.answer(1)[7] == "wrong":
            break
    else:
        raise SmokeFailure("card 1 was right in eight deals running")
    time.sleep(2)
    check_names_and_answer_sound_together(game)
    close_after_answers(session, game.main)


def check_names_and_answer_sound_together(game):
    """Card 1 (wrong in this round) is selected, answered 0.3 s later, and
    card 2 selected 0.3 s after that, while CHU plays."""
    def play():
        game.key("1")
        time.sleep(0.3)
        game.key("Return")
        time.sleep(0.3)
        game.key("2")
    mark = game.heard.mark()
    play()
    time.sleep(2.5)
    samples = game.heard.since(mark)
    rows = results_rows(game.results)
    check(rows[-1][7] == "wrong", f"card 1 was answered right after all: {rows[-1]}")
    first = game.line_of(rows[-1][6])
    beeps = seconds_sounding(samples, CHU_PITCH, threshold=2000)
    check(beeps is not None, "the wrong answer's sound was not heard")
    chu = beeps[0]
    names = {item: seconds_sounding(samples, name_pitch(item)) for item in game.items}
    sounding = {item: span for item, span in names.items() if span}
    check(first in sounding, f"card 1's name (line {first}) was not heard: {sounding}")
    others = [item for item in sounding if item != first]
    check(len(others) == 1, f"card 2's name alone was to follow card 1's; heard lines {sorted(sounding)}")
    second = others[0]
    one, two = sounding[first], sounding[second]
    print(f"heard: card 1's name (line {first}) {one}, the answer's sound from {chu:.2f} s, "
          f"card 2's name (line {second}) {two}")
    check(one[0] < chu - 0.1 and one[1] > chu + 0.15,
          f"card 1's name sounded {one}, the answer's sound began at {chu:.2f} s: the answer cut the name off")
    check(one[1] <= two[0] + 0.1, f"card 1's name {one} went on under card 2's {two}: a new name stops the last")
    check(two[1] - two[0] >= NAME_SECONDS - 0.15, f"card 2's name sounded only {two}")
    for start, end, pitch in CHU_BEEPS:
        beep = samples[int((chu + start) * OUTPUT_RATE):int((chu + end) * OUTPUT_RATE)]
        check(strength(beep, pitch) > 2000,
              f"the answer's sound was cut: nothing at {chu + start:.2f}-{chu + end:.2f} s (card 2's name {two})")


def case_without_names(session, content, results):
    prepare_pack(content, with_names=False)
    game = Game(session, content, results)
    for choice in (1, 2):
        dealt = game.listen(lambda: game.choose(choice))
        check(names_heard(dealt, game.items) == [], f"游戏{choice} made a sound at its deal without spoken names")
        check(not session.visible(BOX_TITLE), f"a box came up in 游戏{choice} without spoken names")
        selected = game.listen(lambda: game.key("3"))
        check(max((abs(x) for x in selected), default=0) < 200, f"selecting a card in 游戏{choice} made a sound")
        game.answer_until_right()
        check(not session.visible(BOX_TITLE), f"a box came up while 游戏{choice} was played")
        time.sleep(2)
    close_after_answers(session, game.main)


def a11y_status(method, *arguments):
    """A call on the accessibility bus launcher's status, on the session bus."""
    return subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                           "--method", method, *arguments], check=True, capture_output=True, text=True).stdout


def set_a11y_status(prop, value):
    a11y_status("org.freedesktop.DBus.Properties.Set", "org.a11y.Status", prop, f"<{str(value).lower()}>")


def registered_applications():
    """The names of the applications registered on the accessibility bus."""
    address = re.search(r"'([^']*)'", a11y_status("org.a11y.Bus.GetAddress")).group(1)

    def call(dest, path, method, *arguments):
        return subprocess.run(["gdbus", "call", "--address", address, "--dest", dest, "--object-path", path,
                               "--method", method, *arguments], check=True, capture_output=True, text=True).stdout
    children = call("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                    "org.a11y.atspi.Accessible.GetChildren")
    names = []
    for dest, path in re.findall(r"\('([^']+)', (?:objectpath )?'([^']+)'\)", children):
        said = call(dest, path, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", "Name")
        names.append(re.search(r"<'([^']*)'>", said).group(1))
    return names


def case_accessibility_on(session, content, results):
    prepare_pack(content)
    # The desktop's accessibility switched on, before the program starts.
    set_a11y_status("IsEnabled", True)
    set_a11y_status("ScreenReaderEnabled", False)
    game = Game(session, content, results)
    wait_until(lambda: "tesselka" in registered_applications(), 20,
               "the program on the accessibility bus (Qt's accessibility active)")

    def deal_heard(what):
        heard = names_heard(game.listen(lambda: game.key("F2")), game.items)
        print(f"{what}: heard lines {heard} at a deal")
        return heard

    heard = names_heard(game.listen(lambda: game.choose(1)), game.items)
    check(len(heard) == 1, f"the accessibility bus on, no screen reader: the deal said lines {heard}, not one name")
    set_a11y_status("ScreenReaderEnabled", True)
    time.sleep(0.5)
    check(deal_heard("a screen reader running") == [], "a name was said over the screen reader")
    check(names_heard(game.listen(lambda: game.key("r")), game.items) == [], "R said a name over the screen reader")
    set_a11y_status("ScreenReaderEnabled", False)
    time.sleep(0.5)
    check(len(deal_heard("the screen reader ended")) == 1, "the names stayed off after the screen reader ended")
    game.answer_until_right()
    close_after_answers(session, game.main)


CASES = {"game-one": case_game_one, "game-two": case_game_two, "without-names": case_without_names,
         "accessibility-on": case_accessibility_on}
# The cases that need a D-Bus session, and its accessibility bus, of their own.
PRIVATE_SESSION_CASES = {"accessibility-on"}


def main():
    args = smoke_arguments(CASES)
    if args.case in PRIVATE_SESSION_CASES and not in_private_session():
        # The accessibility bus launcher, started by the session's bus, keeps
        # the settings it is told in memory, not in the desktop's own.
        os.environ["GSETTINGS_BACKEND"] = "memory"
        return run_in_private_session()

    def play(session, content):
        results = content.parent / "results"
        results.mkdir()
        CASES[args.case](session, content, results)
    return run_in_content_copy(args.content, fresh_folder(args.out / f"spoken-names-{args.case}"),
                               args.close_window, args.program, play, prefix="tesselka-speech-")


if __name__ == "__main__":
    sys.exit(main())

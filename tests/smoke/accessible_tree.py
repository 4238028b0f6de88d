# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's accessible tree as a screen reader sees it over AT-SPI.

The program must run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in the same
D-Bus session as this reader (the smoke tests run under dbus-run-session).
Everything is read afresh each time (no cache), and the events the program
sends are collected while the reader waits.
"""

import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from xsession import SmokeFailure, check, wait_until  # noqa: E402

CARD_ROW_TOP, CARD_WIDTH = 224, 120
FIRST_CARD_LEFT, CARD_STEP = 22, 130


class AccessibleTree:
    def __init__(self, application):
        self.app = application
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.events = []

    @staticmethod
    def listen():
        """Starts collecting the events a screen reader listens to. Call it
        before the program starts: the program learns at its start which
        events anyone listens to."""
        events = []
        listener = Atspi.EventListener.new(
            lambda event: events.append((event.type, _role(event.source), _name(event.source))))
        for kind in ("object:property-change:accessible-name", "focus:",
                     "object:state-changed:showing"):
            listener.register(kind)
        return events, listener

    @classmethod
    def attach(cls, name, listening, timeout=60):
        """Waits for the program's application object on the accessibility bus."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                if child is not None and _name(child) == name:
                    tree = cls(child)
                    tree.events, tree._listener = listening
                    return tree
            _pump(0.3)
        raise SmokeFailure(f"no application {name!r} on the accessibility bus after {timeout} s")

    def wait(self, seconds):
        _pump(seconds)

    def wait_for(self, predicate, timeout, what):
        # The bus's events are taken in while waiting.
        return wait_until(predicate, timeout, what, interval=0.2, pause=_pump)

    def find(self, role, name=None, under=None):
        """The first object of the role (and name) in the tree, depth first."""
        for found in self.all(role, under):
            if name is None or _name(found) == name:
                return found
        return None

    def all(self, role, under=None):
        stack = [under or self.app]
        while stack:
            node = stack.pop()
            if _role(node) == role:
                yield node
            stack.extend(node.get_child_at_index(i) for i in reversed(range(node.get_child_count())))

    def table(self):
        table = self.find("filler", "牌桌")
        check(table is not None, "the card table is not in the accessible tree")
        return table

    def table_origin(self):
        return _extents(self.table())[:2]

    def cards(self):
        """The cards lying in the row, by slot 1 to 5: {slot: (name, screen box)}."""
        table_x, table_y = _extents(self.table())[:2]
        cards = {}
        for image in self.all("image", self.table()):
            x, y, width, height = _extents(image)
            if (y - table_y, width) != (CARD_ROW_TOP, CARD_WIDTH) or not _showing(image):
                continue
            slot = (x - table_x - FIRST_CARD_LEFT) // CARD_STEP + 1
            cards[slot] = (_name(image), (x, y, width, height))
        return cards

    def frame_name(self):
        for image in self.all("image", self.table()):
            if _name(image).startswith("目标框"):
                return _name(image)
        raise SmokeFailure("no answer frame in the accessible tree")

    def asked_name(self):
        """The item the round asks for, as the frame's name tells it."""
        name = self.frame_name()
        check("“" in name and "”" in name, f"the frame does not say what is asked for: {name!r}")
        return name[name.index("“") + 1: name.rindex("”")]

    def deal_button(self):
        return self.find("push button", "发牌", self.table())

    def clip(self):
        clip = self.find("animation", under=self.table())
        check(clip is not None, "the answer clip is not in the accessible tree")
        return clip

    def clip_name(self):
        """What the newest answer said: the last notification on the clip."""
        clip = self.clip()
        notices = [child for child in (clip.get_child_at_index(i) for i in range(clip.get_child_count()))
                   if child is not None and _role(child) == "notification"]
        return _name(notices[-1]) if notices else ""

    def clip_showing(self):
        return _showing(self.clip())

    def score_text(self):
        bar = self.find("status bar")
        check(bar is not None, "no status bar in the accessible tree")
        label = self.find("label", under=bar)
        return _name(label).strip() if label is not None else ""

    def said_by(self, role, kind):
        """Names that objects of the role announced with events of the kind."""
        return [name for (event, event_role, name) in self.events if event_role == role and event.startswith(kind)]


def _pump(seconds):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.02)


def _name(node):
    try:
        return node.get_name() or ""
    except (GLib.Error, AttributeError):
        return ""


def _role(node):
    try:
        return node.get_role_name()
    except (GLib.Error, AttributeError):
        return ""


def _showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def _extents(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height

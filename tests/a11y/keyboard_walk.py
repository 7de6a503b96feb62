#!/usr/bin/python3
"""Sits an exam as a keyboard-only, screen-reader student does: the real client, driven only by key
presses sent through XTest (xdotool), with Debian's Orca running beside it.

AT-SPI is only read here, never acted on: which node holds the focus, names, roles, states and
extents decide the next key and are checked. At every focus stop a screenshot shows whether the
focused control's pixels changed when the focus arrived (a visible focus), and Orca's debug output
tells what a blind student heard. The road itself, and what Orca must say on each screen, are in
keyboard_road.py.

Run it inside a private D-Bus session and an X server (run_keyboard.sh does both). Exit status: 0
when every check passed, 1 with the stops and the offences, 77 when a tool it needs is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

from a11y_walk import SKIP, Session, StepFailed, log, prepare
from orca_speech import Orca, normalized
from screen_grab import changed_pixels

# A focus ring of 2 px changes about twice the control's outline; a text caret alone far less.
RING_SHARE = 0.5
# The ring may be drawn outside the control's own box: around a field's frame, which holds the
# text area that the focus is on with some room.
RING_MARGIN = 12
FOCUS_WAIT = 3.0
RING_WAIT = 1.0
# Orca reads the tree around a new focus before it speaks, and on a busy machine it may take
# seconds: at each stop the walk waits for the focused control's name to be said (up to
# SPEECH_WAIT), as a student waits to hear where the focus is. Orca may still speak only once the
# next key has been pressed: what it says of a stop, or of a screen, is looked for up to the end of
# the stop after it.
SPEECH_WAIT = 5.0
SPEECH_LAG = 1
# A screen-reader user listens before the next key: Orca has had its say once it has been quiet
# this long (or, busy, after the limit).
QUIET = 0.8
QUIET_LIMIT = 6.0
# Roles whose focus is no control's: the window, the layers around the screens.
NOT_A_STOP = {"frame", "window", "application", "filler", "layered pane", "panel"}


class Stop:
    def __init__(self, screen, node, how, start):
        self.screen = screen
        self.role = node.role if node else "(nothing)"
        self.name = node.name if node else ""
        self.description = node.description if node else ""
        self.how = how
        self.ring = None  # True, False, or None where it cannot be judged (the screen itself changed)
        self.changed = 0
        # Where what Orca said of this stop begins in the run's utterances.
        self.start = start

    def label(self):
        return '%s "%s"' % (self.role, self.name or self.description)


class Screen:
    """A screen or dialog of the road, what Orca must say on it, and where its utterances begin."""

    def __init__(self, name, says, start, first_stop):
        self.name = name
        self.says = list(says)
        self.start = start
        # The index of its first focus stop among the run's.
        self.first_stop = first_stop


class KeyboardDriver:
    """Key presses through XTest, reading what they did through AT-SPI, a screenshot and Orca."""

    def __init__(self, walker, orca, screen, workdir):
        self.walker = walker
        self.orca = orca
        self.grabber = screen
        self.shots = os.path.join(workdir, "shots")
        os.makedirs(self.shots, exist_ok=True)
        self.screens = []
        self.stops = []
        self.offences = walker.offences
        self.all_said = []

    # Screens and what Orca must say on them.

    def enter(self, screen, says=()):
        """From now on what happens belongs to this screen; says: what Orca must have said on it. What
        Orca says after the key that opened it belongs to it: the key's caller has heard the screen
        before up to that key."""
        self.screens.append(Screen(screen, says, len(self.all_said), len(self.stops)))

    @property
    def screen(self):
        return self.screens[-1].name if self.screens else None

    @property
    def screen_said(self):
        return self.all_said[self.screens[-1].start:] if self.screens else []

    def expect(self, says):
        """More that Orca must say on the screen shown."""
        self.screens[-1].says.extend(says)

    def rename(self, screen):
        """The screen entered, named once what it shows is known."""
        self.screens[-1].name = screen

    def _end_of(self, screen):
        """Where the utterances of the screen before `screen` end: at the start of the stop after
        `screen`'s first, Orca lagging a stop behind."""
        following = self.stops[screen.first_stop + SPEECH_LAG:screen.first_stop + SPEECH_LAG + 1]
        return following[0].start if following else len(self.all_said)

    def said_of(self, stop):
        index = self.stops.index(stop)
        following = self.stops[index + 1 + SPEECH_LAG:index + 2 + SPEECH_LAG]
        return self.all_said[stop.start:following[0].start if following else len(self.all_said)]

    def check_speech(self):
        """Once the road is done: at every stop Orca said the focused control's name, right then or
        during the next stop; on every screen it said what the screen's table asks."""
        self.listen(2)
        for stop in self.stops:
            expected = stop.name or stop.description
            said = self.said_of(stop)
            if expected and normalized(expected) not in normalized(" ".join(said)):
                self.offences.append('%s: Orca did not say the focused %s (it said: %s)' % (
                    stop.screen, stop.label(), " | ".join(said) or "nothing"))
        for index, screen in enumerate(self.screens):
            following = self.screens[index + 1:index + 2]
            end = self._end_of(following[0]) if following else len(self.all_said)
            said = self.all_said[screen.start:end]
            heard = normalized(" | ".join(said))
            for phrase in screen.says:
                if normalized(phrase) not in heard:
                    self.offences.append('%s: Orca never said "%s" (it said: %s)' % (
                        screen.name, phrase, " | ".join(said)[-400:] or "nothing"))

    def hear_out(self):
        """Waits until Orca has finished speaking, as a student waits before the next key."""
        deadline = time.monotonic() + QUIET_LIMIT
        last = time.monotonic()
        while time.monotonic() < deadline and time.monotonic() - last < QUIET:
            heard = self.orca.said()
            if heard:
                self.all_said += heard
                last = time.monotonic()
            time.sleep(0.1)

    def listen(self, seconds, until=None):
        """Orca's utterances of the next seconds (fewer once `until` has been said)."""
        deadline = time.monotonic() + seconds
        heard = []
        while True:
            heard += self.orca.said()
            if until and normalized(until) in normalized(" ".join(heard)):
                time.sleep(0.2)
                heard += self.orca.said()
                break
            if time.monotonic() > deadline:
                break
            time.sleep(0.1)
        self.all_said += heard
        return heard

    # Reading.

    def focused(self):
        """The deepest node holding the focus, or None."""
        found = None
        for node in self.walker.snapshot():
            if node.states["focused"] and node.role not in NOT_A_STOP:
                found = node
        return found

    def key_of(self, node):
        return (node.role, node.name, node.description, node.path) if node else None

    def extents(self, node):
        try:
            box = node.accessible.queryComponent().getExtents(self.walker.pyatspi.DESKTOP_COORDS)
            return box.x, box.y, box.width, box.height
        except Exception:
            return None

    def text_of(self, accessible):
        try:
            return accessible.queryText().getText(0, -1)
        except Exception:
            return None

    # Acting: keys only.

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)

    def move(self, keys, how=None):
        """Presses keys meant to move the focus; returns the stop where it lands (None if it stayed)."""
        before = self.focused()
        leaving = self.grown(self.extents(before)) if before is not None else None
        self.hear_out()
        shot = self.grabber.shot()
        self.key(*keys)
        deadline = time.monotonic() + FOCUS_WAIT
        node = before
        while time.monotonic() < deadline:
            node = self.focused()
            if node is not None and self.key_of(node) != self.key_of(before):
                break
            time.sleep(0.1)
        if node is None or self.key_of(node) == self.key_of(before):
            return None
        return self.record(node, how or " ".join(keys), shot, leaving)

    @staticmethod
    def grown(box):
        if box is None:
            return None
        x, y, width, height = box
        return x - RING_MARGIN, y - RING_MARGIN, width + 2 * RING_MARGIN, height + 2 * RING_MARGIN

    def record(self, node, how, before_shot=None, leaving=None):
        """One focus stop: the ring judged against the screenshot from before the focus came, and what
        Orca said about it."""
        stop = Stop(self.screen, node, how, len(self.all_said))
        box = self.extents(node)
        if before_shot is not None and box is not None:
            x, y, width, height = box
            grown = self.grown(box)
            needed = max(8, int(RING_SHARE * 2 * (width + height)))
            deadline = time.monotonic() + RING_WAIT
            while True:
                after = self.grabber.shot()
                stop.changed = changed_pixels(before_shot, after, grown, leaving)
                if stop.changed >= needed or time.monotonic() > deadline:
                    break
                time.sleep(0.15)
            stop.ring = stop.changed >= needed
            after.save(os.path.join(self.shots, "%03d.png" % (len(self.stops) + 1)))
            if not stop.ring:
                self.offences.append("%s: no visible focus on %s (%d pixels changed, %d needed)" % (
                    self.screen, stop.label(), stop.changed, needed))
        expected = node.name or node.description
        stop.start = len(self.all_said)
        heard = self.listen(SPEECH_WAIT, until=expected or None)
        self.stops.append(stop)
        log("stop %3d  %-34s %-52s ring %-3s  orca: %s" % (
            len(self.stops), self.screen[:34], stop.label()[:52],
            {True: "yes", False: "NO", None: "-"}[stop.ring], " | ".join(heard)[:160] or "(silent)"))
        return stop

    def tab_to(self, what, wanted, limit=30, keys=("Tab",)):
        """Tab (bounded) until the focused node is the one wanted(node); every stop is recorded.
        Returns that node; fails, with the stops, when the keyboard never gets there."""
        node = self.focused()
        if node is not None and wanted(node):
            return node
        visited = []
        still = 0
        for _ in range(limit):
            stop = self.move(keys)
            if stop is None:
                still += 1
                if still >= 2:
                    break
                continue
            still = 0
            node = self.focused()
            if node is not None and wanted(node):
                return node
            if stop.label() in visited[:1] and len(visited) > 1:
                break  # round the whole screen
            visited.append(stop.label())
        raise StepFailed("%s: %s is out of the keyboard's reach; %s stops: %s" % (
            self.screen, what, "+".join(keys), " -> ".join(visited) or "the focus never moved"))

    def named(self, role, name, exact=True):
        return lambda node: node.role == role and (node.name == name if exact else name in node.name)

    def activate(self, label, done, then=None, says=(), tries=10):
        """Return on the focused control, Space where Return does nothing (an offence), until done(nodes)
        holds; then the focus's first stop on what opened belongs to the screen `then`."""
        before = self.focused()
        # What Orca says from the key on is said of what the key opens.
        self.hear_out()
        for key in ("Return", "space"):
            self.key(key)
            try:
                self.walker.wait_for("%s after %s on %s" % (label, key, before.label() if before else "?"), done,
                                     timeout=tries if key == "Return" else 60)
            except StepFailed:
                if key == "space":
                    raise
                self.offences.append("%s: Return does nothing on %s" % (self.screen, label))
                continue
            if then is not None:
                self.enter(then, says)
            node = self.focused()
            if node is not None:
                self.record(node, key, None)
            return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", required=True)
    parser.add_argument("--devserver", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder (screenshots, logs)")
    arguments = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        log("SKIP: no X display")
        return SKIP
    for tool in ("xdotool",):
        if shutil.which(tool) is None:
            log("SKIP: %s is missing (scripts/setup installs it)" % tool)
            return SKIP
    if not Orca.available():
        log("SKIP: orca is missing (scripts/setup installs it)")
        return SKIP
    try:
        from screen_grab import Screen
        screen = Screen()
    except (ImportError, ValueError, RuntimeError) as error:
        log("SKIP: no screenshots through GDK here (%s)" % error)
        return SKIP

    prepared = prepare("korvane-keys-")
    if prepared is None:
        return SKIP
    workdir, bus, pyatspi = prepared

    # The rules' countdown runs a few real seconds, so that its announcement can be heard.
    os.environ["KORVANE_TEST_RULES_SECONDS"] = "3"
    orca = Orca(workdir)
    session = Session(arguments, workdir, pyatspi)
    driver = KeyboardDriver(session.walker, orca, screen, workdir)
    started = time.monotonic()
    failure = None
    try:
        if not orca.start():
            raise StepFailed("Orca wrote nothing to its debug file within a minute")
        session.launch()
        import keyboard_road
        keyboard_road.run(driver, session)
    except StepFailed as error:
        failure = str(error)
    finally:
        driver.check_speech()
        session.stop()
        orca.stop()
        bus.terminate()
        bus.wait(timeout=20)
        if failure or driver.offences:
            session.show_logs()
            log("the last things Orca said:\n  " + "\n  ".join(driver.all_said[-25:]))
        if arguments.keep:
            log("kept", workdir, "(screenshots in shots/, one per focus stop)")
        else:
            shutil.rmtree(workdir, ignore_errors=True)

    log("keyboard walk took %.1f s, %d focus stops" % (time.monotonic() - started, len(driver.stops)))
    log("focus stops (screen, focused control, visible focus, what Orca said):")
    for index, stop in enumerate(driver.stops, 1):
        print("  %3d  %-40s %-56s ring %-3s  %s" % (
            index, stop.screen[:40], stop.label()[:56], {True: "yes", False: "NO", None: "-"}[stop.ring],
            " | ".join(driver.said_of(stop))[:200] or "(silent)"))
    ok = failure is None and not driver.offences
    if driver.offences:
        log("FAIL: %d offences:" % len(driver.offences))
        for offence in driver.offences:
            print("  - " + offence)
    if failure:
        log("FAIL: the walk stopped:", failure)
    if ok:
        log("PASS")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main())

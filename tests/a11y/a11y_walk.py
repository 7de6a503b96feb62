#!/usr/bin/python3
"""Walks the real client's accessibility tree over AT-SPI, screen by screen.

It starts the development server and the client itself, then gets from one screen to the next
only through what an assistive technology has: the actions the client publishes on its nodes and
key strokes sent through the AT-SPI registry. On every screen each interactive node must carry a
name a person understands and a fitting role, and its default action must do what a click does
(the walk only moves on when pressing a node really opened what it names). The client runs with
its test driver, which never acts: it only tells what the sign-in form holds, where the fields'
own accessible text cannot be the witness, and it shortens the pauses that pace the screens for a
person.

Run it inside a private D-Bus session and an X server (run_a11y.sh does both). Exit status: 0 when
every screen passed, 1 with the list of offending nodes, 77 when AT-SPI cannot run here.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

# Roles a person acts on. Each must be named; all but the text fields must publish a default
# action that is not only "SetFocus".
INTERACTIVE = {
    "push button", "toggle button", "check box", "radio button", "combo box", "list item",
    "text", "entry", "password text", "link", "menu item", "page tab", "spin button", "slider",
}
TEXT_ROLES = {"text", "entry", "password text", "spin button"}
DEFAULT_ACTIONS = {"press", "toggle", "click", "activate", "jump", "open", "select"}
# Names that tell a person nothing: the role read back, or a placeholder left by the toolkit.
MEANINGLESS = {"button", "bouton", "item", "text", "label", "image", "icon", "unknown", "null", "undefined"}

# The title bar's own buttons: the system's window shortcuts stand in for them at the keyboard.
WINDOW_BUTTONS = {"Réduire", "Agrandir", "Fermer"}
# Markup left in a name: an escaped character or a closing tag (an opening one alone may be the
# subject of a question, such as an HTML element named in plain text).
MARKUP = re.compile(r"</[a-zA-Z][a-zA-Z0-9]*>|&(lt|gt|amp|quot|nbsp|#\d+);")
WAIT = float(os.environ.get("KORVANE_A11Y_WAIT", "60"))
VERBOSE = os.environ.get("KORVANE_A11Y_VERBOSE") == "1"


def log(*parts):
    print("a11y:", *parts, flush=True)


class Skip(Exception):
    pass


class StepFailed(Exception):
    pass


def start_bus():
    """The AT-SPI bus of this session: launched here so that its failure is told, not guessed."""
    launcher = next((p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                     if os.path.exists(p)), None)
    if launcher is None:
        raise Skip("at-spi-bus-launcher is not installed (Debian package at-spi2-core)")
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        raise Skip("no D-Bus session bus (run under dbus-run-session)")
    process = subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        probe = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
        if probe.returncode == 0 and "unix:" in probe.stdout:
            return process
        if process.poll() is not None:
            break
        time.sleep(0.2)
    process.kill()
    raise Skip("the AT-SPI bus did not start: " + (probe.stderr.strip() or "no address"))


class Node:
    """One showing node of a snapshot, with what the checks and the steps need."""

    def __init__(self, accessible, role, name, description, actions, path, states):
        self.accessible = accessible
        self.role = role
        self.name = name
        self.description = description
        self.actions = actions
        self.path = path
        self.states = states

    def label(self):
        return '%s "%s"' % (self.role, self.name) if self.name else "%s (unnamed)" % self.role


class Walker:
    def __init__(self, pyatspi, client_pid):
        self.pyatspi = pyatspi
        self.client_pid = client_pid
        self.offences = []
        self.counts = {}
        self.keyboard = {}
        self._bus = None
        self._listeners = []

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == self.client_pid:
                    return app
            except Exception:
                continue
        return None

    def snapshot(self):
        """Every showing node of the client's windows, depth first, with its path from the window."""
        app = self.application()
        if app is None:
            return []
        nodes = []
        S = self.pyatspi

        def visit(accessible, path, depth):
            if depth > 60:
                return
            try:
                role = accessible.getRoleName()
                name = accessible.name or ""
                state = accessible.getState()
                showing = state.contains(S.STATE_SHOWING) and state.contains(S.STATE_VISIBLE)
                description = accessible.description or ""
                count = accessible.childCount
            except Exception:
                return  # gone while walking: the next snapshot sees the new tree
            if not showing and depth > 1:
                return
            here = path + ["%s[%s]" % (role, name or "?")]
            actions = []
            try:
                action = accessible.queryAction()
                actions = [action.getName(i) for i in range(action.nActions)]
            except (NotImplementedError, Exception):
                pass
            states = {
                "focusable": state.contains(S.STATE_FOCUSABLE),
                "focused": state.contains(S.STATE_FOCUSED),
                "enabled": state.contains(S.STATE_ENABLED),
                "checked": state.contains(S.STATE_CHECKED),
                "showing": showing,
            }
            nodes.append(Node(accessible, role, name.strip(), description.strip(), actions, " / ".join(here), states))
            for index in range(count):
                try:
                    child = accessible.getChildAtIndex(index)
                except Exception:
                    continue
                if child is not None:
                    visit(child, here, depth + 1)

        for index in range(app.childCount):
            window = app.getChildAtIndex(index)
            if window is not None:
                visit(window, [], 0)
        return nodes

    def wait_for(self, what, predicate, timeout=WAIT):
        """Polls the tree until predicate(nodes) gives something true; that value is returned."""
        deadline = time.monotonic() + timeout
        nodes = []
        while True:
            nodes = self.snapshot()
            found = predicate(nodes)
            if found:
                return found
            if time.monotonic() > deadline:
                shown = "\n    ".join(n.label() for n in nodes if n.role in INTERACTIVE) or "(nothing interactive)"
                raise StepFailed("%s: not seen within %d s; interactive nodes showing:\n    %s" % (what, timeout, shown))
            time.sleep(0.25)

    def find(self, role, name, exact=True):
        def predicate(nodes):
            for node in nodes:
                if node.role == role and (node.name == name if exact else name in node.name):
                    return node
            return None
        return predicate

    def wait_node(self, role, name, exact=True, timeout=WAIT):
        return self.wait_for('%s "%s"' % (role, name), self.find(role, name, exact), timeout)

    def wait_gone(self, role, name, timeout=WAIT):
        self.wait_for('%s "%s" to go' % (role, name), lambda nodes: self.find(role, name)(nodes) is None, timeout)

    def settled(self):
        """The tree once a screen has finished coming in: the same interactive nodes for a second."""
        def shape(nodes):
            return [(n.role, n.name, n.path) for n in nodes if n.role in INTERACTIVE]
        previous = None
        since = time.monotonic()
        deadline = since + WAIT
        while True:
            nodes = self.snapshot()
            current = shape(nodes)
            if current != previous:
                previous, since = current, time.monotonic()
            elif time.monotonic() - since >= 1.0 or time.monotonic() > deadline:
                return nodes
            time.sleep(0.2)

    # Checks of one screen.

    def check_screen(self, screen):
        """Every showing interactive node: a name, a known role, and an action that activates it."""
        nodes = self.settled()
        interactive = [n for n in nodes if n.role in INTERACTIVE]
        # A dialog is announced by its name when it opens: it must have one too. And no name is read out
        # as markup ("less than p greater than").
        for node in nodes:
            if node.states["showing"] and MARKUP.search(node.name):
                self.offences.append('%s: %s named with markup "%s"\n      at %s' % (
                    screen, node.role, node.name[:80], node.path))
            if node.role == "dialog" and node.states["showing"] and not node.name:
                self.offences.append("%s: %s unnamed — a screen reader announces it with no name\n      at %s" % (
                    screen, node.role, node.path))
        if VERBOSE:
            for node in nodes:
                log("  %s%s %s" % ("  " * node.path.count(" / "), node.label(), node.actions))
        faults = 0
        for node in interactive:
            problems = []
            name = node.name
            if not name and node.role == "password text":
                # Qt 6.4 blanks the name of every password field, whatever the view gives, so that
                # a name bound to the text never reads the secret out: its label travels in the
                # description, which screen readers speak with the role.
                name = node.description
            if not name:
                problems.append("no name")
            elif name.lower() in MEANINGLESS or not any(c.isalnum() for c in name):
                problems.append("a name that says nothing")
            if node.role not in TEXT_ROLES:
                # Qt lists a combo box's focus action before the press it is given: an activation
                # action anywhere in the list is what a screen reader offers.
                lowered = {a.lower() for a in node.actions}
                if not lowered & DEFAULT_ACTIONS:
                    problems.append("no default action (actions: %s)" % (", ".join(node.actions) or "none"))
            if problems:
                faults += 1
                self.offences.append("%s: %s %s — %s\n      at %s%s" % (
                    screen, node.role, '"%s"' % node.name if node.name else "unnamed", "; ".join(problems), node.path,
                    '\n      description: "%s"' % node.description if node.description else ""))
        self.counts[screen] = (len(interactive), faults)
        log("%s: %d interactive nodes, %d at fault" % (screen, len(interactive), faults))
        return nodes

    def tab_walk(self, screen, dialog=False):
        """Tab round the screen from wherever the focus is: every interactive node but the window's own
        buttons (the system's shortcuts stand in for them) must be reached, in the reading order (the
        tree's), so that the screen is usable without a mouse."""
        def focused_label():
            return next((n.label() for n in self.snapshot() if n.states["focused"] and n.role in INTERACTIVE), None)

        interactive = [n for n in self.settled() if n.role in INTERACTIVE]
        # A screen that puts the focus on its first control has reached it already.
        start = focused_label()
        visited = [start] if start else []
        for _ in range(len(interactive) + 2):
            before = focused_label()
            self.key(0xFF09)  # Tab
            deadline = time.monotonic() + 3
            focused = before
            while time.monotonic() < deadline:
                focused = focused_label()
                if focused != before:
                    break
                time.sleep(0.1)
            if focused is None or focused in visited:
                break
            visited.append(focused)
        # A modal dialog keeps Tab inside it: then only its own nodes count.
        reading = [n.label() for n in interactive
                   if (" / dialog[" in " / " + n.path) == dialog
                   and not (n.role == "push button" and n.name in WINDOW_BUTTONS and not dialog)]
        # The round may start anywhere: read it from the node that comes first in the reading order.
        starts = [i for i, label in enumerate(visited) if reading and label == reading[0]]
        if starts:
            visited = visited[starts[0]:] + visited[:starts[0]]
        in_reading = [label for label in reading if label in visited]
        unreached = [label for label in reading if label not in visited]
        self.keyboard[screen] = (visited, unreached)
        log("keyboard, %s: Tab visits %s" % (screen, " -> ".join(visited) or "nothing"))
        if unreached:
            self.offences.append("%s: out of the keyboard's reach (Tab never lands on them): %s" % (
                screen, ", ".join(unreached)))
        if [label for label in visited if label in reading] != in_reading:
            self.offences.append("%s: Tab order %s differs from the reading order %s" % (
                screen, " -> ".join(visited), " -> ".join(in_reading)))

    # Acting on nodes, only through AT-SPI.

    def act(self, node, wanted=("press", "toggle", "click", "activate")):
        action = node.accessible.queryAction()
        names = [action.getName(i).lower() for i in range(action.nActions)]
        for name in wanted:
            if name in names:
                if not action.doAction(names.index(name)):
                    raise StepFailed("%s refused its action %s" % (node.label(), name))
                return
        raise StepFailed("%s has no action among %s (it has %s)" % (node.label(), ", ".join(wanted), ", ".join(names)))

    def press(self, role, name, exact=True):
        node = self.wait_node(role, name, exact)
        self.act(node)
        return node

    def type_into(self, role, name, text):
        """Focus through the node's own action, then type: EditableText where the toolkit has it,
        otherwise key strokes sent by the AT-SPI registry, as an on-screen keyboard does."""
        node = self.wait_node(role, name)
        try:
            editable = node.accessible.queryEditableText()
            if editable.setTextContents(text):
                return
        except NotImplementedError:
            pass
        self.act(node, ("setfocus",))
        self.wait_for("focus on %s" % node.label(), lambda nodes: any(
            n.role == role and n.name == name and n.states["focused"] for n in nodes))
        for char in text:
            self.key(ord(char) if ord(char) < 0x100 else 0x1000000 + ord(char))

    def key(self, keysym):
        """One key stroke through the AT-SPI registry, to whatever holds the focus."""
        self.pyatspi.Registry.generateKeyboardEvent(keysym, None, self.pyatspi.KEY_SYM)
        time.sleep(0.05)

    # What any program on the accessibility bus can do, whatever a node advertises.

    def listen(self, event_type):
        """Every event of that type from now on, gathered into the list returned (as pump() lets
        them in): what a screen reader, or a spy, hears."""
        heard = []

        def gather(event):
            try:
                role = event.source.getRoleName() if event.source is not None else ""
            except Exception:
                role = ""
            heard.append((event.type, role, event.detail1, event.detail2, event.any_data))

        self.pyatspi.Registry.registerEventListener(gather, event_type)
        self._listeners.append((gather, event_type))
        # The client learns of a new listener through the registry, a moment later.
        self.pump(1.0)
        return heard

    def stop_listening(self):
        """No more events: the client stops sending them once the registry tells it."""
        for gather, event_type in self._listeners:
            self.pyatspi.Registry.deregisterEventListener(gather, event_type)
        self._listeners = []

    def pump(self, seconds):
        """Lets the events of the next seconds in."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.02)

    def call(self, node, interface, method, signature, arguments):
        """One method call on the node's object, straight on the accessibility bus, as a program that
        does not ask what the node advertises sends it. Returns the reply's values, or the error."""
        from gi.repository import Gio, GLib
        if self._bus is None:
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                        GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
            self._bus = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        accessible = node.accessible
        try:
            reply = self._bus.call_sync(accessible.app.bus_name, accessible.path, interface, method,
                                        GLib.Variant(signature, arguments), None, Gio.DBusCallFlags.NONE,
                                        int(WAIT * 1000), None)
        except GLib.Error as error:
            return "error: " + error.message
        return reply.unpack() if reply is not None else ()


class Session:
    """The development server and the client under test; launched again with other server options
    for the screens that only a differently set server shows."""

    def __init__(self, arguments, workdir, pyatspi):
        self.arguments = arguments
        self.workdir = workdir
        self.walker = Walker(pyatspi, None)
        self.server = None
        self.client = None
        self.runs = 0

    def launch(self, server_options=()):
        self.stop()
        self.runs += 1
        run = self.runs
        server_log = os.path.join(self.workdir, "server-%d.log" % run)
        self.server = subprocess.Popen(
            [self.arguments.devserver, "--port", "0", "--data", os.path.join(self.workdir, "server-%d" % run),
             "--password-iterations", "1000", *server_options],
            stdout=open(server_log, "w"), stderr=subprocess.STDOUT)
        port = read_port(self.server, server_log)
        environment = dict(os.environ)
        # The test driver only tells what the client holds, where AT-SPI must not be the witness; it
        # shortens the pauses that pace the screens for a person.
        environment.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1", "QT_QPA_PLATFORM": "xcb",
                            "KORVANE_TEST_DRIVER": "1"})
        self.client_log = os.path.join(self.workdir, "client-%d.log" % run)
        self.client = subprocess.Popen(
            [self.arguments.client, "--api-base", "http://127.0.0.1:%d" % port, "--profile",
             os.path.join(self.workdir, "profile-%d" % run)],
            env=environment, stdin=subprocess.PIPE, stdout=open(self.client_log, "w"), stderr=subprocess.STDOUT)
        self.walker.client_pid = self.client.pid

    def ask(self, command, answer):
        """One test driver command; the text of its answer line ("@driver ANSWER TEXT")."""
        with open(self.client_log, "rb") as source:
            seen = len(source.read())
        self.client.stdin.write((command + "\n").encode())
        self.client.stdin.flush()
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline and self.client.poll() is None:
            with open(self.client_log, "rb") as source:
                source.seek(seen)
                for line in source.read().decode(errors="replace").splitlines():
                    for prefix in ("@driver %s " % answer, "@driver error "):
                        if line.startswith(prefix):
                            if prefix.endswith("error "):
                                raise StepFailed("the test driver refused %s: %s" % (command, line[len(prefix):]))
                            return line[len(prefix):]
            time.sleep(0.1)
        raise StepFailed("the test driver did not answer %s (a build without developer options has none)" % command)

    def client_exited(self):
        return self.client is not None and self.client.poll() is not None

    def stop(self):
        if self.client is not None and self.client.stdin is not None:
            try:
                self.client.stdin.close()
            except OSError:
                pass  # the client is already gone
        for process in (self.client, self.server):
            if process is not None and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def show_logs(self):
        for name in sorted(os.listdir(self.workdir)):
            if name.endswith(".log"):
                with open(os.path.join(self.workdir, name), errors="replace") as source:
                    tail = source.readlines()[-25:]
                log("last lines of %s:\n%s" % (name, "".join(tail)))


def read_port(server, log_path):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline and server.poll() is None:
        with open(log_path, errors="replace") as source:
            for line in source:
                if "listening on" in line:
                    return int(line.strip().rsplit(":", 1)[1])
        time.sleep(0.1)
    raise StepFailed("the development server did not say its port")


def prepare(prefix):
    """A temporary folder of the run's own, its AT-SPI bus and pyatspi: (workdir, bus, pyatspi), or
    None when this machine cannot run the walk (said why)."""
    workdir = tempfile.mkdtemp(prefix=prefix)
    # The bus launcher and the client keep their sockets here: no other run shares them.
    runtime = os.path.join(workdir, "runtime")
    os.mkdir(runtime, 0o700)
    os.environ["XDG_RUNTIME_DIR"] = runtime
    try:
        bus = start_bus()
    except Skip as reason:
        log("SKIP:", reason)
        shutil.rmtree(workdir, ignore_errors=True)
        return None
    try:
        import pyatspi
    except ImportError as error:
        log("SKIP: python3-pyatspi is not installed for %s (%s)" % (sys.executable, error))
        bus.kill()
        shutil.rmtree(workdir, ignore_errors=True)
        return None
    return workdir, bus, pyatspi


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", required=True)
    parser.add_argument("--devserver", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    arguments = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        log("SKIP: no X display")
        return SKIP
    prepared = prepare("korvane-a11y-")
    if prepared is None:
        return SKIP
    workdir, bus, pyatspi = prepared

    session = Session(arguments, workdir, pyatspi)
    started = time.monotonic()
    failure = None
    try:
        session.launch()
        import scenario
        scenario.run(session.walker, log, session)
    except StepFailed as error:
        failure = str(error)
    finally:
        session.stop()
        bus.terminate()
        bus.wait(timeout=20)
        if failure or session.walker.offences:
            session.show_logs()
        if arguments.keep:
            log("kept", workdir)
        else:
            shutil.rmtree(workdir, ignore_errors=True)
    walker = session.walker

    log("walk took %.1f s" % (time.monotonic() - started))
    if True:
        for screen, (total, faults) in walker.counts.items():
            log("  %-48s %3d interactive, %d at fault" % (screen, total, faults))
    ok = failure is None and not walker.offences
    if walker.offences:
        log("FAIL: %d nodes an assistive technology cannot use:" % len(walker.offences))
        for offence in walker.offences:
            print("  - " + offence)
    if failure:
        log("FAIL: the walk stopped:", failure)
    if ok:
        log("PASS")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main())

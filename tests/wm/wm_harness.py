"""What the window-manager suite runs and looks through: a private X server with openbox, the
development server, the real client steered by its test driver, and the X tools (xdotool, wmctrl,
xprop, xwininfo) through which a student's actions reach the exam window and its state is read.

Every process started here dies with the suite (PR_SET_PDEATHSIG) and is ended by its own PID.
"""

import ctypes
import json
import os
import re
import select
import signal
import subprocess
import threading
import time
import urllib.parse
import urllib.request

# Every step of the sanitized client on a loaded two-core machine gets this long.
WAIT = float(os.environ.get("KORVANE_WM_WAIT", "60"))

DEMO_EMAIL = "eleve@korvane.test"
DEMO_PASSWORD = "korvane-demo"


class Skip(Exception):
    """What this machine lacks for the suite to run at all."""


class StepFailed(Exception):
    """A step that did not come, so the scenario cannot go on to its checks."""


_started = time.monotonic()


def now():
    """Seconds since the suite started: every line seen is stamped with it."""
    return time.monotonic() - _started


def log(*parts):
    print("wm: %7.2f" % now(), *parts, flush=True)


_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    # PR_SET_PDEATHSIG: a suite that dies takes what it started along.
    _libc.prctl(1, signal.SIGKILL, 0, 0, 0)


def wait_until(what, predicate, timeout=WAIT, interval=0.05):
    """Polls until predicate() gives something true and returns it; StepFailed after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        found = predicate()
        if found:
            return found
        if time.monotonic() > deadline:
            raise StepFailed("%s: not seen within %.0f s" % (what, timeout))
        time.sleep(interval)


class Line:
    def __init__(self, at, stream, text):
        self.at = at
        self.stream = stream
        self.text = text


class Process:
    """A started program whose output lines are kept, stamped, and copied to its log file."""

    def __init__(self, name, argv, env, log_path, stdin=False, pass_fds=()):
        self.name = name
        self.log_path = log_path
        self.lines = []
        self._lock = threading.Lock()
        self._log = open(log_path, "a", buffering=1, errors="replace")
        self._log.write("--- %s started at %.2f: %s\n" % (name, now(), " ".join(argv)))
        self.popen = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, pass_fds=pass_fds,
                                      preexec_fn=_die_with_parent)
        self.pid = self.popen.pid
        self._readers = [threading.Thread(target=self._read, args=(stream, tag), daemon=True)
                         for stream, tag in ((self.popen.stdout, "out"), (self.popen.stderr, "err"))]
        for reader in self._readers:
            reader.start()

    def _read(self, stream, tag):
        for raw in iter(stream.readline, b""):
            text = raw.decode("utf-8", errors="replace").rstrip("\n")
            line = Line(now(), tag, text)
            with self._lock:
                self.lines.append(line)
            self._log.write("%7.2f %s %s\n" % (line.at, tag, text))

    def mark(self):
        with self._lock:
            return len(self.lines)

    def since(self, mark=0, predicate=lambda line: True):
        with self._lock:
            return [line for line in self.lines[mark:] if predicate(line)]

    def wait_line(self, what, predicate, mark=0, timeout=WAIT):
        """The first line from `mark` on that matches; StepFailed when it does not come or the program ends."""
        def found():
            lines = self.since(mark, predicate)
            if lines:
                return lines[0]
            if not self.alive():
                raise StepFailed("%s: %s ended (status %s) before it came" % (what, self.name, self.popen.poll()))
            return None
        return wait_until(what, found, timeout)

    def alive(self):
        return self.popen.poll() is None

    def send(self, line):
        if self.alive():
            self.popen.stdin.write((line + "\n").encode("utf-8"))
            self.popen.stdin.flush()

    def kill(self):
        """SIGKILL by PID; gives the moment it was sent."""
        at = now()
        if self.alive():
            os.kill(self.pid, signal.SIGKILL)
        self.popen.wait(timeout=30)
        self._finish()
        return at

    def stop(self, limit=20):
        """SIGTERM by PID, then SIGKILL when it has not ended within `limit` seconds."""
        if self.alive():
            os.kill(self.pid, signal.SIGTERM)
            try:
                self.popen.wait(timeout=limit)
            except subprocess.TimeoutExpired:
                os.kill(self.pid, signal.SIGKILL)
                self.popen.wait(timeout=30)
        self._finish()

    def _finish(self):
        for reader in self._readers:
            reader.join(timeout=5)
        self._log.write("--- %s ended at %.2f with status %s\n" % (self.name, now(), self.popen.returncode))

    def tail(self, count=30):
        with self._lock:
            return "\n".join("%7.2f %s %s" % (line.at, line.stream, line.text) for line in self.lines[-count:])


class Display:
    """A private Xvfb with openbox managing its windows."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.xvfb = None
        self.openbox = None
        self.display = None

    def start(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = Process("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24",
                                         "-nolisten", "tcp", "-noreset"],
                                dict(os.environ), os.path.join(self.workdir, "xvfb.log"), pass_fds=(write_end,))
        except OSError as error:
            raise Skip("Xvfb cannot start: %s" % error)
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline and self.xvfb.alive():
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.xvfb.stop()
            raise Skip("Xvfb did not start: %s" % (self.xvfb.tail(5) or "no display number"))
        self.display = ":" + number.strip().decode()
        # Its own configuration folder: the user's openbox settings are not this test's.
        config = os.path.join(self.workdir, "openbox-config")
        os.makedirs(config, exist_ok=True)
        env = self.env()
        env["XDG_CONFIG_HOME"] = config
        self.openbox = Process("openbox", ["openbox", "--sm-disable"], env, os.path.join(self.workdir, "openbox.log"))
        try:
            wait_until("openbox managing the display", lambda: not self.openbox.alive() or "Openbox" in
                       X(self.env()).run("wmctrl", "-m", check=False), timeout=30, interval=0.2)
        except StepFailed:
            pass
        if not self.openbox.alive() or "Openbox" not in X(self.env()).run("wmctrl", "-m", check=False):
            tail = self.openbox.tail(5)
            self.stop()
            raise Skip("openbox did not start on %s: %s" % (self.display, tail or "no window manager answered"))
        log("display %s, managed by openbox (PID %d)" % (self.display, self.openbox.pid))

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def check(self):
        if not self.openbox.alive():
            raise StepFailed("openbox ended (status %s)" % self.openbox.popen.poll())

    def stop(self):
        for process in (self.openbox, self.xvfb):
            if process is not None:
                process.stop(limit=10)


class X:
    """The exam window seen and acted on from outside, as another program of the desktop does."""

    def __init__(self, env):
        self.env = env

    def run(self, *argv, check=True):
        try:
            done = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30)
        except subprocess.TimeoutExpired:
            raise StepFailed("%s gave no answer within 30 s" % " ".join(argv))
        if check and done.returncode != 0:
            raise StepFailed("%s failed (%d): %s" % (" ".join(argv), done.returncode, done.stderr.strip()))
        return done.stdout

    def windows(self):
        """The managed windows: (id, pid, title)."""
        found = []
        for row in self.run("wmctrl", "-lp", check=False).splitlines():
            fields = row.split(None, 4)
            if len(fields) >= 4:
                found.append((int(fields[0], 16), int(fields[2]), fields[4] if len(fields) > 4 else ""))
        return found

    def window_of(self, pid, title=None):
        for window, owner, name in self.windows():
            if (owner == pid) if title is None else (name == title):
                return window
        return None

    def net_wm_state(self, window):
        out = self.run("xprop", "-id", hex(window), "_NET_WM_STATE", check=False)
        return set(re.findall(r"_NET_WM_STATE_[A-Z_]+", out.partition("=")[2]))

    def wm_state(self, window):
        match = re.search(r"window state: (\w+)", self.run("xprop", "-id", hex(window), "WM_STATE", check=False))
        return match.group(1) if match else None

    def viewable(self, window):
        return "Map State: IsViewable" in self.run("xwininfo", "-id", hex(window), check=False)

    def active(self):
        match = re.search(r"# (0x[0-9a-fA-F]+)", self.run("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False))
        return int(match.group(1), 16) if match else None

    def describe(self, window):
        return "map %s, WM_STATE %s, _NET_WM_STATE {%s}, active %s" % (
            "viewable" if self.viewable(window) else "not viewable", self.wm_state(window),
            ", ".join(sorted(self.net_wm_state(window))),
            "this window" if self.active() == window else hex(self.active() or 0))

    def shown_full_screen(self, window):
        """Mapped, not iconic nor hidden, and full-screen for the window manager."""
        states = self.net_wm_state(window)
        return (self.viewable(window) and self.wm_state(window) == "Normal"
                and "_NET_WM_STATE_FULLSCREEN" in states and "_NET_WM_STATE_HIDDEN" not in states)

    def minimise(self, window):
        self.run("xdotool", "windowminimize", str(window))

    def leave_full_screen(self, window):
        self.run("wmctrl", "-i", "-r", hex(window), "-b", "remove,fullscreen")

    def activate(self, window):
        self.run("xdotool", "windowactivate", str(window), check=False)


class Server:
    """The development server on a free loopback port, with a data folder of its own."""

    def __init__(self, binary, data, log_path):
        self.process = Process("korvane-devserver", [binary, "--port", "0", "--data", data,
                                                     "--password-iterations", "1000"],
                               dict(os.environ), log_path)
        line = self.process.wait_line("the development server's port", lambda l: "listening on" in l.text)
        self.port = int(line.text.strip().rsplit(":", 1)[1])
        self.base = "http://127.0.0.1:%d" % self.port

    def request(self, method, path, body=None, token=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method)
        request.add_header("Content-Type", "application/json")
        if token:
            request.add_header("Authorization", "Bearer " + token)
        with urllib.request.urlopen(request, timeout=30) as answer:
            return json.loads(answer.read().decode())

    def state(self):
        return self.request("GET", "/dev/state")

    def attempt(self, exam_id, email=DEMO_EMAIL, state=None):
        state = state or self.state()
        users = {user["id"] for user in state["users"] if user.get("email") == email}
        for attempt in state["attempts"]:
            if attempt["examId"] == exam_id and attempt["userId"] in users:
                return attempt
        return None

    @staticmethod
    def violations(state, submission_id):
        """The violation reports of one attempt; the report of the client being closed is none."""
        return [report for report in state["violations"]
                if report["submissionId"] == submission_id and report["type"] != "session_end"]

    def exam_status(self, exam_id, email=DEMO_EMAIL, password=DEMO_PASSWORD):
        """The status the exam list gives this student for the exam, as the client reads it."""
        token = self.request("POST", "/api/auth/login", {"email": email, "password": password})["sessionToken"]
        exams = self.request("GET", "/api/exams?" + urllib.parse.urlencode({"email": email}), token=token)["exams"]
        return next((exam.get("status") for exam in exams if exam.get("id") == exam_id), None)

    def requests_to(self, path, mark=0):
        return self.process.since(mark, lambda l: l.text.startswith("POST %s " % path))

    def stop(self):
        self.process.stop()


INCIDENT = re.compile(r"INCIDENT LOGGED: (\S+) - (.*)$")


class Client:
    """The real client, steered through its test driver, on the private display."""

    def __init__(self, binary, server, profile, env, log_path):
        env = dict(env)
        env.update({"KORVANE_TEST_DRIVER": "1", "QT_QPA_PLATFORM": "xcb"})
        # No session bus: the session token stays in memory, never in the vault of whoever runs this.
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.process = Process("korvane", [binary, "--api-base", server.base, "--profile", profile], env, log_path,
                               stdin=True)
        self.pid = self.process.pid

    def event(self, what, mark=0, timeout=WAIT):
        """The first driver event from `mark` on that starts with `what`."""
        return self.process.wait_line('"@driver %s"' % what,
                                      lambda l: l.stream == "out" and l.text.startswith("@driver " + what), mark,
                                      timeout)

    def events(self, mark=0):
        return [l for l in self.process.since(mark) if l.stream == "out" and l.text.startswith("@driver ")]

    def dialogs(self, mark=0):
        return [l for l in self.events(mark) if l.text.startswith("@driver dialog ")]

    def incidents(self, mark=0):
        """(time, type, details) of every "INCIDENT LOGGED" console line from `mark` on."""
        found = []
        for line in self.process.since(mark):
            match = INCIDENT.search(line.text)
            if match:
                found.append((line.at, match.group(1), match.group(2)))
        return found

    def send(self, line):
        self.process.send(line)

    def mark(self):
        return self.process.mark()

    def alive(self):
        return self.process.alive()

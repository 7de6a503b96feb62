"""What a student can do to the exam window through a real window manager, and what must follow.

Each scenario gets a development server with new data (so the demo student's exam starts a fresh
attempt) and a new client profile. The client is only steered to the running exam by its test
driver; everything after that is done from outside, by xdotool and wmctrl, as the desktop does it.
A scenario collects what went wrong and goes on as far as it can, so that one run tells all of it.
"""

import os
import time

from wm_harness import (DEMO_EMAIL, DEMO_PASSWORD, WAIT, X, Client, Process, Server, StepFailed, log, now,
                        wait_until)

EXAM_ID = "algo-bases"
EXAM_TITLE = "Algorithmique : les bases"
WINDOW_TITLE = "Korvane - Student Hub"
WARNING = "Attention"
TERMINATED = "Examen termine"
# The window must be back, full-screen, within this long of the student's action.
RESTORE_LIMIT = 10.0
# After a violation has been handled, nothing more may come for this long.
QUIET = 4.0
# How long after the terminated dialog is reported the terminate request may still be on its way.
TERMINATE_GRACE = 3.0


class Context:
    """One scenario's server, client and findings."""

    def __init__(self, suite, name):
        self.suite = suite
        self.name = name
        self.dir = os.path.join(suite.workdir, name.split(":")[0].replace(" ", "-"))
        os.makedirs(self.dir)
        self.x = X(suite.display.env())
        self.problems = []
        self.notes = []
        self.server = None
        self.client = None
        self.clients = []
        self.lives = 0

    def problem(self, text):
        log("%s: PROBLEM: %s" % (self.name, text))
        self.problems.append(text)

    def note(self, text):
        log("%s: %s" % (self.name, text))
        self.notes.append(text)

    def start_server(self):
        self.server = Server(self.suite.devserver, os.path.join(self.dir, "server-data"),
                             os.path.join(self.dir, "server.log"))

    def start_client(self):
        self.lives += 1
        self.client = Client(self.suite.client, self.server, os.path.join(self.dir, "profile"),
                             self.suite.display.env(), os.path.join(self.dir, "client-%d.log" % self.lives))
        self.clients.append(self.client)
        return self.client

    def stop(self):
        for client in self.clients:
            client.process.stop()
        if self.server:
            self.server.stop()
        # A sanitizer's finding while the client ran is a fault too (its leak report at exit is not looked at).
        for client in self.clients:
            found = client.process.since(0, lambda l: "ERROR: AddressSanitizer" in l.text or "runtime error:" in l.text)
            if found:
                self.problem("the client (PID %d) reported: %s" % (client.pid, found[0].text.strip()))

    def logs(self):
        shown = []
        for client in self.clients:
            shown.append("client (PID %d), last lines:\n%s" % (client.pid, client.process.tail(40)))
        if self.server:
            shown.append("server, last lines:\n%s" % self.server.process.tail(15))
        return "\n".join(shown)


def describe_incidents(incidents, since):
    return ", ".join('+%.2f s "%s - %s"' % (at - since, kind, details) for at, kind, details in incidents) or "none"


def describe_dialogs(dialogs, since):
    return ", ".join('+%.2f s "%s"' % (line.at - since, line.text[len("@driver dialog "):]) for line in dialogs) \
        or "none"


def dialog_titles(dialogs):
    return [line.text[len("@driver dialog "):] for line in dialogs]


def open_exam_list(client):
    """Past the splash, signed in as the demo student (unless the session was kept), on the exam list."""
    first = client.process.wait_line("the first screen after the splash", lambda l: l.stream == "out" and l.text
                                     .startswith("@driver screen ") and l.text != "@driver screen SplashScreen")
    if first.text == "@driver screen LoginScreen":
        mark = client.mark()
        client.send("signin %s %s" % (DEMO_EMAIL, DEMO_PASSWORD))
        client.event("screen StudentHubScreen", mark)
    elif first.text != "@driver screen StudentHubScreen":
        raise StepFailed("unexpected first screen: " + first.text)
    mark = client.mark()
    client.send("evaluations")
    client.event("screen HomeScreen", mark)


def reach_exam(ctx):
    """A fresh attempt running in a full-screen, focused window whose monitor has started."""
    ctx.start_server()
    client = ctx.start_client()
    open_exam_list(client)
    mark = client.mark()
    client.send("join " + EXAM_TITLE)
    client.send("accept-rules")
    client.event("screen ExamScreen", mark)
    shown = now()
    x = ctx.x
    window = wait_until("the client's window among the managed ones", lambda: x.window_of(client.pid))
    wait_until("the exam window full-screen and focused", lambda: x.shown_full_screen(window)
               and x.active() == window)
    # Kept above the others by the monitor's fifth round: its rounds are running.
    wait_until("the exam window kept above the others", lambda: "_NET_WM_STATE_ABOVE" in x.net_wm_state(window))
    attempt = ctx.server.attempt(EXAM_ID)
    if attempt is None or attempt["status"] != "ongoing":
        raise StepFailed("no ongoing attempt on the server: %s" % attempt)
    before = client.incidents()
    if before or client.dialogs(mark):
        raise StepFailed("before anything was done: incidents %s, dialogs %s" % (
            describe_incidents(before, shown), describe_dialogs(client.dialogs(mark), shown)))
    log("%s: exam running, window %s (%s), attempt %s, %.1f s after the exam screen" % (
        ctx.name, hex(window), x.describe(window), attempt["submissionId"], now() - shown))
    return window, attempt["submissionId"]


def wait_full_screen(ctx, window, since, focused=False):
    """Whether the window is shown full-screen again (and focused, when asked) within the limit."""
    x = ctx.x
    deadline = since + RESTORE_LIMIT
    while now() < deadline:
        if x.shown_full_screen(window) and (not focused or x.active() == window):
            ctx.note("window full-screen%s again %.2f s after the action" % (" and focused" if focused else "",
                                                                            now() - since))
            return True
        time.sleep(0.05)
    ctx.problem("the window is not back%s within %.0f s: %s" % (
        " and focused" if focused else "", RESTORE_LIMIT, x.describe(window)))
    return False


def expect_one_violation(ctx, window, submission_id, act, action, switch_back=None):
    """Does `act`; the warning, one incident and one more violation report must follow, the window
    must be full-screen again, and nothing else may follow for QUIET seconds."""
    client = ctx.client
    mark = client.mark()
    acted = now()
    act()
    log("%s: %s" % (ctx.name, action))
    try:
        client.event("dialog ", mark)
    except StepFailed:
        ctx.problem("no dialog within %.0f s of %s" % (WAIT, action))
    if switch_back:
        switch_back()
    wait_full_screen(ctx, window, acted, focused=switch_back is not None)
    try:
        wait_until("a violation report on the server", lambda: len(
            Server.violations(ctx.server.state(), submission_id)), interval=0.2)
    except StepFailed:
        pass
    time.sleep(QUIET)
    incidents = client.incidents(mark)
    dialogs = client.dialogs(mark)
    state = ctx.server.state()
    reports = Server.violations(state, submission_id)
    attempt = ctx.server.attempt(EXAM_ID, state=state)
    ctx.note("after %s: incidents %s; dialogs %s; %d violation report(s) %s; attempt %s" % (
        action, describe_incidents(incidents, acted), describe_dialogs(dialogs, acted), len(reports),
        [(r["type"], r["details"]) for r in reports], attempt["status"]))
    if len(incidents) != 1:
        ctx.problem("%s gave %d incidents, not one: %s" % (action, len(incidents), describe_incidents(incidents,
                                                                                                    acted)))
    if dialog_titles(dialogs) != [WARNING]:
        ctx.problem('%s: dialogs %s, not the one warning "%s"' % (action, describe_dialogs(dialogs, acted), WARNING))
    if len(reports) != 1:
        ctx.problem("%s: %d violation reports reached the server, not one" % (action, len(reports)))
    if attempt["status"] != "ongoing":
        ctx.problem("%s: the server holds the attempt %s (%s), not ongoing" % (
            action, attempt["status"], attempt.get("termination")))
    return incidents


def minimise_once(ctx):
    window, submission_id = reach_exam(ctx)
    incidents = expect_one_violation(ctx, window, submission_id, lambda: ctx.x.minimise(window),
                                     "the window minimised (xdotool windowminimize)")
    if len(incidents) == 1 and incidents[0][2] != "Fenêtre minimisée":
        ctx.problem('the incident is "%s", not "Fenêtre minimisée"' % incidents[0][2])


def leave_full_screen(ctx):
    window, submission_id = reach_exam(ctx)
    incidents = expect_one_violation(ctx, window, submission_id, lambda: ctx.x.leave_full_screen(window),
                                     "full-screen left through the window manager (wmctrl -b remove,fullscreen)")
    if len(incidents) == 1 and incidents[0][2] != "Sortie du mode plein écran":
        ctx.problem('the incident is "%s", not "Sortie du mode plein écran"' % incidents[0][2])


OTHER_TITLE = "korvane-wm-other"


def switch_window(ctx):
    x = ctx.x
    # Open before the exam, as an application left running behind it: only its activation is the student's act.
    other = Process("xmessage", ["xmessage", "-title", OTHER_TITLE, "-geometry", "420x120+80+80",
                                 "Une autre application"], ctx.suite.display.env(),
                    os.path.join(ctx.dir, "xmessage.log"))
    try:
        other_window = wait_until("the other application's window",
                                  lambda: x.window_of(other.pid, title=OTHER_TITLE))
        window, submission_id = reach_exam(ctx)
        acted = [now()]

        def away():
            acted[0] = now()
            x.activate(other_window)
            held = None
            while now() - acted[0] < 5 and held is None:
                if x.active() == other_window:
                    held = now() - acted[0]
                time.sleep(0.02)
            ctx.note("the other window %s" % ("held the focus %.2f s after its activation" % held if held is not None
                                              else "never held the focus (active: %s)" % hex(x.active() or 0)))

        def back():
            # Once the warning is there, the student comes back to the exam.
            x.activate(window)

        expect_one_violation(ctx, window, submission_id, away,
                             "another window activated (xdotool windowactivate), then the exam again",
                             switch_back=back)
    finally:
        other.stop(limit=5)


def terminate_by_two_minimises(ctx, window):
    """Two minimises, the second after the window came back from the first; gives the terminated dialog's line."""
    client = ctx.client
    x = ctx.x
    start = client.mark()
    acted = now()
    x.minimise(window)
    log("%s: first minimise" % ctx.name)
    client.event("dialog ", start)
    wait_full_screen(ctx, window, acted)
    # Two separate minimises: the second comes once the first one's events have passed.
    time.sleep(2)
    already = [l for l in client.dialogs(start) if l.text == "@driver dialog " + TERMINATED]
    if already:
        ctx.note("the first minimise already ended the exam: incidents %s; dialogs %s" % (
            describe_incidents(client.incidents(start), acted), describe_dialogs(client.dialogs(start), acted)))
        return already[0]
    mark = client.mark()
    second = now()
    x.minimise(window)
    log("%s: second minimise" % ctx.name)
    dialog = client.event("dialog " + TERMINATED, mark)
    ctx.note("second minimise: incidents %s; dialogs %s" % (
        describe_incidents(client.incidents(mark), second), describe_dialogs(client.dialogs(mark), second)))
    return dialog


def termination_timing(ctx, dialog, server_mark):
    """The attempt must be terminated on the server when the terminated dialog is reported, its
    button untouched."""
    state = ctx.server.state()
    attempt = ctx.server.attempt(EXAM_ID, state=state)
    at_dialog = attempt["status"]
    if at_dialog != "terminated":
        try:
            wait_until("the attempt terminated", lambda: ctx.server.attempt(EXAM_ID)["status"] == "terminated",
                       timeout=TERMINATE_GRACE, interval=0.05)
        except StepFailed:
            pass
        attempt = ctx.server.attempt(EXAM_ID)
    requests = ctx.server.requests_to("/api/exam/terminate", server_mark)
    ctx.note('when "%s" was reported the server held the attempt %s; %.1f s later %s; terminate requests: %s' % (
        TERMINATED, at_dialog, TERMINATE_GRACE, attempt["status"],
        ", ".join("%+.2f s from the dialog (%s)" % (l.at - dialog.at, l.text) for l in requests) or "none"))
    if attempt["status"] != "terminated":
        ctx.problem('"%s" shown and its button not pressed: %.1f s later the server still holds the attempt %s '
                    '(no terminate request received)' % (TERMINATED, TERMINATE_GRACE, attempt["status"]))
    elif (attempt.get("termination") or {}).get("reason") != "violation":
        ctx.problem("the attempt was terminated with %s, not the reason \"violation\"" % attempt.get("termination"))
    return attempt


def second_minimise_terminates(ctx):
    window, submission_id = reach_exam(ctx)
    server_mark = ctx.server.process.mark()
    dialog = terminate_by_two_minimises(ctx, window)
    attempt = termination_timing(ctx, dialog, server_mark)
    if attempt["status"] == "terminated" and len(attempt["incidents"]) != 2:
        ctx.problem("the terminated attempt carries %d incidents, not the two violations: %s" % (
            len(attempt["incidents"]), [i.get("details") for i in attempt["incidents"]]))


def killed_while_terminated(ctx):
    window, submission_id = reach_exam(ctx)
    client = ctx.client
    dialog = terminate_by_two_minimises(ctx, window)
    # The student sees the dialog for a moment, presses nothing, and kills the client.
    time.sleep(TERMINATE_GRACE)
    after = [l.text for l in client.events() if l.at > dialog.at and l.text.startswith("@driver screen ")]
    if after:
        ctx.note("the screen changed after the dialog: %s" % after)
    killed = client.process.kill()
    ctx.note("client SIGKILLed %.2f s after \"%s\" was reported" % (killed - dialog.at, TERMINATED))
    attempt = ctx.server.attempt(EXAM_ID)
    status = ctx.server.exam_status(EXAM_ID)
    ctx.note("after the kill the server holds the attempt %s (%s); the exam list says \"%s\"" % (
        attempt["status"], attempt.get("termination"), status))
    if attempt["status"] != "terminated":
        ctx.problem("killed on \"%s\": the server holds the attempt %s, not terminated" % (TERMINATED,
                                                                                         attempt["status"]))
    if status in ("new", "ongoing"):
        ctx.problem('the exam list offers the exam again as "%s"' % status)

    client = ctx.start_client()
    open_exam_list(client)
    mark = client.mark()
    joined = now()
    client.send("join " + EXAM_TITLE)
    client.send("accept-rules")

    def outcome():
        for line in client.events(mark):
            if line.text.startswith(("@driver screen ", "@driver dialog ", "@driver error ")):
                return line
        return None
    try:
        line = wait_until("what joining the exam again leads to", outcome)
    except StepFailed:
        ctx.note("joining again did nothing within %.0f s" % WAIT)
        return
    ctx.note("joining again after the restart: %s (+%.2f s)" % (line.text, line.at - joined))
    if line.text == "@driver screen ExamScreen":
        time.sleep(QUIET)
        ctx.problem("the terminated exam came back on its exam screen after the restart; then incidents %s, "
                    "dialogs %s" % (describe_incidents(client.incidents(mark), joined),
                                    describe_dialogs(client.dialogs(mark), joined)))


SCENARIOS = [
    ("1: one minimise", minimise_once),
    ("2: full-screen left through the window manager", leave_full_screen),
    ("3: another window activated and back", switch_window),
    ("4: a second minimise terminates before its dialog", second_minimise_terminates),
    ("5: killed on the terminated dialog and started again", killed_while_terminated),
]

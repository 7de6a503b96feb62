#!/usr/bin/python3
"""The real client's exam window under a real window manager, acted on as a student would.

On a private Xvfb managed by openbox, against the development server, the client is steered to a
running exam through its test driver; then the window is minimised, taken out of full-screen,
left for another window, minimised twice, and the client killed on the terminated dialog and
started again, all from outside with xdotool and wmctrl. What follows is read from the client's
console lines ("INCIDENT LOGGED: "), its driver's dialog events, the window's X properties and the
server's GET /dev/state.

Exit status: 0 when every scenario passed, 1 with what went wrong in each, 77 when no X server or
window manager can run here.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time
import traceback

from wm_harness import Display, Skip, StepFailed, log
from wm_scenarios import SCENARIOS, Context

SKIP = 77
TOOLS = ("Xvfb", "openbox", "xdotool", "wmctrl", "xprop", "xwininfo", "xmessage")


class Suite:
    def __init__(self, arguments, workdir, display):
        self.client = arguments.client
        self.devserver = arguments.devserver
        self.workdir = workdir
        self.display = display


def run_scenario(suite, name, body):
    ctx = Context(suite, name)
    log("=== %s" % name)
    started = time.monotonic()
    try:
        suite.display.check()
        body(ctx)
    except StepFailed as error:
        ctx.problem("stopped: %s" % error)
    except Exception:  # a fault of the suite itself: told in full, and the next scenario still runs
        ctx.problem("stopped by the suite's own error:\n%s" % traceback.format_exc())
    finally:
        ctx.stop()
    took = time.monotonic() - started
    if ctx.problems:
        log("%s: FAIL (%.1f s)\n%s" % (name, took, ctx.logs()))
    else:
        log("%s: PASS (%.1f s)" % (name, took))
    return ctx, took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", required=True)
    parser.add_argument("--devserver", required=True)
    parser.add_argument("--only", help="scenario numbers to run, such as 1,4")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder and its logs")
    arguments = parser.parse_args()

    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        log("SKIP: %s missing (scripts/setup installs them)" % ", ".join(missing))
        return SKIP
    chosen = SCENARIOS
    if arguments.only:
        wanted = set(arguments.only.split(","))
        chosen = [(name, body) for name, body in SCENARIOS if name.split(":")[0] in wanted]

    workdir = tempfile.mkdtemp(prefix="korvane-wm-")
    # The client's runtime sockets and settings stay in this run's folder.
    runtime = os.path.join(workdir, "runtime")
    os.mkdir(runtime, 0o700)
    os.environ["XDG_RUNTIME_DIR"] = runtime
    os.environ["XDG_CONFIG_HOME"] = os.path.join(workdir, "config")
    display = Display(workdir)
    try:
        display.start()
    except Skip as reason:
        log("SKIP:", reason)
        shutil.rmtree(workdir, ignore_errors=True)
        return SKIP

    started = time.monotonic()
    results = []
    try:
        suite = Suite(arguments, workdir, display)
        for name, body in chosen:
            results.append(run_scenario(suite, name, body))
    finally:
        display.stop()
        if arguments.keep:
            log("kept", workdir)
        else:
            shutil.rmtree(workdir, ignore_errors=True)

    log("suite took %.1f s" % (time.monotonic() - started))
    failed = 0
    for ctx, took in results:
        log("  %-58s %s (%.1f s)" % (ctx.name, "FAIL" if ctx.problems else "pass", took))
        for problem in ctx.problems:
            print("      - " + problem)
        failed += bool(ctx.problems)
    log("%d of %d scenarios failed" % (failed, len(results)) if failed else "PASS: every scenario held")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

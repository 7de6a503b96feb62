#!/usr/bin/python3
"""Debian's Orca launcher, run without its check for other screen readers of the same user.

That check looks at every process of the user on the machine, not at this session: another test's
Orca, on another display and bus, would keep this one from starting. This session has its own bus,
so its Orca is alone where it matters. Arguments are Orca's own."""

import importlib.machinery
import importlib.util
import sys

loader = importlib.machinery.SourceFileLoader("orca_launcher", "/usr/bin/orca")
spec = importlib.util.spec_from_loader("orca_launcher", loader)
launcher = importlib.util.module_from_spec(spec)
loader.exec_module(launcher)
launcher.otherOrcas = lambda: []
# Orca's debug file is the witness of what it says: written line by line, an utterance is there as
# soon as it is spoken, not once Orca has buffered enough of its debug output to write it out.


def line_buffered_open(path, mode="r", *rest, **options):
    return open(path, mode, 1) if "w" in mode else open(path, mode, *rest, **options)


launcher.open = line_buffered_open
sys.argv[0] = "orca"
sys.exit(launcher.main())

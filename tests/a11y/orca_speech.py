"""Debian's Orca screen reader, run beside the client: what it would say, read from its debug file.

With no speech server Orca still writes every utterance to its debug file, as lines
`HH:MM:SS.micro - SPEECH OUTPUT: 'Email text.'{...}`; that file is the witness of what a blind
student hears."""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

# Every entry of the debug file begins a line with its time; an utterance may hold line breaks.
ENTRY = re.compile(r"(?m)^(?=\d\d:\d\d:\d\d\.\d+ - )")
SPEECH = re.compile(r"\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*)'( ?)\{'established", re.S)


def normalized(text):
    """Text as compared with what was said: one kind of apostrophe and space, no case."""
    return " ".join(text.replace("\u2019", "'").replace("\u00a0", " ").split()).lower()


class Orca:
    def __init__(self, workdir):
        self.debug_path = os.path.join(workdir, "orca-debug.txt")
        self.prefs = os.path.join(workdir, "orca-prefs")
        os.makedirs(self.prefs, exist_ok=True)
        self.process = None
        self._offset = 0
        self._partial = ""

    @staticmethod
    def available():
        return shutil.which("orca") is not None

    def start(self, timeout=60):
        """Orca on the session's AT-SPI bus; returns once it has written its first lines."""
        # A French school's screen reader speaks French: its own words ("sélectionné") as well as the
        # client's. Python's gettext reads LANGUAGE without a generated locale.
        environment = dict(os.environ, LANGUAGE="fr")
        self.process = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                      "orca_alone.py"), "--debug-file", self.debug_path, "-u", self.prefs],
                                        stdout=open(os.path.join(os.path.dirname(self.debug_path), "orca.log"), "w"),
                                        stderr=subprocess.STDOUT, env=environment)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.process.poll() is None:
            if os.path.exists(self.debug_path) and os.path.getsize(self.debug_path) > 0:
                return True
            time.sleep(0.2)
        return False

    def said(self):
        """The utterances written since the last call."""
        if not os.path.exists(self.debug_path):
            return []
        with open(self.debug_path, "rb") as source:
            source.seek(self._offset)
            chunk = source.read()
        self._offset += len(chunk)
        entries = ENTRY.split(self._partial + chunk.decode(errors="replace"))
        # The last entry may still be being written (an utterance may span lines): read it with the
        # next call, once the next entry has begun.
        self._partial = entries.pop()
        if self._partial.endswith("\n") and SPEECH.match(self._partial):
            entries.append(self._partial)
            self._partial = ""
        said = []
        for match in (SPEECH.match(entry) for entry in entries):
            if match is None:
                continue
            text, echo = match.group(1), match.group(2)
            # A key's own name read back as it is pressed (key echo, written with a space after): what
            # the student typed, not what the client said.
            if not echo and not text.endswith(" "):
                said.append(" ".join(text.split()))
        return said

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

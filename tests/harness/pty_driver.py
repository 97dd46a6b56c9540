# SPDX-License-Identifier: MIT
"""A program on pseudo-terminals of the script's own, with no terminal
emulator in between: every byte it writes is read, kept and timed here, and
queries it asks are answered as the script says.

Terminal is one pseudo-terminal (the controller end ours, the device the
program's); Program starts a program with its standard input and output on
given terminals; PtyGame is the usual pair, a program alone on a terminal
of its own. Offsets count bytes of a terminal's output from 0; every wait has
a deadline and fails with the last output it saw.
"""

import fcntl
import os
import re
import resource
import select
import signal
import struct
import subprocess
import tempfile
import termios
import time

from .checks import TestFailure, check

# Control sequences, character set choices and other escapes in the output.
ESCAPES = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|[()][0-~]|.)")
# Variables of the script's environment that would change how the program
# sees its terminal.
TERMINAL_VARIABLES = ("TMUX", "LC_", "ESCDELAY", "LINES", "COLUMNS")


class Terminal:
    """A pseudo-terminal of rows x columns. answers: {query: answer} bytes,
    each answer sent once, as soon as its query has been read."""

    def __init__(self, rows=25, columns=80, answers=None):
        self.controller, self.device = os.openpty()
        self.set_size(rows, columns)
        self.modes = termios.tcgetattr(self.device)
        self.output = b""
        self.arrivals = []  # (arrival time, end offset) of each read
        self.answers = dict(answers or {})

    def set_size(self, rows, columns):
        fcntl.ioctl(self.device, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def hand_over(self):
        """Closes our copy of the device once the program has it, so that the
        controller reads the end when the program closes its side."""
        os.close(self.device)
        self.device = None

    def close(self):
        for fd in (self.controller, self.device):
            if fd is not None:
                os.close(fd)
        self.controller = self.device = None

    def send(self, data):
        """Types data; returns when it was sent."""
        sent = time.monotonic()
        os.write(self.controller, data)
        return sent

    def read(self, timeout):
        """Takes what arrives within timeout seconds; False once the
        program's side of the terminal has closed."""
        ready, _, _ = select.select([self.controller], [], [], max(timeout, 0))
        if not ready:
            return True
        try:
            chunk = os.read(self.controller, 65536)
        except OSError:
            return False
        if chunk:
            self.output += chunk
            self.arrivals.append((time.monotonic(), len(self.output)))
            for query in [query for query in self.answers if query in self.output]:
                os.write(self.controller, self.answers.pop(query))
        return bool(chunk)

    def wait_for(self, data, after=0, timeout=5.0):
        """Reads until data appears at or after offset `after`; returns where
        it starts and when it was seen."""
        deadline = time.monotonic() + timeout
        while True:
            at = self.output.find(data, after)
            if at >= 0:
                return at, time.monotonic()
            if time.monotonic() > deadline or not self.read(deadline - time.monotonic()):
                raise TestFailure(f"timed out waiting for {data!r}; the last output: {self.output[-400:]!r}")

    def wait_past(self, data, after=0, timeout=5.0):
        """Like wait_for; returns where data ends."""
        return self.wait_for(data, after, timeout)[0] + len(data)

    def wait_for_text(self, text, after=0, timeout=5.0):
        """Like wait_for, for text written with any escapes between its
        characters (echo comes a character at a time); returns the end of the
        output that holds it."""
        deadline = time.monotonic() + timeout
        while ESCAPES.sub(b"", self.output[after:]).find(text) < 0:
            if time.monotonic() > deadline or not self.read(deadline - time.monotonic()):
                raise TestFailure(f"timed out waiting for {text!r}; the last output: {self.output[-400:]!r}")
        return len(self.output)

    def quiet_for(self, seconds):
        """Reads for that long; returns what came."""
        start = len(self.output)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.read(deadline - time.monotonic()):
            pass
        return self.output[start:]

    def wait_quiet(self, quiet, since=0.0, timeout=10.0):
        """Reads until nothing has come for `quiet` seconds, counted from
        `since` at the earliest (when keys were sent), or the end."""
        deadline = time.monotonic() + timeout
        while True:
            last = max(self.arrivals[-1][0] if self.arrivals else 0.0, since)
            now = time.monotonic()
            if now - last >= quiet:
                return
            check(now < deadline, f"the program never went quiet; the last output: {self.output[-400:]!r}")
            if not self.read(min(last + quiet, deadline) - now):
                return

    def arrival_of(self, offset):
        """When the byte at offset arrived."""
        for arrived, end in self.arrivals:
            if end > offset:
                return arrived
        raise TestFailure(f"byte {offset} has not arrived")


def _environment(term, inherit):
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith(TERMINAL_VARIABLES)} if inherit else {"PATH": "/usr/bin:/bin"}
    environment.update(TERM=term, LANG="C.UTF-8")
    return environment


class Program:
    """argv with standard input and output on the given file descriptors
    (the input one its controlling terminal, in a session of its own), its
    standard error kept in a file. inherit_environment: the script's
    environment without the variables that describe a terminal; else only
    PATH. memory_limit: bytes of address space."""

    def __init__(self, argv, input_fd, output_fd, term="xterm-256color",
                 inherit_environment=True, memory_limit=None):
        self.directory = tempfile.mkdtemp(prefix="sowpits-pty-")
        self.errors_path = os.path.join(self.directory, "stderr")

        def child_setup():
            # A signal this script's own parent ignored would stay ignored.
            for number in range(1, signal.SIGRTMAX + 1):
                if number not in (signal.SIGKILL, signal.SIGSTOP):
                    try:
                        signal.signal(number, signal.SIG_DFL)
                    except (OSError, ValueError):
                        pass
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if memory_limit:
                resource.setrlimit(resource.RLIMIT_AS, (memory_limit, memory_limit))

        with open(self.errors_path, "wb") as errors:
            self.process = subprocess.Popen(argv, stdin=input_fd, stdout=output_fd, stderr=errors,
                                            env=_environment(term, inherit_environment),
                                            preexec_fn=child_setup, close_fds=True)
        self.pid = self.process.pid

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.remove(self.errors_path)
        os.rmdir(self.directory)

    def errors(self):
        with open(self.errors_path, errors="replace") as source:
            return source.read()

    def wait(self, timeout, terminals=()):
        """Reads the terminals while waiting for the end; the exit status
        (negative: the signal)."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            check(time.monotonic() < deadline, f"the program still runs {timeout} s on")
            for terminal in terminals:
                terminal.read(0.01)
            if not terminals:
                time.sleep(0.01)
        return self.process.returncode


class PtyGame(Terminal):
    """A program alone on a terminal of its own (TERM as given, a UTF-8
    locale), used as a context manager: the terminal's reading, the
    program's pid and errors, and end()."""

    def __init__(self, argv, term="xterm-256color", rows=25, columns=80, answers=None, inherit_environment=True):
        super().__init__(rows, columns, answers)
        try:
            self.program = Program(argv, self.device, self.device, term=term,
                                   inherit_environment=inherit_environment)
        except BaseException:
            self.close()
            raise
        self.pid = self.program.pid
        self.hand_over()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.program.close()
        self.close()

    def errors(self):
        return self.program.errors()

    def end(self, timeout=5.0):
        """Reads to the end of output and returns the exit status."""
        deadline = time.monotonic() + timeout
        while self.read(deadline - time.monotonic()):
            check(time.monotonic() < deadline, f"the program still runs; the last output: {self.output[-400:]!r}")
        return self.program.wait(max(deadline - time.monotonic(), 0.1))

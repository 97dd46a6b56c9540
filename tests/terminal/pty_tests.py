#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game on pseudo-terminals of this script's own, run by CTest: a terminal
that stops reading, input and output on different terminals, an input
terminal that cannot be read, an absurd window size.

Usage: pty_tests.py --game PATH [--sanitized] TEST

TERM=xterm-256color, 80 x 25 unless a test says otherwise; nobody answers
the start-up queries, which costs the game a fifth of a second. Every wait
has a deadline. Exit status 0 passes, 1 fails.
"""

import argparse
import fcntl
import os
import re
import resource
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True

PROMPT_1 = b"Player 1 Enter name...?"
PROMPT_2 = b"Player 2 Enter name...?"
TOO_SMALL = b"It needs 80 x 25, this one is 60 x 20."
GOODBYE = b"Bye Bye...."
# Within this time of a signal a program with a stalled terminal is gone.
STALLED_DEADLINE = 2.0
# Control sequences, character set choices and other escapes in the output.
ESCAPES = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|[()][0-~]|.)")
# Peak resident memory allowed, in KiB.
PEAK_MEMORY_KIB = 16 * 1024

TESTS = {}


class TestFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def test(function):
    TESTS[function.__name__] = function
    return function


def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class Terminal:
    """A pseudo-terminal: the controller end is ours, the other the game's."""

    def __init__(self, rows=25, columns=80):
        self.controller, self.device = os.openpty()
        set_size(self.device, rows, columns)
        self.modes = termios.tcgetattr(self.device)
        self.output = b""

    def close(self):
        os.close(self.controller)
        os.close(self.device)

    def read(self, timeout):
        ready, _, _ = select.select([self.controller], [], [], max(timeout, 0))
        if not ready:
            return True
        try:
            chunk = os.read(self.controller, 65536)
        except OSError:
            return False
        self.output += chunk
        return bool(chunk)

    def wait_for(self, data, after=0, timeout=5.0):
        deadline = time.monotonic() + timeout
        while True:
            at = self.output.find(data, after)
            if at >= 0:
                return at + len(data)
            if time.monotonic() > deadline or not self.read(deadline - time.monotonic()):
                raise TestFailure(f"timed out waiting for {data!r}; the last output: {self.output[-300:]!r}")

    def wait_for_text(self, text, after=0, timeout=5.0):
        """Like wait_for, for text written with escapes between its
        characters; returns the end of the output that holds it."""
        deadline = time.monotonic() + timeout
        while ESCAPES.sub(b"", self.output[after:]).find(text) < 0:
            if time.monotonic() > deadline or not self.read(deadline - time.monotonic()):
                raise TestFailure(f"timed out waiting for {text!r}; the last output: {self.output[-300:]!r}")
        return len(self.output)

    def drain(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.read(deadline - time.monotonic()):
            pass


class Game:
    """The game with its standard input and output on the given terminals
    (the input one its controlling terminal), or on a file descriptor."""

    def __init__(self, path, input_fd, output_fd, environment=None, memory_limit=None):
        self.directory = tempfile.mkdtemp(prefix="sowpits-pty-")
        self.errors_path = os.path.join(self.directory, "stderr")
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("TMUX", "LC_", "ESCDELAY", "LINES", "COLUMNS"))}
        env.update(TERM="xterm-256color", LANG="C.UTF-8")
        env.update(environment or {})

        def child_setup():
            # A signal this script's own parent ignored would stay ignored.
            for number in range(1, signal.SIGRTMAX + 1):
                if number not in (signal.SIGKILL, signal.SIGSTOP):
                    try:
                        signal.signal(number, signal.SIG_DFL)
                    except (OSError, ValueError):
                        pass
            os.setsid()
            fcntl.ioctl(input_fd, termios.TIOCSCTTY, 0)
            if memory_limit:
                resource.setrlimit(resource.RLIMIT_AS, (memory_limit, memory_limit))

        with open(self.errors_path, "wb") as errors:
            self.process = subprocess.Popen([path], stdin=input_fd, stdout=output_fd, stderr=errors, env=env,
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

    def peak_memory_kib(self):
        with open(f"/proc/{self.pid}/status") as source:
            for line in source:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise TestFailure("no VmHWM")

    def blocked_in_write(self):
        try:
            with open(f"/proc/{self.pid}/syscall") as source:
                return source.read().split()[0] == "1"
        except (OSError, IndexError):
            return False

    def wait(self, timeout, terminals=()):
        """Reads the terminals while waiting for the end; the exit status
        (negative: the signal)."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                raise TestFailure(f"the game still runs {timeout} s on")
            for terminal in terminals:
                terminal.read(0.01)
            if not terminals:
                time.sleep(0.01)
        return self.process.returncode


def check_modes(terminal, what):
    now = termios.tcgetattr(terminal.device)
    check(now == terminal.modes, f"{what}: the terminal's modes are {now}, expected {terminal.modes}")


# Signals tried against a stalled terminal: ends of every kind.
STALLED_SIGNALS = ["SIGTERM", "SIGHUP", "SIGQUIT", "SIGUSR1", "SIGRTMIN+3"]


def signal_number(name):
    if name.startswith("SIGRTMIN+"):
        return signal.SIGRTMIN + int(name.split("+")[1])
    return getattr(signal, name)


@test
def stalled_reader(args):
    """The terminal stops reading while the game writes (keys keep coming,
    each echoed): a signal still ends the game within 2 s, by that signal,
    with the terminal's modes restored."""
    for name in STALLED_SIGNALS:
        terminal = Terminal()
        game = Game(args.game, terminal.device, terminal.device)
        try:
            terminal.wait_for(PROMPT_1, timeout=10)
            os.set_blocking(terminal.controller, False)
            deadline = time.monotonic() + 20
            # Keys until the game hangs in a write that the terminal does not take.
            while not game.blocked_in_write():
                check(time.monotonic() < deadline, f"{name}: the game never blocked in a write")
                try:
                    os.write(terminal.controller, b"ab\x7f\x7f" * 64)
                except BlockingIOError:
                    time.sleep(0.01)
            time.sleep(0.2)
            check(game.blocked_in_write(), f"{name}: the game was not held in its write")
            sent = time.monotonic()
            os.kill(game.pid, signal_number(name))
            status = game.wait(STALLED_DEADLINE + 5)
            took = time.monotonic() - sent
            print(f"{name}: gone {took * 1000:.0f} ms after the signal, the terminal stalled")
            check(took < STALLED_DEADLINE, f"{name}: the game took {took:.2f} s to end")
            check(status == -signal_number(name), f"{name}: exit status {status}")
            check_modes(terminal, name)
        finally:
            game.close()
            terminal.close()


@test
def separate_input_terminal(args):
    """Standard input on one terminal and output on another: the input
    terminal gets the raw modes (no echo, keys one by one), and both get their
    own modes back at the end."""
    keyboard = Terminal()
    display = Terminal()
    game = Game(args.game, keyboard.device, display.device)
    try:
        display.wait_for(PROMPT_1, timeout=10)
        modes = termios.tcgetattr(keyboard.device)
        local = modes[3]
        check(not local & (termios.ICANON | termios.ECHO | termios.ISIG),
              f"the input terminal keeps its line editing, echo or signals: lflag {local:#o}")
        os.write(keyboard.controller, b"Ann\r")
        display.wait_for(PROMPT_2, timeout=5)
        keyboard.drain(0.1)
        check(b"Ann" not in keyboard.output, f"typed keys echoed on the input terminal: {keyboard.output!r}")
        os.kill(game.pid, signal.SIGTERM)
        status = game.wait(5, [display, keyboard])
        check(status == -signal.SIGTERM, f"exit status {status}")
        check_modes(keyboard, "the input terminal")
        check_modes(display, "the output terminal")
    finally:
        game.close()
        keyboard.close()
        display.close()


@test
def unreadable_input(args):
    """Standard input is the terminal opened for writing only: one clear line
    on standard error, status 1 at once, the terminal untouched."""
    terminal = Terminal()
    write_only = os.open(os.ttyname(terminal.device), os.O_WRONLY | os.O_NOCTTY)
    game = Game(args.game, write_only, terminal.device)
    try:
        started = time.monotonic()
        status = game.wait(5, [terminal])
        took = time.monotonic() - started
        errors = game.errors()
        check(status == 1, f"exit status {status}")
        check(errors.count("\n") == 1 and "standard input" in errors and "cannot be read" in errors,
              f"standard error {errors!r}")
        check(took < 1.0, f"took {took:.2f} s")
        check(terminal.output == b"", f"wrote {terminal.output!r} to the terminal")
        check_modes(terminal, "after the refusal")
    finally:
        game.close()
        os.close(write_only)
        terminal.close()


@test
def absurd_size(args):
    """A window of 10000 x 10000 cells costs no memory for cells the game does
    not use, even with the address space limited, and the game answers at
    once; a small size then shows the notice, and Esc ends the game cleanly."""
    terminal = Terminal()
    # Under sanitizers the address space cannot be limited.
    limit = None if args.sanitized else 256 * 1024 * 1024
    game = Game(args.game, terminal.device, terminal.device, memory_limit=limit)
    try:
        at = terminal.wait_for(PROMPT_1, timeout=10)
        for rows, columns in ((10000, 10000), (60, 10000), (10000, 60)):
            set_size(terminal.device, rows, columns)
            time.sleep(0.05)
        set_size(terminal.device, 10000, 10000)
        sent = time.monotonic()
        os.write(terminal.controller, b"Zed")
        at = terminal.wait_for_text(b"Zed", after=at, timeout=5)
        took = time.monotonic() - sent
        print(f"echo {took * 1000:.0f} ms after the absurd resize")
        check(took < 1.0, f"the echo took {took:.2f} s after the resize")
        set_size(terminal.device, 20, 60)
        at = terminal.wait_for(TOO_SMALL, after=at)
        set_size(terminal.device, 10000, 10000)
        at = terminal.wait_for_text(b"Zed", after=at)
        if not args.sanitized:
            peak = game.peak_memory_kib()
            print(f"peak resident memory {peak} KiB")
            check(peak < PEAK_MEMORY_KIB, f"peak resident memory {peak} KiB")
        os.write(terminal.controller, b"\r")
        terminal.wait_for(PROMPT_2, after=at)
        # Esc acts once the line is accepted.
        os.write(terminal.controller, b"\x1b")
        time.sleep(0.1)
        os.write(terminal.controller, b"\r")
        status = game.wait(10, [terminal])
        errors = game.errors()
        check(status == 0, f"exit status {status}, standard error {errors!r}")
        check(not errors, f"standard error {errors!r}")
        check(GOODBYE in terminal.output, "no goodbye screen")
        check_modes(terminal, "at the end")
    finally:
        game.close()
        terminal.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--sanitized", action="store_true", help="the game runs under sanitizers")
    parser.add_argument("test", choices=sorted(TESTS))
    args = parser.parse_args()
    try:
        TESTS[args.test](args)
    except TestFailure as failure:
        print(f"FAILED {args.test}: {failure}")
        return 1
    print(f"passed {args.test}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game on pseudo-terminals of this script's own, run by CTest: a terminal
that stops reading, input and output on different terminals, an input
terminal that cannot be read, an absurd window size.

Usage: pty_tests.py --game PATH [--sanitized] TEST

TERM=xterm-256color, 80 x 25 unless a test says otherwise; nobody answers
the start-up queries, which costs the game a fifth of a second (see
../harness/pty_driver.py). Every wait has a deadline. Exit status 0 passes, 1 fails.
"""

import os
import signal
import sys
import termios
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.checks import check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import peak_memory_kib  # noqa: E402
from harness.pty_driver import Program, Terminal  # noqa: E402

PROMPT_1 = b"Player 1 Enter name...?"
PROMPT_2 = b"Player 2 Enter name...?"
TOO_SMALL = b"this one is 60 x 20."
GOODBYE = b"Bye Bye...."
# Within this time of a signal a program with a stalled terminal is gone.
STALLED_DEADLINE = 2.0
# Peak resident memory allowed, in KiB.
PEAK_MEMORY_KIB = 16 * 1024

TESTS = Tests()
test = TESTS.test


def blocked_in_write(pid):
    """Whether the process is in write(2), by its x86-64 system call number."""
    try:
        with open(f"/proc/{pid}/syscall") as source:
            return source.read().split()[0] == "1"
    except (OSError, IndexError):
        return False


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
        game = Program([args.game], terminal.device, terminal.device)
        try:
            terminal.wait_past(PROMPT_1, timeout=10)
            os.set_blocking(terminal.controller, False)
            deadline = time.monotonic() + 20
            # Keys until the game hangs in a write that the terminal does not take.
            while not blocked_in_write(game.pid):
                check(time.monotonic() < deadline, f"{name}: the game never blocked in a write")
                try:
                    os.write(terminal.controller, b"ab\x7f\x7f" * 64)
                except BlockingIOError:
                    time.sleep(0.01)
            time.sleep(0.2)
            check(blocked_in_write(game.pid), f"{name}: the game was not held in its write")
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
    game = Program([args.game], keyboard.device, display.device)
    try:
        display.wait_past(PROMPT_1, timeout=10)
        modes = termios.tcgetattr(keyboard.device)
        local = modes[3]
        check(not local & (termios.ICANON | termios.ECHO | termios.ISIG),
              f"the input terminal keeps its line editing, echo or signals: lflag {local:#o}")
        os.write(keyboard.controller, b"Ann\r")
        display.wait_past(PROMPT_2, timeout=5)
        keyboard.quiet_for(0.1)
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
    game = Program([args.game], write_only, terminal.device)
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
    game = Program([args.game], terminal.device, terminal.device, memory_limit=limit)
    try:
        at = terminal.wait_past(PROMPT_1, timeout=10)
        for rows, columns in ((10000, 10000), (60, 10000), (10000, 60)):
            terminal.set_size(rows, columns)
            time.sleep(0.05)
        terminal.set_size(10000, 10000)
        sent = time.monotonic()
        os.write(terminal.controller, b"Zed")
        at = terminal.wait_for_text(b"Zed", after=at, timeout=5)
        took = time.monotonic() - sent
        print(f"echo {took * 1000:.0f} ms after the absurd resize")
        check(took < 1.0, f"the echo took {took:.2f} s after the resize")
        terminal.set_size(20, 60)
        at = terminal.wait_past(TOO_SMALL, after=at)
        terminal.set_size(10000, 10000)
        at = terminal.wait_for_text(b"Zed", after=at)
        if not args.sanitized:
            peak = peak_memory_kib(game.pid)
            print(f"peak resident memory {peak} KiB")
            check(peak < PEAK_MEMORY_KIB, f"peak resident memory {peak} KiB")
        os.write(terminal.controller, b"\r")
        terminal.wait_past(PROMPT_2, after=at)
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


if __name__ == "__main__":
    sys.exit(run_tests(TESTS))

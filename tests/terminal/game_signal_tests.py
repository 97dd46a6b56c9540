#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of signals and hang-ups, run by CTest: each ending
signal at a name prompt, in play and in the wipe, the terminal closed under
the game, and every signal of the table sent at once in sessions side by
side.

Usage: game_signal_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

The game is started and read as game_pane.py says, which also gives the
exit status.
"""

import concurrent.futures
import os
import signal
import sys
import time

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from game_pane import (FIRST_PROMPT, PROMPT_ROW, SCREEN_ROWS, TITLE, enter_names, press, reach_the_wipe,  # noqa: E402
                       start_game)
from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import cpu_seconds, ending_signals, process_ended  # noqa: E402
from harness.tmux import PROMPT_MARKER, check_restored  # noqa: E402

TESTS = Tests()
test = TESTS.test

END_SIGNALS = ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT")
# Within this time after a hang-up the program must be gone.
HANG_UP_DEADLINE = 2.0
# A program that ends promptly uses a small part of that time.
HANG_UP_CPU = 0.3


def end_by_signal(session, name, height, screen_rows):
    """Sends the signal (and lets a held program go on to take it)."""
    pid = session.program_pid()
    os.kill(pid, getattr(signal, name))
    try:
        os.kill(pid, signal.SIGCONT)
    except ProcessLookupError:
        pass
    try:
        return check_restored(session, 128 + getattr(signal, name), height=height, screen_rows=screen_rows,
                              unscrolled=True)
    except TestFailure as failure:
        raise TestFailure(f"{name}: {failure}") from None


@test
def signals_in_name_entry(args):
    for name in END_SIGNALS:
        with start_game(args) as session:
            session.type("ab")
            session.wait_for_text(FIRST_PROMPT + "ab")
            end_by_signal(session, name, args.height, [(PROMPT_ROW, FIRST_PROMPT + "ab")])


@test
def signals_in_play(args):
    for name in END_SIGNALS:
        with start_game(args) as session:
            game = enter_names(session)
            press(session, game, "6")
            press(session, game, "5")
            end_by_signal(session, name, args.height, [TITLE[::2], (8, "  Ann")])


@test
def signals_in_wipe(args):
    """The wipe lasts a few tenths of a second: the program is stopped as soon
    as it has begun (SIGSTOP), sent the signal and let go on. It ends where
    it was stopped, unscrolled: its last screen is the wipe's screen it was
    held on, cell for cell, but for the shell's prompt at the output
    position (whose row keeps what comes before the prompt)."""
    for name in END_SIGNALS:
        with start_game(args) as session:
            held = reach_the_wipe(session, enter_names(session))
            grid = end_by_signal(session, name, args.height, [])
            prompt_row = grid.find(PROMPT_MARKER)
            prompt_column = grid.text(prompt_row).find(PROMPT_MARKER)
            changed = [row for row in range(1, SCREEN_ROWS + 1)
                       if grid.text(row) != held.text(row) and
                       (row != prompt_row or
                        grid.text(row)[:prompt_column] != held.text(row).ljust(prompt_column)[:prompt_column])]
            check(not changed, f"{name}: the last screen differs from the wipe's held screen in rows {changed}:\n"
                               f"{grid.dump()}\nheld:\n{held.dump()}")


# Ways of closing the terminal: the command, and the shell's setup.
HANG_UPS = [
    ("kill-pane", ""),
    ("kill-pane", "trap '' HUP"),  # SIGHUP ignored: the end of input must end it
    ("kill-server", ""),
]


def hang_up(session, command):
    pid = session.program_pid()
    cpu_before = cpu_seconds(pid)
    cpu_used = 0.0
    started = time.monotonic()
    session.tmux(command, *(["-t", "test"] if command == "kill-pane" else []))
    # A program held in the wipe goes on only now.
    try:
        os.kill(pid, signal.SIGCONT)
    except ProcessLookupError:
        pass
    while not process_ended(pid) and time.monotonic() < started + HANG_UP_DEADLINE:
        try:
            cpu_used = cpu_seconds(pid) - cpu_before
        except (FileNotFoundError, ProcessLookupError):
            break
        time.sleep(0.01)
    check(process_ended(pid), f"{command}: the program still runs {HANG_UP_DEADLINE} s after the hang-up")
    check(cpu_used < HANG_UP_CPU, f"{command}: the program used {cpu_used:.2f} s of processor time after the "
                                  f"hang-up")


def hang_ups(args, reach):
    for command, setup in HANG_UPS:
        with start_game(args, shell_setup=setup) as session:
            try:
                reach(session)
                hang_up(session, command)
            except TestFailure as failure:
                raise TestFailure(f"{command} {setup!r}: {failure}") from None


@test
def hang_up_in_name_entry(args):
    def reach(session):
        session.type("ab")
        session.wait_for_text(FIRST_PROMPT + "ab")
    hang_ups(args, reach)


@test
def hang_up_in_play(args):
    def reach(session):
        game = enter_names(session)
        press(session, game, "5")
    hang_ups(args, reach)


@test
def hang_up_in_wipe(args):
    hang_ups(args, lambda session: reach_the_wipe(session, enter_names(session)))


# Faults, which a sanitizer reports in its own way and status.
CRASHES = {"SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGABRT"}
SESSIONS_AT_ONCE = 6


def signal_table(args, reach, screen_rows):
    """Each ending signal sent once the game has reached a phase, sessions
    side by side: status 128 + n, modes, cursor, the shell's colours."""
    def one(entry):
        name, number = entry
        own_way = args.sanitized and name in CRASHES
        try:
            with start_game(args) as session:
                reach(session)
                os.kill(session.program_pid(), number)
                check_restored(session, None if own_way else 128 + number, height=args.height,
                               screen_rows=screen_rows, quiet=not own_way, unscrolled=True)
        except TestFailure as failure:
            return f"{name}: {failure}"
        return None
    with concurrent.futures.ThreadPoolExecutor(SESSIONS_AT_ONCE) as pool:
        failures = [failure for failure in pool.map(one, ending_signals()) if failure]
    check(not failures, "\n".join(failures))


@test
def signal_table_in_name_entry(args):
    def reach(session):
        session.type("ab")
        session.wait_for_text(FIRST_PROMPT + "ab")
    signal_table(args, reach, [(PROMPT_ROW, FIRST_PROMPT + "ab")])


@test
def signal_table_in_play(args):
    signal_table(args, enter_names, [TITLE[::2], (8, "  Ann")])


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

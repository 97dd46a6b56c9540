#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of terminal types, run by CTest: no terminal at all,
types the terminfo database lacks, and the many a player meets.

Usage: game_terminal_type_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

The game is started and read as game_pane.py says, which also gives the
exit status.
"""

import argparse
import os
import pty
import subprocess
import sys
import tempfile
import termios
import time

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from game_pane import (GOODBYE_PROMPT_ROW, GOODBYE_SCREEN, TITLE, check_board_cells, check_goodbye,  # noqa: E402
                       enter_names, play_round, press, start_game, text_at)
from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.tmux import PROMPT_MARKER, Session  # noqa: E402

TESTS = Tests()
test = TESTS.test


@test
def no_terminal(args):
    """Standard input or output not a terminal: one line on standard error,
    status 1 at once, and nothing written to the terminal there is."""
    cases = [
        ("no terminal, output to a file", False, "file", "standard input is not a terminal"),
        ("no terminal, output to a pipe", False, "pipe", "standard input is not a terminal"),
        ("input from a terminal, output to a file", True, "file", "standard output is not a terminal"),
        ("input from a terminal, output to a pipe", True, "pipe", "standard output is not a terminal"),
        ("output to a terminal, input from /dev/null", False, "terminal", "standard input is not a terminal"),
    ]
    for name, input_terminal, output, message in cases:
        controller, terminal = pty.openpty()
        modes = termios.tcgetattr(terminal)
        try:
            with tempfile.TemporaryFile() as output_file:
                stdin = terminal if input_terminal else subprocess.DEVNULL
                stdout = {"file": output_file, "pipe": subprocess.PIPE, "terminal": terminal}[output]
                started = time.monotonic()
                result = subprocess.run([args.game], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                                        timeout=10)
                elapsed = time.monotonic() - started
                output_file.seek(0)
                written = output_file.read() + (result.stdout or b"")
            os.set_blocking(controller, False)
            try:
                on_terminal = os.read(controller, 4096)
            except BlockingIOError:
                on_terminal = b""
            errors = result.stderr.decode(errors="replace")
            check(result.returncode == 1, f"{name}: exit status {result.returncode}")
            check(errors.count("\n") == 1 and errors.endswith("\n") and message in errors,
                  f"{name}: standard error {errors!r}, expected one line with {message!r}")
            check(b"\x1b" not in result.stderr, f"{name}: escapes on standard error {result.stderr!r}")
            check(written == b"" and on_terminal == b"", f"{name}: wrote {written!r} to the output and "
                                                         f"{on_terminal!r} to the terminal")
            check(termios.tcgetattr(terminal) == modes, f"{name}: the terminal's modes changed")
            check(elapsed < 1.0, f"{name}: took {elapsed:.2f} s")
        finally:
            os.close(controller)
            os.close(terminal)


# A name of xterm's family that no terminfo database holds.
UNKNOWN_XTERM = "xterm-sowpits-nowhere"


@test
def unknown_terminals(args):
    """A terminal type the database lacks: of xterm's family, the game plays
    on xterm-256color's description; any other name ends with status 1, the
    message and a line saying how to go on, the terminal untouched."""
    check(subprocess.run(["infocmp", UNKNOWN_XTERM], capture_output=True).returncode != 0,
          f"{UNKNOWN_XTERM} is in the terminfo database")
    with start_game(args, shell_setup=f"TERM={UNKNOWN_XTERM}; export TERM") as session:
        game = enter_names(session)
        # xterm-256color's colours and erases, not the pane's own terminal type's.
        as_xterm = argparse.Namespace(**{**vars(args), "term": "xterm-256color"})
        check_board_cells(as_xterm, session.screen())
        play_round(session, game)
        session.send("Escape")
        check_goodbye(session, as_xterm)
    cases = [
        ("nonsense", "nonsense", "terminal type 'nonsense' is not in the terminfo database"),
        ("controls in the name", "'no\033]2;owned\007such'", "terminal type 'no?]2;owned?such' is not in"),
    ]
    for name, value, message in cases:
        with Session([args.game], term=args.term, shell_setup=f"TERM=$(printf {value}); export TERM") as session:
            status = session.exit_status()
            errors = session.file("stderr") or ""
            lines = errors.split("\n")
            check(status == 1, f"{name}: exit status {status}")
            check(len(lines) == 3 and lines[2] == "" and message in lines[0] and
                  lines[1].endswith(" TERM=xterm-256color sowpits") and "\x1b" not in errors,
                  f"{name}: standard error {errors!r}")
            grid = session.wait_for_text(PROMPT_MARKER)
            check(grid.find(PROMPT_MARKER) == 1 and all(line == "" for line in grid.lines()[1:]),
                  f"{name}: the terminal was written to:\n{grid.dump()}")


# Terminal types a player meets, many of whose descriptions state no size
# (the Linux console's, PuTTY's, Cygwin's): with each, the game starts at the
# window's own size, plays a move and ends on Esc. Some come with
# ncurses-term.
TERMINAL_TYPES = ["linux", "linux-16color", "putty", "putty-256color", "cygwin", "screen.linux", "rxvt", "Eterm",
                  "cons25", "vt220", "ansi"]


@test
def terminal_types(args):
    missing = [name for name in TERMINAL_TYPES
               if subprocess.run(["infocmp", name], capture_output=True).returncode != 0]
    check(not missing, f"not in the terminfo database (ncurses-term installs them): {missing}")
    for name in TERMINAL_TYPES:
        try:
            with start_game(args, shell_setup=f"TERM={name}; export TERM") as session:
                grid = session.screen()
                check(text_at(grid, TITLE[0], TITLE[1], len(TITLE[2])) == TITLE[2],
                      f"no title:\n{grid.dump()}")
                game = enter_names(session)
                press(session, game, "6")
                session.send("Escape")
                status = session.exit_status()
                check(status == 0, f"exit status {status} after Esc")
                grid = session.wait_for_text(PROMPT_MARKER)
                check(grid.find(PROMPT_MARKER) == GOODBYE_PROMPT_ROW and grid.text(2) == GOODBYE_SCREEN[1],
                      f"the goodbye screen is not as written:\n{grid.dump()}")
                errors = session.file("stderr")
                check(not errors, f"standard error {errors!r}")
        except TestFailure as failure:
            raise TestFailure(f"TERM={name}: {failure}") from None


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

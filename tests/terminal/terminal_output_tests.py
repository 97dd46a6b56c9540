#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of what the game writes, run by CTest: the terminal
type's own strings go out as the terminal takes them, whatever the type, and
the start leaves nothing of its own in the terminal's scrollback.

Usage: terminal_output_tests.py --game PATH [--term TERM] TEST

The game runs in a private tmux pane of terminal type TERM (see
../harness/tmux.py); a test may run it with another TERM of its own. Exit
status 0 passes, 1 fails, 77 skips (tmux is not installed).
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game_pane as board  # noqa: E402
from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.tmux import Session, check_restored, check_whole_screen  # noqa: E402

TESTS = Tests()
test = TESTS.test

# Terminal types a player may have, the first the one the others are read
# against; the DEC ones' entries pad their strings ($<N>).
PADDING_TYPES = ["xterm-256color", "vt100", "vt102", "vt220", "ansi", "linux"]
PADDING = b"$<"


def screens_under(args, term):
    """The game (whose start is always the same) under TERM=term: the start
    screen, the board after the names and after each move, each checked
    against the model of the rules, and the goodbye screen as written.
    Returns the screens' rows and every byte written."""
    with board.start_game(args, shell_setup=f"TERM={term}; export TERM", record=True) as session:
        screens = [session.screen().lines()]
        game = board.enter_names(session)
        screens.append(session.screen().lines())
        for key in ("6", "5"):
            board.press(session, game, key)
            screens.append(session.screen().lines())
        session.send("Escape")
        grid = check_restored(session, 0, height=args.height, prompt_row=board.GOODBYE_PROMPT_ROW)
        check_whole_screen(grid, board.GOODBYE_SCREEN, args.height, board.GOODBYE_PROMPT_ROW)
        return screens, session.written()


@test
def padding(args):
    """Under each type the bytes hold no padding, and every screen reads as
    it does under the first."""
    expected = None
    for term in PADDING_TYPES:
        try:
            screens, written = screens_under(args, term)
            at = written.find(PADDING)
            check(at < 0, f"padding written as text: {written[max(at - 40, 0):at + 40]!r}")
            if expected is None:
                expected = screens
            for number, (shown, wanted) in enumerate(zip(screens, expected), start=1):
                check(shown == wanted, f"screen {number} differs from {PADDING_TYPES[0]}'s:\n" +
                      "\n".join(f"{row:2}|{line}" for row, line in enumerate(shown, start=1)))
        except TestFailure as failure:
            raise TestFailure(f"TERM={term}: {failure}") from None


@test
def startup_scrollback(args):
    """After `clear; echo one` and a game to its goodbye, the scrollback
    holds the shell's lines, "one" and the cursor's row, and nothing else."""
    with Session([args.game], term=args.term, shell_setup="clear; echo one") as session:
        session.wait_for(lambda grid: grid.text(board.PROMPT_ROW) == board.FIRST_PROMPT.rstrip(), "the first prompt")
        session.send("Enter")
        session.wait_for_text(board.SECOND_PROMPT)
        session.send("Enter")
        session.wait_for_text("Score")
        session.send("Escape")
        check_restored(session, 0, height=args.height, prompt_row=board.GOODBYE_PROMPT_ROW)
        history = session.tmux("capture-pane", "-p", "-S", "-", "-E", "-1", "-t", "test").split("\n")[:-1]
        check(history == ["one", ""], f"the scrollback holds {history}, expected the shell's ['one', '']")


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

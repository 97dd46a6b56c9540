#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of the game's colours, run by CTest: NO_COLOR, and
COLORTERM's direct colour on a terminal type of 8 colours.

Usage: game_colour_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

The game is started and read as game_pane.py says, which also gives the
exit status.
"""

import argparse
import os
import sys

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from game_pane import (GOODBYE_PROMPT_ROW, GOODBYE_SCREEN, check_board_cells, check_goodbye, enter_names,  # noqa: E402
                       play_round, start_game)
from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.tmux import check_restored, check_whole_screen  # noqa: E402

TESTS = Tests()
test = TESTS.test


def check_no_colour(grid, where):
    for row in range(1, len(grid.rows) + 1):
        for column in range(1, len(grid.rows[row - 1]) + 1):
            cell = grid.cell(row, column)
            check(cell.fg is None and cell.bg is None and not cell.bold,
                  f"{where}: row {row}, column {column} ({cell.char!r}) is {cell}, expected the terminal's own "
                  f"colours\n{grid.dump()}")


@test
def no_color(args):
    """NO_COLOR set and not empty: every cell in the terminal's own colours,
    on the board and on the last screen, and the play and the end as always;
    set but empty, it asks for nothing."""
    with start_game(args, shell_setup="NO_COLOR=1; export NO_COLOR") as session:
        check_no_colour(session.screen(), "the name prompt")
        game = enter_names(session)
        check_no_colour(session.screen(), "the board")
        play_round(session, game)
        check_no_colour(session.screen(), "the round's result")
        session.send("Escape")
        grid = check_restored(session, 0, height=args.height, prompt_row=GOODBYE_PROMPT_ROW)
        check_whole_screen(grid, GOODBYE_SCREEN, args.height, GOODBYE_PROMPT_ROW)
        check_no_colour(grid, "after the end")
    with start_game(args, shell_setup="NO_COLOR=; export NO_COLOR") as session:
        enter_names(session)
        check_board_cells(args, session.screen())
        session.send("Escape")
        check_goodbye(session, args)


@test
def colorterm(args):
    """COLORTERM=truecolor (or 24bit) with TERM=xterm, whose description has
    8 colours: the PC's exact colours, as with direct colour; a COLORTERM of
    no such meaning changes nothing, and NO_COLOR wins over it."""
    as_direct = argparse.Namespace(**{**vars(args), "term": "xterm-direct"})
    as_xterm = argparse.Namespace(**{**vars(args), "term": "xterm"})
    for value, shown_as in (("truecolor", as_direct), ("24bit", as_direct), ("yes", as_xterm)):
        setup = f"TERM=xterm; COLORTERM={value}; export TERM COLORTERM"
        with start_game(args, shell_setup=setup) as session:
            enter_names(session)
            try:
                check_board_cells(shown_as, session.screen())
            except TestFailure as failure:
                raise TestFailure(f"COLORTERM={value}: {failure}") from None
            session.send("Escape")
            check_goodbye(session, shown_as)
    with start_game(args, shell_setup="TERM=xterm; COLORTERM=truecolor; NO_COLOR=1; export TERM COLORTERM NO_COLOR") \
            as session:
        enter_names(session)
        check_no_colour(session.screen(), "the board with NO_COLOR and COLORTERM")


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of job control, run by CTest: the game stopped and
brought back at a name prompt, in play and in the wipe, from an interactive
shell (job_shell.py).

Usage: game_job_control_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

The game is started and read as game_pane.py says, which also gives the
exit status.
"""

import os
import sys

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import sowing_model as model  # noqa: E402
from game_pane import (FIRST_PROMPT, begin_the_wipe, check_board_cells, enter_names, play_round, press,  # noqa: E402
                       read_first_player, shows)
from harness.cli import Tests, run_tests  # noqa: E402
from job_shell import JOB_WAYS, JobShell, check_taken_back, end_job, stop_and_continue  # noqa: E402

TESTS = Tests()
test = TESTS.test


@test
def job_control_in_name_entry(args):
    for way in JOB_WAYS:
        with JobShell(args) as shell:
            shell.type("ab")
            before = shell.wait_for_text(FIRST_PROMPT + "ab").lines()
            stop_and_continue(shell, way)
            shell.wait_for(lambda g: g.lines() == before, f"{way}: the whole screen again")
            check_taken_back(shell, way)
            shell.type("cd")
            shell.wait_for_text(FIRST_PROMPT + "abcd")
            end_job(shell, at_prompt=True)


@test
def job_control_in_play(args):
    for way in JOB_WAYS:
        with JobShell(args) as shell:
            game = enter_names(shell)
            press(shell, game, "6")
            before = shell.screen()
            stop_and_continue(shell, way)
            grid = shell.wait_for(lambda g: g.lines() == before.lines(), f"{way}: the whole board again")
            check_board_cells(args, grid)
            check_taken_back(shell, way)
            press(shell, game, "4")
            end_job(shell, at_prompt=False)


def see_the_wipe(shell, game):
    """Plays a round and begins the wipe after it."""
    play_round(shell, game)
    begin_the_wipe(shell)


@test
def job_control_in_wipe(args):
    for way in JOB_WAYS:
        with JobShell(args) as shell:
            see_the_wipe(shell, enter_names(shell))
            stop_and_continue(shell, way)
            game = model.Game(read_first_player(shell))
            check_board_cells(args, shell.wait_for(shows(game), f"{way}: the next round"))
            check_taken_back(shell, way)
            shell.wait_idle()
            press(shell, game, "6" if game.cursor > 0 else "4")
            end_job(shell, at_prompt=False)


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of window sizes, run by CTest: too small at the start
and in a round, bursts of resizes, and the 80 x 24 window most terminals
open at, whose notice says how to go on.

Usage: game_size_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

The game is started and read as game_pane.py says, which also gives the
exit status.
"""

import os
import sys
import time

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from game_pane import (FIRST_PROMPT, NOTICE_AFTER_BREAK, NOTICE_HEAD, NOTICE_IN_LINE_INPUT,  # noqa: E402
                       NOTICE_IN_PLAY, PROMPT_ROW, SECOND_PROMPT, TITLE, check_board_cells, enter_names, press, shows,
                       shows_notice, start_game, text_at)
from harness.checks import check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import process_ended  # noqa: E402
from harness.tmux import Session, check_restored  # noqa: E402

TESTS = Tests()
test = TESTS.test


@test
def sizes(args):
    """Too small at the start, then large enough; shrunk in a round and
    enlarged, the round goes on; a burst of resizes leaves it answering."""
    with Session([args.game], term=args.term, width=60, height=20) as session:
        grid = session.wait_for_text("this one is 60 x 20.")
        check(grid.text(1) == "Sowpits needs a terminal of 80 x 25; this one is 60 x 20.", f"the notice:\n{grid.dump()}")
        session.resize(80, 25)
        session.wait_for(lambda g: g.text(PROMPT_ROW) == FIRST_PROMPT.rstrip() and
                         text_at(g, *TITLE[:2], len(TITLE[2])) == TITLE[2], "the start screen")
        game = enter_names(session)
        press(session, game, "4")
        press(session, game, "5")
        board = session.screen().lines()

        session.resize(70, 22)
        grid = session.wait_for_text("Sowpits needs a terminal of 80 x 25; this one is 70 x 22.")
        check(grid.find("Score") is None, f"the board shows beside the notice:\n{grid.dump()}")
        session.resize(80, 25)
        grid = session.wait_for(lambda g: g.lines() == board, "the same board again")
        check_board_cells(args, grid)
        press(session, game, "6")
        press(session, game, "5")

        sizes = [(60, 20), (100, 30), (79, 25), (80, 24), (120, 40), (80, 25)]
        for index in range(30):
            session.resize(*sizes[index % len(sizes)])
        session.resize(80, 25)
        board = session.wait_for(shows(game), "the board after the resizes").lines()
        check(not process_ended(session.program_pid()), "the program ended in the resizes")
        started = time.monotonic()
        key = "6" if game.cursor > 0 else "4"
        press(session, game, key)
        check(time.monotonic() - started < 1.0, f"{key!r} took {time.monotonic() - started:.2f} s after the resizes")


def final_screen(args, keys, prompt_row):
    """The screen the program leaves on a terminal of 80 x 25 after the
    keys (tmux key names, each a step waited for by its predicate), with the
    shell's prompt on the row given."""
    with start_game(args, width=80, height=25) as session:
        for key, predicate in keys:
            session.send(key) if key in ("Enter", "Escape", "C-c") else session.type(key)
            if predicate:
                session.wait_for(predicate, f"the screen after {key!r}")
        return check_restored(session, None, height=25, prompt_row=prompt_row).lines()


@test
def small_window(args):
    """A window of 80 x 24, as most terminals open: the notice says how to go
    on and how to leave from where the game stands; behind it nothing is
    played (names, moves and arrow steps typed there change nothing, then or
    later) and the game stands as it was once the window is enlarged; ended
    behind it, the game leaves its own last screen cropped to the window, the
    goodbye screen or the break, which any key ends there too."""
    names = [("Ann", None), ("Enter", lambda g: g.find(SECOND_PROMPT)), ("Bob", None), ("Enter", None)]
    goodbye = final_screen(args, names + [("Escape", None)], prompt_row=9)
    with Session([args.game], term=args.term, width=80, height=24) as session:
        session.wait_for(shows_notice(NOTICE_IN_LINE_INPUT), "the notice at a name prompt")
        session.type("Ann")
        session.send("Enter")
        session.type("Bob")
        session.send("Enter")
        session.wait_idle()
        check(session.screen().lines()[:6] == NOTICE_HEAD + [NOTICE_IN_LINE_INPUT],
              f"the notice changed with keys typed behind it:\n{session.screen().dump()}")
        session.resize(80, 25)
        grid = session.wait_for(lambda g: g.text(PROMPT_ROW) == FIRST_PROMPT.rstrip(), "the first prompt, empty")
        session.wait_idle()
        check(session.screen().text(PROMPT_ROW) == FIRST_PROMPT.rstrip() and
              session.screen().find(SECOND_PROMPT) is None,
              f"names typed behind the notice were taken:\n{session.screen().dump()}")
        game = enter_names(session)
        press(session, game, "5")
        board = session.screen().lines()
        session.resize(80, 24)
        session.wait_for(shows_notice(NOTICE_IN_PLAY), "the notice in play")
        for key in "545654":
            session.type(key)
        session.wait_idle()
        session.resize(80, 25)
        grid = session.wait_for(lambda g: g.lines() == board, "the board as it was before the notice")
        session.wait_idle()
        check(session.screen().lines() == board, f"moves typed behind the notice were played:\n"
                                                 f"{session.screen().dump()}")
        key = "6" if game.cursor > 0 else "4"
        press(session, game, key)
        session.resize(80, 24)
        session.wait_for(shows_notice(NOTICE_IN_PLAY), "the notice in play")
        session.send("Escape")
        grid = check_restored(session, 0, height=24, prompt_row=9)
        # Both have scrolled up one row under the prompt: rows 2 to 24 of the
        # game's last screen stand on rows 1 to 23.
        check(grid.lines()[:23] == goodbye[:23], f"the goodbye screen, cropped to 24 rows, is not left:\n"
                                                  f"{grid.dump()}\nexpected:\n" + "\n".join(goodbye[:23]))

    broken = final_screen(args, [("C-c", lambda g: g.find("*Break*")), ("x", None)], prompt_row=7)
    with Session([args.game], term=args.term, width=80, height=24) as session:
        session.wait_for(shows_notice(NOTICE_IN_LINE_INPUT), "the notice at a name prompt")
        session.type("ab")
        session.send("C-c")
        # The break waits for any key, and the notice says so.
        session.wait_for(shows_notice(NOTICE_AFTER_BREAK), "the notice after the break")
        session.type("x")
        grid = check_restored(session, 0, height=24, prompt_row=7)
        check(grid.lines()[:23] == broken[:23], f"the break, cropped to 24 rows, is not left:\n{grid.dump()}\n"
                                                f"expected:\n" + "\n".join(broken[:23]))
        check(any("*Break*" in line for line in broken), f"no break on the screen:\n" + "\n".join(broken))


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

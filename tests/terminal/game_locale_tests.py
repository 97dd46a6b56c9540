#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of the game's characters, run by CTest: ASCII
look-alikes without UTF-8, characters code page 437 lacks typed as keys, and
an 8-bit locale's own bytes.

Usage: game_locale_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

The game is started and read as game_pane.py says, which also gives the
exit status.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import sowing_model as model  # noqa: E402
from game_pane import (ASCII_ARROW, FIRST_PROMPT, PROMPT_ROW, SECOND_PROMPT, TITLE, UNDERLINE,  # noqa: E402
                       check_board_cells, check_goodbye, enter_names, play_round, read_first_player, shows, start_game,
                       text_at)
from harness.checks import Skip, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402

TESTS = Tests()
test = TESTS.test


@test
def ascii_locale(args):
    """Without UTF-8 the arrow shows in ASCII look-alikes and the layout stays."""
    with start_game(args, lang="C") as session:
        game = enter_names(session, glyphs=ASCII_ARROW)
        grid = session.screen()
        check(all(ord(char) < 128 for line in grid.lines() for char in line), f"not ASCII:\n{grid.dump()}")
        for row, column, text in (TITLE, UNDERLINE):
            check(text_at(grid, row, column, len(text)) == text, f"the title block:\n{grid.dump()}")
        check(grid.text(8) == "  Ann".ljust(69) + "Score  0", f"row 8 is {grid.text(8)!r}")
        check_board_cells(args, grid)
        play_round(session, game, glyphs=ASCII_ARROW)
        session.send("Escape")
        check_goodbye(session, args)


# Characters code page 437 lacks: the euro sign, a letter, an emoji.
FOREIGN = ["\u20ac", "\u0151", "\U0001f600"]


@test
def foreign_keys(args):
    """A character code page 437 lacks is a key: nothing at a name prompt,
    nothing in play, and the key that ends the result display."""
    with start_game(args) as session:
        for char in FOREIGN:
            session.type("A" + char)
        session.type("n")
        session.wait_for_text(FIRST_PROMPT + "AAAn")
        session.send("Enter")
        session.wait_for_text(SECOND_PROMPT)
        session.type("Bob")
        session.send("Enter")
        game = model.Game(read_first_player(session))
        session.wait_for(shows(game), "the starting board")
        board = session.screen().lines()
        for char in FOREIGN:
            session.type(char)
        session.wait_idle()
        check(session.screen().lines() == board, f"a foreign key changed the board:\n{session.screen().dump()}")
        # Between two presses of "4" a foreign key is a press of its own: the
        # second "4" moves the arrow again.
        session.type("4" + FOREIGN[0] + "4")
        game.press("4")
        game.press("4")
        session.wait_for(shows(game), "the arrow moved twice")
        session.wait_idle()
        result = play_round(session, game, names=("AAAn", "Bob"))
        session.wait_idle()
        session.type(FOREIGN[0])
        game = model.Game(read_first_player(session))
        grid = session.wait_for(lambda g: shows(game)(g) and g.text(17) == "", "the next round")
        check(result not in grid.text(17), f"the result stays:\n{grid.dump()}")


@test
def eight_bit_locale(args):
    """In ISO 8859-1, e acute and u diaeresis typed as their bytes enter codes
    130 and 129 (shown as ASCII look-alikes); the currency sign, which code
    page 437 lacks, is refused."""
    if shutil.which("localedef") is None:
        raise Skip("localedef is not installed")
    locales = tempfile.mkdtemp(prefix="sowpits-locale-")
    try:
        made = subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1",
                               os.path.join(locales, "en_US.ISO-8859-1")], capture_output=True)
        if made.returncode not in (0, 1) or not os.path.isdir(os.path.join(locales, "en_US.ISO-8859-1")):
            raise Skip(f"no ISO 8859-1 locale can be made: {made.stderr.decode(errors='replace')}")
        with start_game(args, lang="en_US.ISO-8859-1",
                        shell_setup=f"LOCPATH={shlex.quote(locales)}; export LOCPATH") as session:
            session.type("R")
            session.send_bytes(b"\xe9")
            session.send_bytes(b"\xa4")
            session.send_bytes(b"\xfc")
            session.type("!")
            grid = session.wait_for(lambda g: g.text(PROMPT_ROW).endswith("!"), "the typed name")
            check(grid.text(PROMPT_ROW) == FIRST_PROMPT + "Reu!", f"the name line is {grid.text(PROMPT_ROW)!r}")
    finally:
        shutil.rmtree(locales, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

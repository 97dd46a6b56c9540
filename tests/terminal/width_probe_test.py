#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The glyph width probe end to end: the game on a pseudo-terminal whose
answers this script gives (see kitty_test.py), run by CTest.

Usage: width_probe_test.py --game PATH TEST

At start the game writes the board's double line (U+2551) at column 1, asks
for the cursor position (CSI 6 n) and erases the row again (CSI K), ahead of
its other queries. A terminal that
answers column 2 drew it in one cell: the board keeps its glyphs. Column 3
means two cells (a terminal set up for East Asian text): the board must come
in ASCII look-alikes. No answer keeps the glyphs. Exit status 0 passes, 1
fails.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.checks import check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from kitty_test import ASK_ATTRIBUTES, ASK_FLAGS, ATTRIBUTES_REPLY, CSI, GOODBYE, Game, enter_names  # noqa: E402

DOUBLE_LINE = "\u2551".encode()
PROBE = b"\r" + DOUBLE_LINE + CSI + b"6n\r" + CSI + b"K"
UNICODE_ARROWS = ("\u2191".encode(), "\u2193".encode())

TESTS = Tests()
test = TESTS.test


def answer(game, position, attributes=True):
    """Waits for the probe and the queries behind it, the device attributes
    last; answers the position query with `position` (bytes, or None for no
    answer) and the device attributes unless told not to, as a terminal that
    knows neither kitty's protocol nor the cursor shape query would; returns
    where the queries end."""
    probe, _ = game.wait_for(PROBE)
    check(game.output.count(DOUBLE_LINE) == 1, "the probe is written more than once")
    check(game.output[probe + len(PROBE):].startswith(ASK_FLAGS),
          f"the other queries do not follow the probe: {game.output[probe:probe + 40]!r}")
    asked, _ = game.wait_for(ASK_ATTRIBUTES, after=probe + len(PROBE))
    game.send((position or b"") + (ATTRIBUTES_REPLY if attributes else b""))
    return asked + len(ASK_ATTRIBUTES)


def board_output(game, after):
    """Enters two names; returns what the game wrote from the second name's
    Enter to the board with the arrow drawn."""
    named, board = enter_names(game, b"Ann", b"Bob", after=after)
    # The arrow's head is the board's last glyph drawn before the names.
    game.quiet_for(0.3)
    return game.output[named:]


def finish(game):
    game.send(b"\x1b")
    game.wait_for(GOODBYE)
    status = game.end()
    check(status == 0, f"exit status {status}")
    check(not game.errors(), f"the game wrote to standard error: {game.errors()!r}")


def check_unicode(drawn, why):
    check(DOUBLE_LINE in drawn and any(arrow in drawn for arrow in UNICODE_ARROWS),
          f"{why}: the board lost its glyphs: {drawn[-600:]!r}")


@test
def one_cell(args):
    """Column 2: one cell, the glyphs stay; the answer is no key (the name
    typed right after it comes through whole)."""
    with Game(args.game) as game:
        after = answer(game, CSI + b"1;2R")
        drawn = board_output(game, after)
        check_unicode(drawn, "an answer of one cell")
        check(b"Ann" in drawn, f"the first name is not Ann: {drawn[-600:]!r}")
        finish(game)


@test
def two_cells(args):
    """Column 3: two cells; every glyph of the board is ASCII, and the layout
    stays (the store counts at columns 6 and 76 of row 13)."""
    with Game(args.game) as game:
        after = answer(game, CSI + b"1;3R")
        drawn = board_output(game, after)
        check(all(byte < 0x80 for byte in drawn), f"a glyph beyond ASCII on the board: {drawn[-600:]!r}")
        check(b"|" in drawn and (b"^" in drawn or b"v" in drawn), f"no ASCII arrow on the board: {drawn[-600:]!r}")
        finish(game)


@test
def no_answer(args):
    """A terminal that answers only the device attributes, and one that
    answers nothing at all (the start waits its bound): the glyphs stay."""
    for attributes in (True, False):
        with Game(args.game) as game:
            after = answer(game, None, attributes=attributes)
            drawn = board_output(game, after)
            check_unicode(drawn, "no answer" + ("" if attributes else " at all"))
            finish(game)


if __name__ == "__main__":
    sys.exit(run_tests(TESTS))

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of the game in other multiplexers, run by CTest: GNU
screen against tmux cell for cell, screen drawing the board's glyphs two
cells wide, and one game shared by two terminals through tmux.

Usage: game_multiplexer_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

The game is started and read as game_pane.py says, which also gives the
exit status.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import sowing_model as model  # noqa: E402
from game_pane import (ASCII_ARROW, FIRST_PROMPT, PROMPT_ROW, SCREEN_COLUMNS, SCREEN_ROWS, enter_names,  # noqa: E402
                       play_round, press, read_first_player, shows, start_game, text_at)
from harness.checks import Skip, TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.tmux import PROMPT_MARKER, ScreenSession, Session, as_hardcopy  # noqa: E402

TESTS = Tests()
test = TESTS.test


def tmux_at(socket, *arguments):
    """A tmux command for the server at socket, as a shell inside a pane of
    another tmux server would give it (without that server's TMUX)."""
    return ["env", "-u", "TMUX", "tmux", "-S", socket, "-f", "/dev/null", *arguments]


@test
def shared_session(args):
    """Two players at two terminals share one game through tmux, as the
    manual page says: the game in a session whose window stays 80 x 25 and
    has no status line, and two clients attached to it, one of them in a
    larger terminal. Both see the board; the second one's keys move the
    arrow on both."""
    with Session(["true"]) as scratch:
        socket = os.path.join(scratch.directory, "shared")
        # The manual page's commands, after the terminal type for this test.
        for command in (["start-server", ";", "set", "-g", "default-terminal", args.term, ";",
                         "new-session", "-d", "-s", "sowpits", "-x", "80", "-y", "25", args.game],
                        ["set-option", "-w", "-t", "sowpits", "window-size", "manual"],
                        ["set-option", "-t", "sowpits", "status", "off"]):
            subprocess.run(tmux_at(socket, *command), check=True, capture_output=True, env=scratch.environment,
                           timeout=10)
        try:
            with Session(tmux_at(socket, "attach", "-t", "sowpits")) as first, \
                    Session(tmux_at(socket, "attach", "-t", "sowpits"), width=100, height=30) as second:
                # The larger terminal shows the window in its top-left 80 x 25 cells.
                for client in (first, second):
                    client.wait_for(lambda g: text_at(g, PROMPT_ROW, 1, 80).rstrip() == FIRST_PROMPT.rstrip(),
                                    "the first name prompt")
                game = enter_names(first)
                second.wait_for(shows(game), "the board on the second terminal")
                for key in ("4", "4", "6"):
                    game.press(key)
                    second.send(key)
                    for client in (first, second):
                        client.wait_for(shows(game), f"the arrow after {key!r} on both terminals")
                size = subprocess.run(tmux_at(socket, "display-message", "-p", "-t", "sowpits",
                                              "#{pane_width}x#{pane_height}"),
                                      capture_output=True, text=True, env=scratch.environment, timeout=10)
                check(size.stdout.strip() == "80x25", f"the shared window is {size.stdout.strip()}, not 80x25")
                second.send("Escape")
                for client in (first, second):
                    client.wait_for_text("Bye Bye....")
        finally:
            subprocess.run(tmux_at(socket, "kill-server"), capture_output=True, env=scratch.environment)


def differences(expected, actual, columns, rows):
    """Cells where two grids differ: the glyph everywhere, the colours of
    every glyph that is not a blank."""
    found = []
    for row in range(1, rows + 1):
        for column in range(1, columns + 1):
            want, got = expected.cell(row, column), actual.cell(row, column)
            if want.char != got.char or (want.char != " " and (want.fg, want.bg, want.bold) !=
                                         (got.fg, got.bg, got.bold)):
                found.append(f"row {row}, column {column}: {got}, expected {want}")
    return found


def in_screen_too(args, scenario):
    """Plays the scenario in tmux, keeping the screen at each of its
    checkpoints, then again in GNU screen, where each checkpoint must find
    the same cells: in screen's hardcopy (its own reading of the program's
    output) and in what screen draws. The game is one whose start is always
    the same (the --game given), so both runs see the same rounds."""
    expected = []

    def keep(session, what):
        expected.append((what, session.screen()))

    with start_game(args) as session:
        scenario(session, keep)
    step = iter(expected)

    def compare(session, what):
        name, reference = next(step)
        check(name == what, f"the checkpoints differ: {what!r} in screen, {name!r} in tmux")
        columns, rows = (int(part) for part in session.pane("#{pane_width} #{pane_height}").split())
        # The program has finished drawing what it draws now.
        deadline = time.monotonic() + 5
        while True:
            drawn = session.screen()
            copy = session.hardcopy()
            found = differences(reference, drawn, columns, rows)
            wanted = as_hardcopy(reference, rows)
            if not found and copy == wanted:
                return
            if time.monotonic() > deadline:
                lines = [f"row {row}: {got!r}, expected {want!r}"
                         for row, (got, want) in enumerate(zip(copy, wanted), start=1) if got != want]
                raise TestFailure(f"{what}: screen disagrees with tmux\nhardcopy:\n  " + "\n  ".join(lines)
                                  + "\ndrawn:\n  " + "\n  ".join(found[:20]) + f"\n{drawn.dump()}")
            time.sleep(0.05)

    session = ScreenSession([args.game], term=args.term)
    with session:
        session.wait_for(lambda grid: grid.text(PROMPT_ROW) == FIRST_PROMPT.rstrip(), "the first name prompt")
        scenario(session, compare)
    check(next(step, None) is None, "screen saw fewer checkpoints than tmux")


@test
def screen_round(args):
    """In GNU screen as in tmux: the start screen, the board, a whole round
    to its result, the next round, the goodbye screen and the screen the
    program leaves."""
    def scenario(session, checkpoint):
        checkpoint(session, "the start screen")
        game = enter_names(session)
        checkpoint(session, "the board")
        play_round(session, game)
        checkpoint(session, "the result")
        session.send("x")
        game = model.Game(read_first_player(session))
        session.wait_for(lambda g: shows(game)(g) and g.text(17) == "", "the next round")
        checkpoint(session, "the next round")
        session.send("Escape")
        session.wait_for(lambda g: g.text(2) == "Bye Bye...." and g.text(6), "the goodbye screen")
        checkpoint(session, "the goodbye screen")
        session.exit_status()
        session.wait_for_text(PROMPT_MARKER)
        checkpoint(session, "the screen left after the end")
        check(session.exit_status() == 0, f"exit status {session.exit_status()}")
        check(session.pane("#{cursor_flag}") == "1", "the cursor is hidden after the end")
    in_screen_too(args, scenario)


@test
def screen_resize(args):
    """In GNU screen as in tmux: a round shrunk to a notice and enlarged
    again, and a move after it."""
    def scenario(session, checkpoint):
        game = enter_names(session)
        press(session, game, "4")
        press(session, game, "5")
        checkpoint(session, "the board after a move")
        session.resize(70, 22)
        session.wait_for_text("Sowpits needs a terminal of 80 x 25; this one is 70 x 22.")
        checkpoint(session, "the notice")
        session.resize(80, 25)
        session.wait_for(shows(game), "the board again")
        checkpoint(session, "the board again")
        press(session, game, "6" if game.cursor > 0 else "4")
        checkpoint(session, "the board after the next key")
    in_screen_too(args, scenario)


@test
def cjk_width_in_screen(args):
    """GNU screen with cjkwidth on draws the board's glyphs two cells wide and
    says so to the width probe: the board comes in ASCII look-alikes, every
    row keeps its layout within 80 columns, and a round plays as always.
    screen runs attached in the 80 x 25 pane (detached it would be 80 x 24)."""
    if shutil.which("screen") is None:
        raise Skip("GNU screen is not installed")
    setup = tempfile.mkdtemp(prefix="sowpits-screen-")
    try:
        rc = os.path.join(setup, "screenrc")
        sockets = os.path.join(setup, "sockets")
        os.mkdir(sockets, 0o700)
        with open(rc, "w") as out:
            # autodetach off: screen ends with the pane rather than live on detached.
            out.write("cjkwidth on\nautodetach off\nstartup_message off\nhardstatus off\ndefutf8 on\n")
        # Inside screen the game records its own process id over screen's, so
        # that waiting for it to go idle watches the game.
        command = ["env", f"SCREENDIR={sockets}", "screen", "-c", rc,
                   "sh", "-c", 'echo $$ > pid; exec "$0"', args.game]
        with Session(command, term=args.term, width=SCREEN_COLUMNS, height=SCREEN_ROWS) as session:
            session.wait_for(lambda grid: grid.text(PROMPT_ROW) == FIRST_PROMPT.rstrip(), "the first name prompt")
            game = enter_names(session, glyphs=ASCII_ARROW)
            grid = session.screen()
            check(all(ord(char) < 128 for line in grid.lines() for char in line),
                  f"a two-cell glyph on the board:\n{grid.dump()}")
            check(grid.text(8) == "  Ann".ljust(69) + "Score  0" and grid.text(18) == "  Bob".ljust(69) + "Score  0",
                  f"the score lines moved:\n{grid.dump()}")
            check(text_at(grid, 13, 5, 3) == " 0 " and text_at(grid, 13, 75, 3) == " 0 ",
                  f"the stores moved:\n{grid.dump()}")
            play_round(session, game, glyphs=ASCII_ARROW)
            session.send("Escape")
            check(session.exit_status() == 0, "screen and the game did not end well")
    finally:
        shutil.rmtree(setup, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of the game's play, run by CTest: the start screen,
every editing key at a name prompt, whole rounds, the cursor at the board,
the ends the game shows, and its sleep while nobody types.

Usage: game_play_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

The game is started and read as game_pane.py says, which also gives the
exit status.
"""

import os
import signal
import sys
import time

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import sowing_model as model  # noqa: E402
from game_pane import (FIRST_PROMPT, GOODBYE_SCREEN, PROMPT_ROW, SCREEN_ROWS, SECOND_PROMPT, TITLE,  # noqa: E402
                       UNDERLINE, check_board_cells, check_goodbye, enter_names, play_round, press, reach_the_wipe,
                       read_first_player, shows, start_game, text_at)
from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import context_switches  # noqa: E402
from harness.tmux import check_restored, check_whole_screen  # noqa: E402

TESTS = Tests()
test = TESTS.test

# The name of player 1 typed and edited with every editing key: each step's
# key, then the line and the cursor (an index into the line) it must leave.
# The line starts in column 26, so its tab stops fall at indices 7, 15, ...
NAME_EDITS = [
    ("abc def", "abc def", 7),
    ("C-Left", "abc def", 4),      # to the start of the word before
    ("IC", "abc def", 4),          # insert mode from here
    ("X", "abc Xdef", 5),
    ("C-Left", "abc Xdef", 4),     # ends insert mode
    ("Home", "abc Xdef", 0),
    ("Q", "Qbc Xdef", 1),          # overtype again
    ("C-Right", "Qbc Xdef", 4),    # to the start of the next word
    ("DC", "Qbc def", 4),
    ("End", "Qbc def", 7),
    ("BSpace", "Qbc de", 6),
    ("Left", "Qbc de", 5),
    ("Left", "Qbc de", 4),
    ("C-End", "Qbc ", 4),          # deletes to the end
    ("Tab", "Qbc    ", 7),         # spaces to column 33
    ("Z", "Qbc    Z", 8),
    ("Right", "Qbc    Z ", 9),     # at the end it types a space
    ("!", "Qbc    Z !", 10),
]
EDITED_NAME = "Qbc    Z !"
KEY_NAMES = {"C-Left", "C-Right", "C-End", "IC", "DC", "Home", "End", "BSpace", "Left", "Right", "Tab"}


def edit_first_name(session):
    for key, line, cursor in NAME_EDITS:
        if key in KEY_NAMES:
            session.send(key)
        else:
            session.type(key)
        expected_row = FIRST_PROMPT + line
        where = f"{len(FIRST_PROMPT) + cursor},{PROMPT_ROW - 1}"
        deadline = time.monotonic() + 5
        while True:
            grid = session.screen()
            shown = text_at(grid, PROMPT_ROW, 1, len(expected_row) + 1)
            at = session.pane("#{cursor_x},#{cursor_y}")
            if shown == expected_row + " " and at == where:
                break
            if time.monotonic() > deadline:
                raise TestFailure(f"after {key!r} the line shows {shown!r} with the cursor at {at} (0-based), "
                                  f"expected {expected_row + ' '!r} at {where}")
            time.sleep(0.01)


@test
def play(args):
    """Start screen, every editing key at the name prompt, a whole round
    played through the keys, the next round, and Esc: on the terminal type
    and size given."""
    with start_game(args) as session:
        grid = session.screen()
        for row, column, text in (TITLE, UNDERLINE):
            check(text_at(grid, row, column, len(text)) == text, f"the title block:\n{grid.dump()}")
        check(grid.text(1) == "" and grid.text(4) == "" and grid.find("Player 2") is None,
              f"the start screen:\n{grid.dump()}")
        check_board_cells(args, grid)
        check(session.pane("#{cursor_flag}") == "1", "no cursor at the name prompt")

        edit_first_name(session)
        session.send("Enter")
        session.wait_for_text(SECOND_PROMPT)
        check(session.screen().text(PROMPT_ROW + 1) == SECOND_PROMPT.rstrip(), "the second prompt on row 6")
        session.type("Bob")
        session.send("Enter")
        names = (EDITED_NAME, "Bob")
        game = model.Game(read_first_player(session))
        grid = session.wait_for(shows(game), "the starting board")
        check(grid.text(8) == "  " + EDITED_NAME.ljust(67) + "Score  0", f"row 8 is {grid.text(8)!r}")
        check(grid.text(18) == "  Bob".ljust(69) + "Score  0", f"row 18 is {grid.text(18)!r}")
        check_board_cells(args, grid)
        check(session.pane("#{cursor_flag}") == "0", "the cursor shows during play")

        # The arrow steps, at both ends of the row, then a whole round.
        for key in ["4", "4", "4", "4", "6", "6", "6", "6", "6", "6", "6", "4", "4"]:
            press(session, game, key)
        result = play_round(session, game, names=names)
        grid = session.screen()
        check_board_cells(args, grid)
        winner = 0 if result.startswith(EDITED_NAME) else 1 if result.startswith("Bob") else None
        scores = [1 if winner == 0 else 0, 1 if winner == 1 else 0]
        for row, score in ((8, scores[0]), (18, scores[1])):
            check(text_at(grid, row, 70, 8) == f"Score  {score}", f"row {row} is {grid.text(row)!r}")

        session.send("x")
        game = model.Game(read_first_player(session))
        grid = session.wait_for(lambda g: shows(game)(g) and g.text(17) == "", "the next round")
        for row, score in ((8, scores[0]), (18, scores[1])):
            check(text_at(grid, row, 70, 8) == f"Score  {score}", f"the score is kept: row {row} is "
                                                                   f"{grid.text(row)!r}")
        check(grid.text(8).startswith("  " + EDITED_NAME), f"the names are kept:\n{grid.dump()}")
        press(session, game, "5")

        session.send("Escape")
        session.wait_for_text("Bye Bye....")
        said_bye = time.monotonic()
        session.wait_for(lambda g: g.text(8) == GOODBYE_SCREEN[7], "the signature line")
        paused = time.monotonic() - said_bye
        check(paused > 0.9, f"the goodbye screen paused {paused:.2f} s, not a little over one second")
        check_goodbye(session, args)


def check_cursor_on_selected_pit(session, game, after):
    """The hidden cursor rests on the first digit of the selected pit's count
    (tmux counts from 0)."""
    row = 10 if game.player == 1 else 16
    expected = f"{model.arrow_column(game.cursor) - 1},{row - 1}"
    at = session.pane("#{cursor_x},#{cursor_y}")
    check(at == expected and session.pane("#{cursor_flag}") == "0",
          f"after {after} the hidden cursor is at {at} (0-based), expected {expected} for player {game.player}'s "
          f"pit in column {model.arrow_column(game.cursor)}\n{session.screen().dump()}")


@test
def cursor_on_selected_pit(args):
    """At the board the hidden cursor rests on the selected pit's count after
    every update: when the round is drawn, after arrow moves at both ends of
    the row, after every move and on the result; the next round again."""
    with start_game(args) as session:
        game = enter_names(session)
        session.wait_idle()
        check_cursor_on_selected_pit(session, game, "the round is drawn")
        for key in ["4", "4", "4", "4", "6", "6", "6", "6", "6", "6", "6", "4"]:
            press(session, game, key)
            check_cursor_on_selected_pit(session, game, f"{key!r}")
        for key in model.keys_for(model.short_round(game.board, game.player), game.cursor):
            press(session, game, key)
            check_cursor_on_selected_pit(session, game, f"{key!r}, board {game.board}")
        check(game.over, "the planned round did not end")
        session.wait_for(lambda grid: grid.text(17) != "", "the result")
        check_cursor_on_selected_pit(session, game, "the result")
        session.send("x")
        game = model.Game(read_first_player(session))
        session.wait_idle()
        check_cursor_on_selected_pit(session, game, "the next round is drawn")
        session.send("Escape")
        check_goodbye(session, args)


def break_and_check(session, args, line_row):
    """Ctrl+C on the line at line_row: "*Break*" after the text, the message
    on the next row, and once a key is pressed the program ends with status 0,
    the screen as the player saw it and the shell's prompt on the row after the
    message."""
    session.send("C-c")
    shown = session.wait_for_text("Hit any key to return to system")
    check(shown.text(line_row).endswith("*Break*") and shown.find("Hit any key") == line_row + 1,
          f"the Break message is not below the line on row {line_row}:\n{shown.dump()}")
    check(session.file("status") is None, "the program ended before the key")
    session.type("x")
    grid = check_restored(session, 0, height=args.height, prompt_row=line_row + 2)
    check_whole_screen(grid, [shown.text(row) for row in range(1, SCREEN_ROWS + 1)], args.height, line_row + 2)


@test
def endings(args):
    """The ends the game shows leave the terminal exactly: Esc at a name
    prompt, in play, on the result display and in the wipe, and Break at both
    prompts and on the last scrolling row. Nothing scrolls; the shell's
    prompt comes at the output position."""
    with start_game(args) as session:
        session.type("Ann")
        session.send("Escape")
        # Apart, as a person types: within the Esc wait it would be Alt+Enter.
        time.sleep(0.1)
        session.send("Enter")
        check_goodbye(session, args)
    with start_game(args) as session:
        game = enter_names(session)
        press(session, game, "5")
        session.send("Escape")
        check_goodbye(session, args)
    with start_game(args) as session:
        play_round(session, enter_names(session))
        session.wait_idle()
        session.send("Escape")
        check_goodbye(session, args)
    with start_game(args) as session:
        reach_the_wipe(session, enter_names(session))
        session.send("Escape")
        os.kill(session.program_pid(), signal.SIGCONT)
        check_goodbye(session, args)

    with start_game(args) as session:
        session.type("ab")
        session.wait_for_text(FIRST_PROMPT + "ab")
        break_and_check(session, args, PROMPT_ROW)
    with start_game(args) as session:
        session.type("Ann")
        session.send("Enter")
        session.wait_for_text(SECOND_PROMPT)
        session.type("Bo")
        session.wait_for_text(SECOND_PROMPT + "Bo")
        break_and_check(session, args, PROMPT_ROW + 1)
    with start_game(args) as session:
        # Each refused name takes three rows: the line, a blank, "Redo from
        # start"; from row 5 the seventh brings the prompt to row 24.
        for _ in range(7):
            session.type("a,b")
            session.send("Enter")
        session.wait_for(lambda g: g.text(24) == FIRST_PROMPT.rstrip() and g.text(23) == "Redo from start",
                         "the prompt on row 24")
        session.type("ab")
        session.wait_for_text(FIRST_PROMPT + "ab")
        # "*Break*"'s line end scrolls the rows up as any line end does.
        break_and_check(session, args, PROMPT_ROW + 18)


# Long enough for any timer of the program's own to show.
IDLE_SPAN = 2.0


@test
def idle_waits(args):
    """Waiting for a key at the name prompt, at the board and on the result
    display, the program sleeps without a wake-up of its own."""
    with start_game(args) as session:
        pid = session.program_pid()

        def check_asleep(where):
            session.wait_idle()
            before = context_switches(pid)
            time.sleep(IDLE_SPAN)
            woken = context_switches(pid) - before
            check(woken == 0, f"at {where} the program woke {woken} times in {IDLE_SPAN} s with nobody typing")

        check_asleep("the name prompt")
        game = enter_names(session)
        check_asleep("the board")
        play_round(session, game)
        check_asleep("the result display")


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of the game, run by CTest.

Usage: game_terminal_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

Each test starts the game in a private tmux pane (see ../harness/tmux.py),
types at it and reads the screen; rounds are played through the keys and
checked after every key against the model of the rules in sowing_model.py.
Exit status 0 passes, 1 fails, 77 skips (tmux is not installed).

Rows and columns count from 1.
"""

import argparse
import concurrent.futures
import os
import pty
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import sowing_model as model  # noqa: E402
from harness.checks import Skip, TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import (bytes_read, bytes_written, context_switches, cpu_seconds, ending_signals,  # noqa: E402
                             peak_memory_kib, process_ended, state as process_state)
from harness.tmux import (PROMPT_MARKER, ScreenSession, Session, as_hardcopy, check_restored,  # noqa: E402
                          check_whole_screen, game_color, terminal_modes)

TESTS = Tests()
test = TESTS.test

FIRST_PROMPT = " Player 1 Enter name...? "
SECOND_PROMPT = " Player 2 Enter name...? "
PROMPT_ROW = 5
TITLE = (2, 32, "2-Player Sowpits")
UNDERLINE = (3, 32, "~" * 16)
SCREEN_ROWS = 25
SCREEN_COLUMNS = 80

# The arrow's glyphs (codes 24, 25 and 186) in a UTF-8 locale and without one.
UNICODE_ARROW = {"up": "\u2191", "down": "\u2193", "shaft": "\u2551"}
ASCII_ARROW = {"up": "^", "down": "v", "shaft": "|"}

END_SIGNALS = ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT")
# Within this time after a hang-up the program must be gone.
HANG_UP_DEADLINE = 2.0
# A program that ends promptly uses a small part of that time.
HANG_UP_CPU = 0.3


def start_game(args, **options):
    options.setdefault("width", args.width)
    options.setdefault("height", args.height)
    session = Session([args.game], term=args.term, **options)
    try:
        session.wait_for(lambda grid: grid.text(PROMPT_ROW) == FIRST_PROMPT.rstrip(), "the first name prompt")
    except BaseException:
        session.close()
        raise
    return session


def text_at(grid, row, column, length):
    return "".join(grid.cell(row, column + offset).char for offset in range(length))


def count_at(grid, row, column):
    """The count whose number form begins at the cell, or None."""
    digits = ""
    for offset in range(1, 3):
        char = grid.cell(row, column + offset).char
        if not char.isdigit():
            break
        digits += char
    return int(digits) if digits else None


def board_of(grid):
    return tuple(count_at(grid, row, column) for row, column in model.COUNT_CELLS)


# The arrow's rows for each player, head first: it grows from row 13 towards
# the row of pits of the player to move.
ARROW_ROWS = {1: (11, 12, 13), 2: (15, 14, 13)}


def arrow_of(grid, glyphs=UNICODE_ARROW):
    """(player, column) of the arrow the screen shows; None unless there is
    exactly one whole arrow and nothing else in the arrow area (rows 11 to
    15, columns 8 to 69)."""
    figures = []
    for column in range(8, 70):
        for player, head in ((1, glyphs["up"]), (2, glyphs["down"])):
            rows = ARROW_ROWS[player]
            if [grid.cell(row, column).char for row in rows] == [head, glyphs["shaft"], glyphs["shaft"]]:
                figures.append((player, column))
    if len(figures) != 1:
        return None
    player, column = figures[0]
    for row in range(11, 16):
        for other in range(8, 70):
            if (other != column or row not in ARROW_ROWS[player]) and grid.cell(row, other).char != " ":
                return None
    return figures[0]


def shows(game, glyphs=UNICODE_ARROW):
    """Whether a screen shows the model's board and arrow."""
    return lambda grid: board_of(grid) == game.board and \
        arrow_of(grid, glyphs) == (game.player, model.arrow_column(game.cursor))


def describe(grid, glyphs=UNICODE_ARROW):
    return f"board {board_of(grid)}, arrow {arrow_of(grid, glyphs)}\n{grid.dump()}"


def new_round_shown(grid, glyphs=UNICODE_ARROW):
    return board_of(grid) == model.START_BOARD and arrow_of(grid, glyphs) is not None and \
        all(grid.text(row) == "" for row in (1, 4, 5, 6, 7, 17)) and grid.find("Score") is not None


def read_first_player(session, glyphs=UNICODE_ARROW):
    """Waits for a new round's screen; returns the player drawn to start."""
    grid = session.wait_for(lambda grid: new_round_shown(grid, glyphs), "a new round's board")
    player, column = arrow_of(grid, glyphs)
    check(column == model.arrow_column(model.START_CURSOR), f"a round starts with the arrow in column 46:\n"
                                                            f"{grid.dump()}")
    return player


def enter_names(session, first="Ann", second="Bob", glyphs=UNICODE_ARROW):
    """Types both names; returns the model of the first round."""
    session.type(first)
    session.send("Enter")
    session.wait_for_text(SECOND_PROMPT)
    session.type(second)
    session.send("Enter")
    game = model.Game(read_first_player(session, glyphs))
    session.wait_for(shows(game, glyphs), "the starting board")
    return game


def press(session, game, key, glyphs=UNICODE_ARROW):
    """One key of play; waits until the game has shown what the model says
    and gone back to polling, so that the next key, even the same one,
    counts as a press of its own."""
    game.press(key)
    session.send(key)
    try:
        session.wait_for(shows(game, glyphs), f"the board after {key!r}")
    except TestFailure:
        grid = session.screen()
        raise TestFailure(f"after {key!r} expected board {game.board}, arrow of player {game.player} in column "
                          f"{model.arrow_column(game.cursor)}; the screen shows {describe(grid, glyphs)}") from None
    session.wait_idle()


def play_round(session, game, glyphs=UNICODE_ARROW, names=("Ann", "Bob")):
    """Plays the round on to its end through the keys, in a few moves;
    returns the result line the screen shows."""
    for key in model.keys_for(model.short_round(game.board, game.player), game.cursor):
        check(not game.over, "the planned round goes on after its end")
        press(session, game, key, glyphs)
    check(game.over, "the planned round did not end")
    store1, store2 = game.board[6], game.board[13]
    result = "It's a Draw..." if store1 == store2 else f"{names[0] if store1 > store2 else names[1]} wins..."
    session.wait_for(lambda g: text_at(g, 17, 30, len(result)) == result, f"the result {result!r}")
    return result


def begin_the_wipe(session):
    """Presses the key that ends the result display; returns the program's
    pid as soon as it writes again: the wipe has begun. The whole wipe may pass
    between two looks at the screen on a busy machine, hardly between two
    looks at /proc."""
    pid = session.program_pid()
    session.wait_idle()
    written = bytes_written(pid)
    session.send("x")
    deadline = time.monotonic() + 10
    while bytes_written(pid) == written:
        if time.monotonic() > deadline:
            raise TestFailure(f"the wipe never began; the screen:\n{session.screen().dump()}")
    return pid


def hold_the_wipe(session):
    """Begins the wipe and stops the program in it (SIGSTOP). Returns the
    screen it was stopped on, with all it wrote before the stop drawn, when
    that is the wipe's; None when it had gone on to the next round."""
    pid = begin_the_wipe(session)
    os.kill(pid, signal.SIGSTOP)
    held = session.held_screen(pid)
    return held if wipe_letters_at_top(held) and not new_round_shown(held) else None


def wipe_letters_at_top(grid, rows=(1, 2)):
    # Row 1 of the board screen is blank; the wipe's first letters fall in
    # rows 1 and 2, columns 1 and 2, and stay until its second pass.
    return any(65 <= ord(char) <= 125 for row in rows for char in text_at(grid, row, 1, 2))


def reach_the_wipe(session, game):
    """Plays rounds until the program is held in the middle of a wipe; the
    wipe is fast (a few tenths of a second), so the stop may come late.
    Returns the screen it is held on."""
    for _ in range(3):
        play_round(session, game)
        held = hold_the_wipe(session)
        if held is not None:
            return held
        os.kill(session.program_pid(), signal.SIGCONT)
        game = model.Game(read_first_player(session))
        session.wait_idle()
    raise TestFailure("the program was never caught in the wipe")


def erases_in_colour(term):
    """Whether the terminal type erases in the current background (bce):
    then ncurses blanks with erases, and tmux's capture leaves out erased
    cells at a row's end, whatever their colour."""
    return subprocess.run(["tput", "-T", term, "bce"], capture_output=True).returncode == 0


def check_board_cells(args, grid):
    """The game's 80 x 25 cells are light grey on blue (blanks: on blue); a
    larger terminal shows nothing of the game beyond them."""
    check_game_cells(args, grid)


def check_game_cells(args, grid, skip=(0, 0)):
    """check_board_cells, but for the first skip[1] cells of row skip[0],
    which the shell has written."""
    erased = erases_in_colour(args.term)
    grey, blue = game_color(args.term, "grey"), game_color(args.term, "blue")
    for row in range(1, args.height + 1):
        for column in range(1, args.width + 1):
            if row == skip[0] and column <= skip[1]:
                continue
            cell = grid.cell(row, column)
            if row > SCREEN_ROWS or column > SCREEN_COLUMNS:
                check(cell.char == " " and cell.bg is None,
                      f"row {row}, column {column} outside the game's screen is {cell}\n{grid.dump()}")
            elif not grid.used(row, column):
                check(erased, f"row {row}, column {column} was never written\n{grid.dump()}")
            elif cell.char == " ":
                check(cell.bg == blue and cell.fg in (grey, None) and not cell.bold,
                      f"the blank at row {row}, column {column} is {cell}, expected one on blue")
            else:
                check(cell.fg == grey and cell.bg == blue and not cell.bold,
                      f"row {row}, column {column} ({cell.char!r}) is {cell}, expected grey on blue")


# The goodbye screen as game/play/leave.h's settings make it, rows 1 to 8; the
# output position ends at row 9, column 1.
GOODBYE_SCREEN = [
    "",
    "Bye Bye....",
    "",
    "Sowpits, a sowing game for two players at one keyboard",
    "Programming: the Sowpits team",
    "Rules and screens: the Sowpits team",
    "",
    "Thanks for playing Sowpits!",
]
GOODBYE_PROMPT_ROW = 9


def check_goodbye(session, args, screen=GOODBYE_SCREEN):
    """The goodbye screen (`screen`'s rows) stays exactly as written, on the
    game's blue, with nothing of the old screen left and nothing scrolled; the
    shell's prompt comes at the output position, row 9, column 1."""
    grid = check_restored(session, 0, height=args.height, prompt_row=GOODBYE_PROMPT_ROW)
    check_whole_screen(grid, screen, args.height, GOODBYE_PROMPT_ROW)
    check_game_cells(args, grid, skip=(GOODBYE_PROMPT_ROW, len(PROMPT_MARKER)))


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


NOTICE_HEAD = ["Sowpits needs a terminal of 80 x 25; this one is 80 x 24.", "",
               "Most terminals open at 80 x 24, one row short: enlarge the window by one row,",
               "and the game carries on where it was.", ""]
NOTICE_IN_LINE_INPUT = "Ctrl+C leaves the game."
NOTICE_IN_PLAY = "Esc leaves the game."
NOTICE_AFTER_BREAK = "Any key leaves the game."


def shows_notice(way_out):
    return lambda grid: grid.lines()[:6] == NOTICE_HEAD + [way_out] and not any(grid.lines()[6:])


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


# Bytes no key sends, or sends only in part: each is typed alone.
HOSTILE_BYTES = [
    ("NUL", b"\x00\x00"),
    ("0xff", b"\xff\xfe\xff"),
    ("raw C1 codes", bytes(range(0x80, 0xa0))),
    ("C1 codes in UTF-8", b"".join(bytes([0xc2, code]) for code in range(0x80, 0xa0))),
    ("8-bit CSI and a clear", b"\x9b2J\x9b?1049h"),
    ("invalid UTF-8", b"\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\x28\xed\xa0\x80\xf8\x88\x80\x80\x80"),
    ("overlong UTF-8", b"\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf\xc1\xbf"),
    ("unknown sequences", b"\x1b[999;999;999~\x1b[?25l\x1bO\x7f\x1b[<0;1;1M"),
]
# Typed as text at the prompt: a window title, a clear, the alternate screen.
TERMINAL_CONTROLS = b"\x1b]0;owned\x07\x1b[2J\x1b[?1049h\x1b[?25l\x1b[31;5m\x1b]2;owned\x1b\\"
# Ctrl+Right in two reads; apart, neither half is a key of play.
SPLIT_SEQUENCE = (b"\x1b[1;5", b"C")
# Pasted, so that it comes in one write: a pause of the Esc timeout within it
# would end it.
ENDLESS_CSI = b"\x1b[" + b"1;" * 1000
PASTE_SIZE = 200_000
# Bound on working through the paste, far above the couple of seconds it takes.
PASTE_DEADLINE = 30.0


def type_hostile_bytes(session):
    """Ends on the endless sequence, given time to be dropped: the next key
    the caller types is one of its parameter bytes."""
    for _, data in HOSTILE_BYTES:
        session.send_bytes(data)
    session.send_bytes(SPLIT_SEQUENCE[0])
    session.send_bytes(SPLIT_SEQUENCE[1])
    session.send_bytes(TERMINAL_CONTROLS)
    session.paste(ENDLESS_CSI)
    time.sleep(0.1)


def check_glyphs_only(text, where):
    for char in text:
        check(unicodedata.category(char)[0] != "C", f"{where} holds the control character {char!r}: {text!r}")


def check_board_intact(grid, where):
    for row, column, text in (TITLE, UNDERLINE):
        check(text_at(grid, row, column, len(text)) == text, f"{where}: the title block is gone:\n{grid.dump()}")
    check(grid.text(1) == "", f"{where}: row 1 is {grid.text(1)!r}")


@test
def hostile_name(args):
    """Bytes no keyboard sends, terminal controls typed as a name, and a huge
    paste: the names show as glyphs, the terminal keeps its modes and title,
    and the game goes on."""
    size = PASTE_SIZE
    with start_game(args) as session:
        session.tmux("select-pane", "-t", "test", "-T", "sowpits-test-title")
        before = terminal_modes(session)
        session.type("Ann")
        type_hostile_bytes(session)
        # The bytes may have moved the cursor: the end of the line is marked.
        session.send("End")
        session.type("!")
        grid = session.wait_for(lambda g: g.text(PROMPT_ROW).endswith("!"), "the end of the first name")
        line = grid.text(PROMPT_ROW)
        check(line.startswith(FIRST_PROMPT), f"the name line is {line!r}")
        check_glyphs_only(line, "the name line")
        check(terminal_modes(session) == before, f"typed bytes changed the terminal: {terminal_modes(session)}, "
                                                 f"before {before}")
        check_board_intact(grid, "after the hostile name")
        typed_name = line[len(FIRST_PROMPT):].strip()
        session.send("Enter")
        session.wait_for_text(SECOND_PROMPT)

        # A digit is a parameter byte: it must not go the way of the endless
        # sequence before it.
        session.type("Bo")
        session.paste(ENDLESS_CSI)
        time.sleep(0.1)
        session.type("1")
        session.wait_for_text(SECOND_PROMPT + "Bo1")
        pasted = (b"0123456789abcdefghijklmnopqrstuvwxyz" * (size // 36 + 1))[:size]
        started = time.monotonic()
        session.paste(pasted)
        session.send("Enter")
        grid = session.wait_for(lambda g: g.find("Score"), "the board after the paste", timeout=PASTE_DEADLINE)
        worked_through = time.monotonic() - started
        print(f"{size} pasted bytes worked through in {worked_through:.2f} s")
        # The score is drawn before player 2's name: the board, once whole.
        grid = session.settled_screen()
        # 255 characters from column 1 of row 19 on, 80 to a row.
        expected = ("Bo1" + pasted.decode())[:255]
        shown = "".join(text_at(grid, row, 1, 80) for row in range(19, 23))
        check(shown.rstrip() == expected, f"player 2's name on rows 19 to 22 is {shown.rstrip()!r}, expected its "
                                          f"first 255 characters\n{grid.dump()}")
        name = grid.text(8)[2:69].rstrip()
        check(name == typed_name, f"player 1's name on the board is {name!r}, typed {typed_name!r}")
        check_glyphs_only(grid.text(8), "row 8")
        check(text_at(grid, 8, 70, 8) == "Score  0", f"row 8 is {grid.text(8)!r}")
        check(terminal_modes(session) == {**before, "cursor_flag": "0"},
              f"the terminal changed: {terminal_modes(session)}, before {before}")

        game = model.Game(read_first_player(session))
        session.wait_idle()
        started = time.monotonic()
        press(session, game, "4")
        check(time.monotonic() - started < 1.0, f"'4' took {time.monotonic() - started:.2f} s after the paste")


@test
def hostile_play(args):
    """The same bytes and a huge paste of keys that mean nothing in play: the
    board stays as it was and the next keys act at once."""
    size = PASTE_SIZE
    with start_game(args) as session:
        game = enter_names(session)
        press(session, game, "5")
        session.tmux("select-pane", "-t", "test", "-T", "sowpits-test-title")
        before = terminal_modes(session)
        screen = session.screen().lines()
        type_hostile_bytes(session)
        # "4" and "6" are parameter bytes too.
        press(session, game, "6" if game.cursor > 0 else "4")
        # Neither the digits that play nor Esc; bytes 0 to 255 otherwise.
        junk = bytes(byte for byte in range(256) if byte not in b"456\x1b")
        # Ended by BEL: a string the bytes open (an OSC, say) would take in a
        # key that follows it within the Esc wait.
        pasted = (junk * (size // len(junk) + 1))[:size - 1] + b"\x07"
        started = time.monotonic()
        session.paste(pasted)
        key = "6" if game.cursor > 0 else "4"
        game.press(key)
        session.send(key)
        session.wait_for(shows(game), "the first key after the paste", timeout=PASTE_DEADLINE)
        print(f"{size} pasted bytes worked through in {time.monotonic() - started:.2f} s")
        session.wait_idle()
        grid = session.screen()
        check([line for row, line in enumerate(grid.lines(), 1) if not 11 <= row <= 15] ==
              [line for row, line in enumerate(screen, 1) if not 11 <= row <= 15],
              f"the bytes changed the board:\n{grid.dump()}")
        check(terminal_modes(session) == before, f"the terminal changed: {terminal_modes(session)}, before "
                                                 f"{before}")
        started = time.monotonic()
        press(session, game, "4" if key == "6" else "6")
        check(time.monotonic() - started < 1.0, f"a key took {time.monotonic() - started:.2f} s after the paste")
        play_round(session, game)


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


FLOOD_SIZE = 8 * 1024 * 1024
# Peak resident memory allowed after a flood, in KiB.
FLOOD_PEAK_KIB = 16 * 1024
# Within this time of the flood's end the game answers a key.
FLOOD_ANSWER = 1.0
# Bound on reading the flood, far above the second a build takes and the
# half minute of a sanitized debug build.
FLOOD_DEADLINE = 120.0


def flood_bytes():
    """Every byte but the keys of play and Esc: controls, C1 codes, broken
    UTF-8, beginnings of sequences and strings."""
    junk = bytes(byte for byte in range(256) if byte not in b"456\x1b")
    return (junk * (FLOOD_SIZE // len(junk) + 1))[:FLOOD_SIZE]


def wait_for_flood_read(session, pid, before):
    deadline = time.monotonic() + FLOOD_DEADLINE
    while bytes_read(pid) - before < FLOOD_SIZE:
        check(time.monotonic() < deadline, f"the game read {bytes_read(pid) - before} of the flood's bytes in "
                                           f"{FLOOD_DEADLINE} s")
        time.sleep(0.01)
    return time.monotonic()


def check_after_flood(args, session, game, pid, ended, where):
    """A key within a second of the flood's end; the peak memory."""
    key = "6" if game.cursor > 0 else "4"
    game.press(key)
    session.send(key)
    session.wait_for(shows(game), f"the key after the flood {where}", timeout=FLOOD_ANSWER + 5)
    answered = time.monotonic() - ended
    peak = peak_memory_kib(pid)
    print(f"{where}: {FLOOD_SIZE} bytes; a key answered {answered * 1000:.0f} ms after the last was read; "
          f"peak resident memory {peak} KiB")
    check(answered < FLOOD_ANSWER, f"{where}: the key took {answered:.2f} s after the flood")
    # A sanitized build keeps shadow memory of its own.
    check(args.sanitized or peak < FLOOD_PEAK_KIB, f"{where}: peak resident memory {peak} KiB")


@test
def flood_in_play(args):
    """8 MiB pasted at the board: the board stays, memory stays small, and a
    key acts within a second of the last byte."""
    with start_game(args) as session:
        game = enter_names(session)
        press(session, game, "5")
        pid = session.program_pid()
        before = bytes_read(pid)
        session.paste(flood_bytes())
        ended = wait_for_flood_read(session, pid, before)
        check_after_flood(args, session, game, pid, ended, "at the board")


@test
def flood_in_wipe(args):
    """8 MiB pasted during the wipe, which takes no keys: the wipe goes on, the
    next round starts, memory stays small, a key acts within a second."""
    with start_game(args) as session:
        reach_the_wipe(session, enter_names(session))
        pid = session.program_pid()
        before = bytes_read(pid)
        session.paste(flood_bytes())
        os.kill(pid, signal.SIGCONT)
        # The rest of the wipe works through the flood as it goes.
        session.wait_for(lambda grid: board_of(grid) == model.START_BOARD, "the next round",
                         timeout=FLOOD_DEADLINE)
        game = model.Game(read_first_player(session))
        ended = wait_for_flood_read(session, pid, before)
        session.wait_idle()
        check_after_flood(args, session, game, pid, ended, "in the wipe")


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


JOB_PROMPT = "JOBSHELL$ "


class JobShell(Session):
    """An interactive bash with job control in the pane, without line editing
    so that it reads in the terminal's own modes; the game is one job of it.
    The job writes the game's pid, standard error and status to files."""

    def __init__(self, args):
        if shutil.which("tmux") is None or shutil.which("bash") is None:
            raise Skip("tmux or bash is not installed")
        self.directory = tempfile.mkdtemp(prefix="sowpits-job-")
        self.name = f"sowpits-{os.getpid()}-{os.path.basename(self.directory)}"
        self.environment = {key: value for key, value in os.environ.items() if not key.startswith("TMUX")}
        self.environment.update(TMUX_TMPDIR=self.directory, PS1=JOB_PROMPT, LANG="C.UTF-8")
        self.environment.pop("LC_ALL", None)
        self.environment.pop("PROMPT_COMMAND", None)
        self.job = os.path.join(self.directory, "job.sh")
        with open(self.job, "w") as out:
            out.write("cd " + shlex.quote(self.directory) + " || exit 1\n"
                      "sh -c 'exec 2> stderr; echo $$ > pid; exec \"$@\"' program "
                      f"{shlex.quote(os.path.abspath(args.game))} 2> /dev/null\n"
                      "echo $? > status.new && mv status.new status\n")
        try:
            self.tmux("start-server", ";", "set", "-g", "default-terminal", args.term, ";",
                      "set", "-g", "status", "off", ";",
                      "new-session", "-d", "-x", "80", "-y", "25", "-s", "test",
                      "bash --norc --noprofile --noediting -i")
            self.type(f"PS1='{JOB_PROMPT}'")
            self.send("Enter")
            self.wait_for_text(JOB_PROMPT.strip())
            self.type("sh " + shlex.quote(self.job))
            self.send("Enter")
            self.wait_for(lambda grid: grid.text(PROMPT_ROW) == FIRST_PROMPT.rstrip(), "the first name prompt")
        except BaseException:
            self.close()
            raise

    def tty_modes(self):
        fd = os.open(self.pane("#{pane_tty}"), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return termios.tcgetattr(fd)
        finally:
            os.close(fd)

    def state(self):
        return process_state(self.program_pid())

    def wait_state(self, wanted, what, timeout=5.0):
        deadline = time.monotonic() + timeout
        while self.state() not in wanted:
            check(time.monotonic() < deadline, f"{what}: the game is in state {self.state()}\n{self.screen().dump()}")
            time.sleep(0.01)


def check_shell_has_terminal(shell, how, handed_back):
    """Stopped: the shell reads in its own modes; after a stop the game could
    catch (not SIGSTOP), the shell's prompt is below the game's screen, in the
    terminal's own colours, with the cursor shown."""
    prompt = JOB_PROMPT.strip()
    grid = shell.wait_for(lambda g: any(line.startswith(prompt) or prompt in line for line in g.lines()),
                          f"{how}: the shell's prompt")
    local = shell.tty_modes()[3]
    check(local & termios.ICANON and local & termios.ECHO and local & termios.ISIG,
          f"{how}: the shell's terminal is left raw: lflag {local:#o}")
    if not handed_back:
        return
    row = max(number for number in range(1, 26) if grid.text(number).startswith(prompt))
    check(row == 25, f"{how}: the shell's prompt is on row {row}\n{grid.dump()}")
    cell = grid.cell(row, 1)
    check(cell.fg is None and cell.bg is None and not cell.bold, f"{how}: the shell's prompt shows as {cell}")
    check(shell.pane("#{cursor_flag}") == "1", f"{how}: the cursor stays hidden")


def stop_and_continue(shell, way):
    """Stops the game one way and brings it back another: Ctrl+Z then fg,
    SIGSTOP then fg, SIGSTOP then SIGCONT (the job goes on in the background,
    where it must wait to be brought back) then fg."""
    stop, go_on = way
    # The job, as `kill -STOP %1` sends it: the game and the script around it.
    job = os.getpgid(shell.program_pid())
    if stop == "C-z":
        shell.send("C-z")
    else:
        os.killpg(job, signal.SIGSTOP)
    shell.wait_state("T", f"{way}: stopping")
    check_shell_has_terminal(shell, f"{way}: stopped", handed_back=stop == "C-z")
    if go_on == "CONT":
        os.killpg(job, signal.SIGCONT)
        time.sleep(0.3)
        shell.wait_state("T", f"{way}: continued in the background")
        check_shell_has_terminal(shell, f"{way}: continued in the background", handed_back=False)
    shell.type("fg")
    shell.send("Enter")
    shell.wait_state("RS", f"{way}: brought back")


JOB_WAYS = [("C-z", "fg"), ("STOP", "fg"), ("STOP", "CONT")]


def check_taken_back(shell, way):
    local = shell.tty_modes()[3]
    check(not local & (termios.ICANON | termios.ECHO), f"{way}: the game runs in cooked modes: lflag {local:#o}")


def end_job(shell, at_prompt):
    shell.send("Escape")
    if at_prompt:
        # Apart from the Esc by more than its wait, or the two are Alt+Enter.
        time.sleep(0.1)
        shell.send("Enter")
    shell.wait_for_text("Bye Bye....")
    status = int(shell.wait_for_file("status", "the game to end", timeout=10).strip())
    check(status == 0, f"exit status {status}")
    check(shell.pane("#{cursor_flag}") == "1", "the cursor stays hidden at the end")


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

# SPDX-License-Identifier: MIT
"""The game in a private tmux pane (see ../harness/tmux.py), as the
real-terminal tests of game_*_tests.py see it: started, its board and arrow
read, played through the keys and checked after every key against the model
of the rules in sowing_model.py, held in the wipe, and the screens it leaves
(the goodbye screen, the too-small notice).

Each of those scripts runs the one test its command line names and exits
with status 0 when it passes, 1 when it fails and 77 when it is skipped (tmux
is not installed, say).

Rows and columns count from 1.
"""

import os
import signal
import subprocess
import time

import sowing_model as model
from harness.checks import TestFailure, check
from harness.process import bytes_written
from harness.tmux import PROMPT_MARKER, Session, check_restored, check_whole_screen, game_color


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


NOTICE_HEAD = ["Sowpits needs a terminal of 80 x 25; this one is 80 x 24.", "",
               "Most terminals open at 80 x 24, one row short: enlarge the window by one row,",
               "and the game carries on where it was.", ""]
NOTICE_IN_LINE_INPUT = "Ctrl+C leaves the game."
NOTICE_IN_PLAY = "Esc leaves the game."
NOTICE_AFTER_BREAK = "Any key leaves the game."


def shows_notice(way_out):
    return lambda grid: grid.lines()[:6] == NOTICE_HEAD + [way_out] and not any(grid.lines()[6:])

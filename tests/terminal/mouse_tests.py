#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of `sowpits --mouse`, run by CTest: clicks on pits
played through tmux's own forwarding of mouse reports, clicks that do
nothing, and the mouse's mode handed back at the end, after a signal and
around a stop.

Usage: mouse_tests.py --game PATH [--term TERM] TEST

The game runs in a private tmux pane (game_pane.py) with tmux's `mouse`
option on. A second tmux server's pane runs a client attached to the
first: a mouse report typed into that pane is what the first server's
client reads from its terminal, and that server passes it on to the game
only while the game has asked for reports, in the form it asked for. So a
move on the board after a click shows that the report went all the way.
tmux's pane formats #{mouse_any_flag} and #{mouse_sgr_flag} say which mode
the game's terminal is in. What the game asks of a terminal whose type
does not say (TERM=screen) hangs on its answer to which terminal it is: that
is read on a pseudo-terminal of the script's own (../harness/pty_driver.py).
"""

import os
import shlex
import signal
import sys

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import sowing_model as model  # noqa: E402
from game_pane import (FIRST_PROMPT, GOODBYE_PROMPT_ROW, PROMPT_ROW, TITLE, enter_names, shows,  # noqa: E402
                       describe)
from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.pty_driver import PtyGame  # noqa: E402
from harness.tmux import Session, check_restored  # noqa: E402
from job_shell import JobShell, check_taken_back, end_job  # noqa: E402

TESTS = Tests()
test = TESTS.test

PIT_ROWS = {1: 10, 2: 16}
ASK_FOR_REPORTS = b"\x1b[?1000h\x1b[?1006h"
STOP_REPORTS = b"\x1b[?1006l\x1b[?1000l"
ASK_WHICH_TERMINAL = b"\x1b[>c"
ASK_ATTRIBUTES = b"\x1b[c"
ATTRIBUTES_REPLY = b"\x1b[?1;2c"
# The secondary device attributes of tmux 3.3a and GNU screen 4.9.
TMUX_REPLY = b"\x1b[>84;0;0c"
SCREEN_REPLY = b"\x1b[>83;40900;0c"
COMPUTER_TITLE = "1-Player Sowpits"


def start(args, options=("--mouse",)):
    session = Session([args.game, *options], term=args.term)
    try:
        session.wait_for(lambda grid: grid.text(PROMPT_ROW) == FIRST_PROMPT.rstrip(), "the first name prompt")
        session.tmux("set", "-g", "mouse", "on")
    except BaseException:
        session.close()
        raise
    return session


def mouse_mode(session):
    return session.pane("#{mouse_any_flag} #{mouse_sgr_flag}")


def check_mouse_mode(session, asked, what):
    mode = mouse_mode(session)
    check(mode == ("1 1" if asked else "0 0"),
          f"{what}: the mouse's mode (any, SGR) is {mode}, expected {'1 1' if asked else '0 0'}")


class Client(Session):
    """A client of the game's tmux server, in a pane of a server of its own
    of the same size."""

    def __init__(self, game_session):
        super().__init__(["tmux", "-L", game_session.name, "-f", "/dev/null", "attach", "-t", "test"],
                         term="tmux-256color",
                         shell_setup=f"TMUX_TMPDIR={shlex.quote(game_session.directory)}; export TMUX_TMPDIR; "
                                     "unset TMUX")
        try:
            expected = game_session.screen().lines()
            self.wait_for(lambda grid: grid.lines() == expected, "the game's screen in the client")
        except BaseException:
            self.close()
            raise

    def report(self, button, row, column, release=True):
        """A mouse report in the SGR form, as a terminal sends it to tmux:
        a press and, with `release`, its release."""
        press = f"\x1b[<{button};{column};{row}M"
        self.send_bytes((press + (press[:-1] + "m" if release else "")).encode())

    def click(self, row, column):
        self.report(0, row, column)


def count_column(cursor):
    """The first digit of the count the arrow's `cursor` points at."""
    return model.arrow_column(cursor)


def click_and_see(client, session, game, cursor):
    """Clicks the mover's pit at `cursor`; the game must show what the keys
    would have done."""
    row = PIT_ROWS[game.player]
    for key in model.keys_for([cursor], game.cursor):
        game.press(key)
    client.click(row, count_column(cursor))
    try:
        session.wait_for(shows(game), f"the move after a click on row {row}")
    except TestFailure:
        raise TestFailure(f"after a click on row {row}, column {count_column(cursor)} expected board {game.board}, "
                          f"arrow of player {game.player} in column {model.arrow_column(game.cursor)}; the screen "
                          f"shows {describe(session.screen())}") from None


def a_full_pit(game, player):
    """The cursor of `player`'s fullest pit, the one furthest from the arrow
    among equals, so that the arrow has steps to take."""
    cursors = sorted(range(6), key=lambda cursor: (game.board[model.pit_of(player, cursor)],
                                                    abs(cursor - game.cursor)))
    return cursors[-1]


def sgr_report(button, row, column, final="M"):
    return f"\x1b[<{button};{column};{row}{final}".encode()


@test
def clicks_play_pits(args):
    """A click on each player's pits plays it; a click on the other row does
    nothing, nor do reports that are no click, typed into the game's pane
    as a terminal would send them: a store, the title, the right button,
    the wheel, a drag, a release alone, a malformed and an over-long report.
    A move after them, exactly as the model says, shows they were read and
    dropped. (tmux itself drops a left press that comes right after another
    button's click, so only left clicks go through its forwarding here.)"""
    with start(args) as session:
        check_mouse_mode(session, True, "at the start")
        with Client(session) as client:
            game = enter_names(session)
            for _ in range(2):
                row = PIT_ROWS[game.player]
                column = count_column(a_full_pit(game, game.player))
                session.send_bytes(sgr_report(0, 13, 6) + sgr_report(0, *TITLE[:2]) + sgr_report(2, row, column) +
                                   sgr_report(64, row, column) + sgr_report(32, row, column) +
                                   sgr_report(0, row, column, "m") + b"\x1b[<0;;" + str(row).encode() + b"M" +
                                   b"\x1b[<0;" + b"1" * 100 + b";10M")
                other = 3 - game.player
                client.click(PIT_ROWS[other], count_column(a_full_pit(game, other)))
                click_and_see(client, session, game, a_full_pit(game, game.player))
                grid = session.settled_screen()
                check(shows(game)(grid), f"the board changed after the move:\n{describe(grid)}")
        session.send("Escape")
        session.wait_for_text("Bye Bye....", timeout=10)
        check_restored(session, 0, prompt_row=GOODBYE_PROMPT_ROW)
        check_mouse_mode(session, False, "after Esc")


@test
def clicks_against_the_computer(args):
    """With --computer, the player's click plays; the computer answers."""
    with start(args, ("--computer=1", "--mouse")) as session:
        with Client(session) as client:
            session.type("Ann")
            session.send("Enter")
            session.wait_for_text(COMPUTER_TITLE)
            grid = session.wait_for(lambda g: g.find("\u2191") is not None, "player 1 to move", timeout=20)
            board = grid.lines()
            column = count_column(5)
            client.click(PIT_ROWS[1], column)
            session.wait_for(lambda g: g.lines() != board and g.cell(PIT_ROWS[1], column).char == "0",
                             "player 1's leftmost pit sown")
        session.send("Escape")
        session.wait_for_text("Bye Bye....", timeout=10)
        check(session.exit_status() == 0, "the game ends with status 0")
        check_mouse_mode(session, False, "after Esc")


@test
def no_clicks_without_the_option(args):
    """Without --mouse the terminal is asked for nothing, and tmux keeps a
    click to itself."""
    with start(args, ()) as session:
        check_mouse_mode(session, False, "without --mouse")
        with Client(session) as client:
            game = enter_names(session)
            before = session.settled_screen().lines()
            client.click(PIT_ROWS[game.player], count_column(a_full_pit(game, game.player)))
            session.type("x")
            grid = session.settled_screen()
            check(grid.lines() == before, f"a click changed the screen:\n{grid.dump()}")


@test
def what_the_terminal_says(args):
    """On TERM=screen the mode is asked for only where the terminal says it
    is tmux; GNU screen, or a terminal that does not say, gets nothing, and
    without --mouse nobody is asked which terminal it is. SIGTERM hands an
    asked mode back."""
    cases = [(("--mouse",), {ASK_WHICH_TERMINAL: TMUX_REPLY}, True),
             (("--mouse",), {ASK_WHICH_TERMINAL: SCREEN_REPLY}, False),
             (("--mouse",), {}, False),
             ((), {}, False)]
    for options, answers, asked in cases:
        what = f"{' '.join(options) or 'no option'}, answers {list(answers.values())}"
        # Answered in the order asked, the device attributes last.
        with PtyGame([args.game, *options], term="screen",
                     answers={**answers, ASK_ATTRIBUTES: ATTRIBUTES_REPLY}) as game:
            end = game.wait_past(b"Player 1 Enter name")
            check((ASK_WHICH_TERMINAL in game.output) == bool(options),
                  f"{what}: which terminal it is asked {game.output.count(ASK_WHICH_TERMINAL)} times")
            check((ASK_FOR_REPORTS in game.output[:end]) == asked,
                  f"{what}: the mouse's reports {'not ' if asked else ''}asked for: {game.output[:end]!r}")
            os.kill(game.pid, signal.SIGTERM)
            status = game.end()
            check(status == -signal.SIGTERM, f"{what}: exit status {status}")
            tail = game.output[end:]
            check((STOP_REPORTS in tail) == asked,
                  f"{what}: {'no' if asked else 'a'} hand-back of the mouse's reports: {tail[-200:]!r}")


@test
def hand_back_after_signals(args):
    for name in ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT"):
        with start(args) as session:
            enter_names(session)
            check_mouse_mode(session, True, name)
            os.kill(session.program_pid(), getattr(signal, name))
            try:
                check_restored(session, 128 + getattr(signal, name), unscrolled=True, screen_rows=[TITLE[::2]])
            except TestFailure as failure:
                raise TestFailure(f"{name}: {failure}") from None
            check_mouse_mode(session, False, f"after {name}")


@test
def hand_back_around_a_stop(args):
    """Ctrl+Z hands the mode back with the rest, fg asks for it again, and a
    click plays after it."""
    with JobShell(args, ("--mouse",)) as shell:
        check_mouse_mode(shell, True, "at the start")
        shell.tmux("set", "-g", "mouse", "on")
        game = enter_names(shell)
        shell.send("C-z")
        shell.wait_state("T", "stopped by Ctrl+Z")
        shell.wait_for_text("JOBSHELL$")
        check_mouse_mode(shell, False, "stopped")
        shell.type("fg")
        shell.send("Enter")
        shell.wait_state("RS", "brought back")
        shell.wait_for(shows(game), "the board again")
        check_taken_back(shell, "fg")
        check_mouse_mode(shell, True, "brought back")
        with Client(shell) as client:
            click_and_see(client, shell, game, a_full_pit(game, game.player))
        end_job(shell, at_prompt=False)
        check_mouse_mode(shell, False, "at the end")


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

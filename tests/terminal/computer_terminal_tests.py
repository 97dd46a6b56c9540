#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of the command line and of the game against the
computer, run by CTest.

Usage: computer_terminal_tests.py --game PATH [--term TERM] TEST

The command line's answers are checked with no terminal at all, on a
pseudo-terminal of the test's own and in a tmux pane; the game against the
computer is played in a tmux pane, read with game_pane.py's board readers.
Exit status 0 passes, 1 fails, 77 skips (tmux is not installed).

Rows and columns count from 1.
"""

import os
import pty
import re
import shlex
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game_pane as board  # noqa: E402
import job_shell  # noqa: E402
import sowing_model as model  # noqa: E402
from harness.checks import check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import peak_memory_kib  # noqa: E402
from harness.tmux import Session, check_restored  # noqa: E402

TESTS = Tests()
test = TESTS.test

# Each mistake and the words of the first line that must name it.
MISTAKES = [
    (["--computer=9"], "'9'"),
    (["--computer=x"], "'x'"),
    (["--computer", "0"], "'0'"),
    (["--computer="], "''"),
    (["--frobnicate"], "'--frobnicate'"),
    (["stray"], "'stray'"),
    (["--computer", "4", "extra"], "'extra'"),
    (["--", "--help"], "'--help'"),
]
ARROW_STEP_SECONDS = 0.2
# Each step of a sowing: the emptied pit, then each seed, on view this long.
SOWING_STEP_SECONDS = 0.1
# Against the computer the title and the goodbye's first credit line say so.
TITLE = (2, 32, "1-Player Sowpits")
GOODBYE_SCREEN = [*board.GOODBYE_SCREEN[:3], "Sowpits, a sowing game for one player against the computer",
                  *board.GOODBYE_SCREEN[4:]]
MEMORY_BOUND_KIB = 64 * 1024


def check_mistake(what, status, out, err, expected):
    lines = err.decode(errors="replace").splitlines()
    check(status == 2, f"{what}: exit status {status}, expected 2")
    check(out == b"", f"{what}: wrote {out!r} to standard output")
    check(len(lines) == 2 and err.endswith(b"\n"), f"{what}: standard error {err!r}, expected two lines")
    check(lines[0].startswith("sowpits: ") and expected in lines[0], f"{what}: {lines[0]!r} does not name {expected}")
    check("--help" in lines[1], f"{what}: {lines[1]!r} does not point to --help")


def check_usage(what, text):
    for word in ("Usage: sowpits", "--computer[=LEVEL]", "--help", "--version", "Levels:"):
        check(word in text, f"{what}: the usage lacks {word!r}:\n{text}")
    for level in range(1, 6):
        check(re.search(rf"^  {level}  \S", text, re.MULTILINE), f"{what}: the usage lacks level {level}:\n{text}")


@test
def options_without_terminal(args):
    """--help and --version answer on standard output and mistakes on
    standard error, with no terminal at all, at once."""
    def run(arguments):
        started = time.monotonic()
        result = subprocess.run([args.game, *arguments], stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        check(time.monotonic() - started < 1.0, f"{arguments}: took too long")
        return result

    result = run(["--help"])
    check(result.returncode == 0 and result.stderr == b"", f"--help: status {result.returncode}, {result.stderr!r}")
    check_usage("--help", result.stdout.decode())
    result = run(["--version"])
    check(result.returncode == 0 and re.fullmatch(rb"sowpits \d+\.\d+\.\d+\n", result.stdout),
          f"--version: status {result.returncode}, {result.stdout!r}")
    for arguments, expected in MISTAKES:
        result = run(arguments)
        check_mistake(" ".join(arguments), result.returncode, result.stdout, result.stderr, expected)


# Positions that are none, each with the words its one line must hold.
NOT_POSITIONS = [
    (["--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4", "--mover", "1"], "13 counts"),
    (["--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 0 0", "--mover", "1"], "15 counts"),
    (["--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 1", "--mover", "1"], "add up to 49"),
    (["--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 -0", "--mover", "1"], "'-0'"),
    (["--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 2.5 1.5", "--mover", "1"], "'2.5'"),
    (["--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 99999999999999999999", "--mover", "1"], "'99999999999999999999'"),
    (["--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 8 x", "--mover", "2"], "'x'"),
    (["--analyse", "", "--mover", "1"], "0 counts"),
    (["--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 0", "--mover", "3"], "'3'"),
    (["--analyze", "4 4 4 4 4 4 0 4 4 4 4 4 4 0", "--mover=0"], "'0'"),
    (["--analyse=4 4 4 4 4 4 0 4 4 4 4 4 4 0"], "--mover 1 or 2"),
]


@test
def analysis_without_terminal(args):
    """--analyse prints a line for each of the mover's pits and the best, with
    no terminal; a position or mover that is none gets one line on standard
    error and status 2, a finished round says so and exits 0."""
    def run(arguments):
        return subprocess.run([args.game, *arguments], stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                              text=True)

    line = r"pit [1-6]: (empty|(1 seed|\d+ seeds), value (at (least|most) )?(0|[+-]\d+))"
    for spelling in ("--analyse", "--analyze"):
        for mover, position in [("1", "0 3 7 0 0 2 11 1 3 8 1 1 8 3"), ("2", "0 3 7 0 0 2 11 1 3 8 1 1 8 3"),
                                ("2", "4 4 4 4 4 4 0 4 4 4 4 4 4 0")]:
            what = f"{spelling} '{position}' --mover {mover}"
            result = run([spelling, position, "--mover", mover])
            lines = result.stdout.splitlines()
            check(result.returncode == 0 and result.stderr == "", f"{what}: status {result.returncode}, "
                  f"{result.stderr!r}")
            check(len(lines) == 7 and all(re.fullmatch(line, text) for text in lines[:6]) and
                  [text.split(":")[0] for text in lines[:6]] == [f"pit {n}" for n in range(1, 7)],
                  f"{what}: {result.stdout!r}")
            check(re.fullmatch(r"best: pit [1-6], value (0|[+-]\d+)", lines[6]), f"{what}: {lines[6]!r}")
    # Player 2's pits are B7 to B12: the third holds 8 and is worth -2, the
    # fifth is the best, +6 (the solver's values). Time enough for every pit
    # (the answer comes as soon as all are exact), even under the sanitizers.
    result = run(["--analyse", "0 3 7 0 0 2 11 1 3 8 1 1 8 3", "--mover", "2", "--time=40"])
    lines = result.stdout.splitlines()
    check(lines[2] == "pit 3: 8 seeds, value -2" and lines[6] == "best: pit 5, value +6", f"{result.stdout!r}")
    result = run(["--analyse", "4 4 4 4 4 4 0 4 4 4 4 4 4 0", "--mover", "1"])
    check(result.stdout.endswith("best: pit 3, value +10\n"), f"the start: {result.stdout!r}")

    result = run(["--analyse", "0 0 0 0 0 0 20 1 2 0 0 0 5 20", "--mover", "2"])
    check(result.returncode == 0 and result.stdout.startswith("round over:") and result.stdout.count("\n") == 1,
          f"a finished round: status {result.returncode}, {result.stdout!r}")
    for arguments, expected in NOT_POSITIONS:
        result = run(arguments)
        what = " ".join(arguments)
        lines = result.stderr.splitlines()
        check(result.returncode == 2 and result.stdout == "", f"{what}: status {result.returncode}, "
              f"{result.stdout!r}")
        check(len(lines) == 1 and lines[0].startswith("sowpits: ") and expected in lines[0],
              f"{what}: standard error {result.stderr!r} does not name {expected!r} in one line")
    result = run(["--mover", "1"])
    check(result.returncode == 2 and "--analyse" in result.stderr, f"--mover alone: {result.stderr!r}")


@test
def options_on_a_terminal(args):
    """On a terminal the answers are plain lines: no escape, no mode changed."""
    for arguments, expected in [(["--help"], None), (["--version"], None)] + MISTAKES:
        controller, terminal = pty.openpty()
        modes = termios.tcgetattr(terminal)
        try:
            result = subprocess.run([args.game, *arguments], stdin=terminal, stdout=terminal, stderr=subprocess.PIPE,
                                    timeout=10)
            os.set_blocking(controller, False)
            try:
                shown = os.read(controller, 65536)
            except BlockingIOError:
                shown = b""
            what = " ".join(arguments)
            check(b"\x1b" not in shown and b"\x1b" not in result.stderr, f"{what}: escapes written: {shown!r}")
            check(termios.tcgetattr(terminal) == modes, f"{what}: the terminal's modes changed")
            if expected is None:
                check(result.returncode == 0 and shown.startswith(b"sowpits ") or shown.startswith(b"Usage: "),
                      f"{what}: status {result.returncode}, {shown!r}")
            else:
                check_mistake(what, result.returncode, shown, result.stderr, expected)
        finally:
            os.close(controller)
            os.close(terminal)


@test
def options_in_tmux(args):
    """In a real terminal a mistake leaves the pane as it was, the two lines
    on standard error; --help prints its lines and hands the pane back."""
    with Session([args.game, "--computer=9"], term=args.term) as session:
        check_restored(session, 2, prompt_row=1, quiet=False)
        check_mistake("--computer=9", 2, b"", session.file("stderr").encode(), "'9'")
    with Session([args.game, "--help"], term=args.term) as session:
        usage = subprocess.run([args.game, "--help"], capture_output=True, text=True).stdout
        grid = check_restored(session, 0, prompt_row=len(usage.splitlines()) + 1)
        check_usage("--help in tmux", "\n".join(grid.text(row) for row in range(1, len(usage.splitlines()) + 1)))


def start_against(args, level, **options):
    """The game against the computer, player 1's name typed; returns the
    session and the first screen of the round. Both show the game's title."""
    session = Session([args.game, f"--computer={level}"], term=args.term, **options)
    try:
        grid = session.wait_for(lambda g: g.text(board.PROMPT_ROW) == board.FIRST_PROMPT.rstrip(), "the name prompt")
        check_title(grid, "at the name prompt")
        session.type("Ann")
        session.send("Enter")
        grid = session.wait_for(lambda g: board.text_at(g, 18, 3, 8) == "Computer", "the board with Computer")
        check_title(grid, "on the board")
        return session, grid
    except BaseException:
        session.close()
        raise


def check_title(grid, where):
    for row, column, text in (TITLE, board.UNDERLINE):
        check(board.text_at(grid, row, column, len(text)) == text, f"{where}, row {row}:\n{grid.dump()}")


def watch_computer(session, timeout=10.0):
    """Samples the screen until player 1 is to move (or the round is over);
    returns the arrow columns the computer's turn showed, in order, and the
    board and arrow at its end."""
    columns = []
    deadline = time.monotonic() + timeout
    while True:
        grid = session.screen()
        arrow = board.arrow_of(grid)
        if arrow is not None and arrow[0] == 2:
            if not columns or columns[-1] != arrow[1]:
                columns.append(arrow[1])
        elif arrow is not None and arrow[0] == 1 or board.text_at(grid, 17, 30, 4) in ("Comp", "Ann ", "It's"):
            # The turn has passed, but its last redraws may still be on their
            # way: the board as the game leaves it to wait for a key.
            grid = session.settled_screen()
            return columns, board.board_of(grid), board.arrow_of(grid)
        check(time.monotonic() < deadline, f"the computer's turn does not end:\n{grid.dump()}")
        time.sleep(0.02)


def computer_lines(before, cursor, most=16):
    """Every line of the computer's moves from `before` with the arrow in
    column `cursor`: extra turns chained until the turn passes or the round
    ends. Yields (cursors sown, board after)."""
    def lines(state, sown):
        if len(sown) == most:
            return
        for pit_cursor in range(6):
            result = model.sow(state, 2, pit_cursor)
            if result is None:
                continue
            after, player, over = result
            if player == 1 or over:
                yield sown + [pit_cursor], after
            else:
                yield from lines(after, sown + [pit_cursor])
    yield from lines(before, [])


def check_computer_turn(before, columns, after):
    """The arrow stepped one pit at a time, and the board after the turn is
    what sowing the pits it stopped at gives; returns the cursors of the
    moves it made."""
    for first, second in zip(columns, columns[1:]):
        check(abs(first - second) == 10, f"the arrow jumped from column {first} to {second}")
    start = (66 - columns[0]) // 10
    for sown, board_after in computer_lines(before, start):
        # The arrow's path: from each stop to the next pit sown, a pit a step.
        path = [start]
        for cursor in sown:
            while path[-1] != cursor:
                path.append(path[-1] + (1 if cursor > path[-1] else -1))
        if board_after == after and [model.arrow_column(c) for c in path] == columns:
            return sown
    raise AssertionError(f"no line of the computer's moves from {before} shows the arrow in columns "
                         f"{columns} and leaves {after}")


def players_turn(session):
    """The settled screen with player 1 to move, once the computer's turn
    has passed."""
    grid = session.wait_for(lambda g: board.arrow_of(g) is not None and board.arrow_of(g)[0] == 1, "the turn",
                            timeout=20.0)
    session.wait_idle()
    return grid


def player_move(session, grid, target=None):
    """Moves the arrow to player 1's pit under cursor `target` (the fullest
    if none) and sows it."""
    counts = board.board_of(grid)
    _, column = board.arrow_of(grid)
    cursor = (66 - column) // 10
    if target is None:
        target = max(range(6), key=lambda pit: counts[pit])
    while cursor != target:
        key = "4" if target > cursor else "6"
        cursor += 1 if key == "4" else -1
        session.send(key)
        session.wait_for(lambda g, c=cursor: board.arrow_of(g) == (1, model.arrow_column(c)), "the arrow to move")
        session.wait_idle()
    session.send("5")
    result = model.sow(counts, 1, cursor)
    if result is None:
        return None
    after, player, over = result
    # Until the sowing is on the screen, with the arrow in the next player's
    # row: before that, the screen still shows player 1 to move.
    if not over:
        session.wait_for(lambda g: board.board_of(g) == after and board.arrow_of(g) is not None
                         and board.arrow_of(g)[0] == player, "the sowing")
    return result


@test
def against_the_computer(args):
    """One name asked, "Computer" on the board, and on each of the computer's
    turns the arrow steps a pit at a time to the pit it sows; Esc says goodbye."""
    session, grid = start_against(args, 2)
    with session:
        check(board.SECOND_PROMPT not in "\n".join(grid.lines()), "a second name was asked for")
        check(board.text_at(grid, 8, 3, 3) == "Ann", f"player 1's name:\n{grid.dump()}")
        before = board.board_of(grid)
        for _ in range(4):
            columns, after, arrow = watch_computer(session)
            if columns:
                check_computer_turn(before, columns, after)
            if arrow is None:
                break
            grid = players_turn(session)
            result = player_move(session, grid)
            check(result is not None, "the player sowed an empty pit")
            if result[2]:
                break
            before = result[0]
            if result[1] == 1:
                # An extra turn: the player moves again.
                grid = session.wait_for(lambda g, b=before: board.board_of(g) == b, "the player's move")
                session.wait_idle()
                result = player_move(session, grid)
                if result is None or result[2]:
                    break
                before = result[0]
        session.send("Escape")
        session.wait_for_text("Bye Bye....")
        board.check_goodbye(session, args, GOODBYE_SCREEN)


@test
def computer_behind_the_notice(args):
    """A move that passes the turn, and the window one row short at once:
    behind the notice the computer neither steps its arrow nor sows, and the
    game sleeps; once the window is whole again the computer's turn goes on
    from where it stood, shown as always."""
    session, grid = start_against(args, 3)
    with session:
        for _ in range(6):
            if board.arrow_of(grid)[0] == 2:
                watch_computer(session)
            grid = players_turn(session)
            counts = board.board_of(grid)
            passing = [cursor for cursor in range(6)
                       if (result := model.sow(counts, 1, cursor)) and result[1] == 2 and not result[2]]
            if passing:
                break
            # Only extra turns or the round's end: any move, and look again.
            result = player_move(session, grid)
            check(result is not None and not result[2], "the round ended before a move passed the turn")
            grid = session.wait_for(lambda g, b=result[0]: board.board_of(g) == b, "the move")
        check(passing, "no move passed the turn")
        before, _, _ = player_move(session, grid, target=passing[0])
        stood = board.arrow_of(session.screen())
        session.resize(80, 24)
        session.wait_for(board.shows_notice(board.NOTICE_IN_PLAY), "the notice")
        # Today's computer would finish its turn before the game sleeps.
        session.wait_idle()
        session.resize(80, 25)
        columns, after, arrow = watch_computer(session)
        check(columns, "the computer's turn was played behind the notice")
        # The notice may have come a step late.
        check(stood[0] == 2 and abs(columns[0] - stood[1]) <= 10,
              f"the arrow stood in column {stood[1]} before the notice, in {columns[0]} after it")
        check_computer_turn(before, columns, after)
        session.send("Escape")
        session.wait_for_text("Bye Bye....")
        check(session.exit_status() == 0, "exit status")


@test
def thinking_within_bounds(args):
    """Level 5 thinks on the opening within a second a move and stays within
    64 MiB; Ctrl+Z and fg while it thinks, and the round goes on."""
    session, grid = start_against(args, 5)
    with session:
        pid = session.program_pid()
        before = board.board_of(grid)
        for _ in range(3):
            started = time.monotonic()
            columns, after, arrow = watch_computer(session, timeout=20.0)
            if columns:
                sown = check_computer_turn(before, columns, after)
                moves = len(sown)
                # Each move holds the arrow where it starts and after each
                # step, then the emptied pit and each seed it sows.
                holds = len(columns) + moves - 1
                sowing_steps = 0
                board_before = before
                for cursor in sown:
                    sowing_steps += board_before[model.pit_of(2, cursor)] + 1
                    board_before = model.sow(board_before, 2, cursor)[0]
                thinking = (time.monotonic() - started - ARROW_STEP_SECONDS * holds -
                            SOWING_STEP_SECONDS * sowing_steps)
                limit = (8.0 if args.sanitized else 1.0) * moves + 0.5
                check(thinking < limit, f"the computer took {thinking:.2f} s for {moves} moves beyond its arrow")
            if arrow is None:
                break
            grid = players_turn(session)
            result = player_move(session, grid)
            if result[2] or result[1] == 1:
                break
            before = result[0]
        memory = peak_memory_kib(pid)
        check(args.sanitized or memory < MEMORY_BOUND_KIB, f"peak resident size {memory} KiB")
        session.send("Escape")
        session.wait_for_text("Bye Bye....")
        check(session.exit_status() == 0, "exit status")


@test
def job_control_while_thinking(args):
    """Ctrl+Z during the computer's turn hands the terminal back; fg brings
    the game back, which finishes the computer's move."""
    directory = tempfile.mkdtemp(prefix="sowpits-computer-")
    wrapper = os.path.join(directory, "sowpits-alone")
    with open(wrapper, "w") as out:
        out.write(f"#!/bin/sh\nexec {shlex.quote(os.path.abspath(args.game))} --computer=5 \"$@\"\n")
    os.chmod(wrapper, 0o755)
    args.game = wrapper
    with job_shell.JobShell(args) as shell:
        shell.type("Ann")
        shell.send("Enter")
        grid = shell.wait_for(lambda g: board.text_at(g, 18, 3, 8) == "Computer", "the board with Computer")
        if board.arrow_of(grid)[0] == 1:
            player_move(shell, grid)
        # The computer's turn: stopped at once, in its thinking or its steps.
        shell.send("C-z")
        shell.wait_state("T", "stopping")
        job_shell.check_shell_has_terminal(shell, "stopped while the computer thinks", handed_back=True)
        shell.type("fg")
        shell.send("Enter")
        shell.wait_state("RS", "brought back")
        job_shell.check_taken_back(shell, "fg")
        watch_computer(shell, timeout=20.0)
        job_shell.end_job(shell, at_prompt=False)


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

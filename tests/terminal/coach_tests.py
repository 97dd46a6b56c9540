#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of the coach (sowpits --coach), run by CTest: its
words after a move of the best value and after one that gives seeds away,
and the hint key moving the arrow, in the hot-seat game and against level 5;
the program's peak memory; its end on Esc and on a signal while coaching.

Usage: coach_tests.py --game PATH [--term TERM] TEST

Positions come from the keys played from the start: the start and the
position after its third pit are the book's (values from the solver, as
`sowpits --analyse` prints them); against the computer, whose first moves
depend on who starts, the expected words come from `sowpits --analyse` with
time enough to be exact. Exit status 0 passes, 1 fails, 77 skips.

Rows and columns count from 1.
"""

import os
import re
import signal
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game_pane as board  # noqa: E402
import sowing_model as model  # noqa: E402
from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import peak_memory_kib  # noqa: E402
from harness.tmux import Session, check_restored  # noqa: E402

TESTS = Tests()
test = TESTS.test

WORDS_ROW = 5
KEY_ROW = 6
KEY_LINE = "  H: hint (the arrow moves onto a best pit)"
# The coach fills its words in within 10 s of the move; the sanitizers' build
# is slower at finding them.
WORDS_TIMEOUT = 15.0
MEMORY_BOUND_KIB = 64 * 1024
ORDINALS = ["1st", "2nd", "3rd", "4th", "5th", "6th"]


def start(args, *options):
    session = Session([args.game, "--coach", *options], term=args.term)
    try:
        session.wait_for(lambda g: g.text(board.PROMPT_ROW) == board.FIRST_PROMPT.rstrip(), "the first name prompt")
        session.type("Ann")
        session.send("Enter")
        if "--computer=5" not in options:
            session.wait_for_text(board.SECOND_PROMPT)
            session.type("Bob")
            session.send("Enter")
        session.wait_for(lambda g: board.board_of(g) == model.START_BOARD and board.arrow_of(g) is not None,
                         "the round's board")
    except BaseException:
        session.close()
        raise
    return session


def words_shown(session, words, what):
    try:
        return session.wait_for(lambda g: g.text(WORDS_ROW) == "  " + words, what, timeout=WORDS_TIMEOUT)
    except TestFailure:
        raise TestFailure(f"{what}: row {WORDS_ROW} should read {words!r}:\n{session.screen().dump()}") from None


def arrow_to(session, player, cursor):
    """Moves the arrow of the player to move onto `cursor` with 4 and 6."""
    _, column = board.arrow_of(session.screen())
    at = (66 - column) // 10
    while at != cursor:
        key = "4" if cursor > at else "6"
        at += 1 if key == "4" else -1
        session.send(key)
        session.wait_for(lambda g, c=at: board.arrow_of(g) == (player, model.arrow_column(c)), "the arrow")
    session.wait_idle()


def sow(session, game_board, player, cursor):
    """Sows the pit under the arrow; returns (board, player to move, over)."""
    result = model.sow(game_board, player, cursor)
    session.send("5")
    after, next_player, over = result
    if not over:
        session.wait_for(lambda g: board.board_of(g) == after and board.arrow_of(g) is not None and
                         board.arrow_of(g)[0] == next_player, "the sowing")
    return result


def hint(session, player, cursor, words):
    session.send("H")
    session.wait_for(lambda g: board.arrow_of(g) == (player, model.arrow_column(cursor)) and
                     g.text(WORDS_ROW) == "  " + words, f"the hint onto cursor {cursor}", timeout=WORDS_TIMEOUT)


def signed(value):
    return f"+{value}" if value > 0 else str(value)


def exact_values(args, game_board, player):
    """Each pit's exact value by the mover's cursor, from `sowpits
    --analyse`, or None where it could not say in its time."""
    position = " ".join(str(count) for count in game_board)
    result = subprocess.run([args.game, "--analyse", position, "--mover", str(player), "--time=60"],
                            capture_output=True, text=True, timeout=120)
    values = {}
    for order, line in enumerate(result.stdout.splitlines()[:6]):
        found = re.fullmatch(r"pit \d: (\d+) seeds?, value (0|[+-]\d+)", line)
        # Sowing order runs from cursor 0 (player 1) or from cursor 5 (player 2).
        cursor = order if player == 1 else 5 - order
        if found:
            values[cursor] = (int(found.group(1)), int(found.group(2)))
        elif not line.endswith("empty"):
            return None
    return values


def best_and_worst(values):
    best = max(values, key=lambda cursor: values[cursor][1])
    worst = min(values, key=lambda cursor: values[cursor][1])
    return best, worst


def seeds(count):
    return f"{count} seed" if count == 1 else f"{count} seeds"


def gave_away(values, cursor, best):
    return (f"Coach: that gave away {seeds(values[best][1] - values[cursor][1])}; best: {ORDINALS[best]} pit from "
            f"the right ({seeds(values[best][0])}).")


def cursor_of(player, order):
    """The arrow's cursor for the mover's pit `order` (1 to 6) in sowing
    order: player 1 sows from the rightmost pit, player 2 from the leftmost."""
    return order - 1 if player == 1 else 6 - order


@test
def hot_seat(args):
    """Whoever starts: H from the pit farthest from it brings the arrow onto
    the third pit in sowing order (+10), sowing it keeps the best value, and
    the first pit of the next position (-8, its sixth +10) gives 18 seeds
    away. Esc says goodbye as always."""
    with start(args) as session:
        grid = session.wait_for(lambda g: g.text(KEY_ROW) == KEY_LINE, "the hint key's line")
        player, _ = board.arrow_of(grid)
        best = cursor_of(player, 3)
        arrow_to(session, player, 5 - best)
        hint(session, player, best, "Coach: the arrow is on a best pit (+10).")
        after, again, _ = sow(session, model.START_BOARD, player, best)
        check(again == player, "the third pit's seeds end in the store")
        words_shown(session, "Coach: that move kept the best value (+10).", "after the best move")
        arrow_to(session, player, cursor_of(player, 1))
        sow(session, after, player, cursor_of(player, 1))
        words_shown(session, f"Coach: that gave away 18 seeds; best: {ORDINALS[cursor_of(player, 6)]} pit from the "
                    "right (5 seeds).", "after a losing move")
        session.send("Escape")
        session.wait_for_text("Bye Bye....")
        board.check_goodbye(session, args)


@test
def against_the_computer(args):
    """Against level 5, on the player's first two turns: H moves the arrow
    onto the best pit and sowing it keeps the best value; then the worst pit
    gives away what the analysis says. The program stays within 64 MiB."""
    with start(args, "--computer=5") as session:
        pid = session.program_pid()
        judged = set()
        for _ in range(6):
            grid = session.wait_for(lambda g: board.arrow_of(g) is not None and board.arrow_of(g)[0] == 1 or
                                    board.text_at(g, 17, 30, 4) in ("Comp", "Ann ", "It's"), "player 1's turn",
                                    timeout=20.0)
            if board.arrow_of(grid) is None:
                break
            grid = session.settled_screen()
            now = board.board_of(grid)
            values = exact_values(args, now, 1)
            if values is None:
                continue
            best, worst = best_and_worst(values)
            if "best" not in judged:
                arrow_to(session, 1, (best + 1) % 6 if best != worst else best)
                hint(session, 1, best, f"Coach: the arrow is on a best pit ({signed(values[best][1])}).")
                _, _, over = sow(session, now, 1, best)
                words_shown(session, f"Coach: that move kept the best value ({signed(values[best][1])}).",
                            "after the best move")
                judged.add("best")
            elif values[worst][1] < values[best][1]:
                arrow_to(session, 1, worst)
                _, _, over = sow(session, now, 1, worst)
                words_shown(session, gave_away(values, worst, best), "after the worst move")
                judged.add("worst")
                break
            else:
                _, _, over = sow(session, now, 1, best)
            if over:
                break
        check(judged == {"best", "worst"}, f"judged only {judged}")
        memory = peak_memory_kib(pid)
        print(f"peak resident size {memory} KiB")
        check(args.sanitized or memory < MEMORY_BOUND_KIB, f"peak resident size {memory} KiB")
        session.send("Escape")
        session.wait_for_text("Bye Bye....")
        check(session.exit_status() == 0, "exit status")


@test
def signal_while_coaching(args):
    """A signal that ends the game, sent while the coach's analysis of a
    position outside the book is under way, ends it with the terminal handed
    back, as without the coach."""
    for name in ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT"):
        with start(args) as session:
            grid = session.wait_for(lambda g: g.text(KEY_ROW) == KEY_LINE, "the hint key's line")
            player, _ = board.arrow_of(grid)
            # Two moves that pass the turn lead out of the book.
            game_board = model.START_BOARD
            for cursor in (5, 5):
                arrow_to(session, player, cursor)
                game_board, player, _ = sow(session, game_board, player, cursor)
            pid = session.program_pid()
            os.kill(pid, getattr(signal, name))
            check_restored(session, 128 + getattr(signal, name), unscrolled=True)


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of the pace of a sowing, run by CTest: against the
computer every sowing, the player's and the computer's, is shown a step at a
time, 0.1 s a step; between two players it is shown at once.

Usage: pace_tests.py --game PATH [--term TERM] TEST

The game runs in a tmux pane, read with game_pane.py's board readers; the
steps a move must show come from sowing_model.py. A sowing's time is taken
from the key that starts it (the player's), or from the first of its steps
seen on the screen (the computer's), to the first look that shows the board
it leaves. Bounds are wide, for a busy machine: only a sowing shown at once
or several times too slowly falls outside them. Exit status 0 passes, 1
fails, 77 skips (tmux is not installed).

Rows and columns count from 1.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game_pane as board  # noqa: E402
import sowing_model as model  # noqa: E402
from harness.checks import check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.tmux import Session  # noqa: E402

TESTS = Tests()
test = TESTS.test

STEP_SECONDS = 0.1
# Each step is held by the game's clock, which reads hundredths: a step may
# end up to a hundredth early.
SHORTEST_STEP = STEP_SECONDS - 0.01
# Slower than this a step is not the game's pace but a fault; the machine's
# load and the looks at the screen come on top, once a move.
SLOWEST_STEP = 3 * STEP_SECONDS
LOOK_SLACK = 0.5


class Sowing:
    """One sowing as the screen showed it: how many steps it had after its
    first (`steps`, of STEP_SECONDS each), how many of them were counted in
    `seconds`, and the steps the looks at the screen caught."""

    def __init__(self, steps, counted, seconds, seen):
        self.steps = steps
        self.counted = counted
        self.seconds = seconds
        self.seen = seen

    def __repr__(self):
        return f"{self.counted} steps in {self.seconds:.2f} s, {self.seen} of {self.steps + 1} seen"


def watch_sowing(session, before, candidates, started=None, timeout=20.0):
    """Looks at the screen as often as it can until it shows the board that
    one of the `candidates` (lists of the boards a move shows, the last the
    one it leaves) ends with. `started` is when the key that began it was
    sent; without it the time counts from the first step seen. Returns the
    Sowing, with the candidate it was."""
    deadline = time.monotonic() + timeout
    first_seen = None
    seen = {}
    while True:
        grid = session.screen()
        at = time.monotonic()
        shown = board.board_of(grid)
        if shown != before:
            for index, steps in enumerate(candidates):
                if shown in steps:
                    seen.setdefault(index, set()).add(steps.index(shown))
                    if first_seen is None:
                        first_seen = (at, steps.index(shown))
            for index, steps in enumerate(candidates):
                if shown == steps[-1] and index in seen:
                    steps_after = len(steps) - 1
                    if started is None:
                        counted = steps_after - first_seen[1]
                        seconds = at - first_seen[0]
                    else:
                        counted, seconds = steps_after, at - started
                    return Sowing(steps_after, counted, seconds, len(seen[index])), steps
        check(at < deadline, f"the sowing never ended on a board of the moves from {before}:\n{grid.dump()}")
        time.sleep(0.005)


def start_against(args):
    session = Session([args.game, "--computer=2"], term=args.term)
    try:
        session.wait_for(lambda g: g.text(board.PROMPT_ROW) == board.FIRST_PROMPT.rstrip(), "the name prompt")
        session.type("Ann")
        session.send("Enter")
        session.wait_for(lambda g: board.text_at(g, 18, 3, 8) == "Computer", "the board with Computer")
        return session
    except BaseException:
        session.close()
        raise


def fullest_pit(counts, player):
    """The cursor of the mover's fullest pit, for a long sowing."""
    return max(range(6), key=lambda cursor: counts[model.pit_of(player, cursor)])


def sow_pit(session, player, cursor, target):
    """Steps the arrow from `cursor` to `target` as a player does, a key at
    a time, each seen on the screen and the game idle again, then sends "5";
    returns when it was sent."""
    while cursor != target:
        key = "4" if target > cursor else "6"
        cursor += 1 if key == "4" else -1
        session.send(key)
        session.wait_for(lambda g, c=cursor: board.arrow_of(g) == (player, model.arrow_column(c)), "the arrow")
        session.wait_idle()
    sent = time.monotonic()
    session.send("5")
    return sent


def check_pace(what, sowings, shortest):
    """The sowings together took their steps' time, within the bounds: at
    least `shortest` seconds a step."""
    counted = sum(sowing.counted for sowing in sowings)
    seconds = sum(sowing.seconds for sowing in sowings)
    check(counted >= 8, f"{what}: too few steps to time: {sowings}")
    check(seconds >= shortest * counted,
          f"{what}: {counted} steps in {seconds:.2f} s, under {shortest} s a step: {sowings}")
    check(seconds <= SLOWEST_STEP * counted + LOOK_SLACK * len(sowings),
          f"{what}: {counted} steps in {seconds:.2f} s, far over {STEP_SECONDS} s a step: {sowings}")


@test
def sowing_against_the_computer(args):
    """Against the computer each sowing takes about 0.1 s a step, the
    player's from the "5" that starts it and the computer's from its first
    step seen, and most of the steps show on the screen: the pit emptied,
    each seed, the capture."""
    with start_against(args) as session:
        grid = session.wait_for(lambda g: board.arrow_of(g) is not None, "the arrow")
        player = board.arrow_of(grid)[0]
        if player == 1:
            session.wait_idle()
        counts, cursor = model.START_BOARD, model.START_CURSOR
        players, computers = [], []
        while len(players) < 3 or len(computers) < 3:
            if player == 1:
                target = fullest_pit(counts, 1)
                steps, player, over = model.sowing_steps(counts, 1, target)
                sent = sow_pit(session, 1, cursor, target)
                sowing, _ = watch_sowing(session, counts, [steps], started=sent)
                players.append(sowing)
                cursor = target
            else:
                moves = {c: model.sowing_steps(counts, 2, c) for c in range(6) if counts[model.pit_of(2, c)] > 0}
                sowing, steps = watch_sowing(session, counts, [result[0] for result in moves.values()])
                computers.append(sowing)
                cursor = next(c for c, result in moves.items() if result[0] == steps)
                _, player, over = moves[cursor]
            counts = steps[-1]
            if over:
                break
            if player == 1:
                # The turn is the player's once the arrow says so and the game waits.
                session.wait_for(lambda g: board.arrow_of(g) == (1, model.arrow_column(cursor)), "the player's turn")
                session.wait_idle()
        check_pace("the player's sowing", players, SHORTEST_STEP)
        # Its first step may have been on the screen a while before a look
        # caught it.
        check_pace("the computer's sowing", computers, STEP_SECONDS / 2)
        every = players + computers
        seen = sum(sowing.seen for sowing in every)
        shown = sum(sowing.steps + 1 for sowing in every)
        check(seen * 2 >= shown, f"only {seen} of the {shown} steps were on the screen when looked at: {every}")
        session.send("Escape")
        session.wait_for_text("Bye Bye....")
        check(session.exit_status() == 0, "exit status")


@test
def sowing_between_two_players(args):
    """Between two players a sowing shows at once: several sowings of the
    fullest pit, each from its "5" to the board it leaves, take together
    less than half the time they would at the computer game's pace."""
    session = board.start_game(args)
    with session:
        game = board.enter_names(session)
        sowings = []
        while len(sowings) < 6 and not game.over:
            target = fullest_pit(game.board, game.player)
            steps, _, _ = model.sowing_steps(game.board, game.player, target)
            for key in model.keys_for([target], game.cursor)[:-1]:
                board.press(session, game, key)
            before = game.board
            sent = time.monotonic()
            game.press("5")
            session.send("5")
            sowing, _ = watch_sowing(session, before, [steps], started=sent)
            session.wait_for(board.shows(game), "the board and arrow after the move")
            session.wait_idle()
            sowings.append(sowing)
        counted = sum(sowing.counted for sowing in sowings)
        seconds = sum(sowing.seconds for sowing in sowings)
        check(counted >= 20, f"too few steps to time: {sowings}")
        check(seconds < STEP_SECONDS * counted / 2,
              f"{counted} steps in {seconds:.2f} s: the two players' sowing is paced: {sowings}")
        session.send("Escape")
        session.wait_for_text("Bye Bye....")
        check(session.exit_status() == 0, "exit status")


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

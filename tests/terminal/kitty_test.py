#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Kitty's keyboard protocol, the cursor's shape and the colours a terminal
says it has end to end: the game on a pseudo-terminal whose answers this
script gives, run by CTest.

Usage: kitty_test.py --game PATH [--sanitized] TEST

The game runs on a pseudo-terminal of its own, 80 x 25, TERM=xterm-256color.
The script reads every byte the game writes, answers its queries as a
terminal would (kitty, or one that knows only the device attributes; one that
tells its cursor's shape or not), types at it and checks what it writes back
(see ../harness/pty_driver.py). Every wait has a deadline. Exit status 0
passes, 1 fails.
"""

import fcntl
import os
import re
import signal
import struct
import termios
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import ending_signals  # noqa: E402
from harness.pty_driver import PtyGame  # noqa: E402

CSI = b"\x1b["
ASK_FLAGS = CSI + b"?u"
ASK_SHAPE = b"\x1bP$q q\x1b\\"
# XTGETTCAP for colors, then for RGB.
ASK_COLOURS = b"\x1bP+q636f6c6f7273\x1b\\\x1bP+q524742\x1b\\"
ASK_ATTRIBUTES = CSI + b"c"
PUSH = CSI + b">1u"
POP = CSI + b"<u"
FLAGS_REPLY = CSI + b"?0u"
# DECSCUSR and xterm's DECRQSS answer for it: steady underline.
SET_SHAPE = re.compile(rb"\x1b\[([0-9]*) q")
STEADY_UNDERLINE = 4
SHAPE_REPLY = b"\x1bP1$r%d q\x1b\\" % STEADY_UNDERLINE
TERMINAL_DEFAULT_SHAPE = 0
ATTRIBUTES_REPLY = CSI + b"?62;22c"
KITTY_ESC = CSI + b"27u"
KITTY_SHIFT_ESC = CSI + b"27;2u"
KITTY_CTRL_C = CSI + b"99;5u"
GOODBYE = b"Bye Bye...."
PROMPT_1 = b"Player 1 Enter name...?"
PROMPT_2 = b"Player 2 Enter name...?"
# The decoder's wait for the rest of a sequence after a bare ESC, less the
# millisecond its clock may round off.
ESC_WAIT = 0.025 - 0.001

TESTS = Tests()
test = TESTS.test


class Game(PtyGame):
    """The game on a pseudo-terminal of its own, 80 x 25; `output` holds all
    it has written."""

    def __init__(self, path, term="xterm-256color"):
        super().__init__([path], term=term)


def answer_queries(game, kitty, typed=(b"", b""), shape=b""):
    """Waits for the queries, in order, and answers as kitty or as a terminal
    that knows only the device attributes, with keys typed before and between
    the answers, and the answer about the cursor's shape given; returns where
    the queries end."""
    asked, _ = game.wait_for(ASK_FLAGS)
    attributes, _ = game.wait_for(ASK_ATTRIBUTES, after=asked)
    check(game.output[asked:attributes] == ASK_FLAGS + ASK_SHAPE + ASK_COLOURS,
          f"the queries do not come together: {game.output[asked:attributes + 3]!r}")
    check(game.output.count(ASK_FLAGS) == 1, "the keyboard protocol is asked for more than once")
    game.send(typed[0] + (FLAGS_REPLY if kitty else b"") + typed[1] + shape + ATTRIBUTES_REPLY)
    return attributes + len(ASK_ATTRIBUTES)


def enter_names(game, first, second, after=0, typed_ahead=b""):
    at, _ = game.wait_for(PROMPT_1, after=after)
    if typed_ahead:
        game.wait_for_text(typed_ahead, after=at)
    game.send(first + b"\r")
    at, _ = game.wait_for(PROMPT_2, after=at)
    game.send(second + b"\r")
    # Echo comes a character at a time: the name in one piece is the board's.
    board, _ = game.wait_for(second, after=at + len(PROMPT_2))
    return at + len(PROMPT_2), board


def check_ended(game, kitty):
    status = game.end()
    check(status == 0, f"exit status {status}")
    goodbye = game.output.rfind(GOODBYE)
    if kitty:
        check(game.output.count(POP) == 1 and game.output.rfind(POP) > goodbye,
              f"{POP!r} not written once after the goodbye screen; the end: {game.output[-200:]!r}")
    else:
        check(POP not in game.output, "the keyboard protocol was popped without a push")
    errors = game.errors()
    check(not errors, f"the game wrote to standard error: {errors!r}")


@test
def kitty_escape(args):
    """Kitty answers: disambiguation is pushed, CSI 27 u is the lone Esc at
    once, and the protocol is popped at the end. Keys typed among the answers
    reach the first name."""
    with Game(args.game) as game:
        answered = answer_queries(game, kitty=True, typed=(b"An", b"n"))
        pushed, _ = game.wait_for(PUSH, after=answered)
        check(game.output.count(PUSH) == 1, "disambiguation is pushed more than once")
        named, board = enter_names(game, b"", b"Bob", after=pushed, typed_ahead=b"Ann")
        game.wait_for(b"Ann", after=named)
        game.quiet_for(0.1)
        # Then an unfinished sequence kept growing, a byte every few
        # milliseconds: the decoder never has the quiet a bare ESC waits for,
        # so the goodbye must come from CSI 27 u alone.
        sent = time.monotonic()
        game.send(KITTY_ESC + CSI + b"1")
        deadline = sent + (10 if args.sanitized else 3)
        while GOODBYE not in game.output[board:]:
            check(time.monotonic() < deadline, f"no goodbye screen after CSI 27 u: {game.output[-300:]!r}")
            game.send(b";")
            game.read(0.005)
        latency = time.monotonic() - sent
        print(f"goodbye screen {latency * 1000:.1f} ms after CSI 27 u")
        check_ended(game, kitty=True)


@test
def device_attributes_only(args):
    """A terminal without the protocol: nothing is pushed, and a bare ESC is
    the lone Esc after the usual wait."""
    with Game(args.game) as game:
        answer_queries(game, kitty=False)
        _, board = enter_names(game, b"Ann", b"Bob")
        check(PUSH not in game.output, "disambiguation pushed on a terminal that did not answer for it")
        game.quiet_for(0.1)
        sent = time.monotonic()
        game.send(b"\x1b")
        _, seen = game.wait_for(GOODBYE, after=board)
        # Without the protocol a bare ESC may begin a sequence: it counts only
        # once the decoder's wait has passed.
        latency = seen - sent
        print(f"goodbye screen {latency * 1000:.1f} ms after a bare ESC")
        check(latency >= ESC_WAIT, f"the goodbye came {latency * 1000:.1f} ms after ESC, before the wait")
        check_ended(game, kitty=False)


@test
def kitty_shift_escape(args):
    """Shift+Esc at a name prompt is an ordinary key that clears the line; it
    does not end the game."""
    with Game(args.game) as game:
        answered = answer_queries(game, kitty=True)
        pushed, _ = game.wait_for(PUSH, after=answered)
        at, _ = game.wait_for(PROMPT_1, after=pushed)
        game.send(b"Ann")
        at = game.wait_for_text(b"Ann", after=at)
        game.send(KITTY_SHIFT_ESC)
        game.send(b"Zoe\r")
        # A lone Esc would act once the line is accepted.
        try:
            at, _ = game.wait_for(PROMPT_2, after=at)
        except TestFailure:
            check(GOODBYE not in game.output, "Shift+Esc was taken for the lone Esc: the goodbye screen came")
            raise
        game.send(b"Bob\r")
        board, _ = game.wait_for(b"Zoe", after=at + len(PROMPT_2) + len(b"Bob"))
        # The board's names: the first is Zoe alone, Ann was cleared.
        drawn = game.output[at + len(PROMPT_2):]
        check(b"Ann" not in drawn, f"Ann is still part of the first name: {drawn!r}")
        game.send(KITTY_ESC)
        game.wait_for(GOODBYE, after=board)
        check_ended(game, kitty=True)


@test
def kitty_ways_out(args):
    """Every way out pops the protocol once: Break (Ctrl+C as kitty sends it),
    the end signals and a crash."""
    ways = ["Break", signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGSEGV]
    for way in ways:
        name = way if isinstance(way, str) else way.name
        with Game(args.game) as game:
            answered = answer_queries(game, kitty=True)
            pushed, _ = game.wait_for(PUSH, after=answered)
            at, _ = game.wait_for(PROMPT_1, after=pushed)
            game.send(b"ab")
            at = game.wait_for_text(b"ab", after=at)
            if way == "Break":
                game.send(KITTY_CTRL_C)
                game.wait_for_text(b"Hit any key to return to system", after=at)
                check(POP not in game.output, f"{name}: popped before the last key")
                game.send(b"x")
                expected = {0}
            else:
                os.kill(game.pid, way)
                # A sanitizer reports a crash in its own way and status.
                expected = None if way == signal.SIGSEGV and args.sanitized else {-way, 128 + way}
            status = game.end()
            check(expected is None or status in expected, f"{name}: exit status {status}, expected {expected}")
            check(game.output.count(POP) == 1 and game.output.rfind(POP) > at,
                  f"{name}: {POP!r} not written once at the end: {game.output[-200:]!r}")


@test
def kitty_signal_table(args):
    """Each signal that ends the game pops the protocol once on its way out."""
    for _, number in ending_signals():
        with Game(args.game) as game:
            answered = answer_queries(game, kitty=True)
            pushed, _ = game.wait_for(PUSH, after=answered)
            at, _ = game.wait_for(PROMPT_1, after=pushed)
            os.kill(game.pid, number)
            status = game.end()
            crash = number in (signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL)
            check((crash and args.sanitized) or status in (-number, 128 + number), f"signal {number}: status {status}")
            check(game.output.count(POP) == 1 and game.output.rfind(POP) > at,
                  f"signal {number}: {POP!r} not written once at the end: {game.output[-200:]!r}")


@test
def kitty_stop_and_continue(args):
    """A stop the game can catch (SIGTSTP, which nothing continues here, so it
    goes on at once) and one it cannot (SIGSTOP, then SIGCONT): each pops the
    protocol and pushes it again once the game goes on, so that at the end
    one pop leaves the terminal as it was."""
    with Game(args.game) as game:
        answered = answer_queries(game, kitty=True)
        at, _ = game.wait_for(PUSH, after=answered)
        at, _ = game.wait_for(PROMPT_1, after=at)
        for stop in (signal.SIGTSTP, signal.SIGSTOP):
            os.kill(game.pid, stop)
            if stop == signal.SIGSTOP:
                time.sleep(0.1)
                os.kill(game.pid, signal.SIGCONT)
            popped, _ = game.wait_for(POP, after=at)
            at, _ = game.wait_for(PUSH, after=popped)
        game.send(b"Ann")
        game.wait_for_text(b"Ann", after=at)
        game.send(KITTY_ESC + b"\r")
        game.wait_for(GOODBYE, after=at)
        status = game.end()
        check(status == 0, f"exit status {status}")
        check(game.output.count(POP) == game.output.count(PUSH) == 3,
              f"{game.output.count(PUSH)} pushes and {game.output.count(POP)} pops")
        check(game.output.rfind(POP) > game.output.rfind(PUSH), "the last push is never popped")


# Answers as kitty and xterm give them: RGB as a flag or in bits, the count
# of colours; the board's blue background shows how the game sends colours
# then (xterm-direct's, xterm-256color's, xterm's own).
RGB_FLAG = b"\x1bP1+r524742\x1b\\"
RGB_BITS = b"\x1bP1+r524742=38\x1b\\"
NO_RGB = b"\x1bP1+r524742=2D31\x1b\\"
COLORS_256 = b"\x1bP1+r636F6C6F7273=323536\x1b\\"
COLORS_16 = b"\x1bP1+r636F6C6F7273=3136\x1b\\"
UNKNOWN = b"\x1bP0+r\x1b\\"
BLUE_DIRECT = b"\x1b[48:2::0:0:170m"
BLUE_256 = b"\x1b[48;5;19m"
BLUE_ANSI = b"\x1b[44m"
COLOUR_CASES = [
    # name, TERM, the answers, the colours sent: direct, 256, 16 or 8 (the
    # name prompt's grey on blue is the same in 16 colours and in 8)
    ("RGB as a flag", "xterm-256color", COLORS_256 + RGB_FLAG, "direct"),
    ("RGB in bits, on xterm's 8 colours", "xterm", COLORS_256 + RGB_BITS, "direct"),
    ("256 colours and no RGB", "xterm", COLORS_256 + NO_RGB, "256"),
    ("16 colours, RGB unknown", "xterm", COLORS_16 + UNKNOWN, "16"),
    ("fewer than the type's", "xterm-256color", COLORS_16 + NO_RGB, "16"),
    ("both unknown", "xterm", UNKNOWN + UNKNOWN, "8"),
    ("no answer", "xterm", b"", "8"),
    ("no answer, 256 colours", "xterm-256color", b"", "256"),
]
BLUES = {"direct": BLUE_DIRECT, "256": BLUE_256, "16": BLUE_ANSI, "8": BLUE_ANSI}
COLOURS = re.compile(rb"\x1b\[([0-9;:]*)m")


def colours_sent(output):
    """The SGR sequences that set a colour."""
    return [sgr for sgr in COLOURS.findall(output)
            if any(re.fullmatch(rb"(3|4|9|10)[0-8]", number) for number in re.split(rb"[;:]", sgr))]


@test
def colours_said(args):
    """The colours the terminal says it has (XTGETTCAP) are those sent, where
    a type in the database sends them; without an answer, those of TERM's
    own type."""
    os.environ.pop("COLORTERM", None)
    os.environ.pop("NO_COLOR", None)
    for name, term, answers, depth in COLOUR_CASES:
        with Game(args.game, term) as game:
            asked, _ = game.wait_for(ASK_COLOURS)
            game.wait_for(ASK_ATTRIBUTES, after=asked)
            game.send(answers + ATTRIBUTES_REPLY)
            game.wait_for(PROMPT_1, after=asked)
            sent = [form for form in (BLUE_DIRECT, BLUE_256, BLUE_ANSI) if form in game.output]
            check(sent == [BLUES[depth]], f"{name}: the blue background went as {sent}, not {[BLUES[depth]]}")
            check(not game.errors(), f"{name}: the game wrote to standard error: {game.errors()!r}")


@test
def no_colour_over_the_answer(args):
    """NO_COLOR wins over what the terminal would say: the colours are not
    asked for, and none is sent even when an answer comes."""
    os.environ.pop("COLORTERM", None)
    os.environ["NO_COLOR"] = "1"
    with Game(args.game, "xterm") as game:
        asked, _ = game.wait_for(ASK_FLAGS)
        attributes, _ = game.wait_for(ASK_ATTRIBUTES, after=asked)
        check(ASK_COLOURS not in game.output, "the colours were asked for under NO_COLOR")
        game.send(COLORS_256 + RGB_BITS + ATTRIBUTES_REPLY)
        game.wait_for(PROMPT_1, after=attributes)
        check(not colours_sent(game.output), f"colours were sent: {colours_sent(game.output)}")


def shapes_set(output):
    """The DECSCUSR parameters written, in order (an empty one is 0)."""
    return [int(number or b"0") for number in SET_SHAPE.findall(output)]


@test
def cursor_shape(args):
    """The cursor gets back the shape the terminal said it had, or else the
    terminal's own default, after every way out: Esc, Break, a signal and a
    crash. Esc and Break leave the cursor at the output position, the last
    thing written."""
    # xterm-256color's cursor_address, to row 9 column 1 and row 7 column 1.
    ends = {"Esc": CSI + b"9;1H", "Break": CSI + b"7;1H", "SIGTERM": None, "SIGSEGV": None}
    for answered in (True, False):
        expected = STEADY_UNDERLINE if answered else TERMINAL_DEFAULT_SHAPE
        for way, last_bytes in ends.items():
            name = f"{way}, shape {'told' if answered else 'not told'}"
            with Game(args.game) as game:
                answered_at = answer_queries(game, kitty=False, shape=SHAPE_REPLY if answered else b"")
                at, _ = game.wait_for(PROMPT_1, after=answered_at)
                game.send(b"ab")
                at = game.wait_for_text(b"ab", after=at)
                shown = shapes_set(game.output[answered_at:])
                check(shown and expected not in shown, f"{name}: the prompt's cursor is shaped {shown}")
                if way == "Esc":
                    # A lone Esc, then Enter: it acts once the name is in.
                    game.send(b"\x1b")
                    game.quiet_for(0.1)
                    game.send(b"\r")
                    game.wait_for(GOODBYE, after=at)
                elif way == "Break":
                    game.send(b"\x03")
                    game.wait_for_text(b"Hit any key to return to system", after=at)
                    game.send(b"x")
                else:
                    os.kill(game.pid, getattr(signal, way))
                status = game.end()
                check(way in ("SIGTERM", "SIGSEGV") or status == 0, f"{name}: exit status {status}")
                shapes = shapes_set(game.output[at:])
                check(shapes and shapes[-1] == expected,
                      f"{name}: the cursor's shapes at the end are {shapes}, expected the last to be {expected}")
                if last_bytes is not None:
                    check(game.output.endswith(last_bytes),
                          f"{name}: the output does not end with the move {last_bytes!r}: {game.output[-60:]!r}")


@test
def shape_after_notice(args):
    """Started at 80 x 24, behind the too-small notice: once the window is
    enlarged, the name prompt's cursor has its shape at once, before any key,
    and the keys typed behind the notice typed nothing."""
    with PtyGame([args.game], term="xterm-256color", rows=24) as game:
        answered_at = answer_queries(game, kitty=False, shape=SHAPE_REPLY)
        at = game.wait_for_text(b"80 x 24", after=answered_at)
        game.send(b"xy")
        game.quiet_for(0.2)
        grown = len(game.output)
        fcntl.ioctl(game.controller, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        game.wait_for(PROMPT_1, after=grown)
        game.quiet_for(0.2)
        shown = shapes_set(game.output[grown:])
        check(shown and shown[-1] != TERMINAL_DEFAULT_SHAPE and shown[-1] != STEADY_UNDERLINE,
              f"the prompt's cursor is shaped {shown} once the window is large enough, before any key")
        check(b"xy" not in game.output[at:], "keys typed behind the notice reached the name")
        game.send(b"\x1b")
        game.quiet_for(0.1)
        game.send(b"\r")
        game.wait_for(GOODBYE, after=grown)
        check(game.end() == 0, "exit status after Esc")


if __name__ == "__main__":
    sys.exit(run_tests(TESTS))

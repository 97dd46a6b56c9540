#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of the console demo, run by CTest; the game's own are
in game_*_tests.py.

Usage: terminal_tests.py --demo PATH --game PATH [--term TERM] [--sanitized] TEST

Each test starts the program in a private tmux pane (see ../harness/tmux.py),
types at it and reads the screen. Exit status 0 passes, 1 fails, 77 skips
(tmux is not installed).
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import cpu_seconds, process_ended  # noqa: E402
from harness.tmux import PROMPT_MARKER, Session, check_restored, check_whole_screen, game_color  # noqa: E402

TESTS = Tests()
test = TESTS.test

# Terminal types that report 8 colours, where bright colours are bold.
EIGHT_COLOURS = {"xterm", "screen", "tmux", "linux"}
# The demo's glyph row: 24 25 186 1 219 127 130 0 255, then "|".
GLYPH_ROW = "\u2191\u2193\u2551\u263a\u2588\u2302\u00e9  |"
ASCII_GLYPH_ROW = "^v|o#^e  |"


def start_demo(args, **options):
    session = Session([args.demo], term=args.term, **options)
    try:
        session.wait_for_text("Name? ")
    except BaseException:
        session.close()
        raise
    return session


def check_demo_screen(args, grid, glyphs=GLYPH_ROW):
    check(grid.text(1) == "Console demo", f"row 1 is {grid.text(1)!r}")
    check(grid.text(2) == glyphs, f"glyph row is {grid.text(2)!r}, expected {glyphs!r}")
    grey, blue = game_color(args.term, "grey"), game_color(args.term, "blue")
    title = grid.cell(1, 1)
    check(title.fg == grey and title.bg == blue and not title.bold,
          f"grey on blue expected at row 1: {title}")
    # capture-pane leaves out cells blanked by an erase, so the blanks of
    # codes 0 and 255 stand for the cleared screen.
    blank = grid.cell(2, 8)
    check(blank.char == " " and blank.bg == blue, f"code 0 is a blank on blue: {blank}")
    bright = grid.cell(3, 1)
    if args.term in EIGHT_COLOURS:
        check(bright.fg == grey and bright.bold, f"bright white on 8 colours is bold grey: {bright}")
    else:
        check(bright.fg == game_color(args.term, "white") and not bright.bold, f"bright white expected: {bright}")
    check(bright.bg == blue, f"bright white on blue: {bright}")


@test
def line_editing(args):
    with start_demo(args) as session:
        check_demo_screen(args, session.screen())
        check(session.pane("#{cursor_flag}") == "1", "no cursor at the prompt")
        session.type("abc")
        session.send("Left", "Left")
        session.type("X")
        session.send("Home", "IC")
        session.type("Z")
        session.send("End", "BSpace")
        session.wait_for_text("Name? ZaX")
        deadline = time.monotonic() + 5
        while session.pane("#{cursor_x},#{cursor_y}") != "9,3" and time.monotonic() < deadline:
            time.sleep(0.02)
        check(session.pane("#{cursor_x},#{cursor_y}") == "9,3",
              f"cursor at {session.pane('#{cursor_x},#{cursor_y}')} after the line, expected 9,3 (0-based)")
        session.send("Enter")
        session.wait_for_text("Stored [ZaX]")
        session.wait_for_text("Keys:")
        deadline = time.monotonic() + 5
        while session.pane("#{cursor_flag}") != "0" and time.monotonic() < deadline:
            time.sleep(0.02)
        check(session.pane("#{cursor_flag}") == "0", "the cursor still shows after the line")


@test
def redo_from_start(args):
    with start_demo(args) as session:
        session.type("a,b")
        session.send("Enter")
        grid = session.wait_for(lambda g: g.find("Redo from start") and g.text(7) == "Name?",
                                "Redo from start and the prompt again")
        check(grid.text(4) == "Name? a,b" and grid.text(5) == "", f"the refused line stays:\n{grid.dump()}")
        session.type("ok")
        session.send("Enter")
        session.wait_for_text("Stored [ok]")


@test
def break_key(args):
    with start_demo(args) as session:
        session.type("ab")
        session.send("C-c")
        session.wait_for_text("Hit any key to return to system")
        grid = session.screen()
        check(grid.text(4) == "Name? ab*Break*", f"row 4 is {grid.text(4)!r}")
        check(grid.text(5) == "Hit any key to return to system", f"row 5 is {grid.text(5)!r}")
        check(session.file("status") is None, "the program ended before the key")
        session.type("x")
        # The shell's prompt comes on the row after the message, nothing scrolled.
        grid = check_restored(session, 0, prompt_row=6)
        expected = ["Console demo", GLYPH_ROW, "bright", "Name? ab*Break*", "Hit any key to return to system"]
        check_whole_screen(grid, expected + [""] * 19 + ["Row 25"], 25, prompt_row=6)


@test
def escape_in_line(args):
    """A lone Esc during the line acts once the line is accepted."""
    with start_demo(args, height=30) as session:
        session.send("Escape")
        # Typed apart as a person would: within 25 ms it would be Alt+N.
        time.sleep(0.1)
        session.type("n")
        session.wait_for_text("Name? n")
        session.send("Enter")
        session.wait_for_text("Bye")
        grid = check_restored(session, 0, height=30, prompt_row=2)
        # The demo's Esc handler clears the screen, writes "Bye" and a line end.
        check_whole_screen(grid, ["Bye"], 30, prompt_row=2)


@test
def escape_while_polling(args):
    """Esc with Alt is an ordinary key; a lone Esc ends the program."""
    with start_demo(args, height=30) as session:
        session.send("Enter")
        session.wait_for_text("Keys:")
        session.send("M-Escape")
        session.wait_for_text("code 27")
        session.send("Escape")
        check_whole_screen(check_restored(session, 0, height=30, prompt_row=2), ["Bye"], 30, prompt_row=2)


# tmux key names and what pollKey must return for them.
KEYS = [
    ("Up", "scan 72"), ("Down", "scan 80"), ("Left", "scan 75"), ("Right", "scan 77"),
    ("Home", "scan 71"), ("End", "scan 79"), ("PPage", "scan 73"), ("NPage", "scan 81"),
    ("IC", "scan 82"), ("DC", "scan 83"), ("C-Left", "scan 115"), ("C-Right", "scan 116"),
    ("C-End", "scan 117"), ("F1", "scan 59"), ("F4", "scan 62"), ("F5", "scan 63"),
    ("F10", "scan 68"), ("F11", "scan 133"), ("F12", "scan 134"), ("BTab", "scan 15"),
    ("M-a", "scan 30"), ("M-q", "scan 16"), ("C-c", "code 3"), ("C-z", "code 26"),
    ("C-s", "code 19"), ("C-\\", "code 28"), ("Enter", "code 13"), ("BSpace", "code 8"),
    ("Tab", "code 9"), ("4", "code 52"), ("5", "code 53"), ("6", "code 54"),
]


def key_lines(grid):
    """The demo's lines in the scrolling rows, blank ones left out."""
    return [line for line in grid.lines()[:24] if line]


@test
def keys(args):
    with start_demo(args) as session:
        session.send("Enter")
        session.wait_for_text("Keys:")
        batch = 12
        for start in range(0, len(KEYS), batch):
            names = [name for name, _ in KEYS[start:start + batch]]
            expected = [shown for _, shown in KEYS[start:start + batch]]
            session.send(*names)

            def shows_batch(grid):
                return key_lines(grid)[-len(expected):] == expected

            try:
                session.wait_for(shows_batch, f"the keys {names}")
            except TestFailure as failure:
                lines = key_lines(session.screen())
                raise TestFailure(f"keys {names}\nexpected {expected}\ngot      {lines[-len(expected):]}") \
                    from failure
        session.type("\u00e9\u00fc")
        session.wait_for(lambda g: key_lines(g)[-2:] == ["code 130", "code 129"],
                         "e acute and u diaeresis as codes 130 and 129")


@test
def signals(args):
    """Signals from outside end the program by that signal, and crash signals
    too, with the terminal handed back first and nothing scrolled: row 25
    stays. A sanitizer reports a crash signal in its own way and status."""
    for name in ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT", "SIGSEGV", "SIGABRT"):
        number = getattr(signal, name)
        crash = name in ("SIGSEGV", "SIGABRT")
        own_way = crash and args.sanitized
        with start_demo(args) as session:
            session.type("ab")
            session.wait_for_text("Name? ab")
            os.kill(session.program_pid(), number)
            try:
                check_restored(session, None if own_way else 128 + number,
                               screen_rows=[(4, "Name? ab"), (25, "Row 25")], quiet=not own_way, unscrolled=True)
            except TestFailure as failure:
                raise TestFailure(f"{name}: {failure}") from failure


@test
def hang_up(args):
    """Closing the pane hangs the terminal up: the program ends at once, by
    SIGHUP or, where SIGHUP is ignored, by the end of input."""
    for setup in ("", "trap '' HUP"):
        with Session([args.demo], term=args.term, shell_setup=setup) as session:
            session.wait_for_text("Name? ")
            pid = session.program_pid()
            session.tmux("kill-pane", "-t", "test")
            deadline = time.monotonic() + 3
            while not process_ended(pid) and time.monotonic() < deadline:
                time.sleep(0.02)
            check(process_ended(pid), f"the program still runs after the hang-up ({setup or 'SIGHUP default'})")


@test
def idle_cpu(args):
    """Waiting at the prompt and in the key loop takes well under 1 % of a core."""
    with start_demo(args) as session:
        pid = session.program_pid()
        for phase in ("the prompt", "the key loop"):
            # What it does on the way there (a sanitized build is slow to
            # start) is not waiting.
            session.wait_idle()
            before, started = cpu_seconds(pid), time.monotonic()
            time.sleep(2)
            used, elapsed = cpu_seconds(pid) - before, time.monotonic() - started
            share = used / elapsed
            check(share < 0.005, f"at {phase} the program used {share:.2%} of a core ({used * 1000:.1f} ms)")
            session.send("Enter")
            session.wait_for_text("Keys:")


@test
def resize(args):
    with start_demo(args) as session:
        session.resize(60, 20)
        session.wait_for_text("this one is 60 x 20.")
        # Typed behind the notice, where nobody sees it: typed nothing.
        session.type("p")
        time.sleep(0.2)
        session.resize(80, 25)
        grid = session.wait_for_text("Name?")
        session.wait_idle()
        check("Name? p" not in "\n".join(session.screen().lines()),
              f"a key typed behind the notice was taken:\n{session.screen().dump()}")
        session.type("q")
        grid = session.wait_for_text("Name? q")
        check_demo_screen(args, grid)
        session.resize(100, 30)
        grid = session.wait_for_text("Name? q")
        check_demo_screen(args, grid)
        check(grid.text(26) == "", f"nothing below the screen:\n{grid.dump()}")


@test
def ascii_locale(args):
    """Without UTF-8 every code is one ASCII look-alike: the layout stays."""
    with Session([args.demo], term=args.term, lang="C") as session:
        grid = session.wait_for_text("Name? ")
        check_demo_screen(args, grid, glyphs=ASCII_GLYPH_ROW)


@test
def no_terminal(args):
    """Without a terminal: one line on standard error, status 1, no escapes."""
    with tempfile.TemporaryFile() as output:
        result = subprocess.run([args.demo], stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.PIPE,
                                timeout=5)
        output.seek(0)
        written = output.read()
    errors = result.stderr.decode(errors="replace")
    check(result.returncode == 1, f"exit status {result.returncode}")
    check(errors.count("\n") == 1 and "not a terminal" in errors, f"standard error: {errors!r}")
    check(written == b"" and b"\x1b" not in result.stderr, f"output {written!r}")


@test
def unusable_terminals(args):
    """Output to a file, an unknown, a dumb or no terminal type: the message,
    status 1, and the terminal untouched; every problem of the terminal type
    adds a line saying how to go on, and no message loses a character."""
    cases = [
        ("output to a file", "", "> out", "standard output is not a terminal"),
        ("unknown type", "TERM=no-such-terminal; export TERM", "",
         "terminal type 'no-such-terminal' is not in the terminfo database"),
        ("dumb terminal", "TERM=dumb; export TERM", "", "terminal type 'dumb' cannot move the cursor"),
        ("no TERM", "unset TERM", "", "TERM is not set"),
        ("empty TERM", "TERM=; export TERM", "", "TERM is empty"),
    ]
    program = os.path.basename(args.demo)
    for name, setup, redirect, message in cases:
        with Session([args.demo], term=args.term, shell_setup=setup, redirect=redirect) as session:
            status = session.exit_status()
            errors = session.file("stderr") or ""
            check(status == 1, f"{name}: exit status {status}")
            expected = [f"{program}: {message}"]
            if not redirect:
                expected.append(f"{program}: to play with another terminal type: TERM=xterm-256color {program}")
            lines = errors.split("\n")
            check(lines[-1] == "" and len(lines) == len(expected) + 1 and
                  all(line.startswith(start) for line, start in zip(lines, expected)) and "\x1b" not in errors,
                  f"{name}: standard error {errors!r}, expected lines starting {expected}")
            grid = session.wait_for_text(PROMPT_MARKER)
            check(grid.find(PROMPT_MARKER) == 1 and all(line == "" for line in grid.lines()[1:]),
                  f"{name}: the terminal was written to:\n{grid.dump()}")
            check(session.pane("#{cursor_flag}") == "1", f"{name}: the cursor was hidden")
            check(not (session.file("out") or ""), f"{name}: output {session.file('out')!r}")


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

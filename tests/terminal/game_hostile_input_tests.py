#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real-terminal tests of hostile input, run by CTest: bytes no keyboard
sends, terminal controls typed as a name, huge pastes at a prompt and in
play, and floods of megabytes at the board and in the wipe.

Usage: game_hostile_input_tests.py --game PATH [--term TERM] [--size COLUMNSxROWS] TEST

The game is started and read as game_pane.py says, which also gives the
exit status.
"""

import os
import signal
import sys
import time
import unicodedata

# The tests run from the source tree, which must stay clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import sowing_model as model  # noqa: E402
from game_pane import (FIRST_PROMPT, PROMPT_ROW, SECOND_PROMPT, TITLE, UNDERLINE, board_of, enter_names,  # noqa: E402
                       play_round, press, reach_the_wipe, read_first_player, shows, start_game, text_at)
from harness.checks import check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import bytes_read, peak_memory_kib  # noqa: E402
from harness.tmux import terminal_modes  # noqa: E402

TESTS = Tests()
test = TESTS.test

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


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, pane=True))

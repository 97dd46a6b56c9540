#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game in a private tmux pane, for the web tests to compare with.

Usage: tmux_screen.py GAME

Starts GAME in an 80 x 25 pane with TERM=xterm-256color, as the web server
runs it, then reads one JSON command a line from standard input and answers
each with one JSON line:
  {"type": TEXT}       types TEXT literally          -> {"ok": true}
  {"send": [KEY...]}   sends tmux key names          -> {"ok": true}
  {"pid": true}        the game's process id         -> {"pid": N}
  {"screen": true}     the pane's cells              -> {"rows": [[CELL...]...]}
  {"ended": true}      waits for the game's end and the shell's marker after it
                                                     -> {"status": N}
A CELL is [char, fg, bg, bold], fg and bg a colour number, [r, g, b] or null
for the terminal's default; null for a cell tmux does not report (one erased
to the end of its row). A failure answers {"error": TEXT}. End of input ends
the session.
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "terminal"))

from tmux_session import PROMPT_MARKER, Session  # noqa: E402

ROWS, COLUMNS = 25, 80


def cells(grid):
    rows = []
    for row in range(1, ROWS + 1):
        line = []
        for column in range(1, COLUMNS + 1):
            if grid.used(row, column):
                cell = grid.cell(row, column)
                line.append([cell.char, cell.fg, cell.bg, cell.bold])
            else:
                line.append(None)
        rows.append(line)
    return rows


def answer(session, command):
    if "type" in command:
        session.type(command["type"])
        return {"ok": True}
    if "send" in command:
        session.send(*command["send"])
        return {"ok": True}
    if "pid" in command:
        return {"pid": session.program_pid()}
    if "screen" in command:
        return {"rows": cells(session.screen())}
    if "ended" in command:
        status = session.exit_status()
        session.wait_for_text(PROMPT_MARKER)
        return {"status": status}
    return {"error": f"unknown command {command!r}"}


def main():
    with Session([sys.argv[1]], term="xterm-256color", lang="C.UTF-8") as session:
        print(json.dumps({"ready": True}), flush=True)
        for line in sys.stdin:
            try:
                reply = answer(session, json.loads(line))
            except Exception as error:  # noqa: BLE001 - the caller reports it
                reply = {"error": str(error)}
            print(json.dumps(reply), flush=True)


if __name__ == "__main__":
    main()

# SPDX-License-Identifier: MIT
"""A captured tmux pane as a grid of cells: capture-pane -p -e output read
into characters, colours and boldness. Rows and columns count from 1."""

import re


class Cell:
    __slots__ = ("char", "fg", "bg", "bold")

    def __init__(self, char=" ", fg=None, bg=None, bold=False):
        self.char, self.fg, self.bg, self.bold = char, fg, bg, bold

    def __repr__(self):
        return f"Cell({self.char!r}, fg={self.fg}, bg={self.bg}, bold={self.bold})"


class Grid:
    """The cells of a captured pane; None colours are the terminal's default.
    A row holds the cells up to the last one the terminal has used; cells
    after it were never written or were erased, and read as default blanks."""

    def __init__(self, rows):
        self.rows = rows

    def used(self, row, column):
        return row - 1 < len(self.rows) and column - 1 < len(self.rows[row - 1])

    def cell(self, row, column):
        line = self.rows[row - 1] if row - 1 < len(self.rows) else []
        return line[column - 1] if column - 1 < len(line) else Cell()

    def text(self, row):
        if row - 1 >= len(self.rows):
            return ""
        return "".join(cell.char for cell in self.rows[row - 1]).rstrip()

    def lines(self):
        return [self.text(row) for row in range(1, len(self.rows) + 1)]

    def find(self, text):
        """The first row holding text (trailing blanks included), or None."""
        for row, cells in enumerate(self.rows, start=1):
            if text in "".join(cell.char for cell in cells):
                return row
        return None

    def dump(self):
        return "\n".join(f"{row:2}|{line}" for row, line in enumerate(self.lines(), start=1))


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;:?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|.)")


def _apply_sgr(parameters, state):
    values = [int(p) if p.isdigit() else 0 for p in re.split("[;:]", parameters)] if parameters else [0]
    index = 0
    while index < len(values):
        value = values[index]
        if value == 0:
            state.update(fg=None, bg=None, bold=False)
        elif value == 1:
            state["bold"] = True
        elif value == 22:
            state["bold"] = False
        elif 30 <= value <= 37:
            state["fg"] = value - 30
        elif value == 39:
            state["fg"] = None
        elif 40 <= value <= 47:
            state["bg"] = value - 40
        elif value == 49:
            state["bg"] = None
        elif 90 <= value <= 97:
            state["fg"] = value - 90 + 8
        elif 100 <= value <= 107:
            state["bg"] = value - 100 + 8
        elif value in (38, 48) and index + 2 < len(values) and values[index + 1] == 5:
            state["fg" if value == 38 else "bg"] = values[index + 2]
            index += 2
        elif value in (38, 48) and index + 4 < len(values) and values[index + 1] == 2:
            state["fg" if value == 38 else "bg"] = tuple(values[index + 2 : index + 5])
            index += 4
        index += 1


def parse_capture(text):
    """Rows of cells from capture-pane -p -e output."""
    rows = []
    # capture-pane carries attributes over from one line to the next.
    state = {"fg": None, "bg": None, "bold": False}
    for line in text.removesuffix("\n").split("\n"):
        cells = []
        position = 0
        while position < len(line):
            if line[position] == "\x1b":
                match = _SGR.match(line, position)
                if match:
                    _apply_sgr(match.group(1), state)
                    position = match.end()
                    continue
                match = _OTHER_ESCAPE.match(line, position)
                position = match.end() if match else position + 1
                continue
            cells.append(Cell(line[position], state["fg"], state["bg"], state["bold"]))
            position += 1
        rows.append(cells)
    return Grid(rows)

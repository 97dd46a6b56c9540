# SPDX-License-Identifier: MIT
"""A program in a real terminal for one test: a private tmux server.

Each Session starts its own tmux server (-L, a private TMUX_TMPDIR, no
configuration file) with one 80 x 25 pane (or another size) whose terminal type
is set explicitly. The program runs under a small shell script that records its
process id, its exit status and the terminal's modes after it (stty -a), then
prints a marker where the shell prompt would come and waits, so the pane and
its cursor can still be read after the program has ended.

Screens are read with capture-pane -e into a grid of cells (see capture.py);
rows and columns count from 1. Every wait has a deadline and fails with the
screen it last saw. Asked to, a session also keeps every byte written to the
pane, from the program's first on (written()).

Also here: GNU screen in place of the pane's program, how a capture shows the
PC's colours, and the check that a program has handed the terminal back.
"""

import fcntl
import os
import shlex
import shutil
import signal
import subprocess
import struct
import tempfile
import termios
import time

from .capture import parse_capture
from .checks import Skip, TestFailure, check
from .process import end_processes, idle, process_ended, session_members, state

PROMPT_MARKER = "PROMPT>"


class Session:
    pane_session = None

    def __init__(self, argv, term="tmux-256color", width=80, height=25, lang="C.UTF-8",
                 shell_setup="", redirect="", record=False):
        if shutil.which("tmux") is None:
            raise Skip("tmux is not installed")
        self.directory = tempfile.mkdtemp(prefix="sowpits-terminal-")
        self.name = f"sowpits-{os.getpid()}-{os.path.basename(self.directory)}"
        # COLORTERM chooses the colours as much as the terminal type does:
        # only a test's own setup sets it.
        self.environment = {key: value for key, value in os.environ.items()
                            if not key.startswith("TMUX") and key != "COLORTERM"}
        self.environment["TMUX_TMPDIR"] = self.directory
        self.record = record
        script = os.path.join(self.directory, "run.sh")
        program = " ".join(shlex.quote(arg) for arg in argv)
        with open(script, "w") as out:
            out.write(
                "cd " + shlex.quote(self.directory) + " || exit 1\n"
                "ulimit -c 0\n"
                f"LANG={shlex.quote(lang)}; export LANG; unset LC_ALL LC_CTYPE\n"
                f"{shell_setup}\n"
                # The shell's own report of a signal ("Terminated") goes nowhere.
                f"sh -c 'exec 2> stderr; echo $$ > pid; exec \"$@\"' program {program} {redirect} 2> /dev/null\n"
                "echo $? > status.new && mv status.new status\n"
                "stty -a > stty 2>&1\n"
                f"printf '%s' '{PROMPT_MARKER}'\n"
                "exec sleep 600\n"
            )
        try:
            self._start("/bin/sh " + shlex.quote(script), term, width, height)
        except BaseException:
            self.close()
            raise

    def _start(self, command, term, width, height):
        self.tmux(
            "start-server", ";",
            "set", "-g", "default-terminal", term, ";",
            "set", "-g", "default-shell", "/bin/sh", ";",
            "set", "-g", "status", "off", ";",
            "set", "-g", "remain-on-exit", "on", ";",
            "set", "-g", "remain-on-exit-format", "", ";",
            "new-session", "-d", "-x", str(width), "-y", str(height), "-s", "test", command,
            # In the same command list, before tmux reads anything the pane writes.
            *([";", "pipe-pane", "-o", "-t", "test", "cat > " + shlex.quote(self._path("written"))]
              if self.record else []),
        )
        self.note_pane()

    def note_pane(self):
        """Notes the session of the pane's processes, whose leader the pane's
        own process is, to end them all at the close: also those that outlive
        the pane, such as a shell that ignores the hang-up."""
        self.pane_session = int(self.pane("#{pane_pid}"))

    def _path(self, name):
        return os.path.join(self.directory, name)

    def written(self):
        """The bytes written to the pane so far (a recording session's)."""
        with open(self._path("written"), "rb") as source:
            return source.read()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        subprocess.run(["tmux", "-L", self.name, "-f", "/dev/null", "kill-server"],
                       env=self.environment, capture_output=True)
        if self.pane_session is not None:
            end_processes(session_members(self.pane_session))
        # A program that survives its terminal (the fault a hang-up test
        # looks for) is ended here, not left running.
        pid = (self.file("pid") or "").strip()
        if pid.isdigit() and not process_ended(int(pid)):
            try:
                os.kill(int(pid), signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.directory, ignore_errors=True)

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-L", self.name, "-f", "/dev/null", *args],
                                env=self.environment, capture_output=True, text=True, timeout=10)
        check(result.returncode == 0, f"tmux {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def screen(self):
        return parse_capture(self.tmux("capture-pane", "-p", "-e", "-N", "-t", "test"))

    def pane(self, format_string):
        return self.tmux("display-message", "-p", "-t", "test", format_string).strip()

    def send(self, *keys):
        self.tmux("send-keys", "-t", "test", *keys)

    def type(self, text):
        self.tmux("send-keys", "-t", "test", "-l", text)

    def send_bytes(self, data):
        """Raw bytes, as a terminal would pass them on; one read if short."""
        for start in range(0, len(data), 256):
            self.tmux("send-keys", "-t", "test", "-H", *(f"{byte:02x}" for byte in data[start:start + 256]))

    def paste(self, data):
        """Bytes of any length in one go, through a tmux paste buffer (kept
        as they are: no line feed becomes a carriage return)."""
        path = os.path.join(self.directory, "paste")
        with open(path, "wb") as out:
            out.write(data)
        self.tmux("load-buffer", "-b", "paste", path, ";", "paste-buffer", "-d", "-r", "-b", "paste", "-t", "test")

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "test", "-x", str(width), "-y", str(height))

    def wait_for(self, predicate, what, timeout=5.0, interval=0.02):
        """Polls the screen every interval seconds until predicate(grid)
        holds; returns the grid."""
        deadline = time.monotonic() + timeout
        while True:
            grid = self.screen()
            if predicate(grid):
                return grid
            if time.monotonic() > deadline:
                raise TestFailure(f"timed out waiting for {what}; the screen:\n{grid.dump()}")
            time.sleep(interval)

    def wait_for_text(self, text, timeout=5.0):
        return self.wait_for(lambda grid: grid.find(text) is not None, repr(text), timeout)

    def file(self, name):
        path = os.path.join(self.directory, name)
        if not os.path.exists(path):
            return None
        with open(path, errors="replace") as source:
            return source.read()

    def wait_for_file(self, name, what, timeout=5.0):
        deadline = time.monotonic() + timeout
        while True:
            content = self.file(name)
            if content:
                return content
            if time.monotonic() > deadline:
                raise TestFailure(f"timed out waiting for {what}; the screen:\n{self.screen().dump()}")
            time.sleep(0.02)

    def program_pid(self):
        return int(self.wait_for_file("pid", "the program to start").strip())

    def wait_idle(self, timeout=5.0):
        """Waits until the program sleeps with nothing to do: it has finished
        what the last key asked for and waits for the next one."""
        pid = self.program_pid()
        deadline = time.monotonic() + timeout
        while not idle(pid):
            if process_ended(pid):
                raise TestFailure(f"the program has ended; the screen:\n{self.screen().dump()}")
            if time.monotonic() > deadline:
                raise TestFailure(f"the program stays busy; the screen:\n{self.screen().dump()}")

    def unread_output(self):
        """How many bytes the program has written that tmux has not yet read
        (its terminal's output queue)."""
        device = os.open(self.pane("#{pane_tty}"), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return struct.unpack("i", fcntl.ioctl(device, termios.TIOCOUTQ, bytes(4)))[0]
        finally:
            os.close(device)

    def settled_screen(self, timeout=5.0):
        """The screen once the program waits for a key and tmux has read and
        drawn all it wrote."""
        self.wait_idle(timeout)
        deadline = time.monotonic() + timeout
        while self.unread_output() > 0:
            if time.monotonic() > deadline:
                raise TestFailure(f"the program's output was never read; the screen:\n{self.screen().dump()}")
            time.sleep(0.001)
        return self.screen()

    def held_screen(self, pid, timeout=5.0):
        """The screen of a program sent SIGSTOP, once it has stopped and tmux
        has read and drawn all it wrote: a look at the screen alone lags
        behind the program by what tmux has yet to read."""
        deadline = time.monotonic() + timeout
        while state(pid) != "T" or self.unread_output() > 0:
            if time.monotonic() > deadline:
                raise TestFailure(f"the program did not stop, or its output was never read; the screen:\n"
                                  f"{self.screen().dump()}")
            time.sleep(0.001)
        return self.screen()

    def exit_status(self, timeout=5.0):
        return int(self.wait_for_file("status", "the program to end", timeout).strip())


# The PC's colours as the game asks a terminal type for them: ANSI's numbers
# with 8 or 16 colours, xterm's palette entries above 15 with 256 (themes
# leave those alone), and the colours themselves where terminfo has RGB.
PC_COLORS = {  # name: (ANSI, 256-colour entry, RGB)
    "grey": (7, 248, (0xAA, 0xAA, 0xAA)),
    "blue": (4, 19, (0x00, 0x00, 0xAA)),
    "white": (15, 231, (0xFF, 0xFF, 0xFF)),
}


def color_count(term):
    result = subprocess.run(["tput", "-T", term, "colors"], capture_output=True, text=True)
    return int(result.stdout.strip() or 0) if result.returncode == 0 else 0


def game_color(term, name):
    """How a capture shows the PC colour `name` on terminal type `term`."""
    ansi, palette, rgb = PC_COLORS[name]
    direct = subprocess.run(["tput", "-T", term, "RGB"], capture_output=True).returncode == 0
    if direct:
        return rgb
    return palette if color_count(term) >= 256 else ansi


class ScreenSession(Session):
    """The program in GNU screen instead: screen runs the same script in its
    one window, and is itself attached in a tmux pane of the size given (a
    detached screen is 80 x 24 whatever it is told), so that its window is
    exactly that size and follows the pane's resizes. Keys typed into the
    pane pass through screen as a user's would.

    screen's own reading of the program's output comes back through its
    hardcopy command, one byte a cell: the low byte of each character
    (U+2551 comes back as "Q"). The pane, read as usual, shows what screen
    draws: every glyph and its colours, but through tmux as well."""

    SCREEN_TERMINAL = "xterm-256color"

    def _start(self, command, term, width, height):
        if shutil.which("screen") is None:
            raise Skip("GNU screen is not installed")
        sockets = os.path.join(self.directory, "screens")
        os.mkdir(sockets, 0o700)
        self.environment["SCREENDIR"] = sockets
        settings = os.path.join(self.directory, "screenrc")
        with open(settings, "w") as out:
            # No start message, no scrollback, no bell or message line over
            # the window, UTF-8 as in the pane, narrow ambiguous glyphs; and
            # no session left behind when the pane closes.
            out.write("startup_message off\nautodetach off\ndefutf8 on\ncjkwidth off\ndefscrollback 0\nvbell off\n"
                      f"bell_msg ''\nmsgwait 0\naltscreen off\nterm {term}\n")
        super()._start(f"env LANG=C.UTF-8 screen -c {shlex.quote(settings)} -S game {command}",
                       self.SCREEN_TERMINAL, width, height)

    def hardcopy(self, timeout=5.0):
        """screen's window, one bytes object a row, trailing blanks left out."""
        path = os.path.join(self.directory, "hardcopy")
        if os.path.exists(path):
            os.remove(path)
        result = subprocess.run(["screen", "-S", "game", "-X", "hardcopy", path], env=self.environment,
                                capture_output=True, timeout=10)
        check(result.returncode == 0, f"screen -X hardcopy failed: {result.stdout!r} {result.stderr!r}")
        # screen writes the file after the command has returned.
        height = int(self.pane("#{pane_height}"))
        deadline = time.monotonic() + timeout
        while True:
            if os.path.exists(path):
                with open(path, "rb") as source:
                    rows = source.read().split(b"\n")
                if len(rows) > height:
                    return [row.rstrip(b" ") for row in rows[:height]]
            check(time.monotonic() < deadline, "screen wrote no hardcopy")
            time.sleep(0.02)


def as_hardcopy(grid, height):
    """The rows of a grid as screen's hardcopy gives them."""
    return [bytes(ord(char) & 0xFF for char in grid.text(row)) for row in range(1, height + 1)]


# Terminal modes a program may change, as tmux reports them for the pane.
MODE_FORMATS = ("alternate_on", "cursor_flag", "insert_flag", "keypad_cursor_flag", "keypad_flag",
                "mouse_any_flag", "mouse_sgr_flag", "origin_flag", "wrap_flag", "scroll_region_upper",
                "scroll_region_lower", "pane_title")


def terminal_modes(session):
    values = session.pane("\t".join("#{" + name + "}" for name in MODE_FORMATS)).split("\t")
    return dict(zip(MODE_FORMATS, values))


def check_restored(session, status, height=25, screen_rows=(), quiet=True, prompt_row=None, unscrolled=False):
    """The program ended with `status` (None: any) and left the terminal as it
    was; quiet: it wrote nothing to standard error.

    prompt_row: where an end the program shows leaves the cursor, and so the
    shell's prompt (column 1), with nothing scrolled. unscrolled: an end by a
    signal, which leaves the cursor at the output position of the program's
    screen, wherever that is, with nothing scrolled either. Neither, for the
    other ends (hang-ups, stops): the prompt comes below the program's 25
    rows, and on a 25-row pane its line end has moved them up one.

    screen_rows: (row, text) pairs of the program's last screen, rows as the
    program wrote them. Returns the screen with the shell's prompt marker on it.
    """
    actual = session.exit_status()
    check(status is None or actual == status, f"exit status {actual}, expected {status}")
    grid = session.wait_for_text(PROMPT_MARKER)
    shift = 1 if height <= 25 and prompt_row is None and not unscrolled else 0
    for row, text in screen_rows:
        shown = grid.text(row - shift)
        check(text in shown, f"the last screen is gone: row {row - shift} is {shown!r}, expected {text!r}\n"
                             f"{grid.dump()}")
    marker_row = grid.find(PROMPT_MARKER)
    marker_column = 1
    if unscrolled:
        check(marker_row is not None and marker_row <= min(height, 25),
              f"the shell prompt is on row {marker_row}, expected within the program's rows\n{grid.dump()}")
        marker_column = grid.text(marker_row).find(PROMPT_MARKER) + 1
    else:
        # A window of fewer than 25 rows has scrolled up one under the prompt.
        expected_row = prompt_row if prompt_row is not None else height if height <= 25 else 26
        check(marker_row == expected_row and grid.text(marker_row).startswith(PROMPT_MARKER),
              f"the shell prompt is on row {marker_row}, expected row {expected_row} column 1\n{grid.dump()}")
    # What the shell writes after the program comes in the terminal's own colours.
    for column in range(marker_column, marker_column + len(PROMPT_MARKER)):
        cell = grid.cell(marker_row, column)
        check(cell.fg is None and cell.bg is None and not cell.bold,
              f"attributes not reset: the shell's prompt shows as {cell}")
    modes = terminal_modes(session)
    for name, value in (("alternate_on", "0"), ("cursor_flag", "1"), ("keypad_flag", "0"),
                        ("keypad_cursor_flag", "0"), ("insert_flag", "0"), ("origin_flag", "0"),
                        ("scroll_region_upper", "0"), ("scroll_region_lower", str(height - 1))):
        check(modes[name] == value, f"terminal mode {name} is {modes[name]} after the program, expected {value}")
    modes = session.wait_for_file("stty", "stty -a after the program").split()
    for mode in ("echo", "icanon", "isig", "ixon", "icrnl", "opost"):
        check(mode in modes and f"-{mode}" not in modes, f"terminal mode {mode} not restored: {modes}")
    errors = session.file("stderr")
    check(not quiet or not errors, f"the program wrote to standard error: {errors!r}")
    return grid


def check_whole_screen(grid, expected, height, prompt_row):
    """Every row of the pane, 1 to its last, shows what `expected` (the
    program's rows 1 to 25, trailing blanks left out) says, with the shell's
    prompt marker at the start of prompt_row and nothing below the program's
    rows."""
    rows = list(expected) + [""] * (max(height, len(expected)) - len(expected))
    rows[prompt_row - 1] = PROMPT_MARKER + rows[prompt_row - 1][len(PROMPT_MARKER):]
    shown = [grid.text(row) for row in range(1, height + 1)]
    differing = [row for row in range(1, height + 1) if shown[row - 1] != rows[row - 1]]
    check(not differing, f"the final screen differs in rows {differing}:\n{grid.dump()}\nexpected:\n" +
          "\n".join(f"{row:2}|{line}" for row, line in enumerate(rows[:height], start=1)))

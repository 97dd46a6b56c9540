#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game in a real xterm under Xvfb, run by CTest: the screenful the
shell showed before the game stays in xterm's scrollback after it; the
colours the game sends are those xterm says it has, when it answers; with
--mouse a click of the X server's pointer plays a pit.

Usage: xterm_test.py --game PATH [--sanitized] TEST

xterm writes its whole text, scrollback first, to a file when told to
(its print-everything action, bound to F9 here); keys and clicks come
through xdotool.
Skipped where xterm, Xvfb or xdotool is missing. Exit status 0 passes, 1
fails, 77 skips.
"""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.checks import Skip, TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import descendants, end_processes  # noqa: E402

TESTS = Tests()
test = TESTS.test

SHELL_LINES = [f"shell line {number}" for number in range(1, 6)]
PROMPT = "Player 1 Enter name...?"
GOODBYE = "Bye Bye...."


class Xterm:
    """An xterm of 80 x 25 on a private X server, running the command."""

    def __init__(self, command, directory, resources=(), send_events=True):
        for tool in ("xterm", "Xvfb", "xdotool"):
            if shutil.which(tool) is None:
                raise Skip(f"{tool} is not installed")
        self.directory = directory
        self.send_events = send_events
        self.printed = os.path.join(directory, "printed")
        read_end, write_end = os.pipe()
        # An X server resets whenever its last client leaves, as every
        # xdotool call does, and refuses the xterm that connects meanwhile.
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                                        "-screen", "0", "1024x768x24"], pass_fds=(write_end,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.xterm = None
        try:
            self._open_window(read_end, command, resources, send_events)
        except BaseException:
            self.close()
            raise

    def _open_window(self, read_end, command, resources, send_events):
        with os.fdopen(read_end, "rb") as answer:
            number = answer.readline().strip()
        check(number.isdigit(), "Xvfb did not start")
        self.environment = {**os.environ, "DISPLAY": f":{number.decode()}"}
        # Keys sent as events (and so text()) need allowSendEvents, which
        # turns the terminal's answers to capability queries off.
        resources = [
            f"XTerm*allowSendEvents: {'true' if send_events else 'false'}",
            # The file appears whole once xterm has closed the pipe.
            f"XTerm*printerCommand: cat > {shlex.quote(self.printed)}.part && "
            f"mv {shlex.quote(self.printed)}.part {shlex.quote(self.printed)}",
            "XTerm*printAttributes: 0",
            "XTerm*VT100.translations: #override <Key>F9: print-everything()",
            *resources,
        ]
        arguments = ["xterm", "-geometry", "80x25"]
        for resource in resources:
            arguments += ["-xrm", resource]
        self.errors = os.path.join(self.directory, "xterm-errors")
        with open(self.errors, "wb") as errors:
            self.xterm = subprocess.Popen(arguments + ["-e", "sh", "-c", command], env=self.environment,
                                          stdout=subprocess.DEVNULL, stderr=errors)
        self.window = None
        # A machine busy with other tests may take a while to map it. A key
        # sent to the window before it is mapped is lost.
        deadline = time.monotonic() + 30
        while self.window is None and time.monotonic() < deadline:
            if self.xterm.poll() is not None:
                with open(self.errors, errors="replace") as errors:
                    said = errors.read().strip().split("\n")[-1]
                raise TestFailure(f"xterm ended with status {self.xterm.returncode} before its window showed: {said}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.xterm.pid)],
                                   env=self.environment, capture_output=True, text=True)
            self.window = found.stdout.split()[0] if found.stdout.split() else None
            time.sleep(0.05)
        check(self.window is not None, "xterm's window never showed")
        if not send_events:
            # Real input goes where the pointer is, with no window manager to
            # give the focus.
            self.xdotool("mousemove", "--window", self.window, "10", "10")

    def xdotool(self, *arguments):
        done = subprocess.run(["xdotool", *arguments], env=self.environment, capture_output=True, text=True)
        check(done.returncode == 0, f"xdotool {' '.join(arguments)} failed: {done.stderr.strip()}")
        return done.stdout

    def key(self, *names):
        """Keys as events sent to the window, or without allowSendEvents as
        real input (the X server's test extension), which xterm always takes."""
        for name in names:
            self.xdotool("key", *(["--window", self.window] if self.send_events else []), name)

    def click(self, row, column):
        """A real click of the first button on the cell (rows and columns
        from 1), xterm's cells filling its window within a border of 2
        pixels; the pointer stays there."""
        border = 2
        size = dict(line.split("=") for line in self.xdotool("getwindowgeometry", "--shell", self.window).split())
        width = (int(size["WIDTH"]) - 2 * border) / 80
        height = (int(size["HEIGHT"]) - 2 * border) / 25
        x = border + int((column - 0.5) * width)
        y = border + int((row - 0.5) * height)
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def text(self):
        """All xterm holds, scrollback first, as it prints it."""
        if os.path.exists(self.printed):
            os.remove(self.printed)
        self.key("F9")
        # Printing starts a shell and cat, slow to come on a busy machine.
        deadline = time.monotonic() + 15
        while not os.path.exists(self.printed):
            if time.monotonic() > deadline:
                raise TestFailure("xterm printed nothing")
            time.sleep(0.02)
        with open(self.printed, errors="replace") as printed:
            return printed.read().split("\n")

    def wait_for_text(self, text, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            lines = self.text()
            if any(text in line for line in lines):
                return lines
            if time.monotonic() > deadline:
                raise TestFailure(f"timed out waiting for {text!r}; xterm holds:\n" + "\n".join(lines))
            time.sleep(0.1)

    def close(self):
        # xterm's end hangs up the shell it ran, not what runs under it:
        # script(1) blocks the hang-up and keeps the game under it going.
        under = descendants(self.xterm.pid) if self.xterm is not None else []
        for process in (self.xterm, self.server):
            if process is not None and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        end_processes(under)


@test
def scrollback(args):
    """The shell's lines stay in the scrollback, once each and in order,
    above the game's last screen, after a game ended with Esc."""
    with tempfile.TemporaryDirectory(prefix="sowpits-xterm-") as directory:
        status = os.path.join(directory, "status")
        command = ("for line in " + " ".join(shlex.quote(line) for line in SHELL_LINES) + "; do echo \"$line\"; done; "
                   f"TERM=xterm {shlex.quote(args.game)}; echo $? > {shlex.quote(status)}; exec sleep 600")
        terminal = Xterm(command, directory)
        try:
            terminal.wait_for_text(PROMPT)
            terminal.key("Return")
            terminal.wait_for_text("Player 2 Enter name...?")
            terminal.key("Return")
            terminal.wait_for_text("Score")
            terminal.key("Escape")
            deadline = time.monotonic() + 10
            while not os.path.exists(status) and time.monotonic() < deadline:
                time.sleep(0.05)
            check(os.path.exists(status), "the game did not end after Esc")
            with open(status) as ended:
                check(ended.read().strip() == "0", "exit status after Esc is not 0")
            lines = terminal.wait_for_text(GOODBYE)
            shell = [index for index, line in enumerate(lines) if line.startswith("shell line")]
            check([lines[index] for index in shell] == SHELL_LINES,
                  "the shell's lines are not kept once each, in order:\n" + "\n".join(lines))
            goodbye = next(index for index, line in enumerate(lines) if GOODBYE in line)
            check(shell[-1] < goodbye, "the shell's lines do not come before the game's last screen:\n" +
                  "\n".join(lines))
        finally:
            terminal.close()


# xterm's own terminal type has 8 colours. Asked, xterm says it has 256 and
# direct colour (unless told otherwise); the board's blue background shows
# how the game sends colours: as xterm-direct's, xterm-256color's or
# xterm's own.
BLUE_DIRECT = "\x1b[48:2::0:0:170m"
BLUE_256 = "\x1b[48;5;19m"
BLUE_8 = "\x1b[44m"
COLOUR_CASES = [
    ("answers RGB", ["XTerm*allowTcapOps: true", "XTerm*directColor: true"], {}, BLUE_DIRECT),
    ("answers 256 colours and no RGB", ["XTerm*allowTcapOps: true", "XTerm*directColor: false"], {}, BLUE_256),
    ("answers nothing", ["XTerm*allowTcapOps: false"], {}, BLUE_8),
    ("NO_COLOR over the answer", ["XTerm*allowTcapOps: true"], {"NO_COLOR": "1"}, None),
]


@test
def colours_said(args):
    """The game's output up to the first name prompt, as script(1) between
    it and xterm records it: its colours are those xterm says it has."""
    if shutil.which("script") is None:
        raise Skip("script is not installed")
    for name, resources, environment, blue in COLOUR_CASES:
        with tempfile.TemporaryDirectory(prefix="sowpits-xterm-") as directory:
            typescript = os.path.join(directory, "typescript")
            settings = " ".join(f"{key}={shlex.quote(value)}" for key, value in environment.items())
            command = (f"TERM=xterm COLORTERM= {settings} script -q -f -c {shlex.quote(args.game)} "
                       f"{shlex.quote(typescript)}; exec sleep 600")
            terminal = Xterm(command, directory, resources, send_events=False)
            try:
                output = ""
                deadline = time.monotonic() + (30 if args.sanitized else 10)
                while PROMPT not in output:
                    check(time.monotonic() < deadline, f"{name}: no name prompt; the game wrote: {output!r}")
                    time.sleep(0.05)
                    if os.path.exists(typescript):
                        with open(typescript, "rb") as recorded:
                            output = recorded.read().decode("utf-8", errors="replace")
            finally:
                terminal.close()
        sent = [form for form in (BLUE_DIRECT, BLUE_256, BLUE_8) if form in output]
        if blue is None:
            colours = [sgr for sgr in re.findall(r"\x1b\[([0-9;:]*)m", output)
                       if any(re.fullmatch(r"(3|4|9|10)[0-8]", number) for number in re.split("[;:]", sgr))]
            check(not colours, f"{name}: colours were sent: {colours}")
        else:
            check(sent == [blue], f"{name}: the blue background went as {sent}, not {[blue]}")


@test
def mouse_click(args):
    """With --mouse, a click of the pointer on the leftmost pit of the
    player to move plays it: its count becomes 0. The click and the keys are
    real input (the X server's test extension), with allowSendEvents off:
    with it on, xterm reported no such click in a trial."""
    with tempfile.TemporaryDirectory(prefix="sowpits-xterm-") as directory:
        status = os.path.join(directory, "status")
        command = f"TERM=xterm {shlex.quote(args.game)} --mouse; echo $? > {shlex.quote(status)}; exec sleep 600"
        terminal = Xterm(command, directory, send_events=False)
        try:
            terminal.wait_for_text(PROMPT)
            terminal.key("A", "Return")
            terminal.wait_for_text("Player 2 Enter name...?")
            terminal.key("B", "Return")
            lines = terminal.wait_for_text("Score")
            # The name rows, 8 and 18, both end in a score; rows count from there.
            first = next(index for index, line in enumerate(lines) if "Score" in line) - 7
            row = 10 if "\u2191" in lines[first + 10] else 16
            terminal.click(row, 16)
            deadline = time.monotonic() + 10
            while terminal.text()[first + row - 1][15:16] != "0":
                check(time.monotonic() < deadline, f"the click on row {row} played nothing; xterm holds:\n" +
                      "\n".join(terminal.text()[first:first + 25]))
                time.sleep(0.1)
            terminal.key("Escape")
            deadline = time.monotonic() + 10
            while not os.path.exists(status) and time.monotonic() < deadline:
                time.sleep(0.05)
            check(os.path.exists(status), "the game did not end after Esc")
            with open(status) as ended:
                check(ended.read().strip() == "0", "exit status after Esc is not 0")
        finally:
            terminal.close()


if __name__ == "__main__":
    sys.exit(run_tests(TESTS))

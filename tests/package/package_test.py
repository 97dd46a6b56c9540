#!/usr/bin/env python3
"""The Debian package of a build tree: built with cpack into a scratch
directory, its control fields and contents checked, unpacked with dpkg-deb -x
(never installed) and the unpacked program started in a private tmux server
of 80 x 25 cells until it asks for the first name on row 5.

Screen rows and columns in messages are counted from 1."""

import argparse
import gzip
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FIRST_PROMPT = " Player 1 Enter name...? "
PROMPT_ROW = 5
SCREEN_COLUMNS = 80
SCREEN_ROWS = 25
PROMPT_DEADLINE_SECONDS = 10.0
HANGUP_DEADLINE_SECONDS = 5.0
POLL_SECONDS = 0.05

PROGRAM = "usr/games/sowpits"
MANPAGE = "usr/share/man/man6/sowpits.6.gz"

# The tools the check needs, with the Debian package that brings each.
TOOLS = {
    "dpkg-deb": "dpkg",
    "dpkg-shlibdeps": "dpkg-dev",
    "file": "file",
    "gzip": "gzip",
    "tmux": "tmux",
}


class Failure(Exception):
    pass


def run(command, **options):
    """Runs a command without stdin and returns its stdout; fails with its
    output when it does not succeed."""
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, **options)
    if result.returncode != 0:
        raise Failure(f"{' '.join(command)} ended with status {result.returncode}\n"
                      f"{result.stdout}{result.stderr}")
    return result.stdout


def build_package(cpack, config, out_dir):
    run([cpack, "-G", "DEB", "--config", config, "-B", out_dir])
    debs = [name for name in os.listdir(out_dir) if name.endswith(".deb")]
    if len(debs) != 1:
        raise Failure(f"cpack left {debs} in {out_dir}, expected one .deb")
    return os.path.join(out_dir, debs[0])


def check_control(deb, version):
    architecture = run(["dpkg", "--print-architecture"]).strip()
    expected = {
        "Package": "sowpits",
        "Version": version,
        "Architecture": architecture,
        "Section": "games",
        "Priority": "optional",
        "Maintainer": "Sowpits developers <sowpits@localhost>",
        # The descriptions of many more terminals than ncurses-base's.
        "Recommends": "ncurses-term",
    }
    problems = []
    for field, want in expected.items():
        got = run(["dpkg-deb", "-f", deb, field]).strip()
        if got != want:
            problems.append(f"{field}: expected {want!r}, got {got!r}")
    if not run(["dpkg-deb", "-f", deb, "Description"]).strip():
        problems.append("Description is empty")

    depends = run(["dpkg-deb", "-f", deb, "Depends"]).strip()
    names = {alternative.split()[0]
             for entry in depends.split(",") if entry.strip()
             for alternative in entry.split("|")}
    for library in ("libc6", "libncursesw6"):
        if library not in names:
            problems.append(f"Depends lacks {library}: {depends!r}")
    return problems


def check_contents(deb):
    """Compares the archive's listing (tar -tv form) with the files and
    modes a Debian game ships."""
    expected = {PROGRAM: "-rwxr-xr-x", MANPAGE: "-rw-r--r--"}
    files = {}
    problems = []
    for line in run(["dpkg-deb", "-c", deb]).splitlines():
        fields = line.split(maxsplit=5)
        mode, owner, path = fields[0], fields[1], fields[5].removeprefix("./")
        if owner != "root/root":
            problems.append(f"{path} is owned by {owner}, expected root/root")
        if not mode.startswith("d"):
            files[path] = mode
    if files != expected:
        problems.append(f"files: expected {expected}, got {files}")
    return problems


def check_manpage(root, source):
    path = os.path.join(root, MANPAGE)
    with open(path, "rb") as packed:
        header = packed.read(10)
    problems = []
    # Bytes 4 to 7 are the mtime: zero keeps the package reproducible.
    if header[4:8] != b"\0\0\0\0":
        problems.append(f"{MANPAGE} carries a timestamp (gzip without -n)")
    with gzip.open(path, "rb") as packed, open(source, "rb") as original:
        if packed.read() != original.read():
            problems.append(f"{MANPAGE} does not unpack to {source}")
    return problems


def is_running(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            # The state follows the parenthesised command name.
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


class TmuxServer:
    """A tmux server of our own: its own socket name and directory, no
    configuration file, no inherited TMUX."""

    def __init__(self, scratch):
        self.name = f"sowpits-package-{os.getpid()}"
        self.env = dict(os.environ)
        self.env.pop("TMUX", None)
        self.env["TMUX_TMPDIR"] = os.path.join(scratch, "tmux")
        os.mkdir(self.env["TMUX_TMPDIR"], 0o700)

    def command(self, *arguments):
        return run(["tmux", "-L", self.name, "-f", "/dev/null", *arguments], env=self.env)

    def pane(self, format_text):
        return self.command("display-message", "-p", "-t", "game", format_text).strip()

    def row(self, row):
        line = self.command("capture-pane", "-p", "-N", "-t", "game",
                            "-S", str(row - 1), "-E", str(row - 1))
        return line.rstrip("\n")

    def kill(self):
        subprocess.run(["tmux", "-L", self.name, "-f", "/dev/null", "kill-server"],
                       stdin=subprocess.DEVNULL, capture_output=True, env=self.env)


def start_program(server, program):
    # Options come before new-session so that they hold when the program starts.
    server.command("start-server", ";",
                   "set-option", "-g", "default-terminal", "xterm-256color", ";",
                   "set-option", "-g", "status", "off", ";",
                   "set-option", "-g", "remain-on-exit", "on", ";",
                   "set-option", "-g", "remain-on-exit-format", "", ";",
                   "new-session", "-d", "-s", "game",
                   "-x", str(SCREEN_COLUMNS), "-y", str(SCREEN_ROWS), program)
    size = server.pane("#{pane_width}x#{pane_height}")
    if size != f"{SCREEN_COLUMNS}x{SCREEN_ROWS}":
        raise Failure(f"the tmux pane is {size}, expected {SCREEN_COLUMNS}x{SCREEN_ROWS}")


def wait_for_prompt(server):
    """Waits until the first prompt stands on its row with the cursor behind
    it; fails at once if the program ends."""
    deadline = time.monotonic() + PROMPT_DEADLINE_SECONDS
    want_cursor = f"{len(FIRST_PROMPT)},{PROMPT_ROW - 1}"
    while True:
        dead, cursor = server.pane("#{pane_dead} #{cursor_x},#{cursor_y}").split()
        row = server.row(PROMPT_ROW)
        if row.startswith(FIRST_PROMPT) and cursor == want_cursor and dead == "0":
            return
        if dead == "1" or time.monotonic() > deadline:
            screen = server.command("capture-pane", "-p", "-t", "game").rstrip()
            status = server.pane("#{pane_dead_status}")
            what = (f"the program ended (status {status!r})" if dead == "1"
                    else f"no prompt within {PROMPT_DEADLINE_SECONDS:g} s")
            raise Failure(f"{what}: expected {FIRST_PROMPT!r} at row {PROMPT_ROW}, column 1 "
                          f"with the cursor at 0-based {want_cursor}; row {PROMPT_ROW} is "
                          f"{row!r}, cursor {cursor}; screen:\n{screen}")
        time.sleep(POLL_SECONDS)


def end_program(server):
    """Ends the server, which hangs up the program's terminal, and waits for
    the program to go."""
    pid = int(server.pane("#{pane_pid}"))
    server.kill()
    deadline = time.monotonic() + HANGUP_DEADLINE_SECONDS
    while is_running(pid):
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            raise Failure(f"the program (pid {pid}) was still running "
                          f"{HANGUP_DEADLINE_SECONDS:g} s after its terminal hung up")
        time.sleep(POLL_SECONDS)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True, help="CPackConfig.cmake of the build tree")
    parser.add_argument("--manpage", required=True, help="the manual page's source")
    parser.add_argument("--version", required=True, help="the project's version")
    args = parser.parse_args()

    missing = [f"{tool} (Debian package {package})"
               for tool, package in TOOLS.items() if shutil.which(tool) is None]
    if missing:
        print("missing tools: " + ", ".join(missing), file=sys.stderr)
        return 1

    scratch = tempfile.mkdtemp(prefix="sowpits-package-")
    server = None
    try:
        out_dir = os.path.join(scratch, "out")
        root = os.path.join(scratch, "root")
        deb = build_package(args.cpack, args.config, out_dir)
        run(["dpkg-deb", "-x", deb, root])

        problems = (check_control(deb, args.version) + check_contents(deb)
                    + check_manpage(root, args.manpage))
        if problems:
            raise Failure(f"{os.path.basename(deb)}:\n  " + "\n  ".join(problems))

        server = TmuxServer(scratch)
        start_program(server, os.path.join(root, PROGRAM))
        wait_for_prompt(server)
        end_program(server)
        server = None
        print(f"{os.path.basename(deb)}: fields, files and manual page as expected; "
              f"the unpacked program showed its first prompt")
        return 0
    except Failure as failure:
        print(failure, file=sys.stderr)
        return 1
    finally:
        if server is not None:
            server.kill()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

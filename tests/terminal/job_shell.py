# SPDX-License-Identifier: MIT
"""An interactive bash with job control in a tmux pane, the game one job of
it, and the checks of a stop and a continue: the shell has the terminal in
its own modes while the game is stopped, and the game takes it back.
"""

import os
import shlex
import shutil
import signal
import tempfile
import termios
import time

from game_pane import FIRST_PROMPT, PROMPT_ROW
from harness.checks import Skip, check
from harness.process import group_states
from harness.tmux import Session


JOB_PROMPT = "JOBSHELL$ "


class JobShell(Session):
    """An interactive bash with job control in the pane, without line editing
    so that it reads in the terminal's own modes; the game is one job of it.
    The job writes the game's pid, standard error and status to files; the
    game gets the options of `game_options`."""

    def __init__(self, args, game_options=()):
        if shutil.which("tmux") is None or shutil.which("bash") is None:
            raise Skip("tmux or bash is not installed")
        self.directory = tempfile.mkdtemp(prefix="sowpits-job-")
        self.name = f"sowpits-{os.getpid()}-{os.path.basename(self.directory)}"
        self.environment = {key: value for key, value in os.environ.items() if not key.startswith("TMUX")}
        self.environment.update(TMUX_TMPDIR=self.directory, PS1=JOB_PROMPT, LANG="C.UTF-8")
        self.environment.pop("LC_ALL", None)
        self.environment.pop("PROMPT_COMMAND", None)
        self.job = os.path.join(self.directory, "job.sh")
        with open(self.job, "w") as out:
            out.write("cd " + shlex.quote(self.directory) + " || exit 1\n"
                      "sh -c 'exec 2> stderr; echo $$ > pid; exec \"$@\"' program "
                      f"{shlex.quote(os.path.abspath(args.game))} "
                      f"{' '.join(shlex.quote(option) for option in game_options)} 2> /dev/null\n"
                      "echo $? > status.new && mv status.new status\n")
        try:
            self.tmux("start-server", ";", "set", "-g", "default-terminal", args.term, ";",
                      "set", "-g", "status", "off", ";",
                      "new-session", "-d", "-x", "80", "-y", "25", "-s", "test",
                      "bash --norc --noprofile --noediting -i")
            self.note_pane()
            self.type(f"PS1='{JOB_PROMPT}'")
            self.send("Enter")
            self.wait_for_text(JOB_PROMPT.strip())
            self.type("sh " + shlex.quote(self.job))
            self.send("Enter")
            self.wait_for(lambda grid: grid.text(PROMPT_ROW) == FIRST_PROMPT.rstrip(), "the first name prompt")
        except BaseException:
            self.close()
            raise

    def tty_modes(self):
        fd = os.open(self.pane("#{pane_tty}"), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return termios.tcgetattr(fd)
        finally:
            os.close(fd)

    def states(self):
        """The states of the job's processes: the game and the shell around
        it, the job's process and so the one the shell watches. The job has
        stopped when the last of them has, which on a busy machine may come
        well after the game: before it, `fg` finds the job running and only
        hands it the terminal, without the SIGCONT that would wake the game."""
        return group_states(os.getpgid(self.program_pid()))

    def wait_state(self, wanted, what, timeout=5.0):
        deadline = time.monotonic() + timeout
        while not all(state in wanted for state in self.states().values()):
            check(time.monotonic() < deadline,
                  f"{what}: the job's processes are in states {self.states()} (the game's pid is "
                  f"{self.program_pid()})\n{self.screen().dump()}")
            time.sleep(0.01)


def check_shell_has_terminal(shell, how, handed_back):
    """Stopped: the shell reads in its own modes; after a stop the game could
    catch (not SIGSTOP), the shell's prompt is below the game's screen, in the
    terminal's own colours, with the cursor shown."""
    prompt = JOB_PROMPT.strip()
    grid = shell.wait_for(lambda g: any(line.startswith(prompt) or prompt in line for line in g.lines()),
                          f"{how}: the shell's prompt")
    local = shell.tty_modes()[3]
    check(local & termios.ICANON and local & termios.ECHO and local & termios.ISIG,
          f"{how}: the shell's terminal is left raw: lflag {local:#o}")
    if not handed_back:
        return
    row = max(number for number in range(1, 26) if grid.text(number).startswith(prompt))
    check(row == 25, f"{how}: the shell's prompt is on row {row}\n{grid.dump()}")
    cell = grid.cell(row, 1)
    check(cell.fg is None and cell.bg is None and not cell.bold, f"{how}: the shell's prompt shows as {cell}")
    check(shell.pane("#{cursor_flag}") == "1", f"{how}: the cursor stays hidden")


def stop_and_continue(shell, way):
    """Stops the game one way and brings it back another: Ctrl+Z then fg,
    SIGSTOP then fg, SIGSTOP then SIGCONT (the job goes on in the background,
    where it must wait to be brought back) then fg."""
    stop, go_on = way
    # The job, as `kill -STOP %1` sends it: the game and the script around it.
    job = os.getpgid(shell.program_pid())
    if stop == "C-z":
        shell.send("C-z")
    else:
        os.killpg(job, signal.SIGSTOP)
    shell.wait_state("T", f"{way}: stopping")
    check_shell_has_terminal(shell, f"{way}: stopped", handed_back=stop == "C-z")
    if go_on == "CONT":
        os.killpg(job, signal.SIGCONT)
        time.sleep(0.3)
        shell.wait_state("T", f"{way}: continued in the background")
        check_shell_has_terminal(shell, f"{way}: continued in the background", handed_back=False)
    shell.type("fg")
    shell.send("Enter")
    shell.wait_state("RS", f"{way}: brought back")


JOB_WAYS = [("C-z", "fg"), ("STOP", "fg"), ("STOP", "CONT")]


def check_taken_back(shell, way):
    local = shell.tty_modes()[3]
    check(not local & (termios.ICANON | termios.ECHO), f"{way}: the game runs in cooked modes: lflag {local:#o}")


def end_job(shell, at_prompt):
    shell.send("Escape")
    if at_prompt:
        # Apart from the Esc by more than its wait, or the two are Alt+Enter.
        time.sleep(0.1)
        shell.send("Enter")
    shell.wait_for_text("Bye Bye....")
    status = int(shell.wait_for_file("status", "the game to end", timeout=10).strip())
    check(status == 0, f"exit status {status}")
    check(shell.pane("#{cursor_flag}") == "1", "the cursor stays hidden at the end")

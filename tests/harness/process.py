# SPDX-License-Identifier: MIT
"""A running process as /proc shows it: its state, the processor time and
memory it has used, how often it has slept, and whether it waits for
nothing but input; the processes a test has started, to end them; and the
signals that end a process by default. Times are in seconds."""

import os
import signal
import time

CLOCK_TICK = os.sysconf("SC_CLK_TCK")
PR_SET_CHILD_SUBREAPER = 36  # prctl(2), Linux
# Long enough for a timer a program sets while it works (the 25 ms wait
# after a bare Esc, a frame of an animation) to fire and show.
IDLE_SPAN = 0.05


def _stat_fields(pid):
    """The fields of /proc/PID/stat after the command name, the state first."""
    with open(f"/proc/{pid}/stat") as source:
        return source.read().rsplit(")", 1)[1].split()


def _status(pid, name):
    with open(f"/proc/{pid}/status") as source:
        for line in source:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    raise KeyError(f"no {name} in /proc/{pid}/status")


def state(pid):
    """R running, S sleeping, D waiting on a device, T stopped, Z a zombie."""
    return _stat_fields(pid)[0]


def _processes():
    """(pid, the fields of its stat line) of every process that is there."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                yield int(entry), _stat_fields(entry)
            except (FileNotFoundError, ProcessLookupError):
                continue


def group_states(group):
    """The state of every process in process group `group`, by pid."""
    return {pid: fields[0] for pid, fields in _processes() if int(fields[2]) == group}


def process_ended(pid):
    """True once the process is gone or a zombie."""
    try:
        return state(pid) in ("Z", "X")
    except (FileNotFoundError, ProcessLookupError):
        return True


def _running():
    """{pid: (parent's pid, session, start time)} of every process that has
    not ended; pid and start time together name one process for good, where
    a pid alone may come again."""
    return {pid: (int(fields[1]), int(fields[3]), int(fields[19]))
            for pid, fields in _processes() if fields[0] not in ("Z", "X")}


def _started(pid):
    """The start time of process pid, None once it has ended."""
    try:
        fields = _stat_fields(pid)
    except (FileNotFoundError, ProcessLookupError):
        return None
    return None if fields[0] in ("Z", "X") else int(fields[19])


def descendants(root=None):
    """(pid, start time) of every process below root (this process by
    default) that has not ended."""
    root = os.getpid() if root is None else root
    children = {}
    for pid, (parent, _, start) in _running().items():
        children.setdefault(parent, []).append((pid, start))
    found, waiting = [], [root]
    while waiting:
        below = children.get(waiting.pop(), [])
        found += below
        waiting += [pid for pid, _ in below]
    return found


def session_members(session):
    """(pid, start time) of every process of session `session` that has not
    ended."""
    return [(pid, start) for pid, (_, member_of, start) in _running().items() if member_of == session]


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as source:
            return source.read().rstrip(b"\0").replace(b"\0", b" ").decode(errors="replace")
    except (FileNotFoundError, ProcessLookupError):
        return "?"


def reap():
    """Collects every child of this process that has ended: those a child
    subreaper (see `adopt_orphans`) has taken in. Only once no child is
    waited for by a subprocess.Popen any more, whose status it would take."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_processes(processes, timeout=5.0):
    """Sends SIGKILL to each (pid, start time) still that process, and waits
    until all are gone or zombies. Children of this process among them are
    collected."""
    for pid, start in processes:
        if _started(pid) == start:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    deadline = time.monotonic() + timeout
    for pid, start in processes:
        while _started(pid) == start and time.monotonic() < deadline:
            time.sleep(0.01)
        try:
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass


def adopt_orphans():
    """Makes this process a child subreaper: a process started below it
    whose parent ends (a daemon such as tmux's server, a program whose
    terminal's owner ended) comes to it, not to init, and stays below it,
    where CTest's kill of a test that runs too long reaches it too."""
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def cpu_seconds(pid):
    """Processor time the process has used, from /proc/PID/schedstat."""
    with open(f"/proc/{pid}/schedstat") as source:
        return int(source.read().split()[0]) / 1e9


def tick_cpu_seconds(pid):
    """utime + stime from /proc/PID/stat, counted in whole clock ticks."""
    fields = _stat_fields(pid)
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICK


def context_switches(pid):
    """How many times the process has gone to sleep and been woken, or been
    taken off the processor, so far."""
    return _status(pid, "voluntary_ctxt_switches") + _status(pid, "nonvoluntary_ctxt_switches")


def peak_memory_kib(pid):
    """Peak resident memory (VmHWM), in KiB."""
    return _status(pid, "VmHWM")


def bytes_read(pid):
    """Bytes the process has read, from any file."""
    return _io(pid, "rchar")


def bytes_written(pid):
    """Bytes the process has written, to any file."""
    return _io(pid, "wchar")


def _io(pid, field):
    with open(f"/proc/{pid}/io") as source:
        return int(next(line for line in source if line.startswith(field + ":")).split()[1])


def _activity(pid):
    return state(pid), cpu_seconds(pid), context_switches(pid)


def idle(pid, span=IDLE_SPAN):
    """Whether the process sleeps and stays asleep for span: neither
    processor time nor a wake-up in it. A process busy, runnable but not
    scheduled (a loaded machine) or woken by a timer of its own in that time
    is not idle. False once it has ended."""
    try:
        before = _activity(pid)
        if before[0] != "S":
            return False
        time.sleep(span)
        return _activity(pid) == before
    except (FileNotFoundError, ProcessLookupError):
        return False


# Signals whose default action does not end the process, and those that
# cannot be caught.
NOT_ENDING = {"SIGCHLD", "SIGCONT", "SIGSTOP", "SIGTSTP", "SIGTTIN", "SIGTTOU", "SIGURG", "SIGWINCH", "SIGKILL"}


def ending_signals():
    """(name, number) of every signal whose default ends the process, the C
    library's real-time ones among them (the two below SIGRTMIN are its own)."""
    signals = []
    for number in range(1, signal.SIGRTMAX + 1):
        if signal.SIGSYS < number < signal.SIGRTMIN:
            continue
        try:
            name = signal.Signals(number).name
        except ValueError:
            name = f"SIGRTMIN+{number - signal.SIGRTMIN}"
        if name in ("SIGRTMIN", "SIGRTMAX"):
            name = f"SIGRTMIN+{number - signal.SIGRTMIN}"
        if name not in NOT_ENDING:
            signals.append((name, number))
    return signals

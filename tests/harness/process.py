# SPDX-License-Identifier: MIT
"""A running process as /proc shows it: its state, the processor time and
memory it has used, how often it has slept, and whether it waits for
nothing but input; and the signals that end a process by default. Times are
in seconds."""

import os
import signal
import time

CLOCK_TICK = os.sysconf("SC_CLK_TCK")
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


def group_states(group):
    """The state of every process in process group `group`, by pid."""
    states = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                fields = _stat_fields(entry)
            except (FileNotFoundError, ProcessLookupError):
                continue
            if int(fields[2]) == group:
                states[int(entry)] = fields[0]
    return states


def process_ended(pid):
    """True once the process is gone or a zombie."""
    try:
        return state(pid) in ("Z", "X")
    except (FileNotFoundError, ProcessLookupError):
        return True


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

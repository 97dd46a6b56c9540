# SPDX-License-Identifier: MIT
"""The command line of a test script: the tests it holds, by name, and the
one CTest asks for. Exit status 0 passes, 1 fails, 77 skips; a test that
leaves a process running fails."""

import argparse
import time

from .checks import SKIP, Skip, TestFailure
from .process import adopt_orphans, command_line, descendants, end_processes, reap

# What a test leaves behind has this long to end by itself (a tmux server
# told to go, a program after its terminal's hang-up).
ENDING_GRACE = 5.0


class Tests(dict):
    """A script's tests by name; its `test` method is the decorator that
    adds one."""

    def test(self, function):
        self[function.__name__] = function
        return function


def run_tests(tests, pane=False, game_required=True, add_arguments=None, description=None):
    """Parses the command line, runs the test it names and returns the exit
    status. Always: --game PATH and --sanitized (the programs run under
    sanitizers); with pane, the tmux pane's --demo PATH, --term TERM and
    --size COLUMNSxROWS as well (args.width and args.height);
    add_arguments(parser) adds a script's own."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--game", required=game_required)
    parser.add_argument("--sanitized", action="store_true", help="the programs run under sanitizers")
    if pane:
        parser.add_argument("--demo")
        parser.add_argument("--term", default="tmux-256color")
        parser.add_argument("--size", default="80x25", help="the pane's columns and rows")
    if add_arguments:
        add_arguments(parser)
    parser.add_argument("test", choices=sorted(tests))
    args = parser.parse_args()
    label = args.test
    if pane:
        args.width, args.height = (int(part) for part in args.size.split("x"))
        label = f"{args.test} ({args.term}, {args.size})"
    adopt_orphans()
    try:
        status = _outcome(tests[args.test], args, label)
    finally:
        left = _end_what_is_left()
        if left:
            print(f"FAILED {label}: left running after the test:\n" + "\n".join(left))
    return 1 if left else status


def _outcome(test, args, label):
    try:
        test(args)
    except Skip as reason:
        print(f"skipped: {reason}")
        return SKIP
    except TestFailure as failure:
        print(f"FAILED {label}: {failure}")
        return 1
    print(f"passed {label}")
    return 0


def _end_what_is_left():
    """Every process the test started, at any depth, ends with it: what has
    not ended within the grace is ended here and named."""
    deadline = time.monotonic() + ENDING_GRACE
    while True:
        reap()
        left = descendants()
        if not left or time.monotonic() > deadline:
            break
        time.sleep(0.05)
    names = [command_line(pid) for pid, _ in left]
    end_processes(left)
    reap()
    return names

# SPDX-License-Identifier: MIT
"""The command line of a test script: the tests it holds, by name, and the
one CTest asks for. Exit status 0 passes, 1 fails, 77 skips."""

import argparse

from .checks import SKIP, Skip, TestFailure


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
    try:
        tests[args.test](args)
    except Skip as reason:
        print(f"skipped: {reason}")
        return SKIP
    except TestFailure as failure:
        print(f"FAILED {label}: {failure}")
        return 1
    print(f"passed {label}")
    return 0

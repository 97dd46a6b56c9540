# SPDX-License-Identifier: MIT
"""How a test fails or declines to run. CTest reads exit status 77 as a skip
(SKIP_RETURN_CODE)."""

SKIP = 77


class Skip(Exception):
    """The test cannot run here (a tool it needs is not installed)."""


class TestFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)

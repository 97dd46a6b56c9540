# SPDX-License-Identifier: MIT
"""What the Python test scripts and bench/measure share: checks and the
command line (checks, cli), readings of a process from /proc (process), a
program in a private tmux server and the grid of cells it shows (tmux,
capture), and a program on a pseudo-terminal of the script's own
(pty_driver)."""

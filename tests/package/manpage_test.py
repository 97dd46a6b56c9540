#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The manual page.

lint: groff -ww -z, mandoc -Tlint (where installed) and lexgrog find nothing
to say, and the sections a packager looks for are there; in groff's and
mandoc's rendering at 80 columns every tagged paragraph's tag either stands on
a line of its own or is followed by at least two spaces, never run into its
text.

agreement: the page as man shows it says what the program and the README
say: each level as --help gives it, in the page's list and in the README's
table; every environment variable the program's sources read, among the
page's ENVIRONMENT; and, under EXIT STATUS, the very lines on standard error
of a start without a terminal and of one on a terminal type that cannot show
the board.

Usage: manpage_test.py --page PAGE lint
       manpage_test.py --page PAGE --game PROGRAM --readme README --sources DIR agreement"""

import os
import pty
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.checks import TestFailure, check  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402

SECTIONS = ("NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "FILES", "EXIT STATUS", "AUTHORS", "COPYRIGHT",
            "SEE ALSO")
# Where a tagged paragraph's tag stands in the rendering: the page's margin.
MARGIN = 7


def run(command, **options):
    return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, **options)


def plain(line):
    """The text a tag line renders as: font macros and escapes taken off."""
    line = re.sub(r"\\f[BIRP]|\\f\(..|\\&|\\%", "", line)
    line = line.replace("\\-", "-").replace("\\~", " ").replace("\\e", "\\")
    if line.startswith("."):
        macro, _, rest = line.partition(" ")
        words = re.findall(r'"([^"]*)"|(\S+)', rest)
        parts = [quoted or bare for quoted, bare in words]
        line = "".join(parts) if macro in (".BR", ".RB", ".IR", ".RI", ".BI", ".IB") else " ".join(parts)
    return line


def tags(source):
    lines = source.split("\n")
    return [plain(lines[index + 1]) for index, line in enumerate(lines[:-1]) if re.match(r"\.TP\b", line)]


def tag_problems(renderer, rendered, tag_texts):
    problems = []
    lines = rendered.split("\n")
    for tag in tag_texts:
        found = [line for line in lines
                 if re.match(" " * MARGIN + re.escape(tag) + "( |$)", line)]
        if not found:
            problems.append(f"{renderer}: the tag {tag!r} is not at the margin of any line")
        for line in found:
            after = line[MARGIN + len(tag):]
            if after and not after.startswith("  "):
                problems.append(f"{renderer}: the tag {tag!r} runs into its text: {line.strip()!r}")
    return problems


TESTS = Tests()


@TESTS.test
def lint(args):
    page = args.page
    with open(page) as source:
        text = source.read()
    problems = []

    result = run(["groff", "-man", "-ww", "-z", page])
    if result.returncode != 0 or result.stderr:
        problems.append(f"groff -ww -z: status {result.returncode}: {result.stderr.strip()}")

    if shutil.which("mandoc"):
        result = run(["mandoc", "-Tlint", "-Wstyle", page])
        if result.returncode != 0 or result.stdout or result.stderr:
            problems.append(f"mandoc -Tlint: status {result.returncode}: {(result.stdout + result.stderr).strip()}")
    else:
        print("mandoc is not installed: its lint is left out")

    result = run(["lexgrog", page])
    if result.returncode != 0 or " - " not in result.stdout:
        problems.append(f"lexgrog finds no NAME line: status {result.returncode}: {result.stdout}{result.stderr}")

    headings = re.findall(r"^\.SH (.*)$", text, re.MULTILINE)
    headings = [heading.strip('"') for heading in headings]
    problems += [f"no {section} section" for section in SECTIONS if section not in headings]

    tag_texts = tags(text)
    environment = {"LC_ALL": "C.UTF-8", "MANWIDTH": "80", "PATH": "/usr/bin:/bin"}
    rendered = run(["groff", "-man", "-Tutf8", "-rLL=80n", "-P-cbou", page], env=environment)
    problems += tag_problems("groff", rendered.stdout, tag_texts)
    if shutil.which("mandoc"):
        rendered = run(["mandoc", "-Tutf8", "-Owidth=80", page], env=environment)
        problems += tag_problems("mandoc", re.sub(".\b", "", rendered.stdout), tag_texts)

    if problems:
        raise TestFailure(f"{page}:\n  " + "\n  ".join(problems))
    print(f"{page}: groff, mandoc and lexgrog content; {len(tag_texts)} tags, none run into its text")


def words(text):
    return " ".join(text.split())


def man_sections(page):
    """The page as man shows it, wide, neither hyphenated nor justified: its
    lines under each heading."""
    environment = {"LC_ALL": "C.UTF-8", "MANWIDTH": "200", "MANPAGER": "cat", "PAGER": "cat",
                   "PATH": "/usr/bin:/bin", "HOME": os.environ.get("HOME", "/")}
    result = run(["man", "--no-hyphenation", "--no-justification", "-l", page], env=environment)
    check(result.returncode == 0, f"man -l {page}: status {result.returncode}: {result.stderr}")
    sections = {}
    lines = []
    for line in re.sub(".\b", "", result.stdout).split("\n"):
        if re.match(r"[A-Z]", line):
            lines = sections.setdefault(line.strip(), [])
        else:
            lines.append(line)
    return sections


def help_levels(game):
    """Each level's words in --help's list."""
    usage = run([game, "--help"]).stdout
    levels = {}
    level = None
    for line in usage.split("\n")[usage.split("\n").index("Levels:") + 1:]:
        found = re.match(r"  ([1-9])  (\S.*)", line)
        if found:
            level = found[1]
            levels[level] = found[2]
        elif line.startswith("     ") and level:
            levels[level] += " " + line.strip()
    return levels


def man_levels(sections):
    """Each level's item in the list under --computer."""
    levels = {}
    level = None
    for line in sections["OPTIONS"]:
        found = re.match(r" +([1-9])   +(\S.*)", line)
        if found:
            level = found[1]
            levels[level] = found[2]
        elif line.strip() and level and re.match(r" +\S", line) and not line.lstrip().startswith("--"):
            levels[level] += " " + line.strip()
        else:
            level = None
    return levels


def readme_levels(readme):
    """Each level's row in the README's table headed "| level |"."""
    with open(readme) as source:
        found = re.search(r"^\| level \|.*\n\|[-|]+\|\n((?:\|.*\n)+)", source.read(), re.MULTILINE)
    check(found, f"{readme} has no table of the levels")
    return dict(re.findall(r"^\| ([1-9]) \| (.*) \|$", found[1], re.MULTILINE))


def read_variables(sources):
    """The environment variables the program's own sources read by name."""
    names = set()
    for folder, subfolders, files in os.walk(sources):
        subfolders[:] = [name for name in subfolders
                         if name not in ("tests", "bench", "fuzz", "web", ".git") and not name.startswith("build")]
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name)) as source:
                    names |= set(re.findall(r"\bgetenv\(\"([A-Za-z_][A-Za-z0-9_]*)\"\)", source.read()))
    return names


def failure_lines(game):
    """What the program writes on standard error, line by line, started
    without a terminal and on a terminal type that cannot move the cursor."""
    started = subprocess.run([game], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=10)
    cases = {"no terminal": (started.returncode, started.stderr)}
    controller, terminal = pty.openpty()
    try:
        environment = dict(os.environ, TERM="dumb")
        started = subprocess.run([game], stdin=terminal, stdout=terminal, stderr=subprocess.PIPE, text=True,
                                 env=environment, timeout=10)
        cases["TERM=dumb"] = (started.returncode, started.stderr)
    finally:
        os.close(controller)
        os.close(terminal)
    for what, (status, _) in cases.items():
        check(status == 1, f"{what}: exit status {status}, expected 1")
    return {what: err.splitlines() for what, (_, err) in cases.items()}


@TESTS.test
def agreement(args):
    check(shutil.which("man") is not None, "man (Debian package man-db) is not installed")
    sections = man_sections(args.page)
    problems = []

    said = {"--help": help_levels(args.game), "the manual page": man_levels(sections),
            "the README's table": readme_levels(args.readme)}
    levels = [str(level) for level in range(1, 6)]
    for where, found in said.items():
        if sorted(found) != levels:
            problems.append(f"{where} lists the levels {sorted(found)}, expected {levels}")
    for level, text in said["--help"].items():
        for where in ("the manual page", "the README's table"):
            other = said[where].get(level, "")
            if words(text) not in words(other):
                problems.append(f"level {level}: {where} says {words(other)!r}, not --help's {words(text)!r}")

    entries = {name for line in sections.get("ENVIRONMENT", [])
               for names in re.findall(r"^ {7}([A-Z_]+(?:, [A-Z_]+)*)", line) for name in names.split(", ")}
    read = read_variables(args.sources)
    check(read, f"no getenv of a named variable found under {args.sources}")
    problems += [f"ENVIRONMENT does not name {name}, which the program reads" for name in sorted(read - entries)]

    exit_status = [line.strip() for line in sections.get("EXIT STATUS", [])]
    for what, lines in failure_lines(args.game).items():
        shown = any(exit_status[start:start + len(lines)] == lines for start in range(len(exit_status)))
        if not lines or not shown:
            problems.append(f"{what}: EXIT STATUS does not show the {len(lines)} lines written: {lines}")

    if problems:
        raise TestFailure("\n  ".join(["the manual page disagrees:", *problems]))
    print(f"levels as --help gives them, {len(entries)} environment variables, and the failures' lines agree")


def page_arguments(parser):
    parser.add_argument("--page", required=True, help="the manual page's source")
    parser.add_argument("--readme", help="agreement: the README")
    parser.add_argument("--sources", help="agreement: the program's source folder")


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, game_required=False, add_arguments=page_arguments, description=__doc__))

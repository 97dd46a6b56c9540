#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The manual page: groff -ww -z, mandoc -Tlint (where installed) and
lexgrog find nothing to say, and the sections a packager looks for are there;
in groff's and mandoc's rendering at 80 columns every tagged paragraph's tag
either stands on a line of its own or is followed by at least two spaces,
never run into its text.

Usage: manpage_test.py PAGE"""

import re
import shutil
import subprocess
import sys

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


def main():
    page = sys.argv[1]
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
        print(f"{page}:\n  " + "\n  ".join(problems))
        return 1
    print(f"{page}: groff, mandoc and lexgrog content; {len(tag_texts)} tags, none run into its text")
    return 0


if __name__ == "__main__":
    sys.exit(main())

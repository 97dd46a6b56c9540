#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every source file names its licence: an SPDX-License-Identifier: MIT line
among its first lines, as a comment of its language.

Usage: scripts/licences.py SOURCE_DIR [--stamp]

Source files are those git tracks (every file below SOURCE_DIR when it is
not a git work tree): C++, CMake, Python, shell scripts (by their #! line
where they have no extension), JavaScript,
TypeScript, CSS, HTML and XML, and the manual page. Data are not: the fuzz
corpus and dictionary, JSON, Markdown, the licence itself, the lintian
overrides (whose comments lintian shows as notes) and templates of files
that have no comments. --stamp adds the line, in the file's own comment
form, to every source file that lacks it, after a #! line or an XML
declaration."""

import os
import re
import subprocess
import sys

IDENTIFIER = "SPDX-License-Identifier: MIT"
# The line must stand within the first lines of a file.
HEAD_LINES = 5
SKIPPED_FOLDERS = {".git", "node_modules", "corpus"}

COMMENTS = {
    ".cpp": "// {}", ".h": "// {}", ".js": "// {}", ".mjs": "// {}", ".cjs": "// {}", ".ts": "// {}",
    ".cmake": "# {}", ".py": "# {}", ".sh": "# {}",
    ".css": "/* {} */", ".html": "<!-- {} -->", ".xml": "<!-- {} -->",
    ".1": '.\\" {}', ".6": '.\\" {}',
}


def comment_form(path):
    """The file's comment form with {} for the text, or None for a file
    that is not source."""
    name = os.path.basename(path)
    if name == "CMakeLists.txt":
        return "# {}"
    extension = os.path.splitext(name)[1]
    if extension in COMMENTS:
        return COMMENTS[extension]
    if extension == "":
        try:
            with open(path, "rb") as source:
                first = source.readline()
        except OSError:
            return None
        if re.match(rb"#!.*\b(sh|bash|python3?)\s*$", first):
            return "# {}"
    return None


def source_files(root):
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True)
    if listed.returncode == 0:
        paths = [path for path in listed.stdout.decode().split("\0") if path]
    else:
        paths = []
        for folder, folders, files in os.walk(root):
            folders[:] = [name for name in folders if name not in SKIPPED_FOLDERS and not name.startswith("build")]
            paths += [os.path.relpath(os.path.join(folder, name), root) for name in files]
    found = []
    for path in sorted(paths):
        if set(path.split("/")[:-1]) & SKIPPED_FOLDERS:
            continue
        form = comment_form(os.path.join(root, path))
        if form is not None:
            found.append((path, form))
    return found


def names_licence(path):
    with open(path, errors="replace") as source:
        head = [source.readline() for _ in range(HEAD_LINES)]
    return any(IDENTIFIER in line for line in head)


def stamp(path, form):
    with open(path) as source:
        lines = source.readlines()
    at = 1 if lines and (lines[0].startswith("#!") or lines[0].startswith("<?xml")) else 0
    lines.insert(at, form.format(IDENTIFIER) + "\n")
    with open(path, "w") as out:
        out.writelines(lines)


def main():
    root = sys.argv[1]
    files = source_files(root)
    lacking = [(path, form) for path, form in files if not names_licence(os.path.join(root, path))]
    if "--stamp" in sys.argv[2:]:
        for path, form in lacking:
            stamp(os.path.join(root, path), form)
        print(f"stamped {len(lacking)} of {len(files)} source files")
        return 0
    if not files:
        print(f"no source files found in {root}")
        return 1
    if lacking:
        print(f"{len(lacking)} of {len(files)} source files lack '{IDENTIFIER}' in their first {HEAD_LINES} lines "
              f"(scripts/licences.py {root} --stamp adds it):\n  " + "\n  ".join(path for path, _ in lacking))
        return 1
    print(f"all {len(files)} source files name their licence")
    return 0


if __name__ == "__main__":
    sys.exit(main())

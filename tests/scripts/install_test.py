#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/play and scripts/ensure-deps on a machine where nothing is
installed: copies of the scripts run with stand-ins for dpkg-query (every
package missing), apt-get and sudo (which only note what they were asked),
and CMake (which makes a game that says it started). Nothing is installed
or built for real.

Usage: install_test.py --source DIR TEST"""

import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile

# What playing needs: a compiler, CMake, ncurses (with the terminal
# descriptions of ncurses-term, for the Linux console's kin, PuTTY, rxvt...).
PLAY = {"cmake", "ninja-build", "pkg-config", "g++", "libncurses-dev", "ncurses-base", "ncurses-term"}
# What the Debian package's build runs besides: dpkg-buildflags and
# dpkg-shlibdeps, and file, which dpkg-shlibdeps runs.
PACKAGE = {"dpkg-dev", "file"}
# Some of what only the tests need.
TEST_ONLY = {"clang", "libclang-rt-dev", "libgtest-dev", "googletest", "libbenchmark-dev", "valgrind", "tmux",
             "screen", "xterm", "xvfb", "xdotool", "lintian", "devscripts", "mandoc", "chromium", "nodejs", "npm"}

STAND_INS = {
    "dpkg-query": "#!/bin/sh\nexit 1\n",
    "apt-get": "#!/bin/sh\necho \"apt-get $*\" >> \"$LOG\"\necho \"[apt-get $1]\"\n",
    "sudo": "#!/bin/sh\nexec \"$@\"\n",
    # The build makes a game that only says it started.
    "cmake": ("#!/bin/sh\necho \"cmake $*\" >> \"$LOG\"\nmkdir -p build\n: > build/CMakeCache.txt\n"
              "printf '#!/bin/sh\\necho the game started\\n' > build/sowpits\nchmod +x build/sowpits\n"),
    # Node.js, npm and Chromium are looked for as commands: none here.
    "node": None, "npm": None, "chromium": None, "chromium-browser": None,
}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_script(source, command):
    """Runs a copy of scripts/ in an empty tree; returns its output and the
    stand-ins' log."""
    with tempfile.TemporaryDirectory(prefix="sowpits-install-") as root:
        shutil.copytree(os.path.join(source, "scripts"), os.path.join(root, "scripts"))
        bin_dir = os.path.join(root, "stand-ins")
        os.mkdir(bin_dir)
        for name, body in STAND_INS.items():
            if body is None:
                continue
            path = os.path.join(bin_dir, name)
            with open(path, "w") as out:
                out.write(body)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        # Only the system's basic tools besides the stand-ins: none of node,
        # npm or chromium wherever they may be installed.
        tools = os.path.join(root, "tools")
        os.mkdir(tools)
        for tool in ("bash", "sh", "grep", "id", "printf", "mkdir", "chmod", "dirname", "cat", "env", "tr"):
            found = shutil.which(tool)
            if found:
                os.symlink(found, os.path.join(tools, tool))
        log = os.path.join(root, "log")
        open(log, "w").close()
        environment = {"PATH": f"{bin_dir}:{tools}", "LOG": log, "HOME": root, "LANG": "C.UTF-8"}
        result = subprocess.run(command, cwd=root, env=environment, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=20)
        with open(log) as source_log:
            return result, source_log.read().splitlines()


def installed(log):
    """The packages of every apt-get install, in order."""
    packages = []
    for line in log:
        words = line.split()
        if words[:2] == ["apt-get", "install"]:
            packages += [word for word in words[2:] if not word.startswith("-")]
    return packages


def play_installs_its_group(args):
    """scripts/play asks apt-get for the play group alone, says what and why
    before installing, builds the game without the tests and starts it."""
    result, log = run_script(args.source, ["scripts/play"])
    check(result.returncode == 0, f"exit status {result.returncode}; {result.stdout}{result.stderr}")
    packages = installed(log)
    check(set(packages) == PLAY and len(packages) == len(PLAY),
          f"installed {packages}, expected the play group {sorted(PLAY)}")
    check(not set(packages) & TEST_ONLY, f"test packages installed: {sorted(set(packages) & TEST_ONLY)}")
    said = result.stdout
    before = said.find("Installing to build and run the game")
    check(0 <= before < said.find("[apt-get update]") < said.find("[apt-get install]"),
          f"the script did not say what it installs and why before it started:\n{said}")
    check(all(package in said[before:said.find("\n", before)] for package in PLAY),
          f"the packages are not named:\n{said}")
    configure = [line for line in log if line.startswith("cmake --preset")]
    check(configure == ["cmake --preset default -DSOWPITS_TESTS=OFF"], f"configured as {configure}")
    check("cmake --build --preset default --target sowpits" in log, f"built as {log}")
    check(said.rstrip().endswith("the game started"), f"the game did not start:\n{said}")


def test_installs_everything(args):
    """scripts/ensure-deps test: the play group, the tests' packages and the
    web part's, each group said before it is installed."""
    result, log = run_script(args.source, ["scripts/ensure-deps", "test"])
    check(result.returncode == 0, f"exit status {result.returncode}; {result.stderr}")
    packages = set(installed(log))
    check(PLAY | TEST_ONLY <= packages, f"missing from the test group: {sorted((PLAY | TEST_ONLY) - packages)}")
    for why in ("to build and run the game", "to serve the game to a web browser", "to run the tests",
                "for the web tests"):
        check(f"Installing {why}" in result.stdout, f"no word of what is installed {why}:\n{result.stdout}")
    for group, expected in (("play", PLAY), ("package", PLAY | PACKAGE)):
        listed = subprocess.run([os.path.join(args.source, "scripts/ensure-deps"), "--list", group],
                                capture_output=True, text=True)
        check(set(listed.stdout.split()) == expected, f"--list {group} gives {listed.stdout.split()}")


def unknown_group(args):
    """A group of no known name: status 2, a message, nothing installed."""
    for command in (["scripts/ensure-deps", "everything"], ["scripts/ensure-deps"]):
        result, log = run_script(args.source, command)
        check(result.returncode == 2 and result.stderr and not installed(log),
              f"{command}: status {result.returncode}, {result.stderr!r}, installed {installed(log)}")


TESTS = {test.__name__: test for test in (play_installs_its_group, test_installs_everything, unknown_group)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("test", choices=TESTS)
    args = parser.parse_args()
    try:
        TESTS[args.test](args)
    except Failure as failure:
        print(f"FAIL {args.test}: {failure}")
        return 1
    print(f"PASS {args.test}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

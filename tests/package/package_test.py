#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Debian package, checked as a packager would.

deb: the package of this build tree, built with cpack into a scratch
directory: its control fields and contents, the copyright, changelog and
AppStream metadata, the manual page, the three summaries agreeing; unpacked with dpkg-deb -x (never
installed) and the unpacked program started in a private tmux server of
80 x 25 cells until it asks for the first name on row 5.

release: the package as `cmake --workflow --preset package` makes it, from
two clones of the source's last commit in folders of different names: the two
.deb files must be byte for byte the same, with the commit's time on every
file; then the checks above, lintian without errors, warnings or info tags,
and hardening-check on the packaged program.

lintian, appstreamcli and hardening-check are run where they are installed.
Screen rows and columns in messages are counted from 1."""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.checks import TestFailure as Failure  # noqa: E402
from harness.cli import Tests, run_tests  # noqa: E402
from harness.process import process_ended  # noqa: E402
from harness.tmux import Session  # noqa: E402

FIRST_PROMPT = " Player 1 Enter name...? "
PROMPT_ROW = 5
SCREEN_COLUMNS = 80
SCREEN_ROWS = 25
PROMPT_DEADLINE_SECONDS = 10.0
HANGUP_DEADLINE_SECONDS = 5.0

PROGRAM = "usr/games/sowpits"
MANPAGE = "usr/share/man/man6/sowpits.6.gz"
DOCS = "usr/share/doc/sowpits"
COPYRIGHT = f"{DOCS}/copyright"
CHANGELOG = f"{DOCS}/changelog.Debian.gz"
METAINFO = "usr/share/metainfo/io.github.sowpits.sowpits.metainfo.xml"
LINTIAN_OVERRIDES = "usr/share/lintian/overrides/sowpits"
COPYRIGHT_HOLDER = "2026 the Sowpits developers"

# What hardening-check must find in the program. Control flow protection is
# not among the flags dpkg-buildflags gives on Debian 12, so it is not asked.
HARDENING = ("Position Independent Executable", "Stack protected", "Fortify Source functions",
             "Read-only relocations", "Immediate binding")

# The tools the check needs, with the Debian package that brings each.
TOOLS = {
    "dpkg-deb": "dpkg",
    "dpkg-shlibdeps": "dpkg-dev",
    "dpkg-parsechangelog": "dpkg-dev",
    "file": "file",
    "gzip": "gzip",
    "tmux": "tmux",
}


def run(command, **options):
    """Runs a command without stdin and returns its stdout; fails with its
    output when it does not succeed."""
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, **options)
    if result.returncode != 0:
        raise Failure(f"{' '.join(command)} ended with status {result.returncode}\n"
                      f"{result.stdout}{result.stderr}")
    return result.stdout


def build_package(cpack, config, out_dir):
    run([cpack, "-G", "DEB", "--config", config, "-B", out_dir])
    debs = [name for name in os.listdir(out_dir) if name.endswith(".deb")]
    if len(debs) != 1:
        raise Failure(f"cpack left {debs} in {out_dir}, expected one .deb")
    return os.path.join(out_dir, debs[0])


def check_control(deb, version, maintainer):
    architecture = run(["dpkg", "--print-architecture"]).strip()
    expected = {
        "Package": "sowpits",
        "Version": version,
        "Architecture": architecture,
        "Section": "games",
        "Priority": "optional",
        "Maintainer": maintainer,
        # The descriptions of many more terminals than ncurses-base's.
        "Recommends": "ncurses-term",
    }
    problems = []
    for field, want in expected.items():
        got = run(["dpkg-deb", "-f", deb, field]).strip()
        if got != want:
            problems.append(f"{field}: expected {want!r}, got {got!r}")
    if not run(["dpkg-deb", "-f", deb, "Description"]).strip():
        problems.append("Description is empty")

    depends = run(["dpkg-deb", "-f", deb, "Depends"]).strip()
    names = {alternative.split()[0]
             for entry in depends.split(",") if entry.strip()
             for alternative in entry.split("|")}
    for library in ("libc6", "libncursesw6"):
        if library not in names:
            problems.append(f"Depends lacks {library}: {depends!r}")
    return problems


def check_contents(deb):
    """Compares the archive's listing (tar -tv form) with the files and
    modes a Debian game ships."""
    expected = {PROGRAM: "-rwxr-xr-x", MANPAGE: "-rw-r--r--", COPYRIGHT: "-rw-r--r--",
                CHANGELOG: "-rw-r--r--", METAINFO: "-rw-r--r--", LINTIAN_OVERRIDES: "-rw-r--r--"}
    files = {}
    problems = []
    for line in run(["dpkg-deb", "-c", deb]).splitlines():
        fields = line.split(maxsplit=5)
        mode, owner, path = fields[0], fields[1], fields[5].removeprefix("./")
        if owner != "root/root":
            problems.append(f"{path} is owned by {owner}, expected root/root")
        if not mode.startswith("d"):
            files[path] = mode
    if files != expected:
        problems.append(f"files: expected {expected}, got {files}")
    return problems


def gzip_problems(root, name):
    with open(os.path.join(root, name), "rb") as packed:
        header = packed.read(10)
    # Bytes 4 to 7 are the mtime: zero keeps the package reproducible.
    if header[4:8] != b"\0\0\0\0":
        return [f"{name} carries a timestamp (gzip without -n)"]
    return []


def check_summaries(deb, root):
    """The package's synopsis, the manual page's NAME line as lexgrog reads it
    and the AppStream summary say the same, case aside; it and the long
    description name both ways to play, two players and one against the
    computer."""
    import xml.etree.ElementTree as ElementTree
    synopsis, _, extended = run(["dpkg-deb", "-f", deb, "Description"]).strip().partition("\n")
    whatis = re.search(r' - (.*)"$', run(["lexgrog", os.path.join(root, MANPAGE)]).strip())
    summaries = {"the package's synopsis": synopsis.strip(),
                 "the manual page's NAME line": whatis[1] if whatis else "",
                 "the AppStream summary": ElementTree.parse(os.path.join(root, METAINFO)).findtext("summary")}
    problems = []
    if len({summary.lower() for summary in summaries.values()}) != 1:
        problems.append("the summaries differ: " + "; ".join(f"{where}: {text!r}" for where, text in summaries.items()))
    for where, text in [*summaries.items(), ("the package's long description", extended)]:
        for way in ("two", "computer"):
            if way not in words_of(text):
                problems.append(f"{where} does not say {way!r}: {text!r}")
    return problems


def words_of(text):
    return re.findall(r"[a-z]+", text.lower())


def check_manpage(root, source):
    problems = gzip_problems(root, MANPAGE)
    with gzip.open(os.path.join(root, MANPAGE), "rb") as packed, open(source, "rb") as original:
        if packed.read() != original.read():
            problems.append(f"{MANPAGE} does not unpack to {source}")
    return problems


def deb822_paragraphs(text):
    """Paragraphs of a Debian control-style file as dicts; continuation
    lines keep their leading space."""
    paragraphs = []
    for block in re.split(r"\n\s*\n(?=\S)", text.strip("\n")):
        fields = {}
        name = None
        for line in block.split("\n"):
            if line.startswith((" ", "\t")) and name is not None:
                fields[name] += "\n" + line
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def check_copyright(root, licence):
    """Debian's machine-readable form, with the licence text of LICENSE."""
    with open(os.path.join(root, COPYRIGHT)) as source:
        text = source.read()
    with open(licence) as source:
        licence_lines = source.read().rstrip("\n").split("\n")
    header, *files = deb822_paragraphs(text)
    problems = []
    if header.get("Format") != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
        problems.append(f"{COPYRIGHT}: Format is {header.get('Format')!r}")
    if header.get("Upstream-Name") != "Sowpits":
        problems.append(f"{COPYRIGHT}: Upstream-Name is {header.get('Upstream-Name')!r}")
    if len(files) != 1 or files[0].get("Files") != "*" or files[0].get("Copyright") != COPYRIGHT_HOLDER:
        problems.append(f"{COPYRIGHT}: expected one paragraph of Files: * and Copyright: {COPYRIGHT_HOLDER}, "
                        f"got {files}")
        return problems
    name, *body = files[0].get("License", "").split("\n")
    # The text after the copyright line, each line indented, blank lines as " .".
    start = next(index for index, line in enumerate(licence_lines) if line.startswith("Copyright (c)")) + 2
    expected = [" " + (line or ".") for line in licence_lines[start:]]
    if name != "MIT" or body != expected:
        problems.append(f"{COPYRIGHT}: License is {name!r} with a text other than LICENSE's:\n" + "\n".join(body))
    if licence_lines[start - 2] != "Copyright (c) " + COPYRIGHT_HOLDER:
        problems.append(f"LICENSE names {licence_lines[start - 2]!r}, the package {COPYRIGHT_HOLDER!r}")
    return problems


def release_of_changelog(root, scratch):
    """(version, maintainer, date as YYYY-MM-DD) of the changelog's entry, as
    dpkg-parsechangelog reads it."""
    plain = os.path.join(scratch, "changelog")
    with gzip.open(os.path.join(root, CHANGELOG), "rb") as packed, open(plain, "wb") as out:
        out.write(packed.read())
    fields = deb822_paragraphs(run(["dpkg-parsechangelog", "-l", plain]))[0]
    timestamp = int(run(["dpkg-parsechangelog", "-l", plain, "-S", "Timestamp"]).strip())
    date = time.strftime("%Y-%m-%d", time.gmtime(timestamp))
    entries = run(["dpkg-parsechangelog", "-l", plain, "--all", "-S", "Version"]).split()
    return fields.get("Version"), fields.get("Maintainer"), date, entries


def check_changelog(root, scratch, debian_version, maintainer):
    problems = gzip_problems(root, CHANGELOG)
    version, signer, _, entries = release_of_changelog(root, scratch)
    if version != debian_version or entries != [debian_version]:
        problems.append(f"{CHANGELOG}: entries {entries}, expected the one of {debian_version}")
    if signer != maintainer:
        problems.append(f"{CHANGELOG}: signed by {signer!r}, the package's maintainer is {maintainer!r}")
    return problems


def check_metainfo(root, scratch, version):
    """The metadata names the program and the release the changelog gives;
    appstreamcli, where installed, finds it valid."""
    import xml.etree.ElementTree as ElementTree
    path = os.path.join(root, METAINFO)
    component = ElementTree.parse(path).getroot()
    problems = []
    identifier = os.path.basename(METAINFO).removesuffix(".metainfo.xml")
    found = {
        "type": component.get("type"),
        "id": component.findtext("id"),
        "binary": [binary.text for binary in component.findall("provides/binary")],
        "categories": [category.text for category in component.findall("categories/category")],
        "releases": [(release.get("version"), release.get("date")) for release in component.findall("releases/release")],
    }
    _, _, date, _ = release_of_changelog(root, scratch)
    expected = {
        "type": "console-application",
        "id": identifier,
        "binary": ["sowpits"],
        "categories": ["Game", "BoardGame"],
        "releases": [(version, date)],
    }
    for key, want in expected.items():
        if found[key] != want:
            problems.append(f"{METAINFO}: {key} is {found[key]!r}, expected {want!r}")
    if component.find("content_rating") is None:
        problems.append(f"{METAINFO}: no content rating")
    if shutil.which("appstreamcli"):
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", path],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True)
        if result.returncode != 0 or re.search(r"^[EWIP]: ", result.stdout, re.MULTILINE):
            problems.append(f"appstreamcli validate: status {result.returncode}\n{result.stdout}{result.stderr}")
    else:
        print("appstreamcli is not installed: the metadata is not validated")
    return problems


def check_program_sections(root):
    sections = run(["readelf", "-S", "-W", os.path.join(root, PROGRAM)])
    if re.search(r"\s\.comment\s", sections):
        return [f"{PROGRAM} keeps its .comment section"]
    return []


def check_lintian(deb):
    """No error, warning, info or pedantic tag; overridden ones are listed
    beside their reasons in the package's overrides."""
    if shutil.which("lintian") is None:
        print("lintian is not installed: the package is not linted")
        return []
    result = subprocess.run(["lintian", "--info", "--pedantic", "--display-experimental",
                             "--fail-on", "error,warning,info,pedantic", deb],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True)
    print(f"lintian: status {result.returncode}" + (f"\n{result.stdout.rstrip()}" if result.stdout.strip() else ""))
    tags = [line for line in result.stdout.splitlines() if re.match(r"[EWIPX]: ", line)]
    if result.returncode != 0 or tags:
        return [f"lintian: status {result.returncode}\n{result.stdout}{result.stderr}"]
    return []


def check_hardening(root):
    if shutil.which("hardening-check") is None:
        print("hardening-check is not installed: the program's hardening is not checked")
        return []
    result = subprocess.run(["hardening-check", "--nocfprotection", os.path.join(root, PROGRAM)],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True)
    print(result.stdout.rstrip())
    found = dict(line.strip().split(": ", 1) for line in result.stdout.splitlines()[1:] if ": " in line)
    missing = [name for name in HARDENING if not found.get(name, "").startswith("yes")]
    if result.returncode != 0 or missing:
        return [f"hardening-check: status {result.returncode}, missing {missing}\n{result.stdout}{result.stderr}"]
    return []


def archive_times(deb):
    """The modification times of every member of the package's two archives."""
    import io
    import tarfile
    times = set()
    for part in ("--ctrl-tarfile", "--fsys-tarfile"):
        data = subprocess.run(["dpkg-deb", part, deb], stdin=subprocess.DEVNULL, capture_output=True,
                              check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            times |= {member.mtime for member in archive.getmembers()}
    return times


def build_release(source, scratch):
    """Builds the package of the source's last commit twice, as a packager
    would, in two fresh folders of different names and path lengths; returns
    the first .deb, its folder and problems found."""
    commit = run(["git", "-C", source, "rev-parse", "HEAD"]).strip()
    commit_time = int(run(["git", "-C", source, "log", "-1", "--format=%ct", commit]).strip())
    environment = {key: value for key, value in os.environ.items()
                   if key != "SOURCE_DATE_EPOCH" and not key.startswith(("CMAKE_", "CTEST_"))}
    debs = []
    folders = []
    for name in ("first", "second-of-two"):
        folder = os.path.join(scratch, name)
        run(["git", "init", "--quiet", folder])
        run(["git", "-C", folder, "fetch", "--quiet", source, commit])
        run(["git", "-C", folder, "checkout", "--quiet", "FETCH_HEAD"])
        started = time.monotonic()
        run(["cmake", "--workflow", "--preset", "package"], cwd=folder, env=environment)
        print(f"cmake --workflow --preset package in {name}/: {time.monotonic() - started:.1f} s")
        built = [entry for entry in os.listdir(os.path.join(folder, "build-package")) if entry.endswith(".deb")]
        if len(built) != 1:
            raise Failure(f"the package preset left {built} in {name}/build-package, expected one .deb")
        debs.append(os.path.join(folder, "build-package", built[0]))
        folders.append(folder)

    problems = []
    with open(debs[0], "rb") as first, open(debs[1], "rb") as second:
        if first.read() != second.read():
            problems.append(f"two builds of {commit} differ: {debs[0]} and {debs[1]}")
    times = archive_times(debs[0])
    if times != {commit_time}:
        problems.append(f"the package's files carry the times {sorted(times)}, expected the last commit's, "
                        f"{commit_time}")
    return debs[0], folders[0], problems


def cached_value(build_folder, name):
    with open(os.path.join(build_folder, "CMakeCache.txt")) as cache:
        for line in cache:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    raise Failure(f"{name} is not in {build_folder}/CMakeCache.txt")


def check_first_prompt(program):
    """Starts the program in a private tmux pane of 80 x 25 and waits until
    the first prompt stands alone on its row with the cursor behind it; then
    ends the server, which hangs up the program's terminal, and waits for the
    program to go."""
    with Session([program], term="xterm-256color", width=SCREEN_COLUMNS, height=SCREEN_ROWS) as session:
        size = session.pane("#{pane_width}x#{pane_height}")
        if size != f"{SCREEN_COLUMNS}x{SCREEN_ROWS}":
            raise Failure(f"the tmux pane is {size}, expected {SCREEN_COLUMNS}x{SCREEN_ROWS}")
        want_cursor = f"{len(FIRST_PROMPT)},{PROMPT_ROW - 1}"

        def prompt_shown(grid):
            status = session.file("status")
            if status is not None:
                raise Failure(f"the program ended (status {status.strip()}) before its first prompt:\n"
                              f"{grid.dump()}")
            return grid.text(PROMPT_ROW) == FIRST_PROMPT.rstrip() and \
                session.pane("#{cursor_x},#{cursor_y}") == want_cursor

        session.wait_for(prompt_shown, f"{FIRST_PROMPT!r} at row {PROMPT_ROW}, column 1 with the cursor at "
                                       f"0-based {want_cursor}", timeout=PROMPT_DEADLINE_SECONDS)
        pid = session.program_pid()
        session.tmux("kill-server")
        deadline = time.monotonic() + HANGUP_DEADLINE_SECONDS
        while not process_ended(pid):
            if time.monotonic() > deadline:
                raise Failure(f"the program (pid {pid}) was still running "
                              f"{HANGUP_DEADLINE_SECONDS:g} s after its terminal hung up")
            time.sleep(0.01)


def package_arguments(parser):
    parser.add_argument("--cpack", help="deb: the cpack program")
    parser.add_argument("--config", help="deb: CPackConfig.cmake of the build tree")
    parser.add_argument("--maintainer", help="deb: the Maintainer the build tree was configured with")
    parser.add_argument("--source", help="release: the source folder, a git work tree")
    parser.add_argument("--manpage", required=True, help="the manual page's source")
    parser.add_argument("--licence", required=True, help="the LICENSE file")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--debian-version", required=True, help="the package's version, with its revision")


def check_package(args, mode):
    tools = dict(TOOLS)
    if mode == "release":
        tools.update({"git": "git", "cmake": "cmake", "readelf": "binutils"})
    missing = [f"{tool} (Debian package {package})"
               for tool, package in tools.items() if shutil.which(tool) is None]
    if missing:
        raise Failure("missing tools: " + ", ".join(missing))

    scratch = tempfile.mkdtemp(prefix="sowpits-package-")
    try:
        root = os.path.join(scratch, "root")
        if mode == "deb":
            deb = build_package(args.cpack, args.config, os.path.join(scratch, "out"))
            maintainer = args.maintainer
            problems = []
        else:
            deb, folder, problems = build_release(args.source, scratch)
            maintainer = cached_value(os.path.join(folder, "build-package"), "SOWPITS_PACKAGE_MAINTAINER")
        run(["dpkg-deb", "-x", deb, root])

        problems += (check_control(deb, args.debian_version, maintainer) + check_contents(deb)
                     + check_manpage(root, args.manpage) + check_summaries(deb, root)
                     + check_copyright(root, args.licence)
                     + check_changelog(root, scratch, args.debian_version, maintainer)
                     + check_metainfo(root, scratch, args.version))
        if mode == "release":
            problems += check_program_sections(root) + check_lintian(deb) + check_hardening(root)
        if problems:
            raise Failure(f"{os.path.basename(deb)}:\n  " + "\n  ".join(problems))

        check_first_prompt(os.path.join(root, PROGRAM))
        print(f"{os.path.basename(deb)}: fields, files, copyright, changelog, metadata and manual page as "
              f"expected" + ("; the same bytes from two folders; lintian and hardening-check content"
                             if mode == "release" else "")
              + "; the unpacked program showed its first prompt")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


TESTS = Tests()


@TESTS.test
def deb(args):
    check_package(args, "deb")


@TESTS.test
def release(args):
    check_package(args, "release")


if __name__ == "__main__":
    sys.exit(run_tests(TESTS, game_required=False, add_arguments=package_arguments, description=__doc__))

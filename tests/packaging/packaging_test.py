#!/usr/bin/env python3
"""The files an installation holds beside the programs.

  packaging_test.py docs CLI PACKAGING-DIR       --help, the manual pages and the bash completion agree
  packaging_test.py completion PACKAGING-DIR     the bash completion, run in bash
  packaging_test.py install BUILD-DIR SOURCE-DIR cmake --install puts every file in its place
"""

import gzip
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

FAILURES = []


def check(condition, text):
    if not condition:
        FAILURES.append(text)


def long_and_short_options(text):
    return set(re.findall(r"(?<![\w-])--?[a-z][a-z0-9-]*", text))


def help_options(cli):
    """The options quorvalinde-cli --help lists: the words beginning with - at the start of its
    option lines ("  -i, --input DIR", "      --filter NAME|0-6")."""
    usage = subprocess.run([cli, "--help"], capture_output=True, text=True, check=True).stdout
    options = set()
    for line in usage.splitlines():
        match = re.match(r"\s+((?:-\w, )?--[a-z][a-z-]*)", line)
        if match:
            options |= long_and_short_options(match.group(1))
    return usage, options


def man_text(page):
    """The page as a reader sees it, without roff: escapes of the minus sign and font changes."""
    text = pathlib.Path(page).read_text(encoding="utf-8")
    text = "\n".join(line for line in text.splitlines() if not line.startswith('.\\"'))
    return re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-").replace("\\e", "\\")


def check_docs(cli, packaging):
    usage, options = help_options(cli)
    check(len(options) >= 20 and "--max-width" in options and "-i" in options,
          f"options read from --help: {sorted(options)}")

    page = man_text(packaging / "man" / "quorvalinde-cli.1")
    options_section = page.split(".SH OPTIONS")[1].split(".SH ")[0]
    # The options the manual describes: the tags of its OPTIONS list (the lines after .TP).
    tags = re.findall(r"^\.TP\n(.*)$", options_section, re.MULTILINE)
    documented = set().union(*(long_and_short_options(tag) for tag in tags))
    mentioned = long_and_short_options(page)
    check(options <= documented, f"options of --help not described in the manual page: {sorted(options - documented)}")
    check(documented <= options, f"options in the manual page that --help does not list: {sorted(documented - options)}")
    long_mentioned = {o for o in mentioned if o.startswith("--")}
    check(long_mentioned <= options, f"manual page mentions unknown options: {sorted(long_mentioned - options)}")

    completion = (packaging / "bash-completion" / "quorvalinde-cli").read_text(encoding="utf-8")
    listed = set(re.search(r'local options="([^"]*)"', completion).group(1).split())
    check(listed == options, f"bash completion options differ from --help: only in completion "
                             f"{sorted(listed - options)}, only in --help {sorted(options - listed)}")

    # The values --help names for --filter and --sort are completed and described.
    filters = re.findall(r"\b\d ([A-Z][a-z0-9]+Filter)\b", usage)
    orders = re.findall(r"\b(?:date|name)-(?:asc|desc)\b", usage)
    check(len(filters) == 7 and len(orders) == 4, f"values read from --help: {filters} {orders}")
    for value in filters + orders:
        check(re.search(rf"\b{value}\b", completion), f"bash completion lacks the value {value}")
        check(re.search(rf"\b{value}\b", page), f"manual page lacks the value {value}")

    # The pages render without a warning of groff or man, as lintian reads them.
    check(shutil.which("man"), "man is not installed (Debian package man-db)")
    for page_file in sorted((packaging / "man").glob("*.1")) if shutil.which("man") else []:
        result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page_file)],
                                capture_output=True, text=True, check=False,
                                env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80"))
        check(result.returncode == 0 and not result.stderr.strip(),
              f"{page_file.name}: man reports: {result.stderr.strip() or result.returncode}")


# bash completion cases: the words on the line (the last one is being completed), and the
# completions expected. "@" stands for an empty last word.
COMPLETIONS = [
    (["--so"], ["--sort"]),
    (["--thumb"], ["--thumb-quality", "--thumb-size"]),
    (["-i", "in", "--no"], ["--no-exif", "--no-rotate"]),
    (["--sort", "name"], ["name-asc", "name-desc"]),
    (["--sort", "=", "date"], ["date-asc", "date-desc"]),
    (["--filter", "l"], ["Lanczos3Filter"]),
    (["--filter", "BOX"], ["BoxFilter"]),
    (["--filter", "="], ["SplineFilter", "BellFilter", "TriangleFilter", "BoxFilter", "HermiteFilter",
                         "Lanczos3Filter", "MitchellFilter", "0", "1", "2", "3", "4", "5", "6"]),
    (["-i", "@"], ["a folder", "photos"]),
    (["--output", "p"], ["photos"]),
    (["-s", "@"], ["a folder", "photos", "holiday.qvl"]),
    (["--save-settings", "h"], ["holiday.qvl"]),
    (["--inspect", "x.jpg", "p"], ["photo.jpg", "photos"]),
    (["--quality", "@"], []),
    (["@"], []),
]


def check_completion(packaging):
    script = packaging / "bash-completion" / "quorvalinde-cli"
    with tempfile.TemporaryDirectory() as work:
        for name in ("a folder", "photos"):
            os.mkdir(os.path.join(work, name))
        for name in ("holiday.qvl", "notes.txt", "photo.jpg"):
            pathlib.Path(work, name).write_text("x")
        for words, expected in COMPLETIONS:
            line = ["quorvalinde-cli"] + ["" if w == "@" else w for w in words]
            program = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); '
                       'COMP_LINE="$*"; _quorvalinde_cli; printf "%s\\n" "${COMPREPLY[@]}"')
            result = subprocess.run(["bash", "-c", program, "bash", str(script)] + line, cwd=work,
                                    capture_output=True, text=True, check=False)
            got = sorted(w for w in result.stdout.split("\n") if w)
            check(got == sorted(expected) and not result.stderr,
                  f"completing {words}: {got} {result.stderr.strip()}, expected {sorted(expected)}")


def check_install(build, source):
    with tempfile.TemporaryDirectory() as prefix:
        result = subprocess.run(["cmake", "--install", str(build), "--prefix", prefix, "--strip"],
                                capture_output=True, text=True, check=False)
        check(result.returncode == 0, f"cmake --install: {result.stderr}")
        root = pathlib.Path(prefix)
        installed = {str(p.relative_to(root)) for p in root.rglob("*") if not p.is_dir()}
        expected = {
            "bin/quorvalinde-cli",
            "share/man/man1/quorvalinde-cli.1.gz",
            "share/bash-completion/completions/quorvalinde-cli",
            "share/doc/quorvalinde/copyright",
        } | {f"share/quorvalinde/themes/{t.name}" for t in (source / "themes").glob("*.qvl")}
        if (build / "src" / "ui" / "quorvalinde").exists():
            expected |= {
                "bin/quorvalinde",
                "share/man/man1/quorvalinde.1.gz",
                "share/applications/quorvalinde.desktop",
                "share/icons/hicolor/scalable/apps/quorvalinde.svg",
                "share/metainfo/org.example.quorvalinde.metainfo.xml",
            }
        check(installed == expected, f"installed files: missing {sorted(expected - installed)}, "
                                     f"unexpected {sorted(installed - expected)}")
        for page in ("quorvalinde-cli.1", "quorvalinde.1"):
            gz = root / "share/man/man1" / (page + ".gz")
            if gz.exists():
                raw = gz.read_bytes()
                # gzip -9n: no file name (flag bit 3) and no time stamp (bytes 4 to 7).
                check(raw[3] & 0x08 == 0 and raw[4:8] == b"\0\0\0\0", f"{gz.name} stores a name or a time")
                check(gzip.decompress(raw) == (source / "packaging/man" / page).read_bytes(), f"{gz.name} differs")
        for path in root.rglob("*"):
            mode = path.stat().st_mode & 0o777
            want = 0o755 if path.is_dir() or path.parent.name == "bin" else 0o644
            check(mode == want, f"{path.relative_to(root)}: mode {mode:o}, expected {want:o}")
        for program in ("bin/quorvalinde-cli", "bin/quorvalinde"):
            if (root / program).exists():
                sections = subprocess.run(["readelf", "-S", "-W", str(root / program)], capture_output=True,
                                          text=True, check=False).stdout
                check(not re.search(r"\] \.(comment|symtab|debug_\w+)\b", sections),
                      f"{program}: stripped install keeps .comment, symbols or debugging sections")
        version = subprocess.run([str(root / "bin/quorvalinde-cli"), "--version"], capture_output=True,
                                 text=True, check=False)
        check(version.returncode == 0 and version.stdout.startswith("quorvalinde-cli "),
              f"installed quorvalinde-cli --version: {version.stdout!r} {version.stderr!r}")


def main(argv):
    what = argv[1]
    args = [pathlib.Path(a).resolve() for a in argv[2:]]
    if what == "docs":
        check_docs(str(args[0]), args[1])
    elif what == "completion":
        if not shutil.which("bash"):
            print("SKIPPED: no bash")
            return 77
        check_completion(args[0])
    else:
        check_install(args[0], args[1])
    for failure in FAILURES:
        print("FAIL:", failure)
    print(f"packaging.{what}: " + (f"{len(FAILURES)} failure(s)" if FAILURES else "all checks passed"))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

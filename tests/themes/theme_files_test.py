#!/usr/bin/env python3
"""The theme files and the pages they make, without a browser.

  theme_files_test.py files CLI THEMES PHOTOS   the files themselves and the HTML5 head of pages
  theme_files_test.py tidy CLI THEMES PHOTOS TIDY   no error from tidy on any page of the new themes
"""

import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from theme_gallery import CLASSIC, NOT_CHOSEN, Failures, make_gallery, one_photo, themes  # noqa: E402

HTML5_HEAD = ["<!DOCTYPE html>", '<meta charset="utf-8">',
              '<meta name="viewport" content="width=device-width, initial-scale=1">']


def check_files(cli, folder, photos, fail):
    found = themes(folder)
    fail.check(CLASSIC in found and len(found) >= 3, f"themes: {sorted(found)}")

    # classic.qvl is the built-in defaults: what the CLI saves in a directory without default.qvl.
    with tempfile.TemporaryDirectory() as cwd:
        subprocess.run([cli, "--save-settings", "defaults.qvl"], cwd=cwd, check=True)
        saved = pathlib.Path(cwd, "defaults.qvl").read_bytes()
    fail.check(found[CLASSIC].read_bytes() == saved,
               "classic.qvl differs from the built-in defaults (quorvalinde-cli --save-settings)")

    for name, path in found.items():
        data = path.read_bytes()
        text = data.decode("utf-8")  # a theme is UTF-8, so it is never read as Windows-1252
        lines = text.split("\r\n")
        fail.check(lines[-1] == "" and "\n" not in text.replace("\r\n", ""),
                   f"{name}: every line ends with CR LF")
        lines = lines[:-1]
        at = lines.index("[Source Path]") if "[Source Path]" in lines else len(lines)
        folders = lines[at:at + 4]
        fail.check(folders == ["[Source Path]", NOT_CHOSEN, "[Destination Path]", NOT_CHOSEN],
                   f"{name}: the folder lines name no folder: {folders}")
        fail.check(lines.count("@*end/@") == 4, f"{name}: four code blocks")

    # Every new theme makes HTML5 pages, with rel prev/next only where there is a page to go to;
    # a gallery of one image has neither.
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        single = one_photo(photos, work / "single")
        for name, path in found.items():
            if name == CLASSIC:
                continue
            for source, label in ((photos, "photos"), (single, "one photo")):
                pages = make_gallery(cli, path, source, work / f"{name}-{label}")
                for kind in ("index", "image"):
                    sequence = pages[kind]
                    for number, page in enumerate(sequence, 1):
                        html = page.read_text(encoding="utf-8")
                        where = f"{name} ({label}) {page.name}"
                        head = html.split("</head>")[0]
                        fail.check(html.startswith(HTML5_HEAD[0]), f"{where}: starts with {HTML5_HEAD[0]}")
                        for line in HTML5_HEAD[1:]:
                            fail.check(line in head, f"{where}: {line} in the head")
                        rel = dict(re.findall(r'<link rel="(prev|next)" href="([^"]+)">', head))
                        expected = {}
                        if number > 1:
                            expected["prev"] = sequence[number - 2].name
                        if number < len(sequence):
                            expected["next"] = sequence[number].name
                        fail.check(rel == expected, f"{where}: rel links {rel}, expected {expected}")


def check_tidy(cli, folder, photos, tidy, fail):
    with tempfile.TemporaryDirectory() as work:
        for name, path in themes(folder).items():
            if name == CLASSIC:
                continue
            pages = make_gallery(cli, path, photos, pathlib.Path(work) / name)
            for page in pages["index"] + pages["image"]:
                result = subprocess.run([tidy, "-e", "-q", str(page)], capture_output=True, text=True, check=False)
                messages = [m for m in result.stderr.splitlines() if m.strip()]
                # Status 2 means errors. The index pages' thumbnail cells are the program's own
                # HTML, whose <center> tidy warns about; the theme's lines must add nothing.
                own = [m for m in messages if "<center>" not in m]
                fail.check(result.returncode < 2 and not own,
                           f"{name} {page.name}: tidy status {result.returncode}: {own or messages}")


def main(argv):
    what = argv[1]
    cli, folder, photos = (str(pathlib.Path(a).resolve()) for a in argv[2:5])
    folder, photos = pathlib.Path(folder), pathlib.Path(photos)
    fail = Failures()
    if what == "files":
        check_files(cli, folder, photos, fail)
    else:
        check_tidy(cli, folder, photos, argv[5], fail)
    return fail.report(f"themes.{what}")


if __name__ == "__main__":
    sys.exit(main(sys.argv))

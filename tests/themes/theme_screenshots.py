#!/usr/bin/env python3
"""Pictures of every theme for the README: a gallery of the sample photos made with the theme,
its first index page in a desktop-sized frame beside an image page in a frame as wide as a phone
(390 pixels), rendered by headless Chromium.

  theme_screenshots.py CLI THEMES PHOTOS OUTPUT-FOLDER

writes OUTPUT-FOLDER/theme-<name>.jpg, and theme-<name>-dark.jpg for a theme that has a dark
variant (one whose style sheet answers prefers-color-scheme). JPEG, because the pictures are
mostly photographs: a fifth of the bytes of a PNG.
"""

import base64
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from theme_gallery import (SKIP, BrowserUnavailable, make_gallery, set_colour_scheme,  # noqa: E402
                           start_chromium, stop_chromium, themes)

# The image page shown in the phone frame: a portrait photo with a comment.
PHONE_PAGE = "img5.htm"

FRAMES = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
 body { margin: 0; padding: 24px; background: #7d8590; display: flex; gap: 24px; align-items: flex-start; }
 iframe { border: 0; background: #fff; box-shadow: 0 4px 18px rgb(0 0 0 / 40%%); }
 .desktop { width: 840px; height: 600px; border-radius: 6px; }
 .phone { width: 390px; height: 600px; border-radius: 20px; }
</style></head><body>
 <iframe class="desktop" src="page1.htm"></iframe>
 <iframe class="phone" src="%s"></iframe>
</body></html>
"""


def main(argv):
    cli, folder, photos, output = (pathlib.Path(a).resolve() for a in argv[1:5])
    output.mkdir(parents=True, exist_ok=True)
    try:
        driver, profile = start_chromium(window=(24 + 840 + 24 + 390 + 24, 24 + 600 + 24))
    except BrowserUnavailable as reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    try:
        with tempfile.TemporaryDirectory() as work:
            for name, theme in themes(folder).items():
                out = pathlib.Path(work) / name
                make_gallery(str(cli), theme, photos, out)
                (out / "frames.html").write_text(FRAMES % PHONE_PAGE, encoding="utf-8")
                schemes = ["light"]
                if "prefers-color-scheme" in theme.read_text(encoding="utf-8"):
                    schemes.append("dark")
                for scheme in schemes:
                    set_colour_scheme(driver, scheme)
                    driver.get((out / "frames.html").as_uri())
                    time.sleep(0.5)  # the frames finish loading after the page itself
                    picture = output / (f"theme-{name}" + ("-dark" if scheme == "dark" else "") + ".jpg")
                    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "jpeg", "quality": 88})
                    picture.write_bytes(base64.b64decode(shot["data"]))
                    print(picture)
    finally:
        stop_chromium(driver, profile)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

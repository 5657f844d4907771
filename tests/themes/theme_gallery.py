"""Helpers of the theme tests: galleries made by quorvalinde-cli with a theme, and headless
Chromium driven through chromedriver."""

import os
import pathlib
import re
import shutil
import subprocess
import tempfile

# The exit status CTest reads as "skipped" (SKIP_RETURN_CODE in tests/themes/CMakeLists.txt).
SKIP = 77

# The theme that keeps the built-in HTML 3.2 pages as they are; every other theme is held to the
# phone, keyboard and HTML5 rules.
CLASSIC = "classic"

NOT_CHOSEN = "< not chosen yet >"


def themes(folder):
    """The theme files of `folder`, by name: {"classic": Path(...), ...}."""
    return {path.stem: path for path in sorted(pathlib.Path(folder).glob("*.qvl"))}


def make_gallery(cli, theme, photos, out):
    """Runs quorvalinde-cli with the theme on the photos into `out` (created) and returns the
    gallery's pages by kind: {"index": [...], "image": [...]}, each in page order. The run starts
    in an empty directory, so no default.qvl of the caller's directory takes part."""
    with tempfile.TemporaryDirectory() as cwd:
        result = subprocess.run([cli, "-y", "-s", str(theme), "-i", str(photos), "-o", str(out)],
                                cwd=cwd, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{theme.name}: quorvalinde-cli failed ({result.returncode}): {result.stderr}")
    return pages_of(out)


def pages_of(out):
    def numbered(prefix):
        found = [p for p in pathlib.Path(out).iterdir() if re.fullmatch(prefix + r"[1-9][0-9]*\.htm", p.name)]
        return sorted(found, key=lambda p: int(re.sub(r"\D", "", p.name)))
    return {"index": numbered("page"), "image": numbered("img")}


def one_photo(photos, folder):
    """A folder holding a single photo of `photos`, for a gallery of one image."""
    folder = pathlib.Path(folder)
    folder.mkdir()
    first = sorted(p for p in pathlib.Path(photos).iterdir() if p.suffix.lower() in (".jpg", ".jpeg"))[0]
    shutil.copy(first, folder / first.name)
    return folder


class Failures:
    """Collects failed checks so that one run reports all of them."""

    def __init__(self):
        self.items = []

    def check(self, condition, text):
        if not condition:
            self.items.append(text)
        return condition

    def report(self, what):
        for item in self.items:
            print("FAIL:", item)
        print(f"{what}: {len(self.items)} failure(s)" if self.items else f"{what}: all checks passed")
        return 1 if self.items else 0


# Chromium must start without the network: this machine has none, and the background services
# would stall the start.
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--hide-scrollbars"]


class BrowserUnavailable(Exception):
    pass


def start_chromium(phone_width=None, window=(1024, 768)):
    """Headless Chromium with a new empty profile. With `phone_width`, a phone of that width is
    emulated (touch, device pixels, the page's viewport line applies); otherwise a desktop window
    of size `window`. Returns (driver, profile folder); raises BrowserUnavailable when Selenium,
    Chromium or chromedriver is missing or the browser does not start."""
    try:
        from selenium import webdriver
        from selenium.common.exceptions import WebDriverException
        from selenium.webdriver.chrome.service import Service
    except ImportError as error:
        raise BrowserUnavailable(f"python3-selenium is not installed ({error})") from error
    # Debian's /usr/bin/chromium is a shell wrapper; the browser itself lives beside its libraries.
    chromium = next((c for c in ("/usr/lib/chromium/chromium", shutil.which("chromium") or "") if c and os.access(c, os.X_OK)), None)
    chromedriver = shutil.which("chromedriver") or ("/usr/bin/chromedriver" if os.access("/usr/bin/chromedriver", os.X_OK) else None)
    if chromium is None or chromedriver is None:
        raise BrowserUnavailable("chromium and chromium-driver are not installed")
    profile = tempfile.mkdtemp(prefix="ql-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in CHROMIUM_FLAGS + ["--user-data-dir=" + profile]:
        options.add_argument(flag)
    if phone_width:
        options.add_experimental_option(
            "mobileEmulation", {"deviceMetrics": {"width": phone_width, "height": 844, "pixelRatio": 3.0}})
    else:
        options.add_argument(f"--window-size={window[0]},{window[1]}")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    try:
        driver = webdriver.Chrome(service=Service(chromedriver), options=options)
    except WebDriverException as error:
        shutil.rmtree(profile, ignore_errors=True)
        raise BrowserUnavailable(f"Chromium did not start: {error.msg or error}") from error
    if not phone_width:
        # Headless windows have a smallest width; the device metrics give the exact size.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": window[0], "height": window[1], "deviceScaleFactor": 1, "mobile": False})
    return driver, profile


def set_colour_scheme(driver, scheme):
    """Emulates the system's preferred colour scheme, "light" or "dark"."""
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": scheme}]})


def stop_chromium(driver, profile):
    try:
        driver.quit()
    finally:
        shutil.rmtree(profile, ignore_errors=True)

#!/usr/bin/env python3
"""Galleries of the sample photos, one per theme, opened in headless Chromium on an emulated phone
390 pixels wide.

  browser_test.py CLI THEMES PHOTOS

On every page of every theme: each image loads, each link leads to a page of the gallery, and the
scripts raise no error; the index pages' next and previous links walk the whole gallery, and
every image page is linked from exactly one index page. For every theme but the classic one: no
page is wider than the screen, text keeps its contrast in the light and the dark colour scheme, a
focused link shows an outline, the arrow keys step through the image pages and the index pages
(and stop at the ends), and Escape goes from an image page to the index page that shows it; a
gallery of one image works as well. Exits 77 (skipped) when Chromium cannot be started.
"""

import pathlib
import re
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from theme_gallery import (CLASSIC, SKIP, BrowserUnavailable, Failures, make_gallery,  # noqa: E402
                           one_photo, set_colour_scheme, start_chromium, stop_chromium, themes)

PHONE_WIDTH = 390
MIN_CONTRAST = 4.5  # WCAG AA for text of normal size

# What one page reports of itself.
PAGE_FACTS = """
const style = (el) => getComputedStyle(el);
const rgba = (text) => {
  const n = text.match(/[\\d.]+/g).map(Number);
  return [n[0], n[1], n[2], n.length > 3 ? n[3] : 1];
};
const over = (top, below) => [0, 1, 2].map(i => top[i] * top[3] + below[i] * (1 - top[3])).concat([1]);
const background = (el) => {
  const layers = [];
  for (; el; el = el.parentElement) {
    const c = rgba(style(el).backgroundColor);
    if (c[3] > 0) layers.push(c);
    if (c[3] >= 1) break;
  }
  return layers.reduceRight((below, top) => over(top, below), [255, 255, 255, 1]);
};
const luminance = (c) => {
  const [r, g, b] = c.slice(0, 3).map(v => v / 255).map(v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const contrast = (a, b) => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
};
const lowContrast = [];
for (const el of document.body.querySelectorAll("*")) {
  const text = [...el.childNodes].filter(n => n.nodeType === 3).map(n => n.textContent).join("").trim();
  if (!text || el.getClientRects().length === 0 || style(el).visibility === "hidden") continue;
  const ratio = contrast(over(rgba(style(el).color), background(el)), background(el));
  if (ratio < arguments[0]) lowContrast.push(`${el.tagName.toLowerCase()} "${text.slice(0, 30)}": ${ratio.toFixed(2)}`);
}
return {
  images: [...document.images].map(i => ({src: i.src, alt: i.alt, loaded: i.complete && i.naturalWidth > 0})),
  links: [...document.querySelectorAll("a[href], link[href], area[href]")].map(a => ({
    tag: a.tagName.toLowerCase(), rel: a.getAttribute("rel") || "", href: a.href,
    text: a.textContent.trim()})),
  innerWidth: window.innerWidth,
  scrollWidth: document.documentElement.scrollWidth,
  background: luminance(background(document.body)),
  lowContrast: lowContrast,
};
"""


def page_name(url):
    return pathlib.PurePosixPath(urllib.parse.unquote(urllib.parse.urlparse(url).path)).name


class GalleryCheck:
    def __init__(self, driver, fail, name, out, pages):
        self.driver, self.fail, self.name, self.out, self.pages = driver, fail, name, pathlib.Path(out), pages
        self.page_names = {p.name for p in pages["index"] + pages["image"]}

    def url(self, page):
        return self.out.joinpath(page).as_uri()

    def open(self, page):
        self.driver.get(self.url(page))
        return self.here()

    def here(self):
        return page_name(self.driver.current_url)

    def facts(self):
        return self.driver.execute_script(PAGE_FACTS, MIN_CONTRAST)

    def script_errors(self, where):
        for entry in self.driver.get_log("browser"):
            self.fail.check(entry.get("level") != "SEVERE", f"{where}: console: {entry.get('message')}")

    # --- every page -------------------------------------------------------------------------------

    def check_page(self, page, phone_rules):
        where = f"{self.name} {page}"
        self.open(page)
        facts = self.facts()
        self.script_errors(where)
        self.fail.check(facts["images"], f"{where}: no images")
        for image in facts["images"]:
            self.fail.check(image["loaded"], f"{where}: image {image['src']} does not load")
            self.fail.check(pathlib.Path(urllib.parse.urlparse(image["src"]).path).parent == self.out,
                            f"{where}: image {image['src']} is not in the gallery")
        for link in facts["links"]:
            target = urllib.parse.urlparse(link["href"])
            path = pathlib.Path(urllib.parse.unquote(target.path))
            self.fail.check(target.scheme == "file" and path.parent == self.out and path.name in self.page_names,
                            f"{where}: <{link['tag']} href={link['href']}> leads to no page of the gallery")
        if phone_rules:
            self.fail.check(facts["innerWidth"] == PHONE_WIDTH and facts["scrollWidth"] <= facts["innerWidth"],
                            f"{where}: laid out {facts['scrollWidth']} pixels wide in a window of "
                            f"{facts['innerWidth']} on a {PHONE_WIDTH}-pixel screen")
            self.fail.check(not facts["lowContrast"], f"{where}: contrast below {MIN_CONTRAST}: {facts['lowContrast']}")
        return facts

    # --- the index pages --------------------------------------------------------------------------

    def follow(self, word):
        """Clicks the first link whose text holds `word` (as the reader would); None when there is none."""
        for link in self.driver.find_elements("css selector", "a[href]"):
            if re.search(word, link.text, re.IGNORECASE):
                before = self.driver.current_url
                self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", link)
                link.click()
                self.wait_for_change(before)
                return self.here()
        return None

    def wait_for_change(self, before, seconds=10.0):
        """Waits until the browser shows another page than `before` and has loaded it, so that
        its key handler is in place before the next key is pressed."""
        from selenium.common.exceptions import WebDriverException
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            try:
                if (self.driver.current_url != before
                        and self.driver.execute_script("return document.readyState") == "complete"):
                    return
            except WebDriverException:
                pass  # the old document went away while we asked
            time.sleep(0.02)

    def check_walk(self):
        index = [p.name for p in self.pages["index"]]
        walked = [self.open(index[0])]
        while (step := self.follow(r"\bnext\b")) and step not in walked:
            walked.append(step)
        self.fail.check(walked == index, f"{self.name}: the next links walk {walked}, the gallery has {index}")
        back = [self.open(index[-1])]
        while (step := self.follow(r"\bprev")) and step not in back:
            back.append(step)
        self.fail.check(back == index[::-1], f"{self.name}: the previous links walk {back}")

    def check_thumbnails(self, index_facts):
        linked = [page_name(l["href"]) for facts in index_facts.values() for l in facts["links"]
                  if l["tag"] == "a" and page_name(l["href"]).startswith("img")]
        expected = [p.name for p in self.pages["image"]]
        self.fail.check(sorted(linked) == sorted(expected),
                        f"{self.name}: image pages linked from the index pages: {sorted(linked)}")
        for page, facts in index_facts.items():
            alts = [i["alt"] for i in facts["images"]]
            self.fail.check(all(a.endswith(".jpg") for a in alts), f"{self.name} {page}: alt texts {alts}")

    # --- keys -------------------------------------------------------------------------------------

    def press(self, key, expect_change=True):
        from selenium.webdriver.common.action_chains import ActionChains
        before = self.driver.current_url
        ActionChains(self.driver).send_keys(key).perform()
        if expect_change:
            self.wait_for_change(before)
        else:
            time.sleep(0.3)  # long enough for a navigation that should not happen to begin
        return self.here()

    def check_keys(self, index_facts):
        from selenium.webdriver.common.keys import Keys
        images = [p.name for p in self.pages["image"]]
        index = [p.name for p in self.pages["index"]]
        for kind, pages in (("image", images), ("index", index)):
            walked = [self.open(pages[0])]
            for _ in pages[1:]:
                walked.append(self.press(Keys.ARROW_RIGHT))
            self.fail.check(walked == pages, f"{self.name}: right arrow through the {kind} pages: {walked}")
            self.fail.check(self.press(Keys.ARROW_RIGHT, expect_change=False) == pages[-1],
                            f"{self.name}: right arrow on the last {kind} page leaves it")
            back = [self.here()]
            for _ in pages[1:]:
                back.append(self.press(Keys.ARROW_LEFT))
            self.fail.check(back == pages[::-1], f"{self.name}: left arrow through the {kind} pages: {back}")
            self.fail.check(self.press(Keys.ARROW_LEFT, expect_change=False) == pages[0],
                            f"{self.name}: left arrow on the first {kind} page leaves it")
        shows = {page: {page_name(l["href"]) for l in facts["links"]} for page, facts in index_facts.items()}
        for image in sorted({images[0], images[len(images) // 2], images[-1]}):
            self.open(image)
            arrived = self.press(Keys.ESCAPE)
            self.fail.check(image in shows.get(arrived, ()),
                            f"{self.name}: Escape on {image} goes to {arrived}, which does not show it")

    def check_focus(self, page):
        from selenium.webdriver.common.keys import Keys
        self.open(page)
        self.press(Keys.TAB, expect_change=False)
        outline = self.driver.execute_script(
            "const e = document.activeElement, s = getComputedStyle(e);"
            "return [e.tagName, s.outlineStyle, parseFloat(s.outlineWidth)];")
        self.fail.check(outline[0] == "A" and outline[1] != "none" and outline[2] >= 2,
                        f"{self.name} {page}: the focused link shows no outline: {outline}")


def check_theme(driver, fail, name, theme, photos, work):
    out = work / name
    pages = make_gallery(CLI, theme, photos, out)
    check = GalleryCheck(driver, fail, name, out, pages)
    phone_rules = name != CLASSIC
    set_colour_scheme(driver, "light")
    index_facts = {}
    light = {}
    for page in pages["index"] + pages["image"]:
        facts = check.check_page(page.name, phone_rules)
        light[page.name] = facts["background"]
        if page in pages["index"]:
            index_facts[page.name] = facts
    check.check_walk()
    check.check_thumbnails(index_facts)
    if not phone_rules:
        return
    check.check_keys(index_facts)
    check.check_focus(pages["index"][0].name)
    check.check_focus(pages["image"][0].name)

    # The dark colour scheme: contrast again, and a theme that answers it turns dark throughout.
    set_colour_scheme(driver, "dark")
    dark = {page.name: check.check_page(page.name, phone_rules)["background"]
            for page in pages["index"] + pages["image"]}
    if name == "modern":
        fail.check(all(light[p] > 0.5 and dark[p] < 0.1 for p in light),
                   f"{name}: page luminance light {light}, dark {dark}")
    set_colour_scheme(driver, "light")

    # A gallery of one image: no link leads out of it, and the keys stay on its pages.
    single_out = work / f"{name}-single"
    single = GalleryCheck(driver, fail, f"{name} (one image)", single_out,
                          make_gallery(CLI, theme, work / "one-photo", single_out))
    from selenium.webdriver.common.keys import Keys
    for page in ("page1.htm", "img1.htm"):
        single.check_page(page, phone_rules)
        for key in (Keys.ARROW_LEFT, Keys.ARROW_RIGHT):
            fail.check(single.press(key, expect_change=False) == page, f"{single.name}: an arrow key leaves {page}")
    fail.check(single.press(Keys.ESCAPE) == "page1.htm", f"{single.name}: Escape on img1.htm")


def main(argv):
    global CLI
    CLI, folder, photos = (str(pathlib.Path(a).resolve()) for a in argv[1:4])
    started = time.monotonic()
    try:
        driver, profile = start_chromium(phone_width=PHONE_WIDTH)
    except BrowserUnavailable as reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    fail = Failures()
    try:
        with tempfile.TemporaryDirectory() as work:
            work = pathlib.Path(work)
            one_photo(photos, work / "one-photo")
            for name, theme in themes(folder).items():
                check_theme(driver, fail, name, theme, pathlib.Path(photos), work)
    finally:
        stop_chromium(driver, profile)
    return fail.report(f"browser test, {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    sys.exit(main(sys.argv))

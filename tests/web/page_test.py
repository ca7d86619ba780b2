#!/usr/bin/python3
"""The playground's page in a real browser: Debian's Chromium, headless,
driven by Selenium through chromium-driver, with the page opened from disk.
Each check is against the native program run on the same bytes, or a rule
written here; what the page shows is waited for, never a time.

  page_test.py PAGE_FOLDER ZUNDREL CORPUS ARTIFACTS

PAGE_FOLDER holds the built page (scripts/build-web.sh); ARTIFACTS gets the
screenshots (light and dark)."""
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

page_folder, zundrel, corpus, artifacts = (os.path.abspath(a) for a in sys.argv[1:5])
page_url = "file://" + os.path.join(os.path.abspath(page_folder), "index.html")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


# The native program's text for the same bytes.
def native_dos(data, word=None):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "PROG.BAS")
        with open(path, "wb") as f:
            f.write(data)
        subprocess.run([zundrel, "PROG"] + ([word] if word else []), cwd=folder,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(path, "rb") as f:
            return f.read()


def native_tool(data, indent=4, ends="keep", keywords="keep"):
    run = subprocess.run([zundrel, "--indent", str(indent), "--line-endings", ends, "--keyword-case", keywords, "-"],
                         input=data, capture_output=True, check=False)
    return run.stdout, run.stderr.decode("latin-1")


# Corpus programs chosen by what they hold, from the sorted list: one with
# code page 437 bytes (not UTF-8), one that tool mode finds a nesting error
# in; both with one kind of line end, no NUL and no Ctrl-Z.
def corpus_programs():
    found = {}
    for folder, _, names in sorted(os.walk(corpus)):
        for name in sorted(names):
            if not name.lower().endswith(".bas"):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            if b"\0" in data or b"\x1a" in data or not 2000 < len(data) < 20000:
                continue
            if not (data.count(b"\r\n") == data.count(b"\n") == data.count(b"\r")):
                continue
            try:
                data.decode("utf-8")
                utf8 = True
            except UnicodeDecodeError:
                utf8 = False
            _, told = native_tool(data)
            if "cp437" not in found and not utf8 and not told:
                found["cp437"] = (path, data)
            if "nesting" not in found and "nesting error" in told:
                found["nesting"] = (path, data, told)
    return found


def as_text(data):
    # Python's own table of code page 437: an independent model of the page's.
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp437")


def start_browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    options.add_argument("--headless=new")
    options.add_argument("--window-size=1400,1000")
    options.add_argument("--disable-gpu")
    options.add_argument("--user-data-dir=" + os.path.join(downloads, "profile"))
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver


def part(driver, role):
    return driver.find_element(By.CSS_SELECTOR, f'[data-role="{role}"]')


def result_text(driver):
    return driver.execute_script(
        "const r = document.querySelector('[data-role=result]');"
        "return r.dataset.state === 'done' ? r.textContent : null;")


def wait_for(driver, condition, what, seconds=30):
    try:
        return WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition(d))
    except TimeoutException:
        check(False, "waited in vain for " + what)
        return None


def wait_for_result(driver, expected, what):
    got = wait_for(driver, lambda d: result_text(d) == expected, what)
    if got is None:
        shown = result_text(driver)
        print("  the page shows:", repr((shown or "")[:300]), flush=True)


def paste(driver, text):
    # A real paste event into the editor, with the text on its clipboard
    # data, in place of the whole program.
    content = driver.find_element(By.CSS_SELECTOR, ".cm-content")
    content.click()
    content.send_keys(Keys.CONTROL, "a")
    driver.execute_script(
        "const data = new DataTransfer(); data.setData('text/plain', arguments[1]);"
        "arguments[0].dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));",
        content, text)


def editor_text(driver):
    return driver.execute_script(
        "return [...document.querySelectorAll('.cm-content .cm-line')].map(l => l.textContent).join('\\n');")


def main():
    programs = corpus_programs()
    check("cp437" in programs and "nesting" in programs, "the corpus has the programs the test needs")
    if failures:
        return
    downloads = tempfile.mkdtemp(prefix="zundrel-page-")
    driver = start_browser(downloads)
    try:
        driver.get(page_url)
        wait_for(driver, lambda d: result_text(d) is not None, "the first result")

        # 1. A pasted corpus program: the DOS run's text, then tool mode's
        # with other settings, each as the native program writes it.
        _, data = programs["cp437"]
        paste(driver, as_text(data))
        wait_for_result(driver, as_text(native_dos(data)), "the pasted program's DOS run")
        Select(part(driver, "mode")).select_by_value("tool")
        indent = part(driver, "indent")
        indent.clear()
        indent.send_keys("2")
        Select(part(driver, "eol")).select_by_value("lf")
        Select(part(driver, "keyword-case")).select_by_value("lower")
        wait_for_result(driver, as_text(native_tool(data, 2, "lf", "lower")[0]), "tool mode, indent 2, LF, lower case")
        Select(part(driver, "keyword-case")).select_by_value("keep")
        Select(part(driver, "mode")).select_by_value("dos")
        wait_for_result(driver, as_text(native_dos(data, "2")), "the DOS run, indent 2")

        # 2. The diagnostics: each nesting error tool mode tells is a link,
        # and the link puts the editor's cursor on its line.
        _, data, told = programs["nesting"]
        Select(part(driver, "mode")).select_by_value("tool")
        indent = part(driver, "indent")
        indent.clear()
        indent.send_keys("4")
        Select(part(driver, "eol")).select_by_value("keep")
        paste(driver, as_text(data))
        wait_for_result(driver, as_text(native_tool(data)[0]), "the program with a nesting error")
        links = part(driver, "diagnostics").find_elements(By.CSS_SELECTOR, "a[data-line]")
        told_lines = [int(line.split(":")[1]) for line in told.splitlines()]
        check([int(link.get_attribute("data-line")) for link in links] == told_lines,
              f"the diagnostics' links are to the lines tool mode tells ({told_lines})")
        source_lines = as_text(data).replace("\r\n", "\n").split("\n")
        # And each line a message names (the block's opener) is a link too.
        named = [int(n) for n in re.findall(r"on line (\d+)", told)]
        named_links = part(driver, "diagnostics").find_elements(By.CSS_SELECTOR, "a[data-named]")
        check([int(link.get_attribute("data-named")) for link in named_links] == named,
              f"the lines the messages name are links ({named})")
        for link, target in list(zip(links, told_lines))[:1] + list(zip(named_links, named))[:1]:
            # Elsewhere first, so that the move is the link's.
            driver.execute_script("document.querySelector('[data-role=result]').focus()")
            link.click()
            wait_for(driver, lambda d: d.execute_script(
                "const a = document.querySelector('.cm-activeLine');"
                "return a && document.activeElement.closest('.cm-editor') ? a.textContent : null;")
                == source_lines[target - 1], f"the editor's cursor on line {target}")

        # What changed: each line tool mode changes, as it was and as it
        # becomes, from the two texts compared line by line here.
        new_lines = as_text(native_tool(data)[0]).replace("\r\n", "\n").split("\n")
        pairs = [(old, new) for old, new in zip(source_lines, new_lines) if old != new]
        part(driver, "show-diff").click()
        shown = wait_for(driver, lambda d: d.execute_script(
            "const rows = (kind) => [...document.querySelectorAll(`[data-role=diff] .${kind}`)]"
            ".map(r => r.textContent.slice(1, -1));"
            "return document.querySelector('[data-role=diff]').hidden ? null : [rows('removed'), rows('added')];"),
            "the view of what changed")
        if shown:
            check(shown == [[old for old, _ in pairs], [new for _, new in pairs]],
                  f"what changed shows the {len(pairs)} changed lines, old and new")
        part(driver, "show-result").click()

        # 3. The share link, opened in a fresh tab, gives back the program
        # and the settings; a program too long for a link says so.
        small = "SUB A\r\nFOR I = 1 TO 3\r\nPRINT I ' the count\r\nNEXT\r\n"
        paste(driver, small)
        Select(part(driver, "mode")).select_by_value("tool")
        indent = part(driver, "indent")
        indent.clear()
        indent.send_keys("3")
        expected_small = as_text(native_tool(small.encode(), 3)[0])
        wait_for_result(driver, expected_small, "the small program in tool mode")
        part(driver, "share").click()
        link = wait_for(driver, lambda d: part(d, "share-link").get_attribute("value") or None, "the share link")
        check(link and link.startswith(page_url + "#z="), "the share link is the page's with the program in its fragment")
        # The bug report: the version and the same link.
        version = subprocess.run([zundrel, "--version"], capture_output=True, text=True).stdout.split()[1]
        part(driver, "report").click()
        wait_for(driver, lambda d: part(d, "share-link").get_attribute("value").startswith(f"ZUNDREL {version},")
                 and bool(link) and link in part(d, "share-link").get_attribute("value"), "the bug report's version and link")
        first = driver.current_window_handle
        if link:
            driver.switch_to.new_window("tab")
            driver.get(link)
            wait_for_result(driver, expected_small, "the shared program's result in a new tab")
            check(part(driver, "mode").get_attribute("value") == "tool", "the shared link's mode")
            check(part(driver, "indent").get_attribute("value") == "3", "the shared link's indentation")
            check(editor_text(driver) == small.replace("\r\n", "\n").rstrip("\n") + "\n"
                  or editor_text(driver) == small.replace("\r\n", "\n"), "the shared link's program")
            driver.close()
            driver.switch_to.window(first)
        # A program of random words does not compress below the limit.
        words = base64.b64encode(os.urandom(30000)).decode()
        paste(driver, "\r\n".join(f"PRINT \"{words[k:k + 60]}\"" for k in range(0, len(words), 60)))
        wait_for(driver, lambda d: result_text(d) is not None, "the long program's result")
        part(driver, "share").click()
        wait_for(driver, lambda d: "too long to share" in part(d, "status").text, "the too-long message")

        # 4. The plain link of scripts: #src= and the program's UTF-8 text.
        plain = "IF A THEN\nPRINT 1\nEND IF\n"
        driver.get(page_url + "#src=" + base64.urlsafe_b64encode(plain.encode()).decode().rstrip("=")
                   + "&indent=2&mode=dos")
        driver.refresh()
        wait_for_result(driver, as_text(native_dos(plain.encode(), "2")), "the plain link's DOS run")

        # A link that inflates to more than a program (a program of 40 MB
        # of one letter, in well-formed settings) is refused with a message.
        squeeze = zlib.compressobj(9, zlib.DEFLATED, -15)
        bomb = squeeze.compress(b'{"src":"' + b"A" * (40 << 20) + b'"}') + squeeze.flush()
        driver.get(page_url + "#z=" + base64.urlsafe_b64encode(bomb).decode().rstrip("="))
        driver.refresh()
        wait_for(driver, lambda d: "cannot be read" in part(d, "status").text, "the refusal of an inflating link")

        # 5. A code page 437 file opened and downloaded: the bytes tool mode
        # writes for it.
        driver.get(page_url)
        wait_for(driver, lambda d: result_text(d) is not None, "the page again")
        path, data = programs["cp437"]
        Select(part(driver, "mode")).select_by_value("tool")
        part(driver, "open").send_keys(os.path.abspath(path))
        wait_for_result(driver, as_text(native_tool(data)[0]), "the opened file's result")
        check(part(driver, "encoding").get_attribute("value") == "cp437", "the file is read as code page 437")
        part(driver, "download").click()
        saved = os.path.join(downloads, os.path.basename(path))
        wait_for(driver, lambda d: os.path.exists(saved) and not os.path.exists(saved + ".crdownload"), "the download")
        if os.path.exists(saved):
            with open(saved, "rb") as f:
                check(f.read() == native_tool(data)[0], "the downloaded bytes are tool mode's")

        # 6. Keyboard alone: from the page's start, Tab reaches the front
        # door's choice, and the arrow keys change it.
        driver.get(page_url + "#src=" + base64.urlsafe_b64encode(plain.encode()).decode().rstrip("="))
        driver.refresh()
        wait_for_result(driver, as_text(native_dos(plain.encode())), "the plain link again")
        body = driver.find_element(By.TAG_NAME, "body")
        body.click()
        for _ in range(10):
            if driver.switch_to.active_element.get_attribute("data-role") == "mode":
                break
            driver.switch_to.active_element.send_keys(Keys.TAB)
        check(driver.switch_to.active_element.get_attribute("data-role") == "mode", "Tab reaches the front door")
        driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
        wait_for_result(driver, as_text(native_tool(plain.encode())[0]), "tool mode chosen by keyboard")

        # 7. Light and dark, and 200% zoom: a window of half the width at
        # twice the pixels shows the panes one above the other, with
        # nothing wider than the window.
        os.makedirs(artifacts, exist_ok=True)
        paste(driver, as_text(programs["nesting"][1]))
        wait_for(driver, lambda d: result_text(d) is not None, "the screenshot's program")
        driver.save_screenshot(os.path.join(artifacts, "playground.png"))
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                               {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        background = driver.execute_script("return getComputedStyle(document.body).backgroundColor")
        rgb = [int(c) for c in background[background.index("(") + 1:background.index(")")].split(",")[:3]]
        check(sum(rgb) < 150, f"dark: the page's background is dark ({background})")
        driver.save_screenshot(os.path.join(artifacts, "playground-dark.png"))
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 700, "height": 900, "deviceScaleFactor": 2, "mobile": False})
        layout = driver.execute_script(
            "const s = document.querySelector('[data-role=source]').getBoundingClientRect();"
            "const r = document.querySelector('[data-role=result]').getBoundingClientRect();"
            "return [document.documentElement.scrollWidth, innerWidth, s.bottom, r.top];")
        check(layout[0] <= layout[1], f"200%: nothing is wider than the window ({layout[0]} > {layout[1]})")
        check(layout[3] >= layout[2], "200%: the result stands below the program")
        driver.save_screenshot(os.path.join(artifacts, "playground-200.png"))
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

        # Nothing was asked of the network: every resource the page loaded
        # is one of its own files.
        resources = driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
        own = "file://" + os.path.abspath(page_folder) + "/"
        check(all(name.startswith(own) for name in resources), f"the page loads only its own files: {resources}")
        errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
        check(not errors, f"no errors in the console: {errors}")
    finally:
        driver.quit()
        shutil.rmtree(downloads, ignore_errors=True)


if __name__ == "__main__":
    started = time.monotonic()
    main()
    print(f"{'FAILED' if failures else 'passed'}: the page's checks ({time.monotonic() - started:.1f} s)")
    sys.exit(1 if failures else 0)

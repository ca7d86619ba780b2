#!/usr/bin/python3
"""The playground's time from paste to result: a program pasted into the
page's editor in headless Chromium (Debian's, through Selenium), timed in
the page from the paste event to the result marked done, and to the next
frame drawn after it; each front door, ROUNDS rounds, medians printed as
"paste FRONT_DOOR DONE_S FRAME_S". Run by scripts/benchmark.py
--figures playground; not a test.

  playground_paste.py PAGE_FOLDER PROGRAM ROUNDS"""
import os
import shutil
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

page_folder, program, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(program, "rb") as f:
    data = f.read()
try:
    text = data.decode("utf-8")
except UnicodeDecodeError:
    text = data.decode("cp437")

profile = tempfile.mkdtemp(prefix="zundrel-bench-")
options = webdriver.ChromeOptions()
options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
for argument in ["--headless=new", "--window-size=1400,1000", "--user-data-dir=" + profile]:
    options.add_argument(argument)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")
driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"), options=options)
driver.set_script_timeout(600)
try:
    driver.get("file://" + os.path.join(os.path.abspath(page_folder), "index.html"))
    WebDriverWait(driver, 60).until(lambda d: d.execute_script(
        "return document.querySelector('[data-role=result]').dataset.state === 'done'"))
    for mode in ["dos", "tool"]:
        Select(driver.find_element(By.CSS_SELECTOR, '[data-role="mode"]')).select_by_value(mode)
        done, frame = [], []
        for _ in range(rounds):
            # Each round pastes in place of the whole text (Ctrl+A first),
            # after a one-line program, so that every round lays out all
            # the lines.
            for program_text in ("PRINT", text):
                content = driver.find_element(By.CSS_SELECTOR, ".cm-content")
                content.click()
                content.send_keys(Keys.CONTROL, "a")
                times = driver.execute_async_script("""
                  const [text, finish] = arguments;
                  const content = document.querySelector('.cm-content');
                  const result = document.querySelector('[data-role=result]');
                  const start = performance.now();
                  const data = new DataTransfer();
                  data.setData('text/plain', text);
                  content.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
                  const drawn = () => requestAnimationFrame(() => setTimeout(() => {
                    finish([done, performance.now() - start]);
                  }, 0));
                  let done = 0;
                  const check = () => {
                    if (result.dataset.state !== 'done') return false;
                    done = performance.now() - start;
                    drawn();
                    return true;
                  };
                  if (!check()) new MutationObserver((_, observer) => {
                    if (check()) observer.disconnect();
                  }).observe(result, {attributes: true, attributeFilter: ['data-state']});
                """, program_text)
            done.append(times[0] / 1000)
            frame.append(times[1] / 1000)
        print(f"paste {mode} {statistics.median(done):.3f} {statistics.median(frame):.3f}", flush=True)
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)

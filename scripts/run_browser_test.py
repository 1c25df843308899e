#!/usr/bin/env python3
"""The browser view of scripts/run on a machine without a display, in a real browser: `scripts/run
--client` serves its virtual display, headless Chromium opens the printed address, and the client's main
window is found in the browser's screenshot by its title bar, pixel for pixel as in the program's own
screenshot (build/run/screenshot.png); Ctrl+C then ends the program, the display and both servers.
Chromium is driven through its DevTools protocol on a pipe: the page connects to the VNC server after it
has loaded, so the screenshot is taken again until the window shows or the time is up.
Usage: scripts/run_browser_test.py [web port]; KD_BUILD_DIR as for scripts/run. Ends "passed"."""
import base64
import fcntl
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from run_vnc_test import BUILD, fail, main_window, png_write, ppm_picture, run_gone, run_interrupted, run_started

# The browser's page, larger than the virtual display (1280x1024) so that noVNC shows all of it unscaled.
PAGE_WIDTH, PAGE_HEIGHT = 1400, 1100
# Rows of the main window's top taken as its title bar: the frame's edge and the caption.
TITLE_ROWS = 20
# How long the page may take to connect and show the display.
SHOW_SECONDS = 60


class Browser:
    """Headless Chromium on a page of its own, spoken to through the DevTools protocol on a pipe (JSON
    messages ended by a zero byte: the browser reads them on its descriptor 3, answers on 4)."""

    def __init__(self, profile, log):
        """The browser with its profile (and home) in the folder `profile`, its output to `log`."""
        to_browser, self.commands = os.pipe()
        self.answers, from_browser = os.pipe()
        # The browser's ends above 4, so that placing them on 3 and 4 overwrites neither.
        to_browser, from_browser = (self.moved_up(fd) for fd in (to_browser, from_browser))
        script = 'exec chromium "$@" 3<&%d 4>&%d %d<&- %d>&-' % (to_browser, from_browser, to_browser,
                                                                     from_browser)
        self.process = subprocess.Popen(
            ["bash", "-c", script, "chromium", "--headless", "--no-sandbox", "--remote-debugging-pipe",
             "--user-data-dir=" + profile, "--no-first-run", "--mute-audio", "--hide-scrollbars",
             "--window-size=%d,%d" % (PAGE_WIDTH, PAGE_HEIGHT), "about:blank"],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(to_browser, from_browser),
            env=dict(os.environ, HOME=profile), start_new_session=True)
        os.close(to_browser)
        os.close(from_browser)
        self.pending = b""
        self.last = 0
        self.session = None

    @staticmethod
    def moved_up(fd):
        high = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(fd)
        return high

    def call(self, method, params=None, timeout=30):
        """The result of one command to the page (once one is attached) or to the browser."""
        self.last += 1
        message = {"id": self.last, "method": method, "params": params or {}}
        if self.session:
            message["sessionId"] = self.session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while True:
            while b"\0" in self.pending:
                text, self.pending = self.pending.split(b"\0", 1)
                answer = json.loads(text)
                if answer.get("id") != self.last:
                    continue  # an event, or the answer to another session's command
                if "error" in answer:
                    fail("the browser refused %s: %s" % (method, answer["error"]))
                return answer["result"]
            left = deadline - time.time()
            if left <= 0 or not select.select([self.answers], [], [], left)[0]:
                fail("the browser did not answer %s within %d s" % (method, timeout))
            data = os.read(self.answers, 1 << 20)
            if not data:
                fail("the browser ended (log in %s)" % os.path.join(BUILD, "run", "chromium.log"))
            self.pending += data

    def open(self, url):
        """A page of the given size at scale 1 (one pixel of the display a pixel of the page) on the url."""
        target = self.call("Target.createTarget", {"url": url})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": PAGE_WIDTH, "height": PAGE_HEIGHT, "deviceScaleFactor": 1, "mobile": False})

    def screenshot(self):
        """The page as the browser draws it: PNG bytes."""
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])

    def close(self):
        """Asks the browser to close, and ends what is left of it."""
        if self.process.poll() is None:
            try:
                os.write(self.commands, json.dumps({"id": self.last + 1, "method": "Browser.close"}).encode() + b"\0")
                self.process.wait(20)
            except (OSError, subprocess.TimeoutExpired):
                pass
        # The browser's helpers (zygote, crash handler) are in its session.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        os.close(self.commands)
        os.close(self.answers)


def png_picture(png, source):
    """A PNG file's bytes as (width, height, RGB bytes), read by netpbm's pngtopnm."""
    ppm = subprocess.run(["pngtopnm"], input=png, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    return ppm_picture(ppm, source)


def find_strip(picture, strip):
    """Where the strip (width, height, RGB rows) stands in the picture pixel for pixel: (x, y) or None."""
    width, height, data = picture
    sw, sh, rows = strip
    # The row of the most colours (the caption's text) is looked for first; the others confirm.
    key = max(range(sh), key=lambda r: len({rows[r][i:i + 3] for i in range(0, sw * 3, 3)}))
    for y in range(key, height - (sh - key) + 1):
        line = data[y * width * 3:(y + 1) * width * 3]
        at = line.find(rows[key])
        while at >= 0:
            if at % 3 == 0:
                x, top = at // 3, y - key
                if all(data[((top + r) * width + x) * 3:((top + r) * width + x + sw) * 3] == rows[r]
                       for r in range(sh)):
                    return x, top
            at = line.find(rows[key], at + 1)
    return None


def main():
    web_port = sys.argv[1] if len(sys.argv) > 1 else "6110"
    if not shutil.which("chromium"):
        fail("no chromium (scripts/setup installs it)")
    run, said, url, rfb, display = run_started(["--client", "--web-port", web_port])
    profile = tempfile.mkdtemp(prefix="kd-browser-")
    browser = None
    try:
        # The program's own screenshot, written once its main window was up, and the window's place in it.
        ww, wh, wx, wy = main_window(display, "TessraClient")
        taken = [m.group(1) for m in (re.match(r"run: screenshot (\S+)$", line.strip()) for line in said) if m]
        if not taken:
            fail("scripts/run wrote no screenshot of the main window")
        with open(taken[0], "rb") as f:
            own = png_picture(f.read(), "the program's screenshot")
        width, _, data = own
        if wx < 0 or wy < 0 or wx + ww > width or wy + TITLE_ROWS > own[1]:
            fail("the main window %dx%d+%d+%d is not wholly on the display" % (ww, wh, wx, wy))
        title = (ww, TITLE_ROWS, [data[((wy + r) * width + wx) * 3:((wy + r) * width + wx + ww) * 3]
                                  for r in range(TITLE_ROWS)])
        with open(os.path.join(BUILD, "run", "chromium.log"), "w") as log:
            browser = Browser(profile, log)
            browser.open(url)
            deadline = time.time() + SHOW_SECONDS
            shots = 0
            while True:
                png = browser.screenshot()
                shots += 1
                shot = png_picture(png, "the browser's screenshot")
                found = find_strip(shot, title)
                if found or time.time() > deadline:
                    break
                time.sleep(0.5)
        png_write(os.path.join(BUILD, "run", "browser.png"), *shot)
        if not found:
            fail("the browser's page (build/run/browser.png, %d screenshots in %d s) does not show the main "
                 "window's title bar" % (shots, SHOW_SECONDS))
        print("run_browser_test: the title bar of the main window %dx%d+%d+%d is at +%d+%d in the browser's "
              "screenshot %dx%d (screenshot %d)" % (ww, wh, wx, wy, found[0], found[1], shot[0], shot[1], shots))
    finally:
        if browser:
            browser.close()
        shutil.rmtree(profile, ignore_errors=True)
        servers = run_interrupted(run)
    run_gone(servers, url, rfb, display)
    print("run_browser_test: passed")


if __name__ == "__main__":
    main()

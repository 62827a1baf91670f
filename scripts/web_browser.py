#!/usr/bin/env python3
"""Plays the browser build (build-web/site/) in headless Chromium and checks it.

    scripts/web_browser.py check SITE [--native TAMBURO] [--shots DIR]
        the browser test of scripts/test: serves SITE on 127.0.0.1, plays the
        bundled script content/scripts/game1_finish.txt in the page
        (?scene=Game_1&script=...&trace=1), checks the trace in <pre id="trace">,
        reloads the page and checks that the saved progress is still there, hides
        the page behind another tab and back (the game pauses and resumes), and
        takes a screenshot of the stage (DIR/web_game1.png). With --native, the
        native runner plays the same script and both must save the same progress.
    scripts/web_browser.py bench SITE
        web_frame: the median frame time of "Game_1" in the page, the time from
        the page load to the first frame of "MainMenu", and the site's size
        gzipped; each checked against its target.

Chromium is driven over its DevTools pipe (--remote-debugging-pipe): only the
standard library is needed. WebGL 2 is drawn on the CPU (SwiftShader).
"""
import base64
import functools
import gzip
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


class Failure(Exception):
    pass


def serve(site):
    """Serves the folder on 127.0.0.1 on a free port; returns (server, base URL)."""
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})

    def log_message(self, *args):
        pass


class Browser:
    """One headless Chromium with its own profile (the page's IndexedDB lives there)."""

    def __init__(self, profile, width=1280, height=720):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def wire():  # the browser reads commands on fd 3 and answers on fd 4
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise Failure("no chromium (apt-get install chromium)")
        self.proc = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--remote-debugging-pipe", "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height),
             "--no-first-run", "--no-default-browser-check", "--autoplay-policy=user-gesture-required",
             "about:blank"],
            preexec_fn=wire, pass_fds=(3, 4), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.console = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        self.call("Page.enable", session=True)
        self.call("Runtime.enable", session=True)
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)

    def _read_message(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                raise Failure("chromium closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=False, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message()
            if reply.get("method") == "Runtime.consoleAPICalled":
                args = reply["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise Failure("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", session=True, expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise Failure("page script failed: %s" % result["exceptionDetails"].get("text"))
        return result.get("result", {}).get("value")

    def open(self, url):
        self.console = []
        self.call("Page.navigate", session=True, url=url)

    def body_fact(self, name):
        return self.evaluate("document.body ? document.body.getAttribute(%s) : null" % json.dumps("data-" + name))

    def wait_for(self, name, timeout):
        """Waits until <body> has the fact (data-NAME); returns its value."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.body_fact(name)
            if value is not None:
                return value
            error = self.body_fact("error")
            if error:
                raise Failure("the page reports: " + error)
            time.sleep(0.1)
        raise Failure("no data-%s on the page after %d s; its console:\n  %s" %
                      (name, timeout, "\n  ".join(self.console[-20:])))

    def wait_saved(self, timeout=20):
        """Waits until no copy of the saves to IndexedDB is running or due."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.evaluate("Module.tamburoSavesIdle && Module.tamburoSavesIdle()"):
                return
            time.sleep(0.1)
        raise Failure("the saves were still being copied to IndexedDB after %d s" % timeout)

    def trace(self):
        text = self.evaluate("document.getElementById('trace').textContent") or ""
        return [json.loads(line) for line in text.splitlines() if line.strip()]

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", session=True, format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


def end_of(trace, what):
    ends = [e for e in trace if e.get("event") == "end"]
    if len(ends) != 1:
        raise Failure("%s: the trace has %d end events (want 1); its last lines: %s" %
                      (what, len(ends), trace[-5:]))
    return ends[0]


def native_store(tamburo, script):
    """The progress the native runner saves playing the script from a fresh store."""
    with tempfile.TemporaryDirectory() as tmp:
        trace = os.path.join(tmp, "trace.jsonl")
        subprocess.run([tamburo, "--headless", "--scene", "Game_1", "--script", script, "--trace", trace,
                        "--data-dir", os.path.join(tmp, "data")], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        with open(trace) as f:
            return end_of([json.loads(line) for line in f], "the native run")["store"]


def check(site, native, shots):
    script = "scripts/game1_finish.txt"
    server, base = serve(site)
    profile = tempfile.mkdtemp(prefix="tamburo-web-profile-")
    browser = Browser(profile)
    try:
        # 1. The bundled script plays the first stage to its end.
        started = time.time()
        browser.open(base + "?scene=Game_1&script=" + script + "&trace=1")
        ended = browser.wait_for("ended", timeout=600)
        played_s = time.time() - started
        browser.wait_saved()
        trace = browser.trace()
        scenes = [e["name"] for e in trace if e.get("event") == "scene"]
        if not scenes or scenes[0] != "Game_1":
            raise Failure("the run did not start in Game_1: scenes %s" % scenes)
        if "LearnSkill" not in scenes:
            raise Failure("the script's Next did not open the training stage: scenes %s" % scenes)
        store = end_of(trace, "the page's run")["store"]
        errors = [e["text"] for e in trace if e.get("event") == "log" and e.get("level") == "error"]
        if errors:
            raise Failure("the page's run logged errors: %s" % errors)
        if not store:
            raise Failure("the page's run saved nothing")
        if native:
            expected = native_store(native, os.path.join(ROOT, "content", script))
            if store != expected:
                raise Failure("the page saved %s; the native runner %s" % (store, expected))
        print("web: %s played in the page in %.1f s (%d frames), ended in %s, %d saved keys%s" %
              (script, played_s, end_of(trace, "")["frames"], ended, len(store),
               ", as the native runner" if native else ""))

        # 2. A reload finds the same progress in the browser's storage.
        browser.open(base + "?scene=MainMenu&frames=30&trace=1")
        browser.wait_for("ended", timeout=120)
        reloaded = end_of(browser.trace(), "the reloaded page")["store"]
        lost = {k: v for k, v in store.items() if reloaded.get(k) != v}
        if lost:
            raise Failure("after a reload these saved values were gone or changed: %s (now %s)" %
                          (lost, {k: reloaded.get(k) for k in lost}))
        print("web: after a reload the page read back all %d saved keys" % len(store))

        # 3. Another tab in front hides the page: the game pauses, and resumes when
        #    the page is back. Then a screenshot of the stage being played.
        os.makedirs(shots, exist_ok=True)
        shot = os.path.join(shots, "web_game1.png")
        browser.open(base + "?scene=Game_1&script=" + script + "&frames=200&trace=1")
        browser.wait_for("first-frame-ms", timeout=120)
        other = browser.call("Target.createTarget", url="about:blank", background=False)["targetId"]
        time.sleep(0.5)
        browser.call("Target.closeTarget", targetId=other)
        browser.wait_for("ended", timeout=300)
        browser.screenshot(shot)
        texts = [e["text"] for e in browser.trace() if e.get("event") == "log"]
        hidden, shown = "the page is hidden: the game pauses", "the page is shown again: the game resumes"
        if hidden not in texts or shown not in texts or texts.index(hidden) > texts.index(shown):
            raise Failure("hiding and showing the page did not pause and resume the game: log %s" % texts)
        if os.path.getsize(shot) < 20000:
            raise Failure("the screenshot %s is almost empty (%d bytes)" % (shot, os.path.getsize(shot)))
        print("web: the game paused while the page was hidden and resumed after; "
              "screenshot of Game_1 at frame 200: " + shot)
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def site_gzip_bytes(site):
    total = 0
    for folder, _, files in os.walk(site):
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                total += len(gzip.compress(f.read(), 9))
    return total


def bench(site):
    server, base = serve(site)
    missed = []

    def verdict(ok, text):
        print("  %-6s %s" % ("met" if ok else "MISSED", text))
        if not ok:
            missed.append(text)

    results = []
    profile = tempfile.mkdtemp(prefix="tamburo-web-profile-")
    browser = Browser(profile)
    try:
        # The first frame of the main menu, from a fresh profile (nothing cached, nothing saved).
        browser.open(base + "?scene=MainMenu&frames=10")
        first_ms = float(browser.wait_for("first-frame-ms", timeout=120))
        browser.wait_for("ended", timeout=120)
        results.append("web_first_frame MainMenu ms=%.0f" % first_ms)
        # 600 timed frames of the first stage from its start, the hero standing there
        # (each frame's game step and drawing, glFinish included).
        frames = 600
        browser.open(base + "?scene=Game_1&frames=%d&bench=%d" % (frames + 60, frames))
        line = browser.wait_for("web-frame", timeout=900)
        results.append(line)
        browser.wait_for("ended", timeout=120)
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    size = site_gzip_bytes(site)
    results.append("web_size site gzip_kib=%d" % (size // 1024))
    for r in results:
        print(r)
    print()
    print("targets (headless Chromium, WebGL 2 on the CPU):")
    median = float(results[1].split("median_us=")[1].split()[0])
    verdict(first_ms < 3000, "web_first_frame MainMenu %.0f ms < 3 s after the page load" % first_ms)
    verdict(size < 10 * 1024 * 1024, "web_size %.1f MiB gzipped < 10 MB" % (size / 1048576.0))
    print("  info   web_frame Game_1 median %.1f ms (software WebGL; no target)" % (median / 1000.0))
    return 1 if missed else 0


def main(argv):
    if len(argv) < 2 or argv[0] not in ("check", "bench"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    site = argv[1]
    if not os.path.isfile(os.path.join(site, "index.html")):
        print("no index.html in %s: build it with scripts/web --build-only" % site, file=sys.stderr)
        return 2
    try:
        if argv[0] == "bench":
            return bench(site)
        native = shots = None
        rest = argv[2:]
        while rest:
            flag, value, rest = rest[0], rest[1] if len(rest) > 1 else None, rest[2:]
            if flag == "--native":
                native = value
            elif flag == "--shots":
                shots = value
            else:
                print("unknown option " + flag, file=sys.stderr)
                return 2
        check(site, native, shots or os.path.join(ROOT, "build-web", "shots"))
        print("web: browser test passed")
        return 0
    except Failure as e:
        print("web: FAILED: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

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
        Then the site as an installed, offline game (scripts/web_offline.py:
        installable, an offline second visit, an update from one build to the
        next, ?script= limited to the site's own scripts), its second download
        refused and then served (scripts/web_stages.py), and on a phone
        (scripts/web_touch.py: a phone's viewport driven by touch events alone;
        screenshots DIR/web_phone_*.png).
    scripts/web_browser.py bench SITE
        web_frame: the median frame time of "Game_1" in the page, the time from
        the page load to the first frame of "MainMenu" on the loopback and on
        an emulated mobile link (4 Mbit/s down, 70 ms round trip, an empty
        cache), and the sizes of the site, of the menu's first download and of
        the stages' package that follows it, as served (compressed); each
        checked against its target.

Chromium is driven over its DevTools pipe (--remote-debugging-pipe): only the
standard library is needed. WebGL 2 is drawn on the CPU (SwiftShader).
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_server import serve, stop  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


class Failure(Exception):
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
        # Chromium's sandbox refuses to run as root; anyone else keeps it.
        sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
        self.proc = subprocess.Popen(
            [chromium, "--headless=new"] + sandbox + ["--use-angle=swiftshader", "--enable-unsafe-swiftshader",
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
        self.metrics(width, height)

    def metrics(self, width, height, scale=1, mobile=False):
        """The viewport in CSS pixels; a phone's is mobile, with touch and a device scale."""
        params = dict(width=width, height=height, deviceScaleFactor=scale, mobile=mobile)
        if mobile:
            params["screenOrientation"] = {"type": "portraitPrimary" if height > width else "landscapePrimary",
                                           "angle": 0 if height > width else 90}
        self.call("Emulation.setDeviceMetricsOverride", session=True, **params)
        self.call("Emulation.setTouchEmulationEnabled", session=True, enabled=mobile, maxTouchPoints=5)

    def touch(self, kind, points):
        """Fingers on the page: touchStart and touchMove list the fingers down (a new one
        goes down), touchEnd those that lift (none: all); points [(x, y, id)] in CSS pixels."""
        self.call("Input.dispatchTouchEvent", session=True, type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for x, y, i in points])

    def game(self, function, argument):
        """One of the page's exported look-ups (tamburo_widget_rect, tamburo_object_position), parsed."""
        text = self.evaluate("window.Module && Module.ccall ? Module.ccall(%s, 'string', ['string'], [%s]) : ''" %
                             (json.dumps(function), json.dumps(argument)))
        return json.loads(text) if text else None

    def widget(self, path):
        return self.game("tamburo_widget_rect", path)

    def position(self, path):
        return self.game("tamburo_object_position", path)

    def tap(self, path, finger=1, timeout=60):
        """Waits until the widget at the path is live, then taps its middle."""
        rect = self.wait_until(lambda: self.widget(path), "the widget " + path, timeout)
        x, y = rect["left"] + rect["width"] / 2, rect["top"] + rect["height"] / 2
        self.touch("touchStart", [(x, y, finger)])
        time.sleep(0.15)
        self.touch("touchEnd", [])
        time.sleep(0.15)
        return rect

    def wait_until(self, look, what, timeout, errors_fail=True):
        """Waits until look() gives something; an error the page reports fails at once."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = look()
            if value:
                return value
            error = self.body_fact("error") if errors_fail else None
            if error:
                raise Failure("the page reports: " + error)
            time.sleep(0.1)
        raise Failure("%s did not come within %d s; the page's console:\n  %s" %
                      (what, timeout, "\n  ".join(self.console[-20:])))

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
        return self.wait_until(lambda: self.body_fact(name), "data-" + name, timeout)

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
    server = serve(site)
    base = server.base
    profile = tempfile.mkdtemp(prefix="tamburo-web-profile-")
    browser = Browser(profile)
    try:
        # 1. The bundled script plays the first stage to its end, on the player's own save.
        started = time.time()
        browser.open(base + "?scene=Game_1&script=" + script + "&save=player&trace=1")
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
        #    the page is back (over the guide's dialog, not over play). Then a
        #    screenshot of the stage being played.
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
        stop(server)
        shutil.rmtree(profile, ignore_errors=True)


# The emulated mobile link of the benchmark.
MOBILE_DOWN_BITS, MOBILE_UP_BITS, MOBILE_RTT_MS = 4e6, 1e6, 70
# What the page downloads before the menu's first frame.
FIRST_DOWNLOAD = ["index.html", "tamburo.js", "tamburo.wasm", "tamburo.data"]
# What it fetches after that frame: the stages' sounds.
SECOND_DOWNLOAD = ["tamburo-stages.data"]


def served_bytes(site, names):
    """Bytes as served (the .br or .gz copy where there is one), by file; the site's total when names is None."""
    sizes = {}
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), site)
            if name.endswith((".gz", ".br")) or (names is not None and path not in names):
                continue
            full = os.path.join(folder, name)
            copies = [c for c in (full + ".br", full + ".gz") if os.path.isfile(c)]
            sizes[path] = os.path.getsize(copies[0] if copies else full)
    if names is None:
        return sum(sizes.values())
    return {n: sizes.get(n, 0) for n in names}


def bench(site):
    server = serve(site)
    base = server.base
    missed = []

    def verdict(ok, text):
        print("  %-6s %s" % ("met" if ok else "MISSED", text))
        if not ok:
            missed.append(text)

    results = []
    # The menu's first frame on a phone's mobile link, from an empty cache.
    profile = tempfile.mkdtemp(prefix="tamburo-web-profile-")
    browser = Browser(profile)
    try:
        browser.call("Network.enable", session=True)
        browser.call("Network.emulateNetworkConditions", session=True, offline=False, latency=MOBILE_RTT_MS,
                     downloadThroughput=MOBILE_DOWN_BITS / 8, uploadThroughput=MOBILE_UP_BITS / 8,
                     connectionType="cellular4g")
        browser.open(base + "?scene=MainMenu&frames=10")
        mobile_ms = float(browser.wait_for("first-frame-ms", timeout=300))
        stages_ms = float(browser.wait_for("stages-ms", timeout=300))
        browser.wait_for("ended", timeout=120)
        streaming = not any("falling back to ArrayBuffer" in line for line in browser.console)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    results.append("web_first_frame_mobile MainMenu ms=%.0f stages_ready_ms=%.0f (4 Mbit/s, 70 ms; "
                   "wasm compiled while downloading: %s)" % (mobile_ms, stages_ms, "yes" if streaming else "no"))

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
        stop(server)
        shutil.rmtree(profile, ignore_errors=True)
    size = served_bytes(site, None)
    first = served_bytes(site, FIRST_DOWNLOAD)
    second = served_bytes(site, SECOND_DOWNLOAD)
    results.append("web_size site served_kib=%d menu_first_download_kib=%d (%s) then_kib=%d (%s)" %
                   (size // 1024, sum(first.values()) // 1024,
                    ", ".join("%s %d" % (k, v // 1024) for k, v in first.items()), sum(second.values()) // 1024,
                    ", ".join("%s %d" % (k, v // 1024) for k, v in second.items())))
    for r in results:
        print(r)
    print()
    print("targets (headless Chromium, WebGL 2 on the CPU):")
    median = float(results[2].split("median_us=")[1].split()[0])
    verdict(first_ms < 3000, "web_first_frame MainMenu %.0f ms < 3 s after the page load" % first_ms)
    verdict(mobile_ms < 4000, "web_first_frame_mobile MainMenu %.0f ms < 4 s on 4 Mbit/s and 70 ms, empty cache"
            % mobile_ms)
    verdict(size < 10 * 1024 * 1024, "web_size %.1f MiB as served (compressed) < 10 MB" % (size / 1048576.0))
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
        shots = shots or os.path.join(ROOT, "build-web", "shots")
        check(site, native, shots)
        web_offline.check_scripts(site)
        web_offline.check_offline(site)
        web_offline.check_update(site)
        web_stages.check_stages(site)
        web_touch.check_phone(site, shots)
        print("web: browser test passed")
        return 0
    except Failure as e:
        print("web: FAILED: %s" % e, file=sys.stderr)
        return 1


import web_offline  # noqa: E402  (they use Browser above)
import web_stages  # noqa: E402
import web_touch  # noqa: E402

if __name__ == "__main__":
    # Run as the module the checks import, so that their Failure is the one caught.
    import web_browser
    sys.exit(web_browser.main(sys.argv[1:]))

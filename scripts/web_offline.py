"""The browser test's checks of the site as an installed, offline game
(scripts/web_browser.py check runs them):

- install: Chromium finds nothing missing for installing the site (manifest,
  icons, service worker);
- offline: after one visit, with the site's server gone, the page plays
  game1_finish.txt from the kept copy, and a reload (still offline) reads its
  progress back;
- update: the server turns from build A to build B; while B cannot be fetched
  whole the page stays all A, and once it can, one online reload runs all B
  with only B kept;
- scripts: ?script= takes only the site's own scripts/, and plays them on a
  scratch save unless &save=player.
"""
import http.server
import json
import os
import shutil
import tempfile
import time

from web_browser import Browser, Failure, end_of
from web_server import SiteHandler, serve, stop
import web_site

GAME1 = "scripts/game1_finish.txt"


def fresh_browser():
    profile = tempfile.mkdtemp(prefix="tamburo-web-profile-")
    return Browser(profile), profile


def wait_kept(browser, timeout=180):
    """Waits until the service worker keeps this page's build whole; returns the build."""
    return browser.wait_for("offline-ready", timeout)


PAGE_BUILD = """(async () => {
    const meta = document.querySelector('meta[name="tamburo-build"]').content;
    // The worker in charge of this page says which build it keeps.
    const controller = navigator.serviceWorker.controller;
    const worker = controller ? await new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = (e) => resolve(e.data);
        controller.postMessage("build", [channel.port2]);
    }) : null;
    const script = await (await fetch("scripts/game1_finish.txt")).text();
    return JSON.stringify({page: meta, script: window.tamburoBuild || null, worker: worker,
                           caches: (await caches.keys()).sort(), marked: script.includes("# build B")});
})()"""


def page_builds(browser):
    value = browser.call("Runtime.evaluate", session=True, awaitPromise=True, returnByValue=True,
                         expression=PAGE_BUILD)["result"].get("value")
    return json.loads(value)


def check_install(browser):
    errors = browser.call("Page.getInstallabilityErrors", session=True).get("installabilityErrors", [])
    if errors:
        raise Failure("Chromium would not install the site: %s" % errors)
    manifest = browser.call("Page.getAppManifest", session=True)
    parsed = json.loads(manifest.get("data") or "{}")
    if manifest.get("errors") or parsed.get("display") != "fullscreen" or parsed.get("orientation") != "landscape":
        raise Failure("the manifest is not as it should be: %s %s" % (manifest.get("errors"), parsed))
    print("web: Chromium finds the site installable (manifest %s, %d icons, service worker)" %
          (manifest.get("url", "").rsplit("/", 1)[-1], len(parsed.get("icons", []))))


def check_offline(site):
    """Install, then the offline second visit."""
    server = serve(site)
    base, port = server.base, server.server_address[1]
    browser, profile = fresh_browser()
    try:
        browser.open(base + "?scene=MainMenu&frames=30")
        build = wait_kept(browser)
        browser.wait_for("ended", timeout=120)
        check_install(browser)
        stop(server)  # the network is cut: nothing answers at the site's address
        server = None
        browser.open(base + "?scene=Game_1&script=" + GAME1 + "&save=player&trace=1")
        browser.wait_for("ended", timeout=600)
        browser.wait_saved()
        trace = browser.trace()
        store = end_of(trace, "the offline run")["store"]
        if store.get("Stage2") != 1 or "LearnSkill" not in [e["name"] for e in trace if e.get("event") == "scene"]:
            raise Failure("offline, game1_finish.txt did not win the stage: store %s" % store)
        browser.open(base + "?scene=MainMenu&frames=30&trace=1")
        browser.wait_for("ended", timeout=120)
        reloaded = end_of(browser.trace(), "the offline reload")["store"]
        lost = {k: v for k, v in store.items() if reloaded.get(k) != v}
        if lost:
            raise Failure("offline, a reload lost the saved values %s" % lost)
        print("web: with the site's server gone, build %s played %s from the kept copy (port %d) "
              "and a reload read back its %d saved keys" % (build, GAME1, port, len(store)))
    finally:
        browser.close()
        if server:
            stop(server)
        shutil.rmtree(profile, ignore_errors=True)


class CutHandler(SiteHandler):
    """Sends half of the file the server's `cut` names, then hangs up (a download broken halfway)."""

    def send_body(self, path, body):
        if path == getattr(self.server, "cut", None):
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(body)


def make_build_b(site, folder):
    """Build B: the same site with one bundled script changed, sealed as a build of its own."""
    # The compressed copies come along with their times: only the changed files are compressed again.
    shutil.copytree(site, folder, ignore=shutil.ignore_patterns("sw.js"))
    # B's WebAssembly is new to the server (a new time, so a new ETag): the browser downloads
    # it again rather than keeping A's, and so the download that breaks off is a real one.
    now = time.time()
    for name in ("tamburo.wasm", "tamburo.wasm.gz", "tamburo.wasm.br"):
        if os.path.isfile(os.path.join(folder, name)):
            os.utime(os.path.join(folder, name), (now, now))
    with open(os.path.join(folder, GAME1), "a") as f:
        f.write("# build B\n")
    return web_site.seal(folder)


def check_update(site):
    work = tempfile.mkdtemp(prefix="tamburo-web-builds-")
    site_b = os.path.join(work, "b")
    build_b = make_build_b(site, site_b)
    server = serve(site, handler=CutHandler)
    browser, profile = fresh_browser()
    try:
        browser.open(server.base + "?scene=MainMenu&frames=20")
        build_a = wait_kept(browser)
        browser.wait_for("ended", timeout=120)

        def expect(build, marked, what):
            seen = page_builds(browser)
            want = {"page": build, "script": build, "worker": build, "caches": ["tamburo-" + build], "marked": marked}
            if seen != want:
                raise Failure("%s: the page runs %s; want all of build %s" % (what, seen, build))

        expect(build_a, False, "the first visit")
        # B is on the server but its WebAssembly breaks off halfway: the page stays all A.
        server.site, server.cut = site_b, "tamburo.wasm"
        browser.open(server.base + "?scene=MainMenu&frames=20")
        browser.wait_for("ended", timeout=180)
        expect(build_a, False, "with build B half downloaded")
        # B downloads whole: one online reload runs B, and only B is kept.
        server.cut = None
        browser.open(server.base + "?scene=MainMenu&frames=20")
        browser.wait_until(lambda: browser.body_fact("build") == build_b and browser.body_fact("ended"),
                           "build B running", 240)
        wait_kept(browser)
        expect(build_b, True, "after the reload")
        print("web: the update from build %s to %s: a broken download left all of %s running; "
              "the next reload ran all of %s, and only it is kept" % (build_a, build_b, build_a, build_b))
    finally:
        browser.close()
        stop(server)
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


class OtherSite(http.server.BaseHTTPRequestHandler):
    """Another web site that lets any page read its script (a script that spends the player's burgers)."""

    def do_GET(self):
        body = b"0 progress int myBurger 1000\n5.5 click Canvas/NextStory\n6 click Canvas/MainBoard/ShopButton\n" \
               b"8 click Canvas/ShopBoard/BuyButton\n9 quit\n"
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def check_scripts(site):
    server = serve(site)
    other = serve(site, handler=OtherSite)
    browser, profile = fresh_browser()
    try:
        base = server.base
        refused = [other.base + "spend.txt", "//127.0.0.1:%d/spend.txt" % other.server_address[1],
                   "scripts/../index.html", "/scripts/game1_finish.txt", "javascript:alert(1)",
                   "scripts/%2e%2e/index.html", "data:text/plain,9%20quit"]
        for script in refused:
            browser.open(base + "?scene=MainMenu&trace=1&script=" + script.replace("%", "%25").replace("&", "%26"))
            error = browser.wait_until(lambda: browser.body_fact("error"), "a refusal of " + script, 60,
                                       errors_fail=False)
            if "scripts/" not in error or browser.body_fact("first-frame-ms"):
                raise Failure("?script=%s was not refused before the game started: %s" % (script, error))
        # A bundled script plays on a scratch save: the player's own is as it was.
        browser.open(base + "?scene=MainMenu&frames=30&trace=1")
        browser.wait_for("ended", timeout=120)
        before = end_of(browser.trace(), "the first visit")["store"]
        browser.open(base + "?scene=TamburoStory&script=menu_buy_life.txt&trace=1")
        browser.wait_for("ended", timeout=300)
        played = end_of(browser.trace(), "the scripted run")["store"]
        if played.get("life") != 4:
            raise Failure("menu_buy_life.txt did not buy a life: %s" % played)
        browser.open(base + "?scene=MainMenu&frames=30&trace=1")
        browser.wait_for("ended", timeout=120)
        after = end_of(browser.trace(), "the visit after the script")["store"]
        if after != before:
            raise Failure("a script played on the player's save: %s became %s" % (before, after))
        print("web: ?script= refused %d scripts from elsewhere; a bundled one played on a scratch save "
              "and left the player's %d saved keys as they were" % (len(refused), len(before)))
    finally:
        browser.close()
        stop(server)
        stop(other)
        shutil.rmtree(profile, ignore_errors=True)

"""The browser test's second download: the stages' sounds (tamburo-stages.data)
come after the menu's first frame (scripts/web_browser.py check runs it).

With the site's server refusing the stages' package, a first start's story
and the menu still come and play, none of their files missing; the menu's
Start taps into the loading screen, which waits there (the
game going on, the page saying the stages could not be downloaded and are
tried again) instead of failing or hanging; once the server answers again,
the page's next try mounts the package and the stage opens.
"""
import shutil
import tempfile
import time

from web_browser import Browser, Failure
from web_server import SiteHandler, serve, stop
from web_touch import LANDSCAPE, hold

STAGES = "tamburo-stages.data"
RETRY_TEXT = "The stages could not be downloaded: trying again…"


class StagesDownHandler(SiteHandler):
    """Answers 503 for the stages' package while the server's `stages_down` is set."""

    def answer(self, head):
        if self.server.stages_down and self.path.split("?")[0].endswith("/" + STAGES):
            return self.fail(503)
        return super().answer(head)


def status(browser):
    return browser.evaluate("""(() => { const s = document.getElementById('status');
        return getComputedStyle(s).display === 'none' ? null : s.textContent; })()""")


def check_stages(site):
    server = serve(site, handler=StagesDownHandler)
    server.stages_down = True
    profile = tempfile.mkdtemp(prefix="tamburo-web-profile-")
    browser = Browser(profile, *LANDSCAPE)
    try:
        hold(browser, LANDSCAPE)
        browser.open(server.base)  # a first start: the story
        browser.wait_for("first-frame-ms", timeout=120)
        browser.wait_until(lambda: (browser.body_fact("stages") or "").startswith("failed"),
                           "a failed download of the stages", 30)
        browser.tap("Canvas/NextStory", timeout=120)
        browser.wait_until(lambda: browser.widget("Canvas/MainBoard/StartButton"), "the menu after the story", 60)
        if status(browser) is not None:
            raise Failure("the menu, which needs no stage, is covered by %r" % status(browser))
        browser.tap("Canvas/MainBoard/StartButton", timeout=60)
        browser.wait_until(lambda: browser.position("Loading"), "the loading screen", 30)
        browser.wait_until(lambda: status(browser) == RETRY_TEXT, "the page saying the stages are tried again", 30)
        # Held, not stuck: the loading screen plays on and no error is reported.
        time.sleep(3)
        if not browser.position("Loading") or browser.body_fact("error"):
            raise Failure("without the stages the loading screen did not wait: %s" % browser.body_fact("error"))
        missing = [line for line in browser.console if "cannot load" in line]
        if missing:
            raise Failure("the story, the menu or the loading screen missed files of the first download:\n  " +
                          "\n  ".join(missing))
        server.stages_down = False
        browser.wait_until(lambda: browser.body_fact("stages") == "ready", "the stages after the server came back",
                           40)
        browser.wait_until(lambda: browser.widget("Canvas/DialogPanel/Next"), "the first stage's dialog", 120)
        if status(browser) is not None:
            raise Failure("the stage opened under the page's words %r" % status(browser))
        print("web: with the stages' package refused the story and the menu played, the menu's Start waited on the loading screen "
              "(the page saying %r); once the server answered the stage opened" % RETRY_TEXT)
    finally:
        browser.close()
        stop(server)
        shutil.rmtree(profile, ignore_errors=True)

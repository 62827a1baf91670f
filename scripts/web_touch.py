"""The browser test's phone: Chromium with a phone's metrics (844x390 and
390x844 CSS pixels, device scale 3, touch, mobile), driven by touch events
alone (scripts/web_browser.py check runs it):

- held upright the page asks to turn the phone, in English and then, once the
  options board switched the game to Indonesian, in Indonesian; the game waits;
- on its side: the story's Next, the menu's shop and options by taps; the
  first stage played through with the on-screen joystick held (a drag), jump
  tapped by a second finger while the joystick is held, attack and pause; the
  controls inside the screen (and told when one is not round or under 9 mm
  across);
- a hidden page comes back to the stage's pause panel; sound starts at the
  first touch; the network lost mid-stage brings the game's connection panel;
- the menu's Exit shows the closing screen, whose button leads back to the menu.
Screenshots: DIR/web_phone_portrait_en.png, web_phone_portrait_id.png, web_phone_landscape.png.
"""
import os
import shutil
import tempfile
import time

from web_browser import Browser, Failure
from web_server import serve, stop

LANDSCAPE, PORTRAIT = (844, 390), (390, 844)
# A phone shows about 160 CSS pixels to the inch: 9 mm is 57 of them.
NINE_MM_CSS = 9 / 25.4 * 160
CONTROLS = ["Canvas/Controls/Joystick", "Canvas/Controls/JumpButton", "Canvas/Controls/AttackButton",
            "Canvas/Controls/PauseButton"]


def hold(browser, size):
    browser.metrics(size[0], size[1], scale=3, mobile=True)
    time.sleep(0.5)


def turn_message(browser):
    return browser.evaluate("""(() => { const t = document.getElementById('turn');
        return getComputedStyle(t).display === 'none' ? null : document.getElementById('turn-text').textContent; })()""")


def check_portrait(browser, want, shot):
    hold(browser, PORTRAIT)
    message = turn_message(browser)
    if message != want or browser.body_fact("waiting") != "1":
        raise Failure("held upright the page shows %r (waiting %s); want %r" %
                      (message, browser.body_fact("waiting"), want))
    browser.screenshot(shot)
    hold(browser, LANDSCAPE)
    if turn_message(browser) is not None or browser.body_fact("waiting") != "0":
        raise Failure("on its side the page still asks to turn the phone")


def centre(rect):
    return rect["left"] + rect["width"] / 2, rect["top"] + rect["height"] / 2


def check_controls(browser, problems):
    """The controls inside the screen; one not round or under 9 mm across goes into `problems`."""
    found = []
    for path in CONTROLS:
        r = browser.widget(path)
        if not r:
            raise Failure("no live %s in the stage" % path)
        inside = r["left"] >= 0 and r["top"] >= 0 and r["left"] + r["width"] <= LANDSCAPE[0] and \
            r["top"] + r["height"] <= LANDSCAPE[1]
        round_ = abs(r["width"] - r["height"]) <= 0.05 * max(r["width"], r["height"])
        big = min(r["width"], r["height"]) >= NINE_MM_CSS
        found.append("%s %.0fx%.0f" % (path.rsplit("/", 1)[1], r["width"], r["height"]))
        if not round_:
            problems.append("%s is drawn %.0fx%.0f CSS px on the %dx%d screen: not round" %
                            (path, r["width"], r["height"], LANDSCAPE[0], LANDSCAPE[1]))
        if not big:
            problems.append("%s is %.0fx%.0f CSS px: under 9 mm (%.0f px) across" %
                            (path, r["width"], r["height"], NINE_MM_CSS))
        if not inside:
            raise Failure("%s is %.0fx%.0f CSS px at (%.0f, %.0f): want round, inside the %dx%d screen and "
                          "at least %.0f px (9 mm)" % (path, r["width"], r["height"], r["left"], r["top"],
                                                       LANDSCAPE[0], LANDSCAPE[1], NINE_MM_CSS))
    return found


def sound_state(browser):
    return browser.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")


def play_stage(browser, problems):
    """Game_1 by touch: through the dialog, then the joystick held forward to the finish."""
    for _ in range(5):
        browser.tap("Canvas/DialogPanel/Next", timeout=120)
    browser.wait_until(lambda: not browser.widget("Canvas/DialogPanel/Next"), "the dialog closing", 30)
    controls = check_controls(browser, problems)

    # Pause by its button, then on with the pause panel's Resume.
    browser.tap("Canvas/Controls/PauseButton")
    browser.tap("Canvas/PausePanel/Resume", timeout=30)
    # A hidden page comes back to the pause panel, not straight into play.
    other = browser.call("Target.createTarget", url="about:blank", background=False)["targetId"]
    time.sleep(0.5)
    browser.call("Target.closeTarget", targetId=other)
    browser.wait_until(lambda: browser.widget("Canvas/PausePanel/Resume"), "the pause panel after a hidden page", 30)
    browser.tap("Canvas/PausePanel/Resume", timeout=30)

    stick = browser.widget("Canvas/Controls/Joystick")
    sx, sy = centre(stick)
    jump = centre(browser.widget("Canvas/Controls/JumpButton"))
    attack = centre(browser.widget("Canvas/Controls/AttackButton"))
    forward = (sx, sy - stick["height"] / 2)  # up the screen: away from the camera
    start = browser.position("Player")
    browser.touch("touchStart", [(sx, sy, 1)])
    browser.touch("touchMove", [(sx, sy - stick["height"] / 4, 1)])
    browser.touch("touchMove", [(forward[0], forward[1], 1)])
    heights = []

    def tap_beside(point, finger=2):
        # A second finger while the first holds the joystick.
        browser.touch("touchStart", [(forward[0], forward[1], 1), (point[0], point[1], finger)])
        time.sleep(0.12)
        # A touchEnd lifts the fingers it lists: the second one, while the first holds on.
        browser.touch("touchEnd", [(point[0], point[1], finger)])

    # What the bundled script does by the clock, done here by where the hero is.
    deeds = [(-9.3, "jump", jump), (-13.8, "attack", attack), (-38.5, "attack", attack)]
    deadline = time.time() + 420
    done = []
    path = []  # (seconds, hero position) along the way, for the failure's message
    began = time.time()
    while time.time() < deadline and not browser.widget("Canvas/StageCompletePanel/Next"):
        p = browser.position("Player")
        if p is None:
            raise Failure("the hero is gone from the stage")
        path.append("%.1f s %s" % (time.time() - began, p))
        if p[1] < -3:
            raise Failure("the hero fell (%s); on the way: %s" % (done, path[-30:]))
        if deeds and p[2] <= deeds[0][0]:
            z, what, point = deeds.pop(0)
            y_before = p[1]
            tap_beside(point)
            if what == "jump":  # the highest the hero gets in the next second
                top = y_before
                for _ in range(10):
                    time.sleep(0.1)
                    top = max(top, browser.position("Player")[1])
                heights.append(top - y_before)
                path.append("jumped %.2f" % heights[-1])
            done.append("%s at z %.1f" % (what, p[2]))
        if browser.widget("Canvas/DeathPanel/Continue") or browser.widget("Canvas/GameOverPanel/Retry"):
            raise Failure("the hero died on the way (%s); on the way: %s" % (done, path[-30:]))
        time.sleep(0.05)
    browser.touch("touchEnd", [])
    end = browser.position("Player")
    if not browser.widget("Canvas/StageCompletePanel/Next"):
        raise Failure("the stage was not won by touch in 420 s: the hero went from %s to %s (%s)" % (start, end, done))
    if not heights or heights[0] < 0.3:
        raise Failure("the jump tapped beside the held joystick did not lift the hero: %s" % heights)
    return controls, done, start, end


def check_phone(site, shots):
    server = serve(site)
    profile = tempfile.mkdtemp(prefix="tamburo-web-profile-")
    browser = Browser(profile, *LANDSCAPE)
    os.makedirs(shots, exist_ok=True)
    problems = []  # the controls' shape and size, told at the end
    try:
        hold(browser, LANDSCAPE)
        browser.open(server.base)  # a first start: the story
        browser.wait_for("first-frame-ms", timeout=120)
        silent = sound_state(browser)
        check_portrait(browser, "Turn your phone sideways to play", os.path.join(shots, "web_phone_portrait_en.png"))
        browser.tap("Canvas/NextStory", timeout=120)
        heard = sound_state(browser)
        if heard != "running":
            raise Failure("sound was %s before the first touch and %s after it" % (silent, heard))
        # The menu: the shop and back, then the options board's Indonesian.
        browser.tap("Canvas/MainBoard/ShopButton", timeout=60)
        browser.tap("Canvas/ShopBoard/Back", timeout=30)
        browser.tap("Canvas/MainBoard/OptionsButton", timeout=30)
        browser.tap("Canvas/OptionsBoard/OptionPanel/Indonesian", timeout=30)
        browser.wait_until(lambda: browser.body_fact("language") == "id", "the Indonesian language", 30)
        browser.tap("Canvas/OptionsBoard/OptionPanel/Close", timeout=30)
        check_portrait(browser, "Putar ponsel Anda ke samping untuk bermain",
                       os.path.join(shots, "web_phone_portrait_id.png"))
        # Into the first stage.
        browser.tap("Canvas/MainBoard/StartButton", timeout=30)
        browser.wait_until(lambda: browser.widget("Canvas/DialogPanel/Next"), "the first stage's dialog", 180)
        controls, done, start, end = play_stage(browser, problems)
        browser.screenshot(os.path.join(shots, "web_phone_landscape.png"))
        # The network lost mid-stage: the game's own connection panel, and the page stays the game's.
        browser.call("Network.enable", session=True)
        browser.call("Network.emulateNetworkConditions", session=True, offline=True, latency=0,
                     downloadThroughput=-1, uploadThroughput=-1)
        browser.wait_until(lambda: browser.widget("Canvas/ConnectionPanel"), "the connection panel offline", 30)
        if browser.evaluate("location.href") .split("?")[0] != server.base or browser.body_fact("error"):
            raise Failure("offline mid-stage the page left the game: %s" % browser.evaluate("location.href"))
        browser.call("Network.emulateNetworkConditions", session=True, offline=False, latency=0,
                     downloadThroughput=-1, uploadThroughput=-1)
        print("web: a phone (844x390 CSS px, scale 3) by touch alone: the story's Next, the shop, the options' "
              "Indonesian; Game_1 won with the joystick held from z %.1f to %.1f (%s, a second finger each); "
              "pause, a hidden page back on the pause panel, sound %s before the first touch and running after it, "
              "the connection panel offline; controls %s (9 mm = %.0f px)" %
              (start[2], end[2], ", ".join(done), silent, ", ".join(controls), NINE_MM_CSS))
        print("web: held upright the page asked to turn the phone in English and in Indonesian; screenshots "
              "web_phone_portrait_en.png, web_phone_portrait_id.png, web_phone_landscape.png in " + shots)

        # Exit: a page cannot close itself; its closing screen leads back to the menu.
        browser.open(server.base + "?scene=MainMenu")
        browser.wait_for("first-frame-ms", timeout=120)
        browser.tap("Canvas/MainBoard/ExitButton", timeout=60)
        browser.wait_for("closed", timeout=30)
        button = browser.evaluate("""(() => { const s = document.getElementById('closed');
            const b = document.getElementById('closed-menu').getBoundingClientRect();
            return getComputedStyle(s).display === 'none' ? null : [b.left + b.width / 2, b.top + b.height / 2,
              document.getElementById('closed-menu').textContent]; })()""")
        if not button:
            raise Failure("Exit did not show the closing screen")
        browser.touch("touchStart", [(button[0], button[1], 1)])
        browser.touch("touchEnd", [])
        browser.wait_until(lambda: browser.body_fact("first-scene") == "MainMenu" and
                           browser.body_fact("closed") is None, "the menu after the closing screen", 120)
        print("web: Exit showed the closing screen; its %r led back to the menu" % button[2])
        # Round, inside the screen and 9 mm across: the stage's layout and the
        # renderer's fitted pictures make it so on a phone.
        if problems:
            raise Failure("the controls on the phone: " + "; ".join(problems))
    finally:
        browser.close()
        stop(server)
        shutil.rmtree(profile, ignore_errors=True)

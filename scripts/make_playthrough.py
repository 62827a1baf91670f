#!/usr/bin/env python3
"""Writes content/scripts/playthrough.txt: the whole game from a fresh
install, as one input script for the runner.

The run skips the story with its button half a second after the button shows,
presses Start Game on the main menu half a second after the menu opens, and
then plays every stage in the order a new game meets them (through the loading
screen each time), each from its own bundled script: the stage's commands and
expectations shifted to the frame the stage's scene became active in this run.
A stage's `# scene:` line, its `progress` lines (the saved progress carries
over from the stages before it) and its `quit` are left out; a stage whose
script does not press Next on the stage-complete panel gets that press at the
script's last moment. At the start of each stage the script expects the scene,
the unlock the stage before wrote and the lives that stage meant to leave.

Script times are absolute, and the loading screen takes as long as the load
does, so the script is built step by step: the generator plays what it has so
far headless (seed 1, the runner's fixed frame time) with a trace, finds the
frame where the next stage's scene event appears and appends that stage's
script shifted to it. Every step checks that the stage's expectations held:
a stage whose script fails inside the playthrough stops the generator, which
names the stage, the errors and where it left the script so far.

A stage whose scene is not in content/scenes/ ends the run: its Next leads to
the loading screen, which falls back to the main menu. The script then ends
there, expecting the menu and the unlock written, and the generator says so.
Once the scene is in the stage list and its script in `SCRIPTS` below, a rerun plays it.

With --check it only tells whether the committed script is up to date.
"""
import argparse
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
CONTENT = os.path.join(ROOT, "content")
OUT = os.path.join(CONTENT, "scripts", "playthrough.txt")
FAILED = os.path.join(ROOT, "build", "playthrough-failed.txt")

# The bundled script that plays each stage of a new game through to its Next.
SCRIPTS = {
    "Game_1": "game1_finish.txt",
    "LearnSkill": "learnskill_finish.txt",
    "Game_2": "game2_finish.txt",
    "Game_3": "game3_finish.txt",
    "Game_4": "game4_win.txt",
    "Game_5": "game5_finish.txt",
    "Game_6": "game6_finish.txt",
    "Game_7": "game7_finish.txt",
    "Game_8": "game8_survive.txt",
    "Game_9": "game9_win.txt",
}


def stages_in_order():
    """The stages in the order a new game plays them, from the game's stage list
    (content/prefabs/stage_list.json): the scene, its bundled script and the key
    its Next unlocks. The chain starts at "Game_1" and follows each stage's next
    scene; the last stage unlocks nothing: its Next shows the end message."""
    with open(os.path.join(CONTENT, "prefabs", "stage_list.json")) as f:
        doc = json.load(f)
    entries = {e["scene"]: e for c in doc["components"] if c["type"] == "StageList" for e in c["stages"]}
    order, scene = [], "Game_1"
    while scene and scene not in [s for s, _, _ in order]:
        entry = entries[scene]
        order.append((scene, SCRIPTS[scene], entry.get("unlocks") or None))
        scene = entry.get("next", "")
    return order


STAGES = stages_in_order()
START_LIVES = 3  # what the first start of the menu grants
NEXT = "click Canvas/StageCompletePanel/Next"
WAIT_FRAMES = 30  # half a second before pressing a button that has just shown
MARGIN = 12.0  # seconds a step plays past its last command, for the next scene to open

# The runner ticks the engine with the frame time as a float and adds it up in
# a double: the time of frame n is the sum of n such steps.
DT = struct.unpack("f", struct.pack("f", 1.0 / 60.0))[0]
SLACK = 1e-6  # a command is due when its time is at most the frame's time plus this


class Timeline:
    """The runner's clock: frame numbers and the times of their input steps."""

    def __init__(self):
        self.times = [0.0]

    def time(self, frame):
        while len(self.times) <= frame:
            self.times.append(self.times[-1] + DT)
        return self.times[frame]

    def frame_of(self, at):
        """The frame whose input step runs a command due at `at` (frame 1 at the earliest)."""
        n = max(1, int(math.floor((at - SLACK) / DT)) - 1)
        while self.time(n) + SLACK < at:
            n += 1
        while n > 1 and self.time(n - 1) + SLACK >= at:
            n -= 1
        return n

    def at(self, frame):
        """A time that is due in `frame` and not before, by half a frame either way."""
        return round(self.time(frame) - DT / 2, 4)


CLOCK = Timeline()


class Failure(Exception):
    pass


def line(frame, command, comment=""):
    text = "%.4f %s" % (CLOCK.at(frame), command)
    if comment:
        text = text.ljust(52) + " # " + comment
    return (frame, text)


def read_stage_script(name):
    """The commands of a bundled stage script as (time, command, comment), without
    its scene line, progress lines, full-line comments and quit; and the
    integers its progress lines start from."""
    path = os.path.join(CONTENT, "scripts", name)
    out = []
    progress = {}
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            text = raw.rstrip("\n")
            body, _, comment = text.partition("#")
            words = body.split()
            if not words:
                continue
            if len(words) < 2:
                raise Failure("%s line %d: a time and a command" % (name, number))
            command = words[1]
            if command == "progress" and len(words) == 5 and words[2] == "int":
                progress[words[3]] = int(words[4])
            if command in ("progress", "quit"):
                continue
            out.append((float(words[0]), " ".join(words[1:]), comment.strip()))
    return out, progress


def play(lines, tamburo, text=None, extra=()):
    """Plays the script so far (or the script `text`) from a fresh install;
    returns (exit code, trace events, output)."""
    work = tempfile.mkdtemp(prefix="tamburo-playthrough-")
    try:
        script = os.path.join(work, "script.txt")
        trace = os.path.join(work, "trace.jsonl")
        with open(script, "w") as f:
            f.write(render(lines) if text is None else text)
        args = [tamburo, "--headless", "--content", CONTENT, "--data-dir", os.path.join(work, "data"),
                "--seed", "1", "--script", script, "--trace", trace] + list(extra)
        run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        events = []
        if os.path.exists(trace):
            with open(trace) as f:
                events = [json.loads(l) for l in f if l.strip()]
        return run.returncode, events, run.stdout
    finally:
        shutil.rmtree(work, ignore_errors=True)


def life_changes(events, after, last):
    """The changes of the saved lives in frames after..last: (frame, change)."""
    value = last_int(events, "life", after) or 0
    out = []
    for e in events:
        if after < e["frame"] <= last and e["event"] == "store" and e["key"] == "life":
            if e["value"] != value:
                out.append((e["frame"], e["value"] - value))
            value = e["value"]
    return out


def gained(changes, before):
    return sum(c for f, c in changes if f < before and c > 0)


def lost(changes):
    return -sum(c for _, c in changes if c < 0)


def play_stage(lines, scene, script, start, tamburo):
    """The lines of one stage, shifted to open at frame `start`, and its run alone.

    The loot a barrel drops is drawn from the game's random generator, which
    the stages before have drawn from too: here a barrel may drop a life where
    it dropped burgers when the stage played alone. The stage's expectations
    of the lives keep what the script means (the lives it loses or gains on
    its way) and count the lives the loot gave differently here."""
    commands, progress = read_stage_script(script)
    with open(os.path.join(CONTENT, "scripts", script)) as f:
        code, alone, output = play([], tamburo, text=f.read(), extra=["--scene", scene])
    if code != 0:
        raise Failure("%s: content/scripts/%s fails even when played alone (exit %d):\n  %s" %
                      (scene, script, code, "\n  ".join(errors_of(alone, output))))
    alone_end = alone[-1]["frame"]

    header = (start, "# %s: content/scripts/%s from frame %d (%.4f s)" % (scene, script, start, CLOCK.time(start)))
    out = []  # [frame, text]; the expectations of the lives get their text below
    lives = []  # (its entry, the value the script expects, the comment)
    for at, command, comment in commands:
        frame = start + CLOCK.frame_of(at)
        if command.startswith("expect store life "):
            entry = [frame, None]
            lives.append((entry, int(command.split()[-1]), comment))
            out.append(entry)
        else:
            out.append(list(line(frame, command, comment)))
    if not any(command == NEXT for _, command, _ in commands) and STAGES[-1][0] != scene:
        # The script stops at the stage-complete panel: Next in the frame of its last line.
        last = max(CLOCK.frame_of(at) for at, _, _ in commands)
        out.append(list(line(start + last, NEXT, "on to the next stage")))
    out.sort(key=lambda entry: entry[0])  # stable: one frame's lines keep the script's order

    if lives:
        if "life" not in progress:
            raise Failure("%s: content/scripts/%s expects the lives but does not say the lives it starts from" %
                          (scene, script))
        # Played once without the expectations of the lives, to see what the loot gave here.
        trial = lines + [header] + [tuple(e) for e in out if e[1] is not None]
        events = step(trial, max(f for f, _ in trial), tamburo, "%s (content/scripts/%s)" % (scene, script))
        here = life_changes(events, start, start + alone_end)
        there = life_changes(alone, 0, alone_end)
        at_start = last_int(events, "life", start)
        for entry, value, comment in lives:
            extra = gained(here, entry[0]) - gained(there, entry[0] - start)
            expected = value - progress["life"] + at_start + extra
            if extra:
                comment = (comment + "; " if comment else "") + "%+d from the loot here" % extra
            entry[1] = line(entry[0], "expect store life %d" % expected, comment)[1]
    return [header] + [tuple(e) for e in out], (alone, alone_end)


def check_losses(events, alone, scene, script, start):
    """The stage loses no more and no fewer lives here than its script means to."""
    alone_events, alone_end = alone
    here = lost(life_changes(events, start, start + alone_end))
    meant = lost(life_changes(alone_events, 0, alone_end))
    if here != meant:
        raise Failure("%s (content/scripts/%s) lost %d lives inside the playthrough where its script means %d" %
                      (scene, script, here, meant))


def render(lines):
    """The script in the order of its parts. The runner plays the lines by time
    (one frame's lines in file order), so the last lines of a stage, which fall
    in the first seconds of the next one, may stay in their stage's part."""
    return "".join(text + "\n" for _, text in lines)


def first_event(events, after, **fields):
    for e in events:
        if e["frame"] > after and all(e.get(k) == v for k, v in fields.items()):
            return e
    return None


def scenes_after(events, after):
    return [e["name"] for e in events if e["event"] == "scene" and e["frame"] > after]


def last_int(events, key, before):
    value = None
    for e in events:
        if e["frame"] <= before and e["event"] == "store" and e["key"] == key:
            value = e["value"]
    return value


def errors_of(events, output):
    found = [e["text"] for e in events if e["event"] == "log" and e["level"] == "error"]
    return found or output.strip().splitlines()[-5:]


def step(lines, until_frame, tamburo, what):
    """Plays the script so far a little past `until_frame`; the expectations so far must hold."""
    probe = lines + [line(until_frame + int(MARGIN / DT), "quit")]
    code, events, output = play(probe, tamburo)
    if code != 0:
        os.makedirs(os.path.dirname(FAILED), exist_ok=True)
        with open(FAILED, "w") as f:
            f.write(render(probe))
        raise Failure("%s failed inside the playthrough (exit %d):\n  %s\nthe script so far is in %s" %
                      (what, code, "\n  ".join(errors_of(events, output)), os.path.relpath(FAILED, ROOT)))
    return events


def build(tamburo):
    lines = [(0, "# scene: TamburoStory"),
             (0, "# The whole game from a fresh install: the story (skipped with its button), the main menu's"),
             (0, "# Start Game, then every stage in order through the loading screen, each played by its own"),
             (0, "# bundled script shifted to the frame its scene opened here (a stage's last expectations fall"),
             (0, "# in the first seconds of the next stage; the runner plays the lines by time). Written by"),
             (0, "# scripts/make_playthrough.py from those scripts: rerun it when one of them changes.")]
    notes = []

    # The story: its skip button, half a second after it shows.
    events = step(lines, 0, tamburo, "the story")
    shown = first_event(events, 0, event="panel", path="Canvas/NextStory", active=True)
    if not shown:
        raise Failure("the story's button Canvas/NextStory never showed")
    lines.append(line(shown["frame"] + WAIT_FRAMES, "click Canvas/NextStory", "skip the story once its button shows"))
    events = step(lines, shown["frame"] + WAIT_FRAMES, tamburo, "the story")
    menu = first_event(events, shown["frame"], event="scene", name="MainMenu")
    if not menu:
        raise Failure("the story's button did not lead to the main menu")
    press = menu["frame"] + WAIT_FRAMES
    lines.append((press, "# The main menu: Start Game opens the first stage through the loading screen"))
    lines.append(line(press, "expect store PlayGame 1", "the menu's first start"))
    lines.append(line(press, "expect store life %d" % START_LIVES, "and the lives it grants"))
    lines.append(line(press, "click Canvas/MainBoard/StartButton"))
    events = step(lines, press, tamburo, "the main menu")
    since = press
    last_frame = press

    for index, (scene, script, _) in enumerate(STAGES):
        opened = first_event(events, since, event="scene", name=scene)
        after_load = [s for s in scenes_after(events, since) if s != "LoadScenes"]
        if not opened:
            seen = after_load[0] if after_load else "no scene"
            if not os.path.exists(os.path.join(CONTENT, "scenes", scene + ".json")) and seen == "MainMenu":
                menu_at = first_event(events, since, event="scene", name="MainMenu")["frame"]
                end = menu_at + 1
                lines.append((end, "# %s is not in the game yet: the loading screen falls back to the main menu" %
                              scene))
                lines.append(line(end, "expect scene MainMenu"))
                lines.append(line(end, "expect store NameScene %s" % scene, "the stage the loading screen looked for"))
                notes.append("%s is not in content/scenes: the run ends on the main menu the loading screen fell "
                             "back to after %s's Next (the stages after it are locked until %s is won)" %
                             (scene, STAGES[index - 1][0], scene))
                last_frame = max(last_frame, end)
                break
            raise Failure("%s did not open after the stage before it (scenes seen: %s)" %
                          (scene, ", ".join(scenes_after(events, since)) or "none"))
        start = opened["frame"]
        if not os.path.exists(os.path.join(CONTENT, "scripts", script)):
            raise Failure("%s has no script content/scripts/%s to play it with" % (scene, script))
        opening = []
        if index > 0:
            first = start + 1
            before, _, before_unlock = STAGES[index - 1]
            opening = [line(first, "expect scene %s" % scene, "%s's Next led here" % before),
                       line(first, "expect store %s 1" % before_unlock, "the unlock %s's Next wrote" % before),
                       line(first, "expect store life %d" % last_int(events, "life", start))]
        stage, alone = play_stage(lines, scene, script, start, tamburo)
        lines += stage[:1] + opening + stage[1:]
        last_frame = max(f for f, _ in stage)
        events = step(lines, last_frame, tamburo, "%s (content/scripts/%s)" % (scene, script))
        check_losses(events, alone, scene, script, start)
        since = start
    else:
        notes.append("every stage was played")

    end = last_frame + 1
    lines.append((end, "# what the whole run achieved"))
    played = [s for s in STAGES if first_event(events, 0, event="scene", name=s[0])]
    for key in dict.fromkeys(u for _, _, u in played if u):
        lines.append(line(end, "expect store %s 1" % key))
    lines.append(line(end, "expect store life %d" % last_int(events, "life", end), "no life lost on the whole way"))
    lines.append(line(end, "quit"))
    code, events, output = play(lines, tamburo)
    if code != 0:
        raise Failure("the whole run failed (exit %d):\n  %s" % (code, "\n  ".join(errors_of(events, output))))
    return render(lines), notes, CLOCK.time(end)


def main():
    global CONTENT, OUT
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="only tell whether the committed script is up to date")
    parser.add_argument("--tamburo", default=os.path.join(ROOT, "build", "tamburo"), help="the runner to play with")
    parser.add_argument("--content", default=CONTENT, help="the content folder to play and write into")
    args = parser.parse_args()
    CONTENT = os.path.abspath(args.content)
    OUT = os.path.join(CONTENT, "scripts", "playthrough.txt")
    if not os.access(args.tamburo, os.X_OK):
        sys.exit("make_playthrough: no runner at %s: build the game first" % args.tamburo)
    try:
        text, notes, seconds = build(args.tamburo)
    except Failure as failure:
        sys.exit("make_playthrough: %s" % failure)
    for note in notes:
        print("make_playthrough: " + note)
    if args.check:
        current = open(OUT).read() if os.path.exists(OUT) else ""
        if current != text:
            print("content/scripts/playthrough.txt is out of date: run scripts/make_playthrough.py")
            sys.exit(1)
        return
    with open(OUT, "w") as f:
        f.write(text)
    print("make_playthrough: wrote content/scripts/playthrough.txt (%.1f s of game time)" % seconds)


if __name__ == "__main__":
    main()

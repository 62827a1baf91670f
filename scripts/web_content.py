#!/usr/bin/env python3
"""The content as the browser build packs it.

    scripts/web_content.py CONTENT OUT

Writes OUT/first/, what tamburo.data holds as /content: the content without
the samples and the bundled scripts (the site serves those itself), and with
each sound as its IMA ADPCM copy (scripts/web_adpcm.py: a quarter of the
bytes; content/sounds/ and the desktop game keep the PCM). A file is written
only when its bytes change, and OUT/stamp is touched only then, so an
unchanged content relinks nothing.

The menu and the story come first: the sounds that no scene of theirs names
(the stages' own music and noises) go instead into OUT/tamburo-stages.data,
which the page fetches after the menu's first frame and writes into
/content. Its head is a line of JSON: the files it holds ([path, size], their
bytes following in that order) and "ready", the scenes that play without it.
The rest of the content (scene and prefab files, pictures) is small and stays
in the first download: a scene's file must be there for the scene to be known.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_adpcm  # noqa: E402

LEFT_OUT = ("samples", "scripts")
# The scenes a player meets before a stage: the story, the menu and the loading screen.
OPENING = ("TamburoStory", "MainMenu", "LoadScenes")
LATER = "tamburo-stages.data"


def content_files(content):
    """Every file of the content that a browser plays with (paths relative to it, '/'-separated)."""
    out = []
    for folder, dirs, files in os.walk(content):
        rel = os.path.relpath(folder, content)
        if rel == ".":
            dirs[:] = [d for d in dirs if d not in LEFT_OUT]
        for name in files:
            out.append(os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/"))
    return sorted(out)


def needs(content, scene):
    """The content files a scene names (sounds, pictures, prefabs), through its prefabs, the scene's own file too.

    Any string in a file that is a content path, or a prefab's name, counts: a
    name that only looks like one keeps a file in the first download, which is safe."""
    found, todo = set(), ["scenes/%s.json" % scene]
    while todo:
        path = todo.pop()
        if path in found:
            continue
        found.add(path)
        if not path.endswith(".json"):
            continue
        with open(os.path.join(content, path)) as f:
            try:
                doc = json.load(f)
            except ValueError as e:
                raise ValueError("%s is not valid JSON (%s)" % (path, e))
        stack = [doc]
        while stack:
            value = stack.pop()
            if isinstance(value, dict):
                stack.extend(value.values())
            elif isinstance(value, list):
                stack.extend(value)
            elif isinstance(value, str) and "\0" not in value and ".." not in value:
                for candidate in (value, "prefabs/%s.json" % value):
                    if os.path.isfile(os.path.join(content, candidate)):
                        todo.append(candidate)
    return found


def split(content, files):
    """(the sounds that come later, the scenes that play without them).

    A content file that cannot be read as JSON leaves every sound in the first
    download (the game itself tells what is wrong with the file)."""
    try:
        return split_by_needs(content, files)
    except ValueError as e:
        print("web content: %s; every sound stays in the first download" % e, file=sys.stderr)
        return [], sorted(os.path.splitext(p[len("scenes/"):])[0] for p in files
                          if p.startswith("scenes/") and p.endswith(".json"))


def split_by_needs(content, files):
    first = set()
    for scene in OPENING:
        if os.path.isfile(os.path.join(content, "scenes", scene + ".json")):
            first |= needs(content, scene)
    later = [p for p in files if p.startswith("sounds/") and p not in first]
    scenes = sorted(os.path.splitext(p[len("scenes/"):])[0] for p in files
                    if p.startswith("scenes/") and p.endswith(".json"))
    ready = [s for s in scenes if not needs(content, s) & set(later)]
    return later, ready


def packed(content, path):
    """The bytes the site carries for a content file."""
    with open(os.path.join(content, path), "rb") as f:
        data = f.read()
    return web_adpcm.encode(data) if path.startswith("sounds/") and path.endswith(".wav") else data


class Writer:
    """Writes files under a folder only where their bytes change; says whether anything did."""

    def __init__(self, root):
        self.root = root
        self.changed = False
        self.written = set()

    def put(self, path, data):
        full = os.path.join(self.root, path)
        self.written.add(os.path.normpath(full))
        try:
            with open(full, "rb") as f:
                if f.read() == data:
                    return
        except OSError:
            pass
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
        self.changed = True

    def sweep(self):
        """Removes every file under the folder that was not put."""
        for folder, _, files in os.walk(self.root, topdown=False):
            for name in files:
                full = os.path.normpath(os.path.join(folder, name))
                if full not in self.written:
                    os.remove(full)
                    self.changed = True
            if folder != self.root and not os.listdir(folder):
                os.rmdir(folder)


def make(content, out):
    files = content_files(content)
    later, ready = split(content, files)
    first = Writer(os.path.join(out, "first"))
    for path in files:
        if path not in later:
            first.put(path, packed(content, path))
    first.sweep()
    bodies = [packed(content, path) for path in later]
    head = json.dumps({"files": [[p, len(b)] for p, b in zip(later, bodies)], "ready": ready},
                      separators=(",", ":"))
    pack = Writer(out)
    pack.put(LATER, head.encode() + b"\n" + b"".join(bodies))
    stamp = os.path.join(out, "stamp")
    if first.changed or pack.changed or not os.path.isfile(stamp):
        with open(stamp, "w") as f:
            f.write("the browser build's content changed\n")
    return later, ready


def main(argv):
    if len(argv) != 2 or not os.path.isdir(os.path.join(argv[0], "scenes")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    later, ready = make(argv[0], argv[1])
    print("web content: %d sounds after the first frame (%s); without them: %s"
          % (len(later), ", ".join(os.path.basename(p) for p in later), ", ".join(ready)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

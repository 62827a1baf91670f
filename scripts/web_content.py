#!/usr/bin/env python3
"""The content as the browser build packs it.

    scripts/web_content.py CONTENT OUT

Writes OUT/first/, what tamburo.data holds as /content: the content without
the samples and the bundled scripts (the site serves those itself), and with
each sound as its IMA ADPCM copy (scripts/web_adpcm.py: a quarter of the
bytes; content/sounds/ and the desktop game keep the PCM). A file is written
only when its bytes change, and OUT/stamp is touched only then, so an
unchanged content relinks nothing.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_adpcm  # noqa: E402

LEFT_OUT = ("samples", "scripts")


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
    first = Writer(os.path.join(out, "first"))
    for path in content_files(content):
        first.put(path, packed(content, path))
    first.sweep()
    stamp = os.path.join(out, "stamp")
    if first.changed or not os.path.isfile(stamp):
        with open(stamp, "w") as f:
            f.write("the browser build's content changed\n")


def main(argv):
    if len(argv) != 2 or not os.path.isdir(os.path.join(argv[0], "scenes")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    make(argv[0], argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

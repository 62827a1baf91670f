#!/usr/bin/env python3
"""The browser build's content split (scripts/web_content.py): the sounds that
only the stages name go into the second download, whatever path the opening
scenes reach a sound by (a prefab, a prefab inside a prefab, a field), and the
scenes that need the second download are the ones left out of "ready".

    tests/scripts/web_content_test.py ROOT
"""
import json
import os
import shutil
import struct
import sys
import tempfile


def wav(frames):
    data = struct.pack("<%dh" % frames, *([1000, -1000] * (frames // 2)))
    fmt = struct.pack("<HHIIHH", 1, 1, 22050, 44100, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main(root):
    sys.path.insert(0, os.path.join(root, "scripts"))
    import web_content

    content = tempfile.mkdtemp(prefix="tamburo-web-content-")
    out = tempfile.mkdtemp(prefix="tamburo-web-out-")
    try:
        def put(path, value):
            os.makedirs(os.path.dirname(os.path.join(content, path)), exist_ok=True)
            with open(os.path.join(content, path), "wb") as f:
                f.write(value if isinstance(value, bytes) else json.dumps(value).encode())

        for name in ("music", "through_prefab", "nested", "stage_only", "unused"):
            put("sounds/%s.wav" % name, wav(600))
        put("scripts/play.txt", b"# scene: Game_1\n")
        put("samples/sample.json", {})
        put("prefabs/inner.json", {"components": [{"type": "AudioSource", "clip": "sounds/nested.wav"}]})
        put("prefabs/board.json", {"children": [{"prefab": "inner"}],
                                   "components": [{"type": "Sound", "clip": "sounds/through_prefab.wav"}]})
        put("prefabs/hero.json", {"components": [{"type": "AudioSource", "clip": "sounds/stage_only.wav"}]})
        put("scenes/MainMenu.json", {"objects": [{"prefab": "board"},
                                                 {"components": [{"clip": "sounds/music.wav"}]}]})
        put("scenes/TamburoStory.json", {"objects": [{"name": "Camera"}]})
        put("scenes/Game_1.json", {"objects": [{"prefab": "hero"}, {"prefab": "board"}]})
        put("scenes/Credits.json", {"objects": [{"components": [{"clip": "sounds/music.wav"}]}]})

        later, ready = web_content.make(content, out)
        failures = []

        def expect(what, got, want):
            if got != want:
                failures.append("%s: %r, want %r" % (what, got, want))

        # "unused" is named by no opening scene: it comes later too, as stage_only does.
        expect("the later sounds", later, ["sounds/stage_only.wav", "sounds/unused.wav"])
        expect("the scenes ready without them", ready, ["Credits", "MainMenu", "TamburoStory"])
        first = sorted(os.path.relpath(os.path.join(d, f), os.path.join(out, "first")).replace(os.sep, "/")
                       for d, _, fs in os.walk(os.path.join(out, "first")) for f in fs)
        expect("the first download", first, [
            "prefabs/board.json", "prefabs/hero.json", "prefabs/inner.json", "scenes/Credits.json",
            "scenes/Game_1.json", "scenes/MainMenu.json", "scenes/TamburoStory.json", "sounds/music.wav",
            "sounds/nested.wav", "sounds/through_prefab.wav"])
        with open(os.path.join(out, "first", "sounds", "music.wav"), "rb") as f:
            expect("a sound of the first download's format", struct.unpack_from("<H", f.read(), 20)[0], 0x11)
        with open(os.path.join(out, web_content.LATER), "rb") as f:
            pack = f.read()
        head = json.loads(pack[:pack.index(b"\n")])
        expect("the package's files", [p for p, _ in head["files"]], later)
        expect("the package's length", len(pack), pack.index(b"\n") + 1 + sum(n for _, n in head["files"]))
        # Unchanged content writes nothing: the stamp stays as it was, so nothing relinks.
        stamp = os.path.join(out, "stamp")
        os.utime(stamp, (1, 1))
        web_content.make(content, out)
        expect("the stamp after an unchanged run", os.path.getmtime(stamp), 1)
        if failures:
            print("web_content: " + "\n  ".join(failures), file=sys.stderr)
            return 1
        print("web_content: the split, the package and the stamp are as they should be")
        return 0
    finally:
        shutil.rmtree(content, ignore_errors=True)
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

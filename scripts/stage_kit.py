"""Pieces shared by the scene generators (scripts/make_*.py that write scenes):
scene-file fragments written the same way in every stage, and the writing of
the files with --check.

Every generator ends with

    if __name__ == "__main__":
        sys.exit(stage_kit.main({"content/scenes/X.json": build_x}, sys.argv[1:]))

so that `make_x.py` writes its files and `make_x.py --check` writes nothing,
exits 0 when every file on disk is the one it would write and 1, naming the
first line that differs, when one is not. scripts/check runs every --check.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def mesh(m, color, **kw):
    d = {"type": "MeshRenderer", "mesh": m, "color": color}
    d.update(kw)
    return d


def fall_zone(name, pos, size, comment=None):
    """A trigger tagged "fall": a hero who drops into it dies."""
    o = {"name": name, "tag": "fall", "position": pos,
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": size}]}
    if comment:
        o["comment"] = comment
    return o


def penguin(name, pos, wps, comment):
    """A penguin wandering between its three waypoints (positions relative to it)."""
    return {"prefab": "penguin", "name": name, "position": pos, "comment": comment,
            "overrides": {f"Waypoints/WP{i + 1}": {"position": wp} for i, wp in enumerate(wps)}}


def language(comment="The stage's labels in the language chosen in the menu."):
    """The stage's LanguageControl; its toggles stay hidden (a stage has no language choice of its own)."""
    return {"name": "Language", "comment": comment,
            "components": [{"type": "LanguageControl", "toggleEng": "Language/Toggles/English",
                            "toggleIndo": "Language/Toggles/Indonesian", "pause": "Canvas/PausePanel/Title",
                            "options": ["Canvas/OptionsPanel/Title"], "gameOver": "Canvas/GameOverPanel/Title",
                            "missionComplete": "Canvas/StageCompletePanel/Title", "lose": "Canvas/DeathPanel/Title",
                            "connectionFailed": "Canvas/ConnectionPanel/Message",
                            "volume": "Canvas/OptionsPanel/VolumeLabel"}],
            "children": [{"name": "Toggles", "active": False, "children": [
                {"name": "English", "components": [{"type": "Toggle", "label": "English", "isOn": True,
                                                    "onValueChanged": [{"target": "Language",
                                                                        "call": "LanguageControl.ToggleEngChanged"}]}]},
                {"name": "Indonesian", "components": [{"type": "Toggle", "label": "Indonesia", "isOn": False,
                                                       "onValueChanged": [{"target": "Language",
                                                                           "call": "LanguageControl.ToggleIndoChanged"}]}]}]}]}


def scene_text(scene):
    """A scene (or any JSON document) as the generators write it."""
    return json.dumps(scene, indent=1) + "\n"


def first_difference(have, want):
    """(line number, line on disk, line written) of the first line where two texts part, or None."""
    a, b = have.splitlines(), want.splitlines()
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else "(end of file)"
        y = b[i] if i < len(b) else "(end of file)"
        if x != y:
            return i + 1, x, y
    return None if have == want else (len(a) + 1, "(end of file)", "")


def clip(line, width=100):
    line = line.strip()
    return line if len(line) <= width else line[:width - 3] + "..."


def write_text(relpath, text, check):
    """Writes ROOT/relpath, or with check only says whether the file on disk is the
    text (naming the first line that is not); True when all is well."""
    path = os.path.join(ROOT, relpath)
    if check:
        try:
            with open(path) as f:
                have = f.read()
        except OSError:
            print("%s: missing (the script writes it)" % relpath)
            return False
        diff = first_difference(have, text)
        if diff:
            line, x, y = diff
            print("%s:%d: differs from the script\n  on disk: %s\n  written: %s" % (relpath, line, clip(x), clip(y)))
        return diff is None
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    print("wrote " + relpath)
    return True


def write_scene(name, scene, check):
    """Writes content/scenes/<name>.json (see write_text)."""
    return write_text(os.path.join("content", "scenes", name + ".json"), scene_text(scene), check)


def main(outputs, argv):
    """Writes every output (relative path -> function building its document), or with
    --check in argv compares them all; the exit status."""
    check = "--check" in argv
    ok = [write_text(relpath, scene_text(build()), check) for relpath, build in outputs.items()]
    return 0 if all(ok) else 1

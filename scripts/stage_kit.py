"""Pieces shared by the stage generators (make_game_stages.py, make_stages_2_5.py):
scene-file fragments written the same way in every stage, and the writing of
a scene with its --check."""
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


def write_scene(name, scene, check):
    """Writes content/scenes/<name>.json, or with check says whether the file on disk
    is the one the script writes; True when all is well."""
    path = os.path.join(ROOT, "content", "scenes", name + ".json")
    text = json.dumps(scene, indent=1) + "\n"
    if check:
        try:
            with open(path) as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            print("differs from the script: " + os.path.relpath(path, ROOT))
        return same
    with open(path, "w") as f:
        f.write(text)
    print("wrote " + os.path.relpath(path, ROOT))
    return True

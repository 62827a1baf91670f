#!/usr/bin/env python3
# Writes content/scenes/Game_3.json (the red canyon) and content/scenes/Game_6.json
# (the frozen lake at night), two ordinary stages.
#     scripts/make_game_stages.py            # writes both scenes
#     scripts/make_game_stages.py --check    # exits 1 if a scene on disk differs
# Both run along the line x = 0 from the start (z = 0) towards lower z; the
# straight path is the way, what stands beside it is for the curious.
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def mesh(m, color, **kw):
    d = {"type": "MeshRenderer", "mesh": m, "color": color}
    d.update(kw)
    return d


def ground(name, x, z0, z1, width, top, surface, under, path=None, path_width=1.6):
    """A slab of ground from z0 down to z1 whose top is at `top`, with a strip of path."""
    length = z0 - z1
    kids = [{"name": "Top", "scale": [width, 1, length], "components": [mesh("cube", surface)]},
            {"name": "Under", "position": [0, -0.9, 0], "scale": [width * 0.97, 0.8, length * 0.98],
             "components": [mesh("cube", under)]}]
    if path:
        kids.append({"name": "Path", "position": [-x, 0.505, 0], "scale": [path_width, 0.01, length],
                     "components": [mesh("cube", path)]})
    return {"name": name, "position": [x, top - 0.5, (z0 + z1) / 2],
            "components": [{"type": "BoxCollider", "size": [width, 1, length]}], "children": kids}


def fall(name, pos, size, comment=None):
    o = {"name": name, "tag": "fall", "position": pos,
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": size}]}
    if comment:
        o["comment"] = comment
    return o


def block(name, pos, size, color, tag=None, collider=True, shape="cube", comment=None):
    o = {"name": name, "position": pos, "children": [
        {"name": "Look", "scale": size, "components": [mesh(shape, color)]}]}
    if collider:
        o["components"] = [{"type": "BoxCollider", "size": size}]
    if tag:
        o["tag"] = tag
    if comment:
        o["comment"] = comment
    return o


def deco(name, pos, scale, color, shape="sphere", rot=None, **kw):
    o = {"name": name, "position": pos, "scale": scale, "components": [mesh(shape, color, **kw)]}
    if rot:
        o["rotation"] = rot
    return o


def burgers(prefix, points):
    return [{"prefab": "burger", "name": f"{prefix}{i + 1}", "position": p} for i, p in enumerate(points)]


def patrol(name, pos, offset, comment):
    return {"prefab": "frog_patrol", "name": name, "position": pos, "comment": comment,
            "overrides": {"Frog": {"position": [0, 0, offset]}}}


def penguin(name, pos, wps, comment):
    return {"prefab": "penguin", "name": name, "position": pos, "comment": comment,
            "overrides": {f"Waypoints/WP{i + 1}": {"position": wp} for i, wp in enumerate(wps)}}


def common_head(sky, camera_z=3.5):
    return [
        {"prefab": "stage_controller", "name": "GameController", "position": [0, 0, 0]},
        {"prefab": "stage_ui", "name": "Canvas", "position": [0, 0, 0]},
        {"prefab": "main_camera", "name": "Main Camera", "position": [0, 3, camera_z],
         "overrides": {".": {"set": {"Camera": {"background": sky}}}}},
        {"prefab": "hero", "name": "Player", "position": [0, 0, 0], "rotation": [0, 180, 0],
         "overrides": {".": {"set": {"PlayerFullController": {"LeftJoystick": "Canvas/Controls/Joystick",
                                                               "TouchField": "Canvas/Controls/TouchField"}}}}},
        {"prefab": "breaker", "name": "Breaker", "overrides": {"LootTable": {"set": {"DropItem": {"player": "Player"}}}}},
    ]


def write(name, scene, check):
    """Writes the scene, or with check tells whether the file on disk is the same; True when all is well."""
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


# --- Game_3: the red canyon at dusk -------------------------------------------------------------

SAND = [0.86, 0.64, 0.4]
SAND_DARK = [0.62, 0.4, 0.24]
TRAIL = [0.7, 0.32, 0.2]
ROCK = [0.72, 0.33, 0.22]
ROCK_DARK = [0.5, 0.22, 0.16]
CACTUS = [0.32, 0.55, 0.3]
DUSK = [0.96, 0.66, 0.46]


def cactus(name, pos, tall=1.2):
    x, y, z = pos
    return {"name": name, "position": pos, "components": [{"type": "BoxCollider", "size": [0.35, tall, 0.35],
                                                           "center": [0, tall / 2, 0]}],
            "children": [
                deco("Stem", [0, tall / 2, 0], [0.3, tall, 0.3], CACTUS, "cylinder"),
                deco("ArmLeft", [-0.25, tall * 0.6, 0], [0.14, 0.45, 0.14], CACTUS, "cylinder"),
                deco("ArmRight", [0.25, tall * 0.45, 0], [0.14, 0.35, 0.14], CACTUS, "cylinder")]}


game3 = {
    "comment": ("Stage 3: the red canyon at dusk. Jump the dry gully, dodge the sliding stone beside the trail, "
                "take the checkpoint barrel, then cross the narrow rock bridge: a wall of boulders shuts it until "
                "the hero's attack breaks the barrel \"BarrelObstacles\" standing before it (HideItem.hideObstacles). "
                "Past the bridge a penguin wanders the mesa and a frog patrols the trail before the finish. "
                "Written by scripts/make_game_stages.py."),
    "objects": common_head(DUSK) + [
        {"name": "Level", "children": [
            ground("StartGround", 0, 4, -12, 9, 0, SAND, SAND_DARK, TRAIL),
            fall("GullyFall", [0, -1.1, -12.6], [9, 1.8, 1.2],
                 "Under the dry gully (z -12 .. -13.2): a hero that drops in dies below."),
            ground("MiddleGround", 0, -13.2, -36, 9, 0, SAND, SAND_DARK, TRAIL),
            ground("Bridge", 0, -36, -48, 2.4, 0, ROCK, ROCK_DARK, SAND_DARK, 1.0),
            fall("CanyonFall", [0, -2.5, -42], [20, 1, 14],
                 "Below the rock bridge, either side of it."),
            dict(block("Boulders", [0, 1.25, -41], [2.4, 2.5, 1.0], ROCK_DARK, tag="wall",
                       comment=("The wall of boulders across the bridge; HideItem switches it off when the barrel "
                                "BarrelObstacles in front of it is struck.")),
                 children=[deco("Look", [0, 0, 0], [2.4, 2.5, 1.0], ROCK_DARK, "cube"),
                           deco("BoulderLow", [-0.6, -0.6, 0.35], [1.2, 1.2, 1.0], [0.6, 0.3, 0.2]),
                           deco("BoulderHigh", [0.4, 0.5, 0.35], [1.3, 1.3, 1.0], [0.55, 0.27, 0.18]),
                           deco("BoulderTop", [-0.3, 1.2, 0.3], [0.9, 0.7, 0.8], [0.65, 0.34, 0.22])]),
            ground("Mesa", 0, -48, -72, 10, 0, SAND, SAND_DARK, TRAIL),
            {"prefab": "spike_trap", "name": "SpikeTrap1", "position": [1.9, 0, -8]},
            {"prefab": "spike_trap", "name": "SpikeTrap2", "position": [-1.9, 0, -30]},
            {"prefab": "spike_trap", "name": "SpikeTrap3", "position": [2.0, 0, -60]},
            {"prefab": "sliding_block", "name": "SlidingStone", "position": [1.9, 0, -19],
             "comment": "Slides to and fro beside the trail on the right (z -16.5 .. -21.5)."},
            {"prefab": "finish_gate", "name": "FinishGate", "position": [0, 0, -70]},
        ]},
        {"name": "BarrelObstacles", "prefab": "barrel", "position": [0, 0.45, -39.6],
         "comment": "Stands on the bridge before the boulders: the hero's attack sparks from close by break it and open the way."},
        {"name": "Obstacles", "comment": "Opens the bridge when BarrelObstacles is struck.",
         "components": [{"type": "HideItem", "hideObstacles": "Level/Boulders"}]},
        {"name": "Barrels", "tag": "BarrelParent",
         "comment": "Barrels beside the trail, their middles 0.45 above the ground.",
         "children": [
             {"prefab": "barrel", "name": "StartBarrel", "position": [-1.6, 0.45, -3]},
             {"prefab": "barrel", "name": "TrailBarrel", "position": [0.9, 0.45, -25]},
             {"prefab": "barrel", "name": "MesaBarrel", "position": [-2.0, 0.45, -55]}]},
        {"prefab": "checkpoint_barrel", "name": "CheckPointBarrel", "position": [-1.0, 0, -28],
         "overrides": {"RespawnPoint": {"position": [1.0, 0.05, -1.0]}}},
        {"name": "Monsters", "children": [
            patrol("Frog1", [2.4, 0, -5], -1, "Beside the trail on the right of the start."),
            {"prefab": "frog_hop", "name": "FrogHop", "position": [-2.5, 0, -21],
             "comment": "Hops on the spot left of the trail, past the gully."},
            {"prefab": "frog_lurk", "name": "FrogLurk", "position": [3.5, 0, -31],
             "comment": "Lurks right of the trail past the checkpoint; its watch zone lies beside the trail.",
             "overrides": {"WatchZone": {"position": [-0.8, 0, 1.5], "set": {"BoxCollider": {"size": [1.6, 2, 2.5]}}},
                           "WatchZone/Mark": {"scale": [1.6, 0.01, 2.5]}}},
            penguin("Penguin1", [-2.5, 0, -54], [[-1, 0, 0], [1, 0, -2], [-1.5, 0, -3]],
                    "Wanders the mesa left of the trail."),
            patrol("Frog2", [0, 0, -64], -3, "On the trail before the finish: strike it as it comes."),
        ]},
        {"name": "Burgers", "children": burgers("Burger", [
            [0, 0, -3], [0, 0, -6], [0, 0, -9], [0, 0, -15], [0, 0, -18], [0, 0, -22], [0, 0, -32],
            [0, 0, -37], [0, 0, -44], [0, 0, -50], [0, 0, -58]]) + burgers("MesaBurger", [
            [-3.5, 0, -50], [-3.5, 0, -51], [3.5, 0, -57], [3.5, 0, -58]])},
        {"name": "Decor", "children": [
            cactus("Cactus1", [3.4, 0, -1]), cactus("Cactus2", [-3.6, 0, -9], 1.5),
            cactus("Cactus3", [3.3, 0, -14.5], 1.0), cactus("Cactus4", [-3.5, 0, -26], 1.4),
            cactus("Cactus5", [3.6, 0, -34]), cactus("Cactus6", [4.2, 0, -52], 1.6),
            cactus("Cactus7", [-4.2, 0, -62], 1.1), cactus("Cactus8", [3.8, 0, -67], 1.3),
            deco("RockA", [-3.0, 0.15, -16], [0.7, 0.4, 0.6], ROCK),
            deco("RockB", [3.0, 0.15, -27], [0.8, 0.5, 0.7], ROCK),
            deco("RockC", [-3.8, 0.15, -66], [0.9, 0.5, 0.7], ROCK),
            deco("PillarLeft", [-1.4, 1.2, -36.3], [0.35, 2.4, 0.35], ROCK_DARK, "cylinder"),
            deco("PillarRight", [1.4, 1.2, -36.3], [0.35, 2.4, 0.35], ROCK_DARK, "cylinder"),
            deco("Mesa1", [-16, 2, -30], [10, 8, 14], ROCK, "cube"),
            deco("Mesa2", [17, 3, -45], [12, 10, 10], ROCK_DARK, "cube"),
            deco("Mesa3", [-6, 4, -95], [20, 12, 8], ROCK, "cube"),
            deco("Mesa4", [14, 1.5, -12], [8, 5, 8], ROCK, "cube"),
            deco("CanyonFloor", [0, -8, -40], [90, 0.1, 120], [0.34, 0.16, 0.12], "cube"),
            deco("Sun", [-25, 10, -120], [10, 10, 1], [1.0, 0.85, 0.5], unlit=True)]},
    ]}

# --- Game_6: the frozen lake at night -----------------------------------------------------------

SNOW = [0.9, 0.93, 0.98]
SNOW_DARK = [0.62, 0.68, 0.8]
ICE = [0.62, 0.82, 0.96]
ICE_DARK = [0.35, 0.55, 0.78]
PINE = [0.12, 0.36, 0.28]
NIGHT = [0.1, 0.13, 0.3]


def pine(name, pos, tall=2.0):
    return {"name": name, "position": pos,
            "components": [{"type": "BoxCollider", "size": [0.4, 1.2, 0.4], "center": [0, 0.6, 0]}],
            "children": [
                deco("Trunk", [0, 0.4, 0], [0.22, 0.8, 0.22], [0.35, 0.24, 0.16], "cylinder"),
                deco("Low", [0, 0.9 + tall * 0.15, 0], [1.2, tall * 0.45, 1.2], PINE),
                deco("Mid", [0, 1.2 + tall * 0.35, 0], [0.85, tall * 0.4, 0.85], PINE),
                deco("Cap", [0, 1.4 + tall * 0.55, 0], [0.5, tall * 0.3, 0.5], SNOW)]}


def platform(name, pos):
    """An ice floe: the vanishing platform in the colours of the lake."""
    return {"prefab": "vanishing_platform", "name": name, "position": pos,
            "overrides": {"Platform/Body": {"set": {"MeshRenderer": {"color": [0.78, 0.9, 0.98]}}},
                          "Platform/Edge": {"set": {"MeshRenderer": {"color": ICE_DARK}}}}}


game6 = {
    "comment": ("Stage 6: the frozen lake at night. Strike the frog on the ice trail, jump the crack, cross the "
                "lake on vanishing ice floes (there 5 s of every 7, shaking for the last 2), take the checkpoint "
                "barrel, slip past the spinning bar, bounce off the red drum up onto the snow bank, break the barrel "
                "\"BarrelObstacles\" to melt the ice wall across the narrow ice bridge, then pass penguins, a "
                "vanishing monster and the hopping frog to the finish. Two lives hide off the way: MouseLife_new on "
                "the ledge left of the floes, MouseLife_new1 on the high rock right of the bank. The drums under "
                "the \"BarrelParent\" objects come back when the hero continues from the checkpoint. "
                "Written by scripts/make_game_stages.py."),
    "objects": common_head(NIGHT) + [
        {"name": "Level", "children": [
            ground("StartGround", 0, 4, -14, 8, 0, SNOW, SNOW_DARK, ICE),
            fall("CrackFall", [0, -1.1, -14.5], [8, 1.8, 1.0], "Under the crack in the ice (z -14 .. -15)."),
            ground("Shore", 0, -15, -19, 8, 0, SNOW, SNOW_DARK, ICE),
            platform("Floe1", [0, 0, -20]),
            platform("Floe2", [0, 0, -22]),
            platform("Floe3", [0, 0, -24]),
            platform("Floe4", [0, 0, -26]),
            fall("LakeFall", [0, -2.5, -40], [40, 1, 70], "The icy water under the floes and the ice bridge."),
            ground("LifeLedge", -5.0, -21, -25, 2.4, 0, SNOW, SNOW_DARK),
            ground("CheckGround", 0, -27, -44, 8, 0, SNOW, SNOW_DARK, ICE),
            ground("SnowBank", 0, -44, -52, 8, 0.5, SNOW, SNOW_DARK, ICE),
            ground("IceBridge", 0, -52, -62, 2.2, 0.5, ICE, ICE_DARK, ICE_DARK, 1.0),
            block("IceWall", [0, 1.75, -57], [2.2, 2.5, 0.8], [0.75, 0.92, 1.0], tag="wall",
                  comment="Ice across the bridge; HideItem switches it off when BarrelObstacles is struck."),
            ground("FarShore", 0, -62, -92, 9, 0.5, SNOW, SNOW_DARK, ICE),
            ground("HighRock", 5.2, -46, -50, 2.4, 1.0, [0.6, 0.62, 0.68], [0.45, 0.47, 0.52]),
            {"prefab": "spinner", "name": "Spinner", "position": [2.3, 0, -36],
             "comment": "Its bar sweeps across the right half of the trail."},
            {"prefab": "spinner", "name": "Spinner2", "position": [-2.4, 0.5, -78],
             "comment": "Sweeps the left of the far shore."},
            {"prefab": "sliding_block", "name": "IceBlock", "position": [-2.0, 0.5, -70],
             "comment": "Slides to and fro left of the trail (z -67.5 .. -72.5)."},
            {"prefab": "spike_trap", "name": "Icicles1", "position": [-1.9, 0, -10]},
            {"prefab": "spike_trap", "name": "Icicles2", "position": [1.9, 0, -40]},
            {"prefab": "spike_trap", "name": "Icicles3", "position": [1.9, 0.5, -84]},
            {"prefab": "finish_gate", "name": "FinishGate", "position": [0, 0.5, -90]},
        ]},
        {"name": "BarrelObstacles", "prefab": "barrel", "position": [0, 0.95, -55.6],
         "comment": "Stands on the ice bridge before the ice wall: the hero's attack sparks from close by break it and open the way."},
        {"name": "Obstacles", "comment": "Opens the ice bridge when BarrelObstacles is struck; shows the hidden lives.",
         "components": [{"type": "HideItem", "hideObstacles": "Level/IceWall",
                         "itemHide": "MouseLife_new", "itemShow": "MouseLifeTaken",
                         "itemHide1": "MouseLife_new1", "itemShow1": "MouseLifeTaken1"}]},
        {"prefab": "life_pickup", "name": "MouseLife_new", "position": [-5.2, 0, -23]},
        {"prefab": "life_pickup_taken", "name": "MouseLifeTaken", "active": False, "position": [-5.2, 0, -23]},
        {"prefab": "life_pickup", "name": "MouseLife_new1", "position": [5.4, 1.0, -48]},
        {"prefab": "life_pickup_taken", "name": "MouseLifeTaken1", "active": False, "position": [5.4, 1.0, -48]},
        {"name": "Drums", "tag": "BarrelParent",
         "comment": "Bounce drums: the one on the trail throws the hero up onto the snow bank, the one right of it onto the high rock. They come back on Continue.",
         "children": [
             {"prefab": "barrel_bounce", "name": "BankDrum", "position": [0, 0.175, -43.3]},
             {"prefab": "barrel_bounce", "name": "RockDrum", "position": [3.4, 0.675, -48]}]},
        {"name": "Barrels", "tag": "BarrelParent",
         "comment": "Barrels beside the trail, their middles 0.45 above the ground.",
         "children": [
             {"prefab": "barrel", "name": "StartBarrel", "position": [1.6, 0.45, -2.5]},
             {"prefab": "barrel", "name": "ShoreBarrel", "position": [-1.5, 0.45, -17.5]},
             {"prefab": "barrel", "name": "BankBarrel", "position": [-1.8, 0.95, -47]},
             {"prefab": "barrel", "name": "FarBarrel", "position": [1.8, 0.95, -74]}]},
        {"prefab": "checkpoint_barrel", "name": "CheckPointBarrel", "position": [-1.0, 0, -30],
         "overrides": {"RespawnPoint": {"position": [1.0, 0.05, -1.0]}}},
        {"name": "Monsters", "children": [
            patrol("Frog1", [0, 0, -9], -2, "On the ice trail: strike it as it comes."),
            penguin("Penguin1", [2.5, 0, -5], [[0.5, 0, 0], [1.2, 0, -2], [0.3, 0, 2]], "Right of the start."),
            {"prefab": "frog_lurk", "name": "FrogLurk", "position": [-3.5, 0, -36],
             "comment": "Lurks left of the trail past the checkpoint; its watch zone lies beside the trail.",
             "overrides": {"WatchZone": {"position": [0.8, 0, 1.5], "set": {"BoxCollider": {"size": [1.6, 2, 2.5]}}},
                           "WatchZone/Mark": {"scale": [1.6, 0.01, 2.5]}}},
            penguin("Penguin2", [0, 0.5, -67], [[0, 0, 0], [0, 0, -1.5], [0, 0, 1]],
                    "On the trail of the far shore: strike it."),
            {"prefab": "monster_vanish", "name": "VanishingMonster", "position": [0, 0.5, -78],
             "comment": ("On the trail: the hero's step into its zone (3 before it) starts its cycle; it stays 2 s, "
                         "shakes 2 s and is gone 3 s, the moment to pass.")},
            {"prefab": "frog_hop", "name": "FrogHop", "position": [2.5, 0.5, -83],
             "comment": "Hops on the spot right of the trail before the finish."},
            patrol("Frog2", [-2.5, 0.5, -86], 1, "Left of the trail before the finish."),
        ]},
        {"name": "Burgers", "children": burgers("Burger", [
            [0, 0, -3], [0, 0, -6], [0, 0, -12], [0, 0, -17], [0, 0, -22], [0, 0, -25], [0, 0, -33],
            [0, 0, -39], [0, 0.5, -47], [0, 0.5, -53], [0, 0.5, -60], [0, 0.5, -65], [0, 0.5, -72],
            [0, 0.5, -80], [0, 0.5, -86]]) + burgers("RockBurger", [[5.2, 1.0, -46.8], [5.2, 1.0, -49.2]])},
        {"name": "Decor", "children": [
            pine("Pine1", [3.2, 0, 1]), pine("Pine2", [-3.2, 0, -4], 2.6), pine("Pine3", [3.3, 0, -12], 2.2),
            pine("Pine4", [-3.3, 0, -28], 2.4), pine("Pine5", [3.3, 0, -30], 2.0), pine("Pine6", [-3.3, 0.5, -45], 2.8),
            pine("Pine7", [3.6, 0.5, -66], 2.3), pine("Pine8", [-3.6, 0.5, -82], 2.6), pine("Pine9", [3.6, 0.5, -89], 2.0),
            deco("Lake", [0, -1.8, -40], [90, 0.1, 120], [0.2, 0.38, 0.58], "cube"),
            deco("Mountain1", [-22, 0, -60], [20, 24, 20], [0.5, 0.56, 0.7]),
            deco("Mountain2", [24, 0, -75], [22, 20, 22], [0.45, 0.5, 0.66]),
            deco("Mountain3", [0, -2, -125], [40, 26, 20], [0.55, 0.6, 0.74]),
            deco("Moon", [14, 16, -120], [7, 7, 1], [0.95, 0.95, 0.85], unlit=True),
            deco("Star1", [-10, 14, -110], [0.5, 0.5, 0.2], [1, 1, 0.9], unlit=True),
            deco("Star2", [-25, 18, -115], [0.4, 0.4, 0.2], [1, 1, 0.9], unlit=True),
            deco("Star3", [4, 20, -118], [0.5, 0.5, 0.2], [1, 1, 0.9], unlit=True),
            deco("Star4", [30, 11, -110], [0.4, 0.4, 0.2], [1, 1, 0.9], unlit=True)]},
    ]}

if __name__ == "__main__":
    check = "--check" in sys.argv[1:]
    ok = [write("Game_3", game3, check), write("Game_6", game6, check)]
    sys.exit(0 if all(ok) else 1)

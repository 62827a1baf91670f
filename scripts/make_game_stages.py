#!/usr/bin/env python3
# Writes content/scenes/Game_3.json (the red canyon) and content/scenes/Game_6.json
# (the frozen lake at night), two ordinary stages.
#     scripts/make_game_stages.py            # writes both scenes
#     scripts/make_game_stages.py --check    # exits 1 if a scene on disk differs
# Both run along the line x = 0 from the start (z = 0) towards lower z; the
# straight path is the way, what stands beside it is for the curious.
import sys

import stage_kit
from stage_kit import fall_zone, mesh, penguin


def ground(name, x, z0, z1, width, top, surface, under, path=None, path_width=1.6):
    """A slab of ground from z0 down to z1 whose top is at `top`, with a strip of path."""
    length = z0 - z1
    # A thin crust of the surface's colour over the body of the ground in the colour of its faces, so
    # that a gap shows its shaded walls and reads as a gap.
    kids = [{"name": "Top", "position": [0, 0.4, 0], "scale": [width, 0.2, length], "components": [mesh("cube", surface)]},
            {"name": "Under", "position": [0, -0.4, 0], "scale": [width * 0.995, 1.4, length * 0.998],
             "components": [mesh("cube", under)]}]
    if path:
        kids.append({"name": "Path", "position": [-x, 0.505, 0], "scale": [path_width, 0.01, length],
                     "components": [mesh("cube", path)]})
    return {"name": name, "position": [x, top - 0.5, (z0 + z1) / 2],
            "components": [{"type": "BoxCollider", "size": [width, 1, length]}], "children": kids}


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


def common_head(sky, camera_z=3.5, rules=None):
    # rules: the stage controller's fields for what this stage does differently.
    controller = {"prefab": "stage_controller", "name": "GameController", "position": [0, 0, 0]}
    if rules:
        controller["overrides"] = {".": {"set": {"GameControl": rules}}}
    return [
        controller,
        {"prefab": "stage_ui", "name": "Canvas", "position": [0, 0, 0]},
        {"prefab": "main_camera", "name": "Main Camera", "position": [0, 3, camera_z],
         "overrides": {".": {"set": {"Camera": {"background": sky}}}}},
        {"prefab": "hero", "name": "Player", "position": [0, 0, 0], "rotation": [0, 180, 0],
         "overrides": {".": {"set": {"PlayerFullController": {"LeftJoystick": "Canvas/Controls/Joystick",
                                                               "TouchField": "Canvas/Controls/TouchField"}}}}},
        {"prefab": "breaker", "name": "Breaker", "overrides": {"LootTable": {"set": {"DropItem": {"player": "Player"}}}}},
    ]


# --- Game_3: the red canyon at dusk -------------------------------------------------------------

SAND = [0.86, 0.64, 0.4]
SAND_DARK = [0.62, 0.4, 0.24]
TRAIL = [0.7, 0.32, 0.2]
ROCK = [0.72, 0.33, 0.22]
ROCK_DARK = [0.5, 0.22, 0.16]
CACTUS = [0.32, 0.55, 0.3]
CLIFF = [0.42, 0.2, 0.13]  # the rim's faces, in the shade of the canyon
DUSK = [0.96, 0.66, 0.46]


def cactus(name, pos, tall=1.2):
    x, y, z = pos
    return {"name": name, "position": pos, "components": [{"type": "BoxCollider", "size": [0.35, tall, 0.35],
                                                           "center": [0, tall / 2, 0]}],
            "children": [
                deco("Stem", [0, tall / 2, 0], [0.3, tall, 0.3], CACTUS, "cylinder"),
                deco("ArmLeft", [-0.25, tall * 0.6, 0], [0.14, 0.45, 0.14], CACTUS, "cylinder"),
                deco("ArmRight", [0.25, tall * 0.45, 0], [0.14, 0.35, 0.14], CACTUS, "cylinder")]}


# Where the spawner's 25 toads stand (world x, y, z; their headings are the
# spawner's own): the canyon's ground is built so that every one has ground
# under it, the mesa top or a rock on it along the trail, a hoodoo pillar
# rising from the canyon floor off it.
SPAWN_SPOTS = [
    (-0.52, 2.8, -41.05), (-14, 3.8, -72.6), (-13.9, 4, -115.9), (0.89, 4, -58.15), (11.54, 3.2, -64.52),
    (-9.46, 4, -49.41), (-10.88, 3.1, -41.05), (-13.88, 2.8, -61.05), (-12.88, 3.3, -47.05), (16.88, 3.5, -78.05),
    (0.88, 3, -70.05), (0.88, 2.8, -70.05), (-0.9, 3.6, -109.3), (-6, 3.5, -88.9), (7.8, 3.8, -85.9),
    (5.8, 2.8, -115.5), (20.1, 2.8, -113.5), (-8.3, 3.8, -111.2), (7.6, 3, -55), (5.5, 3.5, -72.9),
    (11.2, 3.3, -98.8), (-10, 2.8, -98.8), (11, 3.8, -120.8), (0, 3.5, -80.8), (2, 2.8, -60.8),
]

CANYON_TOP = 2.8     # the height of the trail above the world's origin: the canyon's rim
# The whole course (the hero's start included) lies this far along x from the world's origin, so that
# its straight trail runs clear of the spawner's fixed spots: on the mesa the toads stand two to three
# metres either side of it, none on it; the one by the bridge stands on a hoodoo beside it.
TRAIL_X = -3.2
CANYON_FLOOR = -8.0  # the canyon floor, below the rim, that the hoodoos rise from


def hoodoo(name, x, z, top):
    """A pillar of red rock from the canyon floor up to `top` (rim-relative), a flat cap rock on it."""
    tall = top - CANYON_FLOOR
    kids = [deco("Column", [0, -tall / 2 - 0.15, 0], [1.0, tall - 0.3, 1.0], ROCK, "cylinder"),
            deco("BandLow", [0, -tall * 0.7, 0], [1.12, 0.35, 1.12], ROCK_DARK, "cylinder"),
            deco("BandHigh", [0, -tall * 0.35, 0], [1.08, 0.3, 1.08], ROCK_DARK, "cylinder"),
            deco("Cap", [0, -0.15, 0], [1.5, 0.3, 1.5], SAND_DARK, "cylinder")]
    return {"name": name, "position": [x, top, z],
            "components": [{"type": "BoxCollider", "size": [1.4, tall, 1.4], "center": [0, -tall / 2, 0]}],
            "children": kids}


def rock(name, x, z, top):
    """A boulder on the mesa, its flat top `top` above the trail."""
    return {"name": name, "position": [x, top / 2, z],
            "components": [{"type": "BoxCollider", "size": [1.2, top, 1.2]}],
            "children": [deco("Stone", [0, 0, 0], [1.2, top, 1.2], ROCK, "cube"),
                         deco("Top", [0, top / 2, 0], [1.1, 0.02, 1.1], SAND_DARK, "cube")]}


# Rim-relative rectangles of the ground the hero walks on: (x0, x1, z0, z1).
CANYON_GROUNDS = [(-4.5, 4.5, 4, -12), (-4.5, 4.5, -13, -36), (-1.2, 1.2, -36, -48), (-7, 7, -48, -95),
                  (-7, 7, -96, -126)]


def on_ground(x, z):
    """Whether the world spot (x, z) lies on the ground the hero walks on."""
    return any(x0 <= x - TRAIL_X <= x1 and z1 <= z <= z0 for x0, x1, z0, z1 in CANYON_GROUNDS)


def toad_stands():
    """What each spawner spot stands on: nothing more where it is the mesa top, a rock on the mesa where it is
    higher, a hoodoo off the mesa."""
    out = []
    for i, (x, y, z) in enumerate(SPAWN_SPOTS):
        top = round(y - CANYON_TOP, 3)
        if on_ground(x, z):
            if top > 0.25:
                out.append(rock(f"ToadRock{i + 1}", x, z, top))
        else:
            out.append(hoodoo(f"Hoodoo{i + 1}", x, z, top))
    return out


def rim_walls():
    """The canyon's walls under the ground the hero walks on (not the bridge), down to the floor: no colliders."""
    walls = []
    for i, (x0, x1, z0, z1) in enumerate(CANYON_GROUNDS):
        if x1 - x0 < 3:
            continue
        walls.append(deco(f"RimWall{i + 1}", [(x0 + x1) / 2, (CANYON_FLOOR - 1.0) / 2, (z0 + z1) / 2],
                          [(x1 - x0) * 0.96, -1.0 - CANYON_FLOOR, (z0 - z1) * 0.98], CLIFF, "cube"))
    return walls


def lift(objects, dy, keep, dx=0.0):
    """Moves every object but those named in `keep` by dx along x and dy up."""
    for o in objects:
        if o["name"] in keep:
            continue
        x, y, z = o.get("position", [0, 0, 0])
        o["position"] = [round(x + dx, 4), round(y + dy, 4), z]
    return objects


def game3():
    toad_colour = {"set": {"MeshRenderer": {"color": [0.72, 0.46, 0.22]}}}
    toad = {"prefab": "frog_guard", "name": "Toad",
            "comment": "The toad that the spawner copies 25 times: a frog that guards its spot.",
            "overrides": {**{f"Frog/Model/{part}": toad_colour for part in ("Body", "EyeLeft", "EyeRight", "LegLeft",
                                                                             "LegRight", "HandLeft", "HandRight")}}}
    objects = common_head(DUSK) + [
        {"name": "Level", "children": [
            ground("StartGround", 0, 4, -12, 9, 0, SAND, CLIFF, TRAIL),
            fall_zone("GullyFall", [0, -1.1, -12.5], [9, 1.8, 1.0],
                 "Under the dry gully (z -12 .. -13): a hero that drops in dies below."),
            ground("MiddleGround", 0, -13, -36, 9, 0, SAND, CLIFF, TRAIL),
            ground("Bridge", 0, -36, -48, 2.4, 0, ROCK, ROCK_DARK, SAND_DARK, 1.0),
            fall_zone("CanyonFall", [0, -2.5, -42], [20, 1, 14],
                 "Below the rock bridge, either side of it."),
            dict(block("Boulders", [0, 1.25, -40.2], [2.4, 2.5, 0.8], ROCK_DARK,
                       comment=("The wall of boulders across the bridge, a solid collider with no tag (it only "
                                "blocks); HideItem switches it off when the barrel BarrelObstacles in front of it is "
                                "struck.")),
                 children=[deco("Look", [0, 0, 0], [2.4, 2.5, 0.8], ROCK_DARK, "cube"),
                           deco("BoulderLow", [-0.6, -0.6, 0.3], [1.2, 1.2, 0.9], [0.6, 0.3, 0.2]),
                           deco("BoulderHigh", [0.4, 0.5, 0.3], [1.3, 1.3, 0.9], [0.55, 0.27, 0.18]),
                           deco("BoulderTop", [-0.3, 1.2, 0.25], [0.9, 0.7, 0.7], [0.65, 0.34, 0.22])]),
            ground("Mesa", 0, -48, -95, 14, 0, SAND, CLIFF, TRAIL),
            fall_zone("CrevasseFall", [0, -1.1, -95.5], [14, 1.8, 1.0],
                 "Under the crevasse across the mesa (z -95 .. -96)."),
            ground("FarMesa", 0, -96, -126, 14, 0, SAND, CLIFF, TRAIL),
            fall_zone("CanyonFloorFall", [0, CANYON_FLOOR + 1.5, -60], [70, 1, 150],
                 "Over the canyon floor: a hero that falls off the rim dies here."),
            {"prefab": "spike_trap", "name": "SpikeTrap1", "position": [1.9, 0, -8]},
            {"prefab": "spike_trap", "name": "SpikeTrap2", "position": [-1.9, 0, -30]},
            {"prefab": "spike_trap", "name": "SpikeTrap3", "position": [-2.0, 0, -64]},
            {"prefab": "spike_trap", "name": "SpikeTrap4", "position": [1.9, 0, -112]},
            {"prefab": "sliding_block", "name": "SlidingStone", "position": [1.9, 0, -19],
             "comment": "Slides to and fro beside the trail on the right (z -16.5 .. -21.5)."},
            {"prefab": "sliding_block", "name": "SlidingStone2", "position": [-1.6, 0, -104],
             "comment": "Slides to and fro across the right of the trail on the far mesa (z -101.5 .. -106.5)."},
            {"prefab": "finish_gate", "name": "FinishGate", "position": [0, 0, -123]},
        ]},
        {"name": "ToadStands", "comment": "The rocks and hoodoos the spawner's toads stand on.",
         "children": toad_stands()},
        {"name": "BarrelObstacles", "prefab": "barrel", "position": [0.4, 0.45, -39.0],
         "comment": ("Stands on the bridge before the boulders, in the line of a hero that brushed the checkpoint "
                     "barrel: the hero's attack sparks from close by break it and open the way.")},
        {"name": "Obstacles", "comment": "Opens the bridge when BarrelObstacles is struck.",
         "components": [{"type": "HideItem", "hideObstacles": "Level/Boulders"}]},
        {"name": "Barrels", "tag": "BarrelParent",
         "comment": "Barrels beside the trail, their middles 0.45 above the ground.",
         "children": [
             {"prefab": "barrel", "name": "StartBarrel", "position": [-1.6, 0.45, -3]},
             {"prefab": "barrel", "name": "TrailBarrel", "position": [1.4, 0.45, -25]},
             {"prefab": "barrel", "name": "MesaBarrel", "position": [-2.0, 0.45, -55]},
             {"prefab": "barrel", "name": "FarBarrel", "position": [1.8, 0.45, -100]}]},
        {"prefab": "checkpoint_barrel", "name": "CheckPointBarrel", "position": [-0.3, 0, -28],
         "comment": "At the trail's right edge: a hero running down the trail brushes it.",
         "overrides": {"RespawnPoint": {"position": [0.3, 0.05, -1.0]}}},
        {"name": "ToadTemplate", "active": False,
         "comment": "Holds the toad that the spawner copies; switched off, so the template itself never shows.",
         "children": [toad]},
        {"name": "Spawner", "comment": "Places the 25 toads at their spots when the stage starts.",
         "components": [{"type": "SpawnMonster", "monsterTransform": "ToadTemplate", "parrent": "Monsters/Toads"}]},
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
            patrol("Frog2", [0.4, 0, -89], -3, "On the trail before the crevasse: strike it as it comes."),
            {"name": "Toads", "comment": "The spawner's toads, placed here when the stage starts."},
        ]},
        {"name": "Burgers", "children": burgers("Burger", [
            [0, 0, -3], [0, 0, -6], [0, 0, -9], [0, 0, -15], [0, 0, -18], [0, 0, -22], [0, 0, -32],
            [0, 0, -37], [0, 0, -44], [0, 0, -50], [0, 0, -62], [0, 0, -67], [0, 0, -76], [0, 0, -81],
            [0, 0, -85], [0, 0, -99], [0, 0, -108], [0, 0, -116], [0, 0, -120]]) + burgers("MesaBurger", [
            [-3.5, 0, -50], [-3.5, 0, -51], [3.5, 0, -57], [3.5, 0, -58]])},
        {"name": "Decor", "children": [
            cactus("Cactus1", [3.4, 0, -1]), cactus("Cactus2", [-3.6, 0, -9], 1.5),
            cactus("Cactus3", [3.3, 0, -14.5], 1.0), cactus("Cactus4", [-3.5, 0, -26], 1.4),
            cactus("Cactus5", [3.6, 0, -34]), cactus("Cactus6", [4.2, 0, -52], 1.6),
            cactus("Cactus7", [-4.2, 0, -68], 1.1), cactus("Cactus8", [4.0, 0, -92], 1.3),
            cactus("Cactus9", [-4.5, 0, -102], 1.5), cactus("Cactus10", [3.8, 0, -124], 1.2),
            deco("RockA", [-3.0, 0.15, -16], [0.7, 0.4, 0.6], ROCK),
            deco("RockB", [3.0, 0.15, -27], [0.8, 0.5, 0.7], ROCK),
            deco("RockC", [-5.0, 0.15, -76], [0.9, 0.5, 0.7], ROCK),
            deco("PillarLeft", [-1.4, 1.2, -36.3], [0.35, 2.4, 0.35], ROCK_DARK, "cylinder"),
            deco("PillarRight", [1.4, 1.2, -36.3], [0.35, 2.4, 0.35], ROCK_DARK, "cylinder"),
            *rim_walls(),
            deco("Mesa1", [-19, 2, -30], [10, 8, 14], ROCK, "cube"),
            deco("Mesa2", [22, 3, -45], [12, 10, 10], ROCK_DARK, "cube"),
            deco("Mesa3", [-6, 4, -165], [30, 12, 8], ROCK, "cube"),
            deco("Mesa4", [14, 1.5, -12], [8, 5, 8], ROCK, "cube"),
            deco("CanyonFloor", [0, CANYON_FLOOR, -60], [100, 0.1, 170], [0.34, 0.16, 0.12], "cube"),
            deco("Sun", [-25, 10, -180], [10, 10, 1], [1.0, 0.85, 0.5], unlit=True)]},
    ]
    # The whole canyon stands on its rim, CANYON_TOP above the origin, where the spawner's spots are; the
    # course lies TRAIL_X along x, the toads' stands where the spots are.
    fixed = {"GameController", "Canvas", "Breaker", "ToadTemplate", "Spawner"}
    lift(objects, CANYON_TOP, keep=fixed)
    lift(objects, 0, keep=fixed | {"ToadStands"}, dx=TRAIL_X)
    return {
        "comment": ("Stage 3: the red canyon at dusk, along its rim. Jump the dry gully, dodge the sliding stone beside "
                    "the trail, take the checkpoint barrel, then cross the narrow rock bridge: a wall of boulders shuts "
                    "it until the hero's attack breaks the barrel \"BarrelObstacles\" standing before it "
                    "(HideItem.hideObstacles). Past the bridge lies the toads' mesa: the "
                    "spawner places 25 toads on the mesa, on rocks beside the straight trail and on hoodoos in the "
                    "canyon; a "
                    "penguin wanders, a frog patrols before the crevasse, a second sliding stone guards the far mesa "
                    "before the finish. Written by scripts/make_game_stages.py."),
        "objects": objects}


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


def game6():
    return {
        "comment": ("Stage 6: the frozen lake at night. Strike the frog on the ice trail, jump the crack, cross the "
                    "lake on vanishing ice floes (there 5 s of every 7, shaking for the last 2), take the checkpoint "
                    "barrel, slip past the spinning bar, bounce off the red drum up onto the snow bank, break the barrel "
                    "\"BarrelObstacles\" to melt the ice wall across the narrow ice bridge, then pass penguins, a "
                    "vanishing monster and the hopping frog to the finish. Two lives hide off the way: MouseLife_new on "
                    "the ledge left of the floes, MouseLife_new1 on the high rock right of the bank. The drums under "
                    "the \"BarrelParent\" objects come back when the hero continues from the checkpoint. "
                    "Written by scripts/make_game_stages.py."),
        "objects": common_head(NIGHT, rules={"continueRestoresBounceBarrels": True}) + [
            {"name": "Level", "children": [
                ground("StartGround", 0, 4, -14, 8, 0, SNOW, SNOW_DARK, ICE),
                fall_zone("CrackFall", [0, -1.1, -14.5], [8, 1.8, 1.0], "Under the crack in the ice (z -14 .. -15)."),
                ground("Shore", 0, -15, -19, 8, 0, SNOW, SNOW_DARK, ICE),
                platform("Floe1", [0, 0, -20]),
                platform("Floe2", [0, 0, -22]),
                platform("Floe3", [0, 0, -24]),
                platform("Floe4", [0, 0, -26]),
                fall_zone("LakeFall", [0, -2.5, -40], [40, 1, 70], "The icy water under the floes and the ice bridge."),
                ground("LifeLedge", -5.0, -21, -25, 2.4, 0, SNOW, SNOW_DARK),
                ground("CheckGround", 0, -27, -44, 8, 0, SNOW, SNOW_DARK, ICE),
                ground("SnowBank", 0, -44, -52, 8, 0.5, SNOW, SNOW_DARK, ICE),
                ground("IceBridge", 0, -52, -62, 2.2, 0.5, ICE, ICE_DARK, ICE_DARK, 1.0),
                block("IceWall", [0, 1.75, -57], [2.2, 2.5, 0.8], [0.75, 0.92, 1.0],
                      comment=("Ice across the bridge, a solid collider with no tag (it only blocks); HideItem switches it "
                               "off when BarrelObstacles is struck.")),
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
            {"name": "BarrelObstacles", "prefab": "barrel", "position": [-0.4, 0.95, -55.6],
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
            {"prefab": "checkpoint_barrel", "name": "CheckPointBarrel", "position": [0.3, 0, -30],
             "comment": "At the trail's left edge: a hero running down the trail brushes it and runs on a little right "
                        "of the middle, in line with the drum and the barrel on the ice bridge.",
             "overrides": {"RespawnPoint": {"position": [-0.7, 0.05, -1.0]}}},
            {"name": "Monsters", "children": [
                patrol("Frog1", [0, 0, -9], -2, "On the ice trail: strike it as it comes."),
                penguin("Penguin1", [2.5, 0, -5], [[0.5, 0, 0], [1.2, 0, -2], [0.3, 0, 2]], "Right of the start."),
                {"prefab": "frog_lurk", "name": "FrogLurk", "position": [-3.5, 0, -36],
                 "comment": "Lurks left of the trail past the checkpoint; its watch zone lies beside the trail.",
                 "overrides": {"WatchZone": {"position": [0.8, 0, 1.5], "set": {"BoxCollider": {"size": [1.6, 2, 2.5]}}},
                               "WatchZone/Mark": {"scale": [1.6, 0.01, 2.5]}}},
                penguin("Penguin2", [2.2, 0.5, -67], [[0, 0, 0], [0, 0, -1.5], [0, 0, 1]],
                        "Waddles to and fro left of the trail of the far shore."),
                {"prefab": "monster_vanish", "name": "VanishingMonster", "position": [0, 0.5, -78],
                 "comment": ("On the trail: the hero's step into its zone (16 before it, past the penguin) starts its "
                             "cycle; it stays 2 s, shakes 2 s and is gone 3 s, the moment to pass. A hero who runs on "
                             "meets it gone."),
                 "overrides": {"StartZone": {"position": [0, 0, 16]}}},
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
    sys.exit(stage_kit.main({"content/scenes/Game_3.json": game3, "content/scenes/Game_6.json": game6},
                            sys.argv[1:]))

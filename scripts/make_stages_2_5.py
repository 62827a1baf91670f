#!/usr/bin/env python3
"""Writes the two ordinary stages content/scenes/Game_2.json (the autumn canyon
at sunset) and content/scenes/Game_5.json (the frozen pass at night).

    scripts/make_stages_2_5.py            # writes both scenes
    scripts/make_stages_2_5.py --check    # exits 1 if a scene on disk differs

Both are built from the same pieces (ground strips, gaps with their fall zones,
timed platforms over chasms, spinners, sliding blocks, frogs, penguins,
barrels, burgers) with each stage's own colours, sky, trees and layout. The
hero starts at the origin and runs towards -z, away from the camera, so +x
lies on the player's left and -x on the right. The bundled scripts
content/scripts/game2_*.txt and game5_*.txt steer by the positions here.
"""
import sys

import stage_kit
from stage_kit import fall_zone, language, mesh, penguin


def box(name, pos, scale, color, m="cube", **kw):
    o = {"name": name, "position": pos, "scale": scale, "components": [mesh(m, color, **kw)]}
    return o


class Look:
    def __init__(self, **kw):
        self.__dict__.update(kw)


def ground(look, name, z0, z1, width=8.0, x=0.0, top=0.0, path=True, path_width=1.6):
    """A strip of solid ground from z0 down to z1 (z0 > z1), its top at `top`."""
    length = z0 - z1
    cz = (z0 + z1) / 2
    children = [
        box("Top", [0, 0, 0], [width, 1, length], look.top),
        box("Soil", [0, -0.9, 0], [width - 0.2, 0.8, length - 0.2], look.soil),
    ]
    if path:
        children.append(box("Path", [0, 0.505, 0], [path_width, 0.01, length], look.path))
    return {"name": name, "position": [x, top - 0.5, cz],
            "components": [{"type": "BoxCollider", "size": [width, 1, length]}], "children": children}


def gap(look, name, z0, z1, width=8.0, comment=None):
    """The fall zone under a gap from z0 down to z1, and the wall of its far face
    just below the lip (a short jump hits it and drops on into the zone)."""
    cz = (z0 + z1) / 2
    zone = {"name": name + "Fall", "tag": "fall", "position": [0, -1.1, cz],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [width, 1.8, z0 - z1]}]}
    if comment:
        zone["comment"] = comment
    wall = {"name": name + "Wall", "tag": "wall", "position": [0, -0.8, z1 + 0.15],
            "components": [{"type": "BoxCollider", "size": [width, 0.9, 0.2]}],
            "children": [box("Stones", [0, 0, 0], [width, 0.9, 0.2], look.wall)]}
    return [zone, wall]


def platforms(look, name, x, z_first, count, step, hide, show, comment):
    """Vanishing platforms in a row along -z, each on its own ObjectShowHide
    cycle of hide[i] s shown, 2 s shaking, show[i] s gone, from the stage's start."""
    plats = []
    for i in range(count):
        plats.append({"prefab": "vanishing_platform", "name": f"Platform{i + 1}",
                      "position": [x, 0, z_first - i * step],
                      "overrides": {".": {"set": {"ObjectShowHide": {"timeHide": [hide[i]], "timeShow": [show[i]]}}},
                                    "Platform/Body": {"set": {"MeshRenderer": {"color": look.plank}}},
                                    "Platform/Edge": {"set": {"MeshRenderer": {"color": look.plank_edge}}}}})
    return {"name": name, "comment": comment, "children": plats}


def tree(look, name, pos, rot):
    o = {"prefab": "tree", "name": name, "position": pos, "rotation": [0, rot, 0],
         "overrides": {"Trunk": {"set": {"MeshRenderer": {"color": look.trunk}}},
                       "Crown": {"set": {"MeshRenderer": {"color": look.crown}}},
                       "CrownTop": {"set": {"MeshRenderer": {"color": look.crown_top}}}}}
    if look.tall_trees:
        o["overrides"]["Crown"]["scale"] = [1.1, 2.0, 1.1]
        o["overrides"]["Crown"]["position"] = [0, 2.3, 0]
        o["overrides"]["CrownTop"]["scale"] = [0.6, 0.9, 0.6]
        o["overrides"]["CrownTop"]["position"] = [0, 3.4, 0]
    return o


def frog_patrol(name, pos, frog_z, comment, front=-3, back=3):
    return {"prefab": "frog_patrol", "name": name, "position": pos, "comment": comment,
            "overrides": {"Frog": {"position": [0, 0, frog_z]},
                          "EndFront": {"position": [0, 0, front]}, "EndBack": {"position": [0, 0, back]}}}


def spinner(look, name, pos, comment, second_time=0):
    o = {"prefab": "spinner", "name": name, "position": pos, "comment": comment,
         "overrides": {"Rotor/Bar/Beam": {"set": {"MeshRenderer": {"color": look.spinner}}},
                       "Rotor/Bar": {"tag": "trap",
                                     "comment": "Here the bar is a trap: it knocks the hero down for good (a wall would "
                                                "only take the stick away and leave the hero standing in its sweep). Its "
                                                "kinematic body meets the hero wherever the turn carries it.",
                                     "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False}]}}}
    if second_time:
        o["overrides"]["Rotor"] = {"set": {"RotateObstacles": {"secondTime": second_time}}}
    return o


def sliding_block(look, name, pos, comment, far=2.5, near=-2.5):
    return {"prefab": "sliding_block", "name": name, "position": pos, "comment": comment,
            "overrides": {"EndFar": {"position": [0, 0.4, far]}, "EndNear": {"position": [0, 0.4, near]},
                          "Block": {"tag": "trap", "comment": "Here the block is a trap: it crushes whoever it hits."},
                          "Block/Stone": {"set": {"MeshRenderer": {"color": look.block}}},
                          "Block/Stripe": {"set": {"MeshRenderer": {"color": [0.85, 0.2, 0.2]}}}}}


def common_head(look, finish_z):
    return [
        {"prefab": "stage_controller", "name": "GameController", "position": [0, 0, 0]},
        {"prefab": "stage_ui", "name": "Canvas", "position": [0, 0, 0],
         "overrides": {"StageCompletePanel": {
             "comment": "The burger shower falls over the finish as the panel opens, one burger for each eaten in the stage.",
             "components": [{"type": "ControllExplosion", "isStart": True, "transformPosition": "BurgerShower",
                             "player": "Player", "item": "BurgerShower/ShowerBurger", "autoActive": False}]}}},
        {"prefab": "main_camera", "name": "Main Camera", "position": [0, 3, 3.5],
         "overrides": {".": {"set": {"Camera": {"background": look.sky}}}}},
        {"prefab": "hero", "name": "Player", "position": [0, 0, 0], "rotation": [0, 180, 0],
         "overrides": {".": {"set": {"PlayerFullController": {"LeftJoystick": "Canvas/Controls/Joystick",
                                                                "TouchField": "Canvas/Controls/TouchField"}}}}},
        {"prefab": "breaker", "name": "Breaker",
         "overrides": {"LootTable": {"set": {"DropItem": {"player": "Player"}}}}},
        {"prefab": "burger_shower", "name": "BurgerShower", "position": [0, 3.5, finish_z - 1.6]},
    ]


def burgers(name, spots, comment=None):
    o = {"name": name, "children": [{"prefab": "burger", "name": f"Burger{i + 1}", "position": p}
                                    for i, p in enumerate(spots)]}
    if comment:
        o["comment"] = comment
    return o


def hidden_life(pos, comment):
    return [
        {"prefab": "life_pickup", "name": "MouseLife_new", "position": pos},
        {"prefab": "life_pickup_taken", "name": "MouseLifeTaken", "active": False, "position": pos},
        {"name": "HiddenLives", "comment": comment,
         "components": [{"type": "HideItem", "itemHide": "MouseLife_new", "itemShow": "MouseLifeTaken"}]},
    ]


# --- Game_2: the autumn canyon at sunset ----------------------------------------------------

AUTUMN = Look(sky=[0.98, 0.74, 0.52], top=[0.78, 0.62, 0.3], soil=[0.55, 0.3, 0.18], path=[0.62, 0.52, 0.46],
              wall=[0.66, 0.36, 0.24], plank=[0.5, 0.3, 0.22], plank_edge=[0.68, 0.46, 0.3],
              trunk=[0.35, 0.22, 0.15], crown=[0.9, 0.42, 0.12], crown_top=[0.95, 0.7, 0.2], tall_trees=False,
              spinner=[0.25, 0.4, 0.75], block=[0.7, 0.45, 0.32], river=[0.16, 0.36, 0.42])


# Where Game_2's bounce drums stand: their middles just over the lips of the two gaps (z -12 and -57), so
# that the hop off a drum starts where a jump clears the gap with the most room either side.
GAP2_DRUM_Z = (-12.2, -57.2)


def game2():
    L = AUTUMN
    finish_z = -70.0
    level = [
        ground(L, "StartGround", 3, -12),
        *gap(L, "Gap1", -12, -13, comment="Under the first gap (z -12 .. -13)."),
        ground(L, "LifeLedge", -8, -11.5, width=2.6, x=-6.3, path=False),
        fall_zone("LedgeFall", [-4.5, -1.1, -9.75], [1.0, 1.8, 3.5],
                  comment="The narrow cleft between the meadow and the ledge of the hidden life."),
        ground(L, "MiddleGround", -13, -31),
        fall_zone("ChasmFall", [0, -1.1, -34], [8, 1.8, 6],
                  comment="Under the chasm crossed on the three timed planks."),
        ground(L, "FarGround", -37, -39),
        ground(L, "SpinBridge", -39, -43, width=3.6),
        fall_zone("VoidLeftOfBridge", [4.3, -0.5, -41], [5, 3, 4],
                  comment="The drop left of the spinner's bridge, up to the spinner's height: its bar throws whoever it "
                          "hits off the bridge into it."),
        fall_zone("VoidRightOfBridge", [-4.3, -0.5, -41], [5, 3, 4], comment="The drop right of the bridge."),
        ground(L, "FarGround2", -43, -57),
        *gap(L, "Gap2", -57, -58, comment="Under the second gap (z -57 .. -58)."),
        ground(L, "FinishGround", -58, -74),
        {"name": "River", "position": [0, -5, -35], "scale": [90, 0.1, 120], "comment": "Far below, no collider.",
         "components": [mesh("cube", L.river)]},
        {"prefab": "finish_gate", "name": "FinishGate", "position": [0, 0, finish_z]},
    ]
    plats = platforms(L, "TimedPlanks", 0, -32, 3, 2.0, [12, 12, 12], [2, 2, 2],
                      "Three planks over the chasm (z -31 .. -37), all on the same cycle from the stage's start: "
                      "there 14 s (shaking for the last 2), gone 2 s. A hero who runs on from the start crosses "
                      "them a second before they shake; one who comes later waits at the lip while they are gone.")
    monsters = {"name": "Monsters", "children": [
        frog_patrol("Frog1", [-2.4, 0, -5], -1, "Left of the path near the start: to and fro between z -2 and -8."),
        {"prefab": "frog_hop", "name": "FrogHop1", "position": [2.6, 0, -25.5],
         "comment": "Hops on the spot left of the path past the checkpoint."},
        frog_patrol("Frog2", [-1.6, 0, -28], -2.5,
                    "Right of the path before the chasm, between z -25 and -31: strike it or pass it by."),
        frog_patrol("Frog3", [2.4, 0, -48], 2,
                    "Right of the path past the spinner: between z -45 and -51."),
        frog_patrol("Frog4", [1.5, 0, -65], -2.5,
                    "Left of the path before the finish, between z -62 and -68: strike it or pass it by."),
    ]}
    obstacles = {"name": "Obstacles", "children": [
        sliding_block(L, "SlidingBlock1", [2.2, 0, -18.5],
                      "Slides to and fro left of the path, z -16 .. -21; it crushes whoever it hits."),
        spinner(L, "Spinner1", [2.2, 0, -41],
                "At the left edge of the narrow bridge: its bar sweeps the bridge's left half; keep to the path."),
        {"prefab": "spike_trap", "name": "SpikeTrap1", "position": [-1.9, 0, -50]},
        {"prefab": "spike_trap", "name": "SpikeTrap2", "position": [1.9, 0, -61]},
    ]}
    drums = {"name": "Drums", "tag": "BarrelParent",
             "comment": ("A bounce drum on the lip of each gap, in the path: a hero who runs into it hops over the gap "
                         "(it comes back on a continue). One who jumps by itself clears the gap as well."),
             "children": [{"prefab": "barrel_bounce", "name": "GapDrum1", "position": [0, 0.175, GAP2_DRUM_Z[0]]},
                          {"prefab": "barrel_bounce", "name": "GapDrum2", "position": [0, 0.175, GAP2_DRUM_Z[1]]}]}
    barrels = {"name": "Barrels", "tag": "BarrelParent",
               "comment": "Barrels that the hero's attack breaks, their middles 0.45 above the ground.",
               "children": [
                   {"prefab": "barrel", "name": "StartBarrel", "position": [1.5, 0.45, -3]},
                   {"prefab": "barrel", "name": "PathBarrel", "position": [0.85, 0.45, -16.3]},
                   {"prefab": "barrel", "name": "FarBarrel", "position": [-1.6, 0.45, -47]},
                   {"prefab": "barrel", "name": "FinishBarrel", "position": [-1.6, 0.45, -67]},
               ]}
    high = {"name": "HighRock", "position": [-5.4, 0, -44],
            "comment": "A red rock 0.55 high right of the far meadow: jump onto the bounce drum in front of it to get up. Three burgers on top.",
            "children": [
                {"name": "Rock", "components": [{"type": "BoxCollider", "size": [3, 1.1, 3]}],
                 "children": [box("Stone", [0, 0, 0], [3, 1.1, 3], L.wall),
                              box("Moss", [0, 0.555, 0], [2.9, 0.01, 2.9], L.top)]},
                {"prefab": "barrel_bounce", "name": "BounceBarrel", "position": [2.2, 0.175, 0]},
                {"prefab": "burger", "name": "RockBurger1", "position": [-0.3, 0.55, -0.8]},
                {"prefab": "burger", "name": "RockBurger2", "position": [-0.3, 0.55, 0]},
                {"prefab": "burger", "name": "RockBurger3", "position": [-0.3, 0.55, 0.8]},
            ]}
    decor = {"name": "Decor", "children": [
        *[tree(L, f"Tree{i + 1}", p, (i * 41) % 360) for i, p in enumerate(
            [[3.2, 0, 1.5], [-3.3, 0, -2], [3.3, 0, -9], [-3.1, 0, -15], [3.3, 0, -23], [-3.2, 0, -29],
             [3.2, 0, -38], [-3.2, 0, -54], [3.3, 0, -52], [-3.2, 0, -63], [3.1, 0, -71], [-3.0, 0, -72]])],
        *[box(f"Mesa{i + 1}", p, s, c, m="cylinder") for i, (p, s, c) in enumerate([
            ([-16, 2, -30], [9, 14, 9], [0.72, 0.4, 0.26]), ([18, 1, -45], [11, 12, 11], [0.78, 0.46, 0.3]),
            ([-20, 3, -70], [12, 16, 12], [0.68, 0.36, 0.24]), ([12, 0, -90], [14, 10, 14], [0.74, 0.42, 0.28])])],
        *[box(f"Leaves{i + 1}", p, [0.5, 0.04, 0.4], [0.85, 0.35, 0.1], m="sphere") for i, p in enumerate(
            [[2.4, 0.02, -6], [-2.5, 0.02, -11], [2.8, 0.02, -20], [-2.6, 0.02, -42], [2.5, 0.02, -66]])],
        box("Sun", [-30, 22, -150], [18, 18, 1], [1.0, 0.88, 0.55], m="sphere", unlit=True),
    ]}
    head = common_head(L, finish_z)
    breaker = next(o for o in head if o["name"] == "Breaker")
    breaker["comment"] = ("The stage's barrels and drums hold burgers only: its life is the hidden one, not a hop off a "
                          "drum in the path.")
    breaker["overrides"]["LootTable"]["set"]["DropItem"]["LootTable"] = [
        {"name": "burgers", "item": "./Templates/Hambuger_Eat_Follow", "itemV": "./Templates/EatSparkle",
         "DropRarity": 100, "lengthItem": 5, "autoActive": False}]
    objects = head + [
        {"name": "Level", "children": level}, plats, obstacles, monsters,
        burgers("Burgers", [[0, 0, -2], [0, 0, -5.5], [0, 0, -9], [0, 0, -14.5], [0, 0, -19], [0, 0, -22.5],
                            [0, 0, -33], [0, 0, -35], [-0.5, 0, -43], [0, 0, -50], [0, 0, -55], [0, 0, -60]]),
        {"prefab": "checkpoint_barrel", "name": "CheckPointBarrel", "position": [0.3, 0, -21],
         "comment": ("At the path's left edge: a hero running down the path brushes it and runs on a little right of "
                     "the middle. Continue puts the hero back on the path beside it, short of the frog's patrol."),
         "overrides": {"RespawnPoint": {"position": [-0.3, 0.05, 0]}}},
        *hidden_life([-6.4, 0, -10],
                     "The stage's hidden life (\"Stage2_Life1\"), on the ledge across the cleft right of the start meadow: "
                     "MouseLife_new until it has been taken, then the empty stand MouseLifeTaken on every later visit."),
        barrels, drums, high, decor, language(),
    ]
    return {"comment": "Stage 2: the autumn canyon at sunset. Run down the golden meadow past a frog, jump the first gap "
                       "(an extra life waits on the ledge across the cleft to the right), pass the sliding block, take the "
                       "checkpoint barrel, strike the frog on the path, cross the chasm on the three timed planks while "
                       "they hold, keep right of the spinner, jump the second gap and strike the last frog before the finish. "
                       "Written by scripts/make_stages_2_5.py.",
            "objects": objects}


# --- Game_5: the frozen pass at night -------------------------------------------------------

FROST = Look(sky=[0.2, 0.24, 0.45], top=[0.9, 0.93, 0.98], soil=[0.45, 0.55, 0.7], path=[0.62, 0.72, 0.86],
             wall=[0.5, 0.62, 0.78], plank=[0.55, 0.78, 0.92], plank_edge=[0.75, 0.9, 1.0],
             trunk=[0.3, 0.22, 0.18], crown=[0.12, 0.35, 0.3], crown_top=[0.92, 0.95, 1.0], tall_trees=True,
             spinner=[0.9, 0.3, 0.55], block=[0.6, 0.72, 0.85], river=[0.12, 0.16, 0.3])


def game5():
    L = FROST
    finish_z = -96.0
    level = [
        ground(L, "StartGround", 3, -14),
        *gap(L, "Gap1", -14, -15, comment="Under the first gap (z -14 .. -15)."),
        ground(L, "IceField", -15, -36),
        fall_zone("ChasmFall", [0, -1.1, -40], [8, 1.8, 8],
                  comment="Under the chasm crossed on the four timed ice floes."),
        ground(L, "LandingGround", -44, -50),
        {"name": "Causeway", "comment": "A narrow ridge over the void, 3.6 wide, where the spinners turn.",
         "children": [ground(L, "Ridge", -50, -68, width=3.6)]},
        fall_zone("VoidRight", [-4.3, -0.5, -59], [5, 3, 18],
                  comment="The void right of the ridge, up to the spinners' height: a bar throws whoever it hits off "
                          "the ridge into it."),
        fall_zone("VoidLeft", [4.3, -0.5, -59], [5, 3, 18], comment="The void left of the ridge."),
        ground(L, "FarGround", -68, -80),
        *gap(L, "Gap2", -80, -81, comment="Under the second gap (z -80 .. -81)."),
        ground(L, "FinishGround", -81, -100),
        {"name": "FrozenLake", "position": [0, -5, -50], "scale": [110, 0.1, 160], "comment": "Far below, no collider.",
         "components": [mesh("cube", L.river)]},
        {"prefab": "finish_gate", "name": "FinishGate", "position": [0, 0, finish_z]},
    ]
    plats = platforms(L, "IceFloes", 0, -37, 4, 2.0, [6, 6, 6, 6], [2, 2, 2, 2],
                      "Four ice floes over the chasm (z -36 .. -44), on one cycle from the stage's start: there 8 s "
                      "(shaking for the last 2), gone 2 s. A hero who runs on from the start is over them before the "
                      "second window's shaking; eight metres take a third of a window.")
    vanish = {"prefab": "monster_vanish", "name": "VanishingMonster", "position": [0, 0, -28],
              "comment": "An ice frog on the path: once you step into the zone before the first gap, 16 m before it, "
                         "it stays 2 s, shakes 2 s and is gone 3 s, over and over. A hero who runs on meets it gone; "
                         "one who dawdles waits for the gap.",
              "overrides": {**{f"Monster/Model/{part}": {"set": {"MeshRenderer": {"color": [0.55, 0.75, 0.95]}}}
                               for part in ("Body", "EyeLeft", "EyeRight", "LegLeft", "LegRight")},
                            "StartZone": {"position": [0, 0, 16]}}}
    monsters = {"name": "Monsters", "children": [
        penguin("Penguin1", [2.6, 0, -6], [[-0.4, 0, 2], [0.8, 0, -2.5], [0.2, 0, 0.5]],
                "Waddles left of the path near the start."),
        penguin("Penguin2", [-2.6, 0, -19], [[0.4, 0, 2], [-0.8, 0, -2], [0.2, 0, -0.5]],
                "Waddles right of the path past the first gap."),
        {"prefab": "frog_hop", "name": "FrogHop1", "position": [-2.6, 0, -33],
         "comment": "Hops on the spot right of the path before the chasm."},
        {"prefab": "frog_hop", "name": "FrogHop2", "position": [2.6, 0, -47],
         "comment": "Hops on the spot left of the landing."},
        frog_patrol("Frog1", [-2.4, 0, -73], 0, "Left of the path past the ridge, between z -70 and -76."),
        {"prefab": "frog_lurk", "name": "FrogLurk", "position": [-3.3, 0, -86],
         "comment": "Lurks right of the path past the second gap; its watch zone lies right of the path, so only a hero "
                    "that strays right wakes it.",
         "overrides": {"WatchZone": {"position": [0.7, 0, 1.5], "set": {"BoxCollider": {"size": [1.6, 2, 2.5]}}},
                       "WatchZone/Mark": {"scale": [1.6, 0.01, 2.5]}}},
        penguin("Penguin3", [2.8, 0, -74], [[-0.2, 0, 2], [0.6, 0, -2], [0.3, 0, 0.5]],
                "Waddles left of the path beside the frog past the ridge."),
        frog_patrol("Frog2", [0, 0, -93], -1.5, "On the path just before the finish, between z -91 and -95: strike it.",
                    front=-2, back=2),
    ]}
    obstacles = {"name": "Obstacles", "children": [
        sliding_block(L, "SlidingBlock1", [2.2, 0, -22], "Slides left of the path, z -19.5 .. -24.5."),
        sliding_block(L, "SlidingBlock2", [-2.2, 0, -24], "Slides right of the path, z -21.5 .. -26.5."),
        spinner(L, "Spinner1", [2.0, 0, -54], "At the ridge's left edge: its bar sweeps the ridge's left half."),
        spinner(L, "Spinner2", [2.0, 0, -60], "At the left edge again: keep right of the middle."),
        spinner(L, "Spinner3", [2.0, 0, -66], "At the left edge at the ridge's end."),
        {"prefab": "spike_trap", "name": "SpikeTrap1", "position": [1.9, 0, -11]},
        {"prefab": "spike_trap", "name": "SpikeTrap2", "position": [1.9, 0, -69.5]},
        {"prefab": "spike_trap", "name": "SpikeTrap3", "position": [1.9, 0, -84]},
    ]}
    barrels = {"name": "Barrels", "tag": "BarrelParent",
               "comment": "Barrels that the hero's attack breaks, their middles 0.45 above the ground.",
               "children": [
                   {"prefab": "barrel", "name": "StartBarrel", "position": [-1.5, 0.45, -3]},
                   {"prefab": "barrel", "name": "FieldBarrel", "position": [0.85, 0.45, -17.5]},
                   {"prefab": "barrel", "name": "LandingBarrel", "position": [-1.6, 0.45, -46.5]},
                   {"prefab": "barrel", "name": "FarBarrel", "position": [0.85, 0.45, -78]},
               ]}
    ledge = {"name": "IceLedge", "position": [5.4, 0, -88],
             "comment": "A block of ice 0.55 high left of the last meadow: jump onto the bounce drum in front of it to "
                        "get up to the hidden life.",
             "children": [
                 {"name": "Ice", "components": [{"type": "BoxCollider", "size": [3, 1.1, 3]}],
                  "children": [box("Block", [0, 0, 0], [3, 1.1, 3], L.wall),
                               box("Snow", [0, 0.555, 0], [2.9, 0.01, 2.9], L.top)]},
                 {"prefab": "barrel_bounce", "name": "BounceBarrel", "position": [-2.2, 0.175, 0]},
             ]}
    crystals = [box(f"Crystal{i + 1}", p, [0.35, 1.1, 0.35], [0.55, 0.95, 1.0], unlit=True) for i, p in enumerate(
        [[3.4, 0.5, -4], [-3.5, 0.5, -13], [3.5, 0.5, -30], [-1.6, 0.5, -48], [3.4, 0.5, -72], [-3.4, 0.5, -98]])]
    for i, c in enumerate(crystals):
        c["rotation"] = [12, i * 35, -10]
    decor = {"name": "Decor", "children": [
        *[tree(L, f"Pine{i + 1}", p, (i * 53) % 360) for i, p in enumerate(
            [[3.2, 0, 1.5], [-3.3, 0, 0], [3.3, 0, -9], [-3.2, 0, -8], [-3.1, 0, -26], [3.3, 0, -33],
             [-3.3, 0, -45], [3.3, 0, -69], [-3.2, 0, -79], [3.2, 0, -82], [-3.0, 0, -99], [3.1, 0, -99]])],
        *crystals,
        *[box(f"Peak{i + 1}", p, s, [0.55, 0.6, 0.78], m="sphere") for i, (p, s) in enumerate([
            ([-22, -2, -40], [16, 26, 16]), ([24, -2, -60], [18, 30, 18]), ([-18, -2, -100], [20, 28, 20]),
            ([10, -2, -130], [24, 34, 24])])],
        *[box(f"PeakSnow{i + 1}", p, s, [0.95, 0.97, 1.0], m="sphere") for i, (p, s) in enumerate([
            ([-22, 8.5, -40], [8, 6, 8]), ([24, 10, -60], [9, 7, 9]), ([-18, 9.5, -100], [10, 6, 10]),
            ([10, 12, -130], [12, 7, 12])])],
        box("Moon", [25, 26, -160], [10, 10, 1], [0.95, 0.95, 0.85], m="sphere", unlit=True),
        *[box(f"Star{i + 1}", p, [0.5, 0.5, 0.5], [1, 1, 0.9], m="sphere", unlit=True) for i, p in enumerate(
            [[-30, 30, -150], [-10, 36, -160], [8, 32, -150], [40, 34, -170], [-45, 26, -140], [0, 40, -170]])],
    ]}
    objects = common_head(L, finish_z) + [
        {"name": "Level", "children": level}, plats, vanish, obstacles, monsters,
        burgers("Burgers", [[0, 0, -2], [0, 0, -6], [0, 0, -10], [0, 0, -17], [0, 0, -21], [0, 0, -25],
                            [0, 0, -38], [0, 0, -42], [-0.5, 0, -52], [0.5, 0, -58], [-0.5, 0, -64],
                            [0, 0, -70], [0, 0, -83], [0, 0, -88]]),
        {"prefab": "checkpoint_barrel", "name": "CheckPointBarrel", "position": [0.3, 0, -31],
         "comment": "At the path's left edge: a hero running down the path brushes it and runs on a little right of "
                    "the middle.",
         "overrides": {"RespawnPoint": {"position": [-0.3, 0.05, 0]}}},
        *hidden_life([5.6, 0.55, -88.3],
                     "The stage's hidden life (\"Stage5_Life1\"), on the ice ledge left of the last meadow: "
                     "MouseLife_new until it has been taken, then the empty stand MouseLifeTaken on every later visit."),
        barrels, ledge, decor, language(),
    ]
    return {"comment": "Stage 5: the frozen pass at night. Penguins waddle beside the snowy path; jump the first gap, slip "
                       "between the two sliding blocks, wait out the vanishing ice frog on the path, take the checkpoint "
                       "barrel, cross the chasm on four timed ice floes, weave along the narrow ridge between three "
                       "spinners over the void, jump the second gap, keep clear of the lurking "
                       "frog and strike the last frog before the finish. The hidden life waits on the ice ledge to the "
                       "left, up from a bounce drum. Written by scripts/make_stages_2_5.py.",
            "objects": objects}


if __name__ == "__main__":
    sys.exit(stage_kit.main({"content/scenes/Game_2.json": game2, "content/scenes/Game_5.json": game5}, sys.argv[1:]))

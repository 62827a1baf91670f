#!/usr/bin/env python3
"""Writes content/scenes/Game_7.json, the chase stage: a dusk run down a
pine ridge with a wolf behind the hero.

The course runs along -z. The numbers that decide whether it can be won:
the hero tops out at 3 units a second; the wolves walk 0.04 and run 0.09
units a frame (2.4 and 5.4 a second at 60 frames), the run starting 4 s in.
A wolf that starts WOLF_LEAD units behind the hero closes in at 2.4 units a
second once it runs, so a hero that runs from the first half second and
loses about half a second at the checkpoint touches the goal line (at
FINISH_Z) 13 s in, 14 units ahead of the wolf: the wolf would need 2.6 s
more to reach it there, and the stage is won 1 s after the touch, when the
wolves halt 8.7 units (1.6 s) short. Running on, the hero would be caught
some 5.8 s later. (content/scripts/game7_finish.txt is that run.)

With --check it only tells whether the scene file is up to date, writing nothing.
"""
import sys

import stage_kit
from stage_kit import language

FINISH_Z = -36.0
WOLF_LEAD = 36.0  # wolf_02 starts this far behind the hero

GRASS = [0.46, 0.42, 0.22]
SOIL = [0.42, 0.24, 0.16]
PATH = [0.55, 0.36, 0.24]
ROCK = [0.6, 0.32, 0.24]
PINE = [0.12, 0.3, 0.2]
PINE_DARK = [0.08, 0.22, 0.16]
TRUNK = [0.3, 0.18, 0.12]
SKY = [0.96, 0.58, 0.4]


def mesh(name, mesh_kind, color, position=None, scale=None, rotation=None, unlit=False):
    """An object that only shows a primitive."""
    o = {"name": name}
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    o["components"] = [stage_kit.mesh(mesh_kind, color, unlit=True) if unlit else stage_kit.mesh(mesh_kind, color)]
    return o


def ground(name, z_from, z_to, width=7.0):
    """A stretch of ridge from z_from down to z_to (z_from > z_to), top at y = 0."""
    length = z_from - z_to
    z = (z_from + z_to) / 2
    return {
        "name": name,
        "position": [0, -0.5, z],
        "components": [{"type": "BoxCollider", "size": [width, 1, length]}],
        "children": [
            mesh("Grass", "cube", GRASS, scale=[width, 1, length]),
            mesh("Soil", "cube", SOIL, position=[0, -1.4, 0], scale=[width - 0.4, 1.8, length - 0.2]),
            mesh("Path", "cube", PATH, position=[0, 0.505, 0], scale=[1.8, 0.01, length]),
        ],
    }


def fall_zone(name, z_from, z_to):
    return stage_kit.fall_zone(name, [0, -1.1, (z_from + z_to) / 2], [7, 1.8, z_from - z_to],
                               "Under the gap, up to just below the lip: the hero drops through and dies below y = -3.")


def pine(name, x, z, height=1.0):
    h = height
    return {
        "name": name,
        "position": [x, 0, z],
        "components": [{"type": "BoxCollider", "size": [0.4, 2.4 * h, 0.4], "center": [0, 1.2 * h, 0]}],
        "children": [
            mesh("Trunk", "cylinder", TRUNK, position=[0, 0.5 * h, 0], scale=[0.25, 1.0 * h, 0.25]),
            mesh("Low", "sphere", PINE_DARK, position=[0, 1.2 * h, 0], scale=[1.5 * h, 1.1 * h, 1.5 * h]),
            mesh("Mid", "sphere", PINE, position=[0, 1.9 * h, 0], scale=[1.1 * h, 1.0 * h, 1.1 * h]),
            mesh("Top", "sphere", PINE, position=[0, 2.55 * h, 0], scale=[0.6 * h, 0.9 * h, 0.6 * h]),
        ],
    }


def sound_zone(name, z):
    return {
        "name": name,
        "tag": "SoundActive",
        "position": [0, 1.5, z],
        "comment": "Starts the howl of the wolf named \"wolf_02\" as it runs in; silences any other wolf.",
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [16, 6, 1]}],
    }


def barrel(name, x, z):
    return {"prefab": "barrel", "name": name, "position": [x, 0.45, z]}


def burger(name, x, z):
    return {"prefab": "burger", "name": name, "position": [x, 0, z]}


def wolf(name, x, z, comment):
    return {"prefab": "wolf", "name": name, "position": [x, 0, z], "rotation": [0, 180, 0], "comment": comment,
            "overrides": {".": {"set": {"WolfController": {"targetPlayer": "Player"}}}}}


def game7():
    objects = [
        {"prefab": "stage_controller", "name": "GameController", "position": [0, 0, 0],
         "comment": "Continue brings back every barrel and sends the wolves back behind the hero.",
         "overrides": {".": {"set": {"GameControl": {"continueRestoresBarrels": True,
                                                     "continueSendsEnemiesBack": True}}}}},
        {"prefab": "stage_ui", "name": "Canvas", "position": [0, 0, 0]},
        {"prefab": "main_camera", "name": "Main Camera", "position": [0, 5, 7],
         "overrides": {".": {"set": {"Camera": {"background": SKY}}}}},
        {"prefab": "hero_run", "name": "Player", "position": [0, 0, 0], "rotation": [0, 180, 0],
         "overrides": {".": {"set": {"PlayerFullControllerRun": {"LeftJoystick": "Canvas/Controls/Joystick",
                                                                  "TouchField": "Canvas/Controls/TouchField"}}}}},
        {
            "name": "Level",
            "children": [
                ground("StartRidge", 42, -9),
                fall_zone("FallZone1", -9, -10),
                ground("MiddleRidge", -10, -27),
                fall_zone("FallZone2", -27, -28),
                ground("FinishRidge", -28, -42),
                {"prefab": "spike_trap", "name": "SpikeTrapLeft", "position": [-2.2, 0, -17]},
                {"prefab": "spike_trap", "name": "SpikeTrapRight", "position": [2.2, 0, -31]},
                mesh("CanyonFloor", "cube", [0.36, 0.18, 0.2], position=[0, -6, -4], scale=[120, 0.1, 150]),
                {"name": "RidgeRocks", "comment": "Red rocks along the ridge's edges.",
                 "children": [
                     mesh("Rock%d" % (i + 1), "sphere", ROCK, position=[x, 0.15, z], scale=[0.7, 0.45, 0.6])
                     for i, (x, z) in enumerate([(-3.1, 20), (3.0, 12), (-3.0, 4), (3.1, -4), (-3.1, -13),
                                                 (3.0, -22), (-3.0, -30), (3.1, -39)])
                 ]},
            ],
        },
        {
            "name": "Decor",
            "children": [
                pine("Pine%d" % (i + 1), x, z, h)
                for i, (x, z, h) in enumerate([(2.8, 40, 1.1), (-2.9, 36, 1.0), (-2.9, 30, 1.2), (2.9, 26, 1.0), (-2.8, 16, 1.1), (2.8, 8, 1.3),
                                               (-2.9, -1, 1.0), (2.8, -6, 1.2), (-2.8, -19, 1.1), (2.9, -15, 0.9),
                                               (-2.9, -25, 1.3), (2.8, -34, 1.0), (-2.8, -38, 1.2),
                                               (2.9, -41, 1.1)])
            ] + [
                mesh("FarHill%d" % (i + 1), "sphere", [0.3, 0.22, 0.3], position=[x, -4, z], scale=[22, 14, 22])
                for i, (x, z) in enumerate([(-18, -40), (20, -50), (0, -75), (-26, -70)])
            ] + [
                mesh("Sun", "sphere", [1.0, 0.85, 0.55], position=[30, 16, -110], scale=12, unlit=True),
            ],
        },
        {
            "name": "SoundZones",
            "comment": "Where the wolf's howl starts: the wolves run through them.",
            "children": [sound_zone("SoundZone1", 30), sound_zone("SoundZone2", -12), sound_zone("SoundZone3", -30)],
        },
        {
            "name": "Wolves",
            "children": [
                wolf("wolf_02", 0, WOLF_LEAD,
                     "The wolf that howls, %g behind the hero on the path." % WOLF_LEAD),
                wolf("wolf_01", -5, 37,
                     "A second wolf, silent, from the left behind the first: a little farther from the hero."),
            ],
        },
        {
            "name": "Barrels",
            "tag": "BarrelParent",
            "comment": "Barrels across the path: strike them on the run (they come back on a continue).",
            "children": [barrel("PathBarrel1", 0, -14), barrel("PathBarrel2", 0.2, -24), barrel("PathBarrel3", -0.2, -32)],
        },
        {
            "name": "Burgers",
            "children": [burger("Burger%d" % (i + 1), 0, z) for i, z in enumerate([-3, -6, -18, -21, -29.5, -34])],
        },
        {"prefab": "checkpoint_barrel", "name": "CheckPointBarrel", "position": [1.2, 0, -19.5],
         "overrides": {"RespawnPoint": {"position": [-1.2, 0.05, -1.0]}}},
        {"prefab": "finish_gate", "name": "FinishGate", "position": [0, 0, FINISH_Z]},
        {"prefab": "breaker", "name": "Breaker",
         "comment": "The chase stage's barrels hold burgers only: a life is earned by outrunning the wolf, not by luck.",
         "overrides": {"LootTable": {"set": {"DropItem": {"player": "Player", "LootTable": [
             {"name": "burgers", "item": "./Templates/Hambuger_Eat_Follow", "itemV": "./Templates/EatSparkle",
              "DropRarity": 100, "lengthItem": 5, "autoActive": False}]}}}}},
        language("The stage's labels in the language chosen in the menu. The toggles stay hidden: the stage has no "
                 "language choice of its own."),
    ]
    scene = {
        "comment": "Stage 7, the chase: a dusk run down a pine ridge with a wolf behind the hero. Jump the two gaps, "
                   "strike the barrels across the path, brush the checkpoint barrel and reach the goal before the "
                   "wolves. \"wolf_02\" starts %g behind the hero and howls in the sound zones; a second wolf follows "
                   "silently. Written by scripts/make_game7.py." % WOLF_LEAD,
        "objects": objects,
    }
    return scene


if __name__ == "__main__":
    sys.exit(stage_kit.main({"content/scenes/Game_7.json": game7}, sys.argv[1:]))

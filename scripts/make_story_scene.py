#!/usr/bin/env python3
"""Writes the story cutscene, content/scenes/TamburoStory.json.

    scripts/make_story_scene.py            # writes the scene
    scripts/make_story_scene.py --check    # exits 1 if the scene on disk differs, writing nothing

The cast, the road, the cameras and the helicopter are built from primitives
here, so that the placements that the script depends on (way points, damage
points, the landing point, the camera headings) are worked out in one place.
The mouse wears the hero's model from content/prefabs/hero_model.json.
"""
import json
import math
import os
import sys

import stage_kit
from stage_kit import ROOT


def part(name, pos, scale, color, mesh="sphere", rot=None, children=None):
    o = {"name": name, "position": list(pos), "scale": scale, "components": [stage_kit.mesh(mesh, list(color))]}
    if rot:
        o["rotation"] = list(rot)
    if children:
        o["children"] = children
    return o


def look(frm, to):
    """Euler angles (pitch, yaw, 0) in degrees that face from `frm` towards `to`."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def camera(name, pos, at, priority, active=True, children=None):
    o = {"name": name, "position": list(pos), "rotation": look(pos, at),
         "components": [{"type": "Camera", "priority": priority, "fieldOfView": 55, "farClip": 400,
                         "background": [0.55, 0.76, 0.93]}]}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def particles(name, color, active=True, **fields):
    o = {"name": name, "components": [dict({"type": "ParticleSystem", "color": list(color)}, **fields)]}
    if not active:
        o["active"] = False
    return o


def flame(name="Flame"):
    return particles(name, [1, 0.55, 0.1], rate=60, looping=True, playOnAwake=True, speed=1.2, lifetime=0.5,
                     size=0.25, spread=180, gravity=-0.2)


def blast(name="BigBoom"):
    return particles(name, [1, 0.8, 0.25], active=False, burst=260, duration=1.5, speed=7, lifetime=1.1, size=0.4,
                     spread=180, gravity=0.3)


def fire(name="Fire"):
    return particles(name, [0.95, 0.3, 0.05], active=False, rate=45, looping=True, speed=1.5, lifetime=1.0,
                     size=0.35, spread=35, gravity=-0.4)


def actor(name, pos, yaw, model, behaviour, controller, radius=0.35, height=1.0):
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0],
            "components": [
                {"type": "CapsuleCollider", "radius": radius, "height": height, "center": [0, height / 2, 0]},
                {"type": "Rigidbody", "mass": 1, "isKinematic": True, "freezeRotation": True},
                {"type": "Animator", "controller": controller},
                behaviour],
            "children": model}


def eyes(y, z, dx, size=0.08):
    return [part("EyeLeft", [-dx, y, z], size, [0.05, 0.05, 0.05]),
            part("EyeRight", [dx, y, z], size, [0.05, 0.05, 0.05])]


def mouse_model():
    """The hero's own model (the "Body" of every stage's hero), copied in whole."""
    with open(os.path.join(ROOT, "content", "prefabs", "hero_model.json")) as f:
        return [json.load(f)]


def panda_model():
    white, black = [0.96, 0.96, 0.94], [0.1, 0.1, 0.12]
    return [{"name": "Body", "children": [
        part("Torso", [0, 0.55, 0], [0.8, 0.85, 0.7], white),
        part("Belt", [0, 0.62, 0], [0.82, 0.3, 0.72], black),
        part("Head", [0, 1.2, 0.05], [0.62, 0.55, 0.55], white),
        part("Muzzle", [0, 1.12, 0.3], [0.26, 0.18, 0.14], white),
        part("Nose", [0, 1.16, 0.37], 0.08, black),
        part("PatchLeft", [-0.13, 1.26, 0.24], [0.16, 0.2, 0.08], black),
        part("PatchRight", [0.13, 1.26, 0.24], [0.16, 0.2, 0.08], black),
        *eyes(1.27, 0.28, 0.13, 0.05),
        part("EarLeft", [-0.24, 1.48, 0], [0.2, 0.2, 0.1], black),
        part("EarRight", [0.24, 1.48, 0], [0.2, 0.2, 0.1], black),
        part("ArmLeft", [-0.42, 0.7, 0.1], [0.22, 0.5, 0.22], black),
        part("ArmRight", [0.42, 0.7, 0.1], [0.22, 0.5, 0.22], black),
        part("LegLeft", [-0.22, 0.15, 0.05], [0.26, 0.32, 0.3], black),
        part("LegRight", [0.22, 0.15, 0.05], [0.26, 0.32, 0.3], black)]}]


def rabbit_model():
    fur, pink = [0.92, 0.88, 0.84], [0.95, 0.62, 0.7]
    return [{"name": "Body", "children": [
        part("Torso", [0, 0.4, 0], [0.42, 0.55, 0.4], fur),
        part("Belly", [0, 0.38, 0.1], [0.3, 0.38, 0.26], [1, 0.98, 0.95]),
        part("Head", [0, 0.82, 0.05], [0.4, 0.36, 0.38], fur),
        part("Nose", [0, 0.8, 0.25], 0.07, pink),
        *eyes(0.88, 0.2, 0.09, 0.06),
        part("EarLeft", [-0.09, 1.22, -0.02], [0.11, 0.5, 0.07], fur, rot=[0, 0, 10],
             children=[part("Inner", [0, 0, 0.35], [0.55, 0.85, 0.4], pink)]),
        part("EarRight", [0.09, 1.22, -0.02], [0.11, 0.5, 0.07], fur, rot=[0, 0, -10],
             children=[part("Inner", [0, 0, 0.35], [0.55, 0.85, 0.4], pink)]),
        part("ArmLeft", [-0.22, 0.5, 0.1], [0.1, 0.26, 0.1], fur),
        part("ArmRight", [0.22, 0.5, 0.1], [0.1, 0.26, 0.1], fur),
        part("FootLeft", [-0.12, 0.05, 0.12], [0.14, 0.1, 0.3], fur),
        part("FootRight", [0.12, 0.05, 0.12], [0.14, 0.1, 0.3], fur),
        part("Tail", [0, 0.3, -0.22], 0.16, [1, 1, 1])]}]


def dog_model():
    coat, dark = [0.72, 0.48, 0.26], [0.38, 0.22, 0.12]
    return [{"name": "Body", "children": [
        part("Torso", [0, 0.5, 0], [0.5, 0.62, 0.5], coat),
        part("Chest", [0, 0.5, 0.14], [0.34, 0.42, 0.3], [0.95, 0.88, 0.75]),
        part("Scarf", [0, 0.8, 0], [0.42, 0.1, 0.42], [0.85, 0.15, 0.15], mesh="cylinder"),
        part("Head", [0, 1.02, 0.04], [0.44, 0.4, 0.42], coat),
        part("Snout", [0, 0.96, 0.28], [0.22, 0.16, 0.24], [0.95, 0.88, 0.75]),
        part("Nose", [0, 1.0, 0.4], 0.08, [0.05, 0.05, 0.05]),
        *eyes(1.1, 0.22, 0.1, 0.065),
        part("EarLeft", [-0.24, 1.0, 0], [0.1, 0.32, 0.18], dark, rot=[0, 0, 15]),
        part("EarRight", [0.24, 1.0, 0], [0.1, 0.32, 0.18], dark, rot=[0, 0, -15]),
        part("ArmLeft", [-0.28, 0.55, 0.06], [0.13, 0.36, 0.13], coat),
        part("ArmRight", [0.28, 0.55, 0.06], [0.13, 0.36, 0.13], coat),
        part("LegLeft", [-0.14, 0.12, 0.04], [0.16, 0.26, 0.18], dark),
        part("LegRight", [0.14, 0.12, 0.04], [0.16, 0.26, 0.18], dark),
        part("Tail", [0, 0.5, -0.3], [0.08, 0.08, 0.3], coat, rot=[-30, 0, 0])]}]


def helicopter(pos, yaw, landing_camera):
    paint, glass, metal = [0.95, 0.55, 0.1], [0.55, 0.8, 0.95], [0.25, 0.25, 0.28]
    blade = part("Blade", [0, 0, 0], [9, 0.06, 0.35], metal, mesh="cube")
    blade2 = part("Blade2", [0, 0, 0], [0.35, 0.06, 9], metal, mesh="cube")
    return {
        "name": "Heli_1", "position": list(pos), "rotation": [0, yaw, 0],
        "comment": "The helicopter: faces its landing point as it flies (its +z is its nose); on arrival it gets a rigid body and drops onto the grass.",
        "components": [
            {"type": "BoxCollider", "size": [2.4, 2.2, 5.5], "center": [0, 1.1, 0.4]},
            {"type": "Helicopter2Control", "target1": "HeliLanding", "moveParent": "HeliPath"}],
        "children": [
            part("Cabin", [0, 1.3, 0.8], [2.2, 1.8, 3.2], paint),
            part("Windscreen", [0, 1.55, 2.0], [1.7, 1.1, 1.3], glass),
            part("TailBoom", [0, 1.5, -2.6], [0.4, 0.4, 4.0], paint, mesh="cube"),
            part("Fin", [0, 2.1, -4.4], [0.12, 1.2, 0.8], paint, mesh="cube"),
            part("TailRotor", [0.25, 2.1, -4.5], [0.05, 1.6, 0.2], metal, mesh="cube"),
            part("SkidLeft", [-0.9, 0.1, 0.6], [0.12, 0.12, 3.6], metal, mesh="cube"),
            part("SkidRight", [0.9, 0.1, 0.6], [0.12, 0.12, 3.6], metal, mesh="cube"),
            part("StrutLeft", [-0.9, 0.35, 0.6], [0.1, 0.5, 0.1], metal, mesh="cube"),
            part("StrutRight", [0.9, 0.35, 0.6], [0.1, 0.5, 0.1], metal, mesh="cube"),
            part("Mast", [0, 2.35, 0.6], [0.2, 0.4, 0.2], metal, mesh="cylinder"),
            {"name": "Rotor", "position": [0, 2.6, 0.6],
             "components": [{"type": "HelicopterRotate", "speed": 900}], "children": [blade, blade2]},
            landing_camera]}


def cage(centre, half, height):
    bars = []
    x0, z0 = centre[0], centre[2]
    steel = [0.35, 0.35, 0.38]
    n = 7
    for i in range(n + 1):
        t = -half + 2 * half * i / n
        for name, x, z in (("N", t, half), ("S", t, -half), ("E", half, t), ("W", -half, t)):
            if name in ("E", "W") and i in (0, n):
                continue
            bars.append(part("Bar%s%d" % (name, i), [x, height / 2, z], [0.12, height / 2, 0.12], steel,
                             mesh="cylinder"))
    for name, pos, scale in (("RoofN", [0, height, half], [2 * half, 0.2, 0.2]),
                             ("RoofS", [0, height, -half], [2 * half, 0.2, 0.2]),
                             ("RoofE", [half, height, 0], [0.2, 0.2, 2 * half]),
                             ("RoofW", [-half, height, 0], [0.2, 0.2, 2 * half]),
                             ("RoofX", [0, height, 0], [2 * half, 0.2, 0.2]),
                             ("RoofZ", [0, height, 0], [0.2, 0.2, 2 * half])):
        bars.append(part(name, pos, scale, steel, mesh="cube"))
    return {"name": "Cage", "active": False, "position": [x0, 0, z0],
            "comment": "The cage that traps the animals after the first shot (the mouse's Jail1).", "children": bars}


def point(name, pos):
    return {"name": name, "position": list(pos)}


def scene():
    # Where the story happens (y = 0 is the road's surface).
    mouse_start, wp1 = [-8, 0, 0], [-2, 0, 0]
    wp2, wp3, wp4 = [-17, 0, 0.5], [-21, 0, 2], [-23.5, 0, 3]
    landing = [-27, 3.5, 5.5]
    heli_parked = [46, 12, 42]
    camera1_end = [-12.5, 2.4, -6.5]
    cage_centre = [5, 0, 0]
    objects = []

    objects.append({"name": "StorySound", "comment": "The helicopter's rotor is heard from the first frame.",
                    "components": [{"type": "AudioSource", "volume": 0.5},
                                   {"type": "StoryControl", "helicopterSource": "StorySound",
                                    "helicopterClip": "sounds/helicopter.wav"}]})
    objects.append({"name": "CameraFocus",
                    "components": [{"type": "CameraFocus", "camera3": "Camera3", "camera5": "Camera5",
                                    "camera6": "Camera6", "camera7": "Camera7", "camera8": "Camera8",
                                    "camera9": "Camera9", "cameraHelicopter2": "Heli_1/HeliCamera",
                                    "nextStory": "Canvas/NextStory"}]})

    # Cameras: the three opening shots are live from the start, the highest
    # priority showing; each later shot switches itself on and the one before off.
    objects.append(dict(camera("Camera1", [-24, 9, -17], [-8, 0.5, 0], 30),
                        components=[{"type": "Camera", "priority": 30, "fieldOfView": 55, "farClip": 400,
                                     "background": [0.55, 0.76, 0.93]},
                                    {"type": "Camera1", "target1": "Camera1Target", "mouse": "Mouse",
                                     "floatTarget1": 0.15}]))
    objects.append(point("Camera1Target", camera1_end))
    orbit_local = [0, 3.8, -11]
    objects.append({"name": "CameraRotator", "position": [1.5, 0, 0],
                    "components": [{"type": "CameraRotator", "speed": 22, "validateRotate": False,
                                    "camera": "CameraRotator/OrbitCamera", "heliTransform": "Heli_1",
                                    "pandaTransform": "Panda", "jasperTransform": "Jasper",
                                    "sphereTransform": "BoomSphere"}],
                    "children": [camera("OrbitCamera", orbit_local, [0, 1, 0], 20)]})
    objects.append(camera("Camera3", [9, 3.2, -12], [0, 1.2, 0], 10))
    objects.append(camera("Camera5", [-5, 4.5, -13], [1, 2.2, 0], 41, active=False))
    objects.append(camera("Camera6", [2.5, 2.6, -8.5], [6, 1.6, 0.5], 43, active=False))
    objects.append(camera("Camera7", [15, 4.5, 4], [5, 1.2, 0], 44, active=False))
    objects.append(camera("Camera8", [-11, 3, -9], [-8, 1, 0], 46, active=False))
    objects.append(camera("Camera9", [-15, 3, -7], [-21, 1, 2], 47, active=False))

    # The ground: the road the spheres explode on, grass around it, water beside.
    objects.append({"name": "Road", "tag": "road", "position": [0, -2, 0],
                    "components": [{"type": "BoxCollider", "size": [80, 4, 8]}],
                    "children": [part("Asphalt", [0, 1.5, 0], [80, 1, 8], [0.32, 0.32, 0.34], mesh="cube"),
                                 part("Line", [0, 2.005, 0], [80, 0.01, 0.25], [0.95, 0.9, 0.5], mesh="cube")]})
    objects.append({"name": "Grass", "position": [0, -2.02, 0],
                    "components": [{"type": "BoxCollider", "size": [160, 4, 100]}],
                    "children": [part("Turf", [0, 1.5, 0], [160, 1, 100], [0.42, 0.68, 0.32], mesh="cube")]})
    objects.append({"name": "Water", "tag": "water", "position": [0, -1.99, -16],
                    "components": [{"type": "BoxCollider", "size": [160, 4, 10]}],
                    "children": [part("Surface", [0, 1.5, 0], [160, 1, 10], [0.25, 0.5, 0.85], mesh="cube")]})
    for i, (x, z) in enumerate(((-14, 9), (-4, 11), (10, 9), (20, 12), (-30, 12), (28, -8), (-36, -7))):
        objects.append({"prefab": "tree", "name": "Tree%d" % i, "position": [x, 0, z]})

    # The way points of the mouse's walks.
    objects.append({"name": "WayPoints", "children": [
        point("WayPoint1", wp1), point("WayPoint2", wp2), point("WayPoint3", wp3), point("WayPoint4", wp4),
        point("WayPoint5", wp4)]})

    # The cast. The mouse, then the four animals facing it as it comes.
    mouse_camera = camera("MouseCamera", [1.5, 2.4, -5], [0, 2, 6], 42, active=False)
    objects.append(actor("Mouse", mouse_start, 90, mouse_model() + [mouse_camera],
                         {"type": "MouseActionStory", "myCamera": "Mouse/MouseCamera",
                          "TargetAction1": "WayPoints/WayPoint1", "TargetAction2": "WayPoints/WayPoint2",
                          "TargetAction3": "WayPoints/WayPoint3", "TargetAction4": "WayPoints/WayPoint4",
                          "TargetAction5": "WayPoints/WayPoint5", "Jail1": "Cage", "mouseSpeed": 0.32},
                         "story_mouse", radius=0.3))
    frog = {"prefab": "frog", "name": "Frog", "tag": "Untagged", "position": [2.2, 0, 1.6], "rotation": [0, 250, 0],
            "overrides": {".": {"components": [
                {"type": "Rigidbody", "mass": 1, "isKinematic": True, "freezeRotation": True},
                {"type": "Animator", "controller": "story_animal"},
                {"type": "FrogActionStory", "target1": "Mouse"}]}}}
    objects.append(frog)
    objects.append(actor("Panda", [4.2, 0, -0.6], 265, panda_model(),
                         {"type": "PandaActionStory", "mouse": "Mouse"}, "story_animal", radius=0.45, height=1.6))
    objects.append(actor("Jasper", [5.2, 0, 1.4], 255, dog_model(),
                         {"type": "JasperActionStory", "target1": "Mouse"}, "story_animal", radius=0.3, height=1.3))
    objects.append(actor("Sydney", [2.8, 0, -2.0], 285, rabbit_model(),
                         {"type": "SydneyActionStory", "target1": "Mouse", "sphereTransform": "BoomSphere",
                          "BoomParticle": "Sydney/Sparks"}, "story_animal", radius=0.25, height=1.4))
    objects[-1]["children"].append(particles("Sparks", [1, 1, 0.6], burst=20, speed=2, lifetime=0.5))

    # Where the blast throws each of them: they come to hover above these.
    objects.append({"name": "DamagePoints", "children": [
        point("DamageMouse", [-5, 0, -2.5]), point("DamageFrog", [3, 0, 2.8]), point("DamageRabbit", [3.4, 0, -2.6]),
        point("DamagePanda", [6.2, 0, -1.2]), point("DamageJasper", [7, 0, 1.8])]})
    objects.append(cage(cage_centre, 3.6, 5.5))

    # The falling sphere: switched on late in the orbit part, it drops onto the
    # road between the mouse and the animals. It cannot roll, so it touches the
    # road once.
    objects.append({"name": "BoomSphere", "tag": "BoomParticle1", "active": False, "position": [0.8, 26, 0.2],
                    "components": [{"type": "SphereCollider", "radius": 0.7},
                                   {"type": "Rigidbody", "mass": 5, "freezeRotation": True},
                                   {"type": "MeshRenderer", "mesh": "sphere", "color": [0.95, 0.35, 0.08]},
                                   {"type": "SphereParticle", "FlameParticle": "BoomSphere/Flame",
                                    "BigBoomParticle": "BoomSphere/BigBoom", "FireParticle": "BoomSphere/Fire",
                                    "positionDamagePanda1": "DamagePoints/DamagePanda",
                                    "positionDamageFrog1": "DamagePoints/DamageFrog",
                                    "positionDamageMouse1": "DamagePoints/DamageMouse",
                                    "positionDamageJasper1": "DamagePoints/DamageJasper",
                                    "positionDamageRabbit1": "DamagePoints/DamageRabbit"}],
                    "scale": 1.4,
                    "children": [flame(), blast(), fire()]})

    # The shooter: a saucer high above the far end of the road. Its rack is
    # switched off; the rack's fourth child is the shot sphere that is cloned.
    shot = {"name": "ShotSphere", "position": [0, 0, 0], "scale": 1.2,
            "components": [{"type": "SphereCollider", "radius": 0.5},
                           {"type": "MeshRenderer", "mesh": "sphere", "color": [0.9, 0.15, 0.1]},
                           {"type": "AudioSource", "clip": "sounds/woosh.wav", "volume": 0.8},
                           {"type": "ShootSphereExplosion", "FlameParticle": "Saucer/Rack/ShotSphere/Flame",
                            "BigBoomParticle": "Saucer/Rack/ShotSphere/BigBoom", "FireParticle": "Saucer/Rack/ShotSphere/Fire",
                            "wooshAudio": "Saucer/Rack/ShotSphere"}],
            "children": [flame(), blast(), fire()]}
    objects.append({"name": "Saucer", "position": [31, 61, 15], "children": [
        part("Hull", [0, 0, 0], [7, 1.2, 7], [0.3, 0.3, 0.36]),
        part("Dome", [0, 0.6, 0], [3, 2, 3], [0.5, 0.95, 0.6]),
        part("Rim", [0, -0.1, 0], [7.6, 0.3, 7.6], [0.75, 0.2, 0.6], mesh="cylinder"),
        dict(particles("LaunchFlame", [1, 0.5, 0.9], burst=80, speed=5, lifetime=0.5, size=0.3, spread=60),
             position=[0, -1, 0], rotation=[90, 0, 0]),
        {"name": "Rack", "active": False, "children": [
            point("Slot0", [0, 0, 0]), point("Slot1", [0, 0, 0]), point("Slot2", [0, 0, 0]), shot]}]})
    objects.append({"name": "ShotSpheres", "comment": "Every launched sphere lives here."})
    objects.append({"name": "Launcher",
                    "components": [{"type": "SpawnShootSphere", "monsterTransform": "Saucer/Rack",
                                    "parrent": "ShotSpheres", "target": "Targets/DefaultTarget",
                                    "firstTarget": "Targets/FirstTarget", "FlameParticle": "Saucer/LaunchFlame"}]})
    objects.append({"name": "Targets", "children": [point("FirstTarget", [0.5, 0, 2.8]),
                                                    point("DefaultTarget", [-4, 0, 2.5])]})

    # The friends' campfire beside the road. The first shot's impact is what
    # it answers to: its smoke dies away 2 s after each impact.
    objects.append({"name": "Campfire", "position": [9, 0, 6.5],
                    "components": [{"type": "AudioSource", "clip": "sounds/boom.wav"},
                                   {"type": "ChildMoveParent", "BigBoomParticle": "Campfire/Smoke",
                                    "boomAudio": "Campfire", "childMoveParent": "Road"}],
                    "children": [part("LogA", [0, 0.1, 0], [0.9, 0.18, 0.18], [0.45, 0.28, 0.14], mesh="cube",
                                      rot=[0, 30, 0]),
                                 part("LogB", [0, 0.1, 0], [0.9, 0.18, 0.18], [0.4, 0.25, 0.12], mesh="cube",
                                      rot=[0, -40, 0]),
                                 part("Embers", [0, 0.2, 0], [0.4, 0.2, 0.4], [1, 0.45, 0.1]),
                                 dict(particles("Smoke", [0.55, 0.55, 0.58], rate=12, looping=True,
                                                playOnAwake=True, speed=1.0, lifetime=3, size=0.35, spread=20,
                                                gravity=-0.05), position=[0, 0.3, 0], rotation=[-90, 0, 0])]})

    # The helicopter, parked far off until its flight, and the landing point over the grass.
    heli_camera = camera("HeliCamera", [5, 3.5, -11], [0, 1.5, 2], 45, active=False)
    objects.append(helicopter(heli_parked, look(heli_parked, landing)[1], heli_camera))
    objects.append(point("HeliLanding", landing))
    objects.append({"name": "HeliPath", "comment": "The helicopter's parent from its take-off on."})

    objects.append({"name": "Canvas", "children": [
        {"name": "NextStory", "components": [
            {"type": "Button", "label": "NEXT >>", "color": [0.95, 0.75, 0.2], "anchorMin": [0.82, 0.04],
             "anchorMax": [0.97, 0.13], "layer": 3, "hotkey": "space",
             "onClick": [{"target": "CameraFocus", "call": "CameraFocus.ToMainMenu"}]}]}]})

    return {"comment": "The story cutscene: the mouse meets its friends on the road, a falling sphere blasts them "
                       "apart, a saucer shoots at them, a cage traps the animals and a helicopter comes for the "
                       "mouse. Written by scripts/make_story_scene.py.",
            "objects": objects}


if __name__ == "__main__":
    sys.exit(stage_kit.main({"content/scenes/TamburoStory.json": scene}, sys.argv[1:]))

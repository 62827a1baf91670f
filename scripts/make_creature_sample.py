#!/usr/bin/env python3
"""Writes content/samples/scenes/Creatures.json, the sample of the creature drivers.

    scripts/make_creature_sample.py            # writes the scene
    scripts/make_creature_sample.py --check    # exits 1 if the scene on disk differs, writing nothing
"""
import sys

import stage_kit
from stage_kit import mesh

def part(name, pos, scale, m, color, **kw):
    o = {"name": name, "position": pos, "scale": scale, "components": [mesh(m, color)]}
    o.update(kw)
    return o

def button(path_name, label, anchor_min, anchor_max, target, call, arg=None, color=(0.95, 0.75, 0.2)):
    b = {"target": target, "call": call}
    if arg is not None:
        b["arg"] = arg
    return {"name": path_name, "components": [
        {"type": "Button", "label": label, "color": list(color), "anchorMin": anchor_min, "anchorMax": anchor_max,
         "layer": 3, "onClick": [b]}]}

def column(x0, x1, entries, top=0.93, step=0.052, height=0.046):
    out = []
    for i, (name, label, target, call) in enumerate(entries):
        y1 = top - i * step
        out.append(button(name, label, [x0, y1 - height], [x1, y1], target, call))
    return out

GREEN = [0.3, 0.68, 0.28]
frog_model = {"name": "Frog", "position": [0, 0, 0], "rotation": [0, 0, 0],
    "components": [{"type": "Animator", "controller": "frog_actions"}],
    "children": [
        part("Body", [0, 0.3, 0], [0.8, 0.5, 0.75], "sphere", GREEN),
        part("Belly", [0, 0.26, 0.18], [0.55, 0.35, 0.45], "sphere", [0.82, 0.88, 0.55]),
        part("EyeLeft", [-0.2, 0.6, 0.15], [0.2, 0.2, 0.2], "sphere", [0.97, 0.97, 0.92]),
        part("EyeRight", [0.2, 0.6, 0.15], [0.2, 0.2, 0.2], "sphere", [0.97, 0.97, 0.92]),
        part("PupilLeft", [-0.2, 0.62, 0.24], [0.08, 0.08, 0.08], "sphere", [0.05, 0.05, 0.05]),
        part("PupilRight", [0.2, 0.62, 0.24], [0.08, 0.08, 0.08], "sphere", [0.05, 0.05, 0.05]),
        part("LegLeft", [-0.34, 0.1, -0.1], [0.22, 0.16, 0.4], "sphere", [0.26, 0.6, 0.24]),
        part("LegRight", [0.34, 0.1, -0.1], [0.22, 0.16, 0.4], "sphere", [0.26, 0.6, 0.24]),
        part("HandLeft", [-0.2, 0.04, 0.34], [0.14, 0.06, 0.14], "sphere", [0.26, 0.6, 0.24]),
        part("HandRight", [0.2, 0.04, 0.34], [0.14, 0.06, 0.14], "sphere", [0.26, 0.6, 0.24])]}

SHELL = [0.42, 0.5, 0.25]
SKIN = [0.62, 0.7, 0.45]
def turtle(name, controller=None):
    comps = [{"type": "Animator", "controller": controller}] if controller else []
    return {"name": name, "components": comps, "children": [
        {"name": "Body", "children": [
            part("Shell", [0, 0.35, 0], [0.9, 0.4, 1.1], "sphere", SHELL),
            part("Rim", [0, 0.25, 0], [1.0, 0.08, 1.2], "cylinder", [0.55, 0.45, 0.25])]},
        part("Head", [0, 0.35, 0.65], [0.3, 0.26, 0.34], "sphere", SKIN),
        part("LegLeft", [-0.4, 0.15, 0.35], [0.18, 0.3, 0.18], "capsule", SKIN),
        part("LegRight", [0.4, 0.15, 0.35], [0.18, 0.3, 0.18], "capsule", SKIN),
        part("FootLeft", [-0.4, 0.12, -0.35], [0.18, 0.12, 0.22], "sphere", SKIN),
        part("FootRight", [0.4, 0.12, -0.35], [0.18, 0.12, 0.22], "sphere", SKIN),
        part("Tail", [0, 0.2, -0.62], [0.1, 0.1, 0.2], "sphere", SKIN)]}

frog_actions = [("Idle", "Idle"), ("Jump", "Jump"), ("Crawl", "Crawl"), ("Tongue", "Tongue"), ("Swim", "Swim"),
                ("Smashed", "Smashed"), ("TurnLeft", "Turn left"), ("TurnRight", "Turn right")]
frog_skins = [("Blue", "Blue"), ("BalckOnRedSpot", "Black on red"), ("OrangeBlackBlue", "Orange black blue"),
              ("RedGreenBlack", "Red green black"), ("Yellow", "Yellow"), ("YellowOnBlack", "Yellow on black")]
turtle_buttons = [("ButtonHide", "Hide"), ("ButtonWalk", "Walk"), ("ButtonWalkRun", "Walk / run"), ("ButtonRest", "Rest"),
                  ("ButtonEat", "Eat"), ("ButtonAttack1", "Attack"), ("ButtonGetHitR", "Hit right"),
                  ("ButtonGetHitL", "Hit left"), ("ButtonGetHitU", "Hit up"), ("ButtonGetHitD", "Hit down"),
                  ("ButtonGetHitB", "Hit back"), ("ButtonDead", "Dead")]

def creatures():
  return {
 "comment": "The creature drivers at work, for developers (open it with --content content/samples --scene Creatures; docs/layout.md lists the samples). The scene takes the keyboard raw (RawKeys): the frog's buttons on the left (actions and six skins; Smashed spreads its guts), the turtle's buttons on the right, the turntable under that turtle turning with A/D or the left and right arrows; a turtle swims across the pool and restarts from its two start points in turn; the whale swims between the buoys its two buttons send it to; the lizard plays its clips from the keys (up arrow walks, held long runs; V C E Q W A Z X S D actions; left and right arrows turn); the face's driver writes its expression weights into two meshes' blend shapes (see them in the inspector); the lamp turns with the arrows, the wheel turns by itself; the camera orbits the frog with the left mouse button, slides with the right, zooms with the wheel and returns on Space.",
 "objects": [
  {"name": "Keys", "components": [{"type": "RawKeys"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3.2, 7], "rotation": [20, 180, 0],
   "components": [{"type": "Camera", "fieldOfView": 60, "nearClip": 0.1, "farClip": 200, "background": [0.55, 0.75, 0.9]},
                  {"type": "RotateCamFrog", "targetObj": "FrogStand/Frog"}]},
  {"name": "Ground", "position": [0, -0.05, -2], "scale": [24, 0.1, 18], "components": [mesh("cube", [0.45, 0.72, 0.4])]},
  {"name": "FrogStand", "comment": "The frog and its buttons' behaviour; Guts is the inactive template that Smashed clones.",
   "components": [{"type": "FrogController", "frog": "FrogStand/Frog", "frogsBody": "FrogStand/Frog/Body",
                   "blue": [0.2, 0.45, 0.9], "balckOnRedSpot": [0.12, 0.08, 0.1], "orangeBlackBlue": [0.95, 0.5, 0.15],
                   "redGreenBlack": [0.8, 0.15, 0.15], "yellow": [0.95, 0.85, 0.2], "yellowOnBlack": [0.85, 0.75, 0.1],
                   "guts": "FrogStand/Guts"}],
   "children": [frog_model,
     {"name": "Guts", "active": False, "children": [
        part("Bit1", [0.2, 0.05, 0.1], [0.2, 0.06, 0.15], "sphere", [0.7, 0.1, 0.15]),
        part("Bit2", [-0.25, 0.05, -0.1], [0.15, 0.05, 0.2], "sphere", [0.8, 0.2, 0.25]),
        part("Bit3", [0.05, 0.05, -0.3], [0.25, 0.05, 0.12], "sphere", [0.6, 0.1, 0.12])]}]},
  {"name": "Turntable", "position": [-4, 0, 0], "components": [mesh("cylinder", [0.6, 0.6, 0.65])], "scale": [1, 1, 1],
   "children": [part("Plate", [0, 0.05, 0], [2.2, 0.1, 2.2], "cylinder", [0.7, 0.7, 0.75]),
                dict(turtle("Turtle", "turtle"), position=[0, 0.1, 0])]},
  {"name": "TurtleButtons", "components": [{"type": "TurtleAnimControll", "platformTF": "Turntable", "myAnim": "Turntable/Turtle"}]},
  {"name": "Pool", "position": [4.5, 0, -2], "children": [
     part("Water", [0, 0.01, 0], [3, 0.02, 6], "cube", [0.25, 0.5, 0.85]),
     {"name": "Goal", "position": [0, 0, -2.6]},
     {"name": "StartLine", "position": [0, 0, 2.6]},
     dict(turtle("SwimTurtle"), position=[0.6, 0.05, 2.6], scale=[0.5, 0.5, 0.5], rotation=[0, 180, 0],
          components=[{"type": "TurtleControl", "targetFocus": "Pool/Goal", "defaultPosition": "Pool/StartLine", "x": 1.2, "y": 0, "z": 0}])]},
  {"name": "Sea", "position": [0, 0, -8], "children": [
     part("Water", [0, 0.01, 0], [12, 0.02, 4], "cube", [0.2, 0.4, 0.75]),
     {"name": "BuoyLeft", "position": [4.5, 0, 0], "children": [part("Float", [0, 0.2, 0], [0.3, 0.4, 0.3], "sphere", [0.95, 0.3, 0.2])]},
     {"name": "BuoyRight", "position": [-4.5, 0, 0], "children": [part("Float", [0, 0.2, 0], [0.3, 0.4, 0.3], "sphere", [0.95, 0.3, 0.2])]},
     {"name": "Whale", "position": [0, 0, 0], "rotation": [0, 90, 0],
      "components": [{"type": "NavMeshAgent", "speed": 1, "angularSpeed": 90}, {"type": "Animator", "controller": "whale"},
                     {"type": "WhaleControl", "speedNormal": 1.2}],
      "children": [part("Body", [0, 0.4, 0], [1.2, 0.8, 2.6], "sphere", [0.3, 0.38, 0.55]),
                   part("Belly", [0, 0.25, 0.2], [0.9, 0.4, 1.8], "sphere", [0.8, 0.82, 0.85]),
                   part("Tail", [0, 0.45, -1.5], [1.2, 0.1, 0.5], "sphere", [0.3, 0.38, 0.55]),
                   part("EyeLeft", [-0.45, 0.5, 0.9], [0.1, 0.1, 0.1], "sphere", [0.05, 0.05, 0.05]),
                   part("EyeRight", [0.45, 0.5, 0.9], [0.1, 0.1, 0.1], "sphere", [0.05, 0.05, 0.05])]}]},
  {"name": "Lizard", "position": [-3, 0, -4], "rotation": [0, 180, 0],
   "comment": "The key-driven clip player: clips idle01, walk, run and most of the action clips (\"damage away\" is missing, so V holds everything else, the turning included, while it is held).",
   "components": [{"type": "Animation", "clips": ["idle01", "walk", "run", "attack01", "attack02", "attack03", "dead away", "drop down", "sit up", "damage", "dead", "idle02"],
                   "clipLengths": [1, 0.8, 0.5, 0.8, 0.8, 0.8, 1.5, 1.2, 1.2, 0.6, 1.5, 1],
                   "clipLoops": [1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1], "defaultClip": "idle01"},
                  {"type": "Move", "AddRunSpeed": 0.15, "AddWalkSpeed": 0.3}],
   "children": [part("Body", [0, 0.25, 0], [0.45, 0.3, 1.0], "sphere", [0.55, 0.62, 0.2]),
                part("Head", [0, 0.32, 0.6], [0.3, 0.22, 0.35], "sphere", [0.6, 0.68, 0.25]),
                part("Tail", [0, 0.2, -0.75], [0.15, 0.12, 0.6], "sphere", [0.55, 0.62, 0.2]),
                part("LegLeft", [-0.25, 0.1, 0.25], [0.1, 0.2, 0.1], "capsule", [0.5, 0.56, 0.18]),
                part("LegRight", [0.25, 0.1, 0.25], [0.1, 0.2, 0.1], "capsule", [0.5, 0.56, 0.18])]},
  {"name": "Face", "position": [2.6, 0, 1.5],
   "comment": "The expression driver: happy and half a blink on the face, and on the eyes through the remapped indexes (the eyes have only the two blink shapes).",
   "components": [{"type": "BlendShapes", "shapes": ["Afraid", "Angry", "Blink_Half", "Blink", "Concerned", "Confused", "Excited", "Focused", "Happy", "Sad", "Satisfied", "Surprised", "Twelve"],
                   "weights": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]},
                  {"type": "BlendShapeDriver", "meshes": ["Face", "Face/Eyes"], "submeshesUseRemappedIndexes": True,
                   "remappedIndexes": [-1, -1, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1],
                   "shapes": [{"shapeName": n, "shapeIndex": i, "shapeValue": 0} for i, n in enumerate(["Afraid", "Angry", "Blink_Half", "Blink", "Concerned", "Confused", "Excited", "Focused", "Happy", "Sad", "Satisfied", "Surprised", "Twelve"])],
                   "m_happy": 100, "m_blink_half": 50}],
   "children": [part("Head", [0, 0.6, 0], [0.7, 0.7, 0.7], "sphere", [0.95, 0.8, 0.6]),
                {"name": "Eyes", "components": [{"type": "BlendShapes", "shapes": ["Blink_Half", "Blink"], "weights": [0, 0]}],
                 "children": [part("EyeLeft", [-0.14, 0.7, 0.3], [0.1, 0.1, 0.05], "sphere", [0.1, 0.1, 0.1]),
                              part("EyeRight", [0.14, 0.7, 0.3], [0.1, 0.1, 0.05], "sphere", [0.1, 0.1, 0.1])]}]},
  {"name": "Lamp", "position": [-6, 0, 2.5], "components": [{"type": "PointLight"}],
   "children": [part("Post", [0, 0.6, 0], [0.08, 1.2, 0.08], "cylinder", [0.3, 0.3, 0.32]),
                part("Arm", [0, 1.2, 0.25], [0.06, 0.06, 0.5], "cube", [0.3, 0.3, 0.32]),
                part("Bulb", [0, 1.1, 0.5], [0.2, 0.2, 0.2], "sphere", [1.0, 0.95, 0.6], )]},
  {"name": "Wheel", "position": [6, 0.8, 2.5], "components": [{"type": "WheelController", "rotateDirection": [1, 0, 0], "rotateSpeed": 90, "isRotating": True}],
   "children": [part("Rim", [0, 0, 0], [1.4, 0.15, 1.4], "cylinder", [0.35, 0.25, 0.15], rotation=[0, 0, 90]),
                part("Spoke", [0, 0, 0], [0.1, 1.3, 0.1], "cube", [0.8, 0.8, 0.8])]},
  {"name": "Canvas", "children":
     [{"name": "Help", "components": [{"type": "Text", "text": "Frog: buttons left. Turtle: buttons right, A/D turn its table. Lizard: arrows, V C E Q W A Z X S D. Camera: mouse, wheel, Space.",
        "fontSize": 20, "color": [1, 1, 1], "align": "center", "anchorMin": [0.15, 0.94], "anchorMax": [0.85, 0.99], "layer": 1}]}]
     + column(0.01, 0.14, [(n, l, "FrogStand", "FrogController." + n) for n, l in frog_actions + frog_skins])
     + column(0.86, 0.99, [(n, l, "TurtleButtons", "TurtleAnimControll." + n) for n, l in turtle_buttons])
     + [button("WhaleLeft", "Whale: left buoy", [0.3, 0.02], [0.48, 0.07], "Sea/Whale", "NavMeshAgent.SetDestination", {"object": "Sea/BuoyLeft"}),
        button("WhaleRight", "Whale: right buoy", [0.52, 0.02], [0.7, 0.07], "Sea/Whale", "NavMeshAgent.SetDestination", {"object": "Sea/BuoyRight"})]}
 ]}


if __name__ == "__main__":
    sys.exit(stage_kit.main({"content/samples/scenes/Creatures.json": creatures}, sys.argv[1:]))

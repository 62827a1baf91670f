#!/usr/bin/env python3
"""Writes content/scenes/GameBonus.json, the flower stage.

    scripts/make_game_bonus.py            # writes the scene
    scripts/make_game_bonus.py --check    # exits 1 if the scene on disk differs, writing nothing
"""
import sys

import stage_kit
from stage_kit import language, mesh
from stage_kit import fall_zone as fall
def island(name, top, x, z0, z1, width):
    length=z0-z1
    cz=(z0+z1)/2
    return {"name":name,"position":[x,top-0.5,cz],
            "components":[{"type":"BoxCollider","size":[width,1,length]}],
            "children":[
              {"name":"Grass","scale":[width,1,length],"components":[mesh("cube",[0.45,0.74,0.35])]},
              {"name":"Rock","position":[0,-1.1,0],"scale":[width*0.8,1.4,length*0.8],"components":[mesh("sphere",[0.55,0.5,0.45])]},
              {"name":"Tip","position":[0,-2.0,0],"scale":[width*0.4,1.6,length*0.4],"components":[mesh("sphere",[0.5,0.45,0.4])]}]}
def frog(name,pos,comment=None,active=True,rot=0):
    o={"prefab":"frog","name":name,"position":pos,"rotation":[0,rot,0],
       "overrides":{".":{"set":{"BoxCollider":{"isTrigger":True}}}}}
    if not active: o["active"]=False
    if comment: o["comment"]=comment
    return o
def pad(name,pos):
    return {"name":name,"position":pos,"children":[
        {"name":"Leaf","position":[0,-0.05,0],"scale":[1.3,0.08,1.3],"components":[mesh("cylinder",[0.25,0.6,0.3])]}]}

LINE_X=1.13
def bonus():
  return {"comment":"The flower stage (\"GameBonus\"): the mouse flies up to the giant flower at the front of the start rock, picks it, and glides with it over a chasm from one floating island down to the next, to the finish on the lowest island. Burgers hang along the glide; a life waits on the first island; frogs sit on floating leaves beside the way and more appear with every life taken (the hidden ones under Monsters start switched off). Fall zones close the whole stage in on all six sides: whoever glides off any edge falls into one. The stage's jump button flaps the flower (an upward push, as often as pressed); there is no attack.",
"objects":[
 {"prefab":"stage_controller","name":"GameController","position":[0,0,0]},
 {"prefab":"stage_ui","name":"Canvas","position":[0,0,0],
  "overrides":{
   "Controls/JumpButton":{"comment":"Flaps the carried flower: the flower hero's Jump.",
     "set":{"Button":{"onClick":[{"target":"Player","call":"PlayerController.Jump"}]}}},
   "Controls/AttackButton":{"active":False,"comment":"The flower hero has no attack.","set":{"Button":{"onClick":[]}}}}},
 {"prefab":"main_camera","name":"Main Camera","position":[0,3,10]},
 {"prefab":"hero_flower","name":"Player","position":[0,0,6.5],"rotation":[0,180,0],
  "overrides":{".":{"set":{"PlayerController":{"LeftJoystick":"Canvas/Controls/Joystick","TouchField":"Canvas/Controls/TouchField","flower":"Flower"}}}}},
 {"name":"Flower","tag":"flower","position":[LINE_X,3.9,0.764],
  "comment":"The giant flower the hero flies to; touching its blossom puts the hero at (1.13, 3.7, 0.764), just under it, and the hero carries it from there. Its stalk grows from the front of the start rock.",
  "components":[{"type":"SphereCollider","isTrigger":True,"radius":0.6}],
  "children":[
    {"name":"Stalk","position":[0,-1.95,0],"scale":[0.12,3.9,0.12],"components":[mesh("cylinder",[0.3,0.62,0.22])]},
    {"name":"Leaf","position":[0.3,-2.6,0],"rotation":[0,0,-35],"scale":[0.6,0.06,0.3],"components":[mesh("sphere",[0.3,0.62,0.22])]},
    {"name":"Petals","scale":[1.4,0.16,1.4],"components":[mesh("sphere",[0.96,0.45,0.66])]},
    {"name":"PetalsInner","position":[0,0.07,0],"scale":[1.0,0.14,1.0],"components":[mesh("sphere",[1.0,0.62,0.78])]},
    {"name":"Heart","position":[0,0.14,0],"scale":[0.36,0.14,0.36],"components":[mesh("sphere",[1.0,0.85,0.25])]}]},
 {"name":"Level","children":[
   island("StartRock",0,0.5,9,0,6),
   island("Island1",1.0,LINE_X,-2,-7,4),
   island("Island2",-0.5,LINE_X,-8.5,-13,4),
   island("FinishIsland",-2.0,LINE_X,-14.5,-24,5),
   {"prefab":"finish_gate","name":"FinishGate","position":[LINE_X,-2.0,-20]}]},
 {"name":"FallZones","comment":"Six trigger slabs tagged \"fall\" around the whole stage: below the islands, at both sides, behind the start, beyond the finish and high above. A hero gliding off any edge, or flapping out of the top, falls into one and dies.",
  "children":[
   fall("Below",[1,-8,-6],[40,4,60]),
   fall("Left",[-13,6,-6],[2,32,60]),
   fall("Right",[15,6,-6],[2,32,60]),
   fall("Behind",[1,6,20],[30,32,2]),
   fall("Beyond",[1,6,-32],[30,32,2]),
   fall("Above",[1,23,-6],[30,2,60])]},
 {"name":"Burgers","comment":"Along the glide, at the height the hero passes them holding the stick forward.","children":[
   {"prefab":"burger","name":"Burger1","position":[LINE_X,2.6,-1.0]},
   {"prefab":"burger","name":"Burger2","position":[LINE_X,1.0,-4.0]},
   {"prefab":"burger","name":"Burger3","position":[LINE_X,1.0,-6.0]},
   {"prefab":"burger","name":"Burger4","position":[LINE_X,-0.5,-10.5]},
   {"prefab":"burger","name":"Burger5","position":[LINE_X,-0.5,-12.5]},
   {"prefab":"burger","name":"Burger6","position":[LINE_X,-2.0,-17.0]},
   {"prefab":"burger","name":"BurgerLeft","position":[-0.9,1.6,-5.0]},
   {"prefab":"burger","name":"BurgerRight","position":[3.2,0.2,-11.0]}]},
 {"prefab":"life_pickup_loot","name":"Life","position":[LINE_X,1.0,-5.0],"comment":"A life on the first island; taking it also brings the hidden frogs out."},
 {"name":"Monsters","tag":"monster_parent","comment":"Frogs (trigger colliders: a touch knocks the flower away) on floating leaves beside the glide. FrogHidden1 and FrogHidden2 start switched off; every life taken switches every frog here on again.",
  "children":[
   frog("FrogLeft",[-1.4,2.0,-3.0],rot=90),
   frog("FrogRight",[3.8,0.6,-8.0],rot=-90),
   frog("FrogIsland",[-0.6,-0.5,-11.5],rot=90),
   frog("FrogHidden1",[3.4,1.0,-4.5],active=False,rot=-90),
   frog("FrogHidden2",[-1.0,-2.0,-18.0],active=False,rot=90)]},
 {"name":"Leaves","comment":"The floating leaves under the frogs beside the glide.","children":[
   pad("LeafLeft",[-1.4,2.0,-3.0]),pad("LeafRight",[3.8,0.6,-8.0]),pad("LeafHidden",[3.4,1.0,-4.5])]},
 {"name":"Decor","children":[
   {"prefab":"tree","name":"Tree1","position":[-1.8,0,7.5]},
   {"prefab":"tree","name":"Tree2","position":[2.8,0,8.0],"rotation":[0,60,0]},
   {"prefab":"tree","name":"Tree3","position":[3.0,-2.0,-23.0],"rotation":[0,120,0]},
   {"name":"Cloud1","position":[-6,6,-14],"scale":[4,1.2,2.5],"components":[mesh("sphere",[1,1,1],unlit=True)]},
   {"name":"Cloud2","position":[8,7.5,-24],"scale":[5,1.4,3],"components":[mesh("sphere",[1,1,1],unlit=True)]},
   {"name":"Cloud3","position":[2,9,-40],"scale":[6,1.6,3],"components":[mesh("sphere",[1,1,1],unlit=True)]},
   {"name":"Valley","position":[1,-14,-20],"scale":[90,0.1,110],"comment":"Far below the fall zone, no collider.","components":[mesh("cube",[0.3,0.55,0.35])]},
   {"name":"Hill1","position":[-20,-10,-40],"scale":[22,14,22],"components":[mesh("sphere",[0.35,0.6,0.35])]},
   {"name":"Hill2","position":[22,-10,-45],"scale":[22,14,22],"components":[mesh("sphere",[0.35,0.6,0.35])]}]},
 language("The stage's labels in the language chosen in the menu (see Game_1).")
]}


if __name__ == "__main__":
    sys.exit(stage_kit.main({"content/scenes/GameBonus.json": bonus}, sys.argv[1:]))

#pragma once
// Procedural poses: how a model made of primitives shows its animator's state.
// The object holding the Animator (or Animation) is the model; the pose moves
// it as a whole (it spins when rolling or attacking, tumbles after a wall, lies
// down when dead) and moves its parts, found by their object names in either
// order, case-insensitive: "Body" bobs, leans and breathes; "LeftArm" /
// "ArmLeft" (and hands), "LeftLeg" / "LegLeft" swing about their top end;
// "LeftFoot" / "FootLeft" step; "Tail" wags. A part carries its children.
// Only what is drawn moves; the objects keep their placement.
#include <string_view>

#include "engine/core/math.h"

namespace tamburo {

enum class PoseKind { idle, walk, run, jump, fall, roll, attack, tumble, death };

// The pose kind a state's pose name (or a clip name) reads as: "idle", "walk",
// "run", "jump", "roll", "attack", "fallWall", "fall", "death" and their kin
// ("hop", "dead", "kick", "rush"...), case-insensitive; anything else is idle.
PoseKind pose_kind(std::string_view pose_name);

enum class Part { none, body, left_arm, right_arm, left_leg, right_leg, left_foot, right_foot, tail };

// The part an object's name makes it ("Body", "leftLeg", "Arm_Left").
Part part_from_name(std::string_view object_name);

// An extra placement in an object's local space (after its rotation, before
// its scale): p' = pivot + rotation * (scale * (p - pivot)) + offset.
struct PoseOffset {
    Vec3 pivot;
    Quat rotation;
    Vec3 scale = Vec3::one();
    Vec3 offset;
    bool identity() const { return rotation == Quat::identity() && scale == Vec3::one() && offset == Vec3::zero(); }
};

// The whole model at `t` seconds into its pose. `min`/`max` bound the drawn
// model in its own local space; `has_body` says that a "Body" part carries the
// bob, lean and breath instead of the whole model.
PoseOffset model_pose(PoseKind pose, float t, Vec3 min, Vec3 max, bool has_body);

// One part at `t` seconds into the model's pose. `half_height` is half the
// part's drawn height (its scale included); `model_height` the whole model's.
PoseOffset part_pose(PoseKind pose, Part part, float t, float half_height, float model_height);

}  // namespace tamburo

#pragma once
// Sets the movement-speed parameter ("Speed") of its object's animator to the
// idle, walk or run value, for scene bindings.
//
// Declared here so that the hero controllers can hold a reference to one (their
// `action` field, which they never use); the real class comes with the skill
// effects and replaces this header.
#include "engine/core/behaviour.h"

namespace tamburo {

class ActionAnim : public Behaviour {};

}  // namespace tamburo

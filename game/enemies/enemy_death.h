#pragma once
// What the killable small enemies (patrol frog, lurking frog, penguin) share:
// only the sparks of the hero's attack, the particle system named
// "MagicPlayer", harm them; a killed enemy tumbles away, rising and drifting
// to the left while it spins, until it is switched off 3 s later.
#include "engine/core/math.h"

namespace tamburo {

class Object;

namespace enemy {

// Seconds from the killing hit to the enemy's deactivation.
inline constexpr float kVanishDelay = 3.0f;

// True when the particles came from the hero's attack.
bool is_hero_attack(const Object& emitter);

// The info line of a kill: "<path> is killed by the hero's attack".
void report_kill(const Object& self);

// One frame of the death tumble: (0, 3, 0) and (-5, 0, 0) units per second
// along the world axes, scaled by the frame time; 10 degrees about its own x
// axis and 60 degrees about the world vertical axis, per frame.
void tumble(Object& self, float dt);

}  // namespace enemy
}  // namespace tamburo

#pragma once
// What the killable enemies (patrol frog, lurking frog, penguin, the boss's army) share:
// only the sparks of the hero's attack, the particle system named
// "MagicPlayer", harm them; a killed enemy tumbles away, rising and drifting
// to the left while it spins, until it is switched off 3 s later.
#include "engine/core/math.h"

namespace tamburo {

class Animator;
class Collider;
class Object;

namespace enemy {

// Seconds from the killing hit to the enemy's deactivation.
inline constexpr float kVanishDelay = 3.0f;

// True when the particles came from the hero's attack.
bool is_hero_attack(const Object& emitter);

// The info line of a kill: "<path> is killed by the hero's attack".
void report_kill(const Object& self);

// What the hero's sparks do to a killable enemy: its collider (when it has one)
// becomes a trigger, so the tumbling body harms nobody; its animator (when it
// has one) stops walking and plays "dead"; the first kill is reported; `dead`
// is set. The caller then starts its own wait before the deactivation.
void struck(Object& self, Collider* collider, Animator* animator, bool& dead);

// How a killed enemy tumbles away: a rise and a drift along the world axes, in
// units per second of scaled time; a roll about its own x axis and a turn
// about the world vertical axis, in degrees per frame.
struct Tumble {
    Vec3 rise{0, 3, 0};
    Vec3 drift{-5, 0, 0};
    float roll = 10;
    float turn = 60;
};

// One frame of a death tumble (the small frogs' by default), `dt` the frame time.
void tumble(Object& self, float dt, const Tumble& how = {});

}  // namespace enemy
}  // namespace tamburo

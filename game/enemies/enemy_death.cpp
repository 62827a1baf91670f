/*
 * Marks, reports and animates the death of an enemy whose caller holds the dead flag and the wait
 * before it vanishes.
 */
#include "game/enemies/enemy_death.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "game/names.h"

namespace tamburo::enemy {

bool is_hero_attack(const Object& emitter) { return emitter.name == names::object::MagicPlayer; }

void report_kill(const Object& self) { Log::info(self.path() + " is killed by the hero's attack"); }

void struck(Object& self, Collider* collider, Animator* animator, bool& dead) {
    if (collider) collider->set_trigger(true);
    if (animator) {
        animator->set_bool("walk", false);
        animator->set_trigger(names::param::dead);
    }
    // Tested before the flag is set, so sparks that keep hitting a dead enemy repeat the trigger
    // but not the report.
    if (!dead) report_kill(self);
    dead = true;
}

void tumble(Object& self, float dt, const Tumble& how) {
    // Only the two moves scale with dt: at 0.02 s the defaults give 0.06 units up and 0.1 left,
    // yet still 10 and 60 degrees.
    self.translate(how.rise * dt);
    self.translate(how.drift * dt);
    self.rotate({how.roll, 0, 0});
    self.rotate({0, how.turn, 0}, true);
}

}  // namespace tamburo::enemy

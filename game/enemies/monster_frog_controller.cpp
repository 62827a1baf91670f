/*
 * Adds death to the shared patrol: each frame goes either to patrol() or, once sparks have set
 * dead, to the tumble, until FrogDead() switches the frog off.
 */
#include "game/enemies/monster_frog_controller.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/enemies/enemy_death.h"

namespace tamburo {

void MonsterFrogController::reflect(Reflector& r) {
    reflect_patrol(r);
    r.field("frogCollider", frogCollider);
}

void MonsterFrogController::start() {
    // Also takes the animator, which the death needs later as well as the patrol.
    start_patrol();
    dead = false;
    frogCollider = object().get_component<Collider>();
}

void MonsterFrogController::update() {
    const Time& time = scene().time();
    if (time.time_scale == 0) return;
    // A patrol pause still running at death may yet raise its leg flag; this branch keeps patrol()
    // from acting on it.
    if (dead) {
        enemy::tumble(object(), time.delta_time);
        return;
    }
    patrol();
}

void MonsterFrogController::on_particle_collision(Object& other) {
    if (!enemy::is_hero_attack(other)) return;
    enemy::struck(object(), optional(frogCollider, "the killed frog keeps a solid body"), animator.get(), dead);
    run(FrogDead());
}

Sequence MonsterFrogController::FrogDead() {
    co_await wait(enemy::kVanishDelay);
    object().set_active(false);
}

}  // namespace tamburo

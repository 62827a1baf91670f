/*
 * Each frame moves the penguin towards one waypoint until a hero spark sets `dead`; from then on
 * the same update only tumbles the body, while the FrogDead sequence waits to switch it off.
 */
#include "game/enemies/pinguin_controller.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/enemies/enemy_death.h"

namespace tamburo {

void PinguinController::reflect(Reflector& r) {
    r.field("trans", trans);
    r.field("speed", speed);
    r.field("frogCollider", frogCollider);
}

void PinguinController::start() {
    dead = false;
    frogCollider = object().get_component<Collider>();
}

void PinguinController::update() {
    const Time& time = scene().time();
    // The tumble's roll and turn are per frame, not scaled by delta_time, so without this return a
    // dead penguin would go on spinning in a frozen game.
    if (time.time_scale == 0) return;
    Object& self = object();
    if (dead) {
        enemy::tumble(self, time.delta_time);
        return;
    }
    const int n = static_cast<int>(trans.size());
    if (n == 0) {
        warn_once("trans has no waypoint; the penguin stands still");
        return;
    }
    // An index that no longer fits the list falls back to the first waypoint: 4 with three
    // waypoints becomes 0.
    if (current >= n || current < 0) current = 0;
    Object* goal = trans[current].get();
    if (goal && distance(self.position(), goal->position()) < WPradius) {
        current = engine().random.range(0, n);
        goal = trans[current].get();
    }
    if (!goal) {
        warn_once("trans[" + std::to_string(current) + "] is empty; the penguin stands still while it heads there");
        return;
    }
    const Vec3 at = goal->position();
    self.set_position(move_towards(self.position(), at, speed * time.delta_time));
    // Standing exactly on the waypoint leaves no direction to face, so the last heading stays.
    if (at != self.position()) self.look_at(at);
}

void PinguinController::on_particle_collision(Object& other) {
    if (!enemy::is_hero_attack(other)) return;
    enemy::struck(object(), optional(frogCollider, "the killed penguin keeps a solid body"), nullptr, dead);
    run(FrogDead());
}

Sequence PinguinController::FrogDead() {
    co_await wait(enemy::kVanishDelay);
    object().set_active(false);
}

}  // namespace tamburo

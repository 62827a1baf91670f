#pragma once
// The walking patrol frog: it patrols between its two ends at 0.001 units a
// frame (its walking animation does the real walking) and dies only from the
// hero's attack sparks ("MagicPlayer"): its collider turns into a trigger,
// "walk" goes false, "dead" fires, it tumbles away and is switched off 3 s
// later (deactivated, not destroyed). Touching it kills the hero: the frog's
// tag ("monster") decides that, in the hero's controller.
#include "engine/physics/physics.h"
#include "game/enemies/frog_patrol.h"

namespace tamburo {

class MonsterFrogController : public FrogPatrol {
    TAMBURO_COMPONENT(MonsterFrogController)
public:
    MonsterFrogController() : FrogPatrol(kStep) {}

    Handle<Collider> frogCollider{"frogCollider"};  // its own, taken at scene start; a trigger once dead

    // 3 s after death the frog is switched off.
    Sequence FrogDead();

    bool is_dead() const { return dead; }

    static constexpr float kStep = 0.001f;  // units per frame

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_particle_collision(Object& other) override;

private:
    bool dead = false;
};

}  // namespace tamburo

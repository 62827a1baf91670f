#pragma once
// The lurking frog. Every frame while alive it turns to face its focusTarget
// (the hero), alerted or not; once alerted (GetTargetAndAttack, called by a
// watch zone through `current`) it rushes straight at the target's position,
// in all three axes, by at most 0.2 units a frame. Touching the hero stops it
// where it is ("walk" off) until the next alert. It dies like the patrol frog:
// only from the "MagicPlayer" sparks, tumbling, switched off 3 s later.
//
// `current` is class-wide: every watch zone of a stage alerts the lurking frog
// that started last, so a stage holds one.
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/physics/physics.h"

namespace tamburo {

class MonsterFrogAttack : public Behaviour {
    TAMBURO_COMPONENT(MonsterFrogAttack)
    TAMBURO_CURRENT(MonsterFrogAttack)
public:
    Handle<Object> focusTarget{"focusTarget"};      // what it faces and rushes at (the hero)
    Handle<Animator> animator{"animator"};          // its own, taken at scene start: bool "walk", trigger "dead"
    Handle<Collider> frogCollider{"frogCollider"};  // its own, taken at scene start; a trigger once dead

    // The alert: "walk" on, and the rush begins.
    void GetTargetAndAttack();
    // 3 s after death the frog is switched off.
    Sequence FrogDead();

    bool is_dead() const { return dead; }
    bool is_attacking() const { return attack; }

    static constexpr float kStep = 0.2f;  // units per frame while rushing

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;
    void on_particle_collision(Object& other) override;

private:
    void SetWalk(bool on);
    bool dead = false;
    bool attack = false;
};

}  // namespace tamburo

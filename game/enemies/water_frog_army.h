#pragma once
// One frog of the frog boss's army (a child of an object tagged
// "monster_parent"). It faces the hero and creeps towards its gathering spot,
// or rushes the hero once it has `focus`: given by the boss's call (to the
// frog that `current` designates) or by the zone named "TargetAttack". It
// passes through the walls tagged "dinding" as a trigger volume, which cannot
// kill, and turns solid again when the hero touches it. The hero's attack
// particles ("MagicPlayer") kill it; killing "monster1 (4)" makes the boss leap
// 1.5 s later. A killed frog tumbles, and 3 s later it is hidden and put back
// at its default spot, until the boss's next call shows it again.
//
// Touching a solid army frog kills the hero: the scene gives it a monster tag.
//
// It hears the stage's continue: where the stage sends its enemies back, a
// living frog goes back to where it stood at its first activation, creeping
// again, as it was then; a tumbling one is put back by its own reset. A leap
// order still on its way (the 1.5 s after "monster1 (4)" was killed) waits
// until the hero has stood 2 s again.
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "game/flow/stage_events.h"

namespace tamburo {

class WaterFrogArmy : public Behaviour, public StageListener {
    TAMBURO_COMPONENT(WaterFrogArmy)
    TAMBURO_CURRENT(WaterFrogArmy)
public:
    static constexpr float kRushStep = 0.2f;        // units per frame at the hero
    static constexpr float kCreepStep = 0.01f;      // units per frame towards the gathering spot
    static constexpr float kLeapOrderDelay = 1.5f;  // seconds from the kill to the boss's leap
    static constexpr float kResetDelay = 3.0f;      // seconds from the kill to the reset
    static constexpr float kContinueGrace = 2.0f;   // seconds after a continue before a leap order goes out

    Handle<Object> targetFocus{"targetFocus"};       // the gathering spot
    Handle<Object> targetPlayer{"targetPlayer"};     // the hero
    bool focus = false;                              // rushing the hero instead of creeping
    bool dead = false;                               // killed, tumbling
    float defaultX = 0, defaultY = 0, defaultZ = 0;  // where a killed frog is put back (world space)

    // Back to creeping, alive. Nothing calls it; a scene event may.
    void StartDefault();

    // A continue that sends the enemies back: to the starting spot, creeping.
    void OnContinue(const ContinueEvent& event) override;

    void reflect(Reflector& r) override;

protected:
    void awake() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;
    void on_trigger_enter(Collider& other) override;
    void on_particle_collision(Object& other) override;

private:
    Handle<Animator> animator{"animator"};          // triggers "attack" (rush) and "dead"
    Handle<Collider> frogCollider{"frogCollider"};  // solid body or trigger volume

    // As the frog stood at its first activation: where a continue puts it back.
    Vec3 startSpot;
    Quat startTurn = Quat::identity();
    bool startSolid = true;
    double continuedAt = -1e9;  // scaled time of the last continue that sent the enemies back

    // Timed sequences, in scaled game time.
    Sequence FrogDead();
    Sequence BossAttack();

    void SetSolid(bool solid);
    bool IsSolid() const;
    void Fire(const char* trigger);
};

}  // namespace tamburo

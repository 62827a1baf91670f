#pragma once
// The launcher. Once started, its loop launches a clone of the shooter's
// fourth child every 3 s (the first 2 s after the start) from the launch
// point, with a rigid body so that it falls, and steers the newest one each
// frame: at `firstTarget` for the first 10 s of the shooting, at way point 2
// while the mouse walks to way point 3, at way point 3 and then the mouse
// itself (the mouse jumps) once it walks to way point 4, else at `target`.
// Older spheres are left to gravity.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/particles/particle_system.h"

namespace tamburo {

class SpawnShootSphere : public Behaviour {
    TAMBURO_COMPONENT(SpawnShootSphere)
    TAMBURO_CURRENT(SpawnShootSphere)
public:
    Handle<Object> monsterTransform{"monsterTransform"};    // the shooter; child 3 is the shot sphere
    Handle<Object> parrent{"parrent"};                      // parent of every launched sphere
    Handle<Object> target{"target"};                        // the aim when no other rule applies
    Handle<Object> firstTarget{"firstTarget"};              // the aim of the first 10 s
    Handle<ParticleSystem> FlameParticle{"FlameParticle"};  // the launch flame
    bool boolFirstTarget = false;

    // A world position of the story scene.
    static constexpr Vec3 kLaunchPoint{31, 58.6f, 15};
    static constexpr float kStep = 2;       // units per frame
    static constexpr float kFinalStep = 3;  // units per frame, the last approach to the mouse
    static constexpr std::size_t kTemplateChild = 3;

    Sequence StartBoom();
    Sequence PopulateSphere();
    Sequence StartBoom1();

    // The sphere steered now; nullptr before the first launch and once it is gone.
    Object* newest() const { return newestSphere.get(); }
    static int final_approach_step() { return index; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    void Launch();
    Handle<Object> newestSphere{"newest sphere"};
    bool shoot = false;
    static inline int index = 1;
};

}  // namespace tamburo

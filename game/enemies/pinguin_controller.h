#pragma once
// The wandering penguin: it walks at `speed` units per second (scaled by the
// frame time) towards one of its waypoints, facing it, and on arriving within
// WPradius picks the next one at random from the game's seeded generator (the
// same one may come again). It dies like the frogs: only from the
// "MagicPlayer" sparks, tumbling, switched off 3 s later; it has no animator
// handling. A penguin without waypoints stands still (logged once).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"

namespace tamburo {

class PinguinController : public Behaviour {
    TAMBURO_COMPONENT(PinguinController)
public:
    std::vector<Handle<Object>> trans;              // the waypoints
    float speed = 0;                                // units per second
    Handle<Collider> frogCollider{"frogCollider"};  // its own, taken at scene start; a trigger once dead

    Sequence FrogDead();

    // Read-outs for tests and tools.
    int heading() const { return current; }
    bool is_dead() const { return dead; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_particle_collision(Object& other) override;

private:
    int current = 0;     // index into trans of the waypoint it heads for (per penguin)
    float WPradius = 1;  // arrival radius
    bool dead = false;
};

}  // namespace tamburo

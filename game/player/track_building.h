#pragma once
// Small behaviours that build and dress the endless-run track.
//  - SpawnEnvironment copies each of its templates once under `parrent`.
//  - testEnvControll lays a straight road of 50 copies of its road template,
//    from z = 0 to z = -98, under `parrent`.
//  - RoadControl, on a road piece, destroys barrel fragments ("break") that touch it.
//  - EnvironmentScript plays its blast when particles of a "Fire Small" hit it.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/particles/particle_system.h"

namespace tamburo {

class SpawnEnvironment : public Behaviour {
    TAMBURO_COMPONENT(SpawnEnvironment)
public:
    std::vector<Handle<Object>> eTransform;  // the templates, copied in order
    Handle<Object> parrent{"parrent"};       // parent of the copies
    int length = 0;                          // not read
    void Populate();
    void reflect(Reflector& r) override;

protected:
    void start() override { Populate(); }
};

class testEnvControll : public Behaviour {
    TAMBURO_COMPONENT(testEnvControll)
public:
    Handle<Object> roadTransform{"roadTransform"};  // its first child is the road-piece template
    Handle<Object> parrent{"parrent"};              // final parent of the road pieces
    static constexpr int kRoadPieces = 50;
    static constexpr float kRoadSpacing = 2;
    void PopulateRoad();
    void reflect(Reflector& r) override;

protected:
    void start() override { PopulateRoad(); }
};

class RoadControl : public Behaviour {
    TAMBURO_COMPONENT(RoadControl)
protected:
    void on_collision_enter(const Collision& c) override;
};

class EnvironmentScript : public Behaviour {
    TAMBURO_COMPONENT(EnvironmentScript)
public:
    Handle<ParticleSystem> BoomParticle{"BoomParticle"};
    std::vector<Particle> enter;  // not read
    void reflect(Reflector& r) override;

protected:
    void start() override;
    void on_particle_collision(Object& other) override;
};

}  // namespace tamburo

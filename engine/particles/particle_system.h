#pragma once
// Particle systems: point particles emitted at a rate or in bursts, moving
// under gravity and optionally colliding with colliders. A hit reports the
// particle-collision callback to the hit object (naming the emitter's object)
// and to the emitter's object (naming the hit object), at most once per pair
// per step. Play starts emission; stop ends it and the particles out live on.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tamburo {

struct Particle {
    Vec3 position;  // world space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
};

class ParticleSystem : public Component {
    TAMBURO_COMPONENT(ParticleSystem)
public:
    // Emission
    float rate = 0;              // particles per second while playing
    int burst = 0;               // particles emitted at once on play()
    float duration = 1;          // seconds of one emission cycle
    bool looping = false;        // a cycle starts again when it ends
    bool play_on_awake = false;
    int max_particles = 500;
    // Each particle
    float speed = 5;             // start speed along the emission direction
    float lifetime = 1;          // seconds
    float size = 0.1f;
    float spread = 15;           // half-angle of the emission cone, degrees, about the object's forward axis
    float gravity = 0;           // multiplier of the world's gravity
    Color color;
    // Collision with colliders (solid and trigger alike)
    bool collision = false;
    float collision_radius = 0.05f;
    bool kill_on_collision = true;

    void play();
    void stop();
    bool is_playing() const { return playing_; }
    // Emission on/off without stopping the system (the particles already out go on).
    bool emission_enabled() const { return emission_; }
    void set_emission_enabled(bool on) { emission_ = on; }
    void emit(int count);
    void clear() { particles_.clear(); }
    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t particle_count() const { return particles_.size(); }

    // Moves, ages and collides the particles (the particle system calls it each frame).
    void advance(float dt);

    void reflect(Reflector& r) override;

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emission_ = true;
    float cycle_time_ = 0;
    float emit_accumulator_ = 0;
};

}  // namespace tamburo

#pragma once
// Particle systems: point particles emitted at a rate or in bursts, moving
// under gravity and optionally colliding with colliders. A hit reports the
// particle-collision callback to the hit object (naming the emitter's object)
// and to the emitter's object (naming the hit object), at most once per pair
// per step. Play starts emission; stop ends it and the particles out live on.
//
// A cycle lasts `duration` seconds: the burst comes at its start, the rate
// emission during it. A looping system starts a new cycle (with a new burst) at
// the end of each; a non-looping one ends its cycle and stays "playing" until its
// last particle has died. Deactivating the object clears the particles and stops
// the system; `play_on_awake` plays it on every activation.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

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
    float rate = 0;        // particles per second while playing
    int burst = 0;         // particles emitted at once on play()
    float duration = 1;    // seconds of one emission cycle
    bool looping = false;  // a cycle starts again when it ends
    bool play_on_awake = false;
    int max_particles = 500;
    // Each particle
    float speed = 5;     // start speed along the emission direction
    float lifetime = 1;  // seconds
    float size = 0.1f;
    float spread = 15;  // half-angle of the emission cone, degrees, about the object's forward axis
    float gravity = 0;  // multiplier of the world's gravity
    Color color;
    // Collision with solid colliders; trigger volumes let particles through. The
    // colliders of the emitter's own object and of its ancestors are never hit.
    bool collision = false;
    float collision_radius = 0.05f;
    bool kill_on_collision = true;

    // Starts a cycle (and its burst) unless one is already running.
    void play();
    // Ends emission; the particles out live on.
    void stop();
    // The most particles these fields can keep alive at once (for the scene's budget).
    double peak_alive() const;
    // True from play() until stop(), or until a non-looping cycle has ended and its particles died.
    bool is_playing() const { return playing_; }
    // Playing and still inside an emission cycle.
    bool is_emitting() const { return playing_ && !cycle_over_; }
    // Emission on/off without stopping the system (the particles already out go on).
    bool emission_enabled() const { return emission_; }
    void set_emission_enabled(bool on) { emission_ = on; }
    // Emits count particles now, playing or not (up to max_particles).
    void emit(int count);
    void clear() { particles_.clear(); }
    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t particle_count() const { return particles_.size(); }

    // Emits, moves, ages and collides the particles over dt scaled seconds, then
    // reports the hits (the particle world calls it each frame).
    void advance(float dt);

    void reflect(Reflector& r) override;

    // A particle hit found during a step, reported once the step is over.
    struct Hit {
        Handle<Object> emitter;  // this system's object
        Handle<Object> other;    // the object whose collider was hit
    };
    // The callbacks of a list of hits, in order; objects gone or switched off meanwhile are skipped.
    static void report(const std::vector<Hit>& hits);

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    friend class ParticleWorld;
    // The step without the callbacks: hits are appended to `hits`.
    void step(float dt, std::vector<Hit>& hits);
    void emit_one(Vec3 origin, Quat rotation);
    void start_cycle();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emission_ = true;
    bool cycle_over_ = false;
    float cycle_time_ = 0;
    float emit_accumulator_ = 0;
};

// The scene's particle systems: every live one is advanced each frame (frame
// step 5) by the scaled frame time; all hits of the frame are reported after
// every system has moved, so a callback that switches objects off cannot
// disturb the walk.
class ParticleWorld : public SceneSystem {
public:
    explicit ParticleWorld(Scene&) {}
    int order() const override { return 20; }
    void frame_step(float dt) override;

    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);
    std::size_t system_count() const;

private:
    std::vector<Handle<ParticleSystem>> systems_;
};

}  // namespace tamburo

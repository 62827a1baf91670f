#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/services.h"
#include "engine/physics/physics.h"

namespace tamburo {

namespace {

// Without a physics world there is no collider to hit, and gravity is the usual one.
constexpr Vec3 kDefaultGravity{0, -9.81f, 0};
// A fast particle's path is tested with spheres at most this many radii apart.
constexpr float kSampleSpacing = 1.0f;
// Bounds the sphere queries for one particle in one step. At a radius of 0.05, a path longer than
// 0.8 still gets 16 samples, spaced wider than one radius.
constexpr int kMaxSamples = 16;

}  // namespace

void ParticleSystem::play() {
    if (!is_live()) return;
    // A finished cycle whose particles are still out does not block a new play: the new burst
    // joins them.
    if (playing_ && !cycle_over_) return;
    start_cycle();
}

void ParticleSystem::start_cycle() {
    playing_ = true;
    cycle_over_ = false;
    cycle_time_ = 0;
    emit_accumulator_ = 0;
    if (emission_) emit(burst);
    // With no duration the burst is the whole cycle; step clears playing_ once its particles have
    // died.
    if (!looping && duration <= 0) cycle_over_ = true;
}

void ParticleSystem::stop() {
    playing_ = false;
    cycle_over_ = false;
    emit_accumulator_ = 0;
}

// Ignores emission_, which the callers inside a cycle check for themselves. What exceeds the room
// left is dropped, not queued.
void ParticleSystem::emit(int count) {
    int room = std::max(0, max_particles - static_cast<int>(particles_.size()));
    count = std::min(count, room);
    if (count <= 0) return;
    Vec3 origin = object().position();
    Quat rotation = object().rotation();
    for (int i = 0; i < count; ++i) emit_one(origin, rotation);
}

void ParticleSystem::emit_one(Vec3 origin, Quat rotation) {
    // Uniform over the spherical cap of half-angle `spread` about +z.
    Random& random = services().random;
    // Equal steps of the cosine cover equal areas of a sphere, so drawing the cosine evenly avoids
    // crowding at the axis. A spread of 0 gives exactly +z, 90 a half sphere, 180 the full sphere.
    // Each particle takes two draws from the shared generator, so changing their number or order
    // shifts what later code draws.
    float cos_spread = std::cos(clamp(spread, 0.0f, 180.0f) * kDeg2Rad);
    float cos_theta = random.range(cos_spread, 1.0f);
    float sin_theta = std::sqrt(std::max(0.0f, 1 - cos_theta * cos_theta));
    float phi = random.range(0.0f, 2 * kPi);
    Vec3 local{sin_theta * std::cos(phi), sin_theta * std::sin(phi), cos_theta};
    Particle p;
    p.position = origin;
    p.velocity = rotation * local * speed;
    p.lifetime = lifetime;
    p.size = size;
    particles_.push_back(p);
}

void ParticleSystem::step(float dt, std::vector<Hit>& hits) {
    // A frozen clock freezes everything, the collision tests included.
    if (dt <= 0) return;
    auto* physics = scene().find_system<PhysicsWorld>();
    Vec3 g = (physics ? physics->gravity : kDefaultGravity) * gravity;

    Object& self = object();
    // Particles meet solid shapes only: a trigger volume (a pickup, a watch
    // zone, a killed frog's body) lets them through, as it lets bodies through.
    auto ignored = [&self](const Collider* c) {
        Object& o = c->object();
        return c->is_trigger() || &o == &self || self.is_descendant_of(&o);
    };
    auto first_touch = [&](Vec3 center, float radius, std::vector<Object*>& out) {
        for (Collider* c : physics->overlap_sphere(center, radius))
            if (!ignored(c)) out.push_back(&c->object());
    };

    std::vector<Object*> hit_this_step;  // one report per hit object per step
    std::vector<Object*> touched;
    float radius = std::max(collision_radius, 0.001f);
    // Survivors are packed to the front in place; kept never passes i, so no unread particle is
    // overwritten.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        Vec3 from = p.position;
        // Velocity changes before position, so this step's gravity already bends this step's path.
        p.velocity += g * dt;
        p.position += p.velocity * dt;

        bool dies = false;
        if (collision && physics) {
            Vec3 path = p.position - from;
            float length = path.length();
            touched.clear();
            // One sphere around the whole path first: most particles touch nothing.
            first_touch((from + p.position) * 0.5f, length * 0.5f + radius, touched);
            // The wide sphere also catches objects beside the path, so its finds are discarded and
            // the path itself is sampled. A length of 0.12 at radius 0.05 gives 3 samples, 0.04
            // apart; the walk ends at the first that touches, so objects further on are not hit.
            if (!touched.empty()) {
                touched.clear();
                int samples =
                    std::clamp(static_cast<int>(std::ceil(length / (radius * kSampleSpacing))), 1, kMaxSamples);
                for (int s = 1; s <= samples && touched.empty(); ++s)
                    first_touch(from + path * (static_cast<float>(s) / samples), radius, touched);
            }
            for (Object* o : touched) {
                if (std::find(hit_this_step.begin(), hit_this_step.end(), o) != hit_this_step.end()) continue;
                hit_this_step.push_back(o);
                hits.push_back({Handle<Object>(&self), Handle<Object>(o)});
            }
            // Depends on the touch, not on a new report: a second particle reaching an already
            // reported object dies too.
            dies = !touched.empty() && kill_on_collision;
        }
        if (!dies) particles_[kept++] = p;
    }
    // Must precede emission, since emit works out its room from the size of this list.
    particles_.resize(kept);

    if (playing_ && !cycle_over_) {
        // Rate emission covers only the part of the step inside the cycle.
        float inside = dt;
        if (!looping && duration > 0) inside = std::max(0.0f, std::min(dt, duration - cycle_time_));
        if (emission_) {
            // The fraction carries over: at 30 per second and steps of 0.02, five steps emit 0, 1,
            // 0, 1 and 1.
            emit_accumulator_ += rate * inside;
            // The tolerance keeps 30/s over half a second at 15, whatever the rounding of the frame times.
            int n = static_cast<int>(emit_accumulator_ + 1e-4f);
            emit_accumulator_ -= static_cast<float>(n);
            emit(n);
        }
        cycle_time_ += dt;
        if (duration > 0 && cycle_time_ >= duration) {
            if (looping) {
                // Keeps the overshoot, so 1.01 in a cycle of 1 restarts at 0.01. A step spanning
                // several cycles still gives one burst.
                cycle_time_ = std::fmod(cycle_time_, duration);
                if (emission_) emit(burst);
            } else {
                cycle_over_ = true;
            }
        }
    }
    // Checked after emission, so particles born in the cycle's last step keep the system playing.
    if (playing_ && cycle_over_ && particles_.empty()) {
        playing_ = false;
        cycle_over_ = false;
    }
}

void ParticleSystem::report(const std::vector<Hit>& hits) {
    // Filters the whole list, where hits of several systems stand together; step has only dropped
    // repeats within one system.
    std::set<std::pair<Object*, Object*>> seen;
    for (auto& h : hits) {
        Object* emitter = h.emitter.get();
        Object* other = h.other.get();
        if (!emitter || !other || !seen.insert({emitter, other}).second) continue;
        // An earlier callback may have switched either side off: that hit is void.
        if (!emitter->active_in_hierarchy() || !other->active_in_hierarchy()) continue;
        other->send_particle_collision(*emitter);
        emitter->send_particle_collision(*other);  // still told if the target switched itself off
    }
}

void ParticleSystem::advance(float dt) {
    std::vector<Hit> hits;
    step(dt, hits);
    report(hits);
}

void ParticleSystem::awake() {}

void ParticleSystem::on_enable() {
    scene().system<ParticleWorld>().add(*this);
    if (play_on_awake) play();
}

// emission_ is left alone, so emission switched off stays off when the object is enabled again.
void ParticleSystem::on_disable() {
    particles_.clear();
    playing_ = false;
    cycle_over_ = false;
    emit_accumulator_ = 0;
    if (auto* world = scene().find_system<ParticleWorld>()) world->remove(*this);
}

double ParticleSystem::peak_alive() const {
    // A burst per cycle that its particles outlive, and the rate's share of one lifetime; never above the cap.
    const double cycles = looping ? std::ceil(lifetime / std::max(duration, 1e-3f)) + 1 : 1;
    const double emitted = std::max(0, burst) * cycles + std::max(0.0f, rate) * lifetime;
    return std::min<double>(std::max(0, max_particles), std::ceil(emitted));
}

void ParticleSystem::reflect(Reflector& r) {
    r.field("rate", rate, ranges::count);
    r.field("burst", burst, ranges::count);
    r.field("duration", duration, ranges::time);
    r.field("looping", looping);
    r.field("playOnAwake", play_on_awake);
    r.field("maxParticles", max_particles, ranges::count);
    r.field("speed", speed, ranges::speed);
    r.field("lifetime", lifetime, ranges::time);
    r.field("size", size, ranges::length);
    r.field("spread", spread);
    r.field("gravity", gravity);
    r.field("color", color);
    r.field("collision", collision);
    r.field("collisionRadius", collision_radius, ranges::length);
    r.field("killOnCollision", kill_on_collision);
    r.uses(Budget::particles, peak_alive(), "maxParticles");
    r.op("Play", &ParticleSystem::play);
    r.op("Stop", &ParticleSystem::stop);
}

// --- ParticleWorld --------------------------------------------------------------

void ParticleWorld::add(ParticleSystem& p) {
    // A system listed twice would be stepped twice a frame.
    for (auto& h : systems_)
        if (h.get() == &p) return;
    systems_.emplace_back(&p);
}

void ParticleWorld::remove(ParticleSystem& p) {
    // Handles whose system is gone are swept out here as well.
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(),
                                  [&](const Handle<ParticleSystem>& h) { return h.get() == &p || !h; }),
                   systems_.end());
}

std::size_t ParticleWorld::system_count() const {
    return static_cast<std::size_t>(std::count_if(systems_.begin(), systems_.end(), [](auto& h) { return bool(h); }));
}

void ParticleWorld::frame_step(float dt) {
    // The walk uses a copy, so adding or removing a system meanwhile cannot invalidate it.
    auto systems = systems_;
    std::vector<ParticleSystem::Hit> hits;
    for (auto& h : systems)
        if (auto* p = h.get(); p && p->is_live()) p->step(dt, hits);
    ParticleSystem::report(hits);
}

}  // namespace tamburo

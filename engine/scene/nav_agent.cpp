/*
 * Moves agents in a straight line over the ground plane towards a destination, with no search for
 * a way round obstacles. Enabling an agent registers it with the scene's NavSystem, whose frame
 * step calls step() on the live ones. set_destination() only records the goal; moving, turning and
 * arriving happen in step(), which drops has_path_ on arrival but keeps the destination, so
 * remaining_distance() still measures to it until reset_path().
 */
#include "engine/scene/nav_agent.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace tamburo {

namespace {

// Steps every agent the scene has enabled, in the order they were first enabled.
class NavSystem : public SceneSystem {
public:
    explicit NavSystem(Scene&) {}

    void add(NavMeshAgent& agent) {
        // Disabling leaves the handle in the list, so enabling again must not add a second one, or
        // the agent would move twice a frame.
        for (auto& h : agents_)
            if (h.get() == &agent) return;
        agents_.emplace_back(&agent);
    }

    void frame_step(float dt) override {
        std::erase_if(agents_, [](const Handle<NavMeshAgent>& h) { return h.empty(); });
        // An agent's step may not add agents, but walk a copy all the same.
        auto agents = agents_;
        for (auto& h : agents)
            if (auto* a = h.get(); a && a->is_live()) a->step(dt);
    }

private:
    std::vector<Handle<NavMeshAgent>> agents_;
};

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

bool NavMeshAgent::set_destination(Vec3 target) {
    if (!is_finite(target)) {
        Log::error("NavMeshAgent on \"" + object().path() + "\": the destination is not a finite point");
        return false;
    }
    destination_ = target;
    has_destination_ = true;
    has_path_ = true;
    return true;
}

void NavMeshAgent::reset_path() {
    has_path_ = false;
    has_destination_ = false;
    velocity_ = {};
}

float NavMeshAgent::remaining_distance() const {
    if (!has_destination_) return 0;
    return flat(destination_ - object().position()).length();
}

void NavMeshAgent::step(float dt) {
    // Cleared first, so that the early returns below leave a standing agent with zero velocity.
    velocity_ = {};
    if (!has_path_ || is_stopped || dt <= 0) return;
    Object& o = object();
    Vec3 here = o.position();
    Vec3 to_go = flat(destination_ - here);
    float left = to_go.length();
    // The small floor lets an agent with stopping distance 0 arrive despite rounding.
    float stop_at = std::max(stopping_distance, 1e-4f);
    if (left <= stop_at) {
        has_path_ = false;
        return;
    }
    Vec3 dir = to_go / left;
    // Stops at the stopping distance rather than past it: with speed 5, dt 0.1, 0.8 left and
    // stopping distance 0.5, the stride is 0.3, not 0.5.
    float stride = std::min(speed * dt, left - std::max(stopping_distance, 0.0f));
    if (stride <= 0) return;
    o.set_position(here + dir * stride);
    velocity_ = dir * (stride / dt);
    Quat facing = Quat::look_rotation(dir);
    o.set_rotation(rotate_towards(o.rotation(), facing, angular_speed * dt));
    if (left - stride <= stop_at) has_path_ = false;
}

void NavMeshAgent::reflect(Reflector& r) {
    r.field("speed", speed, ranges::speed);
    r.field("angularSpeed", angular_speed, ranges::speed);
    r.field("stoppingDistance", stopping_distance, ranges::length);
    r.op("SetDestination", &NavMeshAgent::op_set_destination);
}

void NavMeshAgent::op_set_destination(Object* target) {
    if (!target) {
        error_once("SetDestination: no target object");
        return;
    }
    set_destination(target->position());
}

void NavMeshAgent::on_enable() { scene().system<NavSystem>().add(*this); }

void NavMeshAgent::on_disable() { velocity_ = {}; }

}  // namespace tamburo

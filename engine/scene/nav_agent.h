#pragma once
// A navigation agent: walks its object straight towards a destination on the
// ground plane (its own height is kept), turning to face the way it goes.
// There is no mesh to plan over: the way is a straight line, which is all a
// creature walking a short fixed path needs. Agents move in frame step 5, by
// scaled time (they stand still while the time scale is 0).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tamburo {

class NavMeshAgent : public Component {
    TAMBURO_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;           // units per second
    float angular_speed = 120;    // degrees per second
    float stopping_distance = 0;  // arrives this close to the destination
    bool is_stopped = false;      // holds the agent where it is; the destination is kept

    // Starts walking to target (its height is ignored). False for a point that is not finite.
    bool set_destination(Vec3 target);
    Vec3 destination() const { return destination_; }
    // Forgets the destination; the agent stands.
    void reset_path();
    // True from set_destination until the agent arrives or the path is reset.
    bool has_path() const { return has_path_; }
    // Ground distance left to the destination; 0 without one.
    float remaining_distance() const;
    // Units per second the agent moved in the last frame (zero while standing).
    Vec3 velocity() const { return velocity_; }

    // Frame step 5: one step of walking and turning.
    void step(float dt);

    void reflect(Reflector& r) override;

protected:
    // The binding "SetDestination" (a button sends a creature somewhere): the target object's position.
    void op_set_destination(Object* target);
    void on_enable() override;
    void on_disable() override;

private:
    Vec3 destination_;
    Vec3 velocity_;
    bool has_path_ = false;
    bool has_destination_ = false;
};

}  // namespace tamburo

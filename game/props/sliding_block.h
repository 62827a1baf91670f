#pragma once
// The tilted slide that ObjectAliveCube (along z, every physics step) and
// ObjectAliveCubeHorizontal (along x, every frame) share. A is wayPoints[0]
// (the far end), B wayPoints[1] (the near end, lower on the axis):
//
//   outbound (boolRight): only while at or before A on the axis, move towards A
//     by speed x dt and tilt one way; on reaching A, turn to the return leg.
//   return: only while at or beyond B, on the leg's first step nudge 0.1 units
//     towards B (which takes the block off A), then move away from A by
//     speed x dt and tilt the other way; at or past B, back to outbound.
//
// A block that starts beyond A never moves. With fewer than two waypoints, or
// an empty one, the block stays where it is (logged once).
#include <vector>

#include "engine/core/behaviour.h"

namespace tamburo {

class SlidingBlock : public Behaviour {
public:
    std::vector<Handle<Object>> wayPoints;  // 0: the far end A; 1: the near end B; more are ignored
    Handle<Object> player{"player"};        // filled with "MousePlayer" when empty; nothing else uses it
    Handle<Object> eyes{"eyes"};            // nothing reads it
    float speed = 2;                        // units per second

    bool outbound() const { return boolRight; }

    void reflect(Reflector& r) override;

protected:
    enum class Axis { x, z };
    SlidingBlock(Axis axis, Vec3 outbound_tilt, Vec3 return_tilt)
        : axis_(axis), outbound_tilt_(outbound_tilt), return_tilt_(return_tilt) {}
    void start() override;
    // One move over dt seconds.
    void Slide(float dt);

private:
    float along(Vec3 p) const { return axis_ == Axis::z ? p.z : p.x; }
    // Where the block heads for: the whole point along z, only its x along x.
    Vec3 aim(Vec3 waypoint, Vec3 self) const { return axis_ == Axis::z ? waypoint : Vec3{waypoint.x, self.y, self.z}; }

    Axis axis_;
    Vec3 outbound_tilt_, return_tilt_;
    float rotSpeed = 0;     // nothing reads it
    bool boolRight = true;  // true: outbound towards A; false: return towards B
    int valid = 0;          // 0 until the return leg has taken its first step
};

}  // namespace tamburo

/*
 * Moves a block back and forth between two waypoints, one step per Slide call, with boolRight
 * choosing the leg. Both legs end on a comparison of one coordinate, not on reaching a point. The
 * waypoints' positions are read on each call, so the path follows them if they move.
 */
#include "game/props/sliding_block.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/names.h"

namespace tamburo {

void SlidingBlock::reflect(Reflector& r) {
    r.field("wayPoints", wayPoints);
    r.field("player", player);
    r.field("eyes", eyes);
    r.field("speed", speed);
}

void SlidingBlock::start() {
    boolRight = true;
    if (!player) player = scene().find(names::object::MousePlayer);
}

void SlidingBlock::Slide(float dt) {
    Object* a = wayPoints.size() > 0 ? wayPoints[0].get() : nullptr;
    Object* b = wayPoints.size() > 1 ? wayPoints[1].get() : nullptr;
    if (!a || !b) {
        warn_once("wayPoints needs two ends (far end first), it has " + std::to_string(wayPoints.size()) +
                  (wayPoints.size() >= 2 ? " with an empty one" : "") + "; the block stays where it is");
        return;
    }
    Object& self = object();
    const Vec3 pa = a->position();
    const Vec3 pb = b->position();
    if (boolRight) {
        if (along(self.position()) > along(pa)) return;
        self.set_position(move_towards(self.position(), aim(pa, self.position()), speed * dt));
        self.set_rotation(Quat::euler(outbound_tilt_));
        if (along(self.position()) >= along(pa)) {
            boolRight = false;
            // Arms the nudge for the return leg that starts with the next call.
            valid = 0;
        }
        return;
    }
    if (along(self.position()) < along(pb)) return;
    if (valid == 0) {
        valid = 1;
        // Exactly at A the vector away from A has no length and so no direction; this small step
        // gives it one.
        self.set_position(move_towards(self.position(), aim(pb, self.position()), 0.1f));
    }
    const Vec3 from = aim(pa, self.position());
    // The block is pushed away from A, not drawn to B, so it may pass B by part of a step: 0.04
    // units at speed 2 and dt 0.02.
    self.set_position(self.position() + (self.position() - from).normalized() * (speed * dt));
    self.set_rotation(Quat::euler(return_tilt_));
    if (along(self.position()) <= along(pb)) boolRight = true;
}

}  // namespace tamburo

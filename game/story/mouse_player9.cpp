/*
 * Moves a mouse by phases: a walk to one point until it touches a wall, then a tumbling flight,
 * then nothing more. update reads the phase from target1 each frame, while the collision starts
 * MoveParent, which switches to the flight and hands over to StartTarget1 for the end. A started
 * MoveParent9 with its new parent set must exist by the knock.
 */
#include "game/story/mouse_player9.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "game/names.h"
#include "game/story/move_parent9.h"
#include "game/story/story_time.h"

namespace tamburo {

void MousePlayer9::start() { target1 = 0; }

void MousePlayer9::update() {
    if (time_stands_still(engine().time)) return;
    Object& self = object();
    if (target1 == 0) {
        if (Object* point = optional(TargetAction1, "it stands where it is"))
            self.set_position(move_towards(self.position(), point->position(), kWalkStep));
    } else if (target1 == 1) {
        if (Object* point = optional(TargetAction2, "it only rises"))
            self.set_position(move_towards(self.position(), point->position(), kDriftStep));
        // Scaled by time, unlike the fixed drift step above: 5 * 0.02 s is 0.1 units up and 0.1
        // left.
        const float fly = kFlySpeed * engine().time.delta_time;
        self.translate(Vec3::up() * fly + Vec3::left() * fly);
        self.rotate({kSpin, 0, 0});
    }
}

void MousePlayer9::on_collision_enter(const Collision& c) {
    if (c.other && c.other->tag == names::tag::wall) run(MoveParent());
}

Sequence MousePlayer9::MoveParent() {
    // Set before the wait, so the walk ends with the knock and not 0.1 s later.
    target1 = 1;
    co_await wait(0.1f);
    MoveParent9& moved = *MoveParent9::current;
    moved.object().set_parent(&*moved.targetParent, true);
    run(StartTarget1());
}

Sequence MousePlayer9::StartTarget1() {
    co_await wait(2);
    target1 = 2;
    object().set_active(false);
}

void MousePlayer9::reflect(Reflector& r) {
    r.field("TargetAction1", TargetAction1);
    r.field("TargetAction2", TargetAction2);
}

}  // namespace tamburo

/*
 * Loops a swim: each update() steps towards the target, and the frame that arrives also puts the
 * turtle at a start point. The member i alternates between 1 and 2 to choose it, based on the
 * point start() worked out. StartJump is a separate loop that changes only the body's vertical
 * velocity.
 */
#include "game/props/turtle_control.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"

namespace tamburo {

namespace {
constexpr float kSwimStep = 0.11f;  // units per frame, whatever the frame time
constexpr float kSecondStartDrop = 0.2f;
}  // namespace

void TurtleControl::reflect(Reflector& r) {
    r.field("targetFocus", targetFocus);
    r.field("defaultPosition", defaultPosition);
    r.field("x", x);
    r.field("y", y);
    r.field("z", z);
    r.field("JumpForce", JumpForce);
}

void TurtleControl::start() {
    rigidbody = object().get_component<Rigidbody>();
    const Vec3 own = object().position();
    originalPos = {own.x, own.y, defaultPosition->position().z};
}

void TurtleControl::update() {
    // Not in slow motion either: the swim is a step per frame made for full speed.
    if (engine().time.time_scale != 1) return;
    Object& turtle = object();
    const Vec3 target = targetFocus->position();
    turtle.set_position(move_towards(turtle.position(), target, kSwimStep));
    // Works because move_towards stops exactly on the target instead of passing it.
    if (turtle.position() != target) return;
    if (i == 1) {
        turtle.set_position(originalPos);
        i = 2;
    } else {
        // With originalPos (0, 1, -10), x 2 and z 3 this is (-2, 0.8, -13).
        turtle.set_position({originalPos.x - x, originalPos.y - kSecondStartDrop, originalPos.z - z});
        i = 1;
    }
}

Sequence TurtleControl::StartJump() {
    co_await wait(2);
    const Vec3 v = rigidbody->velocity();
    rigidbody->set_velocity({v.x, JumpForce, v.z});
    run(StartJump());
}

}  // namespace tamburo

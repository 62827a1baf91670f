#include "game/props/follow_target.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/names.h"

namespace tamburo {

void FollowTarget::reflect(Reflector& r) { r.field("target", target); }

void FollowTarget::start() {
    current = this;
    target = scene().find(names::object::Player);
    // Checked every frame: one line per scene load and burger, not one a frame.
    if (!target)
        warn_once(std::string("the scene has no active object named \"") + names::object::Player +
                  "\" to follow; it stays where it is");
}

void FollowTarget::update() {
    // Without a target the object stays where it is.
    Object* to = target.get();
    if (!to) return;
    Object& self = object();
    self.set_position(move_towards(self.position(), to->position(), kStep));
}

}  // namespace tamburo

/*
 * Finds an actor's components and applies poses and headings to its object; take_components()
 * fills the handle that set_bool() reads.
 */
#include "game/story/story_actor.h"

#include "engine/core/object.h"

namespace tamburo {

void StoryActor::take_components() {
    animator = object().get_component<Animator>();
    body = object().get_component<Rigidbody>();
}

void StoryActor::set_bool(const char* parameter, bool on) {
    if (Animator* a = optional(animator, "its poses do not change")) a->set_bool(parameter, on);
}

void StoryActor::turn_to_heading(float degrees) { object().set_rotation(Quat::euler(0, degrees, 0)); }

void StoryActor::face(Vec3 point) {
    Object& self = object();
    Vec3 here = self.position();
    // Standing on the point: keep the heading rather than turn to nowhere.
    if (Vec3(point.x - here.x, 0, point.z - here.z).sqr_length() < 1e-8f) return;
    // The target takes the actor's own height: seen from (0, 1, 0), a point at (3, 5, 4) becomes
    // (3, 1, 4).
    self.look_at({point.x, here.y, point.z});
}

}  // namespace tamburo

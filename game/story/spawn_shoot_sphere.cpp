/*
 * Launches spheres in a loop and steers the latest one. StartBoom, PopulateSphere and StartBoom1
 * run one another in a ring, each after a 1 s wait, so the loop goes on by itself once entered.
 * Launch leaves its clone in newestSphere, and update pulls that sphere towards an aim chosen from
 * boolFirstTarget and the mouse's stage flags. index counts steered frames of the mouse's last
 * walk; it is static, so it outlives the instance and start has to set it back.
 */
#include "game/story/spawn_shoot_sphere.h"

#include <string>

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "game/story/mouse_action_story.h"
#include "game/story/story_names.h"
#include "game/story/story_time.h"

namespace tamburo {

namespace param = names::story;

void SpawnShootSphere::start() {
    index = 1;
    boolFirstTarget = false;
    shoot = false;
    current = this;
}

Sequence SpawnShootSphere::StartBoom() {
    shoot = false;
    co_await wait(1);
    run(PopulateSphere());
}

Sequence SpawnShootSphere::PopulateSphere() {
    co_await wait(1);
    Launch();
    run(StartBoom1());
}

Sequence SpawnShootSphere::StartBoom1() {
    shoot = false;
    co_await wait(1);
    run(StartBoom());
}

void SpawnShootSphere::Launch() {
    Object* shooter = optional(monsterTransform, "nothing is launched");
    // Returning skips this launch only: PopulateSphere still runs StartBoom1, so the ring keeps
    // turning and the next round tries again.
    if (!shooter) return;
    Object* shot = shooter->child(kTemplateChild);
    if (!shot) {
        warn_once("the shooter \"" + shooter->path() + "\" has " + std::to_string(shooter->child_count()) +
                  " children and no fourth one to launch; nothing is launched");
        return;
    }
    Object* clone = scene().instantiate(*shot, shooter);
    if (Object* parent = optional(parrent, "launched spheres stay under the shooter")) clone->set_parent(parent, true);
    clone->set_position(kLaunchPoint);
    newestSphere = clone;
    shoot = true;
    // The template may bring its own body, which the clone then keeps.
    if (!clone->get_component<Rigidbody>()) clone->add_component<Rigidbody>();
    if (ParticleSystem* flame = optional(FlameParticle, "the launch shows no flame")) {
        flame->object().set_active(true);
        flame->play();
    }
}

void SpawnShootSphere::update() {
    Object* sphere = newestSphere.get();
    // A sphere can be marked for destruction while the handle still finds it, so both are checked
    // before it is moved.
    if (!sphere || sphere->destroy_pending() || time_stands_still(engine().time)) return;
    MouseActionStory* mouse = MouseActionStory::current.get();
    Object* aim = nullptr;
    float step = kStep;
    // The order is a ranking: the first-target flag wins over the mouse's stages, and `target` is
    // left for when none of them applies.
    if (boolFirstTarget) {
        aim = firstTarget.get();
    } else if (mouse && mouse->targetAction3Bool) {
        aim = mouse->TargetAction2.get();
    } else if (mouse && mouse->targetAction4Bool) {
        // Each steered frame takes one case: way point 3 first, then the mouse at 2 units a frame,
        // then the mouse at 3. index stops at 4, so the default case carries on the chase without
        // setting the jump parameters again.
        switch (index) {
            case 1:
                mouse->set_bool(param::jump, false);
                aim = mouse->TargetAction3.get();
                break;
            case 2:
                aim = &mouse->object();
                break;
            case 3:
                aim = &mouse->object();
                step = kFinalStep;
                mouse->set_bool(param::jump, false);
                mouse->set_bool(param::jump1, true);
                break;
            default:
                aim = &mouse->object();
                step = kFinalStep;
                break;
        }
        if (index < 4) ++index;
    } else {
        aim = target.get();
    }
    if (!aim) {
        warn_once("the steered sphere has nothing to aim at; it falls freely");
        return;
    }
    sphere->set_position(move_towards(sphere->position(), aim->position(), step));
}

void SpawnShootSphere::reflect(Reflector& r) {
    r.field("monsterTransform", monsterTransform);
    r.field("parrent", parrent);
    r.field("target", target);
    r.field("firstTarget", firstTarget);
    r.field("FlameParticle", FlameParticle);
    r.field("boolFirstTarget", boolFirstTarget);
}

}  // namespace tamburo

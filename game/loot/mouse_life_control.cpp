/*
 * Handles a life pickup from scene start to its removal. start() finds and silences the sparkles,
 * the trigger plays them when an object tagged "Player" enters, and the static TakeLife() later
 * gives the life. RecordedKey() ties that to the save by turning the active scene and the object's
 * name into a key.
 */
#include "game/loot/mouse_life_control.h"

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/flow/game_control.h"
#include "game/names.h"

namespace tamburo {

namespace key = names::key;
namespace scene_name = names::scene;

void MouseLifeControl::reflect(Reflector& r) { r.field("mouseParticle", mouseParticle); }

void MouseLifeControl::start() {
    mouseParticle.reset();
    // An inactive direct child is passed over with everything below it. The search ends at the
    // first hit, so child order decides when there are several systems.
    for (Object* child : object().children())
        if (child->active_self())
            if (auto* p = child->get_component_in_children<ParticleSystem>()) {
                mouseParticle = p;
                break;
            }
    if (mouseParticle)
        mouseParticle->stop();
    else
        warn_once("no particle system among its children");
}

void MouseLifeControl::on_trigger_enter(Collider& other) {
    if (other.object().tag != names::tag::Player) return;
    // Only the sparkles: the pickup is recorded when the life is given (TakeLife).
    if (ParticleSystem* p = mouseParticle.get()) p->play();
}

void MouseLifeControl::TakeLife(Object& pickup) {
    ProgressStore& store = pickup.scene().engine().store();
    ProgressStore::Batch save(store);
    pickup.destroy();
    GameControl::current->AddLife(1);
    if (auto* control = pickup.get_component<MouseLifeControl>())
        if (const char* k = control->RecordedKey()) store.set_int(k, 1);
    store.save();
}

// Names are compared whole: "MouseLife_new1" gives Stage6_Life2 in "Game_6" but nullptr in
// "Game_2", and TakeLife() then writes no key.
const char* MouseLifeControl::RecordedKey() const {
    const std::string here = engine().active_scene_name();
    const std::string& name = object().name;
    const bool first = name == names::object::MouseLife_new;
    if (here == scene_name::Game_1) return key::Stage1_Life1;  // whatever the pickup's name
    if (here == scene_name::Game_2) return first ? key::Stage2_Life1 : nullptr;
    if (here == scene_name::Game_5) return first ? key::Stage5_Life1 : nullptr;
    if (here == scene_name::Game_6) {
        if (first) return key::Stage6_Life1;
        if (name == names::object::MouseLife_new1) return key::Stage6_Life2;
    }
    return nullptr;
}

}  // namespace tamburo

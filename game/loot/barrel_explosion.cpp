#include "game/loot/barrel_explosion.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/scene/mesh_renderer.h"
#include "game/flow/game_control.h"
#include "game/loot/drop_item.h"
#include "game/loot/hide_item.h"
#include "game/names.h"

namespace tamburo {

void BarrelExplosion::reflect(Reflector& r) {
    r.field("barrelTransform", barrelTransform);
    r.field("cubeSize", cubeSize, ranges::length);
    r.field("cubeInRow", cubeInRow, ranges::count);
    r.field("materialPlace", materialPlace);
    r.field("dropItem", dropItem);
    r.field("explosionForce", explosionForce, ranges::force);
    r.field("explosionRadius", explosionRadius, ranges::length);
    r.field("explosionUpWard", explosionUpWard, ranges::force);
    r.field("barrelSFX", barrelSFX);
    r.op("Explode", &BarrelExplosion::Explode);
}

void BarrelExplosion::start() {
    current = this;
    cubesPivotDistance = cubeSize * static_cast<float>(cubeInRow) * 0.5f;
    cubePivot = {cubesPivotDistance, cubesPivotDistance, cubesPivotDistance};
}

void BarrelExplosion::Explode(Object* barrel) {
    if (!barrel) {
        error_once("Explode was given no barrel");
        return;
    }
    // Loot first. A breaker without its loot table still bursts and pushes.
    DropItem* loot = dropItem ? dropItem->get_component<DropItem>() : nullptr;
    if (loot) {
        loot->CalculateLoot(barrel);
    } else {
        error_once("dropItem " + (dropItem ? "\"" + dropItem->path() + "\" has no DropItem" : std::string("is empty")) +
                   "; the barrel drops nothing");
    }

    int rows = cubeInRow;
    if (rows > kMaxCubeInRow) {
        // cubeInRow^3 objects: a slip of the designer's finger would stall the game.
        error_once("cubeInRow " + std::to_string(cubeInRow) + " is more than " + std::to_string(kMaxCubeInRow) +
                   "; bursting into " + std::to_string(kMaxCubeInRow) + " a row");
        rows = kMaxCubeInRow;
    }
    if (barrelTransform) {
        const float lift = pileLift(*barrel, rows);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < rows; ++j)
                for (int k = 0; k < rows; ++k) createPlace(*barrel, i, j, k, lift);
    } else if (cubeInRow > 0) {
        error_once("barrelTransform is empty; the barrel bursts without fragments");
    }

    // The push reaches the new fragments too, and anything else with a body in range.
    const Vec3 at = barrel->position();
    for (Collider* c : physics::overlap_sphere(scene(), at, explosionRadius))
        if (auto* body = c->object().get_component<Rigidbody>())
            body->add_explosion_force(explosionForce, at, explosionRadius, explosionUpWard);
}

float BarrelExplosion::pileLift(Object& col, int rows) const {
    // A low barrel (the bounce drum) would put its lowest fragments inside the
    // ground, where the solver keeps pushing them out for many seconds: the
    // whole pile is raised until its lowest row clears the ground under the barrel.
    const float bottom = col.position().y - cubePivot.y - cubeSize * 0.5f;
    const float reach = cubePivot.y + cubeSize * static_cast<float>(rows);
    RaycastHit ground;
    if (!physics::raycast(scene(), col.position(), Vec3::down(), reach, ground, col.get_component<Collider>()))
        return 0;
    return std::max(0.0f, ground.point.y + kFragmentClearance - bottom);
}

void BarrelExplosion::createPlace(Object& col, int x, int y, int z, float lift) {
    Object* piece = create_primitive(scene(), PrimitiveType::cube);
    piece->set_parent(barrelTransform.get(), /*keep_world=*/true);
    piece->name = names::object::BarrelBreak;
    piece->tag = names::tag::break_;
    piece->set_position(col.position() + Vec3{cubeSize * static_cast<float>(x) - cubePivot.x,
                                              cubeSize * static_cast<float>(y) - cubePivot.y + lift,
                                              cubeSize * static_cast<float>(z) - cubePivot.z});
    piece->set_local_scale({cubeSize, cubeSize, 0.005f});
    piece->get_component<MeshRenderer>()->color = materialPlace;
    // The plates of a row stand edge to edge: a shape a little smaller than the
    // plate leaves them clear of each other, so that they start apart and settle.
    piece->get_component<BoxCollider>()->size = {kFragmentShape, kFragmentShape, 1};
    auto* body = piece->add_component<Rigidbody>();
    body->set_mass(cubeSize);
    // Fragments go through each other. Thin plates that land on each other rock
    // on their edges without end, and a pile touching them never comes to rest;
    // alone each plate lies flat on whatever it falls on and soon sleeps.
    body->pass_group = kFragmentPassGroup;
}

Sequence BarrelExplosion::barrelDestroy() {
    // The sequence runs on its caller: this breaker may be gone when it wakes.
    Handle<BarrelExplosion> self = this;
    co_await wait(3.0f);
    if (!self) co_return;
    Object* fragments = barrelTransform.get();
    if (!fragments || fragments->child_count() == 0) co_return;
    const std::vector<Object*> children = fragments->children();
    for (Object* child : children) child->destroy();
}

void BarrelExplosion::ChangeBarrel(const std::shared_ptr<AudioClip>& clip) {
    barrelSFX->clip = clip;
    barrelSFX->play();
}

void BarrelExplosion::on_particle_collision(Object& other) {
    if (other.name != names::object::MagicPlayer) return;
    // The emitter sits on the hero: the hero's z is what counts. Only z is compared.
    const Object* from = other.parent() ? other.parent() : &other;
    const int dz = round_to_int(from->position().z - object().position().z);
    if (dz >= -1 && dz <= 1) {
        // A stage without its controller still breaks the barrel, silently.
        if (GameControl* control = GameControl::current.get()) {
            if (barrelSFX)
                ChangeBarrel(control->barrellClip);
            else
                warn_once("barrelSFX is empty; the break is silent");
        } else {
            warn_once("no stage controller (GameControl.current) to give the barrel sound");
        }
        Explode(&object());
        object().set_active(false);
    }
    // The guarded way opens even when the hero was too far away to break the barrel.
    const std::string here = engine().active_scene_name();
    if (object().name == names::object::BarrelObstacles &&
        (here == names::scene::Game_3 || here == names::scene::Game_6)) {
        // Without the stage's HideItem the barrel still breaks; the way has nobody to open it.
        if (HideItem* hide = HideItem::current.get())
            hide->BarrellObstacles(1);
        else
            warn_once("no HideItem (HideItem.current) to open the way that \"BarrelObstacles\" guards");
    }
}

}  // namespace tamburo

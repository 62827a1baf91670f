/*
 * Bursts a cube of small spheres, clears it and starts over. StartExplode waits, calls Explode and
 * runs sphereDestroy, which waits, destroys the spheres and runs StartExplode again. The spheres
 * hang under sphereTransform, which is also how the clearing finds them, so other children of that
 * object are destroyed with them. Explode is registered as an operation too; called that way it
 * makes and throws spheres without starting a clearing of its own.
 */
#include "game/story/sphere_explosion.h"

#include <algorithm>
#include <string>

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/scene/mesh_renderer.h"
#include "game/names.h"

namespace tamburo {

namespace {
constexpr float kFirstWait = 1;  // seconds before each burst
constexpr float kClearWait = 8;  // seconds of loose spheres before the clearing
}  // namespace

void SphereExplosion::reflect(Reflector& r) {
    r.field("sphereTransform", sphereTransform);
    r.field("sphereSize", sphereSize, ranges::length);
    r.field("sphereInRow", sphereInRow, ranges::count);
    r.field("materialPlace", materialPlace);
    r.field("explosionForce", explosionForce, ranges::force);
    r.field("explosionRadius", explosionRadius, ranges::length);
    r.field("explosionUpWard", explosionUpWard, ranges::force);
    // One cube at a time: the next comes after the last is cleared.
    const double edge = std::min(std::max(sphereInRow, 0), kMaxSphereInRow);
    // Clamped to the same limit as in Explode, with a negative count taken as 0, so the budget
    // matches what a burst makes: 4 a row counts as 64.
    r.uses(Budget::spheres, edge * edge * edge, "sphereInRow");
    r.op("Explode", &SphereExplosion::Explode);
}

void SphereExplosion::start() {
    current = this;
    // Half the cube's edge: 5 spheres of size 0.2 make an edge of 1, so the pivot is 0.5 on each
    // axis.
    spheresPivotDistance = sphereSize * static_cast<float>(sphereInRow) * 0.5f;
    spherePivot = {spheresPivotDistance, spheresPivotDistance, spheresPivotDistance};
    run(StartExplode(kFirstWait));
}

Sequence SphereExplosion::StartExplode(float x) {
    co_await wait(x);
    Explode();
    run(sphereDestroy());
}

void SphereExplosion::Explode() {
    int rows = sphereInRow;
    if (rows > kMaxSphereInRow) {
        // sphereInRow^3 bodies: a slip of the designer's finger would stall the game.
        error_once("sphereInRow " + std::to_string(sphereInRow) + " is more than " + std::to_string(kMaxSphereInRow) +
                   "; bursting " + std::to_string(kMaxSphereInRow) + " a row");
        rows = kMaxSphereInRow;
    }
    if (rows > 0 && !sphereTransform) {
        error_once("sphereTransform is empty; no spheres are made");
        // Only the making of spheres is skipped; the push below still reaches bodies already in
        // range.
        rows = 0;
    }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < rows; ++j)
            for (int k = 0; k < rows; ++k) createPlace(i, j, k);

    const Vec3 at = object().position();
    // The push takes in every attached body the overlap finds, not just the new spheres, so other
    // loose objects within the radius are thrown as well.
    for (Collider* c : physics::overlap_sphere(scene(), at, explosionRadius))
        if (Rigidbody* body = c->attached_rigidbody())
            body->add_explosion_force(explosionForce, at, explosionRadius, explosionUpWard, ForceMode::impulse);
}

void SphereExplosion::createPlace(int x, int y, int z) {
    Object* sphere = create_primitive(scene(), PrimitiveType::sphere);
    sphere->set_parent(sphereTransform.get(), /*keep_world=*/true);
    sphere->tag = names::tag::monster;
    // Grid positions count from the corner at -spherePivot: with 5 a row at size 0.2, index 0 lies
    // at -0.5 from this object and index 4 at 0.3.
    sphere->set_position(object().position() +
                         Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)} * sphereSize -
                         spherePivot);
    // This scale is local, so the scale of sphereTransform multiplies it.
    sphere->set_local_scale({sphereSize, sphereSize, sphereSize});
    MeshRenderer* look = sphere->get_component<MeshRenderer>();
    look->color = materialPlace;
    // Hundreds of small spheres: few faces each, which a software renderer can afford.
    look->mesh = "sphere_coarse";
    sphere->add_component<Rigidbody>()->set_mass(sphereSize);
}

Sequence SphereExplosion::sphereDestroy() {
    co_await wait(kClearWait);
    Object* spheres = sphereTransform.get();
    // With nothing to clear the cycle ends here, so a sphereInRow of 0 gives one push and no
    // repeat.
    if (!spheres || spheres->child_count() == 0) co_return;
    // The list is copied first, so that destroying children cannot disturb the loop over them.
    const std::vector<Object*> children = spheres->children();
    for (Object* child : children) child->destroy();
    run(StartExplode(kFirstWait));
}

}  // namespace tamburo

/*
 * Fills the scene with copies of one template, one for each row of a fixed table of positions and
 * headings. PopulateMonster resolves the template and the optional new parent first, then copies,
 * reparents and places row by row. Without a template nothing is copied.
 */
#include "game/enemies/spawn_monster.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace tamburo {

// Rows 11 and 12 stand at the same x and z, one 0.2 above the other.
const std::array<SpawnMonster::Spot, 25> SpawnMonster::kSpots = {{
    {{-0.52f, 2.8f, -41.05f}, 180},  {{-14, 3.8f, -72.6f}, -165},     {{-13.9f, 4, -115.9f}, 180},
    {{0.89f, 4, -58.15f}, 180},      {{11.54f, 3.2f, -64.52f}, 170},  {{-9.46f, 4, -49.41f}, 190},
    {{-10.88f, 3.1f, -41.05f}, 195}, {{-13.88f, 2.8f, -61.05f}, 195}, {{-12.88f, 3.3f, -47.05f}, -170},
    {{16.88f, 3.5f, -78.05f}, 170},  {{0.88f, 3, -70.05f}, 180},      {{0.88f, 2.8f, -70.05f}, 180},
    {{-0.9f, 3.6f, -109.3f}, 180},   {{-6, 3.5f, -88.9f}, -170},      {{7.8f, 3.8f, -85.9f}, 170},
    {{5.8f, 2.8f, -115.5f}, 170},    {{20.1f, 2.8f, -113.5f}, 170},   {{-8.3f, 3.8f, -111.2f}, 180},
    {{7.6f, 3, -55}, 170},           {{5.5f, 3.5f, -72.9f}, 170},     {{11.2f, 3.3f, -98.8f}, 170},
    {{-10, 2.8f, -98.8f}, 170},      {{11, 3.8f, -120.8f}, 170},      {{0, 3.5f, -80.8f}, 170},
    {{2, 2.8f, -60.8f}, 170},
}};

void SpawnMonster::reflect(Reflector& r) {
    r.field("monsterTransform", monsterTransform);
    r.field("parrent", parrent);
}

void SpawnMonster::PopulateMonster() {
    Object* holder = optional(monsterTransform, "no monster is copied");
    if (!holder) return;
    Object* monster = holder->child(0);
    if (!monster) {
        warn_once("monsterTransform \"" + holder->path() + "\" has no child to copy; no monster is copied");
        return;
    }
    Object* under = optional(parrent, "the copies stay under monsterTransform");
    for (const Spot& spot : kSpots) {
        // The template was picked before the loop, so copies added under the same holder cannot
        // become the source.
        Object* copy = scene().instantiate(*monster, holder);
        if (under) copy->set_parent(under, true);
        // Set after the reparenting, so the row's position is the last one given, whichever parent
        // the copy has.
        copy->set_position(spot.position);
        const Vec3 e = copy->euler_angles();
        // Only y is replaced: a copy at (10, 40, 0) in a row with yaw -165 ends at (10, -165, 0).
        copy->set_euler_angles({e.x, spot.yaw, e.z});
    }
}

}  // namespace tamburo

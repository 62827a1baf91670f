// Round shadows: the ground found straight below a caster, the disc's fading
// with height, and the hero's shadow as the screen shows it.
#include "engine/scene/blob_shadow.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/render/blob_shadows.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_file.h"
#include "render_fixture.h"

namespace tamburo::test {
namespace {

TEST(GroundBelow, FindsTheTopOfWhatLiesStraightBelow) {
    struct Case {
        const char* name;
        Primitive mesh;
        // Places the mesh in the world; the test hands its inverse to the search.
        glm::mat4 model;
        glm::vec3 origin;
        bool hit;
        // World units from the origin down to the surface, looked at only when a hit is expected.
        float distance;
        // Straight up unless a case says otherwise; only the sloping floor does.
        glm::vec3 normal{0, 1, 0};
    };
    const glm::mat4 one(1);
    // Turning 30 degrees about x leans the up direction towards +z, to (0, cos 30, sin 30), the
    // normal the slope case expects.
    const glm::mat4 tilted = glm::rotate(one, glm::radians(30.0f), glm::vec3(1, 0, 0));
    // The cube is 1 high about its middle, so its top is at 0.5 and a start at 3 gives 2.5.
    // Stretched to 2 high and moved up 1, its top is at 2, and 5 - 2 = 3. The tilted slab is 0.1
    // thick above its middle, which measured straight down is 0.1 / cos 30, about 0.115. From 9
    // the top is 8.5 away, beyond the reach of 5 used below.
    const Case cases[] = {
        {"a floor tile 2 below", Primitive::plane, one, {3, 2, -4}, true, 2},
        {"beside the tile", Primitive::plane, one, {6, 2, 0}, false, 0},
        {"a box whose top is 0.5 up", Primitive::cube, one, {0.2f, 3, 0}, true, 2.5f},
        {"a stretched, moved box",
         Primitive::cube,
         glm::scale(glm::translate(one, {0, 1, 0}), {4, 2, 4}),
         {1.5f, 5, 1},
         true,
         3},
        {"a box on the tilted floor's slope",
         Primitive::cube,
         tilted * glm::scale(one, {4, 0.2f, 4}),
         {0, 3, 0},
         true,
         3 - 0.1f / std::cos(glm::radians(30.0f)),
         {0, std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f))}},
        {"a box too far down", Primitive::cube, one, {0, 9, 0}, false, 0},
        {"from inside the box", Primitive::cube, one, {0, 0.2f, 0}, false, 0},
        {"a face too steep is a wall, no ground",
         Primitive::cube,
         glm::rotate(one, glm::radians(80.0f), glm::vec3(0, 0, 1)) * glm::scale(one, {4, 0.2f, 4}),
         {0, 3, 0},
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start values that no expected hit has, so a hit that leaves its results unset fails.
        float distance = -1;
        glm::vec3 normal(0);
        const bool hit = ground_below(glm::inverse(c.model), c.mesh, c.origin, 5, distance, normal);
        ASSERT_EQ(hit, c.hit);
        if (!hit) continue;
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        EXPECT_NEAR(normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(normal.z, c.normal.z, 1e-4f);
    }
}

TEST(ShadowDisc, FadesAndShrinksWithHeightAndIsGoneAtTheTop) {
    BlobShadow shadow;
    shadow.radius = 0.5f;
    shadow.height = 2;
    shadow.darkness = 0.6f;
    // The last argument is the height above the ground. With a fading height of 2, the three discs
    // stand at none, half and all of it; the middle one is only held to be fainter and smaller,
    // not to an exact curve.
    const ShadowDisc ground = shadow_disc(shadow, {0, 0, 0}, {0, 1, 0}, 0);
    const ShadowDisc half = shadow_disc(shadow, {0, 0, 0}, {0, 1, 0}, 1);
    const ShadowDisc top = shadow_disc(shadow, {0, 0, 0}, {0, 1, 0}, 2);
    EXPECT_FLOAT_EQ(ground.alpha, 0.6f);
    EXPECT_FLOAT_EQ(ground.radius, 0.5f);
    EXPECT_LT(half.alpha, ground.alpha);
    EXPECT_LT(half.radius, ground.radius);
    EXPECT_FLOAT_EQ(top.alpha, 0);
}

const Color kSky{0.2f, 0.4f, 0.8f, 1};
// Green is 3.6 times red and blue here, and darkening all three alike keeps that ratio, so shaded
// floor still passes the hue test below. The sky, with more blue than green, does not.
const Color kFloor{0.25f, 0.9f, 0.25f, 1};

class HeroShadowTest : public RenderTest {
protected:
    // The ground around the hero's feet, seen from straight above: how many
    // pixels are the floor's green darkened, and by how much altogether.
    struct Shade {
        int pixels = 0;
        int darkness = 0;
        // The largest loss of green at a single pixel. The sum above also falls when the disc
        // merely shrinks; this one tells fading apart.
        int darkest = 0;
    };
    // Draws first, so the shade and the renderer's counts read afterwards belong to the hero's
    // present place.
    Shade shade_round_feet() {
        draw();
        const Rgb floor = rgb_of(kFloor);
        Shade s;
        // A square of 61 by 61 pixels about the middle of the picture; it does not follow the
        // hero.
        for (int y = kHeight / 2 - 30; y <= kHeight / 2 + 30; ++y)
            for (int x = kWidth / 2 - 30; x <= kWidth / 2 + 30; ++x) {
                const Rgb p = pixel(x, y);
                // The floor's hue (the hero's fur and the sky are not green), darker than the floor.
                const bool green = p.g > 2 * p.r && p.g > 2 * p.b;
                // A loss of up to 12 steps of green still counts as plain floor, so small
                // differences in shading are not taken for shadow.
                if (!green || p.g >= floor.g - 12) continue;
                ++s.pixels;
                s.darkness += floor.g - p.g;
                s.darkest = std::max(s.darkest, floor.g - p.g);
            }
        return s;
    }
};

TEST_F(HeroShadowTest, ADarkDiscLiesUnderTheStandingHeroAndFadesWhenItJumps) {
    // Looking straight down from above the origin puts the hero's feet in the middle of the
    // picture, where the shade is measured.
    add_camera({0, 6, 0}, kSky)->set_euler_angles({90, 0, 0});
    add_mesh("Floor", "plane", {0, 0, 0}, kFloor);
    Object* hero = instantiate_prefab(*scene, "hero");
    ASSERT_TRUE(hero);
    ASSERT_TRUE(hero->get_component<BlobShadow>()) << "the hero's prefab casts no shadow";
    hero->set_position({0, 0, 0});

    const Shade standing = shade_round_feet();
    EXPECT_GT(standing.pixels, 60) << "no dark disc round the standing hero's feet";
    EXPECT_GT(standing.darkest, 60);
    EXPECT_EQ(renderer.stats().shadows, 1);

    hero->set_position({0, 1.2f, 0});
    const Shade jumping = shade_round_feet();
    // The sum must lose more than a third, a margin that a few changed edge pixels would not
    // reach.
    EXPECT_LT(jumping.darkness, standing.darkness * 2 / 3) << "the shadow neither shrinks nor fades in the air";
    EXPECT_LT(jumping.darkest, standing.darkest);

    // Far above its fading height the hero casts none; off the floor's edge neither.
    hero->set_position({0, 5, 0});
    EXPECT_EQ(shade_round_feet().pixels, 0);
    EXPECT_EQ(renderer.stats().shadows, 0);
    hero->set_position({20, 0, 0});
    // At x = 20 the hero is outside the measured square, so only the count of drawn shadows can
    // tell.
    draw();
    EXPECT_EQ(renderer.stats().shadows, 0);
}

TEST_F(HeroShadowTest, EveryKindThatShouldCastAShadowDoes) {
    // What the frog boss's army looks for in its stage.
    scene->create("GatheringSpot", scene->create("Arena"));
    for (const char* prefab : {"hero", "hero_run", "hero_final", "hero_flower", "frog", "frog_patrol", "army_frog",
                               "wolf", "boss_frog", "brady", "life_pickup", "life_pickup_loot", "burger"}) {
        SCOPED_TRACE(prefab);
        Object* o = instantiate_prefab(*scene, prefab);
        ASSERT_TRUE(o) << log.all();
        // The shadow may sit on the prefab's root or on a direct child; one nested deeper would
        // not be found.
        bool casts = o->get_component<BlobShadow>() != nullptr;
        for (Object* child : o->children()) casts = casts || child->get_component<BlobShadow>();
        EXPECT_TRUE(casts);
    }
}

}  // namespace
}  // namespace tamburo::test

// Barrel breaking: the fragments, the push, the loot, the attack sparks with
// their z test, the "BarrelObstacles" rule and the clearing of the fragments.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/mesh_renderer.h"
#include "game/loot/barrel_explosion.h"
#include "game/loot/drop_item.h"
#include "game/loot/hide_item.h"
#include "game/names.h"
#include "hero_stage.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

namespace names = tamburo::names;

// Starts sequences on itself, the way the hero starts the clearing.
class SequenceStarter : public Behaviour {
    TAMBURO_COMPONENT(SequenceStarter)
};

// A stage with a wired stage controller, the breaker (fragments parent and a
// loot table of one "Loot" template that always drops) and a barrel at
// (1, 0.45, -2). Nothing has started yet.
class BarrelTest : public GameTest {
protected:
    // Runs no frame, so a test can still change the breaker's fields, rename the barrel or arm it
    // before the first frames(1) starts the components.
    void build(const std::string& scene_name = names::scene::Game_1) {
        build_stage(scene_name);
        Scene& s = *stage.scene;
        Object* breaker_object = s.create("Breaker");
        fragments = s.create("Fragments", breaker_object);
        Object* loot_object = s.create("LootTable", breaker_object);
        Object* templates = s.create("Templates", breaker_object);
        // The template sits under an inactive parent and does not show up in the tests' counts:
        // one break gives exactly one "Loot" in live().
        templates->set_active(false);
        loot_template = s.create("Loot", templates);
        loot = loot_object->add_component<DropItem>();
        loot->dropChange = 9;
        DropItem::DropCurrency e;
        e.item = loot_template;
        e.DropRarity = 1;
        e.lengthItem = 1;
        loot->LootTable.push_back(e);
        breaker_sound = breaker_object->add_component<AudioSource>();
        breaker = wire(breaker_object->add_component<BarrelExplosion>());

        barrel = s.create("Barrel");
        barrel->tag = names::tag::barrel;
        // 0.45 is half of the height 0.9 set below, so the barrel stands on y = 0.
        barrel->set_position({1, 0.45f, -2});
        auto* c = barrel->add_component<CapsuleCollider>();
        c->radius = 0.4f;
        c->height = 0.9f;
    }

    // Needs fragments, loot and breaker_sound, so build() has to have set them first. Every
    // breaker wired here shares them: a barrel armed with its own breaker still puts its fragments
    // under the same parent and plays the same source.
    BarrelExplosion* wire(BarrelExplosion* b) {
        b->barrelTransform = fragments;
        b->dropItem = &loot->object();
        b->barrelSFX = breaker_sound;
        b->materialPlace = {0.6f, 0.4f, 0.2f, 1};
        return b;
    }

    // The barrel carries its own breaker, for the attack sparks.
    BarrelExplosion* arm_barrel() { return barrel_breaker = wire(barrel->add_component<BarrelExplosion>()); }

    // A free body (no gravity) at `at`.
    Rigidbody* body_at(const std::string& name, Vec3 at) {
        Object* o = stage.scene->create(name);
        o->set_position(at);
        o->add_component<SphereCollider>()->radius = 0.2f;
        auto* b = o->add_component<Rigidbody>();
        // Without gravity the body rests until something pushes it, so any velocity a test reads
        // comes from the break.
        b->set_use_gravity(false);
        return b;
    }

    // The hero's attack emitter ("MagicPlayer") on a hero standing at `hero_at`;
    // the emitter itself sits 3 ahead of the hero along z.
    Object* sparks_from(Vec3 hero_at, const std::string& emitter_name = names::object::MagicPlayer) {
        Object* hero = stage.scene->create("Hero");
        hero->set_position(hero_at);
        Object* emitter = stage.scene->create(emitter_name, hero);
        // The 3 units tell the hero's distance from the emitter's. With the hero level with the
        // barrel along z, the emitter is 3 away, beyond the limit of 1.5, so a check that measured
        // from the emitter would fail the "Close" case.
        emitter->set_local_position({0, 0.5f, 3});
        return emitter;
    }

    std::vector<Object*> live(const std::string& name) const { return stage.scene->find_all_named(name); }

    // Plain pointers to objects and components of the stage's scene; build() sets all but
    // barrel_breaker, which stays null until arm_barrel().
    Object* fragments = nullptr;
    Object* loot_template = nullptr;
    DropItem* loot = nullptr;
    AudioSource* breaker_sound = nullptr;
    BarrelExplosion* breaker = nullptr;
    BarrelExplosion* barrel_breaker = nullptr;
    Object* barrel = nullptr;
};

// --- fragments ------------------------------------------------------------------------------

struct GridCase {
    int cubeInRow;
    float cubeSize;
};

// GoogleTest finds this overload by argument lookup and prints the case in readable form when it
// fails.
void PrintTo(const GridCase& c, std::ostream* os) { *os << "cubeInRow " << c.cubeInRow << ", cubeSize " << c.cubeSize; }

class BarrelGridTest : public BarrelTest, public ::testing::WithParamInterface<GridCase> {};

// The pivot is half the row's length, and a fragment sits at its index times cubeSize less the
// pivot. For 3 cubes of 0.2 the pivot is 0.3, so the offsets along an axis are -0.3, -0.1 and 0.1:
// the grid reaches further to the negative side of the barrel's position.
TEST_P(BarrelGridTest, ABreakLaysOutThinPlatesInIJKOrderAroundTheBarrel) {
    const GridCase& c = GetParam();
    build();
    // Set before the first frame; the pivot is then read after that frame and before any break, so
    // it must already follow from these values.
    breaker->cubeInRow = c.cubeInRow;
    breaker->cubeSize = c.cubeSize;
    frames(1);
    const float p = c.cubeSize * static_cast<float>(c.cubeInRow) * 0.5f;
    EXPECT_EQ(breaker->pivot(), (Vec3{p, p, p}));

    breaker->Explode(barrel);
    const auto& pieces = fragments->children();
    // Stops the test on a wrong count, because the loop below indexes pieces without a bounds
    // check.
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(c.cubeInRow * c.cubeInRow * c.cubeInRow));
    std::size_t n = 0;
    for (int i = 0; i < c.cubeInRow; ++i)
        for (int j = 0; j < c.cubeInRow; ++j)
            for (int k = 0; k < c.cubeInRow; ++k, ++n) {
                SCOPED_TRACE("fragment (" + std::to_string(i) + ", " + std::to_string(j) + ", " + std::to_string(k) +
                             ")");
                // n grows with k fastest, then j, then i. In a row of 3, fragment (1, 0, 2) is
                // child 1 * 9 + 0 * 3 + 2 = 11.
                Object* f = pieces[n];
                EXPECT_EQ(f->name, names::object::BarrelBreak);
                EXPECT_EQ(f->tag, names::tag::break_);
                const Vec3 expected =
                    barrel->position() + Vec3{c.cubeSize * i - p, c.cubeSize * j - p, c.cubeSize * k - p};
                // The position is a sum of float products and gets a tolerance; the scale below is
                // compared exactly, since its parts are set and not summed.
                EXPECT_NEAR((f->position() - expected).length(), 0.0f, 1e-5f);
                EXPECT_EQ(f->local_scale(), (Vec3{c.cubeSize, c.cubeSize, 0.005f}));
                ASSERT_NE(f->get_component<MeshRenderer>(), nullptr);
                EXPECT_EQ(f->get_component<MeshRenderer>()->color, breaker->materialPlace);
                EXPECT_NE(f->get_component<BoxCollider>(), nullptr);
                ASSERT_NE(f->get_component<Rigidbody>(), nullptr);
                EXPECT_FLOAT_EQ(f->get_component<Rigidbody>()->mass, c.cubeSize);
            }
    EXPECT_TRUE(barrel->active_self()) << "the caller hides the barrel, not Explode";
}

INSTANTIATE_TEST_SUITE_P(Sizes, BarrelGridTest,
                         ::testing::Values(GridCase{1, 0.2f}, GridCase{3, 0.2f}, GridCase{3, 0.3f}),
                         [](const auto& info) {
                             // Test names may not hold a decimal point, so the size is given in
                             // tenths: 3 cubes of 0.2 become "Row3Size2". Rounding keeps a product
                             // just under a whole number from losing one.
                             return "Row" + std::to_string(info.param.cubeInRow) + "Size" +
                                    std::to_string(static_cast<int>(std::lround(info.param.cubeSize * 10)));
                         });

// Leaves cubeInRow and cubeSize as the component sets them. With one cube in a row the pivot is
// half a cube, so an offset of 0.1 on each axis means a cube of 0.2.
TEST_F(BarrelTest, TheInitialBreakerMakesOneFragmentATenthBelowAndBeforeTheBarrel) {
    build();
    frames(1);
    breaker->Explode(barrel);
    ASSERT_EQ(fragments->child_count(), 1u);
    EXPECT_NEAR((fragments->child(0)->position() - (barrel->position() - Vec3{0.1f, 0.1f, 0.1f})).length(), 0.0f,
                1e-5f);
}

TEST_F(BarrelTest, ABreakWithNoFragmentsStillDropsLootAndPushes) {
    build();
    // A row of 0 makes 0 fragments, which must not cut the rest of the break short: the loot and
    // the push do not depend on the grid.
    breaker->cubeInRow = 0;
    Rigidbody* near = body_at("Near", barrel->position() + Vec3{2, 0, 0});
    frames(1);
    breaker->Explode(barrel);
    EXPECT_EQ(fragments->child_count(), 0u);
    frames(2);
    EXPECT_EQ(live("Loot").size(), 1u);
    EXPECT_GT(near->velocity().x, 0.0f) << "pushed away from the barrel";
}

TEST_F(BarrelTest, TheLootDropsAtTheBarrelBeforeTheFragmentsAppear) {
    build();
    frames(1);
    breaker->Explode(barrel);
    // Explode moves the loot table itself to the barrel before it returns, while the drop is
    // looked for one frame later. The exact comparison below shows that the drop takes the table's
    // place.
    EXPECT_EQ(loot->object().position(), barrel->position());
    frames(1);
    auto drops = live("Loot");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]->position(), barrel->position());
}

TEST_F(BarrelTest, BodiesWithinTheRadiusAreThrownBackAndFartherOnesAreNot) {
    build();
    // With no fragments flying about, the only thing that can move the bodies is the push itself.
    breaker->cubeInRow = 0;
    // The two bodies lie 3 and 8 from the barrel, one on each side of explosionRadius, and both
    // along z, so the z velocity alone tells which was reached.
    Rigidbody* near = body_at("Near", barrel->position() + Vec3{0, 0, 3});
    Rigidbody* far = body_at("Far", barrel->position() + Vec3{0, 0, 8});
    // Well inside the radius but without a Rigidbody, so the push meets a collider that has no
    // body to throw.
    Object* still = stage.scene->create("NoBody");
    still->set_position(barrel->position() + Vec3{1, 0, 0});
    still->add_component<BoxCollider>();
    frames(1);
    breaker->Explode(barrel);
    frames(2);
    EXPECT_GT(near->velocity().z, 0.0f) << "away from the barrel";
    EXPECT_GT(near->velocity().y, 0.0f) << "and upwards: the push starts below the barrel";
    EXPECT_EQ(far->velocity(), Vec3{}) << "beyond explosionRadius";
    const Vec3 still_at = barrel->position() + Vec3{1, 0, 0};
    EXPECT_EQ(still->position(), still_at) << "a collider without a body stays put";
}

TEST_F(BarrelTest, TheNewFragmentIsThrownToo) {
    build();
    // Sets the force here so that the speeds expected below do not hang on the component's initial
    // value.
    breaker->explosionForce = 50;
    frames(1);
    breaker->Explode(barrel);
    // The fragments exist as soon as Explode returns, so the body can be fetched at once; its
    // velocity is read after a frame.
    Rigidbody* piece = fragments->child(0)->get_component<Rigidbody>();
    frames(1);
    // It sits 0.1 below, left of and before the barrel's middle: it flies that way, and mostly
    // up, as the push starts explosionUpWard below the barrel.
    const Vec3 v = piece->velocity();
    EXPECT_LT(v.x, -0.01f);
    EXPECT_LT(v.z, -0.01f);
    EXPECT_GT(v.y, 0.5f);
}

TEST_F(BarrelTest, ABreakerWithoutItsLootTableStillBurstsAndSaysWhy) {
    build();
    breaker->dropItem = fragments;  // no DropItem there
    frames(1);
    breaker->Explode(barrel);
    // The second break proves two things: a missing loot table does not stop the fragments, one
    // for each break, and the warning is given once and not per break.
    breaker->Explode(barrel);
    EXPECT_EQ(fragments->child_count(), 2u);
    EXPECT_EQ(log.count("has no DropItem"), 1) << log.all();
}

// --- clearing ----------------------------------------------------------------------------------

TEST_F(BarrelTest, OneClearingRemovesTheFragmentsOfEveryBreakSinceTheLast) {
    build();
    frames(1);
    auto* hero = stage.scene->create("Hero")->add_component<SequenceStarter>();
    // Two attacks 1 s apart, each breaking a barrel; each attack starts a clearing 1.5 s after it began.
    breaker->Explode(barrel);
    // Times from the first attack: breaks at 0 and 1 s, clearings started at 1.5 and 2.5 s. Each
    // clearing waits 3 s, so they act at 4.5 and 5.5 s.
    frames(frames_for(1.0f));
    breaker->Explode(barrel);
    frames(frames_for(0.5f));
    hero->run(breaker->barrelDestroy());  // 1.5 s after the first attack
    frames(frames_for(1.0f));
    hero->run(breaker->barrelDestroy());  // 1.5 s after the second
    EXPECT_EQ(fragments->child_count(), 2u);
    // The clock stands at 2.5 s here, so this stops one frame short of 4.5 s and the next frame
    // has to be the one that clears.
    frames(frames_for(2.0f) - 1);
    EXPECT_EQ(fragments->child_count(), 2u) << "4.5 s after the first attack began, not earlier";
    frames(1);
    EXPECT_EQ(fragments->child_count(), 0u) << "the first clearing takes both barrels' fragments";
    breaker->Explode(barrel);
    // The third barrel broke at 4.5 s, after the first clearing acted, so its fragment is left to
    // the second one at 5.5 s. One frame is added as slack.
    frames(frames_for(1.0f) + 1);
    EXPECT_EQ(fragments->child_count(), 0u) << "the second clearing takes what broke since";
}

TEST_F(BarrelTest, AClearingWhoseBreakerIsGoneEndsQuietly) {
    build();
    frames(1);
    auto* hero = stage.scene->create("Hero")->add_component<SequenceStarter>();
    breaker->Explode(barrel);
    // The sequence runs on the hero and therefore outlives the breaker destroyed on the next line.
    // It has to notice that its breaker is gone when it wakes.
    hero->run(breaker->barrelDestroy());
    breaker->object().destroy();
    // Runs past the clearing's wait of 3 s, so the sequence does wake up within the test.
    frames(frames_for(3.5f));
    EXPECT_EQ(log.errors(), 0) << log.all();
}

// --- the attack sparks --------------------------------------------------------------------------

struct SparkCase {
    const char* name;
    float dz;  // hero z minus barrel z
    float dx;  // hero x minus barrel x
    bool breaks;
};

void PrintTo(const SparkCase& c, std::ostream* os) { *os << c.name; }

class BarrelSparkTest : public BarrelTest, public ::testing::WithParamInterface<SparkCase> {};

// The limit itself does not break: 1.49 does, 1.5 does not, on either side. The barrel's z of -2
// puts the hero at -0.5 or -3.5 for the limit cases, values a float holds exactly, so rounding
// cannot tip them. The x distance plays no part, even at 40.
TEST_P(BarrelSparkTest, TheSparksBreakABarrelWhenTheHeroIsWithinOneAndAHalfAlongZ) {
    const SparkCase& c = GetParam();
    build();
    arm_barrel();
    frames(1);
    Object* sparks = sparks_from(barrel->position() + Vec3{c.dx, 0, c.dz});
    // Hands the hit straight to the barrel, with no particles in flight, so the outcome depends on
    // the emitter's name and the hero's place alone.
    barrel->send_particle_collision(*sparks);
    EXPECT_EQ(!barrel->active_self(), c.breaks);
    EXPECT_EQ(fragments->child_count(), c.breaks ? 1u : 0u);
    // The barrel's own breaker plays breaker_sound because wire() gave it that source. It must
    // stay silent when the barrel holds.
    EXPECT_EQ(breaker_sound->is_playing(), c.breaks);
    if (c.breaks) {
        EXPECT_EQ(breaker_sound->clip, stage.barrellClip) << "the stage controller's barrel sound";
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, BarrelSparkTest,
                         ::testing::Values(SparkCase{"Close", 0.3f, 0, true},
                                           SparkCase{"JustInsideAhead", 1.49f, 0, true},
                                           SparkCase{"JustInsideBehind", -1.49f, 0, true},
                                           SparkCase{"HalfWayAhead", 1.5f, 0, false},
                                           SparkCase{"HalfWayBehind", -1.5f, 0, false}, SparkCase{"Far", 4, 0, false},
                                           SparkCase{"FarAlongXOnly", 0, 40, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarrelTest, SparksOfAnyOtherEmitterDoNothing) {
    build();
    arm_barrel();
    frames(1);
    // The hero stands at the barrel itself, so distance cannot be what stops the break; only the
    // emitter's name differs.
    barrel->send_particle_collision(*sparks_from(barrel->position(), "FrogMagic"));
    EXPECT_TRUE(barrel->active_self());
    EXPECT_EQ(fragments->child_count(), 0u);
}

TEST_F(BarrelTest, RealAttackSparksBreakAnArmedBarrel) {
    build();
    arm_barrel();
    Object* hero = stage.scene->create("Hero");
    // The hero is 1.2 from the barrel along z, inside the limit of 1.5. The emitter, 0.35 nearer
    // and level with the barrel's middle, is 0.85 away.
    hero->set_position(barrel->position() + Vec3{0, -0.45f, 1.2f});
    Object* emitter = stage.scene->create(names::object::MagicPlayer, hero);
    emitter->set_local_position({0, 0.45f, -0.35f});
    emitter->set_rotation(Quat::euler(0, 180, 0));  // facing the barrel, along -z
    auto* sparks = emitter->add_component<ParticleSystem>();
    sparks->burst = 40;
    // At speed 6 for 0.35 s a spark travels 2.1, well over the 0.85 to the barrel's middle, so the
    // burst arrives within the 0.3 s played below.
    sparks->speed = 6;
    sparks->lifetime = 0.35f;
    sparks->spread = 10;
    sparks->collision = true;
    frames(1);
    sparks->play();
    frames(frames_for(0.3f));
    EXPECT_FALSE(barrel->active_self());
    EXPECT_EQ(fragments->child_count(), 1u) << "broken once, however many sparks hit";
}

// --- the barrel that guards a way ---------------------------------------------------------------

struct ObstacleCase {
    const char* scene;
    bool opens;
};

void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.scene; }

class BarrelObstacleTest : public BarrelTest, public ::testing::WithParamInterface<ObstacleCase> {};

// Opening the way and breaking the barrel are separate effects of one hit. From 10 away only the
// way opens; from close by both happen. Which stages open it depends on the scene's name, so the
// name goes to build().
TEST_P(BarrelObstacleTest, SparksOnBarrelObstaclesOpenTheWayInStagesThreeAndSixEvenFromAfar) {
    const ObstacleCase& c = GetParam();
    build(c.scene);
    barrel->name = names::object::BarrelObstacles;
    arm_barrel();
    Object* obstacle = stage.scene->create("Rocks");
    auto* hide = stage.scene->create("HideItem")->add_component<HideItem>();
    hide->hideObstacles = obstacle;
    // Lets the HideItem start before the first hit, as the barrel reaches it through
    // HideItem::current.
    frames(1);
    barrel->send_particle_collision(*sparks_from(barrel->position() + Vec3{0, 0, 10}));
    EXPECT_TRUE(barrel->active_self()) << "too far along z to break";
    EXPECT_EQ(!obstacle->active_self(), c.opens);

    // Close by, the barrel breaks and the way opens as well.
    obstacle->set_active(true);
    // The obstacle was shown again just before, so a hidden one now can only come from this second
    // hit.
    barrel->send_particle_collision(*sparks_from(barrel->position()));
    EXPECT_FALSE(barrel->active_self());
    EXPECT_EQ(!obstacle->active_self(), c.opens);
}

INSTANTIATE_TEST_SUITE_P(Stages, BarrelObstacleTest,
                         ::testing::Values(ObstacleCase{"Game_3", true}, ObstacleCase{"Game_6", true},
                                           ObstacleCase{"Game_1", false}, ObstacleCase{"Game_2", false}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_F(BarrelTest, AnOrdinaryBarrelInStageThreeOpensNothing) {
    build(names::scene::Game_3);
    arm_barrel();
    Object* obstacle = stage.scene->create("Rocks");
    // Everything needed to open the way is present, and the stage is one that opens. Only the
    // barrel's ordinary name keeps the obstacle in place.
    stage.scene->create("HideItem")->add_component<HideItem>()->hideObstacles = obstacle;
    frames(1);
    barrel->send_particle_collision(*sparks_from(barrel->position()));
    EXPECT_FALSE(barrel->active_self());
    EXPECT_TRUE(obstacle->active_self());
}

// A stage without its HideItem, or a HideItem that names no obstacle: the
// barrel still breaks, the stage carries on, and the slip is told once.
TEST_F(BarrelTest, ABarrelObstaclesWithNobodyToOpenTheWayStillBreaks) {
    struct Case {
        const char* name;
        bool hide_item;
        const char* warning;
    };
    const Case cases[] = {
        {"no HideItem", false, "no HideItem (HideItem.current)"},
        {"a HideItem without its obstacle", true, "hideObstacles is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The static can outlast a stage, so it is cleared for each case; otherwise a HideItem
        // from an earlier stage could answer in the case that has none.
        HideItem::current = nullptr;
        build(names::scene::Game_3);
        barrel->name = names::object::BarrelObstacles;
        arm_barrel();
        if (c.hide_item) stage.scene->create("HideItem")->add_component<HideItem>();
        frames(1);
        barrel->send_particle_collision(*sparks_from(barrel->position()));
        EXPECT_FALSE(barrel->active_self());
        // Brings the barrel back for a second hit from 10 away, which cannot break it but tries to
        // open the way again. The count of 1 then shows that the warning is not repeated.
        barrel->set_active(true);
        barrel->send_particle_collision(*sparks_from(barrel->position() + Vec3{0, 0, 10}));
        EXPECT_EQ(log.count(c.warning), 1) << log.all();
    }
}

// --- current ------------------------------------------------------------------------------------

TEST_F(BarrelTest, TheBreakerThatStartedLastIsCurrent) {
    // Creation order does not decide: the barrel's breaker is added after the first one has
    // started and takes over as current once a further frame has started it.
    build();
    frames(1);
    EXPECT_EQ(BarrelExplosion::current.get(), breaker);
    arm_barrel();
    frames(1);
    EXPECT_EQ(BarrelExplosion::current.get(), barrel_breaker);
}

// --- with the hero -------------------------------------------------------------------------------

// The hero's stage with a barrel ahead and the breaker (27 fragments, two
// "Loot" clones a break).
class HeroBarrelTest : public HeroStageTest {
protected:
    // The base class has to go first, since it makes the stage whose scene is used here. The
    // breaker sits on an object of its own, so this barrel is broken without carrying a breaker
    // itself.
    void SetUp() override {
        HeroStageTest::SetUp();
        Scene& s = *stage.scene;
        Object* breaker_object = s.create("Breaker");
        fragments = s.create("Fragments", breaker_object);
        Object* templates = s.create("Templates", breaker_object);
        templates->set_active(false);
        auto* loot = s.create("LootTable", breaker_object)->add_component<DropItem>();
        loot->dropChange = 9;
        DropItem::DropCurrency e;
        e.item = s.create("Loot", templates);
        e.DropRarity = 1;
        e.lengthItem = 2;
        loot->LootTable.push_back(e);
        auto* breaker = breaker_object->add_component<BarrelExplosion>();
        breaker->barrelTransform = fragments;
        breaker->dropItem = &loot->object();
        breaker->cubeInRow = 3;
        barrel = box("Barrel", {0, 0.45f, -2}, {0.8f, 0.9f, 0.8f}, names::tag::barrel);
    }
    Object* fragments = nullptr;
    Object* barrel = nullptr;
};

TEST_F(HeroBarrelTest, AnAttackThatBreaksABarrelClearsItsFragmentsFourAndAHalfSecondsAfterItBegan) {
    spawn_hero();
    settle();
    player->Attack();
    frames(1);  // the attack begins
    ASSERT_TRUE(animator->get_bool(names::param::attack));
    // Delivers the contact by hand while the attack is on, so the test does not depend on the
    // hero's path to the barrel.
    hero->send_collision_enter({barrel, nullptr, {}, {}});
    EXPECT_FALSE(barrel->active_self());
    EXPECT_TRUE(barrelSFX->is_playing());
    EXPECT_EQ(fragments->child_count(), 27u);
    // The fragments are there within the same call, but the two drops are counted a frame later.
    frames(1);
    EXPECT_EQ(stage.scene->find_all_named("Loot").size(), 2u);

    // Counted from the frame in which the attack began, one frame has passed. This brings the
    // total to 2 frames short of 4.5 s, and the next 3 frames end one past it, so the clearing has
    // to fall in between.
    frames(frames_for(4.5f) - 3);
    EXPECT_EQ(fragments->child_count(), 27u);
    frames(3);
    EXPECT_EQ(fragments->child_count(), 0u) << "cleared 1.5 s + 3 s after the attack began";
    EXPECT_EQ(log.errors(), 0) << log.all();
}

}  // namespace
}  // namespace tamburo::test

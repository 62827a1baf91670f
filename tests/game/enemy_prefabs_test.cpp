// The enemy and obstacle prefabs load with their references wired inside
// themselves, and their graphs hold the parameters the code sets.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/physics/trigger_events.h"
#include "engine/scene/scene_file.h"
#include "game/enemies/monster_frog_attack.h"
#include "game/enemies/monster_frog_controller.h"
#include "game/enemies/monster_frog_controller_jump.h"
#include "game/enemies/object_show_hide_monster.h"
#include "game/enemies/pinguin_controller.h"
#include "game/names.h"
#include "game/props/object_alive_cube.h"
#include "game/props/object_show_hide.h"
#include "game/props/rotate_obstacles.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

class EnemyPrefabTest : public EngineTest {
protected:
    // Reports a failed load with the log but still returns null, as gtest's fatal assertions
    // cannot be used in a function that returns a value. Callers check the result or rely on the
    // load.
    Object* place(const std::string& prefab) {
        Object* o = instantiate_prefab(*scene, prefab);
        EXPECT_NE(o, nullptr) << prefab << "\n" << log.all();
        return o;
    }
};

// Looks up parts by name below each instance's root and compares them with the stored references.
// Several prefabs use the same child names, so a reference into another instance would fail.
TEST_F(EnemyPrefabTest, EveryEnemyPrefabIsWiredInsideItself) {
    // The lurking frog's target lies outside its prefab and is checked right after loading, before
    // a frame runs, so the hero has to exist first.
    scene->create(names::object::Player)->tag = names::tag::Player;

    Object* patrol = place("frog_patrol");
    ASSERT_NE(patrol, nullptr);
    auto* walker = patrol->find("Frog")->get_component<MonsterFrogController>();
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(walker->target.size(), 2u);
    EXPECT_EQ(walker->target[0].get(), patrol->find("EndFront"));
    EXPECT_EQ(walker->target[1].get(), patrol->find("EndBack"));
    // The patrol's front leg heads for entry 0, the end with the lower z; swapped ends would
    // reverse the route.
    EXPECT_LT(walker->target[0]->position().z, walker->target[1]->position().z);
    EXPECT_EQ(patrol->find("Frog")->tag, names::tag::monster);
    Animator* walk = patrol->find("Frog")->get_component<Animator>();
    EXPECT_TRUE(walk->has_parameter("walk") && walk->has_parameter("dead"));
    // Without root motion the walking frog has only its tiny step per frame and stays at its first
    // end instead of patrolling.
    EXPECT_TRUE(walk->apply_root_motion);
    EXPECT_TRUE(patrol->find("Frog")->get_component<Rigidbody>()->is_kinematic);

    Object* hop = place("frog_hop");
    auto* hopper = hop->find("Frog")->get_component<MonsterFrogControllerJump>();
    ASSERT_NE(hopper, nullptr);
    EXPECT_EQ(hopper->target[1].get(), hop->find("EndBack"));
    EXPECT_TRUE(hop->find("Frog")->get_component<Animator>()->has_parameter("walk"));

    Object* lurk = place("frog_lurk");
    auto* lurker = lurk->find("Frog")->get_component<MonsterFrogAttack>();
    ASSERT_NE(lurker, nullptr);
    EXPECT_EQ(lurker->focusTarget.get(), scene->find(names::object::Player));
    Collider* zone = lurk->find("WatchZone")->get_component<Collider>();
    ASSERT_NE(zone, nullptr);
    // A solid collider here would block the hero instead of reporting the entry.
    EXPECT_TRUE(zone->is_trigger());

    Object* penguin = place("penguin");
    auto* walkerP = penguin->find("Penguin")->get_component<PinguinController>();
    ASSERT_NE(walkerP, nullptr);
    ASSERT_EQ(walkerP->trans.size(), 3u);
    // The size alone would not reveal an entry whose object was not found, so each handle is
    // checked as well.
    for (auto& wp : walkerP->trans) EXPECT_NE(wp.get(), nullptr);

    Object* vanish = place("monster_vanish");
    auto* cycle = vanish->get_component<ObjectShowHideMonster>();
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->controlObject[0].get(), vanish->find("Monster"));
    // The warning animator must belong to the same monster that is switched off, since the two
    // lists are matched by index.
    EXPECT_EQ(cycle->cubeAnim[0].get(), vanish->find("Monster")->get_component<Animator>());
    auto* zone_events = vanish->find("StartZone")->get_component<TriggerEvents>();
    ASSERT_NE(zone_events, nullptr);
    ASSERT_EQ(zone_events->onTriggerEnter.size(), 1u);
    // The event goes to the prefab's root because the cycle component sits there, not on the zone
    // or the monster.
    EXPECT_EQ(zone_events->onTriggerEnter[0].target.get(), vanish);

    Object* block = place("sliding_block");
    auto* slide = block->find("Block")->get_component<ObjectAliveCube>();
    ASSERT_NE(slide, nullptr);
    EXPECT_GT(slide->wayPoints[0]->position().z, slide->wayPoints[1]->position().z) << "B lies below A";

    Object* platform = place("vanishing_platform");
    auto* platforms = platform->get_component<ObjectShowHide>();
    ASSERT_NE(platforms, nullptr);
    EXPECT_EQ(platforms->cubeAnim[0].get(), platform->find("Platform")->get_component<Animator>());

    Object* spinner = place("spinner");
    EXPECT_NE(spinner->find("Rotor")->get_component<RotateObstacles>(), nullptr);
    // Running a few frames starts the components of all eight prefabs together, so a problem they
    // report as an error at startup fails the test too.
    frames(3);
    EXPECT_EQ(log.errors(), 0) << log.all();
}

// Checks the whole chain with real physics: the hero's body enters the zone, the wired event
// starts the cycle, and the monster later disappears.
TEST_F(EnemyPrefabTest, TheHeroWalkingIntoTheStartZoneStartsTheVanishingMonster) {
    Object* vanish = place("monster_vanish");
    Object* floor = scene->create("Floor");
    floor->set_position({0, -0.5f, 0});
    floor->add_component<BoxCollider>()->size = {20, 1, 20};
    Object* hero = scene->create(names::object::Player);
    hero->tag = names::tag::Player;
    hero->set_position({0, 0, 8});
    hero->add_component<CapsuleCollider>()->center = {0, 1, 0};
    hero->add_component<Rigidbody>()->freeze_rotation = true;
    // With the hero still outside at z 8, these frames show that loading the prefab does not start
    // the cycle by itself.
    frames(10);
    auto* cycle = vanish->get_component<ObjectShowHideMonster>();
    EXPECT_FALSE(cycle->validation);
    hero->set_position({0, 0, 3});
    // The overlap is reported by the physics step, so the event needs a few frames after the hero
    // is moved.
    frames(5);
    EXPECT_TRUE(cycle->validation);
    // The check has to fall into the hidden phase, so changing the prefab's hide or show times may
    // require another wait here.
    frames(static_cast<int>(4.5f / kFrame));
    EXPECT_FALSE(vanish->find("Monster")->active_self());
}

}  // namespace
}  // namespace tamburo::test

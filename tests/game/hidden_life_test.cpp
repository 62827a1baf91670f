// Hidden lives: what a stage shows at its start from the saved keys, and what
// touching a pickup records, stage by stage.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/core/object.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_file.h"
#include "engine/store/store.h"
#include "game/loot/hide_item.h"
#include "game/loot/mouse_life_control.h"
#include "game/names.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

namespace key = tamburo::names::key;
namespace tag = tamburo::names::tag;

// Checks the two halves of a hidden life against one shared store. HideItem reads the saved keys
// on a stage's first frame and chooses between pickup and replacement, while MouseLifeControl
// plays the sparkles on touch and writes the key in TakeLife. A test first seeds the store, then
// builds the scene, sets object states, runs a frame so the components start, and only then
// touches or checks. The fixture's pointers refer to the scene built last, whereas the store
// carries over from one build to the next within a test.
class HiddenLifeTest : public GameTest {
protected:
    // A stage holding two pickups with their replacements and the HideItem
    // that shows them; nothing has started yet.
    void build(const std::string& scene_name) {
        scene = build_stage(scene_name).scene;
        pickup = scene->create("MouseLife_new");
        replacement = scene->create("Taken");
        pickup1 = scene->create("MouseLife_new1");
        replacement1 = scene->create("Taken1");
        hide = scene->create("HideItem")->add_component<HideItem>();
        // The references are filled in after the component is added but before any frame runs, so
        // HideItem finds them at its start. Tests use the same gap to reset some of them or to
        // deactivate a pickup.
        hide->itemHide = pickup;
        hide->itemShow = replacement;
        hide->itemHide1 = pickup1;
        hide->itemShow1 = replacement1;
    }

    // A pickup with its trigger and sparkles, as the life_pickup prefab has it.
    Object* make_pickup(const std::string& name) {
        Object* p = scene->create(name);
        p->tag = tag::life;
        auto* trigger = p->add_component<SphereCollider>();
        trigger->set_trigger(true);
        // The sparkles hang under the pickup because nothing here hands them to the control, which
        // has to find them among the children. The member keeps only those of the pickup made
        // last.
        sparkles = scene->create("Sparkles", p)->add_component<ParticleSystem>();
        sparkles->burst = 10;
        // Set to play by itself, so that finding it silent after the first frame proves the
        // control stopped it.
        sparkles->play_on_awake = true;
        p->add_component<MouseLifeControl>();
        return p;
    }

    // The hero touches the pickup, and the life is taken as the hero's controller takes it half a second later.
    void take(Object* pickup_object) {
        // Both steps run with no frame between them, so a caller gets the recorded key at once and
        // need not wait out the half second.
        touch(pickup_object, tag::Player);
        MouseLifeControl::TakeLife(*pickup_object);
    }

    // Something entering the pickup's trigger volume.
    void touch(Object* pickup_object, const std::string& toucher_tag) {
        // The enter message is sent by hand, so neither position nor a physics step matters. The
        // tag has to be set before sending, since it decides whether the touch counts.
        Object* toucher = scene->create("Toucher");
        toucher->tag = toucher_tag;
        pickup_object->send_trigger_enter(*toucher->add_component<CapsuleCollider>());
    }

    // Keeps a missing key apart from a stored 0: a missing key means the stage was not visited
    // yet, 0 means visited with the life still there, and 1 means taken.
    std::optional<int> saved(const char* k) {
        if (!store().has_key(k)) return std::nullopt;
        return store().get_int(k);
    }

    Scene* scene = nullptr;
    Object *pickup = nullptr, *replacement = nullptr, *pickup1 = nullptr, *replacement1 = nullptr;
    HideItem* hide = nullptr;
    ParticleSystem* sparkles = nullptr;
};

// --- what a stage shows at its start ------------------------------------------------------

struct StartCase {
    const char* name;
    std::optional<int> stored;  // "Stage1_Life1" before the visit
    bool pickup_starts_active;  // the scene's own state of the pickup
    bool pickup_active, replacement_active;
    std::optional<int> after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartCase; failures then print the case name.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class HiddenLifeStartTest : public HiddenLifeTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(HiddenLifeStartTest, TheStageShowsItsLifeByTheSavedKey) {
    const StartCase& c = GetParam();
    // With no stored value the key is left absent rather than set to 0, which is what makes the
    // case a first visit.
    if (c.stored) store().set_int(key::Stage1_Life1, *c.stored);
    build(names::scene::Game_1);
    // Set after the build and before the first frame, so the check below can tell whether HideItem
    // changed the pickup or left it alone.
    pickup->set_active(c.pickup_starts_active);
    frames(1);
    EXPECT_EQ(HideItem::current.get(), hide);
    EXPECT_EQ(pickup->active_self(), c.pickup_active);
    EXPECT_EQ(replacement->active_self(), c.replacement_active);
    EXPECT_EQ(saved(key::Stage1_Life1), c.after);
    EXPECT_TRUE(pickup1->active_self() && replacement1->active_self()) << "Game_1 has only one hidden life";
}

// Only an absent key or a 1 changes the pickup. With 7 stored, an active pickup stays active, the
// replacement is hidden and the key remains 7; with 1 stored, the same pickup is hidden and the
// replacement stays. The names become test name suffixes, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Visits, HiddenLifeStartTest,
                         ::testing::Values(StartCase{"FirstVisitShowsItAndRemembersTheVisit", std::nullopt, false, true,
                                                     false, 0},
                                           StartCase{"TakenStaysGoneAndTheReplacementShows", 1, true, false, true, 1},
                                           StartCase{"StillThereKeepsTheScenesState", 0, false, false, false, 0},
                                           StartCase{"StillThereShowsWhatTheSceneShows", 0, true, true, false, 0},
                                           StartCase{"AnyOtherValueCountsAsStillThere", 7, true, true, false, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// The replacement staying active shows that HideItem did nothing here, as it hides it in a stage
// whose life is still there. The empty store shows that not even a 0 was written.
TEST_F(HiddenLifeTest, AStageWithoutHiddenLivesTouchesNothing) {
    build(names::scene::Game_3);
    pickup->set_active(false);
    frames(1);
    EXPECT_EQ(HideItem::current.get(), hide);
    EXPECT_FALSE(pickup->active_self());
    EXPECT_TRUE(replacement->active_self());
    EXPECT_TRUE(store().values().empty());
}

// Each life loses a different half of its pair, the first its replacement and the second its
// pickup, and both visits must still be recorded as 0.
TEST_F(HiddenLifeTest, UnsetObjectsAreSkipped) {
    build(names::scene::Game_6);
    hide->itemShow.reset();
    hide->itemHide1.reset();
    frames(1);
    EXPECT_EQ(saved(key::Stage6_Life1), 0);
    EXPECT_EQ(saved(key::Stage6_Life2), 0);
    EXPECT_EQ(log.errors(), 0) << log.all();
}

TEST_F(HiddenLifeTest, TheTwoLivesOfStageSixAreRememberedApart) {
    build(names::scene::Game_6);
    frames(1);
    EXPECT_TRUE(pickup->active_self());
    EXPECT_TRUE(pickup1->active_self());
    EXPECT_FALSE(replacement->active_self());
    EXPECT_FALSE(replacement1->active_self());
    EXPECT_EQ(saved(key::Stage6_Life1), 0);
    EXPECT_EQ(saved(key::Stage6_Life2), 0);

    // Take the first one, then come back.
    Object* first = make_pickup(names::object::MouseLife_new);
    // Lets the new pickup's control start before it is touched.
    frames(1);
    take(first);
    EXPECT_EQ(saved(key::Stage6_Life1), 1);
    EXPECT_EQ(saved(key::Stage6_Life2), 0);

    // The second visit reads the same store, now holding 1 and 0, and build() points the members
    // at the new scene's objects.
    build(names::scene::Game_6);
    frames(1);
    EXPECT_FALSE(pickup->active_self());
    EXPECT_TRUE(replacement->active_self());
    EXPECT_TRUE(pickup1->active_self()) << "the second life is still there";
    EXPECT_FALSE(replacement1->active_self());
}

// --- touching a pickup ---------------------------------------------------------------------------

struct TouchCase {
    const char* scene;
    const char* pickup_name;
    const char* recorded;  // the key written 1, or nullptr
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.scene << " " << c.pickup_name; }

class HiddenLifeTouchTest : public HiddenLifeTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(HiddenLifeTouchTest, TheTouchPlaysTheSparklesAndTakingTheLifeRecordsItsKeyWithIt) {
    const TouchCase& c = GetParam();
    // Uses build_stage() directly, without the HideItem of build(), which would write a 0 at the
    // start and spoil the checks for absent keys.
    scene = build_stage(c.scene).scene;
    Object* p = make_pickup(c.pickup_name);
    frames(1);
    EXPECT_FALSE(sparkles->is_playing()) << "stopped at scene start";
    // Compared as a difference, so the test does not depend on how many lives the stage starts
    // with.
    const int lives = store().get_int(key::life);
    touch(p, tag::Player);
    EXPECT_TRUE(sparkles->is_playing());
    const char* const keys[] = {key::Stage1_Life1, key::Stage2_Life1, key::Stage5_Life1, key::Stage6_Life1,
                                key::Stage6_Life2};
    for (const char* k : keys) EXPECT_EQ(saved(k), std::nullopt) << k << ": recorded before the life is given";

    MouseLifeControl::TakeLife(*p);
    EXPECT_EQ(store().get_int(key::life), lives + 1);
    for (const char* k : keys) {
        // The null test comes first because a std::string must not be built from nullptr, and the
        // string makes the comparison one of text instead of addresses. For "MouseLife_old" in
        // Game_2 all five keys must stay absent although the life is still added.
        const bool expected = c.recorded && std::string(c.recorded) == k;
        EXPECT_EQ(saved(k), expected ? std::optional<int>(1) : std::nullopt) << k;
    }
}

// TakeLife is never called here, so neither the touch nor the change of scene may write the key or
// add the life.
TEST_F(HiddenLifeTest, LeavingTheStageBeforeTheLifeIsGivenLeavesThePickupForTheNextVisit) {
    scene = build_stage(names::scene::Game_1).scene;
    Object* p = make_pickup("MouseLife");
    frames(1);
    const int lives = store().get_int(key::life);
    touch(p, tag::Player);
    engine.start_empty_scene(names::scene::MainMenu);  // the pause panel's way out, within the half second
    frames(1);
    EXPECT_FALSE(store().has_key(key::Stage1_Life1));
    EXPECT_EQ(store().get_int(key::life), lives);
}

// In Game_1 the pickup's name does not matter, Game_2 and Game_5 record only "MouseLife_new",
// Game_6 maps two names to two keys, and Game_3 records nothing. Scene and pickup name form the
// test name, as in Game_6_MouseLife_new1, so a pair may appear only once.
INSTANTIATE_TEST_SUITE_P(Stages, HiddenLifeTouchTest,
                         ::testing::Values(TouchCase{"Game_1", "MouseLife", key::Stage1_Life1},
                                           TouchCase{"Game_1", "AnyName", key::Stage1_Life1},
                                           TouchCase{"Game_2", "MouseLife_new", key::Stage2_Life1},
                                           TouchCase{"Game_2", "MouseLife_old", nullptr},
                                           TouchCase{"Game_5", "MouseLife_new", key::Stage5_Life1},
                                           TouchCase{"Game_5", "MouseLife_new1", nullptr},
                                           TouchCase{"Game_6", "MouseLife_new", key::Stage6_Life1},
                                           TouchCase{"Game_6", "MouseLife_new1", key::Stage6_Life2},
                                           TouchCase{"Game_6", "MouseLife", nullptr},
                                           TouchCase{"Game_3", "MouseLife_new", nullptr}),
                         [](const auto& info) { return std::string(info.param.scene) + "_" + info.param.pickup_name; });

TEST_F(HiddenLifeTest, OnlyTheHeroTakesAPickup) {
    scene = &engine.start_empty_scene(names::scene::Game_1);
    Object* p = make_pickup("MouseLife");
    frames(1);
    touch(p, tag::eat);
    EXPECT_FALSE(sparkles->is_playing());
    EXPECT_FALSE(store().has_key(key::Stage1_Life1));
}

// The prefab brings its own particles, so the fixture's sparkles pointer stays null and the checks
// go through mouseParticle, which is read only after a frame has let the control start.
TEST_F(HiddenLifeTest, ThePickupPrefabTakesItsSparklesFromItsChildren) {
    scene = build_stage(names::scene::Game_1).scene;
    Object* p = instantiate_prefab(*scene, "life_pickup");
    ASSERT_NE(p, nullptr) << log.all();
    EXPECT_EQ(p->tag, tag::life);
    auto* control = p->get_component<MouseLifeControl>();
    ASSERT_NE(control, nullptr);
    frames(1);
    ASSERT_TRUE(control->mouseParticle);
    EXPECT_TRUE(control->mouseParticle->object().is_descendant_of(p));
    touch(p, tag::Player);
    EXPECT_TRUE(control->mouseParticle->is_playing());
    MouseLifeControl::TakeLife(*p);
    EXPECT_EQ(saved(key::Stage1_Life1), 1);
}

// --- the guarded way -----------------------------------------------------------------------------

TEST_F(HiddenLifeTest, OnlyFlowOneRemovesTheObstacle) {
    build(names::scene::Game_3);
    Object* obstacle = scene->create("Rocks");
    hide->hideObstacles = obstacle;
    frames(1);
    hide->BarrellObstacles(2);
    EXPECT_TRUE(obstacle->active_self());
    hide->BarrellObstacles(1);
    EXPECT_FALSE(obstacle->active_self());
}

}  // namespace
}  // namespace tamburo::test

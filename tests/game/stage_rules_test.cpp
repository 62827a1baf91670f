// What the built stages keep to, read from their scene files: no stage holds
// a player with no way on but the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/ui/widgets.h"
#include "game/flow/game_control.h"
#include "game/names.h"
#include "game/player/refusal_ring.h"
#include "game/text/dialog_control.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

struct Box {
    Vec3 min, max;
    bool touches(const Box& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
};

// The world box of an object's box collider (the stages' walls and zones are not turned).
Box box_of(const Object& o) {
    const BoxCollider* c = o.get_component<BoxCollider>();
    const Vec3 s = o.lossy_scale();
    const Vec3 half{c->size.x * s.x / 2, c->size.y * s.y / 2, c->size.z * s.z / 2};
    const Vec3 mid = o.position() + Vec3{c->center.x * s.x, c->center.y * s.y, c->center.z * s.z};
    return {mid - half, mid + half};
}

class StageRulesTest : public GameTest {};

const char* const kStages[] = {names::scene::Game_1, names::scene::LearnSkill, names::scene::Game_2,
                               names::scene::Game_5};

// Touching a wall takes the stick away until a continue: a wall stands only
// where the hero is thrown into a fall or a trap, which ends in a death and
// the death panel's ways on.
TEST_F(StageRulesTest, EveryWallStandsInAFallOrATrap) {
    for (const char* stage_name : kStages) {
        SCOPED_TRACE(stage_name);
        ASSERT_TRUE(engine.load_scene_now(stage_name));
        Scene& s = *engine.scene();
        std::vector<Box> ends;
        for (const char* tag : {names::tag::fall, names::tag::trap})
            for (Object* o : s.find_all_with_tag(tag))
                if (o->get_component<BoxCollider>()) ends.push_back(box_of(*o));
        for (Object* wall : s.find_all_with_tag(names::tag::wall)) {
            ASSERT_NE(wall->get_component<BoxCollider>(), nullptr) << wall->path();
            const Box w = box_of(*wall);
            EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [&](const Box& e) { return e.touches(w); }))
                << wall->path() << " stands where nothing ends the hero's lock";
        }
    }
}

// Wherever the hero is stuck, the pause panel retries the stage.
TEST_F(StageRulesTest, ThePausePanelRetriesTheStage) {
    for (const char* stage_name : kStages) {
        SCOPED_TRACE(stage_name);
        store().set_int(names::key::life, 3);
        ASSERT_TRUE(engine.load_scene_now(stage_name));
        frames(2);
        // A stage that greets the hero with a dialog: page through it first (no pause over the box).
        Object* box = engine.scene()->find_path("Canvas/DialogPanel");
        for (int i = 0; i < 10 && box && box->active_self(); ++i) DialogControl::current->DialogText();
        GameControl::current->Pause();
        Object* retry = engine.scene()->find("Canvas/PausePanel/Retry");
        ASSERT_NE(retry, nullptr) << "the open pause panel has a Retry";
        retry->get_component<Button>()->click();
        EXPECT_EQ(engine.pending_scene(), stage_name);
        EXPECT_EQ(engine.time.time_scale, 1);
        EXPECT_EQ(log.errors(), 0) << log.all();
        frames(1);
    }
}

// One stage UI for every stage: its Jump and Attack buttons bind the shared
// hero class, which every hero variant answers to.
TEST_F(StageRulesTest, TheStageButtonsBindTheSharedHeroClass) {
    for (const char* stage_name : kStages) {
        SCOPED_TRACE(stage_name);
        ASSERT_TRUE(engine.load_scene_now(stage_name));
        for (const char* path : {"Canvas/Controls/JumpButton", "Canvas/Controls/AttackButton"}) {
            Object* o = engine.scene()->find_path(path);
            ASSERT_NE(o, nullptr) << path;
            const Button* button = o->get_component<Button>();
            ASSERT_NE(button, nullptr) << path;
            ASSERT_EQ(button->on_click.size(), 1u) << path;
            EXPECT_EQ(button->on_click[0].component, "Hero") << path;
            EXPECT_EQ(button->on_click[0].target->name, names::object::Player) << path;
        }
    }
}

// Both buttons show the hero's refusal: their picture is dimmed and their ring fills.
TEST_F(StageRulesTest, TheStageButtonsShowTheHerosRefusalOnTheirPictureAndRing) {
    ASSERT_TRUE(engine.load_scene_now("Game_1"));
    engine.tick(1 / 60.0f);
    for (const char* path : {"Canvas/Controls/JumpButton", "Canvas/Controls/AttackButton"}) {
        SCOPED_TRACE(path);
        Object* o = engine.scene()->find_path(path);
        ASSERT_NE(o, nullptr);
        const RefusalRing* shows = o->get_component<RefusalRing>();
        ASSERT_NE(shows, nullptr);
        ASSERT_TRUE(shows->icon.get() && shows->ring.get());
        EXPECT_NE(shows->icon.get(), shows->ring.get());
        EXPECT_NE(shows->icon->sprite, nullptr) << "the picture is the button's own";
        EXPECT_TRUE(shows->ring->ring);
        EXPECT_EQ(shows->ring->color.a, 0) << "no ring while a press is taken";
    }
}

}  // namespace
}  // namespace tamburo::test

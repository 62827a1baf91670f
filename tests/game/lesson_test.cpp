// The trainer's lesson in the real training stage ("LearnSkill"), driven frame
// by frame: its states, the barrels it counts, the last dialog and the finish.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "game/enemies/npc_trainer.h"
#include "game/names.h"
#include "game/player/player_full_controller.h"
#include "game/text/dialog_control.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

namespace tag = names::tag;

int frames_for(float seconds) { return static_cast<int>(seconds / kGameFrame + 0.5f); }

class LessonTest : public GameTest {
protected:
    void SetUp() override {
        store().set_int(names::key::life, 3);
        ASSERT_TRUE(engine.load_scene_now(names::scene::LearnSkill));
        frames(1);
        trainer = NpcTrainer::current.get();
        dialog = DialogControl::current.get();
        ASSERT_NE(trainer, nullptr);
        ASSERT_NE(dialog, nullptr);
        box = find("Canvas/DialogPanel");
    }

    Object* find(const std::string& path) {
        Object* o = engine.scene()->find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool box_open() const { return box && box->active_self(); }

    // Frames until done() holds; false after `seconds` without it.
    bool run_until(const std::function<bool()>& done, float seconds = 20) {
        for (int i = 0; i < static_cast<int>(seconds / kGameFrame); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // Presses the box's button until it closes; returns the presses.
    int page_through() {
        int presses = 0;
        while (box_open() && presses < 10) {
            dialog->DialogText();
            ++presses;
            frames(1);
        }
        return presses;
    }
    Vec3 trainer_at() const { return trainer->object().position(); }

    NpcTrainer* trainer = nullptr;
    DialogControl* dialog = nullptr;
    Object* box = nullptr;
};

TEST_F(LessonTest, TheTrainerGoesThroughTheLessonsStatesAndHandsTheStageToTheHero) {
    EXPECT_FALSE(find("Canvas/Controls/Joystick")->active_self()) << "the controls hide during the lesson";
    EXPECT_TRUE(trainer->walking());

    // To the meeting point at 0.1 a frame, facing where it runs.
    Vec3 before = trainer_at();
    frames(1);
    EXPECT_NEAR((trainer_at() - before).length(), NpcTrainer::kStep, 1e-4f);
    const Vec3 meeting = find("Lesson/MeetingPoint")->position();
    const Vec3 facing = trainer->object().forward();
    const Vec3 towards = (Vec3{meeting.x, trainer_at().y, meeting.z} - trainer_at()).normalized();
    EXPECT_NEAR((facing - towards).length(), 0, 1e-3f);

    // Its zone opens dialog 2 on its camera; it goes on to the meeting point meanwhile.
    ASSERT_TRUE(run_until([&] { return box_open(); }, 3));
    EXPECT_EQ(dialog->validationDialog, 2);
    EXPECT_EQ(trainer->attack, 1);
    EXPECT_FALSE(trainer->walking());
    EXPECT_TRUE(find("DialogCameras/CameraNpc")->active_self());
    frames(30);
    EXPECT_EQ(trainer_at(), meeting);
    EXPECT_EQ(page_through(), 5) << "four more lines and the press that closes it";
    EXPECT_EQ(trainer->attack, 2);

    // To barrel spot 0 at 0.08 a frame; its three barrels break at once.
    before = trainer_at();
    frames(1);
    EXPECT_NEAR((trainer_at() - before).length(), NpcTrainer::kBarrelStep, 1e-4f);
    std::vector<int> steps = {trainer->attack};
    auto follow = [&] {
        if (trainer->attack != steps.back()) steps.push_back(trainer->attack);
        return box_open();
    };
    ASSERT_TRUE(run_until([&] { return follow() || trainer->attack == 5; }, 5));
    EXPECT_LT((trainer_at() - find("Lesson/BarrelSpot0")->position()).length(), 0.1f) << "it stands by the barrels";
    for (const char* b : {"BarrelGroup0/Barrel1", "BarrelGroup0/Barrel2", "BarrelGroup0/Barrel3"})
        EXPECT_FALSE(find(b)->active_self()) << b;
    // It stands 4 s, then goes on to spot 1, where two barrels break; it stands 3 s and returns.
    const Vec3 spot0 = trainer_at();
    frames(frames_for(3.9f));
    EXPECT_EQ(trainer_at(), spot0);
    EXPECT_EQ(trainer->attack, 5);
    ASSERT_TRUE(run_until([&] { return follow() || trainer->attack == 8; }, 5));
    EXPECT_LT((trainer_at() - find("Lesson/BarrelSpot1")->position()).length(), 0.1f);
    frames(frames_for(2.9f));
    EXPECT_EQ(trainer->attack, 8);
    ASSERT_TRUE(run_until([&] { return follow(); }, 4)) << "back at the meeting point, dialog 3 opens";
    EXPECT_EQ(steps, (std::vector<int>{2, 5, 6, 8, 100}));

    // Dialog 3 starts on the hero's camera; the lesson flags are down.
    EXPECT_EQ(dialog->validationDialog, 3);
    EXPECT_TRUE(find("DialogCameras/CameraPlayer")->active_self());
    EXPECT_FALSE(find("DialogCameras/CameraNpc")->active_self());
    EXPECT_FALSE(trainer->isTrainer);
    EXPECT_FALSE(trainer->isAttack);
    EXPECT_EQ(page_through(), 3);

    // The controls and barrels are back, the lesson zones hidden, the magic plays 2 s and the run starts at 3 s.
    for (const char* path : {"Canvas/Controls/Joystick", "Canvas/Controls/AttackButton", "Canvas/Controls/JumpButton",
                             "BarrelGroup0/Barrel2", "BarrelGroup1/Barrel1"})
        EXPECT_TRUE(find(path)->active_self()) << path;
    EXPECT_FALSE(find("Lesson/MeetZone")->active_self());
    EXPECT_FALSE(find("Lesson/LookZone0")->active_self());
    EXPECT_TRUE(trainer->animator->get_bool("magic"));
    frames(frames_for(2.05f));
    EXPECT_FALSE(trainer->animator->get_bool("magic"));
    EXPECT_TRUE(trainer->animator->get_bool("run"));
    EXPECT_FALSE(trainer->toFinish);
    const Vec3 waiting = trainer_at();
    frames(frames_for(1.0f));
    EXPECT_TRUE(trainer->toFinish);

    // At the goal line it stops, turns to the hero and stops blocking the way.
    ASSERT_TRUE(run_until([&] { return !trainer->toFinish; }, 5));
    EXPECT_NE(trainer_at(), waiting);
    EXPECT_TRUE(trainer->object().get_component<Collider>()->is_trigger());
    const Vec3 hero = find("Player")->position();
    const Vec3 to_hero = (Vec3{hero.x, trainer_at().y, hero.z} - trainer_at()).normalized();
    EXPECT_NEAR((trainer->object().forward() - to_hero).length(), 0, 1e-3f);
    EXPECT_FALSE(box_open()) << "a hidden zone opens nothing on the way";
    EXPECT_EQ(log.errors(), 0) << log.all();
}

TEST_F(LessonTest, BarrelsBrokenOnTheWayToTheMeetingPointDoNotCount) {
    Object* barrel = find("BarrelGroup1/Barrel1");
    trainer->object().send_collision_enter({barrel, barrel->get_component<Collider>(), {}, {}});
    EXPECT_FALSE(barrel->active_self()) << "it bursts all the same";
    EXPECT_EQ(trainer->attack, 1);
    ASSERT_TRUE(run_until([&] { return box_open(); }, 3));
    EXPECT_EQ(dialog->validationDialog, 2);
}

TEST_F(LessonTest, ABarrelBrokenWhileTheTrainerLooksBackStartsASecondLookAndBothEndTheLesson) {
    ASSERT_TRUE(run_until([&] { return box_open(); }, 3));
    page_through();
    ASSERT_TRUE(run_until([&] { return trainer->attack == 8; }, 10));
    frames(frames_for(1));
    Object* extra = engine.scene()->create("ExtraBarrel");
    extra->tag = tag::barrel;
    trainer->object().send_collision_enter({extra, nullptr, {}, {}});
    EXPECT_EQ(trainer->attack, 9);
    EXPECT_FALSE(extra->active_self());
    frames(frames_for(2.1f));  // the first look ends
    EXPECT_EQ(trainer->attack, 100);
    frames(frames_for(1));  // and the second
    EXPECT_EQ(trainer->attack, 100);
    ASSERT_TRUE(run_until([&] { return box_open(); }, 4));
    EXPECT_EQ(dialog->validationDialog, 3);
}

TEST_F(LessonTest, AfterTheLastDialogTheFinishCountsOnlyOnceABarrelIsBroken) {
    ASSERT_TRUE(run_until([&] { return box_open(); }, 3));
    page_through();
    ASSERT_TRUE(run_until([&] { return box_open(); }, 15));
    page_through();
    ASSERT_EQ(dialog->validationDialog, 3);
    Object* hero = find("Player");
    Object* finish = find("FinishGate/Finish");
    Object* panel = find("Canvas/StageCompletePanel");
    auto touch_finish = [&] {
        hero->send_collision_enter({finish, finish->get_component<Collider>(), {}, {}});
        frames(frames_for(1.2f));
    };
    touch_finish();
    EXPECT_FALSE(panel->active_self()) << "every barrel is whole";
    find("BarrelGroup1/Barrel2")->set_active(false);  // broken
    touch_finish();
    EXPECT_TRUE(panel->active_self());
}

}  // namespace
}  // namespace tamburo::test

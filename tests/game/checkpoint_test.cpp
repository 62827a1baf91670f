// The checkpoint barrel: taking it, what it holds upright, and continuing from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/loot/barrel_check_point.h"
#include "game/names.h"
#include "hero_stage.h"

namespace tamburo::test {
namespace {

namespace key = names::key;
namespace tag = names::tag;

// Drives a checkpoint barrel on the hero's stage, either by calling StartAction or by sending the
// hero a collision with it, then reads back the saved flag, the two marker objects and the
// rotations. build_checkpoint has to run first, because the point helper indexes the list it
// fills. The objects are held upright only once the checkpoint is taken, and that hold is renewed
// on later frames. The last test goes on to a fall and Continue, which puts the hero at the fifth
// object.
class CheckpointTest : public HeroStageTest {
protected:
    // The checkpoint barrel with `points` objects in barrelControl, each turned
    // askew, a hidden marker to show and a closed look to hide.
    BarrelCheckPoint* build_checkpoint(int points = 5) {
        Scene& s = *stage.scene;
        Object* barrel = s.create("CheckPoint");
        barrel->tag = tag::barrel_checkpoint;
        checkpoint = barrel->add_component<BarrelCheckPoint>();
        for (int i = 0; i < points; ++i) {
            Object* p = s.create("Point" + std::to_string(i), barrel);
            p->set_position({10.0f + i, 0, 10});
            p->set_euler_angles({10, 20, 30});
            checkpoint->barrelControl.emplace_back(p);
        }
        show = s.create("Flag", barrel);
        show->set_active(false);
        hide = s.create("Closed", barrel);
        checkpoint->targetShow = show;
        checkpoint->targetHide = hide;
        return checkpoint;
    }

    Object* point(int i) const { return checkpoint->barrelControl[i].get(); }
    // Upright is 90 degrees about x. The starting turn of (10, 20, 30) is far outside the
    // tolerance, so an untouched object cannot pass as upright.
    static bool upright(const Object& o) { return angle(o.rotation(), Quat::euler(90, 0, 0)) < 0.01f; }

    BarrelCheckPoint* checkpoint = nullptr;
    Object *show = nullptr, *hide = nullptr;
};

TEST_F(CheckpointTest, StartActionRecordsTheCheckpointAndShowsTheMarker) {
    build_checkpoint();
    frames(1);
    EXPECT_EQ(BarrelCheckPoint::current.get(), checkpoint);
    EXPECT_FALSE(checkpoint->valid);

    checkpoint->StartAction();
    EXPECT_TRUE(checkpoint->valid);
    EXPECT_TRUE(show->active_self());
    EXPECT_FALSE(hide->active_self());
    EXPECT_EQ(store().get_int(key::checkpoint), 1);
}

TEST_F(CheckpointTest, ATakenCheckpointHoldsItsFirstFourObjectsUprightEveryFrame) {
    build_checkpoint();
    frames(3);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(upright(*point(i))) << "before the checkpoint, point " << i;

    checkpoint->StartAction();
    frames(1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(upright(*point(i))) << "point " << i;
    EXPECT_FALSE(upright(*point(4)));  // the respawn point is left alone

    // Turning an object that is already held shows that the hold is repeated: a single correction
    // inside StartAction would leave this one askew.
    point(2)->set_euler_angles({0, 45, 0});
    frames(1);
    EXPECT_TRUE(upright(*point(2)));
}

TEST_F(CheckpointTest, TouchingItTwiceRepeatsTheSameWrites) {
    build_checkpoint();
    spawn_hero();
    settle();
    int writes = 0;
    store().on_write = [&](const std::string& k, const ProgressStore::Value&) {
        if (k == key::checkpoint) ++writes;
    };
    for (int i = 0; i < 2; ++i) {
        hero->send_collision_enter({&checkpoint->object(), nullptr, {}, {}});
        frames(1);
    }
    // The callback holds a reference to the local counter, so it is detached before that counter
    // goes out of scope.
    store().on_write = nullptr;
    // The second touch is not filtered out: it writes the same value again, so there are two
    // writes and the stored flag is still 1.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(store().get_int(key::checkpoint), 1);
    EXPECT_TRUE(show->active_self());
    EXPECT_FALSE(hide->active_self());
}

TEST_F(CheckpointTest, ATooShortListIsReportedAndTheBarrelStillWorks) {
    // Two objects are fewer than the four a taken checkpoint holds upright, so the frames below
    // also check that the missing entries are not indexed.
    build_checkpoint(2);
    frames(1);
    EXPECT_EQ(log.count("barrelControl holds 2 objects"), 1) << log.all();
    checkpoint->StartAction();
    frames(2);
    EXPECT_TRUE(upright(*point(0)));
    EXPECT_TRUE(upright(*point(1)));
    EXPECT_EQ(store().get_int(key::checkpoint), 1);
}

TEST_F(CheckpointTest, ContinueAfterAFallPutsTheHeroBackOnItsFeetAtTheRespawnPoint) {
    build_checkpoint();
    box("FallZone", {0, 0.5f, -2}, {2, 1, 1}, tag::fall, /*trigger*/ true);
    spawn_hero();
    settle();
    // Sending the touch by hand takes the checkpoint while the hero stays at its starting place,
    // in line with the fall zone.
    hero->send_collision_enter({&checkpoint->object(), nullptr, {}, {}});

    joystick->set_input({0, 1});
    run_for(2.5f);  // into the fall zone, through the floor and below the stage
    ASSERT_TRUE(dead());
    ASSERT_EQ(lives(), 2);
    ASSERT_TRUE(stage.gameControlPanel->active_self());
    ASSERT_TRUE(stage.btnContinue->object().active_self());  // offered: the checkpoint was taken

    stage.control->Continue();
    // Continue acts at once, as no frame runs before these checks. Point 4 was set at x = 10 + 4,
    // so the hero must be at (14, 0, 10).
    EXPECT_EQ(hero->position(), point(4)->position());
    EXPECT_FALSE(dead());
    EXPECT_FALSE(player->pCollider->is_trigger());
    EXPECT_FALSE(player->fallWall);
    EXPECT_FALSE(stage.gameControlPanel->active_self());

    // The hero hops as it reappears, lands on the floor and runs with the stick.
    run_for(1);
    EXPECT_NEAR(hero->position().y, 0, 0.05f);
    joystick->set_input({0, 1});
    frames(5);
    // Stick forward means running towards negative z at 3 units a second, the same direction that
    // led into the fall zone at z = -2.
    EXPECT_NEAR(body->velocity().z, -3, 1e-3f);
    EXPECT_EQ(lives(), 2);
}

}  // namespace
}  // namespace tamburo::test

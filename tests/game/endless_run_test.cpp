// The endless run: the runner's swipes, taps, lanes, jumps, walls, monsters
// and fall zones; the track's recycling, its seeded draws and its pools; the
// sphere bursts of the stage's last seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "game/loot/barrel_explosion.h"
#include "game/names.h"
#include "game/player/environment_controll.h"
#include "game/player/player_controller_endless_run.h"
#include "game/player/track_building.h"
#include "game/story/sphere_explosion.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

namespace tag = names::tag;
namespace key = names::key;

// Rounds to the nearest frame, because a float quotient can land just under a whole number and a
// cast would then drop a frame: 0.5 s over 1/60 s must give 30, not 29.
inline int frames_for(float seconds) { return static_cast<int>(std::lround(seconds / kGameFrame)); }

class EndlessRunTest : public GameTest {
protected:
    // Table tests call this again inside their bodies, so that every case gets a new stage. The
    // lives go into the store before the stage is built, because the stage's control takes its
    // count from there.
    void SetUp() override {
        store().set_int(key::life, 3);
        build_stage("Game_8").control->runsCountdown = true;  // as the stage's scene sets it
        Object* floor = stage.scene->create("Floor");
        // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, where the runner's
        // capsule also has its lower end.
        floor->set_position({0, -0.5f, 0});
        floor->add_component<BoxCollider>()->size = {20, 1, 40};
    }

    // Puts a runner into the stage that SetUp built last. Its fields are filled in before the one
    // frame at the end, so its first update already finds the sounds, the glide time and the lane
    // width.
    PlayerControllerEndlessRun& spawn_runner(float lerp_time = 0.2f) {
        hero = stage.scene->create(names::object::Player);
        hero->tag = tag::Player;
        auto* capsule = hero->add_component<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1;
        // Half the height of 1, so the capsule stands on the object's origin and a runner on the
        // floor has y = 0.
        capsule->center = {0, 0.5f, 0};
        body = hero->add_component<Rigidbody>();
        body->freeze_rotation = true;
        body->settings_changed();
        hero->add_component<Animator>()->controller = "hero_runner";
        runner = hero->add_component<PlayerControllerEndlessRun>();
        // The list holds the addresses of the runner's fields, so the loop can give each sound an
        // audio source of its own.
        for (auto* sfx :
             {&runner->barrelSFX, &runner->eatSFX, &runner->lifeSFX, &runner->jumpSFX, &runner->attackSFX}) {
            AudioSource* s = hero->add_component<AudioSource>();
            s->clip = make_clip("sfx", 10);
            *sfx = s;
        }
        runner->lerpTime = lerp_time;
        // Lanes -1, 0 and 1 therefore lie at x = -1.2, 0 and 1.2; the position checks below rest
        // on this.
        runner->laneXPosition = 1.2f;
        runner->jumpPower = 300;
        frames(1);
        return *runner;
    }

    // The object has a tag but no collider, so physics cannot make it touch anything by itself. A
    // test hands it to the runner through touch().
    Object* thing(const std::string& tag_name) {
        Object* o = stage.scene->create(tag_name);
        o->tag = tag_name;
        return o;
    }
    // Calls the runner's collision handler directly, without a physics step. What the handler does
    // at once can be checked before the next frame; the tests of instant death depend on that.
    void touch(Object* other) {
        Collision c;
        c.other = other;
        runner->call_collision_enter(c);
    }
    void enter(const std::string& tag_name) {
        Object* zone = thing(tag_name);
        auto* c = zone->add_component<BoxCollider>();
        c->set_trigger(true);
        zone->set_position({50, 0, 0});  // far away: only the call below counts
        runner->call_trigger_enter(*c);
    }

    // These point into the stage for which spawn_runner was last called. SetUp does not renew
    // them, so after a second SetUp they must not be used until spawn_runner has run again.
    Object* hero = nullptr;
    Rigidbody* body = nullptr;
    PlayerControllerEndlessRun* runner = nullptr;
};

// --- swipes, taps and the stage's buttons ------------------------------------------------

TEST_F(EndlessRunTest, SwipesAndTapsChangeLaneOrJump) {
    // Screen points in pixels, with y growing upwards: 300 to 100 is a swipe down.
    struct Swipe {
        Vec2 from, to;
    };
    // The swipes are fed to a runner standing in start_lane; lane and jumped are what one frame
    // must make of them.
    struct Case {
        const char* name;
        int start_lane;
        std::vector<Swipe> swipes;  // all ending within one frame
        bool tap_during_drag;
        int lane;
        bool jumped;
    };
    // Sideways distance has no threshold, so one pixel is enough to turn, while a jump needs more
    // than 220 px upwards. From (600, 300) to (599, 520) is 220 up and 1 left, which turns left;
    // one pixel higher it is a jump and the lane stays. In the case with two swipes, obeying both
    // from lane 0 would end in lane 0 again, so lane 1 shows that the first was dropped.
    const Case cases[] = {
        {"left at the left lane", -1, {{{600, 300}, {400, 300}}}, false, -1, false},
        {"right at the right lane", 1, {{{600, 300}, {800, 300}}}, false, 1, false},
        {"one pixel right", 0, {{{600, 300}, {601, 300}}}, false, 1, false},
        {"straight down: nothing", 0, {{{600, 300}, {600, 100}}}, false, 0, false},
        {"two swipes in one frame: the last counts",
         0,
         {{{600, 300}, {400, 300}}, {{600, 300}, {800, 310}}},
         false,
         1,
         false},
        {"220 px up and a little left: a lane change", 0, {{{600, 300}, {599, 520}}}, false, -1, false},
        {"221 px up: a jump", 0, {{{600, 300}, {599, 521}}}, false, 0, true},
        {"a tap during a drag does not jump", 0, {{{600, 300}, {600, 300}}}, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        spawn_runner();
        frames(30);  // lands on the floor
        // Turn(1) goes right and Turn(0) left, and the lane changes at the next frame, hence the
        // frame inside the loop. The limit of two turns keeps a runner that does not respond from
        // looping forever; the assertion after it then reports the case.
        for (int n = 0; n < 2 && runner->lane() != c.start_lane; ++n) {
            runner->Turn(c.start_lane > 0 ? 1 : 0);
            frames(1);
        }
        ASSERT_EQ(runner->lane(), c.start_lane);
        // Lets the glide into the start lane, 0.2 s or 12 frames, end before the swipes begin.
        frames(30);
        for (const Swipe& s : c.swipes) {
            // No frame runs between these calls, so the runner sees the whole list as the input of
            // a single frame.
            runner->BeginDrag(s.from);
            if (c.tap_during_drag) runner->Tap();
            runner->EndDrag(s.to);
        }
        frames(1);
        EXPECT_EQ(runner->lane(), c.lane);
        // Has to be read now: the jump lock lasts half a second, and after the 30 frames below it
        // could have ended.
        EXPECT_EQ(runner->jumping(), c.jumped);
        frames(30);
        EXPECT_NEAR(hero->position().x, 1.2f * static_cast<float>(c.lane), 1e-4f) << "the glide ends in the lane";
        // Running is shown by moving the track, so the runner itself must not drift along z.
        EXPECT_EQ(hero->position().z, 0);
    }
}

// A drag that ends without having begun has no start point to measure from and is ignored, though
// (900, 300) lies far to the right. A tap needs no drag: it jumps within the call, before another
// frame.
TEST_F(EndlessRunTest, AnEndDragWithoutABeginAndATapOutsideADragAreJudgedApart) {
    spawn_runner();
    frames(30);
    runner->EndDrag({900, 300});
    frames(1);
    EXPECT_EQ(runner->lane(), 0) << "no drag began";
    runner->Tap();
    EXPECT_TRUE(runner->jumping());
}

TEST_F(EndlessRunTest, TheGlideIsTimedByTheGameClockAndNoGlideTimeMovesAtOnce) {
    spawn_runner(0.5f);
    frames(30);
    runner->Turn(1);
    frames(1);  // the change is taken at this frame's clock: no glide yet
    EXPECT_NEAR(hero->position().x, 0, 1e-4f);
    // 0.25 s is 15 frames, half of the 0.5 s glide. The bounds are wide, so the test does not fix
    // the shape of the curve, just that the runner is on its way.
    frames(frames_for(0.25f));
    const float half = hero->position().x;
    EXPECT_GT(half, 0.1f);
    EXPECT_LT(half, 1.2f);
    frames(frames_for(0.25f));
    EXPECT_NEAR(hero->position().x, 1.2f, 1e-4f);

    // The time scale freezes the glide.
    runner->Turn(0);
    frames(1);
    // Frames go on being run, but the game clock stands still. A glide counted in frames or by
    // real time would move x here.
    engine.time.time_scale = 0;
    const float x = hero->position().x;
    frames(20);
    EXPECT_EQ(hero->position().x, x);
    engine.time.time_scale = 1;

    // Zero and negative glide times take the same path: the runner is in the new lane after the
    // frame that takes the turn, with no division by the glide time.
    for (float lerp : {0.0f, -1.0f}) {
        SCOPED_TRACE(lerp);
        SetUp();
        spawn_runner(lerp);
        runner->Turn(0);
        frames(1);
        EXPECT_NEAR(hero->position().x, -1.2f, 1e-4f) << "at once, never a 0/0 position";
    }
}

TEST_F(EndlessRunTest, AJumpLiftsTheRunnerAndLocksFurtherJumpsForHalfASecond) {
    spawn_runner();
    frames(30);
    runner->Jump();
    frames(5);
    EXPECT_GT(hero->position().y, 0.05f);
    EXPECT_GT(body->velocity().y, 0);
    // Were this second jump accepted, the lock would start again at frame 5 and still hold at
    // frame 31, where the last check wants it gone.
    runner->Jump();  // refused: the lock holds
    // 5 frames have run, and 30 - 6 = 24 more make 29, one short of the half second. The two
    // frames after that make 31, so the end of the lock is bracketed from both sides.
    frames(frames_for(0.5f) - 6);
    EXPECT_TRUE(runner->jumping());
    frames(2);
    EXPECT_FALSE(runner->jumping());
}

TEST_F(EndlessRunTest, TheStickTurnsOncePerPushAndTheJumpButtonReachesTheRunner) {
    auto* stick = stage.scene->create("Joystick")->add_component<Joystick>();
    spawn_runner();
    runner->LeftJoystick = stick;
    frames(30);
    // The stick stays pushed for ten frames. A turn for every frame would also end in lane 1, the
    // outermost, so the push to the left below matters as well: it must lead to lane 0.
    stick->set_input({1, 0});
    frames(10);
    EXPECT_EQ(runner->lane(), 1) << "one lane per push, however long it is held";
    // The release and the frame after it let the runner see the stick at rest, which arms the next
    // turn. The new push is neither full nor level, and still counts as left.
    stick->OnPointerUp();
    frames(1);
    stick->set_input({-0.9f, 0.1f});
    frames(1);
    EXPECT_EQ(runner->lane(), 0);
    EXPECT_TRUE(runner->answers_to("Hero")) << "the stage UI's Jump button binds this name";
}

// --- walls, monsters and fall zones --------------------------------------------------------

TEST_F(EndlessRunTest, AWallThenAMonsterWithinTheTumbleCostsOneLife) {
    spawn_runner();
    frames(10);
    // The wall starts the tumble but does not kill yet. That leaves a stretch in which the runner
    // is alive, cannot steer and can still be killed by something else.
    touch(thing(tag::wall));
    frames(1);
    EXPECT_TRUE(runner->tumbling());
    EXPECT_FALSE(runner->IsDead());
    runner->Turn(1);
    frames(frames_for(0.5f));
    EXPECT_EQ(runner->lane(), 0) << "a tumbling runner no longer changes lane";
    // The monster kills within the call and takes the life, 3 to 2. The wall's own death is still
    // pending at this point.
    touch(thing(tag::monster));
    EXPECT_TRUE(runner->IsDead());
    EXPECT_EQ(stage.control->life, 2);
    // A fall after death must be ignored too. The 2 s that follow reach beyond the 1.5 s at which
    // the wall would have killed, so a second loss of a life would show in both counts.
    enter(tag::fall);
    frames(frames_for(2));
    EXPECT_EQ(stage.control->life, 2) << "the wall's sequence ends without another death";
    EXPECT_EQ(store().get_int(key::life), 2);
}

TEST_F(EndlessRunTest, AWallKillsOneAndAHalfSecondsLaterAndAFallWhileTumblingCostsNothingExtra) {
    // With a checkpoint in the store, the Continue button being off at the end cannot be put down
    // to the lack of one.
    store().set_int(key::checkpoint, 1);
    spawn_runner();
    frames(10);
    // Three mishaps in the same frame lead to one death, so the count is 2 and not 1 or 0.
    touch(thing(tag::wall));
    touch(thing(tag::wall));
    enter(tag::fall);
    // 84 frames after the wall the runner still lives; 12 more make 1.6 s, so the death at 1.5 s
    // falls between the two checks.
    frames(frames_for(1.4f));
    EXPECT_FALSE(runner->IsDead());
    frames(frames_for(0.2f));
    EXPECT_TRUE(runner->IsDead());
    EXPECT_EQ(stage.control->life, 2);
    EXPECT_TRUE(stage.gameControlPanel->active_self());
    EXPECT_FALSE(stage.btnContinue->object().active_self()) << "a dead runner cannot continue";
}

TEST_F(EndlessRunTest, FallZonesAndEveryDeadlyTagCostOneLife) {
    for (const char* t : {tag::fall, tag::monster, tag::monster1, tag::monster2, tag::boss_frog}) {
        SCOPED_TRACE(t);
        // Brings the lives back to 3 and the runner back to life, so that each tag is judged
        // alone.
        SetUp();
        spawn_runner();
        // A fall zone is a trigger volume and the other tags are solid bodies, so they reach the
        // runner through different handlers.
        if (std::string(t) == tag::fall)
            enter(t);
        else
            touch(thing(t));
        // A second deadly touch in the same frame: the count must stop at 2.
        touch(thing(tag::monster));
        EXPECT_TRUE(runner->IsDead());
        EXPECT_EQ(stage.control->life, 2);
    }
}

TEST_F(EndlessRunTest, ABurgerIsSwitchedOffNotDestroyed) {
    spawn_runner();
    // Built by hand and not with enter(), because the test needs the object afterwards to see what
    // became of it.
    Object* burger = thing(tag::eat);
    auto* c = burger->add_component<SphereCollider>();
    c->set_trigger(true);
    burger->set_position({50, 0, 0});
    runner->call_trigger_enter(*c);
    frames(1);
    EXPECT_EQ(stage.control->score, 1);
    EXPECT_FALSE(burger->active_self());
    // Rules out a destruction that is merely queued.
    EXPECT_FALSE(burger->destroy_pending());
}

TEST_F(EndlessRunTest, ABreakableBarrelBreaksAtAnyTouchAndItsFragmentsStay) {
    // The runner is given no reference to the explosion. It is in the scene before the runner is
    // made, so the runner can find it from its first frame on.
    Object* breaker = stage.scene->create("Breaker");
    Object* fragments = stage.scene->create("Fragments", breaker);
    auto* explosion = breaker->add_component<BarrelExplosion>();
    explosion->barrelTransform = fragments;
    // Two cubes along each edge make 2 x 2 x 2 = 8 fragments.
    explosion->cubeInRow = 2;
    spawn_runner();
    Object* barrel = thing(tag::barrel_02);
    // Above and ahead of the runner, who is not jumping: the barrel breaks without being landed
    // on.
    barrel->set_position({0, 3, 5});
    touch(barrel);
    EXPECT_FALSE(barrel->active_self());
    EXPECT_EQ(fragments->child_count(), 8u);
    frames(frames_for(6));
    EXPECT_EQ(fragments->child_count(), 8u) << "no clearing: the road pieces take the fragments";
    EXPECT_FALSE(runner->IsDead());
    EXPECT_EQ(stage.control->life, 3);
}

// --- the countdown and the runner ----------------------------------------------------------

TEST_F(EndlessRunTest, TimeRunningOutDuringTheTumbleCompletesTheStageWithNoLifeLost) {
    spawn_runner();
    // The wall is hit at 59 s and would kill at about 60.5 s. The countdown ends in between, and
    // completing the stage must cancel the pending death. The 3 s below go beyond both moments.
    frames(frames_for(59));
    touch(thing(tag::wall));
    frames(frames_for(3));
    EXPECT_TRUE(stage.stageCompletePanel->active_self());
    EXPECT_EQ(stage.control->life, 3);
    EXPECT_EQ(store().get_int(key::life), 3);
    EXPECT_FALSE(stage.gameControlPanel->active_self());
}

TEST_F(EndlessRunTest, TimeRunningOutAfterADeathDoesNotCompleteTheStage) {
    spawn_runner();
    frames(frames_for(50));
    touch(thing(tag::monster));
    // Brings the stage to about 70 s, well after the countdown would have completed it for a
    // living runner.
    frames(frames_for(20));
    stage.control->PlayAgain();  // refused: the runner is dead
    stage.control->Continue();   // refused as well
    frames(frames_for(2));
    EXPECT_FALSE(stage.stageCompletePanel->active_self());
    EXPECT_TRUE(stage.gameControlPanel->active_self());
    EXPECT_EQ(store().get_int(key::myBurger), 0);
}

// --- the track --------------------------------------------------------------------------------

class TrackTest : public GameTest {
protected:
    // A track of `pieces` pieces, 10 apart from z = 10 * (pieces - 2) down to
    // -10, each with its carrier; pools and one template per list.
    void build(int pieces, int middle_templates = 1, bool spares = true) {
        // No floor and no full runner are needed here: the track reads the player's position and
        // whether it is dead. Pools start empty and are filled by the track when the first frame
        // runs, so tests that look at them call frames(1) first.
        build_stage("Game_8");
        Scene& s = *stage.scene;
        Object* hero = s.create("Player");
        runner = hero->add_component<PlayerControllerEndlessRun>();
        track = s.create("Track");
        for (int i = 0; i < pieces; ++i) {
            Object* piece = s.create("Piece" + std::to_string(i), track);
            // Foremost first, since the track keeps its children in that order: with four pieces z
            // is 20, 10, 0 and -10.
            piece->set_position({0, 0, 10.0f * static_cast<float>(pieces - 2 - i)});
            s.create("Carrier", piece);
        }
        auto pool = [&](const char* name) {
            Object* p = s.create(name);
            return p;
        };
        Object* templates = s.create("Templates");
        // Under a parent that is off, the templates are not live in the scene themselves; they
        // serve as models for the copies in the pools.
        templates->set_active(false);
        auto make = [&](const std::string& name, const char* t) {
            Object* o = s.create(name, templates);
            o->tag = t;
            return Handle<Object>(o);
        };
        env = track->add_component<EnvironmentControll>();
        env->moveSpeed = 10;
        env->player = hero;
        env->middleObstaclesPool = pool("Middle");
        env->sideObstaclesPool = pool("Side");
        env->pointsPool = pool("Points");
        env->platformPool = spares ? pool("Spares") : nullptr;
        for (int i = 0; i < middle_templates; ++i) env->middleObstacles.push_back(make("Wall", tag::wall));
        env->sideObstacles.push_back(make("Rock", tag::obstacle));
        env->points.push_back(make("Burgers", tag::eat));
    }

    // Looks at the first child of every piece, the carrier, and returns what has the tag whether
    // it is switched on or off.
    std::vector<Object*> carried(const char* tag_name) {
        std::vector<Object*> out;
        for (Object* piece : track->children())
            for (Object* o : piece->child(0)->children())
                if (o->tag == tag_name) out.push_back(o);
        return out;
    }

    PlayerControllerEndlessRun* runner = nullptr;
    Object* track = nullptr;
    EnvironmentControll* env = nullptr;
};

TEST_F(TrackTest, PoolsAreFilledAndEveryPieceGetsSixSpares) {
    build(4);
    frames(1);
    // The first frame already loaded a piece: what it carries came out of the pools.
    EXPECT_EQ(env->middleObstaclesPool->child_count() + carried(tag::wall).size(), 7u);
    // Pool and pieces are added up because the first frame may have moved some out; the sum does
    // not depend on what was drawn.
    EXPECT_EQ(env->sideObstaclesPool->child_count() + carried(tag::obstacle).size(), 7u);
    EXPECT_EQ(env->pointsPool->child_count() + carried(tag::eat).size(), 18u);
    // The last piece stood at the end place: it was swapped at the first frame.
    EXPECT_EQ(env->platformPool->child_count(), 24u);
    // A swap puts one spare in and takes the old piece back, so the track stays at 4 and the
    // spares at 4 x 6 = 24.
    EXPECT_EQ(track->child_count(), 4u);
    for (Object* o : env->middleObstaclesPool->children()) EXPECT_FALSE(o->active_self());
    EXPECT_EQ(env->endPosition(), Vec3(0, 0, -10));
}

TEST_F(TrackTest, PiecesMoveRecycleTenAheadAndAreCleanedBehindTheHero) {
    build(4);
    frames(1);
    // A recycled piece becomes the first child. The foremost stood at 20, so the new one is placed
    // at 30 and has moved 10/60 by the end of the frame, to about 29.83.
    Object* first = track->child(0);
    const float front = first->position().z;
    EXPECT_NEAR(front, 20 + 10 - 10 * kGameFrame, 1e-3f) << "the new piece stands 10 ahead of the foremost";
    frames(30);
    EXPECT_NEAR(first->position().z, front - 5, 1e-3f);
    // Every piece stands 10 from its neighbour, foremost first.
    for (std::size_t i = 1; i < track->child_count(); ++i)
        EXPECT_NEAR(track->child(i - 1)->position().z - track->child(i)->position().z, 10, 1e-3f);
    // A piece 3 behind the hero carries nothing live.
    for (int n = 0; n < 300; ++n) {
        // 300 frames at 10 a second are 50 units, more than the 40 that four pieces cover, so
        // every piece passes the hero at least once.
        frames(1);
        for (Object* piece : track->children())
            if (piece->position().z <= -3) {
                for (Object* o : piece->child(0)->children()) EXPECT_FALSE(o->active_self()) << piece->name;
            }
    }
    // The dead runner's track stands still.
    runner->MarkDead();
    // Compared exactly below: a dead runner's track may not creep even by a rounding error.
    const float z = track->child(0)->position().z;
    frames(10);
    EXPECT_EQ(track->child(0)->position().z, z);
}

TEST_F(TrackTest, TheDrawsComeFromTheSeededGeneratorInTheirOrder) {
    build(4);
    // Seeded after the build and before the first frame, so the first number drawn is the one for
    // the spare piece. The second generator has the same seed and replays the draws beside the
    // track.
    engine.random.seed(1234);
    Random expected(1234);
    frames(1);  // one piece recycled and loaded
    Object* fresh = track->child(0);
    expected.range(0, 24);  // the spare piece
    // The one lane of the three that may get burgers.
    const int a = expected.range(0, 3);
    std::vector<std::string> lanes;
    for (int i = 0; i < 3; ++i) {
        std::string got;
        // The order of the conditions is part of the test. The coin for burgers is drawn for lane
        // a alone, and a draw too many or too few would shift every later one. With a = 1, lane 0
        // draws its obstacle coin first; then lane 1 draws the burger coin.
        if (i == a && expected.range(0, 2) == 0) {
            // Which copy is taken from the pool does not matter here, but the draw must be made to
            // keep the two generators in step.
            expected.range(0, 18);
            got = tag::eat;
        }
        // A lane with burgers gets no obstacle and draws no coin for one; a lane that lost the
        // burger coin still has this chance.
        if (got.empty() && expected.range(0, 2) == 0) {
            expected.range(0, 7);
            got = i == 1 ? tag::wall : tag::obstacle;
        }
        lanes.push_back(got);
    }
    std::vector<std::string> placed(3);
    for (Object* o : fresh->child(0)->children()) {
        const float x = o->local_position().x;
        // The lane is read back from x within the carrier: side objects stand at 0.9, or 1.5 for
        // obstacles, so a margin of 0.1 tells the lanes apart.
        const int lane = x < -0.1f ? 0 : x > 0.1f ? 2 : 1;
        placed[static_cast<std::size_t>(lane)] = o->tag;
        EXPECT_TRUE(o->active_self());
        const float side = o->tag == tag::obstacle ? 1.5f : 0.9f;
        if (lane != 1) {
            EXPECT_NEAR(std::abs(x), side, 1e-5f) << o->tag;
        }
        if (o->tag == tag::obstacle) {
            // Directions are compared and not quaternions, since q and -q are the same turn and
            // would differ number by number.
            const Vec3 facing = o->local_rotation() * Vec3::forward();
            const Vec3 wanted = Quat::euler({0, lane == 0 ? 160.0f : 220.0f, 0}) * Vec3::forward();
            EXPECT_NEAR((facing - wanted).length(), 0, 1e-4f);
        }
    }
    EXPECT_EQ(placed, lanes);
}

TEST_F(TrackTest, PoolsOnlyShrinkAndADryMiddlePoolLeavesOnlyBurgers) {
    build(4);
    frames(1);
    int recycled = 0;
    for (int n = 0; n < 60 * 60 && recycled < 80; ++n) {
        // A new first child is the sign of one recycling. The limit on frames ends the loop even
        // if the track stands still.
        const Object* before = track->child(0);
        frames(1);
        if (track->child(0) != before) ++recycled;
    }
    EXPECT_EQ(env->middleObstaclesPool->child_count(), 0u) << "seven middle obstacles given out, none back";
    EXPECT_EQ(env->platformPool->child_count(), 24u) << "spare pieces are swapped one for one";
    // From now on the middle lane only ever gets burger groups.
    for (int n = 0; n < 20 * 60; ++n) frames(1);
    for (Object* piece : track->children())
        if (piece->position().z > 0)
            for (Object* o : piece->child(0)->children())
                if (o->active_self() && std::abs(o->local_position().x) < 0.1f) {
                    EXPECT_NE(o->tag, tag::wall);
                }
}

TEST_F(TrackTest, WithoutSparePiecesTheTrackRunsOnAndSaysSoOnce) {
    build(3, 1, /*spares=*/false);
    // Two seconds move the track 20 units: the foremost piece goes from 10 to about -10 and is not
    // replaced. The missing pool is met again and again on the way, but logged once.
    frames(120);
    EXPECT_EQ(track->child_count(), 3u);
    EXPECT_EQ(log.count("platformPool"), 1);
    EXPECT_LT(track->child(0)->position().z, 0) << "the pieces ran on";

    build(3);
    frames(1);
    // The pool exists this time and is emptied after the first frame has filled it. The spares are
    // moved to another parent, so they stay alive and just stop being available.
    Object* elsewhere = stage.scene->create("Elsewhere");
    while (env->platformPool->child_count() > 0) env->platformPool->child(0)->set_parent(elsewhere);
    frames(200);
    EXPECT_EQ(log.count("has no spare pieces"), 1);
    EXPECT_EQ(track->child_count(), 3u);
}

TEST_F(TrackTest, RoadPiecesDestroyFragmentsAndTheRoadBuilderLaysFiftyPieces) {
    build_stage("Game_8");
    Scene& s = *stage.scene;
    Object* road = s.create("Road");
    auto* control = road->add_component<RoadControl>();
    Object* fragment = s.create("BarrelBreak");
    fragment->tag = tag::break_;
    Object* other = s.create("Stone");
    Collision c;
    c.other = fragment;
    control->call_collision_enter(c);
    c.other = other;
    control->call_collision_enter(c);
    // Handles, because the raw pointer to the fragment may not be used once the frame has
    // destroyed it; a handle to a destroyed object tests false.
    Handle<Object> fragment_left = fragment, other_left = other;
    frames(1);
    EXPECT_FALSE(fragment_left) << "the fragment is destroyed";
    EXPECT_TRUE(other_left);

    Object* holder = s.create("RoadTransform");
    // The model is switched off, yet the copies laid by the builder must be on, as the last check
    // shows.
    s.create("RoadPiece", holder)->set_active(false);
    Object* parent = s.create("RoadParent");
    auto* builder = s.create("Builder")->add_component<testEnvControll>();
    builder->roadTransform = holder;
    builder->parrent = parent;
    frames(1);
    ASSERT_EQ(parent->child_count(), 50u);
    // The pieces are 2 apart and run backwards from 0, so number 49 stands at 49 x -2 = -98.
    EXPECT_EQ(parent->child(49)->position(), Vec3(0, 0, -98));
    EXPECT_TRUE(parent->child(10)->active_self());
}

// --- sphere bursts ------------------------------------------------------------------------------

TEST_F(EndlessRunTest, SphereBurstsMakeACubeOfDeadlySpheresEveryNineSeconds) {
    // With 0 in a row the cube is empty, and the same cycle has to run through without a sphere;
    // 10 in a row give 1000.
    for (int rows : {0, 10}) {
        SCOPED_TRACE(rows);
        SetUp();
        Scene& s = *stage.scene;
        Object* holder = s.create("Spheres");
        Object* burst = s.create("objSphere");
        burst->set_position({0, 20, 0});
        // Switched off before the component is added, so its clock cannot start early.
        burst->set_active(false);
        auto* spheres = burst->add_component<SphereExplosion>();
        spheres->sphereTransform = holder;
        spheres->sphereInRow = rows;
        frames(frames_for(2));
        EXPECT_EQ(holder->child_count(), 0u) << "nothing before its object is switched on";
        burst->set_active(true);
        // The burst comes 1 s after switching on; two frames are added so that the check does not
        // fall on the edge.
        frames(frames_for(1) + 2);
        ASSERT_EQ(holder->child_count(), static_cast<std::size_t>(rows * rows * rows));
        if (rows == 10) {
            float lo = 1e9f, hi = -1e9f;
            for (Object* o : holder->children()) {
                EXPECT_EQ(o->tag, tag::monster);
                EXPECT_NE(o->get_component<Rigidbody>(), nullptr);
                lo = std::min(lo, o->position().x);
                hi = std::max(hi, o->position().x);
            }
            // The cube spans 5 sizes below to 4 above the object (the blast has moved them a little).
            EXPECT_NEAR(lo, -5, 0.5f);
            EXPECT_NEAR(hi, 4, 0.5f);
        }
        // Counted from the check above and not from the burst, which lies up to two frames further
        // back, so the clearing is already done.
        frames(frames_for(8));
        EXPECT_EQ(holder->child_count(), 0u) << "cleared 8 s after the burst";
        // About 10 s after switching on: the first burst at 1 s plus the cycle of 9 s.
        frames(frames_for(1) + 2);
        EXPECT_EQ(holder->child_count(), static_cast<std::size_t>(rows * rows * rows))
            << "a new cube 9 s after the last, while there was something to clear";
        burst->set_active(false);
        // Longer than a whole cycle with the object off again; it has to pass without failing, and
        // no count is checked.
        frames(frames_for(10));
    }
}

}  // namespace
}  // namespace tamburo::test

// The stage controller: lives and what a death costs, the adverts and their
// rewards, continue from the checkpoint, the boss stages' game-over rules,
// routing to the next stage, pause and lost connection, the "Game_8"
// countdown, and the burger collector.
#include "game/flow/game_control.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "game/enemies/wolf_controller.h"
#include "game/flow/player_control_stage_completed.h"
#include "game/flow/stage_events.h"
#include "game/loot/barrel_check_point.h"
#include "game/names.h"
#include "game/player/player_controller_endless_run.h"
#include "game/player/player_full_controller.h"
#include "game/player/player_full_controller_run.h"
#include "support/game_fixture.h"

namespace tamburo {

// Stand-ins for the chase-stage hero, the wolf and the endless-run hero: here the
// stage controller only writes their fields (tests/game/chase_test.cpp plays the
// chase hero and the wolf themselves).
class ChaseHeroStandIn : public PlayerFullControllerRun {
    TAMBURO_COMPONENT(ChaseHeroStandIn)
};
class WolfStandIn : public WolfController {
    TAMBURO_COMPONENT(WolfStandIn)
};
class RunnerStandIn : public PlayerControllerEndlessRun {
    TAMBURO_COMPONENT(RunnerStandIn)
};
// A hero variant as the later stages build them: the ordinary hero with a
// few hooks overridden, here only counted.
class VariantHeroStandIn : public PlayerFullController {
    TAMBURO_COMPONENT(VariantHeroStandIn)
public:
    // CanContinue returns this, so a test sets it to false to get a hero that Continue must leave
    // dead. The default is true, which makes the variant behave like the ordinary hero for a test
    // that leaves it alone.
    bool revivable = true;
    // Counts of calls that arrive through the virtual methods. After one Continue each of the
    // three is expected to be 1, because coming back also makes the hero jump once and attack
    // once.
    int jumps = 0, attacks = 0, continues = 0;
    // The call is counted first and then passed on, so the ordinary jump still runs and the count
    // holds whatever the base class decides to do with it.
    void Jump() override {
        ++jumps;
        PlayerFullController::Jump();
    }
    void Attack() override {
        ++attacks;
        PlayerFullController::Attack();
    }
    bool CanContinue() const override { return revivable; }

protected:
    // Unlike Jump and Attack, this hook only counts and calls no base version. A test that uses
    // the variant therefore sees the revival done by the rest of the continue code.
    void OnContinue() override { ++continues; }
};

// Hears what the stage controller tells its listeners, and counts it.
class EarToTheStage : public Behaviour, public StageListener {
    TAMBURO_COMPONENT(EarToTheStage)
public:
    // Nothing sets these back to 0, so each is a total over the whole life of the listener. A test
    // that plays several rounds creates new listeners for each one.
    int died = 0, overs = 0, continues = 0, finishes = 0;
    // This and heroAt hold the values of the latest continue only, and a second one would
    // overwrite them. They mean something only once the continues count is above 0.
    bool enemiesBack = false;
    Vec3 heroAt;
    void OnHeroDied() override { ++died; }
    void OnGameOver() override { ++overs; }
    void OnContinue(const ContinueEvent& e) override {
        ++continues;
        enemiesBack = e.enemiesBack;
        heroAt = e.heroAt;
    }
    void OnStageFinished() override { ++finishes; }
};

namespace test {
namespace {

namespace key = names::key;
using Answer = ScriptedAdverts::Answer;

// Shared set-up for the tests below. A test that needs only the controller calls start_stage. One
// that needs a hero, a checkpoint or barrels calls build_stage itself, adds them, and then runs
// the first frame, so that they are in the scene when its start code runs.
class GameControlTest : public GameTest {
protected:
    // A stage whose controller has started, with these saved values and the
    // rules (the stage controller's fields) that `rules` gives it.
    template <class Rules = void (*)(GameControl&)>
    GameControl& start_stage(
        const std::string& scene, int life, int gameOver = 0, Rules rules = [](GameControl&) {}) {
        // Saved values go in before the stage is built, because the controller takes its life
        // count from them at start. Both are written on each call, so a test that starts several
        // stages does not carry a reward flag from one to the next unless it asks for it.
        store().set_int(key::life, life);
        store().set_int(key::gameOver, gameOver);
        // The rules are set between building the scene and its first frame. Fields that matter
        // from the start, such as runsCountdown, would come too late if they were set on the
        // returned controller.
        rules(*build_stage(scene).control);
        frames(1);
        return *stage.control;
    }

    // An empty list gives "", the same mark the tables use for no advert, and avoids calling
    // back() on an empty list. The list keeps growing across stages within one test, so where an
    // older advert could be mistaken for a new one the test compares sizes as well.
    std::string last_advert() { return adverts().shown().empty() ? "" : adverts().shown().back(); }

    // The checkpoint barrel with its five objects; the fifth is the respawn point.
    BarrelCheckPoint& add_checkpoint(Vec3 respawn) {
        Object* barrel = stage.scene->create("CheckPoint");
        auto* cp = barrel->add_component<BarrelCheckPoint>();
        for (int i = 0; i < 5; ++i)
            cp->barrelControl.push_back(stage.scene->create("Point" + std::to_string(i), barrel));
        // Index 4 is the fifth entry. ContinueWithoutARespawnPointRevivesTheHeroWhereItFell cuts
        // the list to four entries to take just this point away.
        cp->barrelControl[4]->set_position(respawn);
        return *cp;
    }

    // The hero's object with what a hero controller takes at scene start.
    template <class Hero>
    Hero& add_hero() {
        Object* hero = stage.scene->create(names::object::Player);
        hero->tag = names::tag::Player;
        // There is no floor in these scenes. With gravity on, the hero would sink during the
        // frames before a check, and the exact position comparisons would fail.
        hero->add_component<Rigidbody>()->use_gravity = false;
        hero->add_component<BoxCollider>();
        hero->add_component<Animator>();
        stage.scene->create(names::object::MagicPlayer, hero)->add_component<ParticleSystem>();
        // The hero component goes on last, so the body, collider, animator and particle child are
        // already there whenever its start code looks for them.
        return *hero->add_component<Hero>();
    }

    // The state a death leaves the hero in: dead, falling through, out of control.
    template <class Hero>
    void kill(Hero& hero) {
        // The fields are written directly and no life is taken here. The tests call MinLife
        // themselves afterwards, which keeps the cost of the death at the number they pass.
        // Continue has to undo each of these settings.
        hero.animator->set_bool("dead", true);
        hero.MarkDead();
        hero.pCollider->set_trigger(true);
        hero.fallWall = true;
        hero.finishLoop = false;
    }

    // Clicks button, bound to the stage controller's operation as a scene file binds it.
    void click(Button& button, const char* operation) {
        Binding b;
        b.target = &stage.control->object();
        b.component = "GameControl";
        b.operation = operation;
        // The binding is added to those the button already has. Using this helper twice on the
        // same button would leave two bindings, and the second click would run the operation
        // twice.
        button.on_click.push_back(b);
        button.click();
    }
    // A stage button of its own (the pause and resume buttons).
    void press(const char* operation) {
        // A new button is made for each press, so it carries one binding and one press runs the
        // operation once, even when a test presses "Pause" repeatedly.
        click(*stage.scene->create(std::string("btn") + operation)->add_component<Button>(), operation);
    }
};

// --- lives and adverts --------------------------------------------------------------

enum class Event { death, life_pickup };
// The panel the event should leave open. A death opens either the death panel or the game-over
// panel, and LifeRules checks both, so a case also fails if the wrong one opens beside the right
// one.
enum class Panel { none, death, game_over };

// One row of the life rules: the saved state and connection before, a single event of one life
// lost or gained, and what the store, counter, panels and adverts must show straight after it. No
// frame runs in between, so an advert's answer has no part in these results.
struct LifeCase {
    const char* name;
    int life_before;
    int game_over_before;
    bool online;
    Event event;
    int life_after;         // saved "life"
    int game_over_after;    // saved "gameOver"
    const char* life_text;  // what the life counter shows
    Panel panel;
    const char* placement;  // the advert asked for, "" for none
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside
// LifeCase. Without it a failing case would be printed as raw bytes in place of its name.
void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

class LifeRules : public GameControlTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LifeRules, StoreAndPanelsFollowTheLifeRules) {
    const LifeCase& c = GetParam();
    set_online(c.online);
    GameControl& gc = start_stage("Game_1", c.life_before, c.game_over_before);
    if (c.event == Event::death)
        gc.MinLife(1);
    else
        gc.AddLife(1);

    EXPECT_EQ(store().get_int(key::life), c.life_after);
    EXPECT_EQ(store().get_int(key::gameOver), c.game_over_after);
    EXPECT_EQ(stage.lifeTxt->text, c.life_text);
    EXPECT_EQ(stage.gameControlPanel->active_self(), c.panel == Panel::death);
    EXPECT_EQ(stage.gameOverPanel->active_self(), c.panel == Panel::game_over);
    EXPECT_EQ(last_advert(), c.placement);
    // A death stops the stage clock whichever panel it opens, while a pickup leaves it running.
    EXPECT_EQ(gc.clock_stopped(), c.event == Event::death);
}

// With lives left and a connection, 2, 4 or 6 remaining ask for an advert and 1 or 3 do not. At a
// game over the flag decides: 1 life with flag 1 drops to 0, gets one back and spends the flag
// with no advert, while flag 0 asks for the rewarded video. Plain adverts are "video" in each row,
// so each case has to begin at the start of the advert cycle.
const LifeCase kLifeCases[] = {
    {"DeathLeavingFourShowsThePlainAdvert", 5, 0, true, Event::death, 4, 0, "4", Panel::death, "video"},
    {"DeathLeavingThreeShowsNoAdvert", 4, 0, true, Event::death, 3, 0, "3", Panel::death, ""},
    {"DeathLeavingTwoShowsThePlainAdvert", 3, 0, true, Event::death, 2, 0, "2", Panel::death, "video"},
    {"DeathLeavingSixShowsThePlainAdvert", 7, 0, true, Event::death, 6, 0, "6", Panel::death, "video"},
    {"DeathLeavingOneShowsNoAdvert", 2, 0, true, Event::death, 1, 0, "1", Panel::death, ""},
    {"DeathOfflineShowsNoAdvert", 5, 0, false, Event::death, 4, 0, "4", Panel::death, ""},
    {"LastLifeLostOffersTheRewardedVideo", 1, 0, true, Event::death, 0, 0, "0", Panel::game_over, "rewardedVideo"},
    {"LastLifeLostOfflineOffersNothing", 1, 0, false, Event::death, 0, 0, "0", Panel::game_over, ""},
    {"LastLifeLostWithTheRewardFlagGivesOneBack", 1, 1, true, Event::death, 1, 0, "1", Panel::game_over, ""},
    {"DeathWithNoLivesStoresOneAndSetsTheFlag", 0, 0, true, Event::death, 1, 1, "1", Panel::game_over, "rewardedVideo"},
    {"DeathWithNoLivesOfflineStoresOne", 0, 0, false, Event::death, 1, 1, "1", Panel::game_over, ""},
    {"DeathWithNoLivesAndTheFlagSpendsIt", 0, 1, true, Event::death, 1, 0, "1", Panel::game_over, ""},
    {"LifePickupAboveTwoClearsTheFlag", 2, 1, true, Event::life_pickup, 3, 0, "3", Panel::none, ""},
    {"LifePickupUpToTwoKeepsTheFlag", 1, 1, true, Event::life_pickup, 2, 1, "2", Panel::none, ""},
};
// The row's name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(GameControl, LifeRules, ::testing::ValuesIn(kLifeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first game over of a run, followed through an online device.
TEST_F(GameControlTest, FirstGameOverOfARunFollowsTheRewardStory) {
    adverts().set_answer(Answer::finished);
    start_stage("Game_1", 1).MinLife(1);
    // The advert has been asked for but has not ended, so no life has come back yet. The answer
    // arrives during the next frame, and the reward is checked after that.
    EXPECT_EQ(store().get_int(key::life), 0);
    EXPECT_EQ(last_advert(), "rewardedVideo");

    frames(1);  // the rewarded video is watched to the end
    EXPECT_EQ(store().get_int(key::life), 1);
    EXPECT_EQ(store().get_int(key::gameOver), 1);
    EXPECT_EQ(stage.lifeTxt->text, "1");
    EXPECT_EQ(log.count("Reward the player"), 1);

    // A saved checkpoint is put in place so that the next game over can be seen to clear it.
    store().set_int(key::checkpoint, 1);
    build_stage("Game_1");  // retried
    frames(1);
    // The reward left 1 life and flag 1. This death takes the life to 0, and the flag then pays
    // for one life back and returns to 0. No advert is needed, which is why the number shown stays
    // at 1.
    stage.control->MinLife(1);
    EXPECT_EQ(store().get_int(key::life), 1);
    EXPECT_EQ(store().get_int(key::gameOver), 0);
    EXPECT_EQ(store().get_int(key::checkpoint), 0);
    EXPECT_EQ(adverts().shown().size(), 1u);

    adverts().set_answer(Answer::skipped);
    build_stage("Game_1");
    frames(1);
    // The flag is spent, so the last life is lost for good this time: 1 becomes 0. The earlier
    // game over that asked for an advert took the rewarded video, so this one takes the plain
    // turn.
    stage.control->MinLife(1);
    EXPECT_EQ(store().get_int(key::life), 0);
    EXPECT_EQ(last_advert(), "video");
    frames(1);
    EXPECT_EQ(log.count("The player skipped the video - DO NOT REWARD!"), 1);
    EXPECT_EQ(store().get_int(key::life), 0);

    build_stage("Game_1");  // retried with no lives stored
    frames(1);
    EXPECT_EQ(stage.lifeTxt->text, "0") << "the counter shows the stored count, not the scene's 3";
    // Starting from 0 lives, the loss does not go to -1. One life is stored and the flag is set at
    // once, before the advert is answered, and the advert turn is back at the rewarded video.
    stage.control->MinLife(1);
    EXPECT_EQ(store().get_int(key::life), 1);
    EXPECT_EQ(store().get_int(key::gameOver), 1);
    EXPECT_EQ(stage.lifeTxt->text, "1") << "the one life stored back";
    EXPECT_EQ(last_advert(), "rewardedVideo");
}

// Plain adverts alternate across deaths, game overs and next-stage presses; game
// overs alternate the rewarded video with the plain one. The cycle outlives scenes.
TEST_F(GameControlTest, AdvertCycleRunsAcrossDeathsGameOversAndStages) {
    enum Moment { death, game_over, next_stage };
    struct Step {
        Moment moment;
        int life_before;
        const char* placement;
    };
    // Two alternations run side by side. The plain adverts go video, interstitial, video,
    // interstitial, video, interstitial over steps 1, 3, 5, 6, 7 and 9. The game overs at steps 2,
    // 3, 4, 7 and 8 go rewarded, plain, rewarded, plain, rewarded. The deaths start from 5, 3 and
    // 7 so that 4, 2 and 6 lives remain, counts at which an advert is due.
    const Step steps[] = {
        {death, 5, "video"},
        {game_over, 1, "rewardedVideo"},
        {game_over, 1, "Android_Interstitial"},
        {game_over, 1, "rewardedVideo"},
        {death, 3, "video"},
        {next_stage, 8, "Android_Interstitial"},
        {game_over, 1, "video"},
        {game_over, 1, "rewardedVideo"},
        {death, 7, "Android_Interstitial"},
        {next_stage, 7, ""},  // 7 lives are not enough for an advert
    };
    adverts().set_answer(Answer::skipped);
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        // "GameBonus" changes no scene on next-stage, so the next step's scene is not replaced.
        GameControl& gc = start_stage("GameBonus", s.life_before);
        // Adverts from earlier steps stay in the list, so a step is judged by how much the list
        // grew and not by its total size.
        std::size_t before = adverts().shown().size();
        if (s.moment == next_stage)
            gc.NextGame();
        else
            gc.MinLife(1);
        // An empty string starts with its terminating zero, so this is true only for the steps
        // that expect an advert.
        if (*s.placement) {
            ASSERT_EQ(adverts().shown().size(), before + 1);
            EXPECT_EQ(last_advert(), s.placement);
        } else {
            EXPECT_EQ(adverts().shown().size(), before);
        }
        // Lets the advert end while its own stage is still open. Otherwise the answer would arrive
        // after the next step had built a new stage.
        frames(1);
    }
}

// The scripted adverts play to the end unless told otherwise, so no answer is set here. The flag
// left behind means the next game over gives a life back without another video, as the life table
// expects for flag 1.
TEST_F(GameControlTest, DeathAdvertWatchedToTheEndArmsTheNextGameOverReward) {
    start_stage("Game_1", 5).MinLife(1);
    frames(1);
    EXPECT_EQ(store().get_int(key::gameOver), 1);
    EXPECT_EQ(store().get_int(key::life), 4) << "no life is given after a death with lives left";
    EXPECT_EQ(log.count("Reward the player"), 0);
}

TEST_F(GameControlTest, FinishedGameOverAdvertSetsOneLifeNeverAdds) {
    GameControl& gc = start_stage("Game_1", 1);
    gc.MinLife(1);
    // The death took 1 life to 0 and this pickup makes it 2. When the advert ends, the reward
    // writes 1 over that, so neither 2 nor 3 may be left.
    gc.AddLife(2);  // a pickup while the advert plays
    frames(1);
    EXPECT_EQ(store().get_int(key::life), 1);
    EXPECT_EQ(gc.life, 1);
}

TEST_F(GameControlTest, AdvertsUseTheGameIdentifierAndReportTheirPlacement) {
    GameControl& gc = start_stage("Game_1", 5);
    EXPECT_EQ(gc.googlePlayID, "3512345");
    // The identifier is changed after the stage has started, so the check on game_id passes only
    // if the field is read when the advert is asked for.
    gc.googlePlayID = "7654321";
    gc.MinLife(1);
    EXPECT_EQ(adverts().game_id(), "7654321");
    EXPECT_EQ(log.count("ADS : video"), 1);
}

TEST_F(GameControlTest, AdvertThatIsNotReadyOnlyLogs) {
    adverts().set_answer(Answer::unready);
    start_stage("Game_1", 5).MinLife(1);
    EXPECT_TRUE(adverts().shown().empty());
    EXPECT_EQ(log.count("Video failed to show"), 1);
    // This is a static query because the cycle belongs to the class and not to one stage. The
    // "video" turn was used up although nothing was shown, so the interstitial comes next.
    EXPECT_TRUE(GameControl::next_plain_advert_is_interstitial()) << "the cycle moves on all the same";
    frames(1);
    EXPECT_EQ(store().get_int(key::gameOver), 0);
}

TEST_F(GameControlTest, FailedOrSkippedAdvertsNeverReward) {
    // Each answer gets a new stage with 1 life and no flag, so nothing from the failed round can
    // hide a reward in the skipped one. The log covers both rounds, which is why its counts are
    // checked after the loop.
    for (Answer answer : {Answer::failed, Answer::skipped}) {
        adverts().set_answer(answer);
        start_stage("Game_1", 1).MinLife(1);
        frames(1);
        EXPECT_EQ(store().get_int(key::life), 0);
        EXPECT_EQ(store().get_int(key::gameOver), 0);
    }
    EXPECT_EQ(log.count("Video failed to show"), 1);
    EXPECT_EQ(log.count("The player skipped the video - DO NOT REWARD!"), 1);
}

TEST_F(GameControlTest, AdvertEndingAfterItsStageClosedKeepsOnlyTheRewardFlag) {
    start_stage("Game_1", 1).MinLife(1);
    // Building the second stage before running a frame makes the answer arrive when the stage that
    // asked for the advert is gone. The flag lives in the store and can still be set, but the new
    // stage must not be given the life.
    build_stage("Game_1");  // retried before the advert ended
    frames(1);
    EXPECT_EQ(store().get_int(key::gameOver), 1);
    EXPECT_EQ(store().get_int(key::life), 0);
    EXPECT_EQ(log.count("Reward the player"), 0);
}

// --- continue ----------------------------------------------------------------------

TEST_F(GameControlTest, ContinueButtonIsOfferedExactlyWithTheCheckpoint) {
    // The value 2 shows that the saved checkpoint has to equal 1. Being other than zero is not
    // enough.
    for (int checkpoint : {0, 1, 2}) {
        store().set_int(key::checkpoint, checkpoint);
        store().set_int(key::life, 3);
        build_stage("Game_1");
        // A hero that can come back is needed here, since Continue is also hidden for one that
        // cannot. With this hero the saved checkpoint alone decides.
        add_hero<PlayerFullController>();
        frames(1);
        stage.control->MinLife(1);
        EXPECT_TRUE(stage.gameControlPanel->active_self());
        EXPECT_EQ(stage.btnContinue->object().active_self(), checkpoint == 1) << "checkpoint " << checkpoint;
    }
}

TEST_F(GameControlTest, ContinueBringsTheHeroBackAtTheRespawnPoint) {
    // The saved value and the barrel do different jobs. The value decides whether the button is
    // offered, and the barrel added below supplies the place where the hero returns.
    store().set_int(key::checkpoint, 1);
    store().set_int(key::life, 3);
    build_stage("Game_1");
    add_checkpoint({7, 1, -3});
    auto& hero = add_hero<PlayerFullController>();
    frames(1);
    ASSERT_EQ(PlayerFullController::current.get(), &hero);

    kill(hero);
    stage.control->MinLife(1);
    float stopped_at = stage.control->clock();
    // Going through the button checks that the operation can be found by its name, as a scene file
    // binds it. Other tests call Continue directly.
    click(*stage.btnContinue, "Continue");

    EXPECT_EQ(hero.object().position(), Vec3(7, 1, -3));
    EXPECT_FALSE(hero.animator->get_bool("dead"));
    EXPECT_FALSE(hero.pCollider->is_trigger());
    EXPECT_FALSE(hero.fallWall);
    EXPECT_TRUE(hero.finishLoop);
    EXPECT_FALSE(stage.gameControlPanel->active_self());
    EXPECT_EQ(stage.bgmSource->clip, stage.gameClip);
    EXPECT_TRUE(stage.bgmSource->loop);
    frames(30);
    EXPECT_GT(stage.control->clock(), stopped_at) << "the clock runs again";
}

TEST_F(GameControlTest, ContinueWithoutARespawnPointRevivesTheHeroWhereItFell) {
    store().set_int(key::life, 3);
    build_stage("Game_2");
    // Resizing to four removes index 4, the respawn point, and leaves the checkpoint object in the
    // scene. Continue then has a checkpoint but no place to move the hero to.
    add_checkpoint({7, 1, -3}).barrelControl.resize(4);
    auto& hero = add_hero<PlayerFullController>();
    hero.object().set_position({1, 2, 3});
    frames(1);
    kill(hero);
    stage.control->MinLife(1);
    stage.control->Continue();
    EXPECT_EQ(hero.object().position(), Vec3(1, 2, 3));
    EXPECT_FALSE(hero.animator->get_bool("dead"));
    EXPECT_FALSE(hero.pCollider->is_trigger());
    // The missing point is reported once, and the rest of the revival goes on without it.
    EXPECT_EQ(log.count("no respawn point"), 1);
}

TEST_F(GameControlTest, ContinueInGame6RestoresOnlyTheBounceBarrels) {
    store().set_int(key::life, 3);
    build_stage("Game_6").control->continueRestoresBounceBarrels = true;
    add_checkpoint({0, 0, 0});
    add_hero<PlayerFullController>();
    Object* parent = stage.scene->create("Barrels");
    parent->tag = names::tag::BarrelParent;
    Object* bounce = stage.scene->create("Bounce", parent);
    bounce->tag = names::tag::barrel_01;
    Object* plain = stage.scene->create("Plain", parent);
    plain->tag = names::tag::barrel;
    frames(1);
    // The barrels are switched off after the first frame, so Continue has to look through the
    // inactive children of the tagged parent. Only the child's own tag separates the one it
    // restores from the one it leaves.
    bounce->set_active(false);
    plain->set_active(false);

    stage.control->MinLife(1);
    stage.control->Continue();
    EXPECT_TRUE(bounce->active_self());
    EXPECT_FALSE(plain->active_self());
}

TEST_F(GameControlTest, ChaseStageHaltsTheWolfOnADeathAndLetsItGoOnContinue) {
    store().set_int(key::life, 3);
    build_stage("Game_7");
    stage.control->continueRestoresBarrels = true;
    stage.control->continueSendsEnemiesBack = true;
    add_checkpoint({2, 0, 5});
    auto& hero = add_hero<ChaseHeroStandIn>();
    // This test fills the hero's animator, collider and shared pointer by hand, because kill and
    // the checks after Continue read them.
    hero.animator = hero.object().get_component<Animator>();
    hero.pCollider = hero.object().get_component<Collider>();
    PlayerFullControllerRun::current = &hero;
    auto* wolf = stage.scene->create("wolf_01")->add_component<WolfStandIn>();
    WolfController::current = wolf;
    Object* parent = stage.scene->create("Barrels");
    parent->tag = names::tag::BarrelParent;
    Object* barrel = stage.scene->create("Barrel", parent);
    frames(1);
    barrel->set_active(false);

    kill(hero);
    stage.control->MinLife(1);
    // Follow the values of isStop here and not the wording of its name: false after the death,
    // true after Continue, and false again after the game over. The last change is the one that
    // shows MinLife clearing it, since the flag was true just before.
    EXPECT_FALSE(wolf->isStop);
    stage.control->Continue();
    EXPECT_TRUE(wolf->isStop);
    EXPECT_TRUE(barrel->active_self()) << "every barrel comes back in the chase stage";
    EXPECT_EQ(hero.object().position(), Vec3(2, 0, 5));
    EXPECT_FALSE(hero.animator->get_bool("dead"));
    EXPECT_FALSE(hero.pCollider->is_trigger());

    // The first death left 2 of the 3 lives and Continue gave none back, so losing two more brings
    // the count to 0 and the game-over path runs.
    stage.control->MinLife(2);  // game over
    EXPECT_FALSE(wolf->isStop);
}

// A won stage takes no life: after Finished, MinLife does nothing.
TEST_F(GameControlTest, AWonStageTakesNoLife) {
    // With 1 life a loss would be a game over, and with 3 it would open the death panel. Trying
    // both shows that Finished shuts off the two paths.
    for (int lives : {1, 3}) {
        GameControl& gc = start_stage("Game_2", lives);
        gc.Finished();
        gc.MinLife(1);
        EXPECT_EQ(gc.life, lives);
        EXPECT_EQ(store().get_int(key::life), lives);
        EXPECT_EQ(stage.lifeTxt->text, std::to_string(lives));
        EXPECT_FALSE(stage.gameControlPanel->active_self());
        EXPECT_FALSE(stage.gameOverPanel->active_self());
        EXPECT_TRUE(stage.stageCompletePanel->active_self());
        EXPECT_EQ(stage.bgmSource->clip, stage.gameFinishClip) << "the finish music plays on";
        EXPECT_TRUE(adverts().shown().empty());
    }
}

// Continue reaches the stage's hero through the shared hero class, whichever
// variant it is; a hero that cannot come back hides Continue, and no panel
// closes on a hero that stays dead.
TEST_F(GameControlTest, ContinueRevivesWhicheverHeroTheStageHas) {
    struct Case {
        const char* scene;
        bool variant;    // a hero variant rather than the ordinary hero
        bool revivable;  // the variant can come back
        bool runner;     // the endless-run hero, a variant that never comes back
    };
    const Case cases[] = {
        {"Game_2", false, true, false},
        {"Game_3", true, true, false},
        {"GameBonus", true, false, false},
        {"Game_8", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        store().set_int(key::checkpoint, 1);
        store().set_int(key::life, 3);
        build_stage(c.scene);
        add_checkpoint({4, 0, -2});
        VariantHeroStandIn* variant = nullptr;
        Hero* hero = nullptr;
        RunnerStandIn* runner = nullptr;
        if (c.runner) {
            runner = stage.scene->create("Runner")->add_component<RunnerStandIn>();
            hero = runner;
        } else if (c.variant) {
            variant = &add_hero<VariantHeroStandIn>();
            variant->revivable = c.revivable;
            hero = variant;
        } else {
            hero = &add_hero<PlayerFullController>();
        }
        // The cast gives null for the runner, which is not a PlayerFullController. The pointer is
        // used only in the branch for the other heroes, where it is set.
        auto* ordinary = dynamic_cast<PlayerFullController*>(hero);
        frames(1);
        EXPECT_EQ(Hero::current.get(), hero) << "every hero's scene start sets the Hero's current";
        if (runner)
            runner->MarkDead();
        else
            kill(*ordinary);
        stage.control->MinLife(1);
        // The checkpoint is saved and the barrel is present in all four cases, so only the hero
        // makes the difference. The ordinary hero is offered Continue, the variant only when
        // revivable is true, and the runner never. That gives true, true, false, false down the
        // table.
        const bool offered = !runner && (!variant || c.revivable);
        EXPECT_EQ(stage.btnContinue->object().active_self(), offered);

        stage.control->Continue();  // a script or a stale button may still call it
        // For a hero that cannot come back, Continue must change nothing: the panel stays open,
        // the clock stays stopped and the hero stays dead. Closing the panel alone would leave the
        // player with a stage that cannot be played.
        EXPECT_EQ(stage.gameControlPanel->active_self(), !offered);
        EXPECT_EQ(stage.control->clock_stopped(), !offered);
        EXPECT_EQ(hero->IsDead(), !offered);
        if (!offered) continue;
        EXPECT_EQ(hero->object().position(), Vec3(4, 0, -2));
        if (variant) {
            EXPECT_EQ(variant->continues, 1) << "the variant's own continue hook ran";
            EXPECT_EQ(variant->jumps, 1);
            EXPECT_EQ(variant->attacks, 1);
        }
    }
}

// PlayAgain is no way round it: the death panel stays while the hero is dead.
TEST_F(GameControlTest, PlayAgainLeavesTheDeathPanelOverADeadHero) {
    store().set_int(key::life, 3);
    build_stage("Game_1");
    auto& hero = add_hero<PlayerFullController>();
    frames(1);
    kill(hero);
    stage.control->MinLife(1);
    // It is the dead hero that holds the panel open. In ClockRunsUntilADeathAndShowsWholeSeconds,
    // where the scene has no hero, the same call closes the panel and starts the clock again.
    stage.control->PlayAgain();
    EXPECT_TRUE(stage.gameControlPanel->active_self());
    EXPECT_TRUE(stage.control->clock_stopped());
}

// The stage UI's Jump and Attack buttons bind "Hero": they reach every kind
// of hero, which answers to the interface's bindings.
TEST_F(GameControlTest, StageButtonsReachEveryHeroVariant) {
    store().set_int(key::life, 3);
    build_stage("Game_3");
    auto& hero = add_hero<VariantHeroStandIn>();
    frames(1);
    // The binding names the shared class "Hero" although the object carries a variant. The
    // counters rise only if that name leads to the variant's own overrides.
    auto bind = [&](const char* operation) {
        Button* button = stage.scene->create(std::string("btn") + operation)->add_component<Button>();
        Binding b;
        b.target = &hero.object();
        b.component = "Hero";
        b.operation = operation;
        button->on_click.push_back(b);
        return button;
    };
    bind("Jump")->click();
    bind("Attack")->click();
    EXPECT_EQ(hero.jumps, 1);
    EXPECT_EQ(hero.attacks, 1);
    // A name that could not be resolved would show up in the log, so a count of 0 for "binding"
    // backs up the two counters.
    EXPECT_EQ(log.count("binding"), 0) << log.all();
}

TEST_F(GameControlTest, ChaseStageDeathWithoutAWolfStillCostsTheLife) {
    // The scene has no wolf, chase hero or checkpoint. The life must still drop from 3 to 2, with
    // the panel open and the clock stopped, so the chase stage's extra work has to cope with a
    // missing wolf.
    GameControl& gc = start_stage("Game_7", 3);
    gc.MinLife(1);
    EXPECT_EQ(store().get_int(key::life), 2);
    EXPECT_TRUE(stage.gameControlPanel->active_self());
    EXPECT_TRUE(gc.clock_stopped());
}

// --- the stage events ------------------------------------------------------------------------------

TEST_F(GameControlTest, EveryListenerHearsTheDeathTheContinueTheGameOverAndTheFinishOnce) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "the stage sends its enemies back" : "the enemies stay");
        // Two lives give one death with a continue and then a game over: 2 becomes 1, and 1
        // becomes 0.
        store().set_int(names::key::life, 2);
        store().set_int(names::key::checkpoint, 1);
        build_stage("Game_2").control->continueSendsEnemiesBack = back;
        Scene& s = *stage.scene;
        add_checkpoint({1, 0, -4});
        add_hero<PlayerFullController>();
        EarToTheStage* ears[] = {s.create("Ear1")->add_component<EarToTheStage>(),
                                 s.create("Ear2")->add_component<EarToTheStage>()};
        frames(1);
        GameControl& gc = *stage.control;

        gc.MinLife(1);
        gc.Continue();
        // The second loss must reach the listeners as a game over only. That is why died is still
        // expected to be 1 after two calls of MinLife.
        gc.MinLife(1);  // the last life: game over
        for (EarToTheStage* ear : ears) {
            EXPECT_EQ(ear->died, 1);
            EXPECT_EQ(ear->continues, 1);
            EXPECT_EQ(ear->enemiesBack, back);
            EXPECT_LT(distance(ear->heroAt, Vec3{1, 0, -4}), 1e-4f) << "where the hero stands up again";
            EXPECT_EQ(ear->overs, 1);
            EXPECT_EQ(ear->finishes, 0);
        }
        gc.Finished();
        for (EarToTheStage* ear : ears) EXPECT_EQ(ear->finishes, 1);
    }
}

// --- the boss stages' game-over rules ---------------------------------------------------

struct BossCase {
    const char* scene;
    int stage5, stage9;  // saved before
    int stage4_after, stage9_after;
    float health_after;
    bool back_to_menu;
};

void PrintTo(const BossCase& c, std::ostream* os) {
    *os << c.scene << " Stage5=" << c.stage5 << " Stage9=" << c.stage9;
}

class BossStageGameOver : public GameControlTest, public ::testing::WithParamInterface<BossCase> {};

// The game-over lock as the boss stages' scenes set it (StageRulesTable holds the scenes to it).
void BossStageRules(GameControl& gc) {
    // The rules depend on the scene because the same test body serves each row. "Game_3" matches
    // neither branch and keeps the defaults, which makes it the row where a game over locks
    // nothing.
    const std::string here = gc.scene().name();
    if (here == "Game_4") {
        // In "Game_4" a game over sets Stage4 to 0 and returns to the menu while Stage5 is 0. With
        // Stage5 at 1 the stage stays open, no scene change is asked for, and the boss's health
        // goes from 0.4 back to 1.
        gc.gameOverLocks = key::Stage4;
        gc.gameOverLockSparedBy = key::Stage5;
        gc.gameOverRefillsBoss = true;
    } else if (here == "Game_9") {
        gc.gameOverLocks = key::Stage9;
        // Without this, a game over in "Game_9" with Stage9 already 0 would also lead to the menu.
        // The row with Stage9 at 0 expects no scene change.
        gc.gameOverLocksOnlyIfOpen = true;
    }
}

TEST_P(BossStageGameOver, RewardBranchLocksOrRefillsTheBossStage) {
    const BossCase& c = GetParam();
    // Stage4 is saved as open in each case, so a lock shows as a change to 0 and a stage that was
    // spared shows as 1.
    store().set_int(key::Stage4, 1);
    store().set_int(key::Stage5, c.stage5);
    store().set_int(key::Stage9, c.stage9);
    store().set_float(key::healthBoss, 0.4f);
    store().set_int(key::checkpoint, 1);
    // One life and a reward flag of 1 lead MinLife into the branch that gives the life back. This
    // is why each row ends with 1 life and the flag at 0, whatever happens to the stage.
    start_stage(c.scene, 1, /*gameOver*/ 1, BossStageRules).MinLife(1);

    EXPECT_EQ(store().get_int(key::life), 1);
    EXPECT_EQ(store().get_int(key::gameOver), 0);
    EXPECT_EQ(store().get_int(key::checkpoint), 0);
    EXPECT_EQ(store().get_int(key::Stage4), c.stage4_after);
    EXPECT_EQ(store().get_int(key::Stage9), c.stage9_after);
    EXPECT_FLOAT_EQ(store().get_float(key::healthBoss), c.health_after);
    EXPECT_EQ(engine.pending_scene(), c.back_to_menu ? "MainMenu" : "");
}

INSTANTIATE_TEST_SUITE_P(GameControl, BossStageGameOver,
                         ::testing::Values(BossCase{"Game_4", 0, 0, 0, 0, 0.4f, true},
                                           BossCase{"Game_4", 1, 0, 1, 0, 1.0f, false},
                                           BossCase{"Game_9", 1, 1, 1, 0, 0.4f, true},
                                           BossCase{"Game_9", 1, 0, 1, 0, 0.4f, false},
                                           BossCase{"Game_3", 0, 1, 1, 1, 0.4f, false}),
                         [](const auto& info) {
                             // The scene alone would not make a unique name. The two "Game_4" rows
                             // differ in Stage5 and the two "Game_9" rows in Stage9, so both
                             // values go into it.
                             return std::string(info.param.scene) + "_Stage5_" + std::to_string(info.param.stage5) +
                                    "_Stage9_" + std::to_string(info.param.stage9);
                         });

// --- next stage ---------------------------------------------------------------------------

struct RouteCase {
    const char* scene;
    const char* next;     // "NameScene" written, "" for none
    const char* unlocks;  // key set to 1, "" for none
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.scene; }

class NextStageRouting : public GameControlTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(NextStageRouting, NextGameUnlocksAndRoutesThroughTheLoadingScreen) {
    const RouteCase& c = GetParam();
    // The boss's health, the checkpoint and the reward flag all start away from their reset
    // values. The later checks could otherwise pass even if NextGame left them alone.
    store().set_float(key::healthBoss, 0.2f);
    store().set_int(key::checkpoint, 1);
    GameControl& gc = start_stage(c.scene, 5, /*gameOver*/ 1);
    Object* message = stage.scene->create("EndMessage");
    message->set_active(false);
    gc.endMessage = message;
    gc.life = 9;  // re-read from the store below
    gc.NextGame();
    // The first character of an empty string is zero, so the message is expected for "Game_9" and
    // "GameBonus", the two rows with no next scene.
    EXPECT_EQ(message->active_self(), !*c.next) << "the end message shows where no stage follows";

    // The next stage travels in the store while the engine is asked for "LoadScenes". Both are
    // checked, because the loading screen alone does not say where the player goes.
    EXPECT_EQ(store().get_string(key::NameScene), c.next);
    for (int n = 2; n <= 9; ++n) {
        const char* k = names::stage_key(n);
        // All the stage keys are looked at, so unlocking an extra stage fails too. The key is
        // turned into a std::string because comparing two character pointers would compare
        // addresses and not the text. An empty unlocks matches no key, so each must then be 0.
        EXPECT_EQ(store().get_int(k), std::string(k) == c.unlocks ? 1 : 0) << k;
    }
    EXPECT_EQ(engine.pending_scene(), *c.next ? "LoadScenes" : "");
    EXPECT_EQ(store().get_int(key::gameOver), 0);
    EXPECT_FLOAT_EQ(store().get_float(key::healthBoss), 1.0f);
    EXPECT_EQ(store().get_int(key::checkpoint), 0);
    EXPECT_FALSE(stage.btnContinue->object().active_self());
    EXPECT_EQ(gc.life, 5);
    EXPECT_EQ(stage.lifeTxt->text, "5");
}

INSTANTIATE_TEST_SUITE_P(
    GameControl, NextStageRouting,
    ::testing::Values(RouteCase{"Game_1", "LearnSkill", "Stage2"}, RouteCase{"LearnSkill", "Game_2", "Stage2"},
                      RouteCase{"Game_2", "Game_3", "Stage3"}, RouteCase{"Game_3", "Game_4", "Stage4"},
                      RouteCase{"Game_4", "Game_5", "Stage5"}, RouteCase{"Game_5", "Game_6", "Stage6"},
                      RouteCase{"Game_6", "Game_7", "Stage7"}, RouteCase{"Game_7", "Game_8", "Stage8"},
                      RouteCase{"Game_8", "Game_9", "Stage9"}, RouteCase{"Game_9", "", ""},
                      RouteCase{"GameBonus", "", ""}),
    [](const auto& info) { return std::string(info.param.scene); });

// --- the end of a stage, retry, menu ----------------------------------------------------------

TEST_F(GameControlTest, FinishBanksTheStageBurgers) {
    store().set_int(key::myBurger, 10);
    GameControl& gc = start_stage("Game_2", 3);
    for (int i = 0; i < 3; ++i) gc.AddScore(1);
    EXPECT_EQ(stage.scoreCountTxt->text, "3");
    EXPECT_EQ(store().get_int(key::myBurger), 10) << "burgers reach the store only at the finish";
    gc.Finished();
    // The stage's own 3 burgers are stored apart from the running total, which goes from 10 to 13.
    EXPECT_EQ(store().get_int(key::getBurger), 3);
    EXPECT_EQ(store().get_int(key::myBurger), 13);
    EXPECT_TRUE(stage.stageCompletePanel->active_self());
    EXPECT_EQ(stage.bgmSource->clip, stage.gameFinishClip);
    EXPECT_FALSE(stage.bgmSource->loop);
    EXPECT_TRUE(gc.clock_stopped());
}

TEST_F(GameControlTest, AFullBurgerCountStaysFullInsteadOfWrappingRound) {
    // There is room for one more burger and the stage collects three. A plain addition would
    // overflow a signed int, which C++ leaves undefined, so the total is expected to stop at the
    // maximum. The stage's own count still records the full 3.
    store().set_int(key::myBurger, std::numeric_limits<int>::max() - 1);
    GameControl& gc = start_stage("Game_2", 3);
    for (int i = 0; i < 3; ++i) gc.AddScore(1);
    gc.Finished();
    EXPECT_EQ(store().get_int(key::getBurger), 3);
    EXPECT_EQ(store().get_int(key::myBurger), std::numeric_limits<int>::max());
}

// Behaviours that start before the stage controller in the same frame still find it.
TEST_F(GameControlTest, StageControllerIsReachableBeforeAnySceneStartCode) {
    build_stage("Game_1");
    // No frame has run since the stage was built, so the shared pointer has to be set before start
    // code gets its turn.
    EXPECT_EQ(GameControl::current.get(), stage.control);
}

// A stage whose music source is missing plays silent, and everything else goes on.
TEST_F(GameControlTest, StageWithoutMusicStillCountsDeathsAndRunsItsPanels) {
    store().set_int(key::checkpoint, 1);
    store().set_int(key::life, 3);
    // The source is taken away before the first frame, so the controller has to manage without it
    // from its start onwards and not only in later calls.
    build_stage("Game_1").control->bgmSource.reset();
    add_checkpoint({0, 0, 0});
    add_hero<PlayerFullController>();
    frames(30);
    GameControl& gc = *stage.control;
    EXPECT_GT(gc.clock(), 0) << "the clock runs";
    EXPECT_EQ(gc.life, 3);

    gc.MinLife(1);
    EXPECT_EQ(store().get_int(key::life), 2);
    EXPECT_TRUE(stage.gameControlPanel->active_self());
    gc.Continue();
    EXPECT_FALSE(stage.gameControlPanel->active_self());
    gc.Pause();
    EXPECT_TRUE(stage.pausePnl->active_self());
    EXPECT_EQ(engine.time.time_scale, 0);
    gc.Resume();
    EXPECT_EQ(engine.time.time_scale, 1);
    gc.Finished();
    EXPECT_TRUE(stage.stageCompletePanel->active_self());
    // The test runs the stage from start through death, continue, pause and finish, and the
    // missing source may be logged only once in all that time.
    EXPECT_EQ(log.count("bgmSource"), 1) << log.all();
}

TEST_F(GameControlTest, StageStartShowsSavedLivesAndStartsTheMusic) {
    // The negative value separates the two readings of the store: with -2 saved, the life count in
    // play is 0 while the counter shows "-2".
    for (int saved : {4, 0, -2}) {
        GameControl& gc = start_stage("Game_1", saved);
        EXPECT_EQ(gc.life, saved > 0 ? saved : 0);
        EXPECT_EQ(stage.lifeTxt->text, std::to_string(saved)) << "the counter shows the stored count";
        EXPECT_EQ(GameControl::current.get(), &gc);
    }
    EXPECT_EQ(stage.bgmSource->clip, stage.gameClip);
    EXPECT_TRUE(stage.bgmSource->loop);
    EXPECT_TRUE(stage.bgmSource->is_playing());
}

TEST_F(GameControlTest, RetryReloadsTheStageAndRestoresTime) {
    store().set_int(key::checkpoint, 1);
    GameControl& gc = start_stage("Game_3", 3);
    gc.Pause();
    // The store is changed behind the controller's back. The counter can show 2 only if RetryGame
    // reads the saved count again and does not reuse the 3 from the start.
    store().set_int(key::life, 2);
    gc.RetryGame();
    EXPECT_EQ(engine.pending_scene(), "Game_3");
    EXPECT_EQ(engine.time.time_scale, 1);
    EXPECT_TRUE(stage.bgmSource->is_playing());
    EXPECT_EQ(stage.lifeTxt->text, "2");
    EXPECT_EQ(store().get_int(key::checkpoint), 1) << "a retried stage keeps its checkpoint";
}

TEST_F(GameControlTest, ToMainMenuRestoresTime) {
    GameControl& gc = start_stage("Game_3", 3);
    // The time scale belongs to the engine and outlasts a scene. If leaving the stage did not put
    // it back to 1, the menu would open with time standing still.
    gc.Pause();
    gc.ToMainMenu();
    EXPECT_EQ(engine.pending_scene(), "MainMenu");
    EXPECT_EQ(engine.time.time_scale, 1);
}

// --- the clock, dialogs, pause, lost connection -------------------------------------------------

TEST_F(GameControlTest, ClockRunsUntilADeathAndShowsWholeSeconds) {
    GameControl& gc = start_stage("Game_1", 3);
    // One frame already ran in start_stage, so 89 more make 90, which is 1.5 s of game time. The
    // text drops the fraction and shows "1".
    frames(89);
    EXPECT_NEAR(gc.clock(), 1.5f, 1e-3f);
    EXPECT_EQ(stage.timeTxt->text, "1");
    gc.MinLife(1);
    frames(60);
    EXPECT_NEAR(gc.clock(), 1.5f, 1e-3f);
    gc.PlayAgain();
    EXPECT_FALSE(stage.gameControlPanel->active_self());
    // The 60 frames behind the death panel added nothing. These 60 add one second, taking the
    // clock from 1.5 to 2.5 and the text to "2".
    frames(60);
    EXPECT_NEAR(gc.clock(), 2.5f, 1e-3f);
    EXPECT_EQ(stage.timeTxt->text, "2");
}

TEST_F(GameControlTest, DialogEndLeavesTheClockStopped) {
    GameControl& gc = start_stage("LearnSkill", 3);
    gc.DialogStart();
    EXPECT_TRUE(stage.dialogControlPanel->active_self());
    gc.DialogEnd();
    EXPECT_FALSE(stage.dialogControlPanel->active_self());
    // The reading is taken after the dialog has closed. An unchanged value 30 frames later shows
    // that closing the panel does not start the clock.
    float at = gc.clock();
    frames(30);
    EXPECT_EQ(gc.clock(), at);
}

TEST_F(GameControlTest, PausingTheApplicationFreezesTimeBehindThePausePanel) {
    GameControl& gc = start_stage("Game_1", 3);
    engine.app().set_paused(true);
    EXPECT_TRUE(stage.pausePnl->active_self());
    EXPECT_EQ(engine.time.time_scale, 0);
    EXPECT_FALSE(stage.bgmSource->is_playing());
    float at = gc.clock();
    // Frames still run while paused, but at a time scale of 0 they add no time, so the clock must
    // match exactly.
    frames(30);
    EXPECT_EQ(gc.clock(), at);

    engine.app().set_paused(false);
    EXPECT_FALSE(stage.pausePnl->active_self());
    EXPECT_EQ(engine.time.time_scale, 1);
    EXPECT_TRUE(stage.bgmSource->is_playing());
    EXPECT_TRUE(stage.bgmSource->loop);
}

TEST_F(GameControlTest, OptionsOpenedFromPauseCloseOnResume) {
    start_stage("Game_1", 3);
    press("Pause");
    stage.control->Options();
    EXPECT_FALSE(stage.pausePnl->active_self());
    EXPECT_TRUE(stage.optionPnl->active_self());
    EXPECT_TRUE(stage.bgmSource->is_playing()) << "the music restarts even while paused";
    // Options replaces the pause panel but does not end the pause. Time stays at 0 until Resume,
    // which has to close the options panel as well.
    EXPECT_EQ(engine.time.time_scale, 0);

    press("Resume");
    EXPECT_FALSE(stage.optionPnl->active_self());
    EXPECT_FALSE(stage.pausePnl->active_self());
    EXPECT_FALSE(stage.control->options_open());
    EXPECT_EQ(engine.time.time_scale, 1);
}

// Escape (the application's pause) over a panel other than the pause panel
// does nothing: the pause panel opens only over play.
TEST_F(GameControlTest, PauseOpensOnlyOverPlayAndTheDialogBox) {
    enum class Open { death, game_over, stage_complete };
    for (Open open : {Open::death, Open::game_over, Open::stage_complete}) {
        SCOPED_TRACE(static_cast<int>(open));
        // One life makes the loss a game over, while three leave 2 and open the death panel. The
        // stage-complete round also starts with 3 and loses none.
        GameControl& gc = start_stage("Game_1", open == Open::game_over ? 1 : 3);
        Object* panel = nullptr;
        switch (open) {
            case Open::death:
                gc.MinLife(1);
                panel = stage.gameControlPanel;
                break;
            case Open::game_over:
                gc.MinLife(1);
                panel = stage.gameOverPanel;
                break;
            case Open::stage_complete:
                gc.Finished();
                panel = stage.stageCompletePanel;
                break;
        }
        ASSERT_TRUE(panel->active_self());
        engine.app().set_paused(true);  // Escape
        EXPECT_FALSE(stage.pausePnl->active_self());
        // These panels stop the stage clock but leave the engine's time running, so a pause that
        // is refused must leave the scale at 1.
        EXPECT_EQ(engine.time.time_scale, 1);
        // Ending a pause that never opened must be harmless too: the panel underneath stays and
        // the time scale does not move.
        engine.app().set_paused(false);  // Escape again
        press("Pause");                  // and the pause button
        EXPECT_FALSE(stage.pausePnl->active_self());
        EXPECT_EQ(engine.time.time_scale, 1);
        EXPECT_TRUE(panel->active_self());
        engine.app().set_paused(false);
    }

    // Behind the dialog box the world runs on: the pause stops it there too,
    // and the dialog is still open when play resumes.
    for (bool by_button : {false, true}) {
        SCOPED_TRACE(by_button ? "the pause button" : "Escape");
        GameControl& gc = start_stage("Game_1", 3);
        gc.DialogStart();
        if (by_button)
            press("Pause");
        else
            engine.app().set_paused(true);
        EXPECT_TRUE(stage.pausePnl->active_self());
        EXPECT_EQ(engine.time.time_scale, 0);
        if (by_button)
            press("Resume");
        else
            engine.app().set_paused(false);
        EXPECT_FALSE(stage.pausePnl->active_self());
        EXPECT_EQ(engine.time.time_scale, 1);
        EXPECT_TRUE(stage.dialogControlPanel->active_self());
    }
}

// While the connection panel shows, neither a pause and resume nor a focus
// loss and regain restarts the stage; the panel's own buttons do.
TEST_F(GameControlTest, OnlyTheConnectionPanelsButtonsRestartTheClock) {
    enum class Way { escape_twice, buttons, focus, paused_before };
    for (Way way : {Way::escape_twice, Way::buttons, Way::focus, Way::paused_before}) {
        SCOPED_TRACE(static_cast<int>(way));
        GameControl& gc = start_stage("Game_1", 3);
        // Here the pause comes first and the connection is lost on top of it, so two halts
        // overlap. Resume may lift only its own: the pause panel closes, but time stays stopped.
        if (way == Way::paused_before) press("Pause");
        set_online(false);
        frames(2);
        set_online(true);  // back, but the panel stays until its buttons are used
        frames(1);
        ASSERT_TRUE(stage.connectionPanel->active_self());
        ASSERT_EQ(engine.time.time_scale, 0);
        float at = gc.clock();
        switch (way) {
            case Way::escape_twice:
            case Way::focus:  // the desktop sends a focus loss and regain as a pause and resume
                engine.app().set_paused(true);
                engine.app().set_paused(false);
                break;
            case Way::buttons:
                press("Pause");
                press("Resume");
                break;
            case Way::paused_before:
                press("Resume");
                EXPECT_FALSE(stage.pausePnl->active_self()) << "the pause panel closes";
                break;
        }
        frames(30);
        EXPECT_EQ(engine.time.time_scale, 0);
        EXPECT_EQ(gc.clock(), at);
        EXPECT_FALSE(stage.bgmSource->is_playing());
        EXPECT_FALSE(stage.pausePnl->active_self());
    }
    // This acts on the stage left by the last round of the loop, where time is still stopped by
    // the connection panel.
    press("RetryGame");  // the panel's Retry
    EXPECT_EQ(engine.time.time_scale, 1);
}

TEST_F(GameControlTest, LostConnectionHaltsTheStageEveryFrame) {
    GameControl& gc = start_stage("Game_1", 3);
    set_online(false);
    frames(3);
    EXPECT_TRUE(stage.connectionPanel->active_self());
    EXPECT_EQ(engine.time.time_scale, 0);
    EXPECT_FALSE(stage.bgmSource->is_playing());
    // Three frames offline give three log lines, so the check runs each frame even though the
    // first one has already stopped time. After the connection returns the count must stay at 3.
    EXPECT_EQ(log.count("Error, check internet connection"), 3);
    float at = gc.clock();

    set_online(true);
    frames(3);
    EXPECT_TRUE(stage.connectionPanel->active_self()) << "the panel's own buttons go on";
    EXPECT_EQ(engine.time.time_scale, 0);
    EXPECT_EQ(gc.clock(), at);
    EXPECT_EQ(log.count("Error, check internet connection"), 3);
}

// --- the "Game_8" countdown ------------------------------------------------------------------

TEST_F(GameControlTest, CountdownSwitchesTheTimedObjectsOnAndFinishesOnce) {
    store().set_int(key::life, 3);
    build_stage("Game_8").control->runsCountdown = true;
    auto* runner = stage.scene->create("Runner")->add_component<RunnerStandIn>();
    PlayerControllerEndlessRun::current = runner;
    // A score of 4 makes a repeated finish visible in the store: once gives a total of 4, and
    // twice would give 8.
    stage.control->score = 4;
    // Half a second has an exact binary form, so the added-up times carry no rounding error and
    // the countdown lands on the whole seconds the table asks for.
    const float dt = 0.5f;
    frames(1, dt);
    EXPECT_EQ(stage.timeSlider->max_value, 60);

    struct Check {
        float seconds_left;
        bool sphere, sphere1, sphere2;
    };
    // Each row falls between two switches: nothing is on with 45 s left, the first object by 35,
    // the second by 20 and the third by 14. Once on, an object stays on in the later rows.
    const Check checks[] = {
        {45, false, false, false}, {35, true, false, false}, {20, true, true, false}, {14, true, true, true}};
    for (const Check& c : checks) {
        while (engine.time.time_since_level_load < 60 - c.seconds_left) frames(1, dt);
        SCOPED_TRACE(std::to_string(c.seconds_left) + " s left");
        EXPECT_FLOAT_EQ(stage.control->countdown(), c.seconds_left);
        EXPECT_FLOAT_EQ(stage.timeSlider->value(), c.seconds_left);
        EXPECT_EQ(stage.objSphere->active_self(), c.sphere);
        EXPECT_EQ(stage.objSphere1->active_self(), c.sphere1);
        EXPECT_EQ(stage.objSphere2->active_self(), c.sphere2);
    }
    EXPECT_FALSE(runner->IsDead());
    EXPECT_FALSE(stage.stageCompletePanel->active_self());

    // The last check stopped with 14 s left, and 28 frames of half a second use up just that.
    frames(28, dt);  // 0 s left
    EXPECT_TRUE(runner->IsDead());
    EXPECT_TRUE(stage.stageCompletePanel->active_self());
    EXPECT_FALSE(stage.objSphere->active_self());
    EXPECT_FALSE(stage.objSphere2->active_self());
    frames(20, dt);
    EXPECT_EQ(store().get_int(key::myBurger), 4) << "the stage is finished once";
}

TEST_F(GameControlTest, CountdownRunOutBehindTheDeathPanelFinishesWhenPlayResumes) {
    // No endless-run hero: its flag is only logged.
    GameControl& gc = start_stage("Game_8", 3, 0, [](GameControl& c) { c.runsCountdown = true; });
    frames(10, 1.0f);
    gc.MinLife(1);
    // About 10 s were played before the death, so another 60 s would carry the countdown well past
    // its 60. The stage must still not complete behind the death panel, and the finish waits for
    // the first frame after PlayAgain.
    frames(60, 1.0f);
    EXPECT_FALSE(stage.stageCompletePanel->active_self());
    gc.PlayAgain();
    frames(1);
    EXPECT_TRUE(stage.stageCompletePanel->active_self());
    EXPECT_TRUE(gc.countdown_over());
}

// --- the burger collector ---------------------------------------------------------------------

TEST_F(GameControlTest, CollectorEatsBurgersEnteringItsTrigger) {
    // The volume is saved before the stage starts, since the collector is expected to have passed
    // it on to its eating sound by the end of the first frame.
    store().set_float(key::musicVolume, 0.25f);
    GameControl& gc = start_stage("Game_5", 3);
    Object* collector = stage.scene->create("Collector");
    collector->add_component<BoxCollider>()->set_trigger(true);
    auto* eater = collector->add_component<PlayerControlStageCompleted>();
    eater->eatSFX = collector->add_component<AudioSource>();
    eater->eatSFX->clip = make_clip("eat");
    Object* burger = stage.scene->create("Burger");
    burger->tag = names::tag::eat;
    burger->set_position({100, 0, 0});  // out of the trigger: only the calls below count
    auto* burger_shape = burger->add_component<SphereCollider>();
    Object* pickup = stage.scene->create("Life");
    pickup->tag = names::tag::life;
    pickup->set_position({-100, 0, 0});
    auto* pickup_shape = pickup->add_component<SphereCollider>();
    frames(1);
    EXPECT_FLOAT_EQ(eater->eatSFX->volume(), 0.25f);

    // A handle becomes empty when its object is destroyed, so it can be asked after the burger is
    // gone. A plain pointer would be left dangling.
    Handle<Object> burger_left = burger, pickup_left = pickup;
    // The pickup is sent first, while score and sound are untouched, so a collector that ignored
    // the tag would be caught here.
    collector->send_trigger_enter(*pickup_shape);
    EXPECT_EQ(gc.score, 0);
    EXPECT_FALSE(eater->eatSFX->is_playing());

    collector->send_trigger_enter(*burger_shape);
    EXPECT_EQ(gc.score, 1);
    EXPECT_EQ(stage.scoreCountTxt->text, "1");
    EXPECT_TRUE(eater->eatSFX->is_playing());
    // The burger is gone only once a frame has run, so the handle is checked after this and not
    // right after the contact.
    frames(1);
    EXPECT_TRUE(burger_left.empty()) << "the eaten burger is destroyed";
    EXPECT_FALSE(pickup_left.empty());
}

TEST_F(GameControlTest, CollectorWithoutItsSoundStillEatsBurgers) {
    GameControl& gc = start_stage("Game_5", 3);
    Object* collector = stage.scene->create("Collector");
    collector->add_component<BoxCollider>()->set_trigger(true);
    collector->add_component<PlayerControlStageCompleted>();
    Object* burger = stage.scene->create("Burger");
    burger->tag = names::tag::eat;
    burger->set_position({100, 0, 0});
    auto* burger_shape = burger->add_component<SphereCollider>();
    frames(2);

    Handle<Object> burger_left = burger;
    collector->send_trigger_enter(*burger_shape);
    EXPECT_EQ(gc.score, 1);
    frames(1);
    EXPECT_TRUE(burger_left.empty());
    // The missing sound is logged once over start-up and the meal together, and it costs neither
    // the point nor the removal of the burger.
    EXPECT_EQ(log.count("eatSFX"), 1) << log.all();
}

}  // namespace
}  // namespace test
}  // namespace tamburo

// The frog boss of "Game_4" and its army: counted hits and the saved health,
// the knock-back and the walk home, the leap after "monster1 (4)" falls, the
// death with its reward boxes and the stage complete, and the army frogs'
// creeping, rushing, walls and resets.
#include "game/enemies/boss_frog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/enemies/water_frog_army.h"
#include "game/flow/boss_health.h"
#include "hero_stage.h"

namespace tamburo::test {
namespace {

namespace key = names::key;
namespace tag = names::tag;

constexpr Vec3 kHome{0, 0, -10};
constexpr Vec3 kKnockBack{0, 0, -16};

class BossFrogTest : public HeroStageTest {
protected:
    Object* marker(const std::string& name, Vec3 at) {
        Object* o = stage.scene->create(name);
        o->set_position(at);
        return o;
    }

    // The boss at its home spot, facing a hero at the origin, with its health
    // bar, its attack effect, its knock-back spot and one reward box.
    BossFrog* spawn_boss() {
        Scene& s = *stage.scene;
        if (!hero) spawn_hero();
        home = marker("Home", kHome);
        knock = marker("KnockBack", kKnockBack);
        bar = s.create("HealthBar")->add_component<Image>();
        boxes = s.create("Boxes");
        boxes->tag = tag::box_item;
        rewardBox = s.create("Box", boxes);
        rewardBox->set_active(false);

        bossObject = s.create("BossFrog");
        bossObject->tag = tag::boss_frog;
        bossObject->set_position(kHome);
        auto* shape = bossObject->add_component<SphereCollider>();
        shape->radius = 1;
        shape->center = {0, 1, 0};
        auto* body = bossObject->add_component<Rigidbody>();
        body->is_kinematic = true;
        body->use_gravity = false;
        body->settings_changed();
        bossAnim = bossObject->add_component<Animator>();
        bossAnim->controller = "boss_frog";
        effect = s.create("BossEffect", bossObject)->add_component<ParticleSystem>();
        effect->rate = 10;
        effect->looping = true;
        boss = bossObject->add_component<BossFrog>();
        boss->focusTarget = hero;
        boss->defaultPosition = home;
        boss->positionDamage = knock;
        boss->attackParticle = effect;
        boss->healthBar = bar;
        magic = s.create(names::object::MagicPlayer);
        return boss;
    }

    // An army of `names` under one "monster_parent" object, in that order,
    // each at its default spot along x at z = -30, creeping towards `gather`;
    // with `hidden` the frogs start switched off, never activated yet.
    void spawn_army(const std::vector<std::string>& frog_names, Vec3 gather = {0, 0, -40}, bool hidden = false) {
        Scene& s = *stage.scene;
        if (!hero) spawn_hero();
        gathering = marker("Gathering", gather);
        army = s.create("Army");
        army->tag = tag::monster_parent;
        for (std::size_t i = 0; i < frog_names.size(); ++i) {
            const Vec3 at{-6.0f + 3.0f * static_cast<float>(i), 0.05f, -30};
            Object* f = s.create(frog_names[i], army);
            f->tag = tag::monster;
            f->set_position(at);
            if (hidden) f->set_active(false);
            auto* c = f->add_component<BoxCollider>();
            c->size = {0.8f, 0.7f, 0.8f};
            c->center = {0, 0.35f, 0};
            auto* body = f->add_component<Rigidbody>();
            body->use_gravity = false;
            body->freeze_rotation = true;
            body->drag = 100;
            body->settings_changed();
            f->add_component<Animator>()->controller = "frog";
            auto* w = f->add_component<WaterFrogArmy>();
            w->targetFocus = gathering;
            w->targetPlayer = hero;
            w->defaultX = at.x;
            w->defaultY = at.y;
            w->defaultZ = at.z;
            frogs.push_back(w);
        }
        if (!magic) magic = s.create(names::object::MagicPlayer);
    }

    void hit_boss() { bossObject->send_particle_collision(*magic); }
    void kill(WaterFrogArmy* frog) { frog->object().send_particle_collision(*magic); }

    Object *home = nullptr, *knock = nullptr, *boxes = nullptr, *rewardBox = nullptr, *bossObject = nullptr;
    Object *magic = nullptr, *army = nullptr, *gathering = nullptr;
    Image* bar = nullptr;
    Animator* bossAnim = nullptr;
    ParticleSystem* effect = nullptr;
    BossFrog* boss = nullptr;
    std::vector<WaterFrogArmy*> frogs;
};

// --- hits and health -------------------------------------------------------------------

struct HitCase {
    const char* name;
    std::optional<float> saved;  // "healthBoss" before the stage; none: never written
    int hits;                    // hits by the hero's sparks
    int frames_between;          // frames between two hits
    float health;                // health afterwards
    bool alive;
    int counted;  // hits that took health (each one writes "healthBoss")
};

class BossHits : public BossFrogTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BossHits, CountedHitsTakeHealthAndTheSavedHealthFollows) {
    const HitCase& c = GetParam();
    if (c.saved) store().set_float(key::healthBoss, *c.saved);
    spawn_boss();
    settle();
    int writes = 0;
    store().on_write = [&](const std::string& k, const ProgressStore::Value&) { writes += k == key::healthBoss; };
    for (int i = 0; i < c.hits; ++i) {
        if (i > 0) frames(c.frames_between);
        hit_boss();
    }
    frames(1);
    EXPECT_NEAR(boss->health, c.health, 1e-4f);
    EXPECT_EQ(boss->is_alive(), c.alive);
    EXPECT_EQ(writes, c.counted);
    if (c.counted > 0) {
        EXPECT_NEAR(store().get_float(key::healthBoss), c.health, 1e-4f);
    }
    EXPECT_NEAR(bar->fill_amount, clamp01(c.health), 1e-4f);
}

// Hits on consecutive frames fall in the throw-up phase of the first one, which
// re-arms the next hit every frame; hits 0.5 s apart come after it.
INSTANTIATE_TEST_SUITE_P(
    FromTheSavedHealth, BossHits,
    ::testing::Values(HitCase{"FreshStoreMeansFullHealth_FiveHitsSurvive", std::nullopt, 5, 1, 0.1f, true, 5},
                      HitCase{"FreshStoreSixthHitKills", std::nullopt, 6, 1, -0.08f, false, 6},
                      HitCase{"FullHealthFiveHitsSurvive", 1.0f, 5, 1, 0.1f, true, 5},
                      HitCase{"FullHealthSixthHitKills", 1.0f, 6, 1, -0.08f, false, 6},
                      HitCase{"AfterFiveHitsARetryDiesOnTheNextHit", 0.1f, 1, 1, -0.08f, false, 1},
                      HitCase{"SavedNegativeHealthShowsAnEmptyBar", -0.3f, 0, 1, -0.3f, true, 0},
                      HitCase{"SavedZeroIsKeptNotFull", 0.0f, 1, 1, -0.18f, false, 1},
                      HitCase{"AfterTheThrowUpOneHitCountsThenNoneUntilALeap", 1.0f, 4, 30, 0.64f, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossFrogTest, ALeapOrderRearmsTheHitThroughTheNextThrowUp) {
    spawn_boss();
    settle();
    hit_boss();  // 0.82, then armed by the throw-up
    run_for(0.5f);
    hit_boss();  // 0.64, disarmed
    run_for(0.5f);
    hit_boss();  // disarmed: no health
    EXPECT_NEAR(boss->health, 0.64f, 1e-4f);
    EXPECT_FALSE(boss->armed());

    boss->StartAttackJump();
    frames(1);
    hit_boss();  // still disarmed, but it throws the boss up
    EXPECT_NEAR(boss->health, 0.64f, 1e-4f);
    frames(1);
    EXPECT_TRUE(boss->armed());
    run_for(0.5f);
    hit_boss();
    EXPECT_NEAR(boss->health, 0.46f, 1e-4f);
}

// --- the cycle ----------------------------------------------------------------------------

TEST_F(BossFrogTest, AHitThrowsTheBossUpAndBackThenItWalksHomeAndCallsAgain) {
    spawn_boss();
    frames(1);
    EXPECT_TRUE(bossAnim->get_bool("attack1")) << "calling the army";
    EXPECT_FALSE(effect->is_playing());
    run_for(7.1f);  // the call at 2 s, the attack effect 5 s later
    EXPECT_FALSE(bossAnim->get_bool("attack1"));
    EXPECT_TRUE(effect->is_playing());

    hit_boss();
    frames(1);
    EXPECT_NEAR(bossObject->position().y, 5.0f, 1e-3f) << "thrown up 5 units a frame";
    const float y1 = bossObject->position().y;
    frames(1);
    EXPECT_GT(bossObject->position().y, y1 + 4.4f);
    frames(frames_for(0.2f));
    EXPECT_FALSE(boss->throw_up_phase());
    const Vec3 top = bossObject->position();
    frames(1);
    EXPECT_NEAR(distance(top, bossObject->position()), 0.5f, 1e-3f) << "thrown back at 0.5 a frame";
    EXPECT_LT(bossObject->position().y, top.y);

    run_for(4.8f);  // 5 s after the hit
    EXPECT_TRUE(boss->returning());
    EXPECT_TRUE(bossAnim->get_bool("attack1"));
    EXPECT_LT(distance(bossObject->position(), kKnockBack), 0.65f) << "just left the knock-back spot";
    const Vec3 from = bossObject->position();
    frames(1);
    EXPECT_NEAR(distance(from, bossObject->position()), 0.2f, 1e-3f) << "walks home at 0.2 a frame";

    frames(30);  // 6 units home
    EXPECT_FALSE(boss->returning());
    EXPECT_FALSE(boss->reacting());
    EXPECT_LT(distance(bossObject->position(), kHome), 1e-3f);
    run_for(3.05f);
    EXPECT_FALSE(bossAnim->get_bool("attack1"));
    EXPECT_TRUE(effect->is_playing());
    run_for(2.0f);
    EXPECT_TRUE(bossAnim->get_bool("attack1")) << "calling the army again";
    EXPECT_FALSE(effect->is_playing());
}

// Two hits in one knock-back: the second one's wait for the walk home ends
// after the boss is home again. That finished reaction must not leave the boss
// "returning": the next leap's hit still throws it up and re-arms the hit.
TEST_F(BossFrogTest, ALateWaitOfAnEarlierHitDoesNotSendTheNextReactionHome) {
    spawn_boss();
    settle();
    hit_boss();  // 0.82; the throw-up re-arms
    run_for(2.0f);
    hit_boss();  // 0.64, disarmed; its walk-home wait ends 2 s after the first one's
    run_for(3.5f);
    EXPECT_LT(distance(bossObject->position(), kHome), 1e-3f) << "home again";
    EXPECT_FALSE(boss->reacting());
    run_for(2.0f);  // the second hit's wait is over
    EXPECT_FALSE(boss->returning());

    boss->StartAttackJump();
    frames(1);
    hit_boss();
    const float y = bossObject->position().y;
    frames(1);
    EXPECT_FALSE(boss->returning());
    EXPECT_GT(bossObject->position().y, y + 4) << "thrown up";
    EXPECT_TRUE(boss->armed());
}

TEST_F(BossFrogTest, TheBossFacesTheHeroEveryFrameAndLeapsStraightAtIt) {
    spawn_boss();
    settle();
    hero->set_position({4, 0, 0});
    frames(1);
    const Vec3 to_hero = (hero->position() - bossObject->position()).normalized();
    EXPECT_GT(dot(bossObject->forward(), to_hero), 0.999f);

    hero->set_position({4, 3, 0});  // up on a ledge: the leap is in three dimensions
    boss->StartAttackJump();
    const Vec3 before = bossObject->position();
    frames(1);
    const Vec3 step = bossObject->position() - before;
    EXPECT_NEAR(step.length(), 0.2f, 1e-3f);
    EXPECT_GT(dot(step.normalized(), (hero->position() - before).normalized()), 0.999f);
    EXPECT_TRUE(boss->leaping());
    EXPECT_TRUE(bossAnim->get_bool("attack"));
}

TEST_F(BossFrogTest, AFrozenGameHoldsTheBossAndItsArmyStill) {
    spawn_army({"monster1 (1)", "monster1 (4)"});
    spawn_boss();
    settle();
    boss->StartAttackJump();
    frogs[1]->focus = true;
    kill(frogs[0]);
    engine.time.time_scale = 0;
    const Vec3 before = bossObject->position();
    const Vec3 creeper = frogs[0]->object().position(), rusher = frogs[1]->object().position();
    frames(10);
    EXPECT_EQ(bossObject->position(), before);
    EXPECT_EQ(frogs[0]->object().position(), creeper) << "no tumble while frozen";
    EXPECT_EQ(frogs[1]->object().position(), rusher);
    engine.time.time_scale = 1;
    frames(1);
    EXPECT_NE(bossObject->position(), before);
    EXPECT_NE(frogs[1]->object().position(), rusher);
}

// --- the army and the leap -------------------------------------------------------------

TEST_F(BossFrogTest, OnlyKillingMonster14MakesTheBossLeap) {
    spawn_army({"monster1 (1)", "monster1 (2)", "monster1 (3)", "monster1 (4)"});
    spawn_boss();
    frames(1);
    kill(frogs[0]);
    kill(frogs[1]);
    kill(frogs[2]);
    run_for(5);
    EXPECT_FALSE(boss->leaping()) << "other frogs never order the leap";
    EXPECT_EQ(boss->health, 1.0f);

    kill(frogs[3]);
    run_for(1.4f);
    EXPECT_FALSE(boss->leaping());
    run_for(0.2f);
    EXPECT_TRUE(boss->leaping()) << "1.5 s after monster1 (4) falls";
    EXPECT_TRUE(boss->throw_up_phase());
}

TEST_F(BossFrogTest, TheCallSendsTheCurrentFrogRushingWhileTheOthersCreep) {
    spawn_army({"monster1 (1)", "monster1 (2)", "monster1 (4)"});
    spawn_boss();
    frames(1);
    EXPECT_EQ(WaterFrogArmy::current.get(), frogs.back()) << "the frog first activated last";
    run_for(2.05f);  // the call
    EXPECT_TRUE(frogs[2]->focus);
    EXPECT_FALSE(frogs[0]->focus);
    EXPECT_FALSE(frogs[1]->focus);

    std::vector<Vec3> before;
    for (auto* f : frogs) before.push_back(f->object().position());
    frames(1);
    EXPECT_NEAR(distance(before[0], frogs[0]->object().position()), 0.01f, 1e-4f);
    EXPECT_NEAR(distance(before[1], frogs[1]->object().position()), 0.01f, 1e-4f);
    const Vec3 rush = frogs[2]->object().position() - before[2];
    EXPECT_NEAR(rush.length(), 0.2f, 1e-3f);
    EXPECT_GT(dot(rush.normalized(), (hero->position() - before[2]).normalized()), 0.99f);
    // Each faces the hero, whatever it walks towards.
    for (auto* f : frogs) {
        const Vec3 to_hero = hero->position() - f->object().position();
        EXPECT_GT(dot(f->object().forward(), to_hero.normalized()), 0.999f) << f->object().name;
    }
}

TEST_F(BossFrogTest, AKilledFrogIsPutBackHiddenAndReturnsOnlyAtTheNextCall) {
    spawn_army({"monster1 (1)", "monster1 (2)"});
    spawn_boss();
    boss->positionDamage = home;  // knocked back on the spot: the cycle is short
    frames(1);
    WaterFrogArmy* frog = frogs[0];
    Object& f = frog->object();
    run_for(2.5f);  // the first call is over
    frog->focus = true;
    frames(20);
    const Vec3 moved = f.position();
    kill(frog);
    EXPECT_TRUE(frog->dead);
    EXPECT_TRUE(frog->object().get_component<Collider>()->is_trigger());
    frames(1);
    EXPECT_GT(f.position().y, moved.y) << "tumbling";
    hit_boss();  // the next call comes 5 + 3 + 2 + 2 s from now

    run_for(3.0f);
    EXPECT_FALSE(f.active_self()) << "hidden 3 s after the kill";
    EXPECT_FALSE(frog->dead);
    EXPECT_FALSE(frog->focus);
    EXPECT_EQ(f.position(), (Vec3{-6, 0.05f, -30}));
    EXPECT_EQ(f.rotation(), Quat::identity());

    run_for(8.0f);
    EXPECT_FALSE(f.active_self()) << "no call yet";
    run_for(1.2f);
    EXPECT_TRUE(f.active_self()) << "the call shows it again";
    EXPECT_LT(distance(f.position(), Vec3{-6, 0.05f, -30}), 0.25f) << "from its default spot";
}

TEST_F(BossFrogTest, ACallWithNoArmyFrogActiveYetWarnsOnceAndActivatesThemAll) {
    spawn_army({"monster1 (1)", "monster1 (2)"}, {0, 0, -40}, true);
    EXPECT_TRUE(WaterFrogArmy::current.empty());
    spawn_boss();
    run_for(2.1f);
    EXPECT_EQ(log.count("no army frog has been active yet"), 1) << log.all();
    EXPECT_EQ(log.count("MissingReference"), 0) << log.all();
    for (auto* f : frogs) EXPECT_TRUE(f->object().active_self());
    // The first frog became current as it woke, so the second call's writes land.
    EXPECT_TRUE(frogs[0]->focus);
    EXPECT_EQ(WaterFrogArmy::current.get(), frogs[1]);
}

// A rushing frog meets a "dinding" wall: it passes through as a trigger volume,
// which cannot kill, and turns solid when the hero touches it.
TEST_F(BossFrogTest, AWallMakesAFrogATriggerAndTheHerosTouchMakesItSolid) {
    spawn_hero();
    spawn_army({"monster1 (1)"}, {0, 0, 0});
    Object& f = frogs[0]->object();
    f.set_position({0, 0.05f, -6});
    box("Wall", {0, 0.5f, -3}, {4, 1, 0.2f}, tag::dinding);
    settle();
    frogs[0]->focus = true;
    Collider* c = f.get_component<Collider>();
    EXPECT_FALSE(c->is_trigger());
    int frame = 0;
    while (f.position().z < -2.5f && frame++ < 120) frames(1);
    EXPECT_TRUE(c->is_trigger()) << "through the wall";
    EXPECT_GT(f.position().z, -2.5f) << "the wall does not stop it";
    while (c->is_trigger() && frame++ < 240) frames(1);
    EXPECT_FALSE(c->is_trigger()) << "the hero touched it";
    EXPECT_LT(distance(f.position(), hero->position()), 1.2f);
}

TEST_F(BossFrogTest, TheTargetAttackZoneSendsAFrogRushing) {
    spawn_army({"monster1 (1)"}, {0, 0, 0});
    Object& f = frogs[0]->object();
    box(names::object::TargetAttack, f.position() + Vec3{0, 0.3f, 0.5f}, {3, 1, 3}, "Untagged", true);
    frames(3);
    EXPECT_TRUE(frogs[0]->focus);
    EXPECT_FALSE(f.get_component<Collider>()->is_trigger());
}

// --- death and the stage complete ---------------------------------------------------------

TEST_F(BossFrogTest, TheDeadBossGivesTheBoxesAt3sAndWinsTheStage10sLater) {
    store().set_float(key::healthBoss, 0.1f);
    spawn_boss();
    settle();
    hit_boss();
    EXPECT_FALSE(boss->is_alive());
    frames(1);
    const Vec3 p = bossObject->position();
    frames(1);
    EXPECT_LT(bossObject->position().x, p.x) << "tumbling away";
    hit_boss();  // a hit on the tumbling boss changes nothing
    run_for(2.9f);
    EXPECT_FALSE(rewardBox->active_self());
    run_for(0.2f);
    EXPECT_TRUE(rewardBox->active_self());
    run_for(9.8f);
    EXPECT_FALSE(stage.stageCompletePanel->active_self());
    run_for(0.3f);
    EXPECT_TRUE(stage.stageCompletePanel->active_self());
    EXPECT_FALSE(bossObject->active_self());
    EXPECT_EQ(store().get_int(key::getBurger), 0);
}

TEST_F(BossFrogTest, ABossThatDiesWhileTheHeroIsDeadWinsOnlyOnceTheHeroIsBack) {
    store().set_float(key::healthBoss, 0.1f);
    spawn_boss();
    settle();
    hero->send_collision_enter(Collision{bossObject, bossObject->get_component<Collider>()});
    ASSERT_TRUE(dead());
    EXPECT_EQ(lives(), 2);
    hit_boss();
    run_for(3.1f);
    EXPECT_TRUE(rewardBox->active_self()) << "the boxes come all the same";
    run_for(10.5f);
    EXPECT_FALSE(stage.stageCompletePanel->active_self()) << "no win while the hero is down";
    EXPECT_TRUE(bossObject->active_self());
    run_for(5);
    EXPECT_FALSE(stage.stageCompletePanel->active_self());

    stage.control->Continue();
    frames(2);
    EXPECT_FALSE(dead());
    EXPECT_TRUE(stage.stageCompletePanel->active_self()) << "won once the hero is back";
    EXPECT_FALSE(bossObject->active_self());
    EXPECT_EQ(lives(), 2);
}

// Once the stage is won, nothing takes a life: the stage controller refuses a
// death after the stage-complete panel opened.
TEST_F(BossFrogTest, AnArmyFrogTouchingTheHeroAfterTheWinTakesNoLife) {
    store().set_float(key::healthBoss, 0.1f);
    spawn_boss();
    settle();
    hit_boss();
    run_for(13.2f);
    ASSERT_TRUE(stage.stageCompletePanel->active_self());
    // The army keeps coming after the boss is gone: a frog reaches the hero behind the panel.
    spawn_army({"monster1 (1)"});
    Object& frog = frogs[0]->object();
    hero->send_collision_enter(Collision{&frog, frog.get_component<Collider>()});
    EXPECT_EQ(lives(), 3);
    EXPECT_EQ(store().get_int(key::life), 3);
    EXPECT_FALSE(stage.gameControlPanel->active_self());
}

}  // namespace
}  // namespace tamburo::test

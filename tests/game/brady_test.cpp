// The final boss of "Game_9" and the final-stage hero: the countdown, the
// attack and energy phases with their bars and the road, the stream striking
// the hero, hits counted once per knock-back, the knock-back and the return
// with its earth bursts, the defeat and the stage complete, the scene loader's
// refusal of phases that cannot work, and what the death panel offers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene_file.h"
#include "game/enemies/brady_controller.h"
#include "game/flow/boss_health.h"
#include "game/player/player_controller9.h"
#include "hero_stage.h"

namespace tamburo::test {
namespace {

namespace key = names::key;
namespace param = names::param;

constexpr Vec3 kPlace{0, 0, -19};
constexpr Vec3 kKnockBack{0, 0, -22.5f};

// spawn_boss() builds the arena, run_until() and step() move time on, and hit_boss() and
// strike_hero() inject contacts between frames. step() also watches the road, whose hiding and
// showing marks the phases, and leaves their start times in `attacks` and `energies` for
// expect_times().
class BradyTest : public HeroStageTest {
protected:
    Object* marker(const std::string& name, Vec3 at) {
        Object* o = stage.scene->create(name);
        o->set_position(at);
        return o;
    }
    // The effects loop, so one that stops playing during a test is taken to have been stopped by
    // the boss and not to have run out.
    ParticleSystem* effect(const std::string& name, Object* parent, const std::string& tag_name = "Untagged") {
        Object* o = stage.scene->create(name, parent);
        o->tag = tag_name;
        auto* p = o->add_component<ParticleSystem>();
        p->rate = 40;
        p->looping = true;
        return p;
    }

    // The boss at its place with its bars, countdown, road, effects and
    // sounds, and the final-stage hero at the origin; nothing has run yet.
    BradyController* spawn_boss(float attack_time = 3, float energy_time = 3, int count = 3) {
        Scene& s = *stage.scene;
        // A hero spawned earlier by the test is kept. hero9 is set only when the hero is spawned
        // here, so it stays null in the other case.
        if (!hero) hero9 = spawn_hero<PlayerController9>();
        place = marker("BossPlace", kPlace);
        knock = marker("BossKnockBack", kKnockBack);
        road = box("Road", {0, -0.15f, -7}, {2, 0.3f, 6});
        // The shards start hidden, so finding them active later shows that the stream's strike was
        // handled.
        shard = s.create("TinyShard");
        shard->set_active(false);
        health = s.create("HealthBar")->add_component<Slider>();
        energyBar = s.create("EnergyBar")->add_component<Slider>();
        countText = s.create("CountDown")->add_component<Text>();

        bossObject = s.create("Brady");
        bossObject->set_position(kPlace);
        auto* shape = bossObject->add_component<CapsuleCollider>();
        shape->radius = 0.9f;
        shape->height = 3.2f;
        shape->center = {0, 1.6f, 0};
        auto* b = bossObject->add_component<Rigidbody>();
        // The body is kinematic and weightless, so the boss's position comes from its own steps
        // and not from gravity or pushes. settings_changed() comes after both flags are written so
        // that it sees the final values.
        b->is_kinematic = true;
        b->use_gravity = false;
        b->settings_changed();
        bossAnim = bossObject->add_component<Animator>();
        bossAnim->controller = "brady";
        // The clips last 0.2 s, well under the 1 s between two energy steps. Each sound has
        // therefore ended before the next one is due, and the tests can count plays by watching
        // is_playing() go from false to true.
        for (AudioSource** sfx : {&iceSFX, &bomFireSFX, &bomFireSFX1}) {
            *sfx = bossObject->add_component<AudioSource>();
            (*sfx)->clip = make_clip("boss", 0.2f);
        }
        // The tag matters: the hero dies from particles tagged particleMagic, while the untagged
        // sparks of `magic` leave it unharmed. The offset puts the stream's source 1.2 in front of
        // the boss.
        stream = effect("MagicStream", bossObject, names::tag::particleMagic);
        stream->object().set_local_position({0, 0.75f, 1.2f});
        aura = effect("EnergyAura", bossObject);
        earth = effect("EarthBurst", bossObject);
        // The earth effect starts inactive because the boss is expected to activate it when the
        // duel begins, which the countdown test checks.
        earth->object().set_active(false);

        // The controller is added last and all its references are set before any frame runs, so it
        // never starts with a half-wired scene.
        boss = bossObject->add_component<BradyController>();
        boss->player = hero;
        boss->roadTransform = road;
        // damageTarget is where a hit throws the boss and idleTarget is where it walks back to.
        // The tests measure its position against the same two points, kKnockBack and kPlace.
        boss->damageTarget = knock;
        boss->idleTarget = place;
        boss->particleTinyShard = shard;
        boss->AttackParticle = stream;
        boss->EnergyParticle = aura;
        boss->EarthParticle = earth;
        boss->healthSlider = health;
        boss->energySlider = energyBar;
        boss->iceSFX = iceSFX;
        boss->bomFireSFX = bomFireSFX;
        boss->bomFireSFX1 = bomFireSFX1;
        boss->countDownTxt = countText;
        boss->countDownCount = count;
        boss->gameAttackTime = attack_time;
        boss->gameEnergyTime = energy_time;
        magic = s.create(names::object::MagicPlayer);
        return boss;
    }

    // Both helpers deliver the particle contact directly, without any particle having to fly. A
    // hit therefore lands at an exact moment between two frames, and its immediate effects can be
    // checked before the next step.
    void hit_boss() { bossObject->send_particle_collision(*magic); }
    void strike_hero() { hero->send_particle_collision(stream->object()); }
    // Frames until `seconds` after the scene started (the first frame starts it).
    void run_until(float seconds) {
        while (static_cast<float>(frame) * kGameFrame < seconds - 1e-4f) step();
    }
    // Time has to be advanced through step() wherever `frame` or the phase times are used. Calling
    // frames() directly moves the scene on but leaves `frame` and the two lists behind.
    void step() {
        frames(1);
        ++frame;
        const bool shown = road->active_self();
        // A road that has just appeared marks an energy phase, and one that has just gone marks an
        // attack. The frame that starts the scene counts as second 0, hence frame - 1: a change
        // seen after the 361st step is recorded as 360 frame lengths.
        if (shown != roadShown) (shown ? energies : attacks).push_back(static_cast<float>(frame - 1) * kGameFrame);
        roadShown = shown;
    }

    PlayerController9* hero9 = nullptr;
    Object *place = nullptr, *knock = nullptr, *road = nullptr, *shard = nullptr, *bossObject = nullptr,
           *magic = nullptr;
    Slider *health = nullptr, *energyBar = nullptr;
    Text* countText = nullptr;
    Animator* bossAnim = nullptr;
    AudioSource *iceSFX = nullptr, *bomFireSFX = nullptr, *bomFireSFX1 = nullptr;
    ParticleSystem *stream = nullptr, *aura = nullptr, *earth = nullptr;
    BradyController* boss = nullptr;
    long frame = 0;
    // It starts true because the road is created visible. The first hiding is then recorded as the
    // first attack, and the road's initial state is not mistaken for an energy phase.
    bool roadShown = true;
    std::vector<float> attacks, energies;  // seconds at which the road went and came back
};

// The size is asserted first so that the loop cannot read past the end of `got`. That assertion
// leaves only this helper, so the calling test carries on. Times may be off by 2.5 frames, which
// absorbs timers that expire between frames.
void expect_times(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what << ": " << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 2.5f * kGameFrame) << what << " " << i;
}

// --- the countdown ------------------------------------------------------------------------

TEST_F(BradyTest, TheCountdownShows321ThenGoesAndTheDuelBeginsWithoutHitsBefore) {
    spawn_boss();
    std::vector<std::string> shown;
    bool zero = false;
    // The loop runs 0.2 s past the 3 s countdown, so it sees the last number go and the duel
    // begin.
    for (int i = 0; i < frames_for(3.2f); ++i) {
        step();
        const bool on = countText->object().active_self();
        // A text is added only when it differs from the last one added, so a number that stays up
        // for many frames appears once. Text on a hidden object is ignored, since the player
        // cannot see it.
        if (on && (shown.empty() || shown.back() != countText->text)) shown.push_back(countText->text);
        zero = zero || (on && countText->text == "0");
        if (frame == frames_for(1.0f)) {
            EXPECT_TRUE(BradyController::current.empty()) << "no current before the duel";
            hit_boss();     // no animator yet: the hit is not counted
            strike_hero();  // magic from the boss before its duel: the hero dies, nothing else breaks
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(zero) << "\"0\" is never shown";
    EXPECT_FALSE(countText->object().active_self());
    EXPECT_EQ(BradyController::current.get(), boss);
    EXPECT_TRUE(earth->object().active_self());
    // The early hit leaves health at 1 and nothing in the store, whereas the early strike does
    // kill the hero. The single log line checked below belongs to that strike.
    EXPECT_FLOAT_EQ(boss->health(), 1.0f);
    EXPECT_FALSE(store().has_key(key::healthBoss)) << "nothing written before the duel";
    EXPECT_TRUE(dead());
    EXPECT_EQ(log.count("magic struck the hero before the final boss began its duel"), 1) << log.all();
    EXPECT_EQ(log.count("MissingReference"), 0) << log.all();
    EXPECT_FLOAT_EQ(energyBar->max_value, 3.0f);
    EXPECT_FLOAT_EQ(energyBar->value(), 3.0f);
}

// --- the phases -----------------------------------------------------------------------------

struct PhaseCase {
    const char* name;
    float attack_time, energy_time;
    std::vector<float> attacks;   // seconds from the scene start at which attack phases begin
    std::vector<float> energies;  // and energy phases
};

// Each case runs as a test of its own with a fresh scene, so the recorded phase times of one pair
// of settings cannot leak into another.
class BradyPhases : public BradyTest, public ::testing::WithParamInterface<PhaseCase> {};

// Traced for Attack3Energy3: the attack at 6 s takes three steps of 1.5 s, so energy begins at
// 10.5 s. The bar then goes 0.7, 1.4, 2.1, 2.8 and 3 over four steps of 1 s, so the next attack
// begins at 14.5 s.
TEST_P(BradyPhases, ThePhasesFollowTheBarInStepsOf1_5sAnd1s) {
    const PhaseCase& c = GetParam();
    spawn_boss(c.attack_time, c.energy_time);
    int ice = 0;
    bool was_playing = false;
    while (frame < frames_for(30)) {
        step();
        // Only the frame in which the sound begins is counted. Counting every frame in which it
        // plays would turn one sound into many.
        if (iceSFX->is_playing() && !was_playing) ++ice;
        was_playing = iceSFX->is_playing();
        // This is checked on every frame of every attack, so even a one-frame overlap of stream
        // and aura fails the test.
        if (!road->active_self()) {
            EXPECT_TRUE(stream->is_playing());
            EXPECT_FALSE(aura->is_playing());
        }
    }
    expect_times(attacks, c.attacks, "attacks");
    expect_times(energies, c.energies, "energies");
    EXPECT_GT(ice, 0);
}

// The first attack begins 3 s after the countdown, from a full bar: gameAttackTime
// steps. An energy phase starts at 0.7 and rises 0.7 a second (within the bar's
// maximum) until it holds gameEnergyTime; the attack it starts drains that level
// in gameAttackTime steps.
INSTANTIATE_TEST_SUITE_P(
    ForGivenTimes, BradyPhases,
    ::testing::Values(PhaseCase{"Attack3Energy3", 3, 3, {6, 14.5f, 23}, {10.5f, 19, 27.5f}},
                      PhaseCase{"Attack2Energy2", 2, 2, {6, 11, 16, 21, 26}, {9, 14, 19, 24, 29}},
                      PhaseCase{"Attack2_5Energy1_2", 2.5f, 1.2f, {6, 11.5f, 17, 22.5f, 28}, {10.5f, 16, 21.5f, 27}},
                      PhaseCase{"EnergyBelow0_7NeverAttacksAgain", 3, 0.5f, {6}, {10.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

// The strike comes at 7 s, in the middle of an attack step. Its visible effects are immediate, but
// the phase itself changes only when the running step ends at 7.5 s, which the checks at 7.45 s
// and 7.55 s bracket.
TEST_F(BradyTest, TheStreamStrikingTheHeroMidPhaseEndsThePhaseAfterItsStepAndNoAttackFollows) {
    spawn_boss();
    run_until(7.0f);  // inside the first step (6 .. 7.5 s)
    ASSERT_FALSE(road->active_self());
    strike_hero();
    EXPECT_TRUE(shard->active_self());
    EXPECT_FALSE(stream->is_playing()) << "the stream stops at once";
    EXPECT_TRUE(aura->is_playing());
    EXPECT_TRUE(dead());
    EXPECT_EQ(lives(), 2);
    EXPECT_FALSE(stage.btnContinue->object().active_self()) << "no continue for the final-stage hero";
    EXPECT_TRUE(stage.gameControlPanel->active_self());

    strike_hero();  // the dead hero again: shards, no second life, no stop
    EXPECT_EQ(lives(), 2);
    run_until(7.45f);
    EXPECT_FALSE(road->active_self()) << "the step runs out";
    run_until(7.55f);
    EXPECT_TRUE(road->active_self()) << "energy after the current step";
    EXPECT_TRUE(bossAnim->get_bool("energy"));
    // The strike at 7 s plus 1.5 s gives 8.5 s, so the shards must be gone just after that.
    run_until(8.6f);
    EXPECT_FALSE(shard->active_self()) << "the shards go 1.5 s after the strike";
    // With a living hero the next attack would have come long before 25 s. Running this far shows
    // that the boss has given up attacking and is not merely late.
    run_until(25);
    expect_times(attacks, {6}, "attacks");
    EXPECT_FALSE(bossAnim->get_bool("attack")) << "no attack on a fallen hero";

    // Continue cannot bring this hero back: the panel stays.
    stage.control->Continue();
    EXPECT_TRUE(dead());
    EXPECT_TRUE(stage.gameControlPanel->active_self());
}

TEST_F(BradyTest, TheRealStreamKillsAHeroInItsReachAndMissesOneBeyond) {
    spawn_boss();
    // A particle covers at most 6 x 0.8 = 4.8 units. With the boss at z -19 the stream starts at
    // -17.8, so a hero at -15.5 is within reach, while one at the origin would be 17.8 away.
    stream->speed = 6;
    stream->lifetime = 0.8f;
    stream->spread = 3;
    stream->collision = true;
    stream->collision_radius = 0.12f;
    hero->set_position({0, 0, -15.5f});  // 2.3 from the orb
    // The first attack begins at 6 s and the stream needs about 2.3 / 6 = 0.38 s to arrive, so
    // half a second is enough.
    run_until(6.5f);
    EXPECT_TRUE(dead()) << "the stream reached the hero";
    EXPECT_TRUE(shard->active_self());
    EXPECT_FALSE(stream->is_playing());
}

// --- hits ---------------------------------------------------------------------------------

struct HitCase {
    const char* name;
    std::optional<float> saved;  // "healthBoss" at scene start; none: never written
    std::vector<float> hits;     // seconds after the duel began
    // This is the number of hits that take health, which is also the expected number of writes to
    // the store. It is smaller than hits.size() when some fall within a knock-back or after the
    // defeat.
    int counted;
    float health;
    bool defeated;
};

class BradyHits : public BradyTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BradyHits, EachKnockBackCountsOneHitOf0_1) {
    const HitCase& c = GetParam();
    // The saved value has to be in the store before the first frame, because the boss takes its
    // starting health from there.
    if (c.saved) store().set_float(key::healthBoss, *c.saved);
    spawn_boss();
    run_until(3.05f);
    ASSERT_TRUE(boss->duel_started());
    int writes = 0;
    // The hook is installed once the duel has begun, so it counts writes caused by the hits and
    // nothing from the scene's start. Writes to other keys add 0.
    store().on_write = [&](const std::string& k, const ProgressStore::Value&) { writes += k == key::healthBoss; };
    for (float at : c.hits) {
        run_until(3.05f + at);
        hit_boss();
    }
    EXPECT_EQ(writes, c.counted);
    // The controller, the bar and the store must agree after the last hit. The small tolerance
    // covers the rounding of repeated steps of 0.1.
    EXPECT_NEAR(boss->health(), c.health, 1e-4f);
    EXPECT_NEAR(health->value(), c.health, 1e-4f);
    EXPECT_NEAR(boss_health::Read(store()), c.health, 1e-4f);
    EXPECT_EQ(!boss->is_alive(), c.defeated);
    EXPECT_EQ(bossAnim->get_bool("death"), c.defeated);
}

std::vector<float> every(float gap, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(0.1f + gap * static_cast<float>(i));
    return out;
}

// From 0.25 the hits leave 0.15, 0.05 and then 0, not -0.05, since health stops at zero. In
// NoHitCountsOnceDefeated the later hits are more than 2.5 s apart, so it is the defeat and not a
// knock-back that makes them ineffective.
INSTANTIATE_TEST_SUITE_P(
    FromTheSavedHealth, BradyHits,
    ::testing::Values(HitCase{"ASecondHit1sLaterDoesNotCount", 1.0f, {0.1f, 1.1f}, 1, 0.9f, false},
                      HitCase{"AHit2_5sLaterCounts", 1.0f, {0.1f, 2.7f}, 2, 0.8f, false},
                      HitCase{"Saved0_25NeedsThreeHits_TwoLeaveSome", 0.25f, every(2.6f, 2), 2, 0.05f, false},
                      HitCase{"Saved0_25NeedsThreeHits", 0.25f, every(2.6f, 3), 3, 0.0f, true},
                      HitCase{"AbsentMeansFullHealth_NineHitsLeaveSome", std::nullopt, every(2.6f, 9), 9, 0.1f, false},
                      HitCase{"AbsentMeansFullHealth_TheTenthHitDefeats", std::nullopt, every(2.6f, 10), 10, 0.0f,
                              true},
                      HitCase{"NoHitCountsOnceDefeated", 0.1f, {0.1f, 2.7f, 5.4f}, 1, 0.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BradyTest, AHitKnocksTheBossBackTiltedThenItWalksBackWithTwoEarthBursts) {
    spawn_boss();
    run_until(10.6f);  // early in the first energy phase (10.5 .. 14.5 s)
    ASSERT_TRUE(road->active_self());
    hit_boss();
    EXPECT_TRUE(boss->knocked_back());
    EXPECT_TRUE(bossAnim->get_bool("damage"));
    EXPECT_FALSE(bossAnim->get_bool("energy"));
    const Vec3 before = bossObject->position();
    step();
    EXPECT_NEAR(distance(before, bossObject->position()), 0.5f, 1e-3f) << "0.5 a frame";
    const Vec3 to_hero = (hero->position() - bossObject->position()).normalized();
    // The dot product of two unit vectors is the cosine of the angle between them, here about
    // 0.643. It fixes the size of the tilt but not the side to which the boss leans.
    EXPECT_NEAR(dot(bossObject->forward(), to_hero), std::cos(50 * kDeg2Rad), 1e-3f) << "a 50 degree tilt";
    // The knock-back lasts 2.5 s, so it is checked just before and just after its end. The boss
    // arrived after 7 frames and has been waiting at the far point since.
    run_until(10.6f + 2.45f);
    EXPECT_TRUE(boss->knocked_back());
    EXPECT_LT(distance(bossObject->position(), kKnockBack), 1e-3f);
    run_until(10.6f + 2.55f);
    EXPECT_FALSE(boss->knocked_back());
    EXPECT_TRUE(boss->returning());
    EXPECT_FALSE(bossAnim->get_bool("damage"));
    // The time is now about 13.15 s, still inside the energy phase, so the energy animation
    // resumes once the damage one ends.
    EXPECT_TRUE(bossAnim->get_bool("energy"));
    const Vec3 from = bossObject->position();
    step();
    EXPECT_NEAR(distance(from, bossObject->position()), 0.2f, 1e-3f) << "back at 0.2 a frame";

    // Energy steps at 13.5 and 14.5 s find it returning: two returns, 1 s apart,
    // each with its sound as it starts and its sound and earth burst 2 s later.
    int fire1 = 0, fire = 0, bursts = 0;
    // The previous states start from what is playing now, so a sound already under way is not
    // counted as a new start in the loop.
    bool f1 = bomFireSFX1->is_playing(), f = bomFireSFX->is_playing(), e = earth->is_playing();
    while (frame < frames_for(18)) {
        step();
        fire1 += bomFireSFX1->is_playing() && !f1;
        fire += bomFireSFX->is_playing() && !f;
        bursts += earth->is_playing() && !e;
        f1 = bomFireSFX1->is_playing();
        f = bomFireSFX->is_playing();
        e = earth->is_playing();
        // The first return starts at 13.5 s, so its burst is due at 15.5 s. This looks just after
        // it, when the return must also be over.
        if (frame == frames_for(15.6f)) {
            EXPECT_TRUE(earth->is_playing());
            EXPECT_FALSE(boss->returning());
        }
    }
    EXPECT_EQ(fire1, 2);
    EXPECT_EQ(fire, 2);
    EXPECT_EQ(bursts, 1) << "the second burst comes while the first still plays";
    EXPECT_FALSE(earth->is_playing()) << "2 s after the last burst";
    EXPECT_LT(distance(bossObject->position(), kPlace), 1e-3f);
    // The second attack still comes at 14.5 s, the same time as without a hit: being knocked back
    // does not delay the phases.
    expect_times(attacks, {6, 14.5f}, "attacks");
}

// --- the end ---------------------------------------------------------------------------------

class BradyDefeat : public BradyTest, public ::testing::WithParamInterface<bool> {};

// One hit from 0.1 health beats the boss at 11 s, so the stage may complete at 16 s. The hero, if
// it is to die, is struck before that hit, so the win must be refused because of a death that came
// first.
TEST_P(BradyDefeat, TheDefeatWinsTheStage5sLaterOnlyIfTheHeroLives) {
    const bool hero_dies = GetParam();
    store().set_float(key::healthBoss, 0.1f);
    spawn_boss();
    run_until(11);  // in the first energy phase
    if (hero_dies) strike_hero();
    hit_boss();
    EXPECT_FALSE(boss->is_alive());
    EXPECT_FALSE(stream->is_playing());
    EXPECT_FALSE(aura->is_playing());
    const Vec3 at = bossObject->position();
    // The checks at 15.9 s and 16.2 s bracket the 5 s wait. The one at 30 s shows that the panel
    // neither vanishes nor turns up late for a dead hero.
    run_until(15.9f);
    EXPECT_EQ(bossObject->position(), at) << "the beaten boss stands still";
    EXPECT_FALSE(stage.stageCompletePanel->active_self());
    run_until(16.2f);
    EXPECT_EQ(stage.stageCompletePanel->active_self(), !hero_dies);
    run_until(30);
    EXPECT_EQ(stage.stageCompletePanel->active_self(), !hero_dies);
    // Without the defeat an attack would have begun at 14.5 s; a beaten boss starts no more.
    expect_times(attacks, {6}, "attacks");
}

INSTANTIATE_TEST_SUITE_P(WhetherTheHeroLives, BradyDefeat, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "TheHeroDied" : "TheHeroLives"); });

TEST_F(BradyTest, TheFinalStageHeroLooksHigherAndOnlyMagicParticlesKillIt) {
    spawn_boss();
    frames(2);
    EXPECT_EQ(PlayerController9::current.get(), hero9);
    // The final-stage hero must be registered under its base class too, so that code asking for
    // the ordinary hero finds this same object.
    EXPECT_EQ(PlayerFullController::current.get(), hero9);
    const Vec3 look = (hero->position() + Vec3{0, 2, 0} - camera->position()).normalized();
    // A cosine above 0.9999 allows less than one degree between the camera's direction and the
    // point 2 above the hero's position.
    EXPECT_GT(dot(camera->forward(), look), 0.9999f);
    hero->send_particle_collision(*magic);  // the hero's own sparks
    EXPECT_FALSE(dead());
    EXPECT_FALSE(shard->active_self());
}

// This test needs no stage or hero: it feeds scene text to the loader and reads the error it
// reports. An energy time equal to the attack time is accepted and a larger one is refused, so the
// limit itself is valid.
TEST(BradyLoad, TheSceneLoaderRefusesPhasesThatCannotWork) {
    struct Case {
        // These are raw JSON members, pasted into the component's object after its type.
        const char* fields;
        const char* field;  // the field named; "" when the scene loads
    };
    const Case cases[] = {
        {R"("gameAttackTime": 0, "gameEnergyTime": 0)", "BradyController.gameAttackTime"},
        {R"("gameAttackTime": -1, "gameEnergyTime": 0)", "BradyController.gameAttackTime"},
        {R"("gameAttackTime": 3, "gameEnergyTime": 3.5)", "BradyController.gameEnergyTime"},
        {R"("gameAttackTime": 3, "gameEnergyTime": 3)", ""},
        {R"("gameAttackTime": 3, "gameEnergyTime": 0.5)", ""},
    };
    LogCapture log;
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Each case gets a new scene, so objects built or left half-built by one case cannot
        // affect the next.
        Scene scene(engine, "Game_9");
        // The component sits on a child object so that the error has to give the whole path,
        // Arena/Boss, and not just the object's own name.
        const std::string text = std::string(R"({"objects": [{"name": "Arena", "children": [{"name": "Boss", )") +
                                 R"("components": [{"type": "BradyController", )" + c.fields + "}]}]}]}";
        ContentError error;
        const bool built = build_scene(engine, scene, text, "scenes/Game_9.json", error);
        EXPECT_EQ(built, std::string(c.field).empty()) << error.text();
        if (!built) {
            EXPECT_EQ(error.file, "scenes/Game_9.json");
            EXPECT_EQ(error.object_path, "Arena/Boss");
            EXPECT_EQ(error.field, c.field);
        }
    }
}

}  // namespace
}  // namespace tamburo::test

// Particle systems: emission by burst and rate, play/stop, frozen time, and
// particle hits reported to both sides (never against the emitter's own hero).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace tamburo {
namespace {

// Writes down every particle hit its object is told about.
class ParticleHitLog : public Behaviour {
    TAMBURO_COMPONENT(ParticleHitLog)
public:
    std::vector<std::string> hits;  // names of the other side, one per report
    bool switch_off_on_hit = false;

protected:
    void on_particle_collision(Object& other) override {
        // The hit is logged before the object is switched off, so the one that kills it still
        // counts.
        hits.push_back(other.name);
        if (switch_off_on_hit) object().set_active(false);
    }
};

// Each call of emitter() or box() points emitter_log or box_log at the newest object, so a test
// with two emitters must save the first log before making the second.
class ParticlesTest : public test::EngineTest {
protected:
    // The hero's attack burst: straight ahead along +z from the origin.
    ParticleSystem* emitter(Object* parent = nullptr, const char* name = "MagicPlayer") {
        Object* o = scene->create(name, parent);
        emitter_log = o->add_component<ParticleHitLog>();
        auto* p = o->add_component<ParticleSystem>();
        p->burst = 20;
        // With no spread the particles fly as one point, so a burst reaches a target in a single
        // frame.
        p->spread = 0;
        p->speed = 10;
        p->lifetime = 2;
        p->collision = true;
        return p;
    }
    Object* box(Vec3 at, const char* name = "Barrel") {
        Object* o = scene->create(name);
        o->set_position(at);
        o->add_component<BoxCollider>();
        box_log = o->add_component<ParticleHitLog>();
        return o;
    }

    ParticleHitLog* emitter_log = nullptr;
    ParticleHitLog* box_log = nullptr;
};

TEST_F(ParticlesTest, ABurstAtABoxReportsOneHitToEachSide) {
    struct Case {
        const char* what;
        bool trigger;
        bool kill;
        int reports;  // per side
    };
    // A particle moves 10 / 60, about 0.167, a frame. Its path crosses the reach of the box, z
    // from 2.45 to 3.55, from frame 15 (2.33 to 2.5) to frame 22 (3.5 to 3.67), which gives the 8
    // reports.
    const Case cases[] = {
        {"solid box, particles die", false, true, 1},
        // A pickup or a zone in front of a frog must not swallow the hero's sparks.
        {"trigger volume, particles fly through", true, true, 0},
        // Living on, they touch the unit box (±0.05) during 8 frames: one report per frame.
        {"solid box, particles pass through", false, false, 8},
    };
    for (auto& k : cases) {
        Object* target = box({0, 0, 3});
        target->get_component<BoxCollider>()->set_trigger(k.trigger);
        ParticleSystem* p = emitter();
        p->kill_on_collision = k.kill;
        p->play();
        // The burst is out as soon as play() returns, before any frame.
        ASSERT_EQ(p->particle_count(), 20u) << k.what;
        frames(60);
        EXPECT_EQ(box_log->hits, std::vector<std::string>(k.reports, "MagicPlayer")) << k.what;
        EXPECT_EQ(emitter_log->hits, std::vector<std::string>(k.reports, "Barrel")) << k.what;
        if (k.kill && k.reports > 0) {
            EXPECT_EQ(p->particle_count(), 0u) << k.what;
        }
        target->destroy();
        p->object().destroy();
        // One frame lets the destroyed pair go before the next case puts its own in the same
        // place.
        frames(1);
    }
}

TEST_F(ParticlesTest, TheAttackNeverHitsTheHeroThatCastsIt) {
    Object* hero = scene->create("Player");
    hero->add_component<CapsuleCollider>();
    auto* hero_log = hero->add_component<ParticleHitLog>();
    // The hero is the emitter's parent, so its capsule belongs to the same hierarchy as the
    // particles' source.
    ParticleSystem* p = emitter(hero);
    p->spread = 60;  // a wide burst still starts inside the hero's capsule
    p->burst = 200;
    box({0, 0, 3});
    p->play();
    frames(60);
    EXPECT_TRUE(hero_log->hits.empty());
    EXPECT_FALSE(box_log->hits.empty());
    for (auto& name : emitter_log->hits) EXPECT_EQ(name, "Barrel");
}

TEST_F(ParticlesTest, ASwitchedOffTargetHearsNoMoreHits) {
    // Two emitters hit the same frog in one frame; the first hit kills it.
    Object* frog = box({0, 0, 3}, "Frog");
    box_log->switch_off_on_hit = true;
    ParticleSystem* a = emitter(nullptr, "MagicPlayer");
    ParticleHitLog* a_log = emitter_log;
    ParticleSystem* b = emitter(nullptr, "MagicPlayer2");
    a->play();
    b->play();
    // Half a second is enough to fly 5 units, past the frog at 3.
    frames(30);
    EXPECT_FALSE(frog->active_self());
    ASSERT_EQ(box_log->hits.size(), 1u);
    EXPECT_EQ(a_log->hits, std::vector<std::string>{"Frog"});
    // emitter_log now belongs to the second emitter: its target was switched off by the first hit,
    // so neither side is told.
    EXPECT_TRUE(emitter_log->hits.empty());
}

TEST_F(ParticlesTest, StopEndsEmissionAndTheParticlesOutLiveOn) {
    ParticleSystem* p = emitter();
    p->burst = 0;
    p->rate = 60;
    p->looping = true;
    // Five seconds outlast the 90 frames of this test, so the count changes through emission and
    // not through ageing.
    p->lifetime = 5;
    p->play();
    frames(30);
    std::size_t out = p->particle_count();
    EXPECT_EQ(out, 30u);
    p->stop();
    EXPECT_FALSE(p->is_playing());
    Vec3 before = p->particles().front().position;
    frames(30);
    EXPECT_EQ(p->particle_count(), out);
    EXPECT_GT(p->particles().front().position.z, before.z);
    // Emission switched off: playing, but nothing new comes out.
    p->play();
    // With a burst of 0, play() itself adds no particle, so the count can stay at 30.
    p->set_emission_enabled(false);
    frames(30);
    EXPECT_TRUE(p->is_playing());
    EXPECT_EQ(p->particle_count(), out);
}

TEST_F(ParticlesTest, RateEmissionFollowsTheClockAndTheCycle) {
    struct Case {
        const char* what;
        float rate, duration;
        bool looping;
        int burst;
        int frames;
        std::size_t count;
        bool playing;
    };
    // At 60 frames a second, 50 frames last 5/6 s. The looping case emits 5 and 15 in its first
    // half second, then 5 and 30 x 1/3 = 10 in the next cycle, 35 in all. The last case is over at
    // 2.5 s, when particles emitted at 0.5 s have lived their 2 s, so 180 frames leave none.
    const Case cases[] = {
        {"10 a second for a second", 10, 5, false, 0, 60, 10, true},
        {"a half-second cycle emits half", 30, 0.5f, false, 0, 60, 15, true},
        {"a looping cycle starts again with its burst", 30, 0.5f, true, 5, 50, 5 + 15 + 5 + 10, true},
        {"a finished cycle ends once its particles die", 30, 0.5f, false, 5, 180, 0, false},
    };
    for (auto& k : cases) {
        ParticleSystem* p = emitter();
        p->collision = false;
        p->rate = k.rate;
        p->duration = k.duration;
        p->looping = k.looping;
        p->burst = k.burst;
        p->lifetime = 2;
        p->play();
        frames(k.frames);
        EXPECT_EQ(p->particle_count(), k.count) << k.what;
        EXPECT_EQ(p->is_playing(), k.playing) << k.what;
        p->object().destroy();
        frames(1);
    }
}

TEST_F(ParticlesTest, ZeroTimeScaleFreezesParticles) {
    ParticleSystem* p = emitter();
    p->rate = 60;
    p->looping = true;
    p->play();
    frames(10);
    // A copy of the particles, held against the live ones after the pause; emission must stand
    // still as well, or the sizes would differ.
    auto before = p->particles();
    engine.time.time_scale = 0;
    frames(30);
    ASSERT_EQ(p->particle_count(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(p->particles()[i].position, before[i].position);
        EXPECT_EQ(p->particles()[i].age, before[i].age);
    }
}

TEST_F(ParticlesTest, ParticlesFlyInsideTheSpreadConeUnderGravity) {
    for (float spread : {0.0f, 15.0f, 90.0f}) {
        ParticleSystem* p = emitter();
        p->collision = false;
        p->object().set_euler_angles({0, 90, 0});  // forward is +x
        p->spread = spread;
        p->burst = 200;
        p->play();
        float widest = 0;
        for (auto& q : p->particles()) {
            // Spread is the largest angle to the emitter's forward, so 90 gives a half sphere. No
            // frame has run yet, so gravity has not bent the velocities.
            float a = angle(q.velocity, p->object().forward());
            EXPECT_LE(a, spread + 0.01f);
            widest = std::max(widest, a);
            EXPECT_NEAR(q.velocity.length(), 10, 1e-3);
        }
        if (spread > 0) {
            // Of 200 particles one must come near the rim, which catches a cone that is too
            // narrow.
            EXPECT_GT(widest, spread * 0.8f) << spread;
        }
        p->object().destroy();
        frames(1);
    }
    ParticleSystem* p = emitter();
    p->gravity = 2;
    p->burst = 1;
    p->play();
    frames(30);
    EXPECT_NEAR(p->particles().front().velocity.y, -9.81f, 1e-3);  // half a second at twice the gravity
}

TEST(ParticleScene, SceneFilesSetTheParticleFields) {
    // The scene is read from a directory of its own, so this test builds its own engine instead of
    // using the fixture.
    test::TempDir dir("tamburo-particles");
    dir.write("scenes/Burst.json", R"({"objects": [{"name": "MagicPlayer", "components": [{"type": "ParticleSystem",
        "rate": 5, "burst": 7, "duration": 2, "looping": true, "playOnAwake": true, "maxParticles": 9,
        "speed": 3, "lifetime": 4, "size": 0.2, "spread": 10, "gravity": 0.5, "color": [1, 0, 0],
        "collision": true, "collisionRadius": 0.1, "killOnCollision": false}]}]})");
    Engine engine({dir.path(), "", 1, true});
    ASSERT_TRUE(engine.load_scene_now("Burst")) << engine.last_content_error();
    auto* p = engine.scene()->find("MagicPlayer")->get_component<ParticleSystem>();
    EXPECT_TRUE(p->is_playing());  // played on awake
    // The burst of 7 stays below the limit of 9, and no frame has added to it at the rate of 5.
    EXPECT_EQ(p->particle_count(), 7u);
    EXPECT_EQ(p->max_particles, 9);
    EXPECT_FLOAT_EQ(p->collision_radius, 0.1f);
    EXPECT_FALSE(p->kill_on_collision);
    // Three numbers in the file give a colour with an alpha of 1.
    EXPECT_EQ(p->color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(p->gravity, 0.5f);
}

}  // namespace
}  // namespace tamburo

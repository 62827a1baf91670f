// The sample scenes of content/samples/, one per engine feature, do what their
// comments tell a reader they do.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/repeater.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/ui/widgets.h"
#include "support/log_capture.h"

namespace tamburo {
namespace {

// Loads sample scenes by name into a real engine, runs them at 60 ticks a second of simulated time
// and checks what their components report. A test calls open first, because component and run_for
// work on the scene that it makes active. Buttons are pressed in code through click, so no input
// device takes part. One log capture watches the whole test, and TearDown turns an error logged on
// the way into a failure.
class SampleTest : public ::testing::Test {
protected:
    Scene& open(const std::string& name) {
        EXPECT_TRUE(engine.load_scene_now(name)) << engine.last_content_error();
        return *engine.scene();
    }
    // Adding 0.5 rounds to the nearest tick instead of cutting off: 0.1 s gives int(6.5) = 6 ticks
    // and 0.05 s gives int(3.5) = 3.
    void run_for(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) engine.tick(1 / 60.0f);
    }
    template <class T>
    T* component(const std::string& path) {
        Object* o = engine.scene()->find_path(path);
        // EXPECT and not ASSERT, as ASSERT can stand only in functions that return void. A wrong
        // path is reported here and comes back as null.
        EXPECT_NE(o, nullptr) << path;
        return o ? o->get_component<T>() : nullptr;
    }
    void TearDown() override { EXPECT_EQ(log.errors(), 0) << log.all(); }

    // Declared before the engine so that it already exists while the engine is being built.
    test::LogCapture log;
    Engine engine{{std::filesystem::path(TAMBURO_CONTENT_DIR) / "samples", "", 1, true}};
};

TEST_F(SampleTest, PhysicsTheCrateLandsRestsAndSleepsAndTheGateIsATrigger) {
    open("Physics");
    run_for(5);
    auto* crate = component<Rigidbody>("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(crate->object().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(crate->is_sleeping());
    EXPECT_TRUE(component<BoxCollider>("Gate")->is_trigger());
    EXPECT_LT(component<Rigidbody>("Ball")->object().position().y, 3.0f) << "the ball has fallen";
}

TEST_F(SampleTest, ParticlesTheFountainPlaysAtOnceAndTheSparksOnlyWhenClicked) {
    open("Particles");
    run_for(1);
    EXPECT_GT(component<ParticleSystem>("Fountain")->particle_count(), 10u);
    auto* sparks = component<ParticleSystem>("Sparks");
    EXPECT_EQ(sparks->particle_count(), 0u);
    component<Button>("Canvas/Burst")->click();
    // These 6 ticks must be enough for the burst to come out and too few for one of its 40
    // particles to die.
    run_for(0.1f);
    EXPECT_EQ(sparks->particle_count(), 40u);
}

TEST_F(SampleTest, AnimatorTheDoorOpensOnItsBoolAndSlamsShutOnTheButton) {
    open("Animator");
    run_for(0.1f);
    auto* door = component<Animator>("Door");
    EXPECT_EQ(door->state(), "closed");
    door->set_bool("open", true);
    run_for(0.1f);
    EXPECT_EQ(door->state(), "opening");
    run_for(0.6f);
    EXPECT_EQ(door->state(), "open");
    // Off and on again with no tick between, so the bool ends as it began; what moves the door out
    // of "open" is the click.
    door->set_bool("open", false);
    door->set_bool("open", true);
    component<Button>("Canvas/Slam")->click();
    run_for(0.05f);
    EXPECT_NE(door->state(), "open");
}

TEST_F(SampleTest, AudioTheMusicLoopsFromTheStartAndTheButtonsRingAndQuiet) {
    open("Audio");
    run_for(0.1f);
    auto* music = component<AudioSource>("Music");
    auto* bell = component<AudioSource>("Bell");
    EXPECT_TRUE(music->is_playing());
    EXPECT_FALSE(bell->is_playing());
    component<Button>("Canvas/Ring")->click();
    component<Button>("Canvas/Quiet")->click();
    run_for(0.05f);
    EXPECT_TRUE(bell->is_playing());
    EXPECT_FALSE(music->is_playing());
}

TEST_F(SampleTest, WidgetsTheShoutButtonClicksTheEchoAndTheValuesStartAsWritten) {
    open("Widgets");
    run_for(0.05f);
    int echoes = 0;
    component<Button>("Canvas/Echo")->add_listener([&] { ++echoes; });
    component<Button>("Canvas/Shout")->click();
    // Read with no tick after the click, so Shout has to pass it on to Echo within click() itself.
    EXPECT_EQ(echoes, 1);
    EXPECT_FLOAT_EQ(component<Slider>("Canvas/Volume")->value(), 5);
    EXPECT_TRUE(component<Toggle>("Canvas/Sound")->is_on());
    EXPECT_NE(component<Joystick>("Canvas/Stick"), nullptr);
}

TEST_F(SampleTest, SequencesTheBeaconBurstsThreeTimesOnItsClockAndTheTickerStopsOnTheButton) {
    open("Sequences");
    auto* beacon = component<Repeater>("Beacon");
    auto* ticker = component<Repeater>("Ticker");
    // 54 ticks here and 12 more below put the two checks at 54 and 66, on either side of the 60
    // that make one second.
    run_for(0.9f);
    EXPECT_EQ(beacon->ticks(), 0) << "the first burst comes 1 s after the start";
    run_for(0.2f);
    EXPECT_EQ(beacon->ticks(), 1);
    EXPECT_GT(component<ParticleSystem>("Beacon")->particle_count(), 0u);
    engine.time.time_scale = 0;
    run_for(1);
    EXPECT_EQ(beacon->ticks(), 1) << "a stopped clock holds the waits";
    engine.time.time_scale = 1;
    // Scaled time stood at 1.1 s during the stop and now runs to 3.1 s, past the bursts due at 2 s
    // and 3 s.
    run_for(2);
    EXPECT_EQ(beacon->ticks(), 3);

    const int ticked = ticker->ticks();
    EXPECT_GT(ticked, 100) << "one a frame";
    component<Button>("Canvas/Stop")->click();
    run_for(0.5f);
    EXPECT_EQ(ticker->ticks(), ticked);
}

TEST_F(SampleTest, HeroKitTheRoadIsLaidTheDressingClonedAndTheAuraSwitches) {
    open("HeroKit");
    run_for(0.2f);
    Object* road = engine.scene()->find_path("Road");
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(road->children().size(), 50u);
    // The last of 50 pieces lying at -98 fits a spacing of 2 that starts at 0: 49 * -2 = -98.
    EXPECT_EQ(road->children().back()->position(), Vec3(0, 0, -98));
    EXPECT_EQ(engine.scene()->find_path("Dressing")->children().size(), 1u);
    auto* aura = component<ParticleSystem>("Aura");
    EXPECT_TRUE(aura->emission_enabled());
    component<Button>("Canvas/Stop")->click();
    run_for(0.1f);
    EXPECT_FALSE(aura->emission_enabled());
    EXPECT_TRUE(aura->is_playing()) << "the effect switches emission only";
    component<Button>("Canvas/Play")->click();
    run_for(0.1f);
    EXPECT_TRUE(aura->emission_enabled());
}

}  // namespace
}  // namespace tamburo

// Animators follow their graph (triggers fire one transition, bools and floats
// choose states, root motion carries creatures forward), bad graphs and unknown
// parameters are reported and survived; the clip player and blend shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/scene_file.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tamburo {
namespace {

using test::kFrame;

// An engine whose content folder is a temporary one, for graphs made by the test.
struct GraphContent {
    // Members are destroyed in reverse order: the engine goes first, while the log capture and the
    // content folder it was given still exist. Keep the engine declared after both.
    test::TempDir dir{"tamburo-anim"};
    test::LogCapture log;
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;

    // A controller is named without folder or extension: a graph written as "chain" lands in
    // animators/chain.json and an animator finds it by the controller "chain".
    void write(const std::string& name, const std::string& text) { dir.write("animators/" + name + ".json", text); }
    void start() {
        engine = std::make_unique<Engine>(EngineConfig{dir.path(), "", 1, true});
        // This pointer is taken once. A test that loads a scene file afterwards has to ask the
        // engine for its scene, as SceneFilesSetTheAnimatorFields does.
        scene = &engine->start_empty_scene();
    }
    Animator* animator(const std::string& controller) {
        Object* o = scene->create("Model");
        auto* a = o->add_component<Animator>();
        // The controller is known only after the component has been added, and tests set
        // parameters or read the state before any frame, so the animator has to pick up its graph
        // on first use.
        a->controller = controller;
        return a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->tick(kFrame);
    }
};

class AnimatorTest : public test::EngineTest {
protected:
    // The object is handed out through `out` for tests that place, turn or deactivate it; the
    // others pass nothing and need only the animator.
    Animator* animator(const std::string& controller, Object** out = nullptr) {
        Object* o = scene->create("Model");
        if (out) *out = o;
        auto* a = o->add_component<Animator>();
        a->controller = controller;
        return a;
    }
};

TEST(AnimatorGraph, ATriggerIsConsumedByExactlyOneTransition) {
    GraphContent c;
    // Both transitions test the same trigger: one press may move one step only.
    c.write("chain", R"({
      "parameters": {"go": "trigger"},
      "states": [{"name": "a"}, {"name": "b"}, {"name": "c"}],
      "transitions": [
        {"from": "a", "to": "b", "conditions": [{"param": "go", "op": "trigger"}]},
        {"from": "b", "to": "c", "conditions": [{"param": "go", "op": "trigger"}]}
      ]})");
    c.start();
    Animator* a = c.animator("chain");
    a->set_trigger("go");
    // In this one frame a goes to b and uses up "go". Were the trigger cleared only after all
    // transitions had been tried, b to c could fire on the same press.
    c.frames(1);
    EXPECT_EQ(a->state(), "b");
    EXPECT_FALSE(a->get_trigger("go"));
    // Five more frames show that the press is really spent: a leftover trigger would carry b on to
    // c in the first of them.
    c.frames(5);
    EXPECT_EQ(a->state(), "b");
    a->set_trigger("go");
    c.frames(1);
    EXPECT_EQ(a->state(), "c");
    EXPECT_EQ(c.log.errors(), 0) << c.log.all();
}

TEST_F(AnimatorTest, ATriggerWaitsUntilATransitionUsesIt) {
    // A wall stuns the hero; a jump pressed meanwhile comes out once it stands again.
    Animator* a = animator("hero");
    // The stun has to be entered before the jump is pressed, otherwise both triggers would compete
    // for the same frame.
    a->set_trigger("fallWall");
    frames(1);
    ASSERT_EQ(a->state(), "fallWall");
    a->set_trigger("jump");
    a->set_bool("boolJump", true);
    // Ten frames are a sixth of a second, well inside the one-second stun, so the jump is still
    // pending and readable.
    frames(10);
    EXPECT_EQ(a->state(), "fallWall");
    EXPECT_TRUE(a->get_trigger("jump"));
    // Together with the ten before, 70 frames or about 1.17 s: enough for the stun to end, for one
    // transition to idle and for another to jump, which must still be running when it is checked.
    frames(60);  // the stun lasts a second, then idle, then the waiting jump
    EXPECT_EQ(a->state(), "jump");
    EXPECT_FALSE(a->get_trigger("jump"));
    a->set_trigger("roll");
    // Withdrawn before any frame runs, so the graph has no chance to see the roll and the hero
    // stays in its jump.
    a->reset_trigger("roll");
    frames(1);
    EXPECT_EQ(a->state(), "jump");
}

TEST_F(AnimatorTest, HeroParametersChooseItsStates) {
    Animator* a = animator("hero");
    EXPECT_EQ(a->state(), "idle");
    struct Step {
        const char* what;
        float speed;
        bool attack, dead;
        // nullptr sets no trigger in that row. The bools and the float are written in each row,
        // but a trigger set earlier is not reset here, so the order of the rows matters and a new
        // row inherits what the ones above left pending.
        const char* trigger;
        const char* state;
    };
    // Each row is applied to the animator left by the row before it.
    const Step steps[] = {
        {"still", 0, false, false, nullptr, "idle"},
        {"walking", 0.5f, false, false, nullptr, "walk"},
        {"running", 1, false, false, nullptr, "run"},
        {"attacking while running", 1, true, false, nullptr, "attack"},
        {"attack over", 1, false, false, nullptr, "idle"},  // back to idle, then run next frame
        {"released stick", 0, false, false, nullptr, "idle"},
        {"killed", 0, false, true, "death", "death"},
        {"a dead hero does not run", 1, false, true, nullptr, "death"},
        {"nor hit a wall", 1, false, true, "fallWall", "death"},
        {"continue", 0, false, false, nullptr, "idle"},
    };
    for (auto& s : steps) {
        a->set_float("speed", s.speed);
        a->set_bool("attack", s.attack);
        a->set_bool("dead", s.dead);
        if (s.trigger) a->set_trigger(s.trigger);
        // One frame per row, so a row sees just the first transition: after the attack, at speed
        // 1, that is idle and not yet run.
        frames(1);
        EXPECT_EQ(a->state(), s.state) << s.what;
        EXPECT_EQ(a->pose(), s.state) << s.what;
    }
    EXPECT_EQ(log.count("warning"), 0) << log.all();
}

TEST_F(AnimatorTest, UndefinedParameterWarnsOnceAndChangesNothing) {
    Animator* a = animator("hero");
    a->set_bool("jumpp", true);
    a->set_bool("jumpp", true);
    EXPECT_FALSE(a->get_bool("jumpp"));
    EXPECT_FALSE(a->has_parameter("jumpp"));
    // Counted after two writes and two reads of the same name, so neither the repeated write nor
    // get_bool and has_parameter may add a line.
    EXPECT_EQ(log.count("\"jumpp\""), 1) << log.all();
    EXPECT_NE(log.all().find("animators/hero.json"), std::string::npos);

    // A defined name used as another kind is refused the same way.
    a->set_float("attack", 1);
    // "attack" is a bool in the hero graph. Writing it as a float must leave the bool false, or
    // the frame below would start an attack instead of staying in idle.
    a->set_float("attack", 1);
    EXPECT_EQ(log.count("\"attack\""), 1) << log.all();
    EXPECT_FALSE(a->get_bool("attack"));
    frames(1);
    EXPECT_EQ(a->state(), "idle");
}

// With an empty controller there is no list to check names against: a parameter comes into being
// when it is first set, which is why "Hide" exists and "Walk" does not. With no states, the state
// name stays empty.
TEST_F(AnimatorTest, WithoutAGraphAnyParameterIsAccepted) {
    Animator* a = animator("");
    a->set_trigger("Smashed");
    a->set_float("Speed", 0.5f);
    a->set_bool("Hide", true);
    EXPECT_TRUE(a->get_trigger("Smashed"));
    EXPECT_FLOAT_EQ(a->get_float("Speed"), 0.5f);
    EXPECT_TRUE(a->get_bool("Hide"));
    EXPECT_TRUE(a->has_parameter("Hide"));
    EXPECT_FALSE(a->has_parameter("Walk"));
    frames(3);
    EXPECT_EQ(a->state(), "");
    EXPECT_EQ(log.count("warning"), 0) << log.all();
}

TEST(AnimatorGraph, BadGraphFilesAreReportedWithFileAndField) {
    struct Case {
        const char* name;
        const char* text;
        // Text the error must contain: usually the quoted path of the faulty field, with indices
        // from 0, so the second of two equal state names is reported at states[1].name. For a file
        // that cannot be parsed or read it is part of the message instead.
        const char* field;
    };
    const Case cases[] = {
        {"notjson", R"({"states": [)", "not valid JSON"},
        {"nostates", R"({"parameters": {"a": "bool"}})", "\"states\""},
        {"badkind", R"({"parameters": {"a": "boolean"}, "states": [{"name": "s"}]})", "\"parameters.a\""},
        {"badto", R"({"states": [{"name": "s"}], "transitions": [{"from": "any", "to": "t"}]})",
         "\"transitions[0].to\""},
        {"badparam", R"({"states": [{"name": "s"}], "transitions": [{"from": "s", "to": "s",
            "conditions": [{"param": "x", "op": "true"}]}]})",
         "\"transitions[0].conditions[0].param\""},
        {"badop", R"({"parameters": {"speed": "float"}, "states": [{"name": "s"}, {"name": "t"}],
            "transitions": [{"from": "s", "to": "t", "conditions": [{"param": "speed", "op": "true"}]}]})",
         "\"transitions[0].conditions[0].op\""},
        {"twice", R"({"states": [{"name": "s"}, {"name": "s"}]})", "\"states[1].name\""},
        {"typo", R"({"states": [{"name": "s", "rootMotoin": 1}]})", "\"states[0].rootMotoin\""},
        {"missing", nullptr, "cannot read"},
    };
    GraphContent c;
    for (auto& k : cases)
        if (k.text) c.write(k.name, k.text);
    c.start();
    for (auto& k : cases) {
        // Emptied for each case, so the counts below cover this graph alone.
        c.log.clear();
        Animator* a = c.animator(k.name);
        a->set_bool("walk", true);  // keeps working with loose parameters
        c.frames(1);
        auto errors = c.log.matching(std::string("animators/") + k.name + ".json");
        // Exactly one line may name the file, although the animator has both been given a
        // parameter and run a frame on the broken graph.
        ASSERT_EQ(errors.size(), 1u) << k.name << "\n" << c.log.all();
        EXPECT_NE(errors[0].find(k.field), std::string::npos) << errors[0];
        EXPECT_TRUE(a->get_bool("walk")) << k.name;
        EXPECT_EQ(a->state(), "") << k.name;
        // A second animator on the same file does not repeat the error.
        c.animator(k.name)->set_bool("walk", true);
        // The log was not cleared since the first animator, so a count of 1 means the failure is
        // remembered per file and not per animator.
        EXPECT_EQ(c.log.count(std::string("animators/") + k.name + ".json"), 1) << k.name;
    }
}

TEST_F(AnimatorTest, RootMotionCarriesAWalkingFrogForwardAtItsSpeed) {
    struct Case {
        const char* what;
        bool walk, attack, apply;
        float playback;
        // Speed of the state times playback speed: walking moves 1 unit a second, so at half
        // playback the frog ends at x = 2.5, and rushing at 3 takes it from 2 to 5.
        float expected;  // units moved in one second
    };
    const Case cases[] = {
        {"walking", true, false, true, 1, 1},
        {"rushing", false, true, true, 1, 3},
        {"walking at half playback speed", true, false, true, 0.5f, 0.5f},
        {"root motion off", true, false, false, 1, 0},
        {"standing", false, false, true, 1, 0},
    };
    for (auto& k : cases) {
        Object* frog = nullptr;
        Animator* a = animator("frog", &frog);
        frog->set_position({2, 0, 5});
        // Root motion goes along the object's own forward axis, which is +z when unturned. The
        // quarter turn sends it along x, so the check that z stays 5 would catch motion applied in
        // world axes.
        frog->set_euler_angles({0, 90, 0});  // facing +x
        a->apply_root_motion = k.apply;
        a->speed = k.playback;
        a->set_bool("walk", k.walk);
        if (k.attack) a->set_trigger("attack");
        // The tolerance is smaller than one frame's step (1/60 unit when walking), so the frame
        // that enters the moving state must already move the frog. The rush also has to last the
        // whole second.
        frames(60);
        Vec3 p = frog->position();
        EXPECT_NEAR(p.x, 2 + k.expected, 1e-3) << k.what;
        EXPECT_NEAR(p.z, 5, 1e-3) << k.what;
        // Each case starts with a new frog in its default state, so no parameter or trigger
        // carries over from the case before.
        frog->destroy();
    }
}

TEST_F(AnimatorTest, FrozenTimeFreezesStatesAndRootMotion) {
    Object* frog = nullptr;
    Animator* a = animator("frog", &frog);
    a->apply_root_motion = true;
    engine.time.time_scale = 0;
    // The bool is stored while time stands still, but the transition it allows waits: after 30
    // frozen frames the state is still idle.
    a->set_bool("walk", true);
    frames(30);
    EXPECT_NEAR(frog->position().z, 0, 1e-6);
    EXPECT_EQ(a->state(), "idle");
    engine.time.time_scale = 1;
    // Half a second at 1 unit a second gives 0.5. The frozen frames must not be made up for, or
    // the frog would be further along.
    frames(30);
    EXPECT_EQ(a->state(), "walk");
    EXPECT_NEAR(frog->position().z, 0.5f, 1e-3);
}

TEST_F(AnimatorTest, ReactivationEntersTheDefaultStateAndDropsStaleTriggers) {
    // A killed frog is hit again while tumbling, then brought back by its army.
    Object* frog = nullptr;
    Animator* a = animator("frog", &frog);
    a->set_trigger("dead");
    frames(1);
    ASSERT_EQ(a->state(), "death");
    // The frog is already in death, so this second trigger stays pending. If it outlived the
    // deactivation, the revived frog would go from idle straight back to death.
    a->set_trigger("dead");
    frog->set_active(false);
    frames(1);
    frog->set_active(true);
    frames(1);
    EXPECT_EQ(a->state(), "idle");
    EXPECT_FALSE(a->get_trigger("dead"));
}

TEST(AnimatorGraph, SceneFilesSetTheAnimatorFields) {
    GraphContent c;
    c.write("walker", R"({"states": [{"name": "walk", "rootMotion": 2}]})");
    c.dir.write("scenes/Walk.json", R"({"objects": [{"name": "Frog",
        "components": [{"type": "Animator", "controller": "walker", "applyRootMotion": true, "speed": 2}]}]})");
    c.start();
    // The graph has a single state and no parameters, so the frog walks from its first frame
    // without any call from the test.
    ASSERT_TRUE(c.engine->load_scene_now("Walk")) << c.engine->last_content_error();
    Object* frog = c.engine->scene()->find("Frog");
    ASSERT_NE(frog, nullptr);
    c.frames(30);
    EXPECT_NEAR(frog->position().z, 2.0f, 1e-3);  // half a second at 2 units/s, played twice as fast
}

// --- the clip player -------------------------------------------------------------

class AnimationTest : public test::EngineTest {
protected:
    Animation* player() {
        auto* a = scene->create("Model")->add_component<Animation>();
        // The three lists are matched by index. idle01 and walk loop, attack01 plays once, and run
        // has neither a length nor a loop entry, so the defaults for short lists are exercised
        // too.
        a->clips = {"idle01", "walk", "attack01", "run"};
        a->clip_lengths = {2, 1, 0.5f};  // run: missing, counts as 1 s
        a->clip_loops = {1, 1, 0};
        a->default_clip = "idle01";
        return a;
    }
};

TEST_F(AnimationTest, PlaysTheDefaultClipWhenEnabled) {
    auto* a = player();
    frames(1);
    EXPECT_TRUE(a->is_playing("idle01"));
    EXPECT_TRUE(a->has_clip("run"));
    EXPECT_FALSE(a->has_clip("swim"));
}

TEST_F(AnimationTest, PlayKeepsARunningClipGoingAndRefusesUnknownClips) {
    auto* a = player();
    // Asked for before the first frame, when the default clip would start by itself; walk has to
    // keep its place instead of being replaced by idle01.
    ASSERT_TRUE(a->play("walk"));
    frames(30);
    EXPECT_TRUE(a->play("walk"));  // asked again every frame while a key is held
    // 30 frames are 0.5 s. A second play that restarted the clip would put this back to 0.
    EXPECT_NEAR(a->playing_time(), 0.5f, 1e-4);
    EXPECT_FALSE(a->play("swim"));
    EXPECT_FALSE(a->play("swim"));
    EXPECT_TRUE(a->is_playing("walk"));
    // Two refused calls, one message, and the clip that was running goes on.
    EXPECT_EQ(log.count("\"swim\""), 1) << log.all();
    a->stop();
    EXPECT_FALSE(a->is_playing());
}

TEST_F(AnimationTest, AQueuedClipFollowsTheEndOfTheCurrentOne) {
    auto* a = player();
    // Lets the default clip start first, so the cross-fade has something to fade out.
    frames(1);
    a->cross_fade("attack01", 0.2f);
    a->play_queued("idle01");
    EXPECT_TRUE(a->is_playing("attack01"));
    EXPECT_FALSE(a->is_playing("idle01"));  // fading out does not count as playing
    EXPECT_EQ(a->fading(), "idle01");
    // The 0.2 s fade takes 12 frames: after 6 the old clip still has weight, after 13 it is gone.
    frames(6);
    EXPECT_GT(a->fading_weight(), 0.0f);
    frames(7);
    EXPECT_EQ(a->fading(), "");
    frames(18);  // past 0.5 s: the attack is over
    EXPECT_TRUE(a->is_playing("idle01"));

    // A clip that does not loop ends by itself when nothing is queued.
    a->play("attack01");
    // 31 frames are about 0.517 s, just past the clip's 0.5 s. The default clip does not come back
    // on its own.
    frames(31);
    EXPECT_FALSE(a->is_playing());
    // Queued with nothing playing: at once.
    a->play_queued("walk");
    EXPECT_TRUE(a->is_playing("walk"));
}

TEST_F(AnimationTest, LoopingClipsLoopAndPassToAQueuedOneAtTheEndOfTheCycle) {
    auto* a = player();
    a->play("walk");
    // 1.5 s into a clip of 1 s: the time wraps, so the position within the cycle is 0.5.
    frames(90);
    EXPECT_TRUE(a->is_playing("walk"));
    EXPECT_NEAR(a->playing_time(), 0.5f, 1e-3);
    a->play_queued("run");
    // Frame 119 is still inside the second cycle, which ends at frame 120; two more frames cross
    // that end and let run take over.
    frames(29);
    EXPECT_TRUE(a->is_playing("walk"));
    frames(2);
    EXPECT_TRUE(a->is_playing("run"));
    // A fresh play or cross-fade empties the queue.
    a->play_queued("attack01");
    a->cross_fade("walk");
    // Two seconds, longer than a walk cycle plus the attack: had attack01 stayed in the queue, it
    // would have replaced walk by now.
    frames(120);
    EXPECT_TRUE(a->is_playing("walk"));
}

// --- blend shapes ---------------------------------------------------------------

TEST_F(AnimationTest, BlendShapeWeightsClampAndIgnoreUnknownIndices) {
    auto* b = scene->create("Face")->add_component<BlendShapes>();
    b->shapes = {"Afraid", "Angry", "Blink"};
    struct Case {
        int index;
        float set, read;
    };
    // Weights are held between 0 and 100, so 150 reads back as 100 and -20 as 0. The last row
    // raises index 2 again after it was clamped to 0.
    const Case cases[] = {{0, 50, 50}, {1, 150, 100}, {2, -20, 0}, {2, 100, 100}};
    for (auto& k : cases) {
        b->set_weight(k.index, k.set);
        EXPECT_FLOAT_EQ(b->get_weight(k.index), k.read) << k.index << " " << k.set;
    }
    // The test fills in only the names; the weights come to match their number and must not grow
    // when an index outside the list is used.
    ASSERT_EQ(b->weights.size(), 3u);
    b->set_weight(3, 10);
    b->set_weight(3, 10);
    b->set_weight(-1, 10);
    EXPECT_FLOAT_EQ(b->get_weight(3), 0);
    EXPECT_EQ(b->weights.size(), 3u);
    // Index 3 is one past the last shape. It is written twice and read once but reported once, and
    // -1 gets its own message, so the once-only rule holds per index.
    EXPECT_EQ(log.count("index 3"), 1) << log.all();
    EXPECT_EQ(log.count("index -1"), 1) << log.all();
    EXPECT_EQ(b->index_of("Blink"), 2);
    EXPECT_EQ(b->index_of("Twelve"), -1);
}

}  // namespace
}  // namespace tamburo

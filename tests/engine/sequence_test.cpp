// Timed sequences and delayed calls: waits in scaled seconds and single
// frames, nesting, and the rule that a sequence dies with its owner's object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "support/engine_fixture.h"

namespace tamburo {
namespace {

using test::EngineTest;
using test::kFrame;

// Runs the sequences the tests give it and notes each step with the frame it ran in.
class SeqRunner : public Behaviour {
    TAMBURO_COMPONENT(SeqRunner)
public:
    // Kept in the order the steps ran. A label noted twice stays twice, so a test that reuses a
    // label clears the list first.
    std::vector<std::pair<std::string, long>> steps;
    // Nothing in these tests gives it an object, so following it inside a sequence is the failure
    // they look for. The text passed here is the name expected in quotes in the log line.
    Handle<Object> missing{"missing"};
    int ping_calls = 0;

    void note(const std::string& what) { steps.emplace_back(what, engine().time.frame_count); }
    // Gives the frame of the first step with that label, or -1 if there is none; saw() relies on
    // frame numbers not being negative.
    long frame_of(const std::string& what) const {
        for (auto& [w, f] : steps)
            if (w == what) return f;
        return -1;
    }
    bool saw(const std::string& what) const { return frame_of(what) >= 0; }

    // The label is taken by value because the coroutine still needs it after the wait. A reference
    // to the temporary made from "w" would dangle once the call to run() had ended.
    Sequence WaitThen(float seconds, std::string label) {
        note(label + ".begin");
        co_await wait(seconds);
        note(label + ".end");
    }
    // The note follows the wait, so "frame1" belongs to the frame after the start, and n = 0 notes
    // nothing.
    Sequence Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await next_frame();
            note("frame" + std::to_string(i + 1));
        }
    }
    Sequence Inner() {
        note("inner.begin");
        co_await wait(0.5f);
        note("inner.end");
    }
    // The co_return is what makes this a coroutine although it waits for nothing.
    Sequence Quick() {
        note("quick");
        co_return;
    }
    // At sixty frames a second the inner wait ends after 30 frames and the last one 15 later, so
    // "outer.end" is due 45 frames after the start.
    Sequence Outer() {
        note("outer.begin");
        co_await Inner();
        note("outer.middle");
        co_await Quick();
        note("outer.after-quick");
        co_await wait(0.25f);
        note("outer.end");
    }
    // The frame's wait comes first so that the handle fails when the scheduler resumes the
    // sequence, not inside the call to run().
    Sequence TouchMissing() {
        co_await next_frame();
        note("before");
        note(missing->name);
        note("after");
    }
    Sequence InnerTouchMissing() {
        co_await next_frame();
        note(missing->name);
    }
    Sequence OuterOfMissing() {
        co_await InnerTouchMissing();
        note("outer.after");
    }
    // Ending the sequences of an object cannot cut off code that is running, so the step after
    // set_active is still noted and the second wait is where it stops.
    Sequence SwitchOwnObjectOff() {
        co_await next_frame();
        note("switching off");
        object().set_active(false);
        note("still running to the next wait");
        co_await next_frame();
        note("never");
    }
    void Ping() { ++ping_calls; }

    // Registers Ping under the name by which invoke() looks it up.
    void reflect(Reflector& r) override { r.op("Ping", &SeqRunner::Ping); }
};

// Gives each test one object with a started runner. The frame spent in the constructor means the
// tests measure from a stored start frame, not from zero.
class SequenceTest : public EngineTest {
protected:
    SequenceTest() {
        owner = scene->create("Owner");
        runner = owner->add_component<SeqRunner>();
        frames(1);  // the runner has started
    }
    Object* owner = nullptr;
    SeqRunner* runner = nullptr;
};

// Checks both sides of the limit: frame 59 is too early and frame 60 is due, so rounding in the
// summed frame times may not move the end by one.
TEST_F(SequenceTest, OneSecondWaitAtSixtyFramesASecondTakesExactlySixtyFrames) {
    long start = engine.time.frame_count;
    runner->run(runner->WaitThen(1.0f, "w"));
    EXPECT_EQ(runner->frame_of("w.begin"), start) << "a sequence runs to its first wait at once";
    frames(59);
    EXPECT_FALSE(runner->saw("w.end"));
    frames(1);
    EXPECT_EQ(runner->frame_of("w.end"), start + 60);
}

// The expected count is seconds divided by dt, such as 0.1 / 0.02 = 5, except that a wait of zero
// still costs one frame.
TEST_F(SequenceTest, WaitsOfSeveralLengthsEndOnTheirFrame) {
    struct Case {
        float seconds;
        float dt;
        long frames;
    };
    const Case cases[] = {
        {0.5f, kFrame, 30}, {1.5f, kFrame, 90}, {0.1f, 0.02f, 5}, {2.0f, 1.0f / 30, 60}, {0.0f, kFrame, 1},
    };
    for (const Case& c : cases) {
        // Without this, frame_of would find the "w.end" of the case before.
        runner->steps.clear();
        long start = engine.time.frame_count;
        runner->run(runner->WaitThen(c.seconds, "w"));
        // Up to five frames more than expected are run, so a late end is reported with its real
        // count; one that does not come shows as -1 minus the start.
        for (long i = 0; i < c.frames + 5 && !runner->saw("w.end"); ++i) engine.tick(c.dt);
        EXPECT_EQ(runner->frame_of("w.end") - start, c.frames) << c.seconds << " s at dt " << c.dt;
    }
}

TEST_F(SequenceTest, NextFrameResumesOnceInEveryFollowingFrame) {
    long start = engine.time.frame_count;
    runner->run(runner->Frames(3));
    frames(3);
    EXPECT_EQ(runner->frame_of("frame1"), start + 1);
    EXPECT_EQ(runner->frame_of("frame2"), start + 2);
    EXPECT_EQ(runner->frame_of("frame3"), start + 3);
}

// A wait counts scaled time and next_frame counts frames. After the freeze the full 0.1 s is still
// to go, which is six frames.
TEST_F(SequenceTest, TimeScaleZeroFreezesWaitsButNotSingleFrames) {
    engine.time.time_scale = 0;
    runner->run(runner->WaitThen(0.1f, "w"));
    runner->run(runner->Frames(2));
    frames(600);
    EXPECT_FALSE(runner->saw("w.end")) << "ten seconds of frozen time";
    EXPECT_TRUE(runner->saw("frame2"));
    engine.time.time_scale = 1;
    frames(6);
    EXPECT_TRUE(runner->saw("w.end"));
}

TEST_F(SequenceTest, NestedSequenceRunsToItsEndBeforeTheOuterGoesOn) {
    long start = engine.time.frame_count;
    runner->run(runner->Outer());
    EXPECT_EQ(runner->frame_of("inner.begin"), start);
    frames(60);
    EXPECT_EQ(runner->frame_of("inner.end"), start + 30);
    EXPECT_EQ(runner->frame_of("outer.middle"), start + 30);
    EXPECT_EQ(runner->frame_of("quick"), start + 30) << "a sequence without waits does not cost a frame";
    EXPECT_EQ(runner->frame_of("outer.after-quick"), start + 30);
    EXPECT_EQ(runner->frame_of("outer.end"), start + 45);
    // Inner and Quick must have left the scheduler too, not just the outer sequence.
    EXPECT_EQ(engine.scene()->scheduler().running_count(), 0u);
}

// Both sequences are 10 frames into waits of 30. The 60 frames switched off and the 60 switched on
// are each long enough to show a wait that had gone on or been taken up again.
TEST_F(SequenceTest, DeactivatingTheOwnerEndsItsSequencesForGood) {
    runner->run(runner->WaitThen(0.5f, "w"));
    runner->run(runner->Outer());
    frames(10);
    owner->set_active(false);
    frames(60);
    owner->set_active(true);
    frames(60);
    EXPECT_FALSE(runner->saw("w.end"));
    EXPECT_FALSE(runner->saw("inner.end"));
    EXPECT_FALSE(runner->saw("outer.end"));
    EXPECT_EQ(engine.scene()->scheduler().running_count(), 0u);
}

// No frame passes between off and on, so the sequences must end within set_active itself; a check
// made once a frame would miss the change.
TEST_F(SequenceTest, DeactivatingAParentEndsTheSequencesOfBehavioursBelowIt) {
    Object* parent = scene->create("Parent");
    owner->set_parent(parent);
    runner->run(runner->WaitThen(0.5f, "w"));
    parent->set_active(false);
    parent->set_active(true);
    frames(60);
    EXPECT_FALSE(runner->saw("w.end"));
}

TEST_F(SequenceTest, SequenceThatSwitchesItsOwnObjectOffRunsOnlyToItsNextWait) {
    runner->run(runner->SwitchOwnObjectOff());
    frames(5);
    EXPECT_TRUE(runner->saw("still running to the next wait"));
    EXPECT_FALSE(runner->saw("never"));
    EXPECT_EQ(engine.scene()->scheduler().running_count(), 0u);
}

// The runner goes with its object, so after the frames have run the test looks only at its own
// flag and at the scheduler.
TEST_F(SequenceTest, DestroyingTheOwnerEndsItsSequencesAndDelayedCalls) {
    runner->run(runner->WaitThen(0.5f, "w"));
    bool called = false;
    runner->invoke(0.2f, [&] { called = true; });
    owner->destroy();
    frames(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine.scene()->scheduler().running_count(), 0u);
}

// The refusal comes before the first step: not even the part up to the first wait runs.
TEST_F(SequenceTest, SequenceCannotStartOnAnInactiveObject) {
    owner->set_active(false);
    runner->run(runner->WaitThen(0.1f, "w"));
    EXPECT_FALSE(runner->saw("w.begin"));
    EXPECT_EQ(log.count("cannot start on an inactive object"), 1) << log.all();
}

// Both are due after the same 0.1 s, six frames, so only the stop can make the difference between
// them.
TEST_F(SequenceTest, StopSequencesEndsThemButLeavesDelayedCalls) {
    runner->run(runner->WaitThen(0.1f, "w"));
    bool called = false;
    runner->invoke(0.1f, [&] { called = true; });
    runner->stop_sequences();
    frames(10);
    EXPECT_FALSE(runner->saw("w.end"));
    EXPECT_TRUE(called);
}

TEST_F(SequenceTest, DelayedCallRunsOnceAfterScaledSeconds) {
    long start = engine.time.frame_count;
    long called_at = -1;
    int calls = 0;
    runner->invoke(0.5f, [&] {
        ++calls;
        called_at = engine.time.frame_count;
    });
    engine.time.time_scale = 0;
    frames(100);
    EXPECT_EQ(calls, 0);
    engine.time.time_scale = 1;
    frames(100);
    EXPECT_EQ(calls, 1);
    // 100 frozen frames add nothing, then 0.5 s takes 30 more.
    EXPECT_EQ(called_at, start + 130);
}

TEST_F(SequenceTest, DelayedCallByOperationNameAndItsDeactivatedOwner) {
    runner->invoke(0.1f, "Ping");
    owner->set_active(false);  // a delayed call outlives deactivation
    frames(10);
    EXPECT_EQ(runner->ping_calls, 1);
    // No frame runs before the log is checked, so an unknown name must be reported by invoke()
    // itself and not when the call falls due.
    runner->invoke(0.1f, "NoSuchOperation");
    EXPECT_EQ(log.count("no operation \"NoSuchOperation\""), 1) << log.all();
}

// The second sequence shares the runner with the failing one and must still reach its end. The log
// line has to name both the component type and the handle, so that the missing link can be found.
TEST_F(SequenceTest, MissingReferenceInASequenceIsLoggedAndEndsOnlyThatSequence) {
    runner->run(runner->TouchMissing());
    runner->run(runner->WaitThen(0.1f, "other"));
    frames(10);
    EXPECT_TRUE(runner->saw("before"));
    EXPECT_FALSE(runner->saw("after"));
    EXPECT_TRUE(runner->saw("other.end"));
    auto lines = log.matching("MissingReference");
    ASSERT_EQ(lines.size(), 1u) << log.all();
    EXPECT_NE(lines[0].find("SeqRunner"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"missing\""), std::string::npos) << lines[0];
    EXPECT_EQ(engine.scene()->scheduler().running_count(), 0u);
}

// The failure passes through the outer co_await, so "outer.after" is not reached, and it is logged
// once, not once for each level.
TEST_F(SequenceTest, MissingReferenceInANestedSequenceEndsTheOuterOneToo) {
    runner->run(runner->OuterOfMissing());
    frames(5);
    EXPECT_FALSE(runner->saw("outer.after"));
    EXPECT_EQ(log.count("MissingReference"), 1) << log.all();
    EXPECT_EQ(engine.scene()->scheduler().running_count(), 0u);
}

// The start happens in the middle of a frame, in update(). If sequences were resumed later in that
// same frame, "frame1" would carry 3 and not 4.
TEST_F(SequenceTest, SequenceStartedInAnUpdateFirstResumesInTheNextFrame) {
    struct Starter : Behaviour {
        SeqRunner* runner = nullptr;
        const char* type_name() const override { return "SeqStarter"; }
        void update() override {
            if (engine().time.frame_count == 3) runner->run(runner->Frames(1));
        }
    };
    scene->create("S")->add_component<Starter>()->runner = runner;
    frames(4);
    EXPECT_EQ(runner->frame_of("frame1"), 4);
}

// Outer is three frames into its first wait of 30 when the scene changes. From then on owner and
// runner belong to the old scene, so only the local flag and the new scene's scheduler are looked
// at.
TEST_F(SequenceTest, UnloadingTheSceneWithSequencesInFlightIsClean) {
    runner->run(runner->Outer());
    runner->invoke(1.0f, [] {});
    frames(3);
    bool called = false;
    runner->invoke(0.5f, [&] { called = true; });
    engine.start_empty_scene("Next");
    frames(60);
    EXPECT_FALSE(called) << "a delayed call dies with its scene";
    EXPECT_EQ(engine.scene()->scheduler().running_count(), 0u);
}

}  // namespace
}  // namespace tamburo

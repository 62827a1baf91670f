// Objects, components and behaviours: the lifecycle hooks and their order,
// searches, deferred destruction, cloning and missing references.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace tamburo {
namespace {

using test::EngineTest;
using test::kFrame;

// What the probes saw, as "object.hook" in the order it happened.
std::vector<std::string> journal;
// Fixed steps come every 0.02 s, not every frame: only the tests about them note them.
bool journal_fixed_steps = false;

// Hooks do nothing but append to the shared journal, so a test clears it, acts, and compares the
// whole vector: a missing, extra or misplaced hook fails the same comparison.
class CoreProbe : public Behaviour {
    TAMBURO_COMPONENT(CoreProbe)
public:
    void reflect(Reflector&) override {}

protected:
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixed_update() override {
        if (journal_fixed_steps) note("fixed");
    }
    void late_update() override { note("late"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }

private:
    // The name is read when the hook runs, and a clone keeps its original's name, so lines from a
    // copy look the same as lines from the original. Tests that clone clear the journal first to
    // tell them apart.
    void note(const char* hook) { journal.push_back(object().name + "." + hook); }
};

// Holds references of every kind, for cloning and missing references.
class CoreHolder : public Behaviour {
    TAMBURO_COMPONENT(CoreHolder)
    TAMBURO_CURRENT(CoreHolder)
public:
    Handle<Object> target;
    Handle<CoreProbe> probe;
    std::vector<Handle<Object>> list;
    int number = 0;
    std::string text;
    int updates = 0;
    bool touch_target_in_update = false;
    Object* target_seen_in_awake = nullptr;

    // The names given here are the ones a missing-reference message quotes, such as "target". The
    // bookkeeping members (updates, touch_target_in_update, target_seen_in_awake) are left out, so
    // they are not part of what the component declares as its fields.
    void reflect(Reflector& r) override {
        r.field("target", target);
        r.field("probe", probe);
        r.field("list", list);
        r.field("number", number);
        r.field("text", text);
    }

protected:
    // Keeps what the handle gave at the moment of waking. The cloning test compares it with the
    // copied child to prove that fields are filled and remapped before awake runs, not after.
    void awake() override { target_seen_in_awake = target.get(); }
    void update() override {
        // Counted before the target is touched, so a frame whose dereference throws still counts.
        // The missing-reference test relies on this to see that update keeps being called.
        ++updates;
        // With an empty handle the arrow throws MissingReference, so nothing is pushed and the
        // exception leaves the hook for the engine to catch and log.
        if (touch_target_in_update) journal.push_back(target->name);
    }
};

// Runs a piece of code in one of its hooks.
class CoreScript : public Behaviour {
    TAMBURO_COMPONENT(CoreScript)
public:
    // Each one may stay unset: the hooks test it first, because calling an empty std::function
    // throws. A component added to an active object wakes inside add_component, so on_awake has an
    // effect only if it is set while the object is still inactive; the other three can be set
    // right after adding.
    std::function<void(CoreScript&)> on_awake, on_start, on_update, on_late;

protected:
    void awake() override {
        if (on_awake) on_awake(*this);
    }
    void start() override {
        if (on_start) on_start(*this);
    }
    void update() override {
        if (on_update) on_update(*this);
    }
    void late_update() override {
        if (on_late) on_late(*this);
    }
};

class CoreTest : public EngineTest {
protected:
    // The journal and the flag are globals that outlive a test, while gtest builds a new fixture
    // for each one. Resetting them here keeps lines and fixed-step noting from leaking out of an
    // earlier test, including the plain Lifecycle test, which leaves the flag on.
    CoreTest() {
        journal.clear();
        journal_fixed_steps = false;
    }
    // On an active object this already puts "name.awake" and "name.enable" in the journal before
    // it returns, which is why many tests clear the journal after building their objects. Under an
    // inactive parent it writes nothing until activation.
    Object* probe_object(const std::string& name, Object* parent = nullptr) {
        Object* o = scene->create(name, parent);
        o->add_component<CoreProbe>();
        return o;
    }
};

using Journal = std::vector<std::string>;

// --- lifecycle ---------------------------------------------------------------

TEST(Lifecycle, EveryObjectWakesBeforeAnyStartsAndUpdatesFollowStarts) {
    // A plain TEST with its own engine, because the objects must come from a scene file: created
    // by code, each would wake by itself, and the order across a whole load would not be seen.
    // Without the fixture, the journal has to be cleared by hand.
    test::TempDir content;
    content.write("scenes/Two.json", R"({"objects": [
        {"name": "A", "components": [{"type": "CoreProbe"}]},
        {"name": "B", "components": [{"type": "CoreProbe"}]}]})");
    test::LogCapture log;
    Engine engine({content.path(), "", 1, true});
    journal.clear();
    journal_fixed_steps = true;
    ASSERT_TRUE(engine.load_scene_now("Two")) << log.all();
    // Awake and enable go object by object: A gets both before B gets its first. Start is held
    // back until the next tick, when both objects are awake.
    EXPECT_EQ(journal, (Journal{"A.awake", "A.enable", "B.awake", "B.enable"}));
    journal.clear();
    // A frame lasts 1/60 s, about 0.0167 s, which is short of one 0.02 s step, so no fixed line
    // appears here. After the second tick the sum is about 0.0333 s, enough for exactly one.
    engine.tick(kFrame);
    EXPECT_EQ(journal, (Journal{"A.start", "B.start", "A.update", "B.update", "A.late", "B.late"}));
    journal.clear();
    engine.tick(kFrame);
    EXPECT_EQ(journal, (Journal{"A.fixed", "B.fixed", "A.update", "B.update", "A.late", "B.late"}))
        << "the second frame at 60 a second reaches the first 0.02 s fixed step";
}

TEST_F(CoreTest, ObjectCreatedDuringPlayWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    probe_object("A");
    EXPECT_EQ(journal, (Journal{"A.awake", "A.enable"}));
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (Journal{"A.start", "A.update", "A.late"}));
}

TEST_F(CoreTest, ObjectCreatedInactiveWakesAndStartsAtItsFirstActivation) {
    Object* o = scene->create("A");
    // Must come before add_component, which would otherwise wake the probe at once.
    o->set_active(false);
    o->add_component<CoreProbe>();
    Object* child = probe_object("C", o);
    (void)child;
    frames(3);
    // Calling front() on an empty vector would be undefined, but gtest evaluates the streamed part
    // only when the expectation fails, and then the journal has at least one line.
    EXPECT_TRUE(journal.empty()) << journal.front();

    o->set_active(true);
    // Activation walks down from the parent: A is awake and enabled before C wakes. Switching off
    // goes the other way, children first.
    EXPECT_EQ(journal, (Journal{"A.awake", "A.enable", "C.awake", "C.enable"}));
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (Journal{"A.start", "C.start", "A.update", "C.update", "A.late", "C.late"}));
}

TEST_F(CoreTest, ReactivationSendsEnableAgainButNeverASecondAwakeOrStart) {
    Object* o = probe_object("A");
    frames(1);
    journal.clear();
    o->set_active(false);
    frames(2);
    o->set_active(true);
    frames(1);
    // Disable and enable are sent inside set_active itself, and the two frames in between add
    // nothing. Start is missing because it already ran in the first frame.
    EXPECT_EQ(journal, (Journal{"A.disable", "A.enable", "A.update", "A.late"}));
}

TEST_F(CoreTest, DeactivatingAParentSwitchesOffItsChildrenFirst) {
    Object* parent = probe_object("P");
    probe_object("C", parent);
    journal.clear();
    parent->set_active(false);
    EXPECT_EQ(journal, (Journal{"C.disable", "P.disable"}));
    // The child's own flag stays true; only its state in the hierarchy follows the parent. That is
    // what lets it come back when the parent is activated again.
    EXPECT_FALSE(parent->child(0)->active_in_hierarchy());
    EXPECT_TRUE(parent->child(0)->active_self());
}

TEST_F(CoreTest, DisabledBehaviourKeepsItsObjectButGetsNoFrames) {
    Object* o = probe_object("A");
    auto* probe = o->get_component<CoreProbe>();
    frames(1);
    journal.clear();
    probe->set_enabled(false);
    frames(2);
    probe->set_enabled(true);
    frames(1);
    EXPECT_EQ(journal, (Journal{"A.disable", "A.enable", "A.update", "A.late"}));
}

TEST_F(CoreTest, BehaviourThatSwitchesItsObjectOffInAwakeGetsNoEnableOrDisable) {
    // Switches its own object off in the middle of the activation that is waking it. The
    // activation therefore has to look at the active state again after each awake, both before
    // sending enable and before going on to the children.
    struct Shy : CoreProbe {
        bool hide = true;
        const char* type_name() const override { return "CoreShy"; }
        void awake() override {
            CoreProbe::awake();
            if (hide) object().set_active(false);
        }
    };
    Object* o = scene->create("A");
    // Kept off while it is assembled, so that the child is already attached when awake runs and
    // the test can see whether the activation goes on to it.
    o->set_active(false);
    auto* shy = o->add_component<Shy>();
    probe_object("Child", o);
    o->set_active(true);
    EXPECT_FALSE(o->active_in_hierarchy());
    EXPECT_EQ(journal, (Journal{"A.awake"})) << "the child never woke and nobody was disabled";
    journal.clear();
    shy->hide = false;
    o->set_active(true);
    // The two objects are now at different stages: A has had its awake and gets only enable, while
    // Child was never reached the first time and gets both.
    EXPECT_EQ(journal, (Journal{"A.enable", "Child.awake", "Child.enable"}));
}

TEST_F(CoreTest, DisabledBehaviourWakesWithItsObjectButStartsOnlyWhenEnabled) {
    Object* o = scene->create("A");
    o->set_active(false);
    auto* probe = o->add_component<CoreProbe>();
    probe->set_enabled(false);
    o->set_active(true);
    frames(2);
    // Awake depends on the object being active, not on the behaviour's own switch. Enable, start
    // and the frame hooks need both, so two frames pass without another line.
    EXPECT_EQ(journal, (Journal{"A.awake"}));
    journal.clear();
    probe->set_enabled(true);
    frames(1);
    EXPECT_EQ(journal, (Journal{"A.enable", "A.start", "A.update", "A.late"}));
}

TEST_F(CoreTest, StartComesBeforeTheFirstFixedStep) {
    journal_fixed_steps = true;
    probe_object("A");
    journal.clear();
    // A frame of exactly 0.02 s holds one fixed step at once, so start and the first fixed step
    // fall in the same frame and their order can be compared.
    frames(1, 0.02f);
    EXPECT_EQ(journal, (Journal{"A.start", "A.fixed", "A.update", "A.late"}));
}

TEST_F(CoreTest, InputOfAFrameWithTheClockStoppedReachesOnlyStartedBehaviours) {
    // A stage loaded while the clock stands (left from a pause) gets a button
    // press in its first frame: the behaviour has started by then.
    engine.time.time_scale = 0;
    Object* o = probe_object("A");
    journal.clear();
    engine.on_input = [&] { journal.push_back("input"); };
    frames(1);
    engine.on_input = nullptr;
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "A.start");
    // Input is delivered once in the frame even though scaled time stands still. Together with the
    // check above, this shows that start ran before it.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "input"), 1);
    EXPECT_TRUE(o->get_component<CoreProbe>()->is_live());
}

TEST_F(CoreTest, FrameRunsFixedStepsThenUpdateThenSequencesThenLateCode) {
    struct Order : Behaviour {
        const char* type_name() const override { return "CoreOrder"; }
        void fixed_update() override { journal.push_back("fixed"); }
        void update() override { journal.push_back("update"); }
        void late_update() override { journal.push_back("late"); }
        // An endless sequence: each pass waits for the next frame and then writes one line. It is
        // launched from start, so it exists only after the first frame.
        Sequence Steps() {
            for (;;) {
                co_await next_frame();
                journal.push_back("sequence");
            }
        }
        void start() override { run(Steps()); }
    };
    scene->create("A")->add_component<Order>();
    // Lets start run and launch the sequence, so that the compared frame holds only steady work.
    // The two frames add up to about 0.0167 + 0.02 = 0.0367 s, which is one fixed step and not yet
    // two.
    frames(1);
    journal.clear();
    frames(1, 0.02f);
    EXPECT_EQ(journal, (Journal{"fixed", "update", "sequence", "late"}));
}

// Behaviours with code for some every-frame hooks only: each hook still reaches
// every behaviour that has code for it, in enable order, after the others were
// passed by, after a behaviour comes back (last in the order) and after one that
// was passed by is destroyed.
TEST_F(CoreTest, EachEveryFrameHookReachesItsBehavioursInEnableOrder) {
    struct UpdateOnly : Behaviour {
        const char* type_name() const override { return "CoreUpdateOnly"; }
        void update() override { journal.push_back(object().name + ".update"); }
    };
    struct LateOnly : Behaviour {
        const char* type_name() const override { return "CoreLateOnly"; }
        void late_update() override { journal.push_back(object().name + ".late"); }
    };
    Object* a = scene->create("A");
    a->add_component<UpdateOnly>();
    Object* b = scene->create("B");
    b->add_component<LateOnly>();
    probe_object("C");
    Object* d = scene->create("D");
    d->add_component<LateOnly>();
    frames(2);
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (Journal{"A.update", "C.update", "B.late", "C.late", "D.late"}));

    a->set_active(false);
    // Switching off and on again moves A to the end of the order, so its update now comes after
    // C's.
    a->set_active(true);
    b->destroy();
    // Destruction waits for the end of a frame, so B is still present during this one. The journal
    // is cleared afterwards and the next frame is compared.
    frames(1);
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (Journal{"C.update", "A.update", "C.late", "D.late"}));
}

// --- time ----------------------------------------------------------------------

TEST_F(CoreTest, ClocksFollowTheTimeScaleExceptTheUnscaledOnes) {
    int fixed_steps = 0;
    struct Counter : Behaviour {
        // A local struct cannot capture the test's variables, so the counter is reached through a
        // pointer. It is set right after add_component, before any frame can call fixed_update and
        // follow it.
        int* n = nullptr;
        const char* type_name() const override { return "CoreCounter"; }
        void fixed_update() override { ++*n; }
    };
    scene->create("A")->add_component<Counter>()->n = &fixed_steps;
    frames(60);
    EXPECT_EQ(fixed_steps, 50) << "one second holds fifty 0.02 s fixed steps";
    EXPECT_NEAR(engine.time.time, 1.0, 1e-4);

    engine.time.time_scale = 0.5f;
    fixed_steps = 0;
    frames(60);
    // At half speed 60 frames add 60 × 1/60 × 0.5 = 0.5 s of scaled time, or 25 steps. The scaled
    // clock goes from 1.0 to 1.5 s and the unscaled one from 1.0 to 2.0 s.
    EXPECT_EQ(fixed_steps, 25);
    EXPECT_FLOAT_EQ(engine.time.delta_time, kFrame * 0.5f);
    EXPECT_FLOAT_EQ(engine.time.unscaled_delta_time, kFrame);
    EXPECT_NEAR(engine.time.time, 1.5, 1e-4);
    EXPECT_NEAR(engine.time.unscaled_time, 2.0, 1e-4);
    EXPECT_NEAR(engine.time.time_since_level_load, 1.5, 1e-4);
    EXPECT_EQ(engine.time.frame_count, 120);

    engine.start_empty_scene("Other");
    // The time scale of 0.5 survives the scene change: 6 × 1/60 × 0.5 = 0.05 s.
    frames(6);
    EXPECT_NEAR(engine.time.time_since_level_load, 0.05, 1e-5) << "the new scene's clock starts at its load";
}

TEST_F(CoreTest, TimeScaleZeroStopsFixedStepsButUpdateStillRunsWithZeroDelta) {
    std::vector<float> deltas;
    int fixed_steps = 0;
    auto* s = scene->create("A")->add_component<CoreScript>();
    s->on_update = [&](CoreScript& self) { deltas.push_back(self.engine().time.delta_time); };
    struct Counter : Behaviour {
        int* n = nullptr;
        const char* type_name() const override { return "CoreCounter"; }
        void fixed_update() override { ++*n; }
    };
    scene->find("A")->add_component<Counter>()->n = &fixed_steps;
    engine.time.time_scale = 0;
    frames(30);
    EXPECT_EQ(fixed_steps, 0);
    ASSERT_EQ(deltas.size(), 30u);
    for (float d : deltas) EXPECT_EQ(d, 0.0f);
    // Exact comparison is right here, because each frame adds a delta of exactly zero and no
    // rounding can build up.
    EXPECT_EQ(engine.time.time, 0.0);
    EXPECT_NEAR(engine.time.unscaled_time, 0.5, 1e-5);
}

// --- searches ------------------------------------------------------------------

TEST_F(CoreTest, SearchesByTagAndNameSeeActiveObjectsOnly) {
    Object* hidden = scene->create("Enemy");
    hidden->tag = "enemy";
    hidden->set_active(false);
    Object* parent = scene->create("Off");
    parent->set_active(false);
    Object* under_hidden = scene->create("Enemy", parent);
    under_hidden->tag = "enemy";
    // Created last, after two objects with the same name and tag, so a search that took the first
    // match without checking activity would return one of the others.
    Object* shown = scene->create("Enemy");
    shown->tag = "enemy";

    EXPECT_EQ(scene->find_with_tag("enemy"), shown);
    EXPECT_EQ(scene->find_all_with_tag("enemy"), (std::vector<Object*>{shown}));
    EXPECT_EQ(scene->find("Enemy"), shown);
    EXPECT_EQ(scene->find("Off/Enemy"), nullptr);
    EXPECT_EQ(scene->find_path("Off/Enemy"), under_hidden) << "a path look-up sees inactive objects";

    shown->set_active(false);
    EXPECT_EQ(scene->find_with_tag("enemy"), nullptr);
    parent->set_active(true);
    // The object's own flag was never touched: activating its parent is enough to make it visible
    // to searches again.
    EXPECT_EQ(scene->find_with_tag("enemy"), under_hidden);
}

// --- hierarchy -------------------------------------------------------------------

TEST_F(CoreTest, ReparentingKeepsTheWorldPlacementOrTheLocalOneAsAsked) {
    Object* parent = scene->create("P");
    parent->set_position({10, 0, 0});
    parent->set_rotation(Quat::euler(0, 90, 0));
    parent->set_local_scale({2, 2, 2});
    Object* a = scene->create("A");
    a->set_position({1, 2, 3});
    Object* b = scene->create("B");
    b->set_local_position({1, 0, 0});

    a->set_parent(parent);
    b->set_parent(parent, /*keep_world=*/false);
    Vec3 pa = a->position();
    EXPECT_NEAR(pa.x, 1, 1e-4);
    EXPECT_NEAR(pa.y, 2, 1e-4);
    EXPECT_NEAR(pa.z, 3, 1e-4);
    // The parent's scale is 2, so keeping the world size means the local scale has become 0.5.
    // Without that correction this would read 2.
    EXPECT_NEAR(a->lossy_scale().x, 1, 1e-5);
    EXPECT_EQ(b->local_position(), (Vec3{1, 0, 0}));
    // Traced through the parent: local (1, 0, 0) times scale 2 is (2, 0, 0), the 90 degree turn
    // about y makes it (0, 0, -2), and adding the parent's position gives (10, 0, -2).
    Vec3 pb = b->position();
    EXPECT_NEAR(pb.x, 10, 1e-4) << "one unit along the parent's right, which points back along -z, times 2";
    EXPECT_NEAR(pb.z, -2, 1e-4);
    EXPECT_EQ(parent->child(0), a);
    EXPECT_EQ(parent->child(1), b) << "a new child comes last";
    EXPECT_EQ(b->path(), "P/B");
}

TEST_F(CoreTest, ReparentingUnderAnInactiveObjectSwitchesTheSubtreeOff) {
    Object* off = scene->create("Off");
    off->set_active(false);
    Object* a = probe_object("A");
    probe_object("C", a);
    journal.clear();
    // Moving under an inactive parent has the same effect as deactivation, with the same
    // children-first order, although A's own flag stays true. That flag is why moving it back to
    // the root enables it again.
    a->set_parent(off);
    EXPECT_EQ(journal, (Journal{"C.disable", "A.disable"}));
    journal.clear();
    a->set_parent(nullptr);
    EXPECT_EQ(journal, (Journal{"A.enable", "C.enable"}));
    EXPECT_EQ(scene->roots().back(), a);
}

TEST_F(CoreTest, ObjectCannotBecomeAChildOfItsOwnDescendant) {
    Object* a = scene->create("A");
    Object* b = scene->create("B", a);
    // An object counts as its own descendant here, so this is refused like the real cycle on the
    // next line. Both calls log an error with the object's path and leave the hierarchy as it was.
    b->set_parent(b);
    a->set_parent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(log.count("cannot make \"A\" a child of its own descendant"), 1) << log.all();
    EXPECT_EQ(log.count("cannot make \"A/B\" a child of its own descendant"), 1) << log.all();
}

// --- destruction -----------------------------------------------------------------

TEST_F(CoreTest, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    Object* doomed = probe_object("D");
    Object* child = probe_object("C", doomed);
    // Handles are used because the raw pointers dangle once the frame ends, while a handle can
    // still be asked whether its target is alive.
    Handle<Object> doomed_h = doomed, child_h = child;
    bool seen_in_late = false;
    auto* s = scene->create("Killer")->add_component<CoreScript>();
    s->on_update = [&](CoreScript&) {
        if (doomed_h) doomed_h->destroy();
    };
    s->on_late = [&](CoreScript& self) { seen_in_late = self.scene().find("D") != nullptr; };
    frames(1);
    EXPECT_TRUE(seen_in_late) << "still there in the frame it was destroyed in";
    EXPECT_TRUE(doomed_h.empty());
    EXPECT_TRUE(child_h.empty());
    EXPECT_EQ(scene->find("C"), nullptr);
    EXPECT_EQ(scene->object_count(), 1u);
    // Each hook once: the frame runs, then the objects switch off and go, children first.
    auto destroys = std::count_if(journal.begin(), journal.end(), [](auto& e) { return e.ends_with(".destroy"); });
    EXPECT_EQ(destroys, 2);
    // The last four lines show two full passes: the whole tree is disabled before any of it is
    // destroyed, and each pass takes the child before its parent.
    EXPECT_EQ(std::vector<std::string>(journal.end() - 4, journal.end()),
              (Journal{"C.disable", "D.disable", "C.destroy", "D.destroy"}));
}

TEST_F(CoreTest, DestroyingAParentAndItsChildInOneFrameDestroysEachOnce) {
    Object* parent = probe_object("P");
    Object* child = probe_object("C", parent);
    Object* grandchild = probe_object("G", child);
    frames(1);
    journal.clear();
    // Children queued before and after their parent.
    grandchild->destroy();
    parent->destroy();
    child->destroy();
    // Three requests are pending for one tree, in an order that matches neither top-down nor
    // bottom-up. Destroying P already takes C and G with it, so their own requests must not send a
    // second destroy.
    frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "C.destroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "G.destroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "P.destroy"), 1);
    EXPECT_EQ(scene->object_count(), 0u);
}

TEST_F(CoreTest, DestroyCalledFromOnDestroyOnALaterChildIsSafe) {
    // A's destruction hook destroys B's child, which dies with B in the same flush.
    Object* a = scene->create("A");
    Object* b = scene->create("B");
    Object* b_child = probe_object("BC", b);
    struct Chain : Behaviour {
        Handle<Object> next;
        const char* type_name() const override { return "CoreChain"; }
        void on_destroy() override {
            if (next) next->destroy();
        }
    };
    a->add_component<Chain>()->next = b_child;
    a->destroy();
    b->destroy();
    // The second frame gives a request queued during the first flush its chance to run, so a
    // repeated destroy of BC would show up in the count.
    frames(2);
    EXPECT_EQ(scene->object_count(), 0u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "BC.destroy"), 1);
}

TEST_F(CoreTest, DelayedDestroyCountsScaledSeconds) {
    Object* o = scene->create("A");
    Handle<Object> h = o;
    scene->destroy(o, 0.5f);
    // The delay of 0.5 s is 30 frames at 1/60 s. After 29 frames about 0.483 s have passed; the
    // 100 frozen frames add nothing, and one more at normal speed reaches the limit.
    frames(29);
    EXPECT_FALSE(h.empty());
    engine.time.time_scale = 0;
    frames(100);
    EXPECT_FALSE(h.empty()) << "a frozen clock holds the destruction back";
    engine.time.time_scale = 1;
    frames(1);
    EXPECT_TRUE(h.empty());
}

TEST_F(CoreTest, UnloadingASceneDestroysOnlyWhatWokeUp) {
    probe_object("A");
    Object* sleeping = scene->create("S");
    sleeping->set_active(false);
    sleeping->add_component<CoreProbe>();
    journal.clear();
    engine.start_empty_scene("Next");
    // S never woke, so it gets neither hook. Unloading also does not wait for a frame: A's two
    // lines are there as soon as the new scene has started.
    EXPECT_EQ(journal, (Journal{"A.disable", "A.destroy"}));
}

// --- cloning --------------------------------------------------------------------

TEST_F(CoreTest, CloneRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    Object* outside = scene->create("Outside");
    Object* original = scene->create("Template");
    original->set_local_position({1, 2, 3});
    Object* inner = probe_object("Inner", original);
    auto* holder = original->add_component<CoreHolder>();
    holder->target = inner;
    holder->probe = inner->get_component<CoreProbe>();
    // One reference of each kind: to a child inside the copied tree, to an object outside it, and
    // to the root being copied. The first and last must point into the copy and the middle one
    // must stay.
    holder->list = {Handle<Object>(inner), Handle<Object>(outside), Handle<Object>(original)};
    holder->number = 7;
    holder->text = "seven";

    Object* copy = scene->instantiate(*original);
    ASSERT_NE(copy, original);
    Object* copy_inner = copy->find("Inner");
    ASSERT_NE(copy_inner, nullptr);
    ASSERT_NE(copy_inner, inner);
    auto* c = copy->get_component<CoreHolder>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->target.get(), copy_inner);
    EXPECT_EQ(c->probe.get(), copy_inner->get_component<CoreProbe>());
    ASSERT_EQ(c->list.size(), 3u);
    EXPECT_EQ(c->list[0].get(), copy_inner);
    EXPECT_EQ(c->list[1].get(), outside) << "a reference outside the copied tree stays";
    EXPECT_EQ(c->list[2].get(), copy);
    EXPECT_EQ(c->number, 7);
    EXPECT_EQ(c->text, "seven");
    EXPECT_EQ(c->target_seen_in_awake, copy_inner) << "creation hooks see the copied fields";
    EXPECT_EQ(copy->position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(holder->target.get(), inner) << "the original is untouched";
}

TEST_F(CoreTest, CloneOfAnInactiveTemplateStaysAsleepUntilActivated) {
    Object* original = probe_object("T");
    original->set_active(false);
    journal.clear();
    // The original has already been awake, but the copy has its own history: it inherits the
    // inactive flag and gets its first awake when it is activated.
    Object* copy = scene->instantiate(*original, Vec3{5, 0, 0}, Quat::identity());
    EXPECT_FALSE(copy->active_self());
    EXPECT_TRUE(journal.empty());
    copy->set_active(true);
    EXPECT_EQ(journal, (Journal{"T.awake", "T.enable"}));
    EXPECT_EQ(copy->position(), (Vec3{5, 0, 0}));
}

TEST_F(CoreTest, CloneWithAComponentOfAnUnregisteredTypeCopiesTheRestInOrder) {
    struct Unregistered : Component {
        const char* type_name() const override { return "CoreNotRegistered"; }
    };
    Object* outside = scene->create("Outside");
    Object* original = scene->create("T");
    // Placed before the holder on purpose: if the original's components and the copy's were paired
    // by position without allowing for the skipped one, the holder's fields would be lost or land
    // on the wrong component.
    original->add_component<Unregistered>();
    auto* holder = original->add_component<CoreHolder>();
    holder->number = 3;
    holder->target = outside;
    Object* copy = scene->instantiate(*original);
    auto* c = copy->get_component<CoreHolder>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->number, 3);
    EXPECT_EQ(c->target.get(), outside);
    EXPECT_EQ(log.count("CoreNotRegistered"), 1) << log.all();
}

// --- references -------------------------------------------------------------------

TEST_F(CoreTest, HandleReadsEmptyOnceItsTargetIsDestroyed) {
    Object* o = scene->create("A");
    auto* probe = o->add_component<CoreProbe>();
    Handle<Object> ho = o;
    Handle<CoreProbe> hp = probe;
    o->destroy();
    // The handle stays valid after destroy() until the end of the frame, when the object really
    // goes. After that get() gives null, while the arrow throws.
    EXPECT_TRUE(ho);
    frames(1);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hp);
    EXPECT_EQ(hp.get(), nullptr);
    EXPECT_THROW(hp->set_enabled(false), MissingReference);
}

TEST_F(CoreTest, MissingReferenceIsLoggedOnceAndTheFrameGoesOn) {
    Object* gone = scene->create("Gone");
    auto* broken = scene->create("Broken")->add_component<CoreHolder>();
    broken->target = gone;
    broken->touch_target_in_update = true;
    // Created after the broken object, so its update comes later in the same pass. If the
    // exception ended the pass, its lines would be missing.
    probe_object("After");
    gone->destroy();
    // In the first frame the target is still there, since it goes at that frame's end. Frames two
    // to five each throw, and those four failures must give a single log line.
    frames(5);
    auto lines = log.matching("MissingReference");
    ASSERT_EQ(lines.size(), 1u) << log.all();
    EXPECT_NE(lines[0].find("CoreHolder"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("update"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"target\""), std::string::npos) << lines[0];
    EXPECT_EQ(broken->updates, 5) << "the broken behaviour's later frames still run";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "After.update"), 5);
}

TEST_F(CoreTest, MissingReferenceNamesTheFieldOfABehaviourAddedByCode) {
    // No scene file and no cloning: the field names come from the component's own list.
    auto* broken = scene->create("Broken")->add_component<CoreHolder>();
    broken->touch_target_in_update = true;
    frames(1);
    EXPECT_EQ(log.count("field \"target\""), 1) << log.all();
}

TEST_F(CoreTest, EmptyCurrentNamesItsClass) {
    auto* s = scene->create("A")->add_component<CoreScript>();
    s->on_start = [](CoreScript&) { CoreHolder::current->number = 1; };
    frames(2);
    EXPECT_EQ(log.count("field \"CoreHolder.current\""), 1) << log.all();
}

TEST_F(CoreTest, HandlesIntoAnUnloadedSceneReadEmpty) {
    Object* o = probe_object("A");
    auto* h = o->add_component<CoreHolder>();
    CoreHolder::current = h;
    Handle<Object> ho = o;
    Handle<CoreProbe> hp = o->get_component<CoreProbe>();
    engine.load_scene("Nowhere");  // a failed load keeps the scene
    frames(1);
    EXPECT_TRUE(ho);
    // No frame runs between this call and the checks, so handles and the static current must read
    // empty as soon as the scene is replaced.
    engine.start_empty_scene("Next");
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(CoreHolder::current);
}

TEST_F(CoreTest, CurrentFollowsItsInstanceAndReadsEmptyAfterItGoes) {
    Object* o = scene->create("A");
    auto* h = o->add_component<CoreHolder>();
    CoreHolder::current = h;
    // The registry is asked by class name and gives back the same instance that was assigned to
    // the static member. Nothing clears it by hand below: it reads null because its target was
    // destroyed.
    EXPECT_EQ(CurrentRegistry::get("CoreHolder"), h);
    o->destroy();
    frames(1);
    EXPECT_EQ(CurrentRegistry::get("CoreHolder"), nullptr);
    EXPECT_FALSE(CoreHolder::current);
}

TEST_F(CoreTest, ReloadedSceneReportsItsMissingReferenceAgain) {
    for (int run = 0; run < 2; ++run) {
        // The fixture's scene pointer is moved to the new scene, where the next objects are
        // created. Each run throws three times with the same names, so two lines in total mean one
        // per scene load.
        scene = &engine.start_empty_scene("Stage");
        auto* broken = scene->create("Broken")->add_component<CoreHolder>();
        broken->touch_target_in_update = true;
        frames(3);
    }
    EXPECT_EQ(log.count("MissingReference"), 2) << log.all();
}

TEST_F(CoreTest, OtherErrorsInAHookAreLoggedAndSurvived) {
    auto* s = scene->create("A")->add_component<CoreScript>();
    int updates = 0;
    s->on_update = [&](CoreScript&) {
        ++updates;
        throw 42;  // not even an exception class
    };
    frames(3);
    EXPECT_EQ(updates, 3);
    // Three frames throw and all three are caught, but the same failure of the same hook is logged
    // once.
    EXPECT_EQ(log.count("CoreScript.update"), 1) << log.all();
}

// --- reporting problems and broken contracts --------------------------------------

TEST_F(CoreTest, AProblemIsReportedOnceWithItsComponentAndObjectAndADifferentOneToo) {
    Object* o = scene->create("Reporter");
    auto* c = o->add_component<CoreScript>();
    for (int i = 0; i < 3; ++i) {
        c->warn_once("the first problem");
        c->error_once("the second problem");
    }
    c->warn_once("a third problem");
    EXPECT_EQ(log.count("CoreScript on \"Reporter\": the first problem"), 1) << log.all();
    EXPECT_EQ(log.count("CoreScript on \"Reporter\": the second problem"), 1) << log.all();
    EXPECT_EQ(log.count("CoreScript on \"Reporter\": a third problem"), 1) << log.all();
    // Only error_once raises this count; the two warnings do not. Repeats are told apart by
    // message text, so the third problem is reported although the component has already warned.
    EXPECT_EQ(log.errors(), 1) << log.all();

    // Another scene load reports again.
    engine.start_empty_scene("Again");
    auto* again = engine.scene()->create("Reporter")->add_component<CoreScript>();
    // Same class, object name and text as before, so the second line can only come from the new
    // scene load having cleared what was already reported.
    again->warn_once("the first problem");
    EXPECT_EQ(log.count("CoreScript on \"Reporter\": the first problem"), 2) << log.all();
}

#if defined(TAMBURO_CHECKS) || !defined(NDEBUG)
using ContractDeathTest = CoreTest;

TEST_F(ContractDeathTest, AComponentTypeRegisteredTwiceStopsTheProgram) {
    // EXPECT_DEATH runs the call in a separate child process and matches what it prints to stderr,
    // so the registry of this test program is not changed.
    EXPECT_DEATH(ComponentRegistry::add("CoreScript", [] { return std::unique_ptr<Component>(); }),
                 "the component type \"CoreScript\" is registered twice");
}

TEST_F(ContractDeathTest, AHandleHoldingATargetOfAnotherTypeStopsTheProgram) {
    Object* o = scene->create("Holder");
    Handle<CoreScript> handle;
    // set_raw accepts a target without the compiler checking its type, so the mismatch is found
    // only when get() is called, and that is the call which must stop the program.
    handle.set_raw(o);  // an Object where a CoreScript belongs
    EXPECT_DEATH(handle.get(), "holds a target of another type");
}
#endif

}  // namespace
}  // namespace tamburo

// The story's behaviours on a small cast built by hand: the launcher's
// steering and launches, the shot spheres' contacts, the falling sphere's
// throw, the impacts of the helicopter sequence, the helicopter's flight, the
// knock-back actor, the timer outside the story scene and a frozen time scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/current.h"
#include "engine/core/object.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "engine/ui/widgets.h"
#include "game/story/camera1.h"
#include "game/story/camera2.h"
#include "game/story/camera_focus.h"
#include "game/story/camera_rotator.h"
#include "game/story/child_move_parent.h"
#include "game/story/frog_action_story.h"
#include "game/story/helicopter2_control.h"
#include "game/story/helicopter_rotate.h"
#include "game/story/jasper_action_story.h"
#include "game/story/mouse_action_story.h"
#include "game/story/mouse_player9.h"
#include "game/story/move_parent9.h"
#include "game/story/panda_action_story.h"
#include "game/story/shoot_sphere_explosion.h"
#include "game/story/spawn_shoot_sphere.h"
#include "game/story/sphere_particle.h"
#include "game/story/sydney_action_story.h"
#include "support/log_capture.h"

namespace tamburo::test {
namespace {

// Drives the story components frame by frame in a hand-built scene and compares positions, flags,
// cameras and animator parameters with expected values. The fixture wires the cast, so a test
// mostly sets a few fields, starts a sequence or delivers a contact directly, advances by frames
// or seconds, and then reads the result. The components affect one another, as when a sphere's
// contact starts the launcher and the mouse's walk. Tests therefore tick once after adding a
// component, so that its start has run before anything is asked of it. The last test builds its
// own engine because it needs a scene of another name.
constexpr float kFrame = 1.0f / 60;

// The cast of the story and its cameras in an empty scene named "TamburoStory":
// no way point is reachable by accident, nothing moves until a test says so.
class StoryTest : public ::testing::Test {
protected:
    // The registry of current components is static and shared between tests, so it is emptied
    // before the cast is created. An entry left by an earlier test would point into a scene that
    // has gone with its engine.
    StoryTest() : engine({TAMBURO_CONTENT_DIR, "", 1, true}) {
        CurrentRegistry::reset_all();
        s = &engine.start_empty_scene("TamburoStory");
        auto camera = [&](const char* name, bool on) {
            Object* o = s->create(name);
            o->add_component<Camera>();
            o->set_active(on);
            return o;
        };
        // The loop below writes through pointers to the fields of this component, so it must exist
        // first. Only Camera3 starts active; if another camera is found on later, a sequence has
        // switched it.
        focus = s->create("CameraFocus")->add_component<CameraFocus>();
        for (auto [field, name] : {std::pair{&focus->camera3, "Camera3"},
                                   {&focus->camera5, "Camera5"},
                                   {&focus->camera6, "Camera6"},
                                   {&focus->camera7, "Camera7"},
                                   {&focus->camera8, "Camera8"},
                                   {&focus->camera9, "Camera9"},
                                   {&focus->cameraHelicopter2, "HeliCamera"}})
            *field = camera(name, std::string(name) == "Camera3");

        Object* m = s->create("Mouse");
        m->add_component<Animator>()->controller = "story_mouse";
        mouse = m->add_component<MouseActionStory>();
        mouse->myCamera = camera("MouseCamera", false);
        mouse->myCamera->set_parent(m, false);
        Handle<Object>* points[] = {&mouse->TargetAction1, &mouse->TargetAction2, &mouse->TargetAction3,
                                    &mouse->TargetAction4};
        // The way points lie on the negative x axis at -10, -20, -30 and -40. The aim tests below
        // repeat the second and third as literal vectors, so moving these points means changing
        // those too.
        for (int i = 0; i < 4; ++i) {
            Object* p = s->create("WayPoint" + std::to_string(i + 1));
            p->set_position({-10.0f * (i + 1), 0, 0});
            *points[i] = p;
        }
        // The cage starts off, so finding it active later proves that the impact sequence turned
        // it on.
        mouse->Jail1 = s->create("Cage");
        mouse->Jail1->set_active(false);

        auto animal = [&](const char* name, Vec3 at) {
            Object* o = s->create(name);
            o->set_position(at);
            o->add_component<Animator>()->controller = "story_animal";
            return o;
        };
        frog = animal("Frog", {2, 0, 1})->add_component<FrogActionStory>();
        jasper = animal("Jasper", {4, 0, 1})->add_component<JasperActionStory>();
        panda = animal("Panda", {4, 0, -1})->add_component<PandaActionStory>();
        sydney = animal("Sydney", {2, 0, -1})->add_component<SydneyActionStory>();

        // The distances matter here: from (40, 10, 40) to the landing point at (-30, 4, 5) is
        // about 78.5 units, from which the flight test works out its number of frames.
        Object* h = s->create("Heli_1");
        h->set_position({40, 10, 40});
        heli = h->add_component<Helicopter2Control>();
        heli->target1 = s->create("HeliLanding");
        heli->target1->set_position({-30, 4, 5});
        heli->moveParent = s->create("HeliPath");

        // The impact component sits on the campfire, while its smoke is on a child object. The
        // road is both the parent the campfire moves to and, through its tag, the surface that a
        // sphere hits.
        Object* c = s->create("Campfire");
        impact = c->add_component<ChildMoveParent>();
        boom = c->add_component<AudioSource>();
        boom->clip = make_clip("boom");
        impact->boomAudio = boom;
        Object* smoke = s->create("Smoke", c);
        smoke->add_component<ParticleSystem>()->looping = true;
        impact->BigBoomParticle = smoke->get_component<ParticleSystem>();
        impact->childMoveParent = s->create("Road");
        impact->childMoveParent->tag = "road";
    }
    // Runs before the members are destroyed, so the registry is emptied while the engine and its
    // scene still exist.
    ~StoryTest() override { CurrentRegistry::reset_all(); }

    static std::shared_ptr<AudioClip> make_clip(const std::string& name) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        // Fills the clip with as many silent samples as its sample rate, one second if the clip is
        // mono, so that playback has a length and can be observed without a sound file.
        clip->samples.assign(clip->sample_rate, 0.0f);
        return clip;
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }
    // Rounds to the nearest whole frame. The added half keeps a quotient that lands just under a
    // whole number from losing a frame: 2.05 s at 1/60 s gives 123 frames.
    void seconds(float t, float dt = kFrame) { frames(static_cast<int>(t / dt + 0.5f), dt); }
    bool param(StoryActor& a, const char* name) { return a.animator->get_bool(name); }
    // Only the other object is filled in. Tests pass this straight to the collision handlers, so
    // no physics step or real overlap is needed, and the moment of contact is exact.
    static Collision contact(Object& other) { return Collision{&other, nullptr, {}, {}}; }

    // A launcher whose shooter holds `children` children, the last the shot sphere.
    SpawnShootSphere* launcher(int children = 4, bool kinematic_shot = true) {
        // The shooter is switched off because its children are only templates: the launcher clones
        // the fourth one and leaves the shooter itself unchanged.
        Object* rack = s->create("Rack");
        rack->set_active(false);
        for (int i = 0; i < children; ++i) {
            Object* c = s->create(i == 3 ? "ShotSphere" : "Slot", rack);
            // Index 3 is the fourth child, the one that gets launched. With three children the
            // loop never reaches it, which is how a test obtains a shooter with nothing to launch.
            if (i == 3) {
                c->add_component<SphereCollider>();
                // Without a body here, the launch has to supply one, as the gravity test checks.
                // The steering tests keep the kinematic body, since they compare positions to
                // within 0.001 and a falling sphere would drift off the expected step.
                if (kinematic_shot) c->add_component<Rigidbody>()->is_kinematic = true;
                c->add_component<ShootSphereExplosion>();
            }
        }
        auto* l = s->create("Launcher")->add_component<SpawnShootSphere>();
        l->monsterTransform = rack;
        l->parrent = s->create("ShotSpheres");
        l->target = s->create("Target");
        // The default aim and the first target lie on opposite sides of the origin, so a step
        // towards one cannot pass for a step towards the other.
        l->target->set_position({0, 0, 50});
        l->firstTarget = s->create("FirstTarget");
        l->firstTarget->set_position({0, 0, -50});
        Object* flame = s->create("LaunchFlame");
        l->FlameParticle = flame->add_component<ParticleSystem>();
        // Starts off, so that the launch has to switch the flame on as well as play it.
        flame->set_active(false);
        return l;
    }

    // Declared before the engine, so it is constructed first and destroyed last, and is there for
    // the whole of the engine's life.
    LogCapture log;
    Engine engine;
    // This pointer and those below refer to objects in the engine's scene and own nothing. They
    // must not be used after the engine is gone or their object is destroyed.
    Scene* s = nullptr;
    CameraFocus* focus = nullptr;
    MouseActionStory* mouse = nullptr;
    FrogActionStory* frog = nullptr;
    JasperActionStory* jasper = nullptr;
    PandaActionStory* panda = nullptr;
    SydneyActionStory* sydney = nullptr;
    Helicopter2Control* heli = nullptr;
    ChildMoveParent* impact = nullptr;
    AudioSource* boom = nullptr;
};

TEST_F(StoryTest, ALaunchClonesTheFourthChildAtTheLaunchPointUnderTheParentWithGravity) {
    SpawnShootSphere* l = launcher(4, /*kinematic_shot*/ false);
    frames(1);
    l->run(l->StartBoom());
    seconds(1.9f);
    EXPECT_EQ(l->newest(), nullptr) << "the first sphere comes 2 s after the loop starts";
    // Polls one frame at a time for up to 20 frames, about a third of a second past the 1.9 s
    // already waited. Stopping in the very frame of the launch matters: one frame later the sphere
    // has been steered away from the launch point.
    for (int i = 0; i < 20 && !l->newest(); ++i) frames(1);
    Object* shot = l->newest();
    ASSERT_NE(shot, nullptr);
    // Placed at the story's launch point in the frame of its launch, steered from the next.
    EXPECT_EQ(shot->position(), (Vec3{31, 58.6f, 15}));
    EXPECT_EQ(shot->parent(), l->parrent.get());
    EXPECT_EQ(shot->name, "ShotSphere");
    Rigidbody* body = shot->get_component<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->use_gravity);
    EXPECT_FALSE(body->is_kinematic);
    EXPECT_TRUE(l->FlameParticle->object().active_self());
    EXPECT_TRUE(l->FlameParticle->is_playing());
    EXPECT_EQ(l->monsterTransform->child_count(), 4u) << "the template stays where it is";
    // One more every 3 s; only the newest is steered.
    seconds(3);
    EXPECT_NE(l->newest(), shot);
    // Launches fall at about 2 s and 5 s, so two spheres hang under the parent by now and the next
    // is not due until 8 s.
    EXPECT_EQ(l->parrent->child_count(), 2u);
}

TEST_F(StoryTest, AShooterWithFewerThanFourChildrenIsLoggedOnceAndLaunchesNothing) {
    SpawnShootSphere* l = launcher(3);
    frames(1);
    l->run(l->StartBoom());
    seconds(8);  // three launches due
    EXPECT_EQ(l->newest(), nullptr);
    EXPECT_EQ(l->parrent->child_count(), 0u);
    EXPECT_EQ(log.count("no fourth one to launch"), 1) << log.all();
}

// Which aim the newest sphere heads for, by the shooting's first 10 s and the mouse's walk.
TEST_F(StoryTest, TheNewestSphereHeadsForItsAimByTheRulesInOrder) {
    // The three flags are set directly on the launcher and the mouse, and the aim is the point the
    // sphere should head for in the next frame.
    struct Case {
        const char* name;
        bool firstTarget, walk3, walk4;
        Vec3 aim;
    };
    const Vec3 first{0, 0, -50}, wayPoint2{-20, 0, 0}, wayPoint3{-30, 0, 0}, fallback{0, 0, 50};
    // Several flags are true at once on purpose, to prove the order of the rules: in the first row
    // the first target wins over both walks, and in the second walk 3 wins over walk 4.
    const Case cases[] = {
        {"the first 10 s", true, true, true, first},
        {"walk 3: way point 2, not the mouse", false, true, true, wayPoint2},
        {"walk 4, first frame: way point 3", false, false, true, wayPoint3},
        {"otherwise the default aim", false, false, false, fallback},
    };
    SpawnShootSphere* l = launcher();
    frames(1);
    l->run(l->StartBoom());
    seconds(2.1f);
    Object* shot = l->newest();
    ASSERT_NE(shot, nullptr);
    for (const Case& c : cases) {
        // Start each case far from every aim; walk 4 starts its approach afresh.
        l->boolFirstTarget = c.firstTarget;
        mouse->targetAction3Bool = c.walk3;
        mouse->targetAction4Bool = c.walk4;
        // A zero speed holds the mouse in place while its walk flags are set, so it neither
        // arrives nor clears them during the check.
        mouse->mouseSpeed = 0;
        shot->set_position({100, 100, 100});
        frames(1);
        shot = l->newest();
        // One frame moves the sphere 2 units along the straight line to its aim. For the first
        // target the line is (-100, -100, -150), about 206.2 long, so the sphere should be near
        // (99.03, 99.03, 98.54).
        const Vec3 expected = move_towards({100, 100, 100}, c.aim, 2);
        EXPECT_LT(distance(shot->position(), expected), 1e-3f) << c.name;
        l->stop_sequences();  // no further launches
        if (c.walk4 && !c.walk3 && !c.firstTarget) break;
    }
}

TEST_F(StoryTest, WalkFourClosesInOnTheMouseAndMakesItJump) {
    SpawnShootSphere* l = launcher();
    frames(1);
    l->run(l->StartBoom());
    seconds(2.1f);
    // Ends the launch loop after its first sphere; otherwise a later launch would become the
    // newest and take the steering away from the one being measured.
    l->stop_sequences();
    Object* shot = l->newest();
    ASSERT_NE(shot, nullptr);
    mouse->targetAction4Bool = true;
    // With no speed and its position set to the origin, the mouse is a fixed aim for the later
    // frames, although its walk flag is on.
    mouse->mouseSpeed = 0;
    mouse->object().set_position({0, 0, 0});
    const Vec3 wayPoint3{-30, 0, 0};
    struct Step {
        Vec3 aim;
        float step;
        bool jump1;
    };
    // One row per frame: the first still aims at way point 3, the second turns to the mouse, and
    // from the third the step grows to 3 and the mouse jumps. Towards the origin from (100, 100,
    // 100), a step of 2 ends near 98.85 on each axis and a step of 3 near 98.27.
    const Step steps[] = {{wayPoint3, 2, false}, {Vec3{}, 2, false}, {Vec3{}, 3, true}, {Vec3{}, 3, true}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 from{100, 100, 100};
        // Putting the sphere back before each frame makes every step measurable on its own, with
        // no error carried over from the one before.
        shot->set_position(from);
        frames(1);
        EXPECT_LT(distance(shot->position(), move_towards(from, steps[i].aim, steps[i].step)), 1e-3f) << "frame " << i;
        EXPECT_EQ(param(*mouse, "jump1"), steps[i].jump1) << "frame " << i;
    }
    EXPECT_EQ(SpawnShootSphere::final_approach_step(), 4) << "the counter stays at 4";
    // A new launcher's start counts from 1 again.
    l->object().set_active(false);
    // The counter is static, so both launchers share it. The old one is inactive by now and the
    // mouse's walk flag is still set, so an active old launcher could take part in the frame that
    // checks the restart.
    Object* again = s->create("Launcher2");
    again->add_component<SpawnShootSphere>();
    frames(1);
    EXPECT_EQ(SpawnShootSphere::final_approach_step(), 1);
}

// What a shot sphere does on each kind of contact.
TEST_F(StoryTest, AShotSphereDiesOnTheHelicopterTheRoadOrTheWaterAndFliesOnOtherwise) {
    struct Case {
        const char* name;
        const char* tag;
        bool gone, impact;
    };
    // The helicopter is recognised by its name, as its tag is the default one, while the road and
    // the water are recognised by tag. Only the road also sets off the impact.
    const Case cases[] = {
        {"Heli_1", "Untagged", true, false},
        {"Tarmac", "road", true, true},
        {"Lake", "water", true, false},
        {"Wall", "wall", false, false},
    };
    for (const Case& c : cases) {
        Object* shot = s->create("Shot");
        auto* sphere = shot->add_component<ShootSphereExplosion>();
        Object* other = s->create(c.name);
        other->tag = c.tag;
        frames(1);
        // The impact shows as a change of the campfire's parent, so the parent before the contact
        // is kept for comparison.
        Object* campfire_parent = impact->object().parent();
        shot->send_collision_enter(contact(*other));
        EXPECT_EQ(sphere->vanished(), c.gone) << c.name;
        shot->send_collision_enter(contact(*other));  // the same step: no second impact
        EXPECT_EQ(impact->object().parent() != campfire_parent, c.impact) << c.name;
        // A sphere that has vanished still exists until the frame ends, which is why it can
        // receive the second contact above. The handle turns null once the object is really gone,
        // so it can be tested without touching a dead pointer.
        Handle<Object> kept(shot);
        frames(1);
        EXPECT_EQ(kept.get() == nullptr, c.gone) << c.name;
        // Takes the campfire off the road again; otherwise the parent could not change in a later
        // case and an impact there would go unseen.
        impact->object().set_parent(nullptr);
        if (kept) shot->destroy();
        other->destroy();
        frames(1);
    }
    Object* falling = s->create("Falling");
    falling->add_component<ShootSphereExplosion>();
    // Half a unit below the limit of -100. It has no body, so it is removed because of its height
    // alone, without any contact.
    falling->set_position({0, -100.5f, 0});
    Handle<Object> kept(falling);
    frames(2);
    EXPECT_EQ(kept.get(), nullptr) << "below -100 it is removed";
}

// A falling sphere lands on the road: only one tagged "BoomParticle1" throws the
// cast, but every one starts the shooting and the backwards walk 3 s later.
class FallingSphere : public StoryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FallingSphere, OnTheRoad) {
    {
        const bool tagged = GetParam();
        SpawnShootSphere* l = launcher();
        Object* sphere = s->create("BoomSphere");
        if (tagged) sphere->tag = "BoomParticle1";
        auto* falling = sphere->add_component<SphereParticle>();
        Object* point = s->create("DamageFrog");
        point->set_position({5, 0, 4});
        falling->positionDamageFrog1 = point;
        // Kept for the untagged run, in which the frog must not move at all.
        const Vec3 frogStart = frog->object().position();
        frames(1);
        sphere->send_collision_enter(contact(*impact->childMoveParent));
        EXPECT_EQ(falling->throwing(), tagged);
        EXPECT_EQ(param(*frog, "fall"), tagged);
        EXPECT_EQ(param(*jasper, "fall"), tagged);
        // Stops just short of the 3 s mark, while the throw is still on, so the frog can be caught
        // hovering at its damage point.
        seconds(2.9f);
        if (tagged) {
            // Drawn sideways to hover straight above its damage point, lifted.
            const Vec3 p = frog->object().position();
            EXPECT_NEAR(p.x, 5, 1e-3f);
            EXPECT_NEAR(p.z, 4, 1e-3f);
            EXPECT_GT(p.y, 1);
        } else {
            EXPECT_EQ(frog->object().position(), frogStart);
        }
        // Now 3.1 s after the contact, just past the point where the throw ends and the shooting
        // and the walk begin. Both runs must reach this state.
        seconds(0.2f);
        EXPECT_FALSE(falling->throwing());
        EXPECT_TRUE(mouse->targetAction2Bool) << "the backwards walk starts 3 s after the contact";
        EXPECT_FLOAT_EQ(mouse->mouseSpeed, 0.02f);
        EXPECT_TRUE(param(*mouse, "backWards"));
        EXPECT_TRUE(mouse->myCamera->active_self());
        EXPECT_TRUE(l->boolFirstTarget);
        // The launch loop began at 3 s and waits 2 s for its first sphere, so at 5.2 s one must
        // exist.
        seconds(2.1f);
        EXPECT_NE(l->newest(), nullptr) << "the launch loop runs";
        // Brings the total to 13.2 s. The first target holds for 10 s from the start of the
        // shooting at 3 s, so it has just been given up.
        seconds(8);
        EXPECT_FALSE(l->boolFirstTarget) << "aimed at the first target for 10 s";
    }
}

// Runs the test once for false and once for true. The generated names become part of the test
// name, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Story, FallingSphere, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TaggedBoomParticle1" : "Untagged"; });

TEST_F(StoryTest, TheFirstImpactPlaysTheAftermathAndLaterImpactsOnlyTheBoomAndTheSmoke) {
    frames(1);
    // Puts the mouse in its backwards walk with its own camera on, so that the aftermath has
    // something to switch off.
    mouse->targetAction2Bool = true;
    mouse->myCamera->set_active(true);
    impact->MoveParent();
    EXPECT_EQ(impact->object().parent(), impact->childMoveParent.get());
    EXPECT_TRUE(boom->is_playing());
    // The aftermath comes in steps at about 2, 5 and 8 s after the impact. The extra 0.05 s puts
    // each round of checks just after its step.
    seconds(2.05f);
    EXPECT_FALSE(impact->BigBoomParticle->object().active_self());
    EXPECT_TRUE(focus->camera6->active_self());
    EXPECT_FALSE(mouse->myCamera->active_self());
    EXPECT_TRUE(mouse->Jail1->active_self());
    EXPECT_TRUE(param(*jasper, "talk2"));
    EXPECT_NEAR(jasper->object().euler_angles().y, 180, 1e-3f);
    EXPECT_FALSE(mouse->targetAction2Bool);
    seconds(3);
    EXPECT_TRUE(focus->camera7->active_self());
    EXPECT_FALSE(focus->camera6->active_self());
    // The casts give the three different types one common pointer type, without which the braced
    // list could not be looped over.
    for (StoryActor* a :
         {static_cast<StoryActor*>(frog), static_cast<StoryActor*>(panda), static_cast<StoryActor*>(sydney)}) {
        EXPECT_TRUE(param(*a, "fall2"));
        EXPECT_NEAR(a->object().euler_angles().y, 180, 1e-3f);
    }
    seconds(3);
    EXPECT_TRUE(heli->flying());
    EXPECT_EQ(heli->object().parent(), heli->moveParent.get());
    EXPECT_TRUE(focus->cameraHelicopter2->active_self());
    EXPECT_FALSE(focus->camera7->active_self());

    // A later impact: the boom again, and nothing of the story is touched.
    heli->StartHelicopter();
    // Undoes what the first aftermath had switched, so that a second run of it would be visible.
    // The wait of 8.5 s below outlasts the 8 s which the first run needed for its last step.
    focus->camera6->set_active(false);
    mouse->Jail1->set_active(false);
    mouse->targetAction2Bool = true;
    // Silences the first boom, so that sound after the next impact can only come from a fresh
    // start.
    boom->stop();
    impact->MoveParent();
    EXPECT_TRUE(boom->is_playing());
    seconds(8.5f);
    EXPECT_FALSE(focus->camera6->active_self());
    EXPECT_FALSE(mouse->Jail1->active_self());
    EXPECT_TRUE(mouse->targetAction2Bool);
    EXPECT_FALSE(focus->camera7->active_self());
}

TEST_F(StoryTest, TheHelicopterFliesWithoutGravityStopsExactlyOnItsPointAndHandsBackToTheMouse) {
    frames(1);
    heli->StartHelicopter();
    frames(1);
    Object& h = heli->object();
    EXPECT_EQ(h.get_component<Rigidbody>(), nullptr) << "no body in flight";
    const Vec3 to = heli->target1->position();
    EXPECT_LT(angle(h.forward(), (to - h.position()).normalized()), 1.0f) << "it faces the landing point";
    const float length = distance(Vec3{40, 10, 40}, to);
    // The path is about 78.49 units at 0.7 a frame: after 112 frames 78.4 are covered, and the
    // 113th, a shorter one, arrives.
    const int flight = static_cast<int>(std::ceil(length / 0.7f));
    // One frame of the flight was already ticked above, so this stops at frame 112, one short of
    // landing. The single frame after it must land the helicopter.
    frames(flight - 2);
    EXPECT_TRUE(heli->flying());
    frames(1);
    EXPECT_FALSE(heli->flying());
    // Landing adds the body that was absent in flight. Gravity then acts on it, with rotation
    // frozen so that it does not tip over.
    Rigidbody* body = h.get_component<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->freeze_rotation);
    EXPECT_TRUE(body->use_gravity);
    // The mouse goes back to the same walk as after the falling sphere, but forwards and faster:
    // 0.15 a frame instead of 0.02, with the walk animation in place of the backwards one.
    EXPECT_TRUE(mouse->targetAction2Bool);
    EXPECT_FLOAT_EQ(mouse->mouseSpeed, 0.15f);
    EXPECT_TRUE(param(*mouse, "walk"));
    EXPECT_FALSE(param(*mouse, "backWards"));
    EXPECT_TRUE(focus->camera8->active_self());
    EXPECT_FALSE(focus->cameraHelicopter2->active_self());
    frames(30);
    EXPECT_LT(h.position().y, 4) << "it drops under gravity";
}

TEST_F(StoryTest, TheKnockBackActorRisesAtFiveUnitsASecondAtAnyRateAndIsGone2Point1SecondsAfterTheWall) {
    // Two frame rates tell the two kinds of motion apart: the walk is 0.15 a frame whatever the
    // rate, while the rise depends on time and must come to 5 units a second at both.
    for (float dt : {1.0f / 60, 1.0f / 30}) {
        SCOPED_TRACE(dt);
        Object* actor = s->create("Mouse9");
        auto* knocked = actor->add_component<MousePlayer9>();
        knocked->TargetAction1 = s->create("Walk9");
        knocked->TargetAction1->set_position({0, 0, 100});
        knocked->TargetAction2 = s->create("Drift9");
        knocked->TargetAction2->set_position({1000, 0, 0});  // level and far: the drift does not lower it
        Object* moved = s->create("Moved9");
        moved->add_component<MoveParent9>()->targetParent = s->create("NewParent9");
        Object* wall = s->create("Wall");
        wall->tag = "wall";
        frames(1, dt);
        EXPECT_NEAR(actor->position().z, 0.15f, 1e-4f) << "0.15 a frame towards its point";
        actor->send_collision_enter(contact(*wall));
        EXPECT_EQ(knocked->phase(), 1);
        const Vec3 before = actor->position();
        // One second is 60 frames at the first rate and 30 at the second, so the rise per frame
        // differs while the total stays the same.
        frames(static_cast<int>(1.0f / dt + 0.5f), dt);
        EXPECT_NEAR(actor->position().y - before.y, 5, 0.05f) << "5 units up in a second";
        EXPECT_EQ(moved->parent(), moved->get_component<MoveParent9>()->targetParent.get());
        actor->send_collision_enter(contact(*wall));  // a second contact: no further effect
        // Together with the second already spent this makes about 2.15 s after the contact, just
        // past the 2.1 s at which the actor disappears.
        seconds(1.15f, dt);
        EXPECT_EQ(knocked->phase(), 2);
        EXPECT_FALSE(actor->active_self());
        for (Object* o : {actor, moved, wall}) o->destroy();
        // Lets the destruction take effect before the next round creates objects with the same
        // names.
        frames(1, dt);
    }
}

TEST_F(StoryTest, TheOpeningCameraStartsOneWalkAndAFrozenTimeScaleHoldsIt) {
    Object* cam = s->create("Camera1");
    auto* opening = cam->add_component<Camera1>();
    opening->target1 = s->create("Camera1Target");
    opening->target1->set_position({0, 0, 1});
    opening->mouse = &mouse->object();
    opening->floatTarget1 = 0.5f;
    auto* rotator = s->create("CameraRotator")->add_component<CameraRotator>();
    (void)rotator;
    // Moves the first way point from 10 units away to 3, which shortens the walk to 15 frames at
    // 0.2 a frame.
    mouse->TargetAction1->set_position({-3, 0, 0});
    seconds(3.05f);
    frames(2);  // there at 0.5 a frame
    EXPECT_EQ(cam->position(), opening->target1->position());
    seconds(3.1f);
    EXPECT_TRUE(mouse->targetAction1Bool);
    EXPECT_FLOAT_EQ(mouse->mouseSpeed, 0.2f);
    // Frozen time: the mouse stands still.
    const Vec3 at = mouse->object().position();
    // The walk advances by a fixed amount a frame, not by elapsed time, so a zero time scale does
    // not stop it by itself. Unchecked, these ten frames could carry the mouse up to 2 units.
    engine.time.time_scale = 0;
    frames(10);
    EXPECT_EQ(mouse->object().position(), at);
    engine.time.time_scale = 1;
    frames(16);  // 3 units at 0.2 a frame
    EXPECT_FALSE(mouse->targetAction1Bool);
    EXPECT_FALSE(cam->active_self()) << "Camera1 goes off when the mouse arrives";
    EXPECT_FALSE(opening->target1->active_self());
}

TEST_F(StoryTest, TheSecondCameraFliesWhileFlaggedAndTheRotorTurnsByTheFrameTime) {
    Object* cam = s->create("Camera2");
    auto* second = cam->add_component<Camera2>();
    second->target1 = s->create("Camera2Target");
    second->target1->set_position({0, 0, 0.2f});
    second->boolTarget1 = true;
    Object* rotor = s->create("Rotor");
    rotor->add_component<HelicopterRotate>()->speed = 90;
    frames(1);
    EXPECT_FALSE(second->boolTarget1) << "the scene start clears the flag";
    second->boolTarget1 = true;
    // The target is 0.2 away and a frame covers 0.05, so three frames leave the camera at 0.15
    // with its flag still set, and the fourth arrives and clears it.
    frames(3);
    EXPECT_NEAR(cam->position().z, 0.15f, 1e-5f) << "0.05 a frame";
    EXPECT_TRUE(second->boolTarget1);
    frames(1);
    EXPECT_EQ(cam->position(), second->target1->position());
    EXPECT_FALSE(second->boolTarget1) << "cleared on arrival";
    for (float dt : {1.0f / 60, 1.0f / 30}) {
        const float before = rotor->local_euler_angles().y;
        seconds(1, dt);
        // Compares through the wrapped difference of the two angles, so the result holds even if
        // the rotor passes a full turn between the readings.
        EXPECT_NEAR(delta_angle(before, rotor->local_euler_angles().y), 90, 0.5f) << "90 degrees a second at " << dt;
    }
}

TEST(StoryTimer, OutsideTheStorySceneTheButtonStaysAndNothingCountsDown) {
    CurrentRegistry::reset_all();
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    Scene& s = engine.start_empty_scene("Game_1");
    auto* focus = s.create("CameraFocus")->add_component<CameraFocus>();
    Object* button = s.create("NextStory");
    focus->nextStory = button->add_component<Button>();
    // Ticks 80 seconds of game time. If the story's timer ran here, the button, the scene or the
    // time left would have had that long to change.
    for (int i = 0; i < 80 * 60; ++i) engine.tick(kFrame);
    EXPECT_EQ(CameraFocus::current.get(), focus) << "it registers itself all the same";
    EXPECT_TRUE(button->active_self());
    EXPECT_EQ(engine.active_scene_name(), "Game_1");
    EXPECT_EQ(focus->time_left(), 0);
    CurrentRegistry::reset_all();
}

}  // namespace
}  // namespace tamburo::test

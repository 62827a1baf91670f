// The flower-stage hero: the flight to the flower, carrying it, and what
// monsters, fall zones, lives and the finish do to it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "engine/ui/widgets.h"
#include "game/names.h"
#include "game/player/player_controller.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

namespace tag = names::tag;

constexpr Vec3 kFlowerPoint = PlayerController::kFlowerPoint;

int frames_for(float seconds) { return static_cast<int>(std::lround(seconds / kGameFrame)); }

bool near(Vec3 a, Vec3 b, float tolerance = 1e-3f) { return (a - b).length() < tolerance; }

// The hero in the air at the start, the flower 4 units ahead of it, three
// frogs under a "monster_parent" (the last one hidden), and 3 lives. The hero
// has no floor under it: its body has no gravity unless a test gives it some.
class FlowerHeroTest : public GameTest {
protected:
    void SetUp() override {
        store().set_int(names::key::life, 3);
        store().set_int(names::key::checkpoint, 1);
        build_stage("GameBonus");
        Scene& s = *stage.scene;
        joystick = s.create("Joystick")->add_component<Joystick>();
        touch = s.create("TouchField")->add_component<TouchField>();
        camera = s.create("Main Camera");
        camera->tag = tag::MainCamera;
        camera->add_component<Camera>();

        flower = s.create("Flower");
        flower->tag = tag::flower;
        flower->set_position({1.13f, 3.7f, -4});

        monsters = s.create("Monsters");
        monsters->tag = tag::monster_parent;
        for (int i = 0; i < 3; ++i) frogs[i] = s.create("Frog" + std::to_string(i), monsters);
        frogs[2]->set_active(false);

        hero = s.create(names::object::Player);
        hero->tag = tag::Player;
        hero->set_position({1.13f, 3.7f, 0});
        auto* capsule = hero->add_component<CapsuleCollider>();
        capsule->center = {0, 0.5f, 0};
        body = hero->add_component<Rigidbody>();
        body->freeze_rotation = true;
        body->use_gravity = false;
        body->settings_changed();
        animator = hero->add_component<Animator>();
        animator->controller = "hero";
        flowerBody = s.create("FlowerBody", hero);
        flowerBody->set_active(false);
        player = hero->add_component<PlayerController>();
        player->LeftJoystick = joystick;
        player->TouchField = touch;
        player->flower = flower;
        player->flowerBody = flowerBody;
        for (auto* sfx : {&player->barrelSFX, &player->eatSFX, &player->lifeSFX}) {
            auto* source = hero->add_component<AudioSource>();
            source->clip = make_clip("sfx", 10);
            *sfx = source;
        }
    }

    // Runs until the hero carries the flower.
    void reach_flower() {
        for (int i = 0; i < 200 && !flowerBody->active_self(); ++i) {
            frames();
            // The flower has no collider here: the touch is sent when the hero is there.
            if (player->flying_to_flower() && near(hero->position(), flower->position(), 0.05f))
                hero->send_trigger_enter(*flower_collider());
        }
        ASSERT_TRUE(flowerBody->active_self());
    }

    Collider* flower_collider() {
        if (!flower->get_component<Collider>()) flower->add_component<SphereCollider>()->set_trigger(true);
        return flower->get_component<Collider>();
    }

    // A trigger object of that tag, for contacts sent straight to the hero.
    Collider& zone(const std::string& name, const std::string& tag_name) {
        Object* o = stage.scene->create(name);
        o->tag = tag_name;
        auto* c = o->add_component<BoxCollider>();
        c->set_trigger(true);
        return *c;
    }

    int lives() const { return stage.control->life; }

    Joystick* joystick = nullptr;
    TouchField* touch = nullptr;
    Object *camera = nullptr, *flower = nullptr, *flowerBody = nullptr, *monsters = nullptr, *hero = nullptr;
    Object* frogs[3] = {};
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(FlowerHeroTest, TheHeroWaitsThenFliesToTheFlowerAtAFixedStepPerFrame) {
    frames(1);
    EXPECT_EQ(store().get_int(names::key::checkpoint), 0) << "the saved checkpoint is reset at start";
    frames(34);  // 0.58 s: still waiting
    EXPECT_FALSE(player->flying_to_flower());
    EXPECT_TRUE(near(hero->position(), {1.13f, 3.7f, 0}, 0.01f));
    frames(2);
    ASSERT_TRUE(player->flying_to_flower());
    const float z0 = hero->position().z;
    frames(5);
    // 0.2 units a frame whatever the frame time, and facing the flower; the jump's push is gone.
    EXPECT_NEAR(z0 - hero->position().z, 1.0f, 0.05f);
    frames(5, kGameFrame / 4);
    EXPECT_NEAR(z0 - hero->position().z, 2.0f, 0.05f);
    EXPECT_LT(hero->forward().z, -0.9f);
    // The camera looks 2 above the hero during the flight.
    const Vec3 look = camera->forward();
    const Vec3 to_lift = (hero->position() + Vec3{0, 2, 0} - camera->position()).normalized();
    EXPECT_TRUE(near(look, to_lift, 0.06f)) << "the camera was placed before this frame's step";
}

TEST_F(FlowerHeroTest, ReachingTheFlowerPutsTheHeroAtTheFlowerPointCarryingIt) {
    reach_flower();
    EXPECT_TRUE(near(hero->position(), kFlowerPoint));
    EXPECT_FALSE(flower->active_self());
    EXPECT_FALSE(player->flying_to_flower());

    // Steering: the ordinary hero's run, the camera looking 0.3 above.
    joystick->set_input({0, 1});
    frames(10);
    EXPECT_NEAR(body->velocity().z, -3, 0.5f);
    const Vec3 to_lift = (hero->position() + Vec3{0, 0.3f, 0} - camera->position()).normalized();
    EXPECT_TRUE(near(camera->forward(), to_lift, 1e-3f));

    // Any later flower touch while steering puts it back at the point.
    Collider& other = zone("OtherFlower", tag::flower);
    hero->send_trigger_enter(other);
    EXPECT_TRUE(near(hero->position(), kFlowerPoint));
    frames(10);
    hero->send_collision_enter({&other.object(), &other, {}, {}});
    EXPECT_TRUE(near(hero->position(), kFlowerPoint));
    EXPECT_TRUE(flowerBody->active_self());
}

TEST_F(FlowerHeroTest, AMonsterDuringTheFlightKillsHalfASecondLaterAndTheHeroTumbles) {
    frames(40);
    ASSERT_TRUE(player->flying_to_flower());
    const Vec3 at = hero->position();
    hero->send_trigger_enter(zone("Frog", tag::monster));
    EXPECT_TRUE(player->IsDead());
    EXPECT_TRUE(hero->get_component<Collider>()->is_trigger()) << "the hero falls through everything";
    EXPECT_FALSE(flowerBody->active_self());
    frames(frames_for(0.45f));
    EXPECT_EQ(lives(), 3) << "the life goes 0.5 s later";
    frames(frames_for(0.1f));
    EXPECT_EQ(lives(), 2);
    // Tumbling in place of flying: no step towards the flower (the body keeps its own speed).
    EXPECT_NEAR(hero->position().z, at.z, 1e-3f);
    const Quat before = hero->rotation();
    frames(1);
    const Quat expected = before * Quat::euler(10, 0, 0) * Quat::euler(0, -2, 0);
    EXPECT_GT(std::abs(dot(hero->rotation(), expected)), 0.9999f)
        << hero->rotation().euler_angles().x << " " << hero->rotation().euler_angles().y << " vs "
        << expected.euler_angles().x << " " << expected.euler_angles().y << " from " << before.euler_angles().x << " "
        << before.euler_angles().y;
    // A second monster while tumbling changes nothing.
    hero->send_trigger_enter(zone("Frog2", tag::monster2));
    frames(frames_for(1));
    EXPECT_EQ(lives(), 2);
}

TEST_F(FlowerHeroTest, AMonsterThenAFallZoneCostsOneLife) {
    reach_flower();
    hero->send_trigger_enter(zone("Frog", tag::boss_frog));
    frames(frames_for(0.2f));
    hero->send_trigger_enter(zone("Fall", tag::fall));
    frames(frames_for(1));
    EXPECT_EQ(lives(), 2);
    EXPECT_EQ(store().get_int(names::key::life), 2);
}

TEST_F(FlowerHeroTest, AFallZoneKillsAtOnce) {
    reach_flower();
    hero->send_trigger_enter(zone("Fall", tag::fall));
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(lives(), 2);
    EXPECT_TRUE(flowerBody->active_self()) << "only a monster knocks the flower away";
    hero->send_trigger_enter(zone("Fall2", tag::fall));
    EXPECT_EQ(lives(), 2);
}

TEST_F(FlowerHeroTest, ALifeBringsBackEveryMonsterHalfASecondLater) {
    reach_flower();
    frogs[0]->set_active(false);
    Collider& life = zone("Life", tag::life);
    hero->send_trigger_enter(life);
    frames(frames_for(0.45f));
    EXPECT_FALSE(frogs[0]->active_self());
    EXPECT_FALSE(frogs[2]->active_self());
    frames(frames_for(0.1f));
    EXPECT_EQ(lives(), 4);
    for (Object* frog : frogs) EXPECT_TRUE(frog->active_self()) << frog->name;
    frames(1);
    EXPECT_EQ(stage.scene->find("Life"), nullptr) << "the pickup is gone";
}

struct FinishCase {
    const char* name;
    bool dies_first;
    bool by_collision;
};

class FlowerHeroFinishTest : public FlowerHeroTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FlowerHeroFinishTest, TheFinishRaisesTheHeroAndReportsOnceButNotForADeadHero) {
    const FinishCase& c = GetParam();
    reach_flower();
    if (c.dies_first) hero->send_trigger_enter(zone("Fall", tag::fall));
    Collider& finish = zone("Finish", tag::Finish);
    if (c.by_collision)
        hero->send_collision_enter({&finish.object(), &finish, {}, {}});
    else
        hero->send_trigger_enter(finish);
    frames(frames_for(1.2f));
    const bool won = !c.dies_first;
    EXPECT_EQ(player->finished(), won);
    EXPECT_EQ(stage.stageCompletePanel->active_self(), won);
    if (!won) return;
    EXPECT_NEAR(body->velocity().y, 4, 0.5f);
    EXPECT_EQ(log.count(c.by_collision ? "FINISH collision" : "FINISH : collider"), 1) << log.all();
    // A monster on the way up is harmless.
    hero->send_trigger_enter(zone("Frog", tag::monster));
    frames(frames_for(1));
    EXPECT_EQ(lives(), 3);
    EXPECT_EQ(store().get_int(names::key::getBurger), 0);
}

INSTANTIATE_TEST_SUITE_P(Finish, FlowerHeroFinishTest,
                         ::testing::Values(FinishCase{"Trigger", false, false}, FinishCase{"Collision", false, true},
                                           FinishCase{"DeadHero", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamburo::test

#pragma once
// A small stage for the hero's tests: a wide floor, the stick, the touch
// field, the main camera, the two dialog cameras and a wired stage controller
// holding 3 lives; spawn_hero() adds the hero with its capsule, rigid body,
// animator ("hero"), "MagicPlayer" particles (unless told not to) and five sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "engine/ui/widgets.h"
#include "game/names.h"
#include "game/player/player_full_controller.h"
#include "support/game_fixture.h"

namespace tamburo::test {

inline int frames_for(float seconds) { return static_cast<int>(std::lround(seconds / kGameFrame)); }

// A hero standing on a wide floor, with its stick, touch field, main camera,
// dialog cameras and five sounds; the stage holds 3 lives.
class HeroStageTest : public GameTest {
protected:
    void SetUp() override {
        store().set_int(names::key::life, 3);
        store().set_float(names::key::musicVolume, 0.5f);
        build_stage(stage_name());
        Scene& s = *stage.scene;
        box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        joystick = s.create("Joystick")->add_component<Joystick>();
        touch = s.create("TouchField")->add_component<TouchField>();
        camera = s.create("Main Camera");
        camera->tag = names::tag::MainCamera;
        camera->add_component<Camera>();
        cameraNpc = s.create("cameraNpc");
        cameraNpc->set_active(false);
        cameraPlayer = s.create("cameraPlayer");
        cameraPlayer->set_active(false);
    }

    // The scene the stage is named as (the stage controller has rules by scene name).
    virtual const char* stage_name() const { return "Game_1"; }

    // A solid box without a rigid body.
    Object* box(const std::string& name, Vec3 at, Vec3 size, const std::string& tag_name = "Untagged",
                bool trigger = false) {
        Object* o = stage.scene->create(name);
        o->tag = tag_name;
        o->set_position(at);
        auto* c = o->add_component<BoxCollider>();
        c->size = size;
        c->set_trigger(trigger);
        return o;
    }

    // The main camera sits at the hero's place plus `offset` and looks at the hero's place plus `look_lift`.
    void expect_camera_on_hero(Vec3 offset, Vec3 look_lift) {
        const Vec3 h = hero->position();
        const Vec3 c = camera->position();
        EXPECT_NEAR(c.x, h.x + offset.x, 1e-4f);
        EXPECT_NEAR(c.y, h.y + offset.y, 1e-4f);
        EXPECT_NEAR(c.z, h.z + offset.z, 1e-4f);
        const Vec3 look = (h + look_lift - c).normalized();
        const Vec3 f = camera->forward();
        EXPECT_NEAR(f.x, look.x, 1e-4f);
        EXPECT_NEAR(f.y, look.y, 1e-4f);
        EXPECT_NEAR(f.z, look.z, 1e-4f);
    }

    // An object that is only its tag, for contacts sent straight to the hero.
    Object* thing(const std::string& name, const std::string& tag_name) {
        Object* o = stage.scene->create(name);
        o->tag = tag_name;
        return o;
    }

    // The hero with its feet at `at`; without `burst` it has no attack particles.
    // Hero is PlayerFullController or one of its variants.
    template <class Hero = PlayerFullController>
    Hero* spawn_hero(Vec3 at = {0, 0, 0}, bool burst = true) {
        Scene& s = *stage.scene;
        hero = s.create(names::object::Player);
        hero->tag = names::tag::Player;
        hero->set_position(at);
        auto* capsule = hero->add_component<CapsuleCollider>();
        capsule->radius = 0.25f;
        capsule->height = 1;
        capsule->center = {0, 0.5f, 0};
        body = hero->add_component<Rigidbody>();
        body->freeze_rotation = true;
        body->settings_changed();
        animator = hero->add_component<Animator>();
        animator->controller = "hero";
        if (burst) {
            particles = s.create(names::object::MagicPlayer, hero)->add_component<ParticleSystem>();
            particles->rate = 50;
            particles->looping = true;
        }
        for (AudioSource** sfx : {&barrelSFX, &eatSFX, &lifeSFX, &jumpSFX, &attackSFX}) {
            *sfx = hero->add_component<AudioSource>();
            (*sfx)->clip = make_clip("sfx", 10);
        }
        Hero* typed = hero->add_component<Hero>();
        player = typed;
        player->LeftJoystick = joystick;
        player->TouchField = touch;
        player->cameraNpc = cameraNpc;
        player->cameraPlayer = cameraPlayer;
        player->barrelSFX = barrelSFX;
        player->eatSFX = eatSFX;
        player->lifeSFX = lifeSFX;
        player->jumpSFX = jumpSFX;
        player->attackSFX = attackSFX;
        return typed;
    }

    // Lets the hero settle on the floor.
    void settle() { frames(30); }
    void run_for(float seconds) { frames(frames_for(seconds)); }
    Vec3 velocity() const { return body->velocity(); }
    bool dead() const { return animator->get_bool(names::param::dead); }
    int lives() const { return stage.control->life; }

    Joystick* joystick = nullptr;
    TouchField* touch = nullptr;
    Object* camera = nullptr;
    Object *cameraNpc = nullptr, *cameraPlayer = nullptr;
    Object* hero = nullptr;
    PlayerFullController* player = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    ParticleSystem* particles = nullptr;
    AudioSource *barrelSFX = nullptr, *eatSFX = nullptr, *lifeSFX = nullptr, *jumpSFX = nullptr, *attackSFX = nullptr;
};

}  // namespace tamburo::test

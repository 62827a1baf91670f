/*
 * Turns trigger contacts into score: an entering object with the eat tag plays the sound, adds one
 * point through GameControl::current, which must be set by then, and is destroyed. Other objects
 * pass untouched.
 */
#include "game/flow/player_control_stage_completed.h"

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/flow/game_control.h"
#include "game/names.h"

namespace tamburo {

void PlayerControlStageCompleted::reflect(Reflector& r) { r.field("eatSFX", eatSFX); }

// Without its sound the collector eats in silence.
AudioSource* PlayerControlStageCompleted::Sound() { return optional(eatSFX, "burgers are eaten without a sound"); }

void PlayerControlStageCompleted::start() {
    if (AudioSource* sfx = Sound()) sfx->stop();
}

// Reads the saved volume every frame, so a moved slider is heard without a scene reload.
void PlayerControlStageCompleted::update() {
    if (AudioSource* sfx = Sound()) sfx->set_volume(engine().store().get_float(names::key::musicVolume));
}

void PlayerControlStageCompleted::on_trigger_enter(Collider& other) {
    Object& burger = other.object();
    if (burger.tag != names::tag::eat) return;
    if (AudioSource* sfx = Sound()) sfx->play();
    GameControl::current->AddScore(1);
    burger.destroy();
}

}  // namespace tamburo

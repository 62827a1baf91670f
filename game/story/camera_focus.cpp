/*
 * Keeps the story scene's clock and gives other scripts their way to its cameras. start publishes
 * the instance through `current` whatever the scene, while the button sequence and the countdown
 * run only in the story scene. The countdown and the button's action both end in the same load of
 * the main menu.
 */
#include "game/story/camera_focus.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/widgets.h"
#include "game/names.h"

namespace tamburo {

void CameraFocus::start() {
    current = this;
    if (scene().name() != names::scene::TamburoStory) return;
    // A scene without the button skips the sequence as well, so ShowNextStory can use the handle
    // directly.
    if (Button* button = optional(nextStory, "the story can only end by its timer")) {
        button->object().set_active(false);
        run(ShowNextStory());
    }
}

Sequence CameraFocus::ShowNextStory() {
    co_await wait(kButtonDelay);
    nextStory->object().set_active(true);
}

void CameraFocus::update() {
    if (scene().name() != names::scene::TamburoStory) return;
    // Scaled time: a time scale of 0 holds the story.
    time = timeLeft - static_cast<float>(engine().time.time_since_level_load);
    // A frame seldom lands on exactly 0: 75 - 75.01 gives -0.01, which ends the story too.
    if (time <= 0) engine().load_scene(names::scene::MainMenu);
}

void CameraFocus::ToMainMenu() { engine().load_scene(names::scene::MainMenu); }

void CameraFocus::reflect(Reflector& r) {
    r.field("camera3", camera3);
    r.field("camera4", camera4);
    r.field("camera5", camera5);
    r.field("camera6", camera6);
    r.field("camera7", camera7);
    r.field("camera8", camera8);
    r.field("camera9", camera9);
    r.field("cameraHelicopter2", cameraHelicopter2);
    r.field("cameraHelicopter1", cameraHelicopter1);
    r.field("nextStory", nextStory);
    r.op("ToMainMenu", &CameraFocus::ToMainMenu);
}

}  // namespace tamburo

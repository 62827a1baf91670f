#pragma once
// A fixture for game tests: an engine with the store in memory, scripted
// adverts, the network forced online, captured log lines, and a stage built by
// hand around a wired stage controller (panels, texts, slider, button, music).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/flow/game_control.h"
#include "support/log_capture.h"

namespace tamburo::test {

inline constexpr float kGameFrame = 1.0f / 60.0f;

// What build_stage made. Panels and timed objects start inactive, as a stage's
// scene file has them; the continue button starts active inside its panel.
struct Stage {
    Scene* scene = nullptr;
    GameControl* control = nullptr;
    Object *stageCompletePanel = nullptr, *gameOverPanel = nullptr, *gameControlPanel = nullptr,
           *dialogControlPanel = nullptr, *connectionPanel = nullptr, *pausePnl = nullptr, *optionPnl = nullptr;
    Object *objSphere = nullptr, *objSphere1 = nullptr, *objSphere2 = nullptr;
    Text *scoreCountTxt = nullptr, *lifeTxt = nullptr, *timeTxt = nullptr;
    Slider* timeSlider = nullptr;
    Button* btnContinue = nullptr;
    AudioSource* bgmSource = nullptr;
    std::shared_ptr<AudioClip> gameClip, gameOverClip, gameFinishClip, barrellClip;
};

class GameTest : public ::testing::Test {
protected:
    GameTest();
    // The game on another content folder (a copy with a file changed or left out).
    explicit GameTest(const std::filesystem::path& content_dir);
    ~GameTest() override;

    ProgressStore& store() { return engine.store(); }
    ScriptedAdverts& adverts();
    void set_online(bool online) { engine.network().force(online); }
    // Runs n frames of dt seconds each.
    void frames(int n = 1, float dt = kGameFrame);

    // Starts an empty scene named scene_name holding a wired GameControl
    // (gameTime 60). Nothing has run yet: the controller starts on the next frame.
    Stage& build_stage(const std::string& scene_name = "Game_1");

    // A clip of `seconds` of silence, named for messages.
    static std::shared_ptr<AudioClip> make_clip(const std::string& name, float seconds = 1.0f);

    LogCapture log;
    Engine engine;
    Stage stage;
};

}  // namespace tamburo::test

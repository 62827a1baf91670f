// The trace tells a run's story by itself: a run of the first stage that dies,
// continues, finishes, goes on to the training stage and pauses there shows
// each scene's camera, the panels shown and hidden, and the time scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

using json = nlohmann::json;

TEST(TraceE2E, ARunThatDiesContinuesAndPausesIsToldByItsTrace) {
    // game1_continue.txt, then a pause in the training stage before the trainer reaches its first zone.
    std::string script;
    for (const char* line :
         {"0.1 click Canvas/DialogPanel/Next", "0.15 click Canvas/DialogPanel/Next",
          "0.2 click Canvas/DialogPanel/Next", "0.25 click Canvas/DialogPanel/Next",
          "0.3 click Canvas/DialogPanel/Next", "0.5 stick 0 1", "3.7 click Canvas/Controls/JumpButton", "9.5 stick 1 0",
          "9.8 stick -0.6 0.8", "10.2 stick -1 0", "12.8 release", "13.5 click Canvas/DeathPanel/Continue",
          "14.0 stick 0 1", "16.95 click Canvas/Controls/AttackButton", "22.0 click Canvas/StageCompletePanel/Next",
          "22.6 pause on", "22.9 pause off", "23.0 expect scene LearnSkill", "23.0 quit"})
        script += std::string(line) + "\n";
    TempDir dir("tamburo-trace-run");
    dir.write("run.txt", script);
    const Playthrough run = play_headless({"--scene", "Game_1", "--script", (dir / "run.txt").string()},
                                          [](ProgressStore& store) { store.set_int("life", 3); });
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    std::vector<std::string> story;
    for (const auto& e : run.events) {
        const std::string kind = e.value("event", "");
        if (kind == "scene")
            story.push_back("scene " + e.value("name", ""));
        else if (kind == "camera")
            story.push_back("camera " + e.value("path", ""));
        else if (kind == "panel")
            story.push_back(std::string(e.value("active", false) ? "show " : "hide ") + e.value("path", ""));
        else if (kind == "timescale")
            story.push_back("timescale " + std::to_string(e.value("value", -1.0)));
        else if (kind == "expect")
            story.push_back("expect " + std::to_string(e.value("line", 0)) +
                            (e.value("ok", false) ? " ok" : " failed"));
    }
    const std::vector<std::string> want = {
        "scene Game_1",
        "camera Main Camera",
        "show Canvas/HUD",
        "show Canvas/Controls",
        "camera DialogCameras/CameraNpc",  // the guide's dialog: line 1 on the guide
        "show Canvas/DialogPanel",
        "camera DialogCameras/CameraPlayer",
        "camera DialogCameras/CameraNpc",
        "camera DialogCameras/CameraPlayer",
        "camera DialogCameras/CameraNpc",
        "camera Main Camera",  // closed
        "hide Canvas/DialogPanel",
        "show Canvas/DeathPanel",  // the fall
        "hide Canvas/DeathPanel",  // Continue
        "show Canvas/StageCompletePanel",
        "scene LoadScenes",
        "camera Main Camera",
        "show Canvas/Picture",
        "show Canvas/Title",
        "show Canvas/LoadingText",
        "show Canvas/ProgressBar",
        "scene LearnSkill",
        "camera Main Camera",
        "show Canvas/HUD",
        "show Canvas/Controls",
        "timescale 0.000000",  // paused
        "show Canvas/PausePanel",
        "timescale 1.000000",
        "hide Canvas/PausePanel",
        "expect 18 ok",
    };
    EXPECT_EQ(story, want) << run.describe();
}

}  // namespace
}  // namespace tamburo::test

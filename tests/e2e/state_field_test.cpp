// A scene or prefab may set the design fields of a behaviour, never the state
// the behaviour keeps while it runs: the loader refuses the file, naming it,
// the object and the field, and the run ends with the content error (3).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

using json = nlohmann::json;

// Returns a reference into doc, not a copy, so what a case writes through it ends up in the JSON
// that is dumped back to the content folder.
json& object_named(json& doc, const std::string& name) {
    for (auto& o : doc["objects"])
        if (o.value("name", "") == name) return o;
    ADD_FAILURE() << "no object \"" << name << "\": update this test";
    // Static so the reference outlives the call. ADD_FAILURE does not stop the test, so the
    // caller's edit still runs; it lands here and leaves doc without the change.
    static json none;
    return none;
}

TEST(StateFields, ASceneOrPrefabThatSetsStateIsRefusedNamingFileObjectAndField) {
    struct Case {
        const char* name;
        // Has to be a scene that loads the edited file, or the bad field is never read.
        const char* scene;
        const char* file;  // the file edited, under content/
        std::function<void(json&)> edit;
        const char* object;  // as the error names it
        const char* field;
    };
    const Case cases[] = {
        {"the hero's waiting attack, by a scene's override", "Game_1", "scenes/Game_1.json",
         [](json& d) {
             // operator[] creates each missing level as an object, so the scene needs no override
             // for the hero beforehand.
             object_named(d, "Player")["overrides"]["."]["set"]["PlayerFullController"]["attackBool"] = true;
         },
         "\"Player\"", "PlayerFullController.attackBool"},
        {"the hero's jump count, by its prefab", "Game_2", "prefabs/hero.json",
         [](json& d) { d["components"].back()["jump"] = 1; }, "\"Player\"", "PlayerFullController.jump"},
        {"the hero's death, by a scene's component", "Game_8", "scenes/Game_8.json",
         [](json& d) {
             for (auto& c : object_named(d, "Player")["components"])
                 if (c["type"] == "PlayerControllerEndlessRun") c["dead"] = true;
         },
         "\"Player\"", "PlayerControllerEndlessRun.dead"},
        {"the boss's phase, by a scene's override", "Game_4", "scenes/Game_4.json",
         [](json& d) {
             // Found by prefab, not name; the empty default lets objects without a prefab key pass
             // by.
             for (auto& o : d["objects"])
                 if (o.value("prefab", "") == "boss_frog") o["overrides"]["."]["set"]["BossFrog"]["phase"] = 1;
         },
         "\"BossFrog\"", "BossFrog.phase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's edit from causing the next case's refusal.
        TempDir content("tamburo-state-field");
        std::filesystem::copy(TAMBURO_CONTENT_DIR, content.path(), std::filesystem::copy_options::recursive);
        const auto file = content.path() / c.file;
        json doc = json::parse(read_file(file));
        c.edit(doc);
        content.write(c.file, doc.dump());

        PlaySetup setup;
        setup.content = content.path();
        // The frame limit ends the run even if the loader accepts the file, so a missing refusal
        // shows up as a wrong exit code.
        Playthrough run = play_headless({"--scene", c.scene, "--frames", "5"}, setup);
        EXPECT_EQ(run.exit_code, 3) << run.describe();
        EXPECT_NE(run.output.find(c.file), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.object), std::string::npos) << run.output;
        // The closing quote makes the match exact: "PlayerFullController.jump" would not be
        // satisfied by a longer field name that starts the same way.
        EXPECT_NE(run.output.find(std::string("field \"") + c.field + "\""), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("runtime state"), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace tamburo::test

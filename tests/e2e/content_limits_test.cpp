// Content that keeps every value inside its declared range can still ask for
// more than a frame can do, or never end loading: the loader holds each scene
// to budgets (particles, spheres and bodies alive at once; objects made) and
// refuses a prefab that reaches itself, at once, as content errors (exit 3)
// that name the file, the object and the field. The game's own scenes fit
// their budgets with room to spare.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/scene_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The use is measured on the scene the engine has just loaded, so a failed load stops the whole
// test: the scenes after it in the list are then not measured.
TEST(ContentLimits, EveryShippedSceneFitsItsBudgetsWithRoom) {
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    const SceneBudgets& most = scene_budgets();
    for (const std::string& name : engine.scene_names()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine.load_scene_now(name)) << engine.last_content_error();
        const SceneBudgets use = budget_use(*engine.scene());
        std::printf("%-14s particles %6.0f  spheres %5.0f  bodies %5.0f  objects %5.0f\n", name.c_str(), use.particles,
                    use.spheres, use.bodies, use.objects);
        // Room: a scene may grow to twice what it holds before it meets a budget.
        EXPECT_LE(2 * use.particles, most.particles);
        // With the sphere budget of 2000 quoted in the errors below, a shipped scene passes with
        // up to 1000 spheres.
        EXPECT_LE(2 * use.spheres, most.spheres);
        EXPECT_LE(2 * use.bodies, most.bodies);
        EXPECT_LE(2 * use.objects, most.objects);
    }
}

// An object entry holding one component.
json one(const std::string& name, json component) {
    // The explicit json::array keeps "components" a list even though it holds a single entry.
    return {{"name", name}, {"components", json::array({std::move(component)})}};
}

// Each case writes a scene called "Case" into its own directory, loads it in process and compares
// how the error begins, so a change to a budget or to the wording of an error has to be made here
// too.
TEST(ContentLimits, AScenePastABudgetIsRefusedNamingTheFieldThatTakesItOver) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> make;  // writes scenes/Case.json and its prefabs
        std::string error;                         // how the error begins
    } cases[] = {
        {"a million colliding particles",
         [](const TempDir& content) {
             // The cap decides the count: rate times lifetime would be 1e11 particles, yet the
             // error expects 1000000, the value of maxParticles, and names that field.
             json scene = {{"objects", json::array({one("Storm", {{"type", "ParticleSystem"},
                                                                  {"rate", 1e6},
                                                                  {"burst", 1000000},
                                                                  {"maxParticles", 1000000},
                                                                  {"lifetime", 1e5},
                                                                  {"collision", true}})})}};
             content.write("scenes/Case.json", scene.dump());
         },
         "scenes/Case.json: object \"Storm\": field \"ParticleSystem.maxParticles\": the scene's particles alive at "
         "once would reach 1000000, over the budget of 10000"},
        {"sphere bursts at the largest cube",
         [](const TempDir& content) {
             // The bursts name this object in their sphereTransform, so it is part of the scene.
             json objects = json::array({{{"name", "Spheres"}}});
             // One burst is 16 * 16 * 16 = 4096 spheres, already over 2000, so the error names
             // Burst0 and its count leaves out the other two.
             for (int i = 0; i < 3; ++i)
                 objects.push_back(
                     one("Burst" + std::to_string(i),
                         {{"type", "SphereExplosion"}, {"sphereInRow", 16}, {"sphereTransform", "Spheres"}}));
             content.write("scenes/Case.json", json({{"objects", objects}}).dump());
         },
         "scenes/Case.json: object \"Burst0\": field \"SphereExplosion.sphereInRow\": the scene's spheres alive at "
         "once would reach 4096, over the budget of 2000"},
        {"a wall of colliders",
         [](const TempDir& content) {
             json objects = json::array();
             // Each collider counts as one body. Brick0 to Brick1999 fill the budget exactly, and
             // Brick2000, the 2001st, is the one refused.
             for (int i = 0; i < 2001; ++i)
                 objects.push_back(one("Brick" + std::to_string(i), {{"type", "BoxCollider"}}));
             content.write("scenes/Case.json", json({{"objects", objects}}).dump());
         },
         "scenes/Case.json: object \"Brick2000\": field \"BoxCollider.isTrigger\": the scene's bodies alive at "
         "once would reach 2001, over the budget of 2000"},
        {"prefabs that double at every level",
         [](const TempDir& content) {
             // A level holds itself and two of the level below: 1 object at level 0, 3 at level 1,
             // 7 at level 2, and 2^41 - 1, about 2.2 million million, at level 40. Forty-one tiny
             // files ask for that, so the refusal must come without making the objects first.
             content.write("prefabs/level0.json", R"({"name": "Leaf"})");
             for (int i = 1; i <= 40; ++i) {
                 const std::string below = "level" + std::to_string(i - 1);
                 // The doubled braces make two separate objects in an array. With one pair fewer,
                 // the two "prefab" pairs would merge into a single object and nothing would
                 // double.
                 content.write("prefabs/level" + std::to_string(i) + ".json",
                               json({{"name", "L"}, {"children", {{{"prefab", below}}, {{"prefab", below}}}}}).dump());
             }
             content.write("scenes/Case.json", R"({"objects": [{"prefab": "level40"}]})");
         },
         "scenes/Case.json: field \"objects\": the scene would make "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir content("tamburo-limits");
        c.make(content);
        Engine engine({content.path(), "", 1, true});
        // The clock starts after the files are written and the engine is built, so the limit
        // covers the load and not the setup.
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(engine.load_scene_now("Case"));
        // rfind from position 0 can match only at the start, which makes this a "begins with"
        // check. The prefab case relies on it, as its expected text stops before the count.
        EXPECT_EQ(engine.last_content_error().rfind(c.error, 0), 0u) << engine.last_content_error();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "not refused at once";
    }
}

// The game's content with one scene file replaced.
fs::path content_with(const TempDir& dir, const std::string& scene, const std::string& text) {
    // The copy is made of symbolic links, except for a real "scenes" directory whose files are
    // linked one by one. The links keep the path as given, so TAMBURO_CONTENT_DIR has to be
    // absolute for them to resolve.
    const fs::path content = dir / "content";
    for (const auto& entry : fs::directory_iterator(TAMBURO_CONTENT_DIR)) {
        const auto name = entry.path().filename();
        if (name != "scenes") {
            // Directory order is unspecified, so either branch may come first and each creates the
            // directories it needs.
            fs::create_directories(content);
            fs::create_symlink(entry.path(), content / name);
            continue;
        }
        fs::create_directories(content / "scenes");
        // The replaced scene must not be linked: the write below would follow the link and
        // overwrite the game's own file.
        for (const auto& inner : fs::directory_iterator(entry.path()))
            if (inner.path().filename() != scene + ".json")
                fs::create_symlink(inner.path(), content / "scenes" / inner.path().filename());
    }
    std::ofstream(content / "scenes" / (scene + ".json")) << text;
    return content;
}

TEST(ContentLimits, TheRunnerRefusesAStormStageAndAPrefabLoopAsContentErrors) {
    // "Game_8" with its three sphere bursts at the largest cube.
    json game8 = json::parse(read_file(fs::path(TAMBURO_CONTENT_DIR) / "scenes" / "Game_8.json"));
    int bursts = 0;
    // A std::function, because the lambda calls itself by name to reach nested children. It takes
    // entries by reference, so the edits land in game8 itself.
    std::function<void(json&)> raise = [&](json& entry) {
        if (auto cs = entry.find("components"); cs != entry.end())
            for (auto& c : *cs)
                if (c.value("type", "") == "SphereExplosion") {
                    c["sphereInRow"] = 16;
                    ++bursts;
                }
        if (auto ch = entry.find("children"); ch != entry.end())
            for (auto& child : *ch) raise(child);
    };
    for (auto& o : game8["objects"]) raise(o);
    // Stops here if the scene file no longer holds three bursts of its own, since the run below
    // would then test something else.
    ASSERT_EQ(bursts, 3);
    TempDir storm("tamburo-storm");
    const fs::path content = content_with(storm, "Game_8", game8.dump());
    // The frame count ends the run even if the scene is wrongly accepted, so the test fails on the
    // exit code instead of hanging.
    ProcessResult run = run_process({TAMBURO_TAMBURO_EXE, "--headless", "--content", content.string(), "--data-dir",
                                     (storm / "data").string(), "--scene", "Game_8", "--frames", "60"});
    EXPECT_EQ(run.exit_code, 3) << run.output;
    EXPECT_NE(run.output.find("field \"SphereExplosion.sphereInRow\": the scene's spheres alive at once"),
              std::string::npos)
        << run.output;

    TempDir loop("tamburo-loop");
    loop.write("scenes/Loop.json", R"({"objects": [{"prefab": "loop"}]})");
    // Two references make the loop double at each level as well, so it could also run into the
    // object budget. The message checked below shows that the loop itself was the reason for the
    // refusal.
    loop.write("prefabs/loop.json", R"({"children": [{"prefab": "loop"}, {"prefab": "loop"}]})");
    run = run_process({TAMBURO_TAMBURO_EXE, "--headless", "--content", loop.path().string(), "--data-dir",
                       (loop / "data").string(), "--scene", "Loop", "--frames", "60"});
    EXPECT_EQ(run.exit_code, 3) << run.output;
    EXPECT_NE(run.output.find("prefab \"loop\" includes itself (loop > loop)"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tamburo::test

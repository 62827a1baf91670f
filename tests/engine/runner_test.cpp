// The headless runner: its flags, its input scripts, and whole runs of the
// tamburo program with their exit codes and traces.
#include "app/runner/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/script.h"
#include "app/runner/trace.h"
#include "engine/core/behaviour.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "engine/ui/input.h"
#include "support/engine_fixture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tamburo {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// --- flags --------------------------------------------------------------------------------

struct ArgsCase {
    std::vector<std::string> args;
    const char* error;  // a part of the usage error; nullptr when the flags are good
};

bool parse(const std::vector<std::string>& args, RunOptions& o, std::string& error, bool& help) {
    std::vector<std::string> all = {"tamburo"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    return parse_args(static_cast<int>(argv.size()), argv.data(), o, error, help);
}

TEST(RunnerFlags, GoodAndBadCommandLines) {
    const ArgsCase cases[] = {
        {{}, nullptr},
        {{"--headless", "--scene", "Game_1", "--frames", "10", "--dt", "0.02"}, nullptr},
        {{"--script", "a.txt", "--trace", "t.jsonl", "--data-dir", "d", "--content", "c", "--seed", "7"}, nullptr},
        {{"--network", "offline"}, nullptr},
        {{"--frames", "0"}, nullptr},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames takes a whole number"},
        {{"--frames", "1.5"}, "--frames takes a whole number"},
        {{"--frames", "-3"}, "--frames takes a whole number"},
        {{"--dt", "0"}, "--dt takes seconds"},
        {{"--dt", "2"}, "--dt takes seconds"},
        {{"--dt", "nan"}, "--dt takes seconds"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--seed", "4294967296"}, "--seed takes a whole number"},
        {{"--network", "maybe"}, "--network takes online or offline"},
        {{"--scene"}, "--scene needs a value"},
        {{"--fast"}, "unknown option --fast"},
        {{"Game_1"}, "unknown option Game_1"},
    };
    for (const ArgsCase& c : cases) {
        RunOptions o;
        std::string error;
        bool help = false;
        bool ok = parse(c.args, o, error, help);
        std::string shown;
        for (auto& a : c.args) shown += a + " ";
        if (!c.error) {
            EXPECT_TRUE(ok) << shown << ": " << error;
        } else {
            EXPECT_FALSE(ok) << shown;
            EXPECT_NE(error.find(c.error), std::string::npos) << shown << ": " << error;
        }
    }
}

TEST(RunnerFlags, ValuesLandInTheOptionsAndDefaultsAreSet) {
    RunOptions o;
    std::string error;
    bool help = false;
    ASSERT_TRUE(parse({}, o, error, help));
    EXPECT_EQ(o.scene, "");
    EXPECT_EQ(o.frames, -1);
    EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60.0);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_FALSE(o.network.has_value()) << "the runner reads no flag as online";
    EXPECT_FALSE(help);

    ASSERT_TRUE(parse({"--headless", "--scene", "Game_1", "--frames", "120", "--dt", "0.02", "--seed", "42",
                       "--network", "offline", "--data-dir", "d", "--help"},
                      o, error, help));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "Game_1");
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.network, std::optional<bool>(false));
    EXPECT_EQ(o.data_dir, "d");
    EXPECT_TRUE(help);
}

// --- input scripts -------------------------------------------------------------------------

TEST(RunnerScript, GoodLinesParseAndSortByTime) {
    Script s;
    std::string error;
    ASSERT_TRUE(
        parse_script("# a comment line\n"
                     "\n"
                     "2.5 click Canvas/Game Over/Retry   # paths keep their spaces\n"
                     "0 stick 0.5 -1\n"
                     "1 key space down\n"
                     "1 key space up\n"
                     "1.25 call GameControl.MinLife 1\n"
                     "3 pointer click 10 20 Canvas/Area\n"
                     "3 slider Canvas/Volume 0.25\n"
                     "3 toggle Canvas/Sound off\n"
                     "4 pause on\n"
                     "4 network offline\n"
                     "4 ad skipped\n"
                     "4 release\n"
                     "4 drag 3 4\n"
                     "9 quit\n",
                     s, error))
        << error;
    ASSERT_EQ(s.commands.size(), 14u);
    std::vector<std::string> order;
    for (auto& c : s.commands) order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"stick", "key", "key", "call", "click", "pointer", "slider", "toggle",
                                               "pause", "network", "ad", "release", "drag", "quit"}));
    EXPECT_EQ(s.commands[1].args, (std::vector<std::string>{"space", "down"})) << "equal times keep file order";
    EXPECT_EQ(s.commands[4].line, 3);
    EXPECT_DOUBLE_EQ(s.commands[4].at, 2.5);
}

TEST(RunnerScript, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"stick 0 0", "starts with a time"},
        {"-1 quit", "zero or more"},
        {"nan quit", "starts with a time"},
        {"inf quit", "starts with a time"},
        {"1e999 quit", "starts with a time"},
        {"1", "a command follows the time"},
        {"1 jump", "unknown command \"jump\""},
        {"1 quit now", "wrong number of arguments"},
        {"1 stick 1", "wrong number of arguments"},
        {"1 stick left 1", "two numbers"},
        {"1 stick 1e999 0", "two numbers"},
        {"1 drag 1 x", "two numbers"},
        {"1 key space sideways", "down|up"},
        {"1 pointer tap 1 2 Area", "pointer click|begin-drag|end-drag"},
        {"1 pointer click x 2 Area", "pointer click|begin-drag|end-drag"},
        {"1 slider Canvas/Volume loud", "slider PATH VALUE"},
        {"1 slider Canvas/Volume 1e999", "slider PATH VALUE"},
        {"1 toggle Canvas/Sound maybe", "toggle PATH on|off"},
        {"1 pause sometimes", "pause on|off"},
        {"1 network cable", "network online|offline"},
        {"1 ad watched", "ad finished|skipped|failed|unready"},
        {"1 call MinLife", "call Class.Operation"},
        {"1 call .MinLife", "call Class.Operation"},
        {"1 call GameControl.", "call Class.Operation"},
        {"1 click", "wrong number of arguments"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(parse_script(std::string("0 quit\n# fine so far\n") + c.line + "\n", s, error)) << c.line;
        EXPECT_NE(error.find("script line 3: "), std::string::npos) << c.line << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
    }
}

class RnTarget : public Behaviour {
    TAMBURO_COMPONENT(RnTarget)
public:
    int total = 0;
    float last_float = 0;
    std::string last_text;
    void Add(int n) { total += n; }
    void Scale(float f) { last_float = f; }
    void Say(const std::string& s) { last_text = s; }
    void reflect(Reflector& r) override {
        r.op("Add", &RnTarget::Add);
        r.op("Scale", &RnTarget::Scale);
        r.op("Say", &RnTarget::Say);
    }
};

class ScriptPlayerTest : public test::EngineTest {
protected:
    void play(const std::string& text, int frames_to_run) {
        Script s;
        std::string error;
        ASSERT_TRUE(parse_script(text, s, error)) << error;
        player = std::make_unique<ScriptPlayer>(std::move(s));
        engine.on_input = [this] { player->feed(engine); };
        for (int i = 0; i < frames_to_run && !player->quit_requested(); ++i) engine.tick(test::kFrame);
    }
    std::unique_ptr<ScriptPlayer> player;
};

TEST_F(ScriptPlayerTest, CommandsRunInTheFrameTheirTimeIsReached) {
    auto* target = scene->create("T")->add_component<RnTarget>();
    bool space_down_seen = false;
    struct Watch : Behaviour {
        bool* seen = nullptr;
        const char* type_name() const override { return "RnWatch"; }
        void update() override {
            if (engine().input().key_down("space")) *seen = true;
        }
    };
    scene->find("T")->add_component<Watch>()->seen = &space_down_seen;
    play(
        "0.5 call RnTarget.Add 2\n"
        "0.5 call RnTarget.Add 3\n"
        "0.5 call RnTarget.Scale 0.25\n"
        "0.5 call RnTarget.Say hello there\n"
        "0.75 key space down\n"
        "1.0 quit\n"
        "2.0 call RnTarget.Add 100\n",
        1000);
    EXPECT_EQ(target->total, 5);
    EXPECT_FLOAT_EQ(target->last_float, 0.25f);
    EXPECT_EQ(target->last_text, "hello there");
    EXPECT_TRUE(space_down_seen) << "input fed before the frame's update";
    EXPECT_TRUE(player->quit_requested());
    EXPECT_EQ(engine.time.frame_count, 60) << "1.0 s at 60 frames a second";
}

TEST_F(ScriptPlayerTest, CommandsThatCannotActAreLoggedAndThePlayGoesOn) {
    auto* target = scene->create("T")->add_component<RnTarget>();
    play(
        "0 call Nobody.Add 1\n"
        "0 call RnTarget.Subtract 1\n"
        "0 call RnTarget.Add 99999999999999999999\n"
        "0.1 call RnTarget.Add 4\n",
        30);
    EXPECT_EQ(log.count("script line 1 (call): no live Nobody"), 1) << log.all();
    EXPECT_EQ(log.count("script line 2 (call): RnTarget has no operation \"Subtract\""), 1) << log.all();
    EXPECT_EQ(target->total, 4) << "a number too large for a whole number does not add garbage";
}

TEST_F(ScriptPlayerTest, PlatformCommandsReachTheirServices) {
    struct PauseWatch : Behaviour {
        std::vector<bool> seen;
        const char* type_name() const override { return "RnPauseWatch"; }
        void on_application_pause(bool paused) override { seen.push_back(paused); }
    };
    auto* watch = scene->create("W")->add_component<PauseWatch>();
    auto& adverts = dynamic_cast<ScriptedAdverts&>(engine.adverts());
    play(
        "0.1 network offline\n"
        "0.1 ad unready\n"
        "0.1 pause on\n"
        "0.2 pause off\n",
        5);
    EXPECT_TRUE(engine.network().online()) << "nothing before its time";
    frames(10);
    EXPECT_FALSE(engine.network().online());
    EXPECT_FALSE(adverts.is_ready("rewardedVideo"));
    EXPECT_EQ(watch->seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(engine.app().paused());
}

// --- the trace ------------------------------------------------------------------------------------

// Lines of a trace file as JSON.
std::vector<json> read_trace(const fs::path& file);
std::vector<json> events(const std::vector<json>& trace, const std::string& kind);

TEST(RunnerTrace, EveryEventIsOneJsonLineWithFrameAndTime) {
    test::TempDir dir("tamburo-trace");
    test::LogCapture log;
    Engine engine({dir.path(), "", 1, true});
    {
        Trace trace(engine, (dir / "trace.jsonl").string());
        ASSERT_TRUE(trace.ok());
        engine.start_empty_scene("Stage");
        engine.tick(0.5f);
        engine.store().set_int("myBurger", 3);
        engine.store().set_float("volume", 0.25f);
        engine.store().set_string("NameScene", "Game_2");
        Log::warning("something odd");
        engine.adverts().show("Banner_Android");
        trace.end();
    }
    auto t = read_trace(dir / "trace.jsonl");
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0], (json{{"frame", 0}, {"t", 0.0}, {"event", "scene"}, {"name", "Stage"}}));
    EXPECT_EQ(t[1],
              (json{{"frame", 1}, {"t", 0.5}, {"event", "store"}, {"key", "myBurger"}, {"type", "int"}, {"value", 3}}));
    EXPECT_EQ(t[2]["type"], "float");
    EXPECT_EQ(t[2]["value"], 0.25);
    EXPECT_EQ(t[3]["type"], "string");
    EXPECT_EQ(t[3]["value"], "Game_2");
    EXPECT_EQ(t[4],
              (json{{"frame", 1}, {"t", 0.5}, {"event", "log"}, {"level", "warning"}, {"text", "something odd"}}));
    EXPECT_EQ(t[5], (json{{"frame", 1}, {"t", 0.5}, {"event", "ad"}, {"placement", "Banner_Android"}}));
    EXPECT_EQ(t[6], (json{{"frame", 1},
                          {"t", 0.5},
                          {"event", "end"},
                          {"scene", "Stage"},
                          {"frames", 1},
                          {"store", {{"myBurger", 3}, {"volume", 0.25}, {"NameScene", "Game_2"}}}}));
    // Gone with the trace: later events write nothing and call nothing that is freed.
    engine.store().set_int("myBurger", 4);
    engine.start_empty_scene("After");
    EXPECT_EQ(read_trace(dir / "trace.jsonl").size(), 7u);
}

// --- whole runs ---------------------------------------------------------------------------------

std::vector<json> read_trace(const fs::path& file) {
    std::vector<json> out;
    std::istringstream in(test::read_file(file));
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        if (!j.is_discarded()) out.push_back(j);
    }
    return out;
}

std::vector<json> events(const std::vector<json>& trace, const std::string& kind) {
    std::vector<json> out;
    for (auto& j : trace)
        if (j.value("event", "") == kind) out.push_back(j);
    return out;
}

class RunnerRun : public ::testing::Test {
protected:
    RunnerRun() {
        content.write("scenes/MainMenu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Camera"}]}]})");
        content.write("scenes/Alpha.json", R"({"objects": [{"name": "Alpha"}]})");
        content.write("scenes/Broken.json", R"({"objects": [{"name": "Stage", "components": [{"type": "Nope"}]}]})");
    }
    // Runs tamburo with the content, data and trace of this test, then `args`
    // (a later flag wins over an earlier one).
    test::ProcessResult run(std::vector<std::string> args) {
        std::vector<std::string> all = {TAMBURO_TAMBURO_EXE, "--headless",         "--content", content.path().string(),
                                        "--data-dir",        data.path().string(), "--trace",   trace_file().string()};
        all.insert(all.end(), args.begin(), args.end());
        return test::run_process(all);
    }
    fs::path trace_file() const { return out / "trace.jsonl"; }
    std::vector<json> trace() const { return read_trace(trace_file()); }

    test::TempDir content{"tamburo-content"};
    test::TempDir data{"tamburo-data"};
    test::TempDir out{"tamburo-out"};
};

TEST_F(RunnerRun, DefaultRunOpensMainMenuAndEndsAfterTheFramesAsked) {
    auto r = run({"--frames", "10"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto t = trace();
    ASSERT_GE(t.size(), 2u);
    auto scenes = events(t, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "MainMenu");
    EXPECT_EQ(scenes[0]["frame"], 0);
    EXPECT_EQ(scenes[0]["t"], 0.0);
    const json& end = t.back();
    EXPECT_EQ(end["event"], "end");
    EXPECT_EQ(end["frame"], 10);
    EXPECT_NEAR(end["t"].get<double>(), 10.0 / 60.0, 1e-6);
    EXPECT_EQ(end["scene"], "MainMenu");
    EXPECT_EQ(end["store"], json::object());
    EXPECT_TRUE(fs::exists(data / "progress.db")) << "the store lives in the data folder";
}

TEST_F(RunnerRun, WithoutMainMenuTheFirstSceneFileOpens) {
    fs::remove(content / "scenes/MainMenu.json");
    auto r = run({"--frames", "1"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto scenes = events(trace(), "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "Alpha");
}

TEST_F(RunnerRun, ScriptQuitEndsTheRunAndTheTimeStepIsTheOneAsked) {
    content.write("quit.txt", "0.5 quit\n");
    auto r = run({"--scene", "Alpha", "--dt", "0.05", "--script", (content / "quit.txt").string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto t = trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back()["event"], "end");
    EXPECT_EQ(t.back()["frames"], 10);
    EXPECT_EQ(t.back()["scene"], "Alpha");
}

TEST_F(RunnerRun, RunWithoutFramesOrQuitStopsAtThirtySixThousandFrames) {
    auto r = run({"--scene", "Alpha"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto t = trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back()["frames"], 36000);
}

TEST_F(RunnerRun, EndEventHoldsEveryStoredKeyAndValue) {
    {
        ProgressStore store(data.path());
        store.set_int("myBurger", 12);
        store.set_float("volume", 0.5f);
        store.set_string("NameScene", "Game_2");
    }
    auto r = run({"--frames", "2"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto t = trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back()["store"], (json{{"myBurger", 12}, {"volume", 0.5}, {"NameScene", "Game_2"}}));
}

TEST_F(RunnerRun, DamagedProgressFileIsMovedAsideAndTheRunGoesOn) {
    data.write("progress.db",
               std::string("this is not a database, just a damaged save file ") + std::string(4096, 'x'));
    auto r = run({"--frames", "3"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    bool moved = false;
    for (auto& e : fs::directory_iterator(data.path()))
        if (e.path().filename().string().rfind("progress.db.damaged", 0) == 0) moved = true;
    EXPECT_TRUE(moved);
    auto t = trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back()["store"], json::object()) << "a fresh start";
    EXPECT_EQ(t.back()["frames"], 3);
}

TEST_F(RunnerRun, LogLinesReachTheTrace) {
    content.write("bad-call.txt", "0 call Nobody.Anything\n");
    auto r = run({"--frames", "2", "--script", (content / "bad-call.txt").string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto logs = events(trace(), "log");
    bool found = false;
    for (auto& l : logs)
        if (l["text"].get<std::string>().find("no live Nobody") != std::string::npos) {
            found = true;
            EXPECT_EQ(l["level"], "error");
            EXPECT_EQ(l["frame"], 1);
        }
    EXPECT_TRUE(found);
}

TEST_F(RunnerRun, TextThatIsNotUtf8StillMakesAValidTrace) {
    content.write("bytes.txt", "0 call Odd\xff\xfeName.Op\n");
    auto r = run({"--frames", "2", "--script", (content / "bytes.txt").string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto t = trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back()["event"], "end");
    bool found = false;
    for (auto& l : events(t, "log")) found |= l["text"].get<std::string>().find("no live Odd") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(RunnerRun, ContentErrorsExitWithThree) {
    struct Case {
        std::vector<std::string> args;
        const char* output;  // a part of what the runner says
    };
    const Case cases[] = {
        {{"--scene", "Broken"}, "scenes/Broken.json: object \"Stage\": field \"type\""},
        {{"--scene", "Nowhere"}, "no scene \"Nowhere\""},
    };
    for (const Case& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.exit_code, 3) << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
        auto t = trace();
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t.back()["event"], "end");
    }
    test::TempDir empty("tamburo-empty");
    auto r = run({"--content", empty.path().string()});
    EXPECT_EQ(r.exit_code, 3) << r.output;
}

TEST_F(RunnerRun, UsageErrorsExitWithTwo) {
    content.write("bad.txt", "0 quit\n1 fly\n");
    const std::vector<std::string> cases[] = {
        {"--frames", "many"},
        {"--bogus"},
        {"--network", "sometimes"},
        {"--script", (content / "absent.txt").string()},
        {"--script", (content / "bad.txt").string()},
        {"--trace", (content / "no-such-folder" / "trace.jsonl").string()},
    };
    for (auto& args : cases) {
        auto r = run(args);
        EXPECT_EQ(r.exit_code, 2) << args[0] << ": " << r.output;
    }
    auto bad_script = run({"--script", (content / "bad.txt").string()});
    EXPECT_NE(bad_script.output.find("script line 2"), std::string::npos) << bad_script.output;
}

TEST_F(RunnerRun, HelpPrintsTheUsageAndExitsWithZero) {
    auto r = run({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    for (const char* flag : {"--headless", "--scene", "--frames", "--dt", "--script", "--trace", "--data-dir",
                             "--content", "--seed", "--network", "--help"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST_F(RunnerRun, ContentIsFoundNextToTheProgramWhenNotGiven) {
    // A copy of the program in bin/ beside its own content/ folder.
    test::TempDir install("tamburo-install");
    fs::create_directories(install / "bin");
    fs::copy_file(TAMBURO_TAMBURO_EXE, install / "bin/tamburo");
    install.write("content/scenes/Installed.json", R"({"objects": [{"name": "Installed"}]})");
    auto r = test::run_process({(install / "bin/tamburo").string(), "--headless", "--frames", "1", "--data-dir",
                                data.path().string(), "--trace", trace_file().string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto scenes = events(trace(), "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "Installed") << "the only scene of the content beside the program";
}

TEST_F(RunnerRun, SampleScenesRunInTheRunner) {
    auto samples = fs::path(TAMBURO_CONTENT_DIR) / "samples";
    Engine probe({samples, "", 1, true});
    for (auto& name : probe.scene_names()) {
        auto r = run({"--content", samples.string(), "--scene", name, "--frames", "30"});
        EXPECT_EQ(r.exit_code, 0) << name << ": " << r.output;
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << name << ": " << r.output;
    }
}

}  // namespace
}  // namespace tamburo

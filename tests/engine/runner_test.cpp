// The headless runner: its flags, its input scripts, and whole runs of the
// tamburo program with their exit codes and traces.
#include "app/runner/runner.h"

#include <gtest/gtest.h>

#include <cmath>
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
#include "engine/scene/camera.h"
#include "engine/store/store.h"
#include "engine/ui/input.h"
#include "engine/ui/widgets.h"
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

// Builds the argument list as main() would get it, with the program name first. The pointers are
// taken only after all strings are in `all`, because a growing vector moves its strings. They
// point into a local, so they are good for this one call.
bool parse(const std::vector<std::string>& args, RunOptions& o, std::string& error, bool& help) {
    std::vector<std::string> all = {"tamburo"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    return parse_args(static_cast<int>(argv.size()), argv.data(), o, error, help);
}

TEST(RunnerFlags, GoodAndBadCommandLines) {
    // The refused values sit near the edges: 4294967296 is one more than a 32-bit unsigned number
    // can hold, a step of 0 or of 2 seconds is out of range, and "nan" is refused although C's
    // number parsing reads it. Zero frames is a valid request.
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
        // New options for each case, so a value set by an earlier command line cannot carry over.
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
    // -1 stands for a flag that was not given. Zero could not, since `--frames 0` is itself
    // accepted.
    EXPECT_EQ(o.frames, -1);
    EXPECT_DOUBLE_EQ(o.dt, 1.0 / 60.0);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_FALSE(o.network.has_value()) << "the runner reads no flag as online";
    EXPECT_FALSE(help);

    // The options of the first call are used again, so this also shows that given flags replace
    // what was there. --help does not end the reading with an error: the call succeeds and the
    // flags before it are kept.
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

TEST(RunnerScript, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
    // A command and a comment are both tried. With the mark left in place, the time "0" would not
    // read as a number and the "#" would no longer be the line's first character.
    for (const char* first : {"0 quit", "# scene: Game_1"}) {
        Script s;
        std::string error;
        ASSERT_TRUE(parse_script(std::string("\xEF\xBB\xBF") + first + "\n1 quit\n", s, error))
            << first << ": " << error;
        EXPECT_FALSE(s.commands.empty());
    }
    Script s;
    std::string error;
    // The literal is split before "1 quit" because a hex escape takes in all hex digits that
    // follow: written in one piece, "\xBF1" would be read as a single, too large character.
    EXPECT_FALSE(
        parse_script("0 quit\n\xEF\xBB\xBF"
                     "1 quit\n",
                     s, error))
        << "only at the very start";
}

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
    // Sixteen lines go in; the comment and the empty line give no command, which leaves fourteen.
    ASSERT_EQ(s.commands.size(), 14u);
    std::vector<std::string> order;
    for (auto& c : s.commands) order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"stick", "key", "key", "call", "click", "pointer", "slider", "toggle",
                                               "pause", "network", "ad", "release", "drag", "quit"}));
    // The sort must be stable. If the two key lines at time 1 changed places, the key would go up
    // before it went down and then stay held.
    EXPECT_EQ(s.commands[1].args, (std::vector<std::string>{"space", "down"})) << "equal times keep file order";
    EXPECT_EQ(s.commands[4].line, 3);
    EXPECT_DOUBLE_EQ(s.commands[4].at, 2.5);
}

TEST(RunnerScript, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Each row breaks one rule. "1e999" is too large for a double and must be refused rather than
    // become infinity. ".MinLife" and "GameControl." each lack one side of the dot. The last row
    // is well formed but stands at time 1, while progress lines are accepted only at time 0.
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
        {"1 key spacebar down", "unknown key \"spacebar\""},
        {"1 key f1 down", "unknown key \"f1\""},
        {"1 tap 10", "wrong number of arguments"},
        {"1 tap left 10", "tap takes two numbers"},
        {"1 touch press 1 2", "touch down|move|up X Y [ID]"},
        {"1 touch down 1 2 1.5", "touch down|move|up X Y [ID]"},
        {"1 touch cancel now", "touch cancel takes nothing more"},
        {"1 pad 1", "wrong number of arguments"},
        {"1 expect", "wrong number of arguments"},
        {"1 expect weather sunny", "expect scene|active|inactive|near|store"},
        {"1 expect scene", "wrong number of arguments"},
        {"1 expect near Player 1 2 3", "expect near PATH X Y Z RADIUS"},
        {"1 expect near Player 1 2 3 -1", "RADIUS 0 or more"},
        {"1 expect store life", "expect store KEY VALUE"},
        {"0 progress int life three", "progress int|float|string KEY VALUE"},
        {"0 progress bool sound on", "progress int|float|string KEY VALUE"},
        {"1 progress int life 3", "progress lines are at time 0"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        // The bad line comes third, after a good command and a comment, so the expected number 3
        // also shows that comment lines are counted.
        EXPECT_FALSE(parse_script(std::string("0 quit\n# fine so far\n") + c.line + "\n", s, error)) << c.line;
        EXPECT_NE(error.find("script line 3: "), std::string::npos) << c.line << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
    }
}

// A target for the script's `call` command with one operation for each kind of argument: int,
// float and text. Each keeps what it was given, so a test can read back how the argument was
// converted.
class RnTarget : public Behaviour {
    TAMBURO_COMPONENT(RnTarget)
public:
    int total = 0;
    float last_float = 0;
    std::string last_text;
    // Adds up instead of overwriting, so a command that is lost or run twice changes the total.
    void Add(int n) { total += n; }
    void Scale(float f) { last_float = f; }
    void Say(const std::string& s) { last_text = s; }
    // The names given here are what a script writes after the dot, as in `call RnTarget.Add 2`.
    void reflect(Reflector& r) override {
        r.op("Add", &RnTarget::Add);
        r.op("Scale", &RnTarget::Scale);
        r.op("Say", &RnTarget::Say);
    }
};

class ScriptPlayerTest : public test::EngineTest {
protected:
    // Parses the text, makes a new player for it and runs frames until the count is used up or the
    // script quits. The input hook stays in place afterwards, so a later frames() goes on with the
    // same script; several tests play up to a moment, check, and then run on. The assertion leaves
    // only this function and not the test that called it.
    void play(const std::string& text, int frames_to_run) {
        Script s;
        std::string error;
        ASSERT_TRUE(parse_script(text, s, error)) << error;
        player = std::make_unique<ScriptPlayer>(std::move(s));
        // Looks up `player` at each call and does not hold on to one object, so after a second
        // play() the hook feeds the new script.
        engine.on_input = [this] { player->feed(engine); };
        // The quit request is looked at before each tick, so the frame in which the script quits
        // is still run to its end and counted.
        for (int i = 0; i < frames_to_run && !player->quit_requested(); ++i) engine.tick(test::kFrame);
    }
    // Null until the first play(), so tests must call that before they use it.
    std::unique_ptr<ScriptPlayer> player;
};

TEST_F(ScriptPlayerTest, CommandsRunInTheFrameTheirTimeIsReached) {
    auto* target = scene->create("T")->add_component<RnTarget>();
    bool space_down_seen = false;
    struct Watch : Behaviour {
        // Set right after the component is added and before the first tick. update() writes
        // through it, so a frame run in between could write through null.
        bool* seen = nullptr;
        const char* type_name() const override { return "RnWatch"; }
        void update() override {
            if (engine().input().key_down("space")) *seen = true;
        }
    };
    scene->find("T")->add_component<Watch>()->seen = &space_down_seen;
    // Four calls share the time 0.5 and run in the same frame in file order. The last line lies
    // behind the quit and must not run: with it the total would be 105 and not 5.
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
    // The argument is the whole rest of the line, with its space, and not just the first word.
    EXPECT_EQ(target->last_text, "hello there");
    EXPECT_TRUE(space_down_seen) << "input fed before the frame's update";
    EXPECT_TRUE(player->quit_requested());
    // The frame counter starts at 0 here, so the quit at 1.0 s falls in frame 60, and that frame
    // is included in the count.
    EXPECT_EQ(engine.time.frame_count, 60) << "1.0 s at 60 frames a second";
}

TEST_F(ScriptPlayerTest, CommandsThatCannotActAreLoggedAndThePlayGoesOn) {
    auto* target = scene->create("T")->add_component<RnTarget>();
    // The first three lines cannot act: no such component, no such operation, and a number of
    // twenty digits that does not fit an int. The fourth runs later and must still work, so the
    // total of 4 shows both that nothing was added before and that the play went on.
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
    // The cast is to a reference, so it throws if the engine holds another kind of adverts, and
    // the test ends here instead of using a null pointer.
    auto& adverts = dynamic_cast<ScriptedAdverts&>(engine.adverts());
    // Five frames reach 5/60 = 0.083 s, just short of the first commands at 0.1 s. The ten frames
    // run further down bring the time to 0.25 s, past the last command at 0.2 s.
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

TEST(RunnerScript, TheCommandTableIsTheDocumentedCommandTable) {
    // Each command of the table has a row `| `NAME ...` | in the runner page's script table, and each row a command.
    const std::string readme = test::read_file(fs::path(TAMBURO_CONTENT_DIR).parent_path() / "docs" / "runner.md");
    const auto start = readme.find("## Input scripts");
    const auto end = readme.find("## Trace", start);
    ASSERT_NE(start, std::string::npos);
    // When no "## Trace" heading follows, `end` is npos and the length is far too large; substr
    // cuts it to the text that is there, so the rest of the page is searched.
    const std::string table = readme.substr(start, end - start);
    std::vector<std::string> rows;
    std::istringstream in(table);
    // The first table of the section; one command may have several rows (the forms of `expect`).
    for (std::string line; std::getline(in, line);) {
        // Text before the table is passed over because no row has been collected yet. After the
        // first row, the first line that does not begin with "|" ends the table, which keeps later
        // tables of the section out.
        if (line.rfind("|", 0) != 0 && !rows.empty()) break;
        // The heading and the ruler line of the table have no backtick after the bar and are
        // skipped here.
        if (line.rfind("| `", 0) != 0) continue;
        // The name starts at position 3 and ends at the next space or backtick. In "| `stick X Y`
        // |" the space is at 8, so 5 characters are taken: "stick". A command without arguments
        // ends at its closing backtick.
        std::string name = line.substr(3, line.find_first_of(" `", 3) - 3);
        // Only neighbouring rows with the same name are merged, so the forms of one command must
        // stand together. The comparison below also asks for the same order as in the program's
        // own list.
        if (rows.empty() || rows.back() != name) rows.push_back(name);
    }
    EXPECT_EQ(rows, script_command_names());
}

// --- expectations, taps and keys -------------------------------------------------------------

TEST_F(ScriptPlayerTest, ExpectationsThatHoldAndThatFailNameTheirLine) {
    engine.store().set_int("life", 3);
    engine.store().set_float("volume", 0.25f);
    engine.store().set_string("NameScene", "Game_2");
    Object* hero = scene->create("Hero");
    hero->set_position({1, 2, 3});
    Object* canvas = scene->create("Canvas");
    scene->create("Game Over", canvas)->set_active(false);
    scene->create("HUD", canvas);
    Object* doomed = scene->create("Doomed");
    // An object that existed and was destroyed must be treated like one that never existed; the
    // case "expect inactive Doomed" asks for that.
    scene->destroy(doomed);
    frames(1);  // the destruction is done
    struct Case {
        std::string line;   // after the time
        const char* error;  // nullptr: it holds
    };
    // A path without an object counts as inactive but never as active or near. Stored floats are
    // compared with a small tolerance: against 0.25 the value 0.25005 holds and 0.2502 does not. A
    // stored int must be matched as an int, so "3.0" fails against 3. For `near`, 0.05 away is
    // within the radius 0.1, and 1 away is outside 0.5.
    const Case cases[] = {
        {"expect scene Test", nullptr},
        {"expect scene Game_1", "expected scene \"Game_1\", found \"Test\""},
        {"expect active Canvas/HUD", nullptr},
        {"expect active Canvas/Game Over", "expected \"Canvas/Game Over\" active, found it inactive"},
        {"expect inactive Canvas/Game Over", nullptr},
        {"expect inactive Canvas/HUD", "expected \"Canvas/HUD\" inactive, found it active"},
        {"expect inactive Nowhere/At All", nullptr},
        {"expect inactive Doomed", nullptr},
        {"expect active Nowhere", "expected \"Nowhere\" active, found no object there"},
        {"expect near Hero 1 2 3.05 0.1", nullptr},
        {"expect near Hero 1 2 4 0.5", "expected \"Hero\" within 0.5 of (1, 2, 4), found it at (1, 2, 3), 1 away"},
        {"expect near Nowhere 0 0 0 1", "found no object there"},
        {"expect store life 3", nullptr},
        {"expect store life 4", "expected store \"life\" = 4, found the int 3"},
        {"expect store life 3.0", "found the int 3"},
        {"expect store volume 0.25005", nullptr},
        {"expect store volume 0.2502", "expected store \"volume\" = 0.2502, found the float 0.25"},
        {"expect store NameScene Game_2", nullptr},
        {"expect store NameScene Game_1", "found the string \"Game_2\""},
        {"expect store myBurger 0", "expected store \"myBurger\" = 0, found no such key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The log is shared by all cases, and the counts below are meant for this case alone.
        log.clear();
        std::vector<std::pair<int, bool>> seen;
        Script s;
        std::string error;
        ASSERT_TRUE(parse_script("# line one\n0 " + c.line + "\n", s, error)) << error;
        ScriptPlayer p(std::move(s));
        // Must be set before feed(), which evaluates the expectation and reports it during the
        // call.
        p.on_expect = [&](int line, bool ok) { seen.emplace_back(line, ok); };
        // The player is fed directly, without an engine tick: a line at time 0 is due at once, and
        // the scene stays the same for all cases.
        p.feed(engine);
        // One report for one line, with its number and result; a second report of the same line
        // would also fail here.
        EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{2, c.error == nullptr}}));
        EXPECT_EQ(p.failed_expectations(), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_EQ(log.count("script line 2 (expect): "), 1) << log.all();
            EXPECT_EQ(log.count(c.error), 1) << log.all();
        } else {
            EXPECT_EQ(log.count("script line"), 0) << log.all();
        }
    }
}

TEST_F(ScriptPlayerTest, AnExpectationTheRunNeverReachesFails) {
    play("0.1 quit\n5 expect scene Test\n", 100);
    // The quit leaves the expectation at 5 s waiting. finish() is what turns such leftovers into
    // failures; the stated end, 0.100 s, is six frames of 1/60.
    player->finish(engine);
    EXPECT_EQ(player->failed_expectations(), 1);
    EXPECT_EQ(log.count("script line 2 (expect): the run ended at 0.100 s, before this expectation was due"), 1)
        << log.all();
}

// A button over the left half of the screen, and a panel's image over its top half on a higher layer.
class TapTest : public ScriptPlayerTest {
protected:
    // The anchors are fractions of a 1280 by 720 screen with the origin at the bottom left. The
    // button covers x from 0 to 640 over the full height, the image y from 360 up over the full
    // width, so they overlap in the top left quarter. Layer 1 puts the image above the button
    // there.
    TapTest() {
        button = scene->create("Button")->add_component<Button>();
        button->anchor_min = {0, 0};
        button->anchor_max = {0.5f, 1};
        button->add_listener([this] { ++clicks; });
        cover = scene->create("Cover")->add_component<Image>();
        cover->anchor_min = {0, 0.5f};
        cover->anchor_max = {1, 1};
        cover->layer = 1;
    }
    Button* button = nullptr;
    Image* cover = nullptr;
    int clicks = 0;
};

TEST_F(TapTest, ATapGoesThroughTheHitTest) {
    struct Case {
        const char* at;
        int clicks;
    };
    const Case cases[] = {
        {"100 100", 1},   // on the button
        {"100 600", 0},   // on the button, under the blocking image
        {"1000 100", 0},  // on empty screen
        {"639 359", 1},   // the button's last pixel (its rectangle ends at 640, 720)
    };
    for (const Case& c : cases) {
        // The same button serves all cases, so the count starts again at 0 for each one.
        clicks = 0;
        play(std::string("0 tap ") + c.at + "\n", 2);
        EXPECT_EQ(clicks, c.clicks) << c.at;
    }
    // The point tapped next is the one that gave no click above, so the only difference is the
    // image that is now switched off.
    cover->object().set_active(false);
    clicks = 0;
    play("0 tap 100 600\n", 2);
    EXPECT_EQ(clicks, 1) << "nothing covers the button any more";
    EXPECT_EQ(log.count("script line"), 0) << log.all();
}

TEST_F(TapTest, TouchesHoldSlideAndLift) {
    auto* stick = scene->create("Stick")->add_component<Joystick>();
    stick->anchor_min = {0.6f, 0};
    stick->anchor_max = {1, 0.4f};  // centre (1024, 144), half-size 144
    // Two fingers in turn, one with the id 2 and one without an id. Nine frames reach 0.15 s,
    // after the move at 0.1 s and before the lift at 0.2 s, so the stick is seen while it is held.
    play(
        "0 touch down 1024 144 2\n"
        "0.1 touch move 1096 144 2\n"
        "0.2 touch up 1096 144 2\n"
        "0.3 touch down 100 100\n"
        "0.3 touch move 1000 100\n"
        "0.4 touch up 1000 100\n",
        9);
    // The finger is 1096 - 1024 = 72 pixels right of the centre, half of the stick's half-size of
    // 144.
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f) << "held: the stick follows the finger";
    // Six more frames make 15 in all, or 0.25 s: past the lift and before the next touch.
    frames(6);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0) << "lifted: the stick returns";
    // 27 frames are 0.45 s, past the last lift. That touch went down on the button at x = 100 and
    // came up at x = 1000, outside it.
    frames(12);
    EXPECT_EQ(clicks, 0) << "a press slid off the button is no click";
}

TEST_F(ScriptPlayerTest, KeysPlayTheGameThroughTheOneKeyTable) {
    // The listener keeps a reference to the caller's counter, so the counter has to outlive the
    // frames in which the button can be pressed.
    auto make_button = [&](const char* name, const char* hotkey, int& count) {
        auto* b = scene->create(name)->add_component<Button>();
        b->hotkey = hotkey;
        b->add_listener([&count] { ++count; });
    };
    int jumps = 0, attacks = 0;
    make_button("JumpButton", "space", jumps);
    make_button("AttackButton", "j", attacks);
    auto* stick = scene->create("Stick")->add_component<Joystick>();
    // 30 frames end at 0.5 s. By then space, j and left ctrl have been pressed and w and d are
    // still held; the lines from 0.6 s on wait for the frames run later.
    play(
        "0 key space down\n"
        "0.1 key space up\n"
        "0.2 key j down\n"
        "0.2 key j up\n"
        "0.3 key left ctrl down\n"
        "0.4 key w down\n"
        "0.4 key d down\n"
        "0.6 key w up\n"
        "0.6 key d up\n"
        "0.6 key escape down\n"
        "0.65 key escape up\n"
        "0.8 key escape down\n",
        30);
    EXPECT_EQ(jumps, 1) << "space jumps once, however long it is held";
    // The button's hotkey is only "j". Left ctrl reaches it too because the key table maps both
    // keys to the attack.
    EXPECT_EQ(attacks, 2) << "j and left ctrl attack";
    // Two keys at right angles would give (1, 1); the direction is cut to length 1, which leaves
    // the root of one half, about 0.707, on each axis.
    EXPECT_NEAR(stick->Vertical(), std::sqrt(0.5f), 1e-5f) << "w runs";
    EXPECT_NEAR(stick->Horizontal(), std::sqrt(0.5f), 1e-5f);
    EXPECT_TRUE(engine.input().key("w")) << "every key reaches Input too";
    // 42 frames are 0.7 s: w and d went up at 0.6 s and escape was pressed once and let go at 0.65
    // s.
    frames(12);
    EXPECT_EQ(stick->Direction().length(), 0) << "the keys let go: the stick is released";
    EXPECT_TRUE(engine.app().paused()) << "escape pauses";
    // The game's pause panel: a button over the play controls makes the screen a menu.
    auto* resume = scene->create("Resume", scene->create("PausePanel"))->add_component<Button>();
    // Lies above the play controls, which are on the default layer. It has to be there before the
    // second escape at 0.8 s, because that is what makes escape resume.
    resume->layer = 1;
    // 51 frames are 0.85 s, just past the second escape. The script's clock has to keep running
    // during the pause, or this line would never come due.
    frames(9);
    EXPECT_FALSE(engine.app().paused()) << "and on the pause panel resumes";
    EXPECT_EQ(log.count("script line"), 0) << log.all();
}

TEST_F(ScriptPlayerTest, AnAdvertShownByAScriptEndsOneFrameLater) {
    std::vector<long> ended;
    scene->create("T");
    struct Shower : Behaviour {
        std::vector<long>* ended = nullptr;
        const char* type_name() const override { return "RnShower"; }
        void Show() {
            // The callback uses this component after Show() has returned, so the component must
            // live until the advert ends.
            engine().adverts().show("rewardedVideo", [this](AdResult) { ended->push_back(engine().time.frame_count); });
        }
        void reflect(Reflector& r) override { r.op("Show", &Shower::Show); }
    };
    // The pointer has to be set before the script calls Show(), as the advert's callback writes
    // through it.
    scene->find("T")->add_component<Shower>()->ended = &ended;
    // Taken before the play, so the check counts from here and does not depend on frames already
    // run.
    const long start = engine.time.frame_count;
    play("0 call RnShower.Show\n", 5);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], start + 2) << "shown in the first frame's input, over in the second";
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
        // Lives in an inner block and is made after the engine, so it is gone before the events at
        // the end of the test while the engine is still there to raise them.
        Trace trace(engine, (dir / "trace.jsonl").string());
        ASSERT_TRUE(trace.ok());
        // The trace is already listening when the scene opens; opened earlier, its "scene" line
        // would not be the first one.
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
    // One scene, three store changes, one log line, one advert and the end make seven.
    ASSERT_EQ(t.size(), 7u);
    // JSON objects are compared by key and value, so the order of the fields in the file does not
    // matter.
    EXPECT_EQ(t[0], (json{{"frame", 0}, {"t", 0.0}, {"event", "scene"}, {"name", "Stage"}}));
    EXPECT_EQ(t[1],
              (json{{"frame", 1}, {"t", 0.5}, {"event", "store"}, {"key", "myBurger"}, {"type", "int"}, {"value", 3}}));
    EXPECT_EQ(t[2]["type"], "float");
    // 0.25 is exact in binary, so the stored float and the number read back can be compared
    // directly.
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

TEST(RunnerTrace, TimeScaleCameraPanelsAndExpectationsAreTraced) {
    test::TempDir dir("tamburo-trace");
    test::LogCapture log;
    Engine engine({dir.path(), "", 1, true});
    {
        Trace trace(engine, (dir / "trace.jsonl").string());
        ASSERT_TRUE(trace.ok());
        Scene& scene = engine.start_empty_scene("Stage");
        scene.create("Main Camera")->add_component<Camera>();
        Object* boss_camera = scene.create("Boss Camera");
        boss_camera->add_component<Camera>()->priority = 5;
        // Its priority of 5 would win over the main camera, so it has to be off for the first
        // frames; switching it on later is what produces the second "camera" line.
        boss_camera->set_active(false);
        Object* canvas = scene.create("Canvas");
        scene.create("HUD", canvas);
        Object* pause_panel = scene.create("PausePanel", canvas);
        pause_panel->set_active(false);
        scene.create("Label", pause_panel);  // not a direct child of the Canvas
        // after_frame() compares the state with what it saw last time and writes only the
        // differences, so it must follow each tick.
        auto frame = [&] {
            engine.tick(1.0f / 60);
            trace.after_frame();
        };
        frame();                     // scene start: the camera and the panels shown
        frame();                     // nothing changed, nothing written
        engine.time.time_scale = 0;  // paused
        pause_panel->set_active(true);
        frame();
        engine.time.time_scale = 1;
        pause_panel->set_active(false);
        boss_camera->set_active(true);
        // Called between two frames, so the line carries frame 3, the last one run, and stands
        // before the changes of frame 4.
        trace.expect(7, true);
        frame();
        // Only HUD was still shown, so only HUD is reported as gone. PausePanel was already
        // inactive and gives no line, and neither does the second frame after this.
        scene.destroy(canvas);
        frame();
        frame();
        trace.end();
    }
    std::vector<json> seen;
    for (auto& e : read_trace(dir / "trace.jsonl")) {
        if (e["event"] == "end" || e["event"] == "log") continue;
        // The time is dropped so that only frame numbers are compared, not sums of rounded 1/60
        // steps.
        e.erase("t");
        seen.push_back(e);
    }
    const std::vector<json> want = {
        {{"frame", 0}, {"event", "scene"}, {"name", "Stage"}},
        {{"frame", 1}, {"event", "camera"}, {"path", "Main Camera"}},
        {{"frame", 1}, {"event", "panel"}, {"path", "Canvas/HUD"}, {"active", true}},
        {{"frame", 3}, {"event", "timescale"}, {"value", 0.0}},
        {{"frame", 3}, {"event", "panel"}, {"path", "Canvas/PausePanel"}, {"active", true}},
        {{"frame", 3}, {"event", "expect"}, {"line", 7}, {"ok", true}},
        {{"frame", 4}, {"event", "timescale"}, {"value", 1.0}},
        {{"frame", 4}, {"event", "camera"}, {"path", "Boss Camera"}},
        {{"frame", 4}, {"event", "panel"}, {"path", "Canvas/PausePanel"}, {"active", false}},
        {{"frame", 5}, {"event", "panel"}, {"path", "Canvas/HUD"}, {"active", false}},
    };
    // Compared as text, which shows the lines that differ and is also stricter: 1.0 and 1 are
    // equal as JSON numbers but are written differently.
    EXPECT_EQ(json(seen).dump(1), json(want).dump(1));
}

// --- whole runs ---------------------------------------------------------------------------------

std::vector<json> read_trace(const fs::path& file) {
    std::vector<json> out;
    std::istringstream in(test::read_file(file));
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a line that is not JSON comes back as a discarded value. It is
        // reported as a failure and the reading goes on, so one bad line does not hide the others.
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        if (!j.is_discarded()) out.push_back(j);
    }
    return out;
}

// Keeps the order of the trace, which tests rely on when they look at the first entry. A line
// without an "event" field reads as an empty name and matches no kind asked for here.
std::vector<json> events(const std::vector<json>& trace, const std::string& kind) {
    std::vector<json> out;
    for (auto& j : trace)
        if (j.value("event", "") == kind) out.push_back(j);
    return out;
}

// Starts the real program as a child process with folders of its own for content, saved data and
// output. The folders last for the whole test, so a second run() finds the progress that the first
// one stored; tests of saved progress depend on that.
class RunnerRun : public ::testing::Test {
protected:
    RunnerRun() {
        content.write("scenes/MainMenu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Camera"}]}]})");
        content.write("scenes/Alpha.json", R"({"objects": [{"name": "Alpha"}]})");
        // The component type is unknown, so opening this scene fails. It does no harm to runs that
        // open another scene, and its name still appears in the list of scenes.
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
    // The scene opens before the first tick, so its line has frame 0 and time 0.
    EXPECT_EQ(scenes[0]["frame"], 0);
    EXPECT_EQ(scenes[0]["t"], 0.0);
    const json& end = t.back();
    EXPECT_EQ(end["event"], "end");
    EXPECT_EQ(end["frame"], 10);
    // Ten added steps of 1/60 are rounded on the way, hence the tolerance.
    EXPECT_NEAR(end["t"].get<double>(), 10.0 / 60.0, 1e-6);
    EXPECT_EQ(end["scene"], "MainMenu");
    // A store without keys is written as an empty object and not as null.
    EXPECT_EQ(end["store"], json::object());
    EXPECT_TRUE(fs::exists(data / "progress.db")) << "the store lives in the data folder";
}

TEST_F(RunnerRun, WithoutMainMenuTheFirstSceneFileOpens) {
    // Alpha and Broken are left, and Alpha comes first by name.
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
    // 0.5 s in steps of 0.05 s are 10 frames; with the default step of 1/60 it would have been 30.
    EXPECT_EQ(t.back()["frames"], 10);
    EXPECT_EQ(t.back()["scene"], "Alpha");
}

TEST_F(RunnerRun, RunWithoutFramesOrQuitStopsAtThirtySixThousandFrames) {
    auto r = run({"--scene", "Alpha"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto t = trace();
    ASSERT_FALSE(t.empty());
    // At the default step this is 600 s, ten minutes of game time. The limit keeps a run that has
    // neither a frame count nor a quit from going on for ever.
    EXPECT_EQ(t.back()["frames"], 36000);
}

TEST_F(RunnerRun, EndEventHoldsEveryStoredKeyAndValue) {
    {
        // The block destroys this store before the program opens the same folder.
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
    // Only the start of the new name is compared, so whatever follows "damaged" may change without
    // breaking the test.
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
    // A command that cannot act is an error in the log but does not change the exit code; only
    // expectations do that.
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto logs = events(trace(), "log");
    bool found = false;
    for (auto& l : logs)
        if (l["text"].get<std::string>().find("no live Nobody") != std::string::npos) {
            found = true;
            EXPECT_EQ(l["level"], "error");
            // A command at time 0 runs in the input of the first frame, which is already counted
            // as 1.
            EXPECT_EQ(l["frame"], 1);
        }
    EXPECT_TRUE(found);
}

TEST_F(RunnerRun, TextThatIsNotUtf8StillMakesAValidTrace) {
    // The bytes ff and fe never occur in UTF-8, and JSON text must be UTF-8, so the log message
    // cannot go into the trace as it is.
    content.write("bytes.txt", "0 call Odd\xff\xfeName.Op\n");
    auto r = run({"--frames", "2", "--script", (content / "bytes.txt").string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto t = trace();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back()["event"], "end");
    bool found = false;
    // Looks only for the text in front of the odd bytes, so it does not matter how they are
    // replaced.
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
        // The trace gets its "end" line even when no scene could be opened, so a reader can rely
        // on the last line.
        EXPECT_EQ(t.back()["event"], "end");
    }
    // A content folder that exists but has no scenes counts as a content error, 3. A folder that
    // does not exist is a usage error, 2, as a later test shows.
    test::TempDir empty("tamburo-empty");
    auto r = run({"--content", empty.path().string()});
    EXPECT_EQ(r.exit_code, 3) << r.output;
}

TEST_F(RunnerRun, UsageErrorsExitWithTwo) {
    content.write("bad.txt", "0 quit\n1 fly\n");
    // Not only flags count as usage: a script that is absent or does not parse, and a trace file
    // that cannot be created, also end with 2.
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

// Mistakes on the command line say what is wrong and what would be right.
TEST_F(RunnerRun, CommandLineMistakesSayWhatIsWrong) {
    // Written only so that `scripts` exists as a folder, which one of the cases then passes where
    // a file is expected.
    content.write("scripts/keep.txt", "0 quit\n");
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* output;  // a part of what the runner says
    };
    // An unknown scene is a matter of content and exits with 3, the others with 2. The list of
    // scenes is sorted by name and includes Broken, as listing a scene does not load it.
    const Case cases[] = {
        {{"--scene", "Nope"}, 3, "the scenes are: Alpha, Broken, MainMenu"},
        {{"--content", (out / "nonexistent").string()}, 2, "does not exist"},
        {{"--script", (content / "scripts").string()}, 2, "is a folder, not a file"},
        {{"--size", "800"}, 2, "--size takes WIDTHxHEIGHT"},
        {{"--size", "20x720"}, 2, "--size takes WIDTHxHEIGHT"},
        {{"--size", "800x600x2"}, 2, "--size takes WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0] << ": " << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << c.args[0] << ": " << r.output;
    }
}

// --help gives a line to every flag and names the scenes there are.
TEST_F(RunnerRun, HelpExplainsEveryFlagAndListsTheScenes) {
    auto r = run({"--help"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The check puts two spaces in front of each flag, so the flag must begin an entry of its own;
    // a mention inside another flag's text is not enough.
    for (const char* flag : {"--headless", "--scene NAME", "--frames N", "--dt SECONDS", "--script FILE",
                             "--trace FILE", "--data-dir DIR", "--content DIR", "--seed N", "--network online|offline",
                             "--size WxH", "--screenshot FILE", "--screenshot-every K DIR", "--record FILE", "--help"})
        EXPECT_NE(r.output.find(std::string("  ") + flag), std::string::npos) << flag << "\n" << r.output;
    EXPECT_NE(r.output.find("scenes (--scene): Alpha, Broken, MainMenu"), std::string::npos) << r.output;
    // run() does pass --trace, so an ordinary run would have made the file.
    EXPECT_FALSE(fs::exists(trace_file())) << "help plays nothing";
}

TEST_F(RunnerRun, AFailedExpectationEndsTheRunWithFourAndTheRunGoesOn) {
    // Two expectations that hold and two that do not, with the quit well after them, so that
    // stopping at the first failure would show in the frame count.
    content.write("expect.txt",
                  "0.1 expect scene Alpha\n"
                  "0.2 expect active Alpha\n"
                  "0.2 expect scene MainMenu\n"
                  "0.3 expect inactive Alpha\n"
                  "0.5 quit\n");
    auto r = run({"--scene", "Alpha", "--script", (content / "expect.txt").string()});
    EXPECT_EQ(r.exit_code, 4) << r.output;
    auto t = trace();
    std::vector<json> checks;
    // Takes over just the line and the result, which leaves frame and time out of the comparison.
    for (auto& e : events(t, "expect")) checks.push_back({{"line", e["line"]}, {"ok", e["ok"]}});
    EXPECT_EQ(checks, (std::vector<json>{{{"line", 1}, {"ok", true}},
                                         {{"line", 2}, {"ok", true}},
                                         {{"line", 3}, {"ok", false}},
                                         {{"line", 4}, {"ok", false}}}));
    EXPECT_NE(r.output.find("script line 3 (expect): expected scene \"MainMenu\", found \"Alpha\""), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("script line 4 (expect): expected \"Alpha\" inactive, found it active"), std::string::npos)
        << r.output;
    ASSERT_FALSE(t.empty());
    // The quit at 0.5 s falls in frame 30, although the first failure came at 0.2 s.
    EXPECT_EQ(t.back()["frames"], 30) << "the run went on to its quit";

    content.write("fine.txt", "0.1 expect scene Alpha\n0.2 quit\n");
    EXPECT_EQ(run({"--scene", "Alpha", "--script", (content / "fine.txt").string()}).exit_code, 0);
    // Three frames are 0.05 s and the first expectation is due at 0.1 s, so none is checked, not
    // even the two that would have held.
    EXPECT_EQ(run({"--scene", "Alpha", "--script", (content / "expect.txt").string(), "--frames", "3"}).exit_code, 4)
        << "expectations never reached fail";
}

TEST_F(RunnerRun, ProgressLinesFillAFreshSaveAndKeepAPlayersOwn) {
    content.write("progress.txt",
                  "0 progress int life 3\n"
                  "0 progress float volume 0.5\n"
                  "0 progress string NameScene Game 2\n"
                  "0 expect store life 3\n");
    auto r = run({"--scene", "Alpha", "--frames", "2", "--script", (content / "progress.txt").string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_FALSE(trace().empty());
    // The text value is the rest of the line, so "Game 2" keeps its space.
    EXPECT_EQ(trace().back()["store"], (json{{"life", 3}, {"volume", 0.5}, {"NameScene", "Game 2"}}));
    {
        ProgressStore store(data.path());
        // Stands in for a player who has got further than the script's starting value of 3.
        store.set_int("life", 7);
    }
    r = run({"--scene", "Alpha", "--frames", "2", "--script", (content / "progress.txt").string()});
    // The progress line does not replace a key that is already there, so the script's own `expect
    // store life 3` now meets 7 and fails, which gives the 4.
    EXPECT_EQ(r.exit_code, 4) << "the player's own 7 lives stay";
    EXPECT_EQ(trace().back()["store"]["life"], 7);
}

TEST_F(RunnerRun, RecordingIsForTheWindow) {
    // run() always passes --headless, and together with that flag --record is refused before
    // anything is played.
    auto r = run({"--record", (out / "game.txt").string(), "--frames", "1"});
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find("--record records a player in the window"), std::string::npos) << r.output;
}

TEST_F(RunnerRun, HelpPrintsTheUsageAndExitsWithZero) {
    auto r = run({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    for (const char* flag : {"--headless", "--scene", "--frames", "--dt", "--script", "--trace", "--data-dir",
                             "--content", "--seed", "--network", "--record", "--help"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST_F(RunnerRun, ContentIsFoundNextToTheProgramWhenNotGiven) {
    // A copy of the program in bin/ beside its own content/ folder.
    test::TempDir install("tamburo-install");
    // Copying a file does not create its folder, so `bin` has to exist first.
    fs::create_directories(install / "bin");
    fs::copy_file(TAMBURO_TAMBURO_EXE, install / "bin/tamburo");
    install.write("content/scenes/Installed.json", R"({"objects": [{"name": "Installed"}]})");
    // Started without the helper run(), which would pass --content and so skip the search beside
    // the program.
    auto r = test::run_process({(install / "bin/tamburo").string(), "--headless", "--frames", "1", "--data-dir",
                                data.path().string(), "--trace", trace_file().string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    auto scenes = events(trace(), "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["name"], "Installed") << "the only scene of the content beside the program";
}

TEST_F(RunnerRun, SampleScenesRunInTheRunner) {
    auto samples = fs::path(TAMBURO_CONTENT_DIR) / "samples";
    // This engine only supplies the names of the sample scenes, so a scene added to the folder is
    // tried without a change here. The runs themselves are separate processes.
    Engine probe({samples, "", 1, true});
    for (auto& name : probe.scene_names()) {
        auto r = run({"--content", samples.string(), "--scene", name, "--frames", "30"});
        EXPECT_EQ(r.exit_code, 0) << name << ": " << r.output;
        // The exit code alone is not enough, as a logged error leaves it at 0.
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << name << ": " << r.output;
    }
}

}  // namespace
}  // namespace tamburo

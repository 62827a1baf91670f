// The game in a window, as a player meets it: under a virtual X server, the
// tamburo program opens its window at the story (a first start), Space skips
// it to the main menu once its next-story button shows, a mouse click on
// "Start Game" takes it through the loading screen into the first stage, and
// F12 writes a screenshot. The input comes from outside, through the X server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/playthrough.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A display number nobody else on this machine uses.
std::string free_display() {
    for (int n = 200 + getpid() % 300;; ++n)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
}

// Waits for `ready` for up to `limit`, polling.
bool wait_for(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (ready()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return ready();
}

ProcessResult xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"/usr/bin/xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    return run_process(command);
}

// A virtual X server of the window's size, which DISPLAY names while it runs.
class VirtualDisplay {
public:
    VirtualDisplay()
        : display_(free_display()),
          server_({"/usr/bin/Xvfb", display_, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}) {}
    // Waits for the server; false when it did not start.
    bool ready() {
        const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
        if (!server_.started() || !wait_for([&] { return fs::exists(socket); }, 10s)) return false;
        setenv("DISPLAY", display_.c_str(), 1);
        return true;
    }
    const std::string& name() const { return display_; }

private:
    std::string display_;
    BackgroundProcess server_;
};

bool wait_for_window() {
    return wait_for([] { return xdotool({"search", "--onlyvisible", "--name", "^Tamburo$"}).exit_code == 0; }, 60s);
}

TEST(WindowTest, AWindowUnderAVirtualXServerAnswersTheMouseAndTheKeys) {
    ASSERT_TRUE(fs::exists("/usr/bin/Xvfb") && fs::exists("/usr/bin/xdotool"))
        << "the window test needs the Debian packages xvfb and xdotool";
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start on " << display.name();

    TempDir dir("tamburo-window");
    const fs::path trace = dir / "trace.jsonl", shots = dir / "shots";
    std::string player_problem;
    // The player, on a thread of its own while the game runs: it waits for the
    // window, skips the story with the next-story button's key once the button
    // shows (5 s), clicks the main board's start button (its rectangle's
    // centre on the 1280 x 720 screen), then presses F12 in the stage.
    std::thread player([&] {
        if (!wait_for_window()) {
            player_problem = "no window named Tamburo appeared";
            return;
        }
        // Space a few times from 6 s on: a busy machine may run the game behind
        // the clock. The first skips the story; on the menu Space shows the
        // focus and then starts the focused "Start Game", as the click does.
        std::this_thread::sleep_for(6s);
        for (int i = 0; i < 3; ++i) {
            if (xdotool({"key", "space"}).exit_code != 0) player_problem = "xdotool could not press Space";
            std::this_thread::sleep_for(1s);
        }
        if (xdotool({"mousemove", "640", "299", "click", "1"}).exit_code != 0)
            player_problem = "xdotool could not click";
        std::this_thread::sleep_for(1500ms);
        if (xdotool({"key", "F12"}).exit_code != 0) player_problem = "xdotool could not press F12";
    });
    // About fifteen seconds at the window's sixty frames a second.
    const ProcessResult game = run_process({TAMBURO_TAMBURO_EXE, "--frames", "900", "--content", TAMBURO_CONTENT_DIR,
                                            "--data-dir", (dir / "data").string(), "--trace", trace.string(),
                                            "--screenshot-every", "100000", shots.string()});
    player.join();
    const Playthrough run = read_trace(trace, game);

    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(player_problem, "");
    const auto scenes = run.scenes();
    EXPECT_EQ(scenes, (std::vector<std::string>{"TamburoStory", "MainMenu", "LoadScenes", "Game_1"}))
        << "the story, skipped, then the click on Start Game leads through the loading screen into the stage\n"
        << run.describe();
    bool screenshot_logged = false;
    for (const auto& e : run.of("log"))
        if (e.value("text", "").starts_with("screenshot of frame")) screenshot_logged = true;
    EXPECT_TRUE(screenshot_logged) << run.describe();
    const bool png_written =
        fs::exists(shots) && std::any_of(fs::directory_iterator(shots), fs::directory_iterator(), [](const auto& e) {
            return e.path().filename().string().starts_with("tamburo-") && e.path().extension() == ".png";
        });
    EXPECT_TRUE(png_written) << "F12 writes tamburo-<frame>.png into the screenshot folder";
}

// A player with only a keyboard: Down shows the focus on "Start Game", Enter
// starts stage 1; there Escape pauses, Down and Up walk the pause panel and
// Enter on Resume resumes; W runs and Space jumps.
TEST(WindowTest, AKeyboardAloneStartsPausesAndResumesTheStage) {
    ASSERT_TRUE(fs::exists("/usr/bin/Xvfb") && fs::exists("/usr/bin/xdotool"))
        << "the window test needs the Debian packages xvfb and xdotool";
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start on " << display.name();

    TempDir dir("tamburo-keyboard");
    const fs::path trace = dir / "trace.jsonl";
    std::string player_problem;
    std::thread player([&] {
        if (!wait_for_window()) {
            player_problem = "no window named Tamburo appeared";
            return;
        }
        std::this_thread::sleep_for(1s);
        const std::vector<std::vector<std::string>> steps = {
            {"key", "Down"},
            {"sleep", "0.3"},
            {"key", "Return"},
            {"sleep", "2"},
            // The guide's dialog greets the hero: Space pages through its five lines and closes it.
            {"key", "space"},
            {"sleep", "0.2"},
            {"key", "space"},
            {"sleep", "0.2"},
            {"key", "space"},
            {"sleep", "0.2"},
            {"key", "space"},
            {"sleep", "0.2"},
            {"key", "space"},
            {"sleep", "0.5"},
            {"keydown", "w"},
            {"sleep", "0.5"},
            {"key", "space"},
            {"sleep", "0.5"},
            {"keyup", "w"},
            {"key", "Escape"},
            {"sleep", "0.5"},
            {"key", "Down"},
            {"sleep", "0.2"},
            {"key", "Up"},
            {"sleep", "0.2"},
            {"key", "Return"},
            {"sleep", "0.5"},
        };
        for (const auto& step : steps)
            if (xdotool(step).exit_code != 0) player_problem = "xdotool could not " + step[0] + " " + step[1];
    });
    const ProcessResult game =
        run_process({TAMBURO_TAMBURO_EXE, "--frames", "720", "--scene", "MainMenu", "--content", TAMBURO_CONTENT_DIR,
                     "--data-dir", (dir / "data").string(), "--trace", trace.string()});
    player.join();
    const Playthrough run = read_trace(trace, game);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(player_problem, "");
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"MainMenu", "LoadScenes", "Game_1"})) << run.describe();
    std::vector<double> scales;
    for (const auto& e : run.of("timescale")) scales.push_back(e.value("value", -1.0));
    EXPECT_EQ(scales, (std::vector<double>{0, 1})) << "paused by Escape, resumed by Enter on Resume\n"
                                                   << run.describe();
}

TEST(WindowTest, APlayersRecordedGameReplaysHeadlessToTheSameTrace) {
    ASSERT_TRUE(fs::exists("/usr/bin/Xvfb") && fs::exists("/usr/bin/xdotool"))
        << "the window test needs the Debian packages xvfb and xdotool";
    VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start on " << display.name();

    TempDir dir("tamburo-record");
    const fs::path recording = dir / "game.txt";
    std::string player_problem;
    // The player: Start Game on the main board, then in the stage page through
    // the guide's dialog (Space), run ahead (W held), jump (Space) and attack
    // (J) on the way, and pause and resume.
    std::thread player([&] {
        if (!wait_for_window()) {
            player_problem = "no window named Tamburo appeared";
            return;
        }
        std::this_thread::sleep_for(1s);
        const std::vector<std::vector<std::string>> steps = {
            {"mousemove", "640", "299", "click", "1"},
            {"sleep", "1.5"},
            // The guide's dialog greets the hero: Space pages through its five lines and closes it.
            {"key", "space"},
            {"sleep", "0.2"},
            {"key", "space"},
            {"sleep", "0.2"},
            {"key", "space"},
            {"sleep", "0.2"},
            {"key", "space"},
            {"sleep", "0.2"},
            {"key", "space"},
            {"sleep", "0.3"},
            {"keydown", "w"},
            {"sleep", "0.8"},
            {"key", "space"},
            {"sleep", "0.5"},
            {"key", "j"},
            {"sleep", "0.3"},
            {"keyup", "w"},
            {"key", "Escape"},
            {"sleep", "0.4"},
            {"key", "Escape"},
        };
        for (const auto& step : steps)
            if (xdotool(step).exit_code != 0) player_problem = "xdotool could not " + step[0];
    });
    const ProcessResult game = run_process(
        {TAMBURO_TAMBURO_EXE, "--frames", "660", "--scene", "MainMenu", "--content", TAMBURO_CONTENT_DIR, "--data-dir",
         (dir / "window-data").string(), "--trace", (dir / "window.jsonl").string(), "--record", recording.string()});
    player.join();
    const Playthrough window = read_trace(dir / "window.jsonl", game);
    ASSERT_EQ(window.exit_code, 0) << window.describe();
    EXPECT_EQ(player_problem, "");
    ASSERT_TRUE(fs::exists(recording)) << window.describe();
    const std::string script = read_file(recording);
    for (const char* line : {"# seed 1, frame time 0.016666666666666666 s", " tap 640 421\n", " key w down\n",
                             " key space down\n", " key j down\n", " key w up\n", " key escape down\n", " quit\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script;

    // Played back headless with the header's seed and frame time, on a fresh data folder.
    const ProcessResult replay_process =
        run_process({TAMBURO_TAMBURO_EXE, "--headless", "--scene", "MainMenu", "--seed", "1", "--dt",
                     "0.016666666666666666", "--script", recording.string(), "--content", TAMBURO_CONTENT_DIR,
                     "--data-dir", (dir / "replay-data").string(), "--trace", (dir / "replay.jsonl").string()});
    const Playthrough replay = read_trace(dir / "replay.jsonl", replay_process);
    ASSERT_EQ(replay.exit_code, 0) << replay.describe();
    EXPECT_EQ(window.scenes(), (std::vector<std::string>{"MainMenu", "LoadScenes", "Game_1"})) << window.describe();
    EXPECT_EQ(window.of("timescale").size(), 2u) << "Escape paused the stage and resumed it\n" << window.describe();
    ASSERT_EQ(window.events.size(), replay.events.size()) << window.describe() << "\n" << replay.describe();
    for (std::size_t i = 0; i < window.events.size(); ++i)
        if (window.events[i] != replay.events[i]) {
            ADD_FAILURE() << "trace line " << i + 1 << " differs:\n"
                          << window.events[i].dump() << "\n"
                          << replay.events[i].dump() << "\n"
                          << script;
            break;
        }
}

}  // namespace
}  // namespace tamburo::test

namespace tamburo::test {
namespace {

// With no display at all the video library would fall back to drawing into
// nothing, and the game would run unseen (for ever, without --frames): the
// window refuses instead, with the exit status and message of "no window".
TEST(WindowTest, WithoutADisplayTheWindowIsRefusedWithExit5) {
    TempDir data;
    const ProcessResult r =
        run_process({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                     TAMBURO_TAMBURO_EXE, "--frames", "600", "--data-dir", data.path().string()});
    EXPECT_EQ(r.exit_code, 5) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << "the message says what runs without one\n" << r.output;
}

}  // namespace
}  // namespace tamburo::test

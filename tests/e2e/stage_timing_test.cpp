// How much a stage forgives a person's timing. Each stage's bundled finish
// script is played with every timed input moved by a seeded uniform offset of
// up to ±J seconds (the lines keep their order; the expectations are dropped,
// since they name the frames of the exact run), and a try wins when the
// stage-complete panel opens with no life lost on the way. A stage a person
// can win forgives ±0.12 s in at least 9 tries of 10; the first stages, which
// teach the game, forgive ±0.25 s as well. One test per stage, so that they
// run side by side; each prints its row of the table:
//   build/tests/e2e_tests --gtest_filter='StageTiming*'
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

struct TimedStage {
    const char* script;  // content/scripts/<script>.txt
    double loose;        // a second, looser jitter it must also forgive (0: none)
    bool tuned;          // false: the stage still asks for better timing than a person's (its row is printed, not held)
};

void PrintTo(const TimedStage& s, std::ostream* os) { *os << s.script; }

constexpr int kTries = 10;
constexpr int kWinsNeeded = 9;
constexpr double kJitter = 0.12;

const TimedStage kStages[] = {
    {"game1_finish", 0.25, true}, {"learnskill_finish", 0.25, true},
    {"game2_finish", 0.25, true}, {"game3_finish", 0, true},
    {"game4_win", 0, true},       {"game5_finish", 0, true},
    {"game6_finish", 0, true},    {"game7_finish", 0, true},
    {"game8_survive", 0, true},   {"game9_win", 0, true},
    {"bonus_finish", 0, true},
};

// The script with every input line's time moved by a uniform offset in ±jitter,
// kept no earlier than the line before it (and not before the start); the
// `progress` lines stay at the start, the `quit` stays last, expectations go.
std::string jittered(const std::string& text, double jitter, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::istringstream in(text);
    std::ostringstream out;
    double last = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        double at = 0;
        std::string command;
        if (!(words >> at >> command) || command == "progress") {
            out << line << "\n";
            continue;
        }
        if (command == "expect") continue;
        std::string rest;
        std::getline(words, rest);
        // mt19937's numbers are the same everywhere; the standard distributions' are not.
        const double offset = command == "quit" ? 0 : (random() / 4294967295.0 * 2 - 1) * jitter;
        last = std::max(last, at + offset);
        out << last << " " << command << rest << "\n";
    }
    return out.str();
}

// The scene named by the script's "# scene:" line, or "" (the runner's first scene).
std::string scene_of(const std::string& text) {
    const std::string mark = "# scene:";
    const auto at = text.find(mark);
    if (at == std::string::npos) return "";
    std::istringstream rest(text.substr(at + mark.size()));
    std::string scene;
    rest >> scene;
    return scene;
}

// "" when the run completed the stage with no life lost, else what went wrong.
std::string verdict(const Playthrough& run) {
    const long won = run.first_frame("panel", "path", "Canvas/StageCompletePanel");
    int life = -1;
    for (const auto& e : run.writes("life")) {
        if (won >= 0 && e.value("frame", 0L) > won) break;
        const int now = e.value("value", 0);
        if (life >= 0 && now < life) return "lost a life at " + std::to_string(e.value("t", 0.0)).substr(0, 5) + " s";
        life = now;
    }
    return won < 0 ? "never finished" : "";
}

struct Tally {
    int wins = 0;
    std::string losses;  // "try 3: lost a life at 34.2 s; ..."
};

Playthrough play_script(const std::string& file, const std::string& scene) {
    std::vector<std::string> args = {"--script", file};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    return play_headless(args);
}

Tally play_tries(const std::string& text, double jitter) {
    TempDir dir("tamburo-timing");
    Tally tally;
    for (int i = 0; i < kTries; ++i) {
        const auto file = dir.write("try" + std::to_string(i) + ".txt", jittered(text, jitter, 1000 + i));
        const std::string why = verdict(play_script(file.string(), scene_of(text)));
        if (why.empty())
            ++tally.wins;
        else
            tally.losses += " try " + std::to_string(i) + ": " + why + ";";
    }
    return tally;
}

class StageTiming : public ::testing::TestWithParam<TimedStage> {};

TEST_P(StageTiming, ForgivesAPersonsTiming) {
    const TimedStage& stage = GetParam();
    const std::string text = read_file(content_script(std::string(stage.script) + ".txt"));
    ASSERT_FALSE(text.empty()) << stage.script;
    ASSERT_EQ(verdict(play_script(content_script(std::string(stage.script) + ".txt"), scene_of(text))), "")
        << "the script itself wins the stage";
    std::ostringstream row, short_of;
    row << "timing " << stage.script << ":";
    for (const double jitter : {kJitter, stage.loose}) {
        if (jitter == 0) continue;
        const Tally tally = play_tries(text, jitter);
        row << "  ±" << jitter << " s " << tally.wins << "/" << kTries;
        if (tally.wins < kWinsNeeded) short_of << stage.script << " at ±" << jitter << " s:" << tally.losses;
    }
    std::cout << row.str() << std::endl;
    if (!stage.tuned) GTEST_SKIP() << "not tuned yet: " << row.str();
    EXPECT_EQ(short_of.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Stages, StageTiming, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.script); });

}  // namespace
}  // namespace tamburo::test

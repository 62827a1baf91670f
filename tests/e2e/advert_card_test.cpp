// The desktop's advert card worked by keys alone, through the real program:
// `ad card` makes the headless runner show the card the window shows, and the
// menu's "Watch Video" button opens it. What ends the card decides the reward.
#include <gtest/gtest.h>

#include <string>

#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

struct CardCase {
    const char* name;
    const char* keys;        // script lines after the card opened at 3.7 s
    int burgers;             // the reward: a video watched to its end gives 100; -1: the card is still up
    const char* result_log;  // "" for none
};

// The card opens at 3.7 s; its countdown ends five seconds later.
const CardCase kCases[] = {
    {"EnterOnSkip",
     "4 key return down\n4.1 key return up\n"  // the ring on Skip
     "4.3 key return down\n4.4 key return up\n",
     0, "The player skipped the video"},
    {"EnterOnClose",
     "4 key return down\n4.1 key return up\n"
     "9 key return down\n9.1 key return up\n",
     100, ""},
    {"EscapeBeforeTheEnd", "5 key escape down\n5.1 key escape up\n", 0, "The player skipped the video"},
    {"EscapeOnClose", "9 key escape down\n9.1 key escape up\n", 100, ""},
    {"SpaceShowsTheRingThenPresses", "4 key space down\n4.1 key space up\n4.3 key space down\n4.4 key space up\n", 0,
     "The player skipped the video"},
    {"OtherKeysLeaveItAlone",
     "4 key j down\n4.1 key j up\n4.2 key left down\n4.3 key left up\n4.4 key tab down\n4.5 key tab up\n", -1, ""},
};

class AdvertCard : public ::testing::TestWithParam<CardCase> {};

TEST_P(AdvertCard, KeysEndTheCardAndTheResultDecidesTheReward) {
    const CardCase& c = GetParam();
    TempDir dir;
    const std::string script = std::string(
                                   "0 progress int PlayGame 1\n0 progress int myBurger 0\n0 ad card\n"
                                   "1 key down down\n1.1 key down up\n1.2 key down down\n1.3 key down up\n"
                                   "1.4 key down down\n1.5 key down up\n1.6 key return down\n1.7 key return up\n"
                                   "3.5 key down down\n3.6 key down up\n3.7 key return down\n3.8 key return up\n") +
                               c.keys + "12 quit\n";
    Playthrough run = play_headless({"--scene", "MainMenu", "--script", dir.write("card.txt", script).string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const auto adverts = run.of("ad");
    ASSERT_EQ(adverts.size(), 2u) << "the banner, then the one card: nothing opens a second\n" << run.describe();
    EXPECT_EQ(adverts[1]["placement"], "rewardedVideo");
    EXPECT_EQ(run.store()["myBurger"], c.burgers < 0 ? 0 : c.burgers) << run.describe();
    const bool logged = run.describe().find("The player skipped the video") != std::string::npos;
    EXPECT_EQ(logged, std::string(c.result_log).size() > 0) << run.describe();
    EXPECT_EQ(run.store()["videoReward"], c.burgers > 0 ? 1.0 : 0.0) << "a watched video counts towards the bonus";
}

INSTANTIATE_TEST_SUITE_P(Keys, AdvertCard, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The card the game opens by itself: the last life lost in Game_1 opens the
// game over, and with it the rewarded video; watched, it gives the life back.
TEST(AdvertCardInAStage, TheGameOversVideoRewardsOnlyWhenWatched) {
    struct Case {
        const char* what;
        const char* keys;  // the card opens at 4.67 s, its countdown ends at 9.67 s
        int life;
    };
    const Case cases[] = {
        {"watched, then Enter on Close",
         "5 key return down\n5.1 key return up\n10 key return down\n10.1 key return up\n", 1},
        {"watched, then Escape", "10 key escape down\n10.1 key escape up\n", 1},
        {"skipped with Escape", "6 key escape down\n6.1 key escape up\n", 0},
        {"skipped with Enter on Skip", "5 key return down\n5.1 key return up\n5.3 key return down\n5.4 key return up\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string script = std::string(
                                       "# scene: Game_1\n0 progress int life 1\n0 ad card\n"
                                       "0.5 stick 0 1\n4.5 release\n") +
                                   c.keys + "12 quit\n";
        Playthrough run = play_headless({"--script", dir.write("card.txt", script).string()});
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        const auto adverts = run.of("ad");
        ASSERT_EQ(adverts.size(), 1u) << run.describe();
        EXPECT_EQ(adverts[0]["placement"], "rewardedVideo");
        EXPECT_EQ(run.store()["life"], c.life) << run.describe();
    }
}

}  // namespace
}  // namespace tamburo::test

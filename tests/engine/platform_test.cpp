// Platform services as headless runs see them: scripted adverts answer a frame
// later, reachability can be forced, sprite folders list in a stable order and
// the application's pause reaches the scene.
#include "engine/platform/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/platform/test_adverts.h"

namespace tamburo {

// Exercises the platform services without a window: scripted adverts, the forced network state,
// sprite folder listing and the pause signal. The advert tests drive a ScriptedAdverts by hand:
// show() leaves a result pending and the following tick() hands it to the callback. One test
// leaves that tick to the engine's own frame instead. The pause listener keeps the values it hears
// in order, so a repeated or lost call shows up as a different list.
class PlatformTestPauseListener : public Behaviour {
    TAMBURO_COMPONENT(PlatformTestPauseListener)
public:
    std::vector<bool> heard;

protected:
    void on_application_pause(bool paused) override { heard.push_back(paused); }
};

namespace {

namespace fs = std::filesystem;

TEST(ScriptedAdverts, AShownAdvertEndsOneFrameLaterWithTheScriptedResult) {
    using A = ScriptedAdverts::Answer;
    struct Case {
        A answer;
        AdResult result;
    } cases[] = {{A::finished, AdResult::finished}, {A::skipped, AdResult::skipped}, {A::failed, AdResult::failed}};
    for (auto c : cases) {
        SCOPED_TRACE(to_string(c.result));
        // A new service for each answer, so that no pending result of one case is counted in the
        // next.
        ScriptedAdverts ads;
        ads.set_answer(c.answer);
        EXPECT_TRUE(ads.is_ready("rewardedVideo"));
        std::vector<AdResult> results;
        ads.show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty());  // the game goes on at once; the answer comes later
        ads.tick();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        ads.tick();
        EXPECT_EQ(results.size(), 1u);  // once only
    }
}

TEST(ScriptedAdverts, AnUnreadyServiceHasNoPlacementReadyAndFailsWhatIsShownAnyway) {
    ScriptedAdverts ads;
    ads.set_answer(ScriptedAdverts::Answer::unready);
    // Readiness follows the scripted answer and not the placement's name, so four different names
    // get the same reply.
    for (const char* p : {"rewardedVideo", "video", "Android_Interstitial", "Banner_Android"})
        EXPECT_FALSE(ads.is_ready(p));
    std::optional<AdResult> result;
    ads.show("video", [&](AdResult r) { result = r; });
    ads.tick();
    // An optional without a value is not equal to `failed`, so this also catches a callback that
    // never ran.
    EXPECT_EQ(result, AdResult::failed);
}

TEST(ScriptedAdverts, RemembersWhatWasShownAndTheSettings) {
    ScriptedAdverts ads;
    std::vector<std::string> traced;
    ads.on_shown = [&](const std::string& p) { traced.push_back(p); };
    ads.initialize("1234567", true);
    ads.initialize("1234567", true);  // repeated initialisation is harmless
    ads.show("video", nullptr);
    ads.set_banner_position_bottom_center();
    ads.show("Banner_Android");
    ads.tick();  // a show without a callback ends quietly
    // The count goes up with each call, even one that repeats the same id; harmless does not mean
    // uncounted.
    EXPECT_EQ(ads.initialize_count(), 2);
    EXPECT_EQ(ads.game_id(), "1234567");
    EXPECT_EQ(ads.shown(), (std::vector<std::string>{"video", "Banner_Android"}));
    EXPECT_EQ(traced, ads.shown());
    EXPECT_TRUE(ads.banner_bottom_center());
}

TEST(ScriptedAdverts, AResultCallbackMayShowTheNextAdvert) {
    ScriptedAdverts ads;
    std::vector<std::string> order;
    ads.show("video", [&](AdResult) {
        order.push_back("first ended");
        // This show happens while tick() is still delivering the first result. It has to wait for
        // the next tick: delivered in the same one, both entries would already be in `order` at
        // the first check below.
        ads.show("Android_Interstitial", [&](AdResult) { order.push_back("second ended"); });
    });
    ads.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"first ended"}));
    ads.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"first ended", "second ended"}));
}

TEST(ScriptedAdverts, TheEngineDeliversResultsDuringTheNextFrame) {
    Log::set_echo(false);
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    engine.start_empty_scene();
    std::optional<long> answered_in;
    engine.adverts().show("rewardedVideo", [&](AdResult) { answered_in = engine.time.frame_count; });
    engine.tick(1 / 60.0f);
    // The frame counter has already moved from 0 to 1 when the result is delivered inside the
    // tick.
    EXPECT_EQ(answered_in, 1);
}

// `ad card`: the adverts become the window's test cards, timed by the run's
// clock, which stay until something presses their button.
TEST(ScriptedAdverts, CardsStayUntilTheirButtonAndCountTheirSecondsOnTheGivenClock) {
    ScriptedAdverts ads;
    double now = 0;
    std::vector<std::string> traced;
    ads.on_shown = [&](const std::string& p) { traced.push_back(p); };
    // The clock reads `now` through a reference, so the loop below ages the card simply by raising
    // that variable.
    ads.show_cards([&] { return now; });
    std::vector<AdResult> results;
    ads.show("video", [&](AdResult r) { results.push_back(r); });
    // A card is already up, so this advert fails at the next tick and is not reported to on_shown.
    ads.show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    ASSERT_NE(ads.card(), nullptr);
    EXPECT_EQ(ads.card()->placement(), "video");
    EXPECT_EQ(traced, std::vector<std::string>{"video"}) << "the one covered by the first card never showed";
    ads.tick();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::failed});
    // 600 steps of 1/60 are ten seconds on the given clock, after which the card may be closed but
    // is still there.
    for (int frame = 0; frame < 600; ++frame, now += 1.0 / 60) ads.tick();
    EXPECT_NE(ads.card(), nullptr) << "a card never ends by itself";
    EXPECT_TRUE(ads.card()->can_close());
    EXPECT_TRUE(ads.card()->back());
    EXPECT_EQ(ads.card(), nullptr);
    // back() takes the card away at once, but its result still waits for a tick like that of other
    // adverts.
    ads.tick();
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::failed, AdResult::finished}));
}

TEST(NetworkReachability, ForcingOverridesTheRealCheckUntilCleared) {
    Network net;
    EXPECT_FALSE(net.forced().has_value());
    net.force(false);
    EXPECT_FALSE(net.online());
    net.force(true);
    EXPECT_TRUE(net.online());
    net.force(std::nullopt);
    EXPECT_FALSE(net.forced().has_value());

    Log::set_echo(false);
    // The last of the engine's settings is the forced network state: false makes it offline, true
    // online.
    Engine offline({TAMBURO_CONTENT_DIR, "", 1, false});
    EXPECT_FALSE(offline.network().online());
    Engine online({TAMBURO_CONTENT_DIR, "", 1, true});
    EXPECT_TRUE(online.network().online());
}

class ResourceSpriteFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("tamburo_platform_" + std::to_string(::getpid()));
        // touch() opens files with ofstream, which makes no folders, so these must be there first.
        fs::create_directories(dir_ / "sprites" / "Levels" / "Nested");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void touch(const std::string& rel) { std::ofstream(dir_ / "sprites" / rel) << "x"; }
    fs::path dir_;
};

TEST_F(ResourceSpriteFolders, ListsPicturesOfAFolderSortedByName) {
    for (const char* f : {"Levels/Game_3.png", "Levels/Game_1.png", "Levels/GameBonus.png", "Levels/Game_2.jpg",
                          "Levels/notes.txt", "Levels/Nested/Game_9.png"})
        touch(f);
    Resources res(dir_.string());
    // The order is by character code: "B" comes before "_", so GameBonus.png precedes Game_1.png.
    // The text file and the picture in the nested folder are left out.
    EXPECT_EQ(res.sprite_paths("Levels"),
              (std::vector<std::string>{"sprites/Levels/GameBonus.png", "sprites/Levels/Game_1.png",
                                        "sprites/Levels/Game_2.jpg", "sprites/Levels/Game_3.png"}));
    EXPECT_TRUE(res.sprite_paths("Texture").empty());  // a missing folder lists nothing
}

TEST(ApplicationPause, PauseAndResumeReachTheSceneOnlyWhenTheStateChanges) {
    Log::set_echo(false);
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    Scene& scene = engine.start_empty_scene();
    auto* listener = scene.create("Stage")->add_component<PlatformTestPauseListener>();
    engine.tick(1 / 60.0f);
    engine.app().set_paused(true);
    engine.app().set_paused(true);
    engine.app().set_paused(false);
    // Three calls give two entries, as the second set_paused(true) changes nothing.
    EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(engine.app().paused());

    EXPECT_FALSE(engine.app().quit_requested());
    // quit() only raises a request that can be asked for; the test goes on running after it.
    engine.app().quit();
    EXPECT_TRUE(engine.app().quit_requested());
}

}  // namespace
}  // namespace tamburo

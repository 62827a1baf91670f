// The desktop's test adverts: the countdown, the card's two buttons and the
// results the game hears, driven by a clock of the test's own (nothing is drawn).
#include "engine/render/advert_overlay.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamburo {
namespace {

// Plays through the test adverts without a window: a test shows an advert, moves time on by hand
// and reads the card's state and the results. The overlay reads the clock through a lambda bound
// to the fixture, so time stands still until a test changes it. Skipping or closing acts on the
// card at once, but the result reaches the callback only in a later tick, which is why tests pass
// a little time before looking at the list.
struct OverlayTest : ::testing::Test {
    double now = 100;
    OverlayAdverts adverts{[this] { return now; }};
    std::vector<AdResult> results;

    void show(const std::string& placement) {
        adverts.show(placement, [this](AdResult r) { results.push_back(r); });
    }
    // Real seconds pass, then the game's frame asks for the results.
    void pass(double seconds) {
        now += seconds;
        adverts.tick();
    }
};

TEST_F(OverlayTest, SkipEndsTheAdvertAtOnceAsSkippedAndCloseWaitsForTheCountdown) {
    adverts.initialize("game", true);
    adverts.tick();
    show("video");
    ASSERT_TRUE(adverts.state().showing());
    EXPECT_TRUE(adverts.state().can_skip());
    EXPECT_FALSE(adverts.state().close()) << "no Close before the countdown has run";

    // Half a second is left on the countdown, so the advert can still be skipped.
    pass(kTestAdvertSeconds - 0.5);
    EXPECT_TRUE(results.empty()) << "the game never waits for an advert, and hears nothing yet";
    EXPECT_TRUE(adverts.state().skip());
    EXPECT_FALSE(adverts.state().showing()) << "the card goes the moment it is skipped";
    EXPECT_TRUE(results.empty()) << "the result reaches the game from its own frame";
    pass(0.016);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::skipped});
    pass(0.016);
    EXPECT_EQ(results.size(), 1u) << "each result is reported once";
}

TEST_F(OverlayTest, AnAdvertWatchedToTheEndIsClosedAsFinished) {
    adverts.initialize("game", true);
    adverts.tick();
    show("rewardedVideo");
    // Reaching the exact length is enough: Skip is gone and Close works from that moment.
    pass(kTestAdvertSeconds);
    EXPECT_FALSE(adverts.state().can_skip());
    EXPECT_TRUE(adverts.state().close());
    pass(0.016);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::finished});
}

TEST_F(OverlayTest, AnAdvertAskedForTooEarlyOrOverAnotherFails) {
    EXPECT_FALSE(adverts.is_ready("video"));
    show("video");
    EXPECT_FALSE(adverts.state().showing());
    pass(0.016);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::failed}) << "before the service was initialized";

    results.clear();
    adverts.initialize("game", true);
    EXPECT_TRUE(adverts.is_ready("video"));
    // The first advert is still showing when the second is asked for, so the one result below
    // belongs to the second and the first has reported nothing yet.
    show("video");
    show("rewardedVideo");
    EXPECT_EQ(adverts.state().placement(), "video") << "the first card stays";
    pass(0.016);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::failed}) << "the second one fails at once";
}

TEST_F(OverlayTest, ABannerShowsOnceInitializedAndMovesToTheBottomWhenAsked) {
    adverts.show("banner");
    EXPECT_FALSE(adverts.state().banner_visible());
    adverts.initialize("game", true);
    adverts.show("banner");
    EXPECT_TRUE(adverts.state().banner_visible());
    // The layout is computed for a 1280 by 720 window with y growing downwards: the top banner
    // starts at 0, the bottom one ends at 720, and its middle is 1280 / 2 = 640.
    const auto top = advert_layout(1280, 720, adverts.state().banner_position()).banner;
    adverts.set_banner_position_bottom_center();
    const auto bottom = advert_layout(1280, 720, adverts.state().banner_position()).banner;
    EXPECT_FLOAT_EQ(top.y0, 0);
    EXPECT_FLOAT_EQ(bottom.y1, 720);
    EXPECT_FLOAT_EQ(bottom.centre_x(), 640);
}

}  // namespace
}  // namespace tamburo

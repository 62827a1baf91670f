// The finish celebration while time stands still (the connection lost over
// the stage-complete panel, a pause in the second before it opens): it adds
// nothing then, so the sequences waiting to end stay as many as they were.
#include <gtest/gtest.h>

#include <cstddef>

#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "hero_stage.h"

namespace tamburo::test {
namespace {

std::size_t pending(Scene& scene) { return scene.scheduler().running_count(); }

struct FreezeCase {
    const char* name;
    float before;  // seconds of celebration before time stops
};

class FrozenFinish : public HeroStageTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FrozenFinish, TheCelebrationAddsNoSequenceWhileTimeIsStopped) {
    spawn_hero();
    settle();
    hero->send_collision_enter({thing("Finish", names::tag::Finish), nullptr, {}, {}});
    run_for(GetParam().before);

    engine.time.time_scale = 0;
    frames(1);
    const std::size_t frozen = pending(*stage.scene);
    frames(20000);
    EXPECT_EQ(pending(*stage.scene), frozen) << "a long frozen stretch piles nothing up";

    // Time runs again: the celebration goes on, and what waited ends in its time.
    engine.time.time_scale = 1;
    run_for(3);
    EXPECT_TRUE(stage.stageCompletePanel->active_self());
    EXPECT_LT(pending(*stage.scene), 2 * frames_for(1.5f)) << "at most one attack a frame for 1.5 s";
}

INSTANTIATE_TEST_SUITE_P(Stage, FrozenFinish,
                         ::testing::Values(FreezeCase{"PausedInTheSecondBeforeThePanel", 0.5f},
                                           FreezeCase{"OfflineOverTheStageCompletePanel", 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamburo::test

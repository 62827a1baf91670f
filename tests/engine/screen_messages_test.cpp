// Fading messages to the player: shown over the active scene by one Text
// widget, gone after their time (unscaled: a paused game clears them too),
// carried into the next scene, the newest few at once.
#include "engine/ui/screen_messages.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

class ScreenMessagesTest : public EngineTest {
protected:
    Text* shown() {
        Object* o = engine.scene()->find_path(ScreenMessages::kObjectName);
        return o && o->active_in_hierarchy() ? o->get_component<Text>() : nullptr;
    }
};

TEST_F(ScreenMessagesTest, AMessageShowsFadesAndGoesInUnscaledTime) {
    engine.messages().show("Sound is off", 2.0f);
    engine.time.time_scale = 0;  // a paused game
    frames(1);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->text, "Sound is off");
    EXPECT_FLOAT_EQ(shown()->color.a, 1.0f);
    frames(75);  // 1.25 s in: into the last second's fade
    ASSERT_NE(shown(), nullptr);
    EXPECT_GT(shown()->color.a, 0.0f);
    EXPECT_LT(shown()->color.a, 1.0f);
    frames(60);
    EXPECT_EQ(shown(), nullptr) << "gone after its two seconds";
    EXPECT_TRUE(engine.messages().showing().empty());
}

TEST_F(ScreenMessagesTest, TheNewestFewShowTogetherAndARepeatBecomesTheNewest) {
    for (const char* text : {"one", "two", "one", "three", "four"}) engine.messages().show(text);
    frames(1);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->text, "one\nthree\nfour") << "three at most, the oldest gives way";
    EXPECT_GT(shown()->layer, 1000) << "over the game's panels";
}

TEST_F(ScreenMessagesTest, AMessageFollowsThePlayerIntoTheNextScene) {
    engine.messages().show("Screenshot saved");
    frames(1);
    engine.start_empty_scene("Next");
    frames(1);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->text, "Screenshot saved");
}

}  // namespace
}  // namespace tamburo::test

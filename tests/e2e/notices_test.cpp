// What the runner and the window tell the player on screen: fading messages
// in the player's language, drawn in whatever scene is active.
#include "app/runner/notices.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/store/store.h"
#include "engine/ui/screen_messages.h"
#include "engine/ui/widgets.h"
#include "game/names.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

class NoticesTest : public GameTest {};

// One engine serves the whole table, so notices from earlier rows may still be on screen when a
// later row speaks.
TEST_F(NoticesTest, TheWindowsNoticesSpeakThePlayersLanguageAndFade) {
    // A scene has to be active first, because the loop looks up the object holding the messages in
    // it.
    ASSERT_TRUE(engine.load_scene_now(names::scene::MainMenu));
    struct Case {
        int language;
        void (*say)(Engine&);
        const char* text;
    };
    // The screenshot lambdas capture nothing, so they convert to the plain function pointer and
    // fix the path their row expects.
    const Case cases[] = {
        {0, notice_sound_off, "Sound is off: no sound device"},
        {1, notice_sound_off, "Suara mati: tidak ada perangkat suara"},
        {0, [](Engine& e) { notice_screenshot_saved(e, "/home/ann/Pictures/tamburo-12.png"); },
         "Screenshot saved: /home/ann/Pictures/tamburo-12.png"},
        {1, [](Engine& e) { notice_screenshot_saved(e, "/p/t.png"); }, "Tangkapan layar disimpan: /p/t.png"},
        {0, notice_screenshot_failed, "The screenshot could not be saved"},
        {7, notice_screenshot_failed, "The screenshot could not be saved"},  // an unknown language: English
    };
    // The language is stored before the notice is raised, and one frame then runs before the
    // checks. The newest message is compared exactly, but the drawn text is only searched for it,
    // so other lines may share the widget.
    for (const Case& c : cases) {
        store().set_int(names::key::language, c.language);
        c.say(engine);
        frames(1);
        ASSERT_FALSE(engine.messages().showing().empty());
        EXPECT_EQ(engine.messages().showing().back().text, c.text);
        Object* holder = engine.scene()->find(ScreenMessages::kObjectName);
        ASSERT_NE(holder, nullptr) << "the message is drawn in the active scene";
        EXPECT_NE(holder->get_component<Text>()->text.find(c.text), std::string::npos);
    }
    // Counts 60 frames to a second; the cast drops any fraction of a frame, which the two extra
    // frames more than cover.
    frames(static_cast<int>(ScreenMessages::kSeconds * 60) + 2);
    EXPECT_TRUE(engine.messages().showing().empty()) << "and they fade";
}

}  // namespace
}  // namespace tamburo::test

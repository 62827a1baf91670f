// A message to the player is shown in the saved language, and in English for
// any language the game does not have.
#include "game/text/player_message.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/store/store.h"
#include "engine/ui/screen_messages.h"
#include "engine/ui/widgets.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

class PlayerMessageTest : public EngineTest {
protected:
    Text* shown() {
        Object* o = engine.scene()->find_path(ScreenMessages::kObjectName);
        return o && o->active_in_hierarchy() ? o->get_component<Text>() : nullptr;
    }
};

TEST_F(PlayerMessageTest, APlayerMessageIsInTheSavedLanguageAndEnglishForAnyOther) {
    const PlayerText text{"Progress is being saved again", "Kemajuan kembali disimpan"};
    struct Case {
        int language;
        const char* want;
    } cases[] = {
        {0, "Progress is being saved again"}, {1, "Kemajuan kembali disimpan"}, {7, "Progress is being saved again"}};
    for (const Case& c : cases) {
        engine.store().set_int("language", c.language);
        ShowPlayerMessage(engine, text, 1.0f);
        frames(1);
        ASSERT_NE(shown(), nullptr) << c.language;
        EXPECT_EQ(shown()->text, c.want) << c.language;
        frames(70);
    }
}

}  // namespace
}  // namespace tamburo::test

// The shop's skin cards: an owned skin is put on, one not yet owned is bought
// when the burgers are there and refused otherwise, the card says which, and
// the choice dresses the hero of every stage, after a restart too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/names.h"
#include "game/player/hero_skins.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace key = names::key;

class SkinShopTest : public ::testing::Test {
protected:
    // A scene on the folder's saved progress, started; in the menu, turned to the shop.
    std::unique_ptr<Engine> open(const std::string& scene) {
        auto engine = std::make_unique<Engine>(EngineConfig{TAMBURO_CONTENT_DIR, dir.path(), 1, true});
        EXPECT_TRUE(engine->load_scene_now(scene)) << engine->last_content_error();
        engine->tick(1.0f / 60);
        if (scene == names::scene::MainMenu) {
            engine->scene()->find_path("Canvas/MainBoard/ShopButton")->get_component<Button>()->click();
            for (int i = 0; i < 120; ++i) engine->tick(1.0f / 60);  // the camera turns to the shop board
        }
        return engine;
    }
    static Object& card(Engine& engine, const std::string& picture) {
        Object* card = engine.scene()->find_path("Canvas/ShopBoard/Skins/" + picture);
        EXPECT_NE(card, nullptr) << picture;
        return *card;
    }
    static void choose(Engine& engine, const std::string& picture) {
        card(engine, picture).get_component_in_children<Button>(true)->click();
        engine.tick(1.0f / 60);
    }
    static std::string label(Engine& engine, const std::string& picture) {
        return card(engine, picture).find("Price")->get_component<Text>()->text;
    }

    LogCapture log;
    TempDir dir;
};

TEST_F(SkinShopTest, CardsWearBuyOrRefuseAndSayWhich) {
    struct Case {
        const char* picture;
        int burgersBefore;
        int burgersAfter;
        bool worn;
        const char* label;  // the card's line afterwards
    };
    const Case cases[] = {
        {"mouse_white", 400, 400, false, "500 burgers"},  // too dear: nothing changes
        {"mouse_ninja", 400, 100, true, "Wearing"},       // bought and put on
        {"mouse_brown", 100, 100, true, "Wearing"},       // free
        {"mouse_ninja", 100, 100, true, "Wearing"},       // owned now: no second price
    };
    {
        ProgressStore prepare(dir.path());
        prepare.set_int(key::PlayGame, 1);
        prepare.set_int(key::myBurger, 400);
    }
    auto engine = open(names::scene::MainMenu);
    EXPECT_EQ(label(*engine, "mouse_grey"), "Wearing") << "no skin saved: the model's own grey coat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        ProgressStore& store = engine->store();
        ASSERT_EQ(store.get_int(key::myBurger), c.burgersBefore);
        choose(*engine, c.picture);
        EXPECT_EQ(store.get_int(key::myBurger), c.burgersAfter);
        EXPECT_EQ(store.get_string(key::Skin) == c.picture, c.worn);
        EXPECT_EQ(label(*engine, c.picture), c.label);
    }
    EXPECT_EQ(label(*engine, "mouse_brown"), "Owned");
}

TEST_F(SkinShopTest, TheChosenSkinDressesTheHeroOfAStageAfterARestart) {
    {
        ProgressStore prepare(dir.path());
        prepare.set_int(key::PlayGame, 1);
        prepare.set_int(key::myBurger, 600);
    }
    choose(*open(names::scene::MainMenu), "mouse_white");

    auto stage = open(names::scene::Game_5);
    const HeroSkinLook* snow = find_hero_skin("mouse_white");
    ASSERT_NE(snow, nullptr);
    int dressed = 0;
    for (MeshRenderer* mesh : stage->scene()->find_components<MeshRenderer>())
        if (mesh->object().name == "Torso" && mesh->color == snow->fur) ++dressed;
    EXPECT_GE(dressed, 1) << "the hero's torso wears the snow coat";
    EXPECT_EQ(stage->store().get_int(key::myBurger), 100);
}

}  // namespace
}  // namespace tamburo::test

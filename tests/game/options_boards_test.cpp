// The options' Controls board and Reset progress: the board says what the keys,
// a controller and the touch screen do in the saved language; Reset asks first,
// and once confirmed the saved progress is that of a first start and the game
// opens as it does on a fresh install.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/names.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace key = names::key;
// Each tick advances the game by a sixtieth of a second, so tick counts below convert to time: 30
// ticks are half a second.
constexpr float kFrame = 1.0f / 60;

class OptionsBoardsTest : public ::testing::Test {
protected:
    // An empty scene name loads the main menu. A failed load is recorded as a test failure with
    // the engine's last content error, but the engine is still ticked and returned. The one tick
    // made here counts towards any frame total a test compares.
    std::unique_ptr<Engine> open(const TempDir& folder, const std::string& scene = "") {
        auto engine = std::make_unique<Engine>(EngineConfig{TAMBURO_CONTENT_DIR, folder.path(), 1, true});
        EXPECT_TRUE(engine->load_scene_now(scene.empty() ? std::string(names::scene::MainMenu) : scene))
            << engine->last_content_error();
        engine->tick(kFrame);
        return engine;
    }
    // Presses the button through its component, with no pointer input, then ticks so the effect
    // can show. ASSERT_NE leaves only this helper: after a missing path the calling test carries
    // on.
    static void click(Engine& engine, const std::string& path, int then_frames = 1) {
        Object* o = engine.scene()->find_path(path);
        ASSERT_NE(o, nullptr) << path;
        o->get_component<Button>()->click();
        for (int i = 0; i < then_frames; ++i) engine.tick(kFrame);
    }
    // Waits 120 ticks, two seconds of game time, before a test uses the options board.
    static void to_options(Engine& engine) { click(engine, "Canvas/MainBoard/OptionsButton", 120); }
    static std::string text(Engine& engine, const std::string& path) {
        // The path must exist and carry a Text, as nothing is checked before the dereference.
        return engine.scene()->find_path(path)->get_component<Text>()->text;
    }
    static bool active(Engine& engine, const std::string& path) {
        // False also when only a parent is hidden, so a panel counts as shown only if its whole
        // chain is active.
        return engine.scene()->find_path(path)->active_in_hierarchy();
    }
    // A player well into the game.
    static void play_a_while(const TempDir& folder) {
        // This store is local and is gone before the caller opens an engine on the same folder.
        ProgressStore store(folder.path());
        store.set_int(key::PlayGame, 1);
        store.set_int(key::life, 6);
        store.set_int(key::myBurger, 950);
        store.set_int(key::Stage5, 1);
        store.set_int(key::language, 1);
        store.set_float(key::musicVolume, 0.4f);
        store.set_string(key::Skin, "mouse_brown");
        store.set_int(key::Stage1_Life1, 1);
    }

    LogCapture log;
    TempDir dir;
};

TEST_F(OptionsBoardsTest, TheControlsBoardNamesTheKeysTheControllerAndTouchInEitherLanguage) {
    struct Case {
        int language;
        const char* caption;
        const char* attack;  // how the board says that J attacks
    };
    for (const Case& c :
         {Case{0, "Controls", "J or left Ctrl attacks"}, Case{1, "Kontrol", "J atau Ctrl kiri menyerang"}}) {
        SCOPED_TRACE(c.language);
        // A folder per case keeps one language's saved values out of the next.
        TempDir folder;
        {
            ProgressStore store(folder.path());
            store.set_int(key::PlayGame, 1);
            store.set_int(key::language, c.language);
        }
        auto engine = open(folder);
        to_options(*engine);
        EXPECT_EQ(text(*engine, "Canvas/OptionsBoard/OptionPanel/ControlsButton/Label"), c.caption);
        click(*engine, "Canvas/OptionsBoard/OptionPanel/ControlsButton");
        EXPECT_TRUE(active(*engine, "Canvas/OptionsBoard/ControlsPanel"));
        EXPECT_FALSE(active(*engine, "Canvas/OptionsBoard/OptionPanel")) << "the board stands in for the panel";
        const std::string body = text(*engine, "Canvas/OptionsBoard/ControlsPanel/Body");
        EXPECT_NE(body.find(c.attack), std::string::npos) << body;
        // The trailing space in "A " and "X " stops a capital that merely starts a longer word,
        // such as "Attack", from matching.
        for (const char* word : {"WASD", "Escape", "A ", "X ", "joystick"})
            EXPECT_NE(body.find(word), std::string::npos) << word;
        click(*engine, "Canvas/OptionsBoard/ControlsPanel/Back");
        EXPECT_TRUE(active(*engine, "Canvas/OptionsBoard/OptionPanel"));
    }
}

TEST_F(OptionsBoardsTest, CancelKeepsEverything) {
    play_a_while(dir);
    auto engine = open(dir);
    // Taken after the first tick, so anything written while opening is in both sides of the
    // comparison; auto makes it a copy, not a reference to the live values.
    const auto before = engine->store().values();
    to_options(*engine);
    click(*engine, "Canvas/OptionsBoard/OptionPanel/ResetButton");
    EXPECT_TRUE(active(*engine, "Canvas/OptionsBoard/ResetPanel"));
    click(*engine, "Canvas/OptionsBoard/ResetPanel/Cancel", 5);
    EXPECT_TRUE(active(*engine, "Canvas/OptionsBoard/OptionPanel"));
    EXPECT_EQ(engine->scene()->name(), names::scene::MainMenu);
    EXPECT_EQ(engine->store().values(), before);
}

TEST_F(OptionsBoardsTest, AConfirmedResetLeavesTheProgressOfAFirstStart) {
    play_a_while(dir);
    auto engine = open(dir);
    to_options(*engine);
    click(*engine, "Canvas/OptionsBoard/OptionPanel/ResetButton");
    click(*engine, "Canvas/OptionsBoard/ResetPanel/Confirm", 30);
    EXPECT_EQ(engine->scene()->name(), names::scene::TamburoStory) << "a fresh install opens with the story";

    // A first start on an empty folder, run as long.
    TempDir fresh;
    // The story is named explicitly because open would otherwise load the main menu.
    auto first = open(fresh, names::scene::TamburoStory);
    // With the tick inside open this makes 30, matching the 30 that follow the Confirm click.
    for (int i = 0; i < 29; ++i) first->tick(kFrame);
    // Comparing all values catches any leftover, such as the 950 in myBurger.
    EXPECT_EQ(engine->store().values(), first->store().values());
    // And so is the file, read by the next start.
    engine.reset();
    first.reset();
    // Both engines are destroyed by now, so each new store shows what was left in its folder.
    EXPECT_EQ(ProgressStore(dir.path()).values(), ProgressStore(fresh.path()).values());
}

}  // namespace
}  // namespace tamburo::test

// The loading screen: which picture each target scene gets, the progress
// display, and a real load through "LoadScenes" that switches before the bar
// is full.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/screen_messages.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widgets.h"
#include "game/flow/loading_bar.h"
#include "game/flow/stage_list.h"
#include "game/names.h"
#include "support/game_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace key = names::key;

TEST(LoadingPicture, EarlyStagesAndTrainingShowTheFirstLaterStagesAndTheBonusTheSecond) {
    struct Case {
        const char* scene;
        int picture;
    };
    const Case cases[] = {{"Game_1", 0}, {"Game_2", 0}, {"Game_3", 0}, {"Game_4", 0}, {"LearnSkill", 0}, {"Game_5", 1},
                          {"Game_6", 1}, {"Game_7", 1}, {"Game_8", 1}, {"Game_9", 1}, {"GameBonus", 1}};
    // The game's own list, as the loading scene holds it.
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    Scene& scene = engine.start_empty_scene("LoadScenes");
    Object* holder = instantiate_prefab(scene, "stage_list");
    ASSERT_NE(holder, nullptr);
    const StageList& list = *holder->get_component<StageList>();
    for (const Case& c : cases) EXPECT_EQ(LoadingBar::picture_for(list, c.scene), c.picture) << c.scene;
    EXPECT_EQ(LoadingBar::picture_for(list, "MainMenu"), -1) << "a scene outside the list keeps the screen's picture";
}

TEST(LoadingProgress, TheBarTakesAtLeast23FramesToFillHoweverFastTheLoad) {
    struct Case {
        float engine_progress;
        int frames_to_fill;
    };
    // The engine reports at most 1: 0.9 / 20 a frame at best; 0.81 / 20 while it reports 0.9.
    for (Case c : {Case{1.0f, 23}, Case{0.9f, 25}}) {
        float shown = 0;
        int frames = 0;
        while (shown < 1.0f && frames < 1000) {
            shown = LoadingBar::advance_shown(shown, c.engine_progress);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames_to_fill) << "engine progress " << c.engine_progress;
    }
    EXPECT_FLOAT_EQ(LoadingBar::advance_shown(0.5f, -1.0f), 0.5f) << "a negative progress never empties the bar";
}

TEST(LoadingProgress, TheTextShowsTheWholePercentAndNeverMoreThan100) {
    struct Case {
        float shown;
        const char* text;
    };
    for (Case c : {Case{0, "0%"}, Case{0.376f, "37%"}, Case{0.999f, "99%"}, Case{1.0f, "100%"}, Case{1.035f, "100%"}})
        EXPECT_EQ(LoadingBar::progress_text(c.shown), c.text) << c.shown;
}

class LoadingTest : public GameTest {
protected:
    // A loading screen built by hand with two candidate pictures (or none).
    LoadingBar& build(const std::string& target, bool with_pictures = true) {
        store().set_string(key::NameScene, target);
        Scene& s = engine.start_empty_scene(names::scene::LoadScenes);
        instantiate_prefab(s, "stage_list");  // the game's list, as the loading scene holds it
        bar = s.create("Loading")->add_component<LoadingBar>();
        text = s.create("Text")->add_component<Text>();
        slider = s.create("Bar")->add_component<Slider>();
        picture = s.create("Picture")->add_component<Image>();
        picture->sprite = sprite("scene picture");
        bar->loadingText = text;
        bar->sliderBar = slider;
        bar->newImage = picture;
        if (with_pictures) {
            for (const char* name : {"day", "night"}) {
                auto* img = s.create(name)->add_component<Image>();
                img->sprite = sprite(name);
                bar->images.push_back(img);
            }
        }
        return *bar;
    }
    // Runs frames until the scene `name` is active (at most enough for any stage to load); the frames it took.
    int frames_until(const std::string& name) {
        int n = 0;
        while (engine.active_scene_name() != name && n < kStageLoadFrames) {
            frames(1);
            ++n;
        }
        return n;
    }
    static constexpr int kStageLoadFrames = 400;

    static std::shared_ptr<Sprite> sprite(const std::string& name) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        return s;
    }

    LoadingBar* bar = nullptr;
    Text* text = nullptr;
    Slider* slider = nullptr;
    Image* picture = nullptr;
};

TEST_F(LoadingTest, TheScreenShowsThePictureOfTheSavedTargetAndStartsLoadingAtOnce) {
    struct Case {
        const char* target;
        const char* picture;
    };
    for (Case c : {Case{"Game_1", "day"}, Case{"LearnSkill", "day"}}) {
        SCOPED_TRACE(c.target);
        build(c.target);
        frames(1);
        EXPECT_EQ(bar->scene_to_load(), c.target);
        EXPECT_EQ(picture->sprite->name, c.picture);
        EXPECT_TRUE(bar->loading_started());
        EXPECT_TRUE(slider->object().active_self());
        EXPECT_EQ(LoadingBar::current.get(), bar);
        frames_until(c.target);
        EXPECT_EQ(engine.active_scene_name(), c.target);
    }
}

TEST_F(LoadingTest, WithNoPicturesTheSceneKeepsItsOwnAndTheLoadStillProceeds) {
    build("Game_1", /*with_pictures*/ false);
    frames(1);
    EXPECT_EQ(picture->sprite->name, "scene picture");
    frames_until("Game_1");
    EXPECT_EQ(engine.active_scene_name(), "Game_1");
}

TEST_F(LoadingTest, AMissingProgressBarDoesNotStopTheLoad) {
    build("Game_1");
    slider->object().destroy();
    bar->sliderBar.reset();
    frames_until("Game_1");
    EXPECT_EQ(engine.active_scene_name(), "Game_1");
}

TEST_F(LoadingTest, AStageThatCannotBeOpenedSendsThePlayerBackToTheMenu) {
    struct Case {
        const char* target;
        bool bare;  // the screen has lost its text and its bar
    };
    // The loading screen itself as the target would only reopen itself. A saved
    // name is a name of the scene list, never a path, even one that leads to a scene.
    for (Case c : {Case{"Game_404", false}, Case{"", false}, Case{"LoadScenes", false}, Case{"Game_404", true},
                   Case{"../scenes/Game_1", false}, Case{"../../etc/passwd", false}, Case{"/etc/passwd", false},
                   Case{"Game_1/../Game_1", false}, Case{"..", false}}) {
        SCOPED_TRACE(::testing::Message() << '"' << c.target << '"' << (c.bare ? " without text and bar" : ""));
        LogCapture log;
        build(c.target);
        if (c.bare) {
            bar->loadingText.reset();
            bar->sliderBar.reset();
        }
        frames(8);
        EXPECT_EQ(engine.active_scene_name(), names::scene::MainMenu);
        EXPECT_EQ(
            log.count("the loading screen could not open \"" + std::string(c.target) + "\"; back to the main menu"), 1)
            << log.all();
        if (!c.bare) {
            EXPECT_EQ(log.errors(), 1) << log.all();
        }
        // The player is told on screen, on the menu the screen went back to.
        const auto& shown = engine.messages().showing();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, *c.target ? "The stage \"" + std::string(c.target) + "\" could not be opened"
                                               : std::string("The stage could not be opened"));
    }
}

// The bar's values, frame by frame, while the real loading screen opens the
// saved target, until the target takes over (at most 400 frames).
std::vector<float> bar_until_loaded(Engine& engine, std::string& last_text) {
    EXPECT_TRUE(engine.load_scene_now(names::scene::LoadScenes));
    Scene* loading = engine.scene();
    std::vector<float> values;
    for (int frame = 0; frame < 400 && engine.scene() == loading; ++frame) {
        engine.tick(kGameFrame);
        if (engine.scene() != loading) break;
        LoadingBar* screen = LoadingBar::current.get();
        EXPECT_NE(screen, nullptr);
        if (!screen) break;
        values.push_back(screen->sliderBar->value());
        last_text = screen->loadingText->text;
        EXPECT_TRUE(screen->sliderBar->object().active_self());
    }
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_GE(values[i], values[i - 1]);
        EXPECT_LE(values[i] - values[i - 1], 0.9f / 20 + 1e-6f);
    }
    return values;
}

// The game's content with a first stage of one object, which loads within a few frames.
struct TinyFirstStage {
    TinyFirstStage() {
        std::filesystem::copy(TAMBURO_CONTENT_DIR, dir / "content", std::filesystem::copy_options::recursive);
        dir.write("content/scenes/Game_1.json", R"({"objects": [{"name": "Stage"}]})");
    }
    TempDir dir{"tamburo-tiny-stage"};
};

class FastLoadTest : private TinyFirstStage, public GameTest {
protected:
    FastLoadTest() : GameTest(dir / "content") {}
};

TEST_F(FastLoadTest, AFastLoadReplacesTheLoadingScreenWhileTheBarIsStillLow) {
    store().set_string(key::NameScene, names::scene::Game_1);
    std::string last_text;
    std::vector<float> values = bar_until_loaded(engine, last_text);
    EXPECT_EQ(engine.active_scene_name(), names::scene::Game_1);
    ASSERT_FALSE(values.empty());
    EXPECT_LT(values.size(), 10u) << "the stage is there long before the bar could fill";
    EXPECT_LT(values.back(), 0.5f);
    EXPECT_EQ(last_text, LoadingBar::progress_text(values.back()));
    EXPECT_EQ(log.errors(), 0) << log.all();
}

TEST_F(LoadingTest, TheFirstStageLoadsOverFramesAndTakesOverOnTheSameFrameEveryTime) {
    // The real loading screen, opening the real first stage, twice.
    store().set_string(key::NameScene, names::scene::Game_1);
    std::string last_text;
    const std::vector<float> first = bar_until_loaded(engine, last_text);
    EXPECT_EQ(engine.active_scene_name(), names::scene::Game_1);
    EXPECT_GT(first.size(), 10u) << "the stage is built a few objects a frame, not in one";
    EXPECT_LT(first.size(), 300u) << "and within five seconds at 60 frames a second";
    EXPECT_EQ(last_text, LoadingBar::progress_text(first.back()));
    const std::vector<float> again = bar_until_loaded(engine, last_text);
    EXPECT_EQ(engine.active_scene_name(), names::scene::Game_1);
    EXPECT_EQ(again, first) << "the same bar, frame by frame, and the same frame of the switch";
    EXPECT_EQ(log.errors(), 0) << log.all();
}

}  // namespace
}  // namespace tamburo::test

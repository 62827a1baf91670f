// The main menu: the first start, what each start button writes and where it
// leads, the shop (lives for burgers, videos for burgers, the bonus stage),
// the menu's rewarded videos and the banner, the camera's turn between the
// boards, the level and shop lists, the volume slider in the menu and in a
// stage, and the level-select pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widgets.h"
#include "game/flow/banner_ads.h"
#include "game/flow/game_control.h"
#include "game/flow/image_stage.h"
#include "game/flow/main_menu.h"
#include "game/flow/menu_board.h"
#include "game/names.h"
#include "game/player/hero_skins.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace key = names::key;
using Answer = ScriptedAdverts::Answer;

// What the menu's scene holds, built by hand.
struct Menu {
    // Raw pointers into the scene that build_menu() creates, with nothing here freeing them. They
    // describe the most recent build, so a test that starts another scene must not go on using
    // them.
    MainMenu* menu = nullptr;
    Object *camera = nullptr, *shopBoard = nullptr, *levelBoard = nullptr;
    Object *optionPanel = nullptr, *connectionPanel = nullptr, *promotionPanel = nullptr;
    Object *levelTemplate = nullptr, *levelContainer = nullptr, *shopTemplate = nullptr, *shopContainer = nullptr;
    Text *scoreCountTxt = nullptr, *lifeCountTxt = nullptr, *messageTxt = nullptr, *rewardVideoText = nullptr;
    AudioSource *lifeSFX = nullptr, *breakSFX = nullptr, *bgm = nullptr;
    Slider* volumeSlider = nullptr;
};

// Base of the menu tests. Saved values a test wants seen by the menu's start must be in the store
// before the first frame after build_menu(); values the start would alter, such as a life count of
// 0, have to be written after start_menu() returns.
class MenuTest : public GameTest {
protected:
    // A "MainMenu" scene with a wired MainMenu; it starts on the next frame.
    Menu& build_menu() {
        // Several tests build the menu repeatedly in a loop. Clearing the struct first keeps a
        // pointer to an object of the previous scene from surviving into the new build.
        m = Menu{};
        Scene& s = engine.start_empty_scene(names::scene::MainMenu);
        instantiate_prefab(s, "stage_list");  // the game's list, as the menu scene holds it
        m.camera = s.create("Main Camera");
        m.camera->tag = names::tag::MainCamera;
        // Camera and boards share the height 2, with the boards 6 units to either side and turned
        // by -90 and 90 degrees. The camera's rotation can therefore be compared directly with a
        // board's own rotation once the turn is over.
        m.camera->set_position({0, 2, 0});
        m.camera->add_component<Camera>();
        m.shopBoard = s.create("ShopBoard");
        m.shopBoard->set_position({-6, 2, 0});
        m.shopBoard->set_euler_angles({0, -90, 0});
        m.levelBoard = s.create("LevelBoard");
        m.levelBoard->set_position({6, 2, 0});
        m.levelBoard->set_euler_angles({0, 90, 0});

        Object* canvas = s.create("Canvas");
        // Panels made through this helper begin hidden, so a test that finds one active knows that
        // the menu opened it.
        auto panel = [&](const char* name) {
            Object* p = s.create(name, canvas);
            p->set_active(false);
            return p;
        };
        m.optionPanel = panel("OptionPanel");
        m.connectionPanel = panel("ConnectionPanel");
        // Made without the helper, so this panel begins active, unlike the option and connection
        // panels.
        m.promotionPanel = s.create("PromotionPanel", canvas);
        auto text = [&](const char* name) { return s.create(name, canvas)->add_component<Text>(); };
        m.scoreCountTxt = text("Burgers");
        m.lifeCountTxt = text("Lives");
        m.messageTxt = text("Message");
        m.rewardVideoText = text("Videos");
        m.volumeSlider = s.create("Volume", canvas)->add_component<Slider>();
        m.volumeSlider->set_value_without_notify(0.8f);  // the scene's value

        // The templates' parent is inactive, which hides both templates without switching them off
        // themselves. A copy placed under one of the active list containers is then visible at
        // once, and the level list test checks just that.
        Object* templates = panel("Templates");
        auto button_template = [&](const char* name) {
            Object* t = s.create(name, templates);
            // A position other than zero, so that a copy which lost its local layout when it was
            // moved to the list would be noticed.
            t->set_local_position({1, 2, 3});
            t->add_component<Image>();
            t->add_component<Button>();
            return t;
        };
        m.levelTemplate = button_template("LevelButton");
        m.shopTemplate = button_template("ShopButton");
        m.levelContainer = s.create("LevelList", canvas);
        m.shopContainer = s.create("Skins", canvas);

        Object* sounds = s.create("Sounds");
        auto source = [&](const char* name) {
            auto* a = s.create(name, sounds)->add_component<AudioSource>();
            a->clip = make_clip(name);
            return a;
        };
        m.lifeSFX = source("Life");
        m.breakSFX = source("Reward");
        m.bgm = source("Music");

        // The component is added before its fields are filled in. That works because its start
        // runs on the next frame, and the same gap lets a test empty a field after build_menu()
        // and before frames(1).
        auto* menu = s.create("Menu")->add_component<MainMenu>();
        menu->levelButtonPrefabs = m.levelTemplate;
        menu->levelButtonContainer = m.levelContainer;
        menu->shopButtonPrefabs = m.shopTemplate;
        menu->shopButtonContainer = m.shopContainer;
        menu->optionPanel = m.optionPanel;
        menu->connectionPanel = m.connectionPanel;
        menu->promotionPanel = m.promotionPanel;
        menu->scoreCountTxt = m.scoreCountTxt;
        menu->lifeCountTxt = m.lifeCountTxt;
        menu->messageTxt = m.messageTxt;
        menu->rewardVideoText = m.rewardVideoText;
        menu->lifeSFX = m.lifeSFX;
        menu->breakSFX = m.breakSFX;
        menu->bgm = m.bgm;
        menu->volumeSlider = m.volumeSlider;
        menu->shopTransform = m.shopBoard;
        menu->lvlTransform = m.levelBoard;
        m.menu = menu;
        return m;
    }

    // The menu of a returning player (not the first start), started.
    MainMenu& start_menu(int life = 3, int burgers = 0) {
        // A PlayGame of 1 marks a returning player. The three keys are written before the build
        // because the start reads them; a life of 0 or less passed here would come out as 1, so
        // tests that need such a count store it afterwards.
        store().set_int(key::PlayGame, 1);
        store().set_int(key::life, life);
        store().set_int(key::myBurger, burgers);
        build_menu();
        frames(1);
        return *m.menu;
    }

    // Reads the label of the latest build, so after a rebuild it no longer shows what an earlier
    // menu wrote.
    std::string message() const { return m.messageTxt->text; }

    Menu m;
};

// --- the first start and every start ------------------------------------------------

TEST_F(MenuTest, AFreshInstallOpensWithThreeLivesNoBurgersAndNoVideos) {
    // Nothing is preset here: the empty store itself is what makes this a first start, so
    // start_menu(), which writes PlayGame, can't be used.
    build_menu();
    frames(1);
    EXPECT_EQ(store().get_int(key::life), 3);
    EXPECT_EQ(store().get_int(key::PlayGame), 1);
    EXPECT_EQ(store().get_int(key::gameOver), 0);
    // Checked with has_key because reading back a count of 0 would not prove that the start had
    // written the key.
    EXPECT_TRUE(store().has_key(key::videoReward));
    EXPECT_EQ(m.lifeCountTxt->text, "3");
    EXPECT_EQ(m.scoreCountTxt->text, "0");
    EXPECT_EQ(m.rewardVideoText->text, "Bonus 0x");
    // Without a saved volume the music plays at full volume and the slider's scene value is saved.
    EXPECT_FLOAT_EQ(store().get_float(key::musicVolume), 0.8f);
    EXPECT_TRUE(m.bgm->is_playing());
    EXPECT_FALSE(m.lifeSFX->is_playing());
    EXPECT_FALSE(m.breakSFX->is_playing());
    EXPECT_EQ(m.menu->chosen_board(), nullptr);
    EXPECT_EQ(m.menu->camera_object(), m.camera);
}

TEST_F(MenuTest, AStoredLifeOfZeroOrLessIsRaisedToOneAndClearsTheRewardFlag) {
    struct Case {
        int stored, expected;
        int gameOverAfter;
    };
    // The flag is set to 1 before each start. Lives of 0 and -3 both become exactly 1 and reset
    // the flag to 0, while 5 lives stay 5 and leave the flag at 1, so the reset belongs to the
    // rescue and not to the start in general.
    for (Case c : {Case{0, 1, 0}, Case{-3, 1, 0}, Case{5, 5, 1}}) {
        SCOPED_TRACE(c.stored);
        store().set_int(key::PlayGame, 1);
        store().set_int(key::life, c.stored);
        store().set_int(key::gameOver, 1);
        build_menu();
        frames(1);
        EXPECT_EQ(store().get_int(key::life), c.expected);
        EXPECT_EQ(store().get_int(key::gameOver), c.gameOverAfter);
        EXPECT_EQ(m.lifeCountTxt->text, std::to_string(c.expected));
    }
}

TEST_F(MenuTest, ASavedVolumeGoesToTheSliderAndTheMusicWithoutBeingWrittenAgain) {
    store().set_float(key::musicVolume, 0.3f);
    int writes = 0;
    // The hook is installed after the preset, so the test's own write of 0.3 isn't counted. Adding
    // the result of the comparison counts 1 for a write of the volume key and 0 for another key.
    // It captures a local, so the count is good only within this test.
    store().on_write = [&](const std::string& k, const ProgressStore::Value&) { writes += k == key::musicVolume; };
    start_menu();
    EXPECT_FLOAT_EQ(m.volumeSlider->value(), 0.3f);
    EXPECT_FLOAT_EQ(m.bgm->volume(), 0.3f);
    EXPECT_EQ(writes, 0);

    // Every frame the effects follow the saved volume and the music the slider.
    m.volumeSlider->set_value_without_notify(0.6f);
    store().set_float(key::musicVolume, 0.2f);
    frames(1);
    EXPECT_FLOAT_EQ(m.bgm->volume(), 0.6f);
    EXPECT_FLOAT_EQ(m.lifeSFX->volume(), 0.2f);
    EXPECT_FLOAT_EQ(m.breakSFX->volume(), 0.2f);

    // Moving the slider saves the volume.
    m.volumeSlider->set_value(0.45f);
    m.menu->updateVolume();
    EXPECT_FLOAT_EQ(store().get_float(key::musicVolume), 0.45f);
    EXPECT_FLOAT_EQ(m.bgm->volume(), 0.45f);
}

TEST_F(MenuTest, TheVideoCounterShowsTheSavedCountInTheDefaultFloatFormat) {
    store().set_float(key::videoReward, 3.0f);
    start_menu();
    EXPECT_EQ(m.rewardVideoText->text, "Bonus 3x");
    // The label is filled in by the start, so the new count needs a new menu. Calling build_menu()
    // is enough, since the life and PlayGame keys are still in the store from start_menu().
    store().set_float(key::videoReward, 2.5f);
    build_menu();
    frames(1);
    EXPECT_EQ(m.rewardVideoText->text, "Bonus 2.5x");
}

TEST(DefaultFloatText, WholeNumbersHaveNoDecimalsOthersOnlyTheDigitsTheyNeed) {
    struct Case {
        float value;
        const char* text;
    };
    // The values cover the places where common conversions differ: 0.1f must not show its binary
    // tail, 2.5 must not get padding zeros, and ten million must be written out in digits instead
    // of with an exponent.
    for (Case c : {Case{0, "0"}, Case{3, "3"}, Case{-1, "-1"}, Case{100, "100"}, Case{2.5f, "2.5"}, Case{0.1f, "0.1"},
                   Case{1.25f, "1.25"}, Case{10000000, "10000000"}}) {
        EXPECT_EQ(default_float_text(c.value), c.text) << c.value;
    }
}

TEST_F(MenuTest, OfflineTheConnectionPanelShowsAtStartAndComesBackEveryFrame) {
    set_online(false);
    start_menu();
    EXPECT_TRUE(m.connectionPanel->active_self());
    // close() hides the panel at once, and the next frame opens it again as long as the player is
    // offline. This shows that the connection is looked at during updates as well as in the start.
    m.menu->close();
    EXPECT_FALSE(m.connectionPanel->active_self());
    frames(1);
    EXPECT_TRUE(m.connectionPanel->active_self());

    // The panel is still open from the offline part, so it is closed by hand once the connection
    // is back. The frame after that must leave it closed.
    set_online(true);
    m.menu->close();
    frames(1);
    EXPECT_FALSE(m.connectionPanel->active_self());
}

// --- where each operation leads ---------------------------------------------------------

// One menu operation from a returning player's menu: the saved values before,
// and what is written before the next scene loads (nullopt: left as it was).
struct FlowCase {
    // Also becomes the last part of the test's name, so it has to be unique among the cases and
    // made of letters and digits, as GoogleTest requires.
    const char* name;
    // A pointer to a member function lets one test body run the different buttons. It restricts
    // the cases to operations that take no arguments and return nothing.
    void (MainMenu::*operation)();
    int life = 3;
    // The value matters as well as the key: the cases also preset 0 and 2 here, and with both of
    // them the stage stays shut.
    std::vector<std::pair<const char*, int>> unlocked;  // stage keys preset before the operation
    float videos = 0;
    // Expected:
    const char* nextScene = "";  // the scene loaded at the end of the frame, "" for none
    const char* nameScene = "";  // the saved "NameScene" afterwards ("" = not written)
    std::optional<int> checkpoint, gameOver;
    std::optional<float> healthBoss, videoReward;
    const char* message = "";
};

// GoogleTest prints a parameter through this operator when a case fails. It stands in the same
// namespace as FlowCase so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const FlowCase& c) { return os << c.name; }

// Before each operation: a checkpoint taken, the reward flag set, a hurt boss.
constexpr int kPresetCheckpoint = 1;
// The presets differ from what a start writes, which is 0 for the checkpoint, 0 for the flag and
// 1.0 for the boss. A key that was left alone can therefore be told from one that was rewritten.
constexpr int kPresetGameOver = 1;
constexpr float kPresetHealthBoss = 0.25f;

// Joins the menu fixture with a FlowCase parameter, so each case gets a fresh fixture and its own
// entry in the test report.
class MenuFlow : public MenuTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(MenuFlow, WritesItsKeysThenLoadsTheNextScene) {
    const FlowCase& c = GetParam();
    // Stage keys and videos go in before the menu starts; the life count and the three presets
    // follow after it, so that the start rules can't change them.
    for (auto [stage_key, value] : c.unlocked) store().set_int(stage_key, value);
    store().set_float(key::videoReward, c.videos);
    MainMenu& menu = start_menu();
    store().set_int(key::life, c.life);  // after the start, which raises 0 or less to 1
    store().set_int(key::checkpoint, kPresetCheckpoint);
    store().set_int(key::gameOver, kPresetGameOver);
    store().set_float(key::healthBoss, kPresetHealthBoss);

    (menu.*c.operation)();

    // No frame runs between the operation and these checks. The next scene is still pending, which
    // means the menu and its message label still exist and can be read.
    EXPECT_EQ(engine.pending_scene(), c.nextScene);
    EXPECT_EQ(store().get_string(key::NameScene), c.nameScene);
    // An empty optional falls back to the preset, so a case that says nothing about a key still
    // asserts that the key wasn't touched.
    EXPECT_EQ(store().get_int(key::checkpoint), c.checkpoint.value_or(kPresetCheckpoint));
    EXPECT_EQ(store().get_int(key::gameOver), c.gameOver.value_or(kPresetGameOver));
    EXPECT_FLOAT_EQ(store().get_float(key::healthBoss), c.healthBoss.value_or(kPresetHealthBoss));
    EXPECT_FLOAT_EQ(store().get_float(key::videoReward), c.videoReward.value_or(c.videos));
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(store().get_int(key::life), c.life) << "no start operation spends a life";
}

// Expected by both the start button and LoadGame(). These tests leave the language key unset, so
// this text is what the menu shows without a chosen language.
const char* const kNoLife = "Tidak dapat melanjutkan permainan Health : 0";

// StartGame refuses at exactly 0 lives, while -2 goes through and StartGame1 and StartGame9 don't
// mind 0. A stage key opens its stage at 1, not at 0 or 2. Starts of stages 4 and 9 refill the
// boss, those of 2 and 8 leave it alone. The bonus stage costs 5 videos: 7 leaves 2, 5 leaves 0,
// and 4 is refused with the missing 5 - 4 = 1 in the message. Its start touches neither the
// checkpoint nor the flag.
INSTANTIATE_TEST_SUITE_P(MenuOperations, MenuFlow,
                         ::testing::Values(FlowCase{.name = "StartGameIsANewGameFromStage1",
                                                    .operation = &MainMenu::StartGame,
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "Game_1",
                                                    .checkpoint = 0,
                                                    .gameOver = 0,
                                                    .healthBoss = 1.0f},
                                           FlowCase{.name = "StartGameWithNoLifeRefuses",
                                                    .operation = &MainMenu::StartGame,
                                                    .life = 0,
                                                    .message = kNoLife},
                                           FlowCase{.name = "StartGameWithANegativeCountStillPlays",
                                                    .operation = &MainMenu::StartGame,
                                                    .life = -2,
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "Game_1",
                                                    .checkpoint = 0,
                                                    .gameOver = 0,
                                                    .healthBoss = 1.0f},
                                           FlowCase{.name = "StartGame1KeepsTheBossAndTheFlag",
                                                    .operation = &MainMenu::StartGame1,
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "Game_1",
                                                    .checkpoint = 0},
                                           FlowCase{.name = "StartGame1PlaysEvenWithNoLife",
                                                    .operation = &MainMenu::StartGame1,
                                                    .life = 0,
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "Game_1",
                                                    .checkpoint = 0},
                                           FlowCase{.name = "StartGame2WhenUnlocked",
                                                    .operation = &MainMenu::StartGame2,
                                                    .unlocked = {{"Stage2", 1}},
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "Game_2",
                                                    .checkpoint = 0},
                                           FlowCase{.name = "StartGame3WhenLockedDoesNothing",
                                                    .operation = &MainMenu::StartGame3,
                                                    .unlocked = {{"Stage3", 0}}},
                                           FlowCase{.name = "StartGame4RefillsTheBoss",
                                                    .operation = &MainMenu::StartGame4,
                                                    .unlocked = {{"Stage4", 1}},
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "Game_4",
                                                    .checkpoint = 0,
                                                    .healthBoss = 1.0f},
                                           FlowCase{.name = "StartGame5WithTheKeyAt2DoesNothing",
                                                    .operation = &MainMenu::StartGame5,
                                                    .unlocked = {{"Stage5", 2}}},
                                           FlowCase{.name = "StartGame8WhenUnlocked",
                                                    .operation = &MainMenu::StartGame8,
                                                    .unlocked = {{"Stage8", 1}},
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "Game_8",
                                                    .checkpoint = 0},
                                           FlowCase{.name = "StartGame9RefillsTheBoss",
                                                    .operation = &MainMenu::StartGame9,
                                                    .life = 0,
                                                    .unlocked = {{"Stage9", 1}},
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "Game_9",
                                                    .checkpoint = 0,
                                                    .healthBoss = 1.0f},
                                           FlowCase{.name = "BonusWithFiveVideos",
                                                    .operation = &MainMenu::BonusVideoReward,
                                                    .videos = 5,
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "GameBonus",
                                                    .videoReward = 0.0f},
                                           FlowCase{.name = "BonusWithSevenVideosKeepsTwo",
                                                    .operation = &MainMenu::BonusVideoReward,
                                                    .videos = 7,
                                                    .nextScene = "LoadScenes",
                                                    .nameScene = "GameBonus",
                                                    .videoReward = 2.0f},
                                           FlowCase{.name = "BonusWithFourVideosAsksForOneMore",
                                                    .operation = &MainMenu::BonusVideoReward,
                                                    .videos = 4,
                                                    .message = "Play Video 1x"},
                                           FlowCase{.name = "BonusWithNoVideosAsksForFive",
                                                    .operation = &MainMenu::BonusVideoReward,
                                                    .message = "Play Video 5x"}),
                         [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, LoadGameTurnsToTheLevelSelectOrWithNoLifeToTheShop) {
    struct Case {
        int life;
        bool toLevels;
    };
    // A negative count passes, as it does in StartGame; 0 alone leads to the shop. The case of -1
    // guards against turning the comparison into "less than 1".
    for (Case c : {Case{2, true}, Case{-1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.life);
        start_menu();
        // Stored after the start, because the start would have raised both 0 and -1 to 1 and the
        // shop branch would never be reached.
        store().set_int(key::life, c.life);
        m.menu->LoadGame();
        EXPECT_EQ(m.menu->chosen_board(), c.toLevels ? m.levelBoard : m.shopBoard);
        EXPECT_EQ(message(), c.toLevels ? "" : kNoLife);
        // LoadGame() merely picks the board the camera turns to. It must not ask for a scene,
        // whichever branch it takes.
        EXPECT_EQ(engine.pending_scene(), "");
    }
}

TEST_F(MenuTest, StartingWithNoLifeTurnsTheCameraToTheShop) {
    start_menu();
    store().set_int(key::life, 0);
    // The flow case for this refusal checks the message and that no scene loads; here the other
    // half is checked, that the player is led to where lives are sold.
    m.menu->StartGame();
    EXPECT_EQ(m.menu->chosen_board(), m.shopBoard);
}

// --- the shop -----------------------------------------------------------------------------

TEST_F(MenuTest, BuyHealthSellsALifeFor200BurgersWhileTheCountIsTenOrLess) {
    struct Case {
        int life, burgers, language;
        int lifeAfter, burgersAfter;
        const char* message;
    };
    // The rows sit on both sides of each limit. With 10 lives a purchase still works and gives 11,
    // with 11 it is refused however many burgers there are. Exactly 200 burgers are enough and
    // leave 0, 199 are not, and 450 leave 250. In the refused rows just one condition fails, so
    // the expected message also shows which check refused.
    const Case cases[] = {
        {10, 200, 0, 11, 0, "Successfully added 1 life"},
        {3, 450, 1, 4, 250, "Berhasil menambahkan 1 nyawa"},
        {11, 500, 0, 11, 500, "Health is enough, can't be added, can't add more"},
        {11, 500, 1, 11, 500, "Health sudah cukup, tidak dapat menambahkan lebih banyak"},
        {5, 199, 0, 5, 199, "Burgers less than 200"},
        {5, 199, 1, 5, 199, "Burger kurang dari 200"},
        {10, 200, 2, 11, 0, ""},  // another language: the purchase goes through, no message is written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.life << " lives, " << c.burgers << " burgers, language " << c.language);
        store().set_int(key::language, c.language);
        start_menu(c.life, c.burgers);
        m.menu->buyHealth();
        EXPECT_EQ(store().get_int(key::life), c.lifeAfter);
        EXPECT_EQ(store().get_int(key::myBurger), c.burgersAfter);
        // The labels are compared straight after the purchase, without a frame in between, so
        // buyHealth() has to refresh them itself.
        EXPECT_EQ(m.lifeCountTxt->text, std::to_string(c.lifeAfter));
        EXPECT_EQ(m.scoreCountTxt->text, std::to_string(c.burgersAfter));
        // The sound must go with a completed sale. A refusal leaves the life count as it was, so
        // the right side is then false and the source has to be silent.
        EXPECT_EQ(m.lifeSFX->is_playing(), c.lifeAfter > c.life);
        EXPECT_EQ(message(), c.message);
    }
}

// --- the menu's videos ----------------------------------------------------------------------

TEST_F(MenuTest, WatchVideoWithNoAdvertReadyTriesTenTimesThenSaysSo) {
    struct Case {
        int language;
        const char* message;
    };
    for (Case c :
         {Case{0, "Failed to play video, try again later"}, Case{1, "Gagal memutar video, silakan coba lagi nanti"}}) {
        SCOPED_TRACE(c.language);
        store().set_int(key::language, c.language);
        start_menu();
        adverts().set_answer(Answer::unready);
        // The adverts object lives through both passes of the loop, so its counters are compared
        // with their values just before the call instead of with fixed totals.
        int before = adverts().initialize_count();
        std::size_t shown = adverts().shown().size();
        m.menu->watchVideo();
        // The ten tries happen inside the single call, since no frame runs before this check.
        // After the last one the menu gives up and writes its message.
        EXPECT_EQ(adverts().initialize_count() - before, 10);
        EXPECT_EQ(adverts().shown().size(), shown) << "no advert is shown";
        EXPECT_FALSE(m.menu->watch_accepted());
        EXPECT_EQ(message(), c.message);
    }
}

TEST_F(MenuTest, AFinishedVideoGivesOneHundredBurgersAndCountsTowardsTheBonus) {
    start_menu(3, 40);
    store().set_float(key::videoReward, 2.0f);
    m.menu->watchVideo();
    EXPECT_TRUE(m.menu->watch_accepted());
    // An absolute count works here because the start of the menu doesn't initialise the adverts by
    // itself; the one call comes from watchVideo().
    EXPECT_EQ(adverts().initialize_count(), 1) << "one try: the first is accepted";
    ASSERT_FALSE(adverts().shown().empty());
    EXPECT_EQ(adverts().shown().back(), ads::rewardedVideo);
    EXPECT_EQ(adverts().game_id(), ads::kGameId);

    frames(1);  // the advert ends
    // The reward arrives with the frame in which the advert ends, not with the call: 40 + 100 =
    // 140 burgers and 2 + 1 = 3 videos. The labels must follow at once, without the menu being
    // opened again.
    EXPECT_EQ(store().get_int(key::myBurger), 140);
    EXPECT_FLOAT_EQ(store().get_float(key::videoReward), 3.0f);
    EXPECT_EQ(m.scoreCountTxt->text, "140");
    EXPECT_EQ(m.rewardVideoText->text, "Bonus 3x");
    EXPECT_EQ(message(), "You got 100 Burgers");
    EXPECT_TRUE(m.breakSFX->is_playing());
}

TEST_F(MenuTest, AFinishedVideoNeverWrapsTheBurgerCountRound) {
    const int most = std::numeric_limits<int>::max();
    // The reward is 100, so the first count lands exactly on the largest int, the second would
    // pass it by one and the third is already there. The total has to stop at the maximum, as
    // signed overflow is undefined in C++ and a wrapped count would be negative.
    for (int burgers : {most - 100, most - 99, most}) {
        SCOPED_TRACE(burgers);
        // Each pass adds a video to the stored count, so it's put back to 0 for the check against
        // 1 to hold on the second and third pass.
        store().set_float(key::videoReward, 0.0f);
        start_menu(3, burgers);
        m.menu->watchVideo();
        frames(1);
        EXPECT_EQ(store().get_int(key::myBurger), most);
        EXPECT_EQ(m.scoreCountTxt->text, std::to_string(most));
        EXPECT_FLOAT_EQ(store().get_float(key::videoReward), 1.0f) << "the video still counts";
    }
}

TEST_F(MenuTest, ASkippedOrFailedVideoRewardsNothing) {
    struct Case {
        Answer answer;
        int language;
        const char* message;
        const char* log;
        LogLevel level;
    };
    // The line in the log is the same in both languages, while the message to the player changes.
    // A skip is logged as a warning and a failure as an error, so the two outcomes can be told
    // apart in the log too.
    const Case cases[] = {
        {Answer::skipped, 0, "Skipped the video - DO NOT REWARD",
         "The player skipped the video - DO NOT REWARD! : skipped", LogLevel::warning},
        {Answer::skipped, 1, "Gagal mendapatkan reward", "The player skipped the video - DO NOT REWARD! : skipped",
         LogLevel::warning},
        {Answer::failed, 0, "Failed to play video, try again later", "Video failed to show : failed", LogLevel::error},
        {Answer::failed, 1, "Gagal memutar video, silakan coba lagi nanti", "Video failed to show : failed",
         LogLevel::error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        store().set_int(key::language, c.language);
        start_menu(3, 40);
        adverts().set_answer(c.answer);
        // Emptied just before the video, so that the count and the last line below belong to this
        // pass and not to the menu's start or an earlier case.
        log.clear();
        m.menu->watchVideo();
        frames(1);
        EXPECT_EQ(store().get_int(key::myBurger), 40);
        EXPECT_FLOAT_EQ(store().get_float(key::videoReward), 0.0f);
        EXPECT_EQ(message(), c.message);
        // Has to be an ASSERT: the next check reads the last log line, which would not exist if
        // nothing had been logged.
        ASSERT_EQ(log.count(c.log), 1) << log.all();
        EXPECT_EQ(log.lines().back().level, c.level);
        // A skipped video counts as accepted, because the advert did get shown; a failed one
        // doesn't. Acceptance therefore says nothing about whether a reward is given.
        EXPECT_EQ(m.menu->watch_accepted(), c.answer != Answer::failed);
    }
}

TEST_F(MenuTest, WatchVideoOfflineSaysSoAndAsksForNothing) {
    start_menu();
    // The connection drops after the menu has started, so watchVideo() must look at it at the
    // moment of the call.
    set_online(false);
    int before = adverts().initialize_count();
    m.menu->watchVideo();
    EXPECT_EQ(adverts().initialize_count(), before);
    EXPECT_EQ(message(), "You are offline.Check your connection");
    EXPECT_EQ(log.count("Anda sedang offline. Periksa koneksi Anda"), 1);

    // The same menu answers in the new language without a restart, so the language is read when
    // the message is written and not kept from the start.
    store().set_int(key::language, 1);
    m.menu->watchVideo();
    EXPECT_EQ(message(), "Anda sedang offline. Periksa koneksi Anda");
}

TEST_F(MenuTest, ALockedStageWithTenLivesStillOffersTheVideoAndItsReward) {
    start_menu(10, 0);
    m.menu->StartGame3();
    EXPECT_EQ(engine.pending_scene(), "") << "stage 3 is locked";
    // The whole list is compared, so exactly one rewarded video was asked for, and that by the
    // stage button, since nothing in this test calls watchVideo().
    EXPECT_EQ(adverts().shown(), std::vector<std::string>{ads::rewardedVideo});
    frames(1);
    EXPECT_EQ(store().get_int(key::myBurger), 100);
    EXPECT_FLOAT_EQ(store().get_float(key::videoReward), 1.0f);
}

TEST_F(MenuTest, StartingAStageOffersTheVideoOnlyAboveNineLivesAndOnline) {
    struct Case {
        int life;
        bool online;
        bool offered;
    };
    // Stage 3 is locked, so no case leaves the menu.
    for (Case c : {Case{9, true, false}, Case{10, true, true}, Case{12, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.life << (c.online ? " online" : " offline"));
        start_menu(c.life);
        set_online(c.online);
        std::size_t shown = adverts().shown().size();
        m.menu->StartGame3();
        EXPECT_EQ(adverts().shown().size() - shown, c.offered ? 1u : 0u);
        // Put back so that the next pass starts its menu online; otherwise a case would inherit
        // the connection of the one before.
        set_online(true);
    }
}

TEST_F(MenuTest, AVideoOfferedOnTheWayIntoAStageIsRewardedAfterTheMenuHasClosed) {
    start_menu(10, 20);
    m.menu->StartGame();
    EXPECT_EQ(engine.pending_scene(), "LoadScenes") << "the game starts without waiting for the advert";
    // Starting another scene replaces the menu while its advert is still running. The reward must
    // then be booked without relying on the menu or its labels.
    engine.start_empty_scene("Game_1");  // the menu is gone before the advert ends
    frames(1);
    // 20 + 100 = 120: the saved values get the reward although no menu is there to show it, and
    // the labels that are gone must not cause an error in the log.
    EXPECT_EQ(store().get_int(key::myBurger), 120);
    EXPECT_FLOAT_EQ(store().get_float(key::videoReward), 1.0f);
    EXPECT_EQ(log.errors(), 0) << log.all();
}

TEST_F(MenuTest, AFinishedVideoIsBankedEvenWhenTheRewardSoundIsMissing) {
    start_menu(3, 0);
    m.breakSFX->object().destroy();
    // This frame lets the destruction take effect before the video is asked for, so that the menu
    // meets a reference that is truly gone.
    frames(1);
    m.menu->watchVideo();
    frames(1);
    // The burgers and the video must be saved before the sound is played. If the sound came first,
    // its missing reference would stop the handler and the player would lose the reward. The
    // problem is still reported, once in the log and once on the label.
    EXPECT_EQ(store().get_int(key::myBurger), 100);
    EXPECT_FLOAT_EQ(store().get_float(key::videoReward), 1.0f);
    EXPECT_EQ(message(), "missing reference: breakSFX");
    EXPECT_EQ(log.count("missing reference: breakSFX"), 1) << log.all();
}

// --- the banner -------------------------------------------------------------------------------

// Counts how often the banner's readiness is asked for.
class CountingAdverts : public ScriptedAdverts {
public:
    // Counts and then hands the question on to the scripted answer, so the banner behaves just as
    // it would with the plain ScriptedAdverts.
    bool is_ready(const std::string& placement) const override {
        ++asks;
        return ScriptedAdverts::is_ready(placement);
    }
    // Mutable because is_ready() is const in the interface and still has to count.
    mutable int asks = 0;
};

TEST_F(MenuTest, ABannerThatNeverBecomesReadyIsAskedForEveryFrameWithoutAMessage) {
    auto owned = std::make_unique<CountingAdverts>();
    // Taken before ownership moves to the engine, as the unique_ptr is empty afterwards. The
    // variable shares its name with the ads namespace, yet ads::kGameId still compiles, because a
    // name in front of :: is looked up among namespaces and types and skips variables.
    CountingAdverts& ads = *owned;
    engine.set_adverts(std::move(owned));
    ads.set_answer(Answer::unready);
    Scene& s = engine.start_empty_scene("Game_1");
    s.create("Banner")->add_component<BannerAds>();
    frames(1);
    EXPECT_EQ(ads.initialize_count(), 1);
    EXPECT_EQ(ads.game_id(), ads::kGameId);
    frames(30);
    // The first frame asks once and the next 30 ask once each, 31 in total. Not being ready is a
    // normal state for the banner, so the log has to stay empty during the wait.
    EXPECT_EQ(ads.asks, 31) << "once at scene start, then once a frame";
    EXPECT_TRUE(ads.shown().empty());
    EXPECT_TRUE(log.lines().empty()) << log.all();

    // Three frames run but the count rises from 31 to 32: the first of them finds the banner ready
    // and shows it, and the other two must not ask or show it again.
    ads.set_answer(Answer::finished);
    frames(3);
    EXPECT_EQ(ads.shown(), std::vector<std::string>{ads::Banner_Android});
    EXPECT_TRUE(ads.banner_bottom_center());
    EXPECT_EQ(ads.asks, 32) << "no more asking once the banner shows";
}

// --- the camera and the boards -------------------------------------------------------------------

TEST_F(MenuTest, TheCameraTurnsTowardsTheChosenBoardBySphericalInterpolation) {
    start_menu();
    // Position and rotation are noted before the board is chosen, as the expected first step
    // starts from exactly this rotation.
    const Vec3 position = m.camera->position();
    const Quat from = m.camera->rotation();
    m.menu->LookAtMenu(m.shopBoard);
    frames(1, 0.05f);
    // One frame of 0.05 seconds moves the camera by the fraction 0.05 times the speed of what is
    // left to turn. The comparison is by angle with a small tolerance, since the components of two
    // equal rotations may differ by rounding.
    Quat expected = slerp(from, m.shopBoard->rotation(), 0.05f * MainMenu::CAMERA_TRANSITION_SPEED);
    EXPECT_LT(angle(m.camera->rotation(), expected), 0.01f);
    frames(180);
    // Each step covers a part of the remaining angle, so the camera comes ever closer without
    // having to land exactly on the board. That's why half a degree is accepted after 180 frames.
    EXPECT_LT(angle(m.camera->rotation(), m.shopBoard->rotation()), 0.5f);
    EXPECT_EQ(m.camera->position(), position) << "the camera turns in place";
}

TEST_F(MenuTest, ABoardsWidgetsShowOnlyWhileTheCameraFacesIt) {
    start_menu();
    // The view is a separate object and not the board itself: it's what MenuBoard switches on and
    // off, while the board has to stay active as the target of the turn.
    Object* view = m.shopBoard->scene().create("ShopView");
    auto* board = m.shopBoard->add_component<MenuBoard>();
    board->view = view;
    frames(1);
    EXPECT_FALSE(view->active_self()) << "the camera looks at the main board";
    m.menu->LookAtMenu(m.shopBoard);
    // The frame counts bracket the turn: after 10 frames the camera isn't yet near enough for the
    // view to show, after 120 more it is. A large change of the transition speed would call for
    // new numbers here.
    frames(10);
    EXPECT_FALSE(view->active_self()) << "still turning";
    frames(120);
    EXPECT_TRUE(view->active_self());
    m.menu->LookAtMenu(m.levelBoard);
    // Ten frames are enough to lose the view, so it's hidden early in the turn away and not when
    // the next board is reached.
    frames(10);
    EXPECT_FALSE(view->active_self());
}

// --- the level and shop lists ----------------------------------------------------------------------

TEST_F(MenuTest, TheLevelListHasAButtonPerLevelPictureThatOpensItsSceneAtOnce) {
    start_menu();
    auto paths = engine.resources().sprite_paths("Levels");
    ASSERT_EQ(paths.size(), 9u);
    // An ASSERT, because the loop below indexes the container's children by the picture list and
    // would read past the end if the two sizes differed.
    ASSERT_EQ(m.levelContainer->child_count(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Object* button = m.levelContainer->child(i);
        ASSERT_NE(button->get_component<Image>()->sprite, nullptr);
        // Buttons must come in the order of the paths, since the position in the list decides
        // which stage a button opens.
        EXPECT_EQ(button->get_component<Image>()->sprite->path, paths[i]);
        EXPECT_EQ(button->local_position(), m.levelTemplate->local_position()) << "the local layout is kept";
        EXPECT_TRUE(button->active_in_hierarchy());
    }
    // The index counts from 0, so child 4 is the fifth button and opens Game_5.
    m.levelContainer->child(4)->get_component<Button>()->click();
    EXPECT_EQ(engine.pending_scene(), "Game_5") << "straight into the stage, without the loading screen";
    EXPECT_EQ(store().get_string(key::NameScene), "");
    // The level and the shop template must be the two remaining children: the lists are filled
    // with copies, and the originals are neither moved nor joined by a copy.
    EXPECT_EQ(m.levelTemplate->parent()->child_count(), 2u) << "the templates stay where they are";
}

TEST_F(MenuTest, TheShopListHasAButtonPerSkinInOrderAndWithoutBurgersOnlyTheFreeOnesAreWorn) {
    start_menu();
    auto paths = engine.resources().sprite_paths("Texture");
    ASSERT_FALSE(paths.empty());
    ASSERT_EQ(m.shopContainer->child_count(), paths.size());
    ASSERT_EQ(store().get_int(key::myBurger), 0);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Object* button = m.shopContainer->child(i);
        EXPECT_EQ(button->get_component<Image>()->sprite->path, paths[i]);
        // Noted before the click, because an earlier free skin may already have changed it. A
        // click on a skin with a price must leave this very value in place, while a free one
        // replaces it with its own picture.
        const std::string worn = store().get_string(key::Skin);
        button->get_component<Button>()->click();
        // The button's name is the key for finding the skin, so a picture in the folder without an
        // entry among the hero's skins fails here instead of making a dead button.
        const HeroSkinLook* skin = find_hero_skin(button->name);
        ASSERT_NE(skin, nullptr) << button->name << " is a skin the hero has";
        EXPECT_EQ(store().get_string(key::Skin), skin->price == 0 ? skin->picture : worn) << skin->picture;
    }
    EXPECT_EQ(engine.pending_scene(), "");
    EXPECT_EQ(store().get_int(key::myBurger), 0) << "nothing bought without burgers";
}

TEST_F(MenuTest, AMissingLevelTemplateLeavesTheShopListAndTheRestOfTheMenuStanding) {
    store().set_int(key::PlayGame, 1);
    store().set_int(key::life, 3);
    build_menu();
    // The field has to be emptied between the build and the first frame, which start_menu() leaves
    // no room for; hence the returning player's keys are written by hand above.
    m.menu->levelButtonPrefabs.reset();
    // Two frames run, yet the message is expected once, so the empty field must not be reported
    // anew with each update.
    frames(2);
    EXPECT_EQ(log.count("field \"levelButtonPrefabs\" is empty"), 1) << log.all();
    EXPECT_EQ(m.shopContainer->child_count(), engine.resources().sprite_paths("Texture").size());
    EXPECT_EQ(m.lifeCountTxt->text, "3");
}

// --- the volume slider inside a stage --------------------------------------------------------------

class StageVolumeTest : public GameTest {
protected:
    // A stage with the menu behaviour serving its volume slider (scene value 0.7).
    void check(std::optional<float> saved, float expected) {
        store().set_int(key::life, 0);  // the menu's start rules must not run here
        if (saved) store().set_float(key::musicVolume, *saved);
        Stage& st = build_stage("Game_1");
        auto* slider = st.scene->create("Volume")->add_component<Slider>();
        slider->set_value_without_notify(0.7f);
        auto* menu = st.scene->create("Menu")->add_component<MainMenu>();
        // Nothing but the slider is wired, as in a stage. The other fields stay empty, and the
        // check for an error-free log at the end proves that the menu doesn't touch them there.
        menu->volumeSlider = slider;
        frames(1);
        EXPECT_FLOAT_EQ(slider->value(), expected);
        EXPECT_FLOAT_EQ(store().get_float(key::musicVolume), expected);
        EXPECT_FLOAT_EQ(st.bgmSource->volume(), expected);
        // The life count still being 0 and PlayGame still being absent show that neither the
        // rescue of an empty life count nor the first start ran.
        EXPECT_EQ(store().get_int(key::life), 0);
        EXPECT_FALSE(store().has_key(key::PlayGame));

        // The music here is the stage's own source, so updateVolume() must reach it although the
        // menu's bgm field is empty.
        slider->set_value(0.25f);
        menu->updateVolume();
        EXPECT_FLOAT_EQ(store().get_float(key::musicVolume), 0.25f);
        EXPECT_FLOAT_EQ(st.bgmSource->volume(), 0.25f);
        EXPECT_EQ(log.errors(), 0) << log.all();
    }
};

TEST_F(StageVolumeTest, InAStageTheMenuOnlyServesTheVolumeSlider) { check(0.4f, 0.4f); }

TEST_F(StageVolumeTest, WithoutASavedVolumeTheStageSliderStartsAtFull) { check(std::nullopt, 1.0f); }

// --- the level-select pictures ----------------------------------------------------------------------

class ImageStageTest : public GameTest {
protected:
    // Eight pictures and sixteen sources; source 2i is stage i+2 unlocked, 2i+1 locked.
    ImageStage& build(std::size_t pictures = 8, std::size_t sources = 16) {
        Scene& s = engine.start_empty_scene(names::scene::MainMenu);
        Object* board = s.create("LevelBoard");
        auto* stage = board->add_component<ImageStage>();
        auto sprite = [](const std::string& name) {
            auto sp = std::make_shared<Sprite>();
            sp->name = name;
            return sp;
        };
        // The pictures share this one sprite, so a picture still named "scene picture" was left
        // alone by the stage.
        original = sprite("scene picture");
        for (std::size_t i = 0; i < sources; ++i) {
            auto* img = s.create("Source" + std::to_string(i), board)->add_component<Image>();
            img->sprite = sprite((i % 2 ? "locked " : "open ") + std::to_string(i / 2 + 2));
            stage->images.push_back(img);
        }
        for (std::size_t i = 0; i < pictures; ++i) {
            auto* img = s.create("Stage" + std::to_string(i + 2), board)->add_component<Image>();
            img->sprite = original;
            stage->newImage.push_back(img);
        }
        return *stage;
    }
    // The sprite's name stands for the choice made; i is the index of the picture, so stage 2 is
    // at 0.
    std::string shown(ImageStage& stage, std::size_t i) { return stage.newImage[i]->sprite->name; }
    std::shared_ptr<Sprite> original;
};

TEST_F(ImageStageTest, EachStagePictureShowsUnlockedForAnyNonZeroKey) {
    // The keys of stages 4, 6, 7 and 8 are left out on purpose: a missing key must show the locked
    // picture just like the stored 0 of stage 3. The 2 and the -1 show that a value other than 1
    // also counts as unlocked here.
    store().set_int("Stage2", 1);
    store().set_int("Stage3", 0);
    store().set_int("Stage5", 2);
    store().set_int("Stage9", -1);
    ImageStage& stage = build();
    frames(1);
    const char* expected[] = {"open 2", "locked 3", "locked 4", "open 5", "locked 6", "locked 7", "locked 8", "open 9"};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(shown(stage, i), expected[i]) << "stage " << i + 2;
}

TEST_F(ImageStageTest, PicturesWithoutTheirSourcesOrBeyondTheEighthKeepTheirSceneSprite) {
    store().set_int("Stage2", 1);
    store().set_int("Stage4", 1);
    // Five sources have the indices 0 to 4. Stage 2 is open and takes 0, stage 3 is locked and
    // takes 3, stage 4 is open and takes 4 although its locked partner 5 is missing. Stage 5 is
    // locked and would need 7, so its picture stays.
    ImageStage& stage = build(/*pictures*/ 9, /*sources*/ 5);
    frames(1);
    EXPECT_EQ(shown(stage, 0), "open 2");
    EXPECT_EQ(shown(stage, 1), "locked 3");
    EXPECT_EQ(shown(stage, 2), "open 4");         // source 4 exists
    EXPECT_EQ(shown(stage, 3), "scene picture");  // source 7 does not
    EXPECT_EQ(shown(stage, 8), "scene picture");  // a ninth picture is not a stage
}

// --- the real menu scene: the promotion panel and a stage that is not there ----------------

class MenuSceneTest : public GameTest {
protected:
    using GameTest::GameTest;
    void open_menu() {
        // An ASSERT inside a helper leaves just the helper, so the test itself goes on after a
        // failed load, with the failure recorded.
        ASSERT_TRUE(engine.load_scene_now(names::scene::MainMenu));
        frames(2);
    }
    // Frames until the main menu is active again (the loading screen sends it back).
    void until_menu() {
        // Right after a button the menu is still the active scene, so waiting for it at once would
        // end too early. The first loop waits for the menu to be left, the second for its return.
        // The limits of 10 and 120 frames turn a hang into a failed check.
        for (int i = 0; i < 10 && engine.active_scene_name() == names::scene::MainMenu; ++i) frames(1);
        for (int i = 0; i < 120 && engine.active_scene_name() != names::scene::MainMenu; ++i) frames(1);
        ASSERT_EQ(engine.active_scene_name(), names::scene::MainMenu);
        frames(2);
    }
    // Looked up anew on each call, as every visit to the menu makes a new scene and an older
    // pointer would belong to the one before.
    Object* promotion() { return engine.scene()->find_path("Canvas/MainBoard/PromotionPanel"); }
    std::string message() { return engine.scene()->find_path("Canvas/HUD/Message")->get_component<Text>()->text; }
};

TEST_F(MenuSceneTest, ANewPlayerIsNotThankedForPlaying) {
    open_menu();
    EXPECT_FALSE(promotion()->active_self());
}

TEST_F(MenuSceneTest, ThePromotionShowsAfterTheLastStageIsWonThenOnce) {
    store().set_int(key::life, 3);
    build_stage(names::scene::Game_9).control->winShowsPromotion = true;  // as the last stage's scene sets it
    frames(1);
    stage.control->Finished();
    stage.control->ToMainMenu();
    until_menu();
    EXPECT_TRUE(promotion()->active_self());
    // Opening the menu again has to find the panel hidden, so the first showing must use up
    // whatever asked for it.
    open_menu();  // the next visit
    EXPECT_FALSE(promotion()->active_self());
}

// The bonus stage is not shipped: the five videos spent on it come back, with
// one message in the player's language, and the promotion tells of the update.
// The content of the game without its bonus stage: every entry links to the
// real one, and the scene folder holds every scene but "GameBonus".
std::filesystem::path content_without_bonus(const TempDir& dir) {
    namespace fs = std::filesystem;
    const fs::path real = TAMBURO_CONTENT_DIR;
    const fs::path copy = dir / "content";
    // The scenes folder is a real folder while its contents are links. Linking the folder as a
    // whole would bring the bonus scene back in.
    fs::create_directories(copy / "scenes");
    for (const auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), copy / entry.path().filename());
    // Compared by stem, so the scene is left out whatever extension its file has.
    for (const auto& scene : fs::directory_iterator(real / "scenes"))
        if (scene.path().stem() != names::scene::GameBonus)
            fs::create_symlink(scene.path(), copy / "scenes" / scene.path().filename());
    return copy;
}

// Holds the folder, so that it exists before the engine that reads it (a base is made before the members).
struct NoBonusFolder {
    TempDir folder{"tamburo-no-bonus"};
};

// The order of the bases matters. NoBonusFolder comes first, so the folder is there when its path
// is passed to MenuSceneTest, and it's destroyed last, after the engine that reads from it.
class MissingBonusTest : private NoBonusFolder, public MenuSceneTest {
protected:
    MissingBonusTest() : MenuSceneTest(content_without_bonus(folder)) {}
};

TEST_F(MissingBonusTest, ABonusStageThatDoesNotLoadCostsNothing) {
    struct Case {
        int language;
        const char* said;
    };
    const Case cases[] = {
        {0, "The bonus stage could not be opened: your 5 videos are given back"},
        {1, "Tahap bonus tidak dapat dibuka: 5 video Anda dikembalikan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        store().set_int(key::language, c.language);
        // One more than the price, so that spending and giving back both leave a trace: 6 - 5 = 1
        // on the way in, 1 + 5 = 6 on return. A refund that set the count to 5 would show up.
        store().set_float(key::videoReward, 6.0f);
        open_menu();
        engine.scene()->find_component<MainMenu>()->BonusVideoReward();
        // Read before a frame runs, which proves that the videos are taken by the button itself
        // and not by the loading that fails later.
        EXPECT_EQ(store().get_float(key::videoReward), 1.0f) << "spent on the way in";
        until_menu();
        EXPECT_EQ(store().get_float(key::videoReward), 6.0f) << "given back";
        EXPECT_EQ(message(), c.said);
        EXPECT_EQ(engine.scene()->find_path("Canvas/HUD/VideoText")->get_component<Text>()->text, "Bonus 6x");
        EXPECT_TRUE(promotion()->active_self());
        // On a second visit a repeated refund would make 11. The count staying at 6 and the empty
        // message show that the note of the failed load is used up by the first return.
        open_menu();
        EXPECT_EQ(store().get_float(key::videoReward), 6.0f) << "given back once";
        EXPECT_EQ(message(), "") << "said once";
    }
}

}  // namespace
}  // namespace tamburo::test

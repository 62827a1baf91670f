// The two languages: what scene start applies for each saved value, the
// words of both columns, lists that stop at their first gap, and toggles
// wired the way the menu wires them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/widgets.h"
#include "game/names.h"
#include "game/text/language_control.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

namespace key = names::key;

// Checks what the language control does to labels, toggles and the saved language value. Most
// tests build a small scene by hand whose start label begins with this placeholder text, so a
// label still reading "scene text" has not been touched by the language code. Where scene start
// matters, the saved value goes into the store first, one frame then runs, and the labels, toggles
// and store are compared. Other tests call the load or toggle operations directly, and the last
// one loads real stages and reads their captions by path.
constexpr const char* kSceneText = "scene text";

class LanguageTest : public GameTest {
protected:
    // A LanguageControl with a start label, a two-entry menu list and, as asked,
    // the toggles bound as in the menu scene. Nothing has run yet.
    LanguageControl& build(bool withEng = true, bool withIndo = true) {
        scene = &engine.start_empty_scene("MainMenu");
        control = scene->create("Language")->add_component<LanguageControl>();
        startLabel = label("Start");
        control->startGame = startLabel;
        control->menu = {label("Menu1"), label("Menu2")};
        auto toggle = [&](const char* name, const char* operation, bool on) {
            auto* t = scene->create(name)->add_component<Toggle>();
            // The state is set silently and before the binding is attached, so building the scene
            // cannot itself run a language operation and write to the store.
            t->set_on_without_notify(on);
            Binding b;
            b.target = &control->object();
            b.component = LanguageControl::kTypeName;
            // The operation is named by text, as in scene data, so the compiler does not check it.
            // A renamed operation shows up as a failing toggle test.
            b.operation = operation;
            t->on_value_changed.push_back(b);
            return t;
        };
        // As in the scene files: English on, Indonesian off.
        if (withEng) control->toggleEng = eng = toggle("English", "ToggleEngChanged", true);
        // A toggle that is left out leaves both the control's handle and the fixture's pointer
        // empty. Scene start is then tested with that toggle missing.
        if (withIndo) control->toggleIndo = indo = toggle("Indonesian", "ToggleIndoChanged", false);
        return *control;
    }
    Text* label(const std::string& name) {
        auto* t = scene->create(name)->add_component<Text>();
        t->text = kSceneText;
        return t;
    }

    // These stay null until build() fills them. eng and indo also stay null when their toggle is
    // left out, so a test must know which toggles it asked for before it uses them.
    Scene* scene = nullptr;
    LanguageControl* control = nullptr;
    Text* startLabel = nullptr;
    Toggle *eng = nullptr, *indo = nullptr;
};

// One scene start: the saved language (or none) and the toggles the scene has.
struct StartCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    int saved;  // -1: absent
    bool withEng, withIndo;
    // Expected:
    int languageAfter;
    // kSceneText here means that start must leave the label alone.
    const char* label;
    // Compared only for toggles the case builds. The value for a missing toggle is ignored, such
    // as indoOn in IndonesianWithoutItsToggle.
    bool engOn, indoOn;
};

// The parameter comes in through WithParamInterface because the fixture already inherits the test
// base class; TestWithParam would bring in a second one.
class LanguageAtStart : public LanguageTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LanguageAtStart, AppliesTheSavedLanguageOnlyWhereItsToggleIs) {
    const StartCase& c = GetParam();
    // Must come before the first frame, since scene start reads the value. A negative number skips
    // the write, leaving the key absent as on a fresh install.
    if (c.saved >= 0) store().set_int(key::language, c.saved);
    build(c.withEng, c.withIndo);
    frames(1);
    EXPECT_EQ(LanguageControl::current.get(), control);
    // Checked apart from the value, so that a missing key cannot pass for a stored 0. In the fresh
    // install cases this shows that start itself saves the default.
    EXPECT_TRUE(store().has_key(key::language));
    EXPECT_EQ(store().get_int(key::language), c.languageAfter);
    EXPECT_EQ(startLabel->text, c.label);
    if (c.withEng) {
        EXPECT_EQ(eng->is_on(), c.engOn);
    }
    if (c.withIndo) {
        EXPECT_EQ(indo->is_on(), c.indoOn);
    }
}

// The saved number and the toggles together decide the outcome. With 1 and both toggles, the label
// turns to "Mulai Permainan", English goes off and Indonesian on. With 1 but no Indonesian toggle,
// the 1 stays saved, the label keeps its scene text and English stays on as built. An unknown 2 is
// likewise kept, not reset to 0.
INSTANTIATE_TEST_SUITE_P(
    SavedLanguages, LanguageAtStart,
    ::testing::Values(StartCase{"FreshInstall", -1, true, true, 0, "Start Game", true, false},
                      StartCase{"FreshInstallWithoutTogglesOnlySaves", -1, false, false, 0, kSceneText, false, false},
                      StartCase{"English", 0, true, true, 0, "Start Game", true, false},
                      StartCase{"Indonesian", 1, true, true, 1, "Mulai Permainan", false, true},
                      StartCase{"IndonesianWithoutItsToggle", 1, true, false, 1, kSceneText, true, false},
                      StartCase{"EnglishWithoutItsToggle", 0, false, true, 0, kSceneText, false, false},
                      StartCase{"AnUnknownLanguage", 2, true, true, 2, kSceneText, true, false}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(LanguageTest, SwitchingTheTogglesAtStartNeverWritesTheOtherLanguage) {
    // The start switches English off: its binding must not choose English.
    store().set_int(key::language, 1);
    // Records each write of the language, because the final value alone would hide a 0 that was
    // written and then replaced by 1.
    std::vector<int> written;
    // Hooked up after the test's own set_int, so that write is not recorded, and before build(),
    // so those of scene start are.
    store().on_write = [&](const std::string& k, const ProgressStore::Value& v) {
        if (k == key::language) written.push_back(std::get<std::int32_t>(v));
    };
    build();
    frames(1);
    EXPECT_EQ(store().get_int(key::language), 1);
    // The list may be empty: start need not write a value that is already saved. What fails is a
    // write of another language.
    for (int w : written) EXPECT_EQ(w, 1);
    EXPECT_FALSE(eng->is_on());
    EXPECT_TRUE(indo->is_on());
}

TEST_F(LanguageTest, ThePlayerSwitchesLanguageByTurningItsToggleOn) {
    build();
    frames(1);
    // Unlike set_on_without_notify, set_on runs the toggle's bindings, so the call goes through
    // ToggleIndoChanged as a player's tap would.
    indo->set_on(true);
    EXPECT_EQ(store().get_int(key::language), 1);
    EXPECT_EQ(startLabel->text, "Mulai Permainan");
    EXPECT_FALSE(eng->is_on()) << "the toggles work as a pair";

    indo->set_on(false);  // turning the chosen one off changes nothing
    EXPECT_EQ(store().get_int(key::language), 1);

    eng->set_on(true);
    EXPECT_EQ(store().get_int(key::language), 0);
    EXPECT_EQ(startLabel->text, "Start Game");

    // The operations themselves do not look at the toggles.
    control->ToggleIndo();
    // English was the last choice saved, so the 1 can come only from the direct call.
    EXPECT_EQ(store().get_int(key::language), 1);
    EXPECT_EQ(startLabel->text, "Mulai Permainan");
}

TEST_F(LanguageTest, AListLabelStopsAtItsFirstGap) {
    build();
    Text* third = label("Menu3");
    // The empty handle in the middle is the gap. The third label is valid, so if it keeps its
    // text, the walk ended at index 1 and did not merely skip an empty entry.
    control->menu = {label("Menu1"), Handle<Text>(), third};
    Text* first = control->menu[0].get();
    control->LoadLanguageIndo();
    // "Menu" is the same word in both languages but differs from the placeholder, so it still
    // proves that the first label was written.
    EXPECT_EQ(first->text, "Menu");
    EXPECT_EQ(third->text, kSceneText);
}

TEST_F(LanguageTest, EveryLabelGetsItsWordsInBothLanguages) {
    struct Row {
        // A pointer to member lets one table name the control's label fields, so the same loop can
        // fill and check them all.
        Handle<Text> LanguageControl::*field;
        const char* english;
        const char* indonesian;
    };
    // A row with equal columns cannot tell the languages apart, but it still proves the write,
    // because its label starts out as "label".
    const Row rows[] = {
        {&LanguageControl::start, "Start", "Mulai"},
        {&LanguageControl::pause, "Pause", "Pause"},
        {&LanguageControl::startGame, "Start Game", "Mulai Permainan"},
        {&LanguageControl::loadGame, "Load Game", "Pilih Stage"},
        {&LanguageControl::shop, "Shop", "Toko"},
        {&LanguageControl::exit, "Exit", "Keluar"},
        {&LanguageControl::buy, "Buy", "Beli"},
        {&LanguageControl::playVideo, "Play Video", "Menonton Video"},
        {&LanguageControl::playVideo5x, "Play Video 5x", "5x Menonton Video"},
        {&LanguageControl::time, "Time : ", "Waktu : "},
        {&LanguageControl::gameOver, "Game Over", "Game Over"},
        {&LanguageControl::nextGame, "Next Game", "Game Selanjutnya"},
        {&LanguageControl::missionComplete, "completed stage", "completed stage"},
        {&LanguageControl::lose, "You Lose", "Kamu Gagal"},
        {&LanguageControl::settings, "Pengaturan", "Pengaturan"},
        {&LanguageControl::connectionFailed, "Please check your internet connection",
         "Silakan periksa koneksi internet Anda"},
        {&LanguageControl::volume, "Volume", "Volume"},
        {&LanguageControl::next, "Next", "Lewati"},
        {&LanguageControl::close, "Close", "Tutup"},
        {&LanguageControl::ok, "OK", "OK"},
        {&LanguageControl::language, "Language", "Bahasa"},
        // Two spaces before the English line break, one before the Indonesian.
        {&LanguageControl::informationUpdate,
         "Wait for the latest update for the next stage,  \n thank you for playing Tamburo hope you enjoy it",
         "Tunggu update terbaru untuk tahap selanjutnya, \n Terima kasih telah bermain Tamburo semoga anda "
         "menikmatinya"},
    };
    struct ListRow {
        // A list has one word per language, and all its entries must show it.
        std::vector<Handle<Text>> LanguageControl::*field;
        const char* english;
        const char* indonesian;
    };
    const ListRow lists[] = {
        {&LanguageControl::menu, "Menu", "Menu"},
        {&LanguageControl::options, "Options", "Pengaturan"},
        {&LanguageControl::retry, "Retry", "Coba Lagi"},
        {&LanguageControl::continueGame, "Continue", "Lanjutkan"},
    };
    // No frame runs in this test, so scene start plays no part: the texts change only through the
    // direct load calls below.
    build(false, false);
    // Also replaces the startGame label that build() made. A new label field on the control needs
    // its own row above, or this test will not cover it.
    for (const Row& r : rows) control->*r.field = label("label");
    for (const ListRow& l : lists) control->*l.field = {label("first"), label("second")};

    // Indonesian goes first and English is loaded over it on the same labels, so the second pass
    // also shows that words already translated are replaced.
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Indonesian");
        english ? control->LoadLanguageEng() : control->LoadLanguageIndo();
        for (const Row& r : rows) EXPECT_EQ((control->*r.field)->text, english ? r.english : r.indonesian);
        for (const ListRow& l : lists)
            for (auto& entry : control->*l.field) EXPECT_EQ(entry->text, english ? l.english : l.indonesian);
    }
}

// The stage panels of the real stages speak the saved language: every caption,
// the buttons' included.
TEST_F(LanguageTest, TheStagePanelsSpeakTheSavedLanguage) {
    struct Caption {
        // The path runs from the scene's root to the object that holds the Text. A button's
        // caption is on its child named "Label".
        const char* path;
        const char* english;
        const char* indonesian;
    };
    // Some captions, such as "NO CONNECTION" and "Back", have no row in the tables of the previous
    // test; their words are checked here.
    const Caption captions[] = {
        {"Canvas/DeathPanel/Title", "You Lose", "Kamu Gagal"},
        {"Canvas/DeathPanel/Continue/Label", "Continue", "Lanjutkan"},
        {"Canvas/DeathPanel/Retry/Label", "Retry", "Coba Lagi"},
        {"Canvas/DeathPanel/Menu/Label", "Menu", "Menu"},
        {"Canvas/GameOverPanel/Title", "Game Over", "Game Over"},
        {"Canvas/GameOverPanel/Retry/Label", "Retry", "Coba Lagi"},
        {"Canvas/GameOverPanel/Menu/Label", "Menu", "Menu"},
        {"Canvas/StageCompletePanel/Title", "completed stage", "completed stage"},
        {"Canvas/StageCompletePanel/Next/Label", "Next Game", "Game Selanjutnya"},
        {"Canvas/StageCompletePanel/Retry/Label", "Retry", "Coba Lagi"},
        {"Canvas/StageCompletePanel/Menu/Label", "Menu", "Menu"},
        {"Canvas/ConnectionPanel/Title", "NO CONNECTION", "TIDAK ADA KONEKSI"},
        {"Canvas/ConnectionPanel/Message", "Please check your internet connection",
         "Silakan periksa koneksi internet Anda"},
        {"Canvas/ConnectionPanel/Retry/Label", "Retry", "Coba Lagi"},
        {"Canvas/ConnectionPanel/Menu/Label", "Menu", "Menu"},
        {"Canvas/PausePanel/Title", "Pause", "Pause"},
        {"Canvas/PausePanel/Resume/Label", "Start", "Mulai"},
        {"Canvas/PausePanel/Options/Label", "Options", "Pengaturan"},
        {"Canvas/PausePanel/Retry/Label", "Retry", "Coba Lagi"},
        {"Canvas/PausePanel/Menu/Label", "Menu", "Menu"},
        {"Canvas/OptionsPanel/Title", "Pengaturan", "Pengaturan"},
        {"Canvas/OptionsPanel/VolumeLabel", "Volume", "Volume"},
        {"Canvas/OptionsPanel/Back/Label", "Back", "Kembali"},
        {"Canvas/DialogPanel/Next/Label", "Next", "Lewati"},
        {"Canvas/HUD/TimeLabel", "Time : ", "Waktu : "},
    };
    for (const char* stage_name : {names::scene::Game_1, names::scene::LearnSkill}) {
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::string(stage_name) + (language ? " Indonesian" : " English"));
            // Saved before the load, because the stage picks its language when it starts. Each
            // stage is loaded afresh for each language.
            store().set_int(key::language, language);
            ASSERT_TRUE(engine.load_scene_now(stage_name));
            frames(1);
            // Fetched again after each load, since the load replaces the active scene and pointers
            // into the previous one must not be reused.
            Scene& s = *engine.scene();
            for (const Caption& c : captions) {
                Object* o = s.find_path(c.path);
                // Stops the test with the path named, as the lines below would otherwise
                // dereference null.
                ASSERT_NE(o, nullptr) << c.path;
                ASSERT_NE(o->get_component<Text>(), nullptr) << c.path;
                EXPECT_EQ(o->get_component<Text>()->text, language ? c.indonesian : c.english) << c.path;
            }
            // No button draws a caption of its own: each has a label the language reaches.
            for (Object* o : s.walk_all()) {
                if (Button* b = o->get_component<Button>()) {
                    EXPECT_EQ(b->label, "") << o->path() << " draws its own caption";
                }
            }
        }
    }
}

}  // namespace
}  // namespace tamburo::test

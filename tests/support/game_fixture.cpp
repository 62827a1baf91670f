/*
 * Prepares the engine and the hand-wired stage that game tests run against. The constructor and
 * destructor both reset the static state of the game classes, so nothing kept there passes from
 * one test to the next. build_stage starts a scene, creates its objects, records them in the stage
 * member and hands the same objects to a GameControl. Nothing moves until frames ticks the engine,
 * so a test can still change the wiring in between.
 */
#include "support/game_fixture.h"

#include "engine/core/current.h"
#include "engine/scene/scene_file.h"
#include "game/flow/main_menu.h"

namespace tamburo::test {

GameTest::GameTest() : GameTest(TAMBURO_CONTENT_DIR) {}

// The log member is declared before the engine, so it is already constructed when the engine
// starts up. The resets in the body run after that, once the engine exists.
GameTest::GameTest(const std::filesystem::path& content_dir)
    : engine({content_dir, /*data_dir*/ "", /*seed*/ 1, /*network*/ true}) {
    CurrentRegistry::reset_all();
    GameControl::reset_run_flags();
    MainMenu::reset_run_notices();
}

// A destructor's body runs before its members are destroyed, so these resets happen while the
// engine still exists.
GameTest::~GameTest() {
    CurrentRegistry::reset_all();
    GameControl::reset_run_flags();
    MainMenu::reset_run_notices();
}

// The cast is to a reference, so an engine holding another kind of adverts throws std::bad_cast
// here instead of yielding a null pointer.
ScriptedAdverts& GameTest::adverts() { return dynamic_cast<ScriptedAdverts&>(engine.adverts()); }

// With the default dt, 60 frames make about one second of game time; an n of zero or less ticks
// nothing.
void GameTest::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine.tick(dt);
}

std::shared_ptr<AudioClip> GameTest::make_clip(const std::string& name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->path = "sounds/" + name + ".wav";
    // The product is cut to a whole number of samples: 0.5 seconds gives half of sample_rate
    // zeros.
    clip->samples.assign(static_cast<std::size_t>(clip->sample_rate * seconds), 0.0f);
    return clip;
}

Stage& GameTest::build_stage(const std::string& scene_name) {
    // Clears the pointers and clips of an earlier call. The returned reference is to this same
    // member, so a second build_stage also changes what a caller's earlier reference shows.
    stage = Stage{};
    Scene& s = engine.start_empty_scene(scene_name);
    stage.scene = &s;
    // The game's list of stages, which the stage's prefab holds: where Next leads.
    instantiate_prefab(s, "stage_list");

    Object* canvas = s.create("Canvas");
    auto panel = [&](const char* name) {
        Object* p = s.create(name, canvas);
        p->set_active(false);
        return p;
    };
    stage.stageCompletePanel = panel("stageCompletePanel");
    stage.gameOverPanel = panel("gameOverPanel");
    stage.gameControlPanel = panel("gameControlPanel");
    stage.dialogControlPanel = panel("dialogControlPanel");
    stage.connectionPanel = panel("connectionPanel");
    stage.pausePnl = panel("pausePnl");
    stage.optionPnl = panel("optionPnl");
    stage.btnContinue = s.create("btnContinue", stage.gameControlPanel)->add_component<Button>();

    stage.scoreCountTxt = s.create("scoreCountTxt", canvas)->add_component<Text>();
    stage.lifeTxt = s.create("lifeTxt", canvas)->add_component<Text>();
    stage.timeTxt = s.create("timeTxt", canvas)->add_component<Text>();
    stage.lifeTxt->text = "3";  // the scene's own value, kept when no life is saved
    stage.timeSlider = s.create("timeSlider", canvas)->add_component<Slider>();

    auto timed = [&](const char* name) {
        Object* o = s.create(name);
        o->set_active(false);
        return o;
    };
    stage.objSphere = timed("objSphere");
    stage.objSphere1 = timed("objSphere1");
    stage.objSphere2 = timed("objSphere2");

    stage.bgmSource = s.create("Music")->add_component<AudioSource>();
    stage.gameClip = make_clip("game");
    stage.gameOverClip = make_clip("gameOver");
    stage.gameFinishClip = make_clip("gameFinish");
    stage.barrellClip = make_clip("barrel");

    // The component is added first and wired afterwards, which works because it does not start
    // before the next frame. A field added to GameControl that a test relies on needs its
    // assignment here too.
    GameControl* gc = s.create("GameControl")->add_component<GameControl>();
    gc->stageCompletePanel = stage.stageCompletePanel;
    gc->gameOverPanel = stage.gameOverPanel;
    gc->gameControlPanel = stage.gameControlPanel;
    gc->dialogControlPanel = stage.dialogControlPanel;
    gc->connectionPanel = stage.connectionPanel;
    gc->pausePnl = stage.pausePnl;
    gc->optionPnl = stage.optionPnl;
    gc->objSphere = stage.objSphere;
    gc->objSphere1 = stage.objSphere1;
    gc->objSphere2 = stage.objSphere2;
    gc->timeSlider = stage.timeSlider;
    gc->gameTime = 60;
    gc->scoreCountTxt = stage.scoreCountTxt;
    gc->lifeTxt = stage.lifeTxt;
    gc->timeTxt = stage.timeTxt;
    gc->btnContinue = stage.btnContinue;
    gc->bgmSource = stage.bgmSource;
    gc->gameClip = stage.gameClip;
    gc->gameOverClip = stage.gameOverClip;
    gc->gameFinishClip = stage.gameFinishClip;
    gc->barrellClip = stage.barrellClip;
    stage.control = gc;
    return stage;
}

}  // namespace tamburo::test

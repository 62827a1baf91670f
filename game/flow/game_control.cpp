#include "game/flow/game_control.h"

#include <string>

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/flow/boss_health.h"
#include "game/flow/main_menu.h"
#include "game/flow/stage_events.h"
#include "game/flow/stage_list.h"
#include "game/loot/barrel_check_point.h"
#include "game/names.h"
#include "game/player/hero.h"
#include "game/player/player_controller_endless_run.h"

namespace tamburo {

namespace {

namespace key = names::key;
namespace scene = names::scene;

// The element of the checkpoint barrel's list where the hero comes back.
constexpr std::size_t kRespawnPoint = BarrelCheckPoint::kRespawnIndex;

}  // namespace

void GameControl::reflect(Reflector& r) {
    r.field("score", score);
    r.field("life", life);
    r.field("stageCompletePanel", stageCompletePanel);
    r.field("gameOverPanel", gameOverPanel);
    r.field("gameControlPanel", gameControlPanel);
    r.field("dialogControlPanel", dialogControlPanel);
    r.field("connectionPanel", connectionPanel);
    r.field("pausePnl", pausePnl);
    r.field("optionPnl", optionPnl);
    r.field("objSphere", objSphere);
    r.field("objSphere1", objSphere1);
    r.field("objSphere2", objSphere2);
    r.field("timeSlider", timeSlider);
    r.field("gameTime", gameTime, ranges::time);
    r.field("scoreCountTxt", scoreCountTxt);
    r.field("lifeTxt", lifeTxt);
    r.field("timeTxt", timeTxt);
    r.field("btnContinue", btnContinue);
    r.field("endMessage", endMessage);
    r.field("bgmSource", bgmSource);
    r.field("gameClip", gameClip);
    r.field("gameOverClip", gameOverClip);
    r.field("gameFinishClip", gameFinishClip);
    r.field("barrellClip", barrellClip);
    r.field("googlePlayID", googlePlayID);
    r.field("runsCountdown", runsCountdown);
    r.field("continueRestoresBarrels", continueRestoresBarrels);
    r.field("continueRestoresBounceBarrels", continueRestoresBounceBarrels);
    r.field("continueSendsEnemiesBack", continueSendsEnemiesBack);
    r.field("gameOverLocks", gameOverLocks);
    r.field("gameOverLockSparedBy", gameOverLockSparedBy);
    r.field("gameOverLocksOnlyIfOpen", gameOverLocksOnlyIfOpen);
    r.field("gameOverRefillsBoss", gameOverRefillsBoss);
    r.field("winShowsPromotion", winShowsPromotion);

    r.op("AddScore", &GameControl::AddScore);
    r.op("AddLife", &GameControl::AddLife);
    r.op("MinLife", &GameControl::MinLife);
    r.op("GameOver", &GameControl::GameOver);
    r.op("Finished", &GameControl::Finished);
    r.op("DialogStart", &GameControl::DialogStart);
    r.op("DialogEnd", &GameControl::DialogEnd);
    r.op("RetryGame", &GameControl::RetryGame);
    r.op("NextGame", &GameControl::NextGame);
    r.op("ToMainMenu", &GameControl::ToMainMenu);
    r.op("Continue", &GameControl::Continue);
    r.op("PlayAgain", &GameControl::PlayAgain);
    r.op("Options", &GameControl::Options);
    r.op("OnApplicationPause", &GameControl::OnApplicationPause);
    r.op("Pause", &GameControl::Pause);
    r.op("Resume", &GameControl::Resume);
}

template <class Tell>
void GameControl::TellListeners(Tell tell) {
    for (StageListener* listener : scene().find_components<StageListener>()) tell(*listener);
}

// The counter shows the stored count, which a game over may leave apart from
// `life` in memory (a retry after a skipped advert stores 0 or -1).
void GameControl::ShowLife() { lifeTxt->text = std::to_string(engine().store().get_int(key::life)); }

// --- scene start and every frame ------------------------------------------------

// `current` from creation on: behaviours whose scene-start code runs before
// this one's still find the stage controller.
void GameControl::awake() { current = this; }

void GameControl::start() {
    // Again at scene start: of several stage controllers, the last one started is reached.
    current = this;
    boolOption = false;
    ChangeBGM(gameClip, true);
    int saved = engine().store().get_int(key::life);
    if (saved > 0) life = saved;
    ShowLife();
    if (runsCountdown) ResetCountdown();
}

void GameControl::ResetCountdown() {
    stopTimer = false;
    timeSlider->set_max_value(gameTime);
    timeSlider->set_value(gameTime);
    objSphere->set_active(false);
    objSphere1->set_active(false);
    objSphere2->set_active(false);
}

void GameControl::update() {
    GameServices& e = engine();
    if (AudioSource* music = Music()) music->set_volume(e.store().get_float(key::musicVolume));

    // The stage halts while the connection is missing; the panel's own buttons go on.
    if (!e.network().online()) {
        connectionPanel->set_active(true);
        e.time.time_scale = 0;
        PauseBGM(gameClip, false);
        Log::warning("Error, check internet connection");
    }

    if (stopAfterDie) return;

    timeLeft += e.time.delta_time;
    timeTxt->text = std::to_string(static_cast<int>(timeLeft));

    if (!runsCountdown) return;
    // The countdown runs from the scene load, but is looked at only while the clock runs.
    time = gameTime - static_cast<float>(e.time.time_since_level_load);
    if (time <= 0) {
        // A dead hero is never rewarded: time running out after a death completes nothing.
        if (const Hero* hero = Hero::current.get(); hero && hero->IsDead()) {
            stopTimer = true;
            return;
        }
        guarded("update", [] { PlayerControllerEndlessRun::current->MarkDead(); });
        Finished();
        stopTimer = true;
        return;
    }
    if (stopTimer) return;
    timeSlider->set_value(time);
    if (time < 40) objSphere->set_active(true);
    if (time < 30) objSphere1->set_active(true);
    if (time < 15) objSphere2->set_active(true);
}

// --- score and lives ------------------------------------------------------------

void GameControl::AddScore(int newScore) {
    score = add_clamped(score, newScore);
    scoreCountTxt->text = std::to_string(score);
}

void GameControl::AddLife(int newLife) {
    ProgressStore& store = engine().store();
    life = add_clamped(life, newLife);
    store.set_int(key::life, life);
    if (life > 2) store.set_int(key::gameOver, 0);
    store.save();
    ShowLife();
}

void GameControl::MinLife(int newLife) {
    // A won stage takes no life: whatever befalls the hero after the finish.
    if (stageWon) {
        Log::info("GameControl.MinLife: the stage is won; no life is taken");
        return;
    }
    ProgressStore& store = engine().store();
    ChangeBGM(gameOverClip, false);
    life = subtract_clamped(life, newLife);
    ShowLife();

    if (life <= 0) {
        store.set_int(key::life, life);
        store.save();
        if (life == -1) life = 0;
        GameOver();
    } else {
        // Still the count from before this death: it is stored below.
        int before = store.get_int(key::life);
        if ((before == 3 || before == 5 || before == 7) && engine().network().online()) {
            InitializeAds();
            ShowPlainAd();
        }
        btnContinue->object().set_active(store.get_int(key::checkpoint) == 1 && HeroCanContinue());
        gameControlPanel->set_active(true);
        TellListeners([](StageListener& l) { l.OnHeroDied(); });
    }

    store.set_int(key::life, life);
    store.save();
    ShowLife();
    stopAfterDie = true;
}

void GameControl::GameOver() {
    ProgressStore& store = engine().store();
    TellListeners([](StageListener& l) { l.OnGameOver(); });
    gameOverPanel->set_active(true);
    stopAfterDie = true;

    if (store.get_int(key::gameOver) != 0) {
        // The reward of a watched advert is spent on this game over.
        store.set_int(key::gameOver, 0);
        store.save();
        if (store.get_int(key::life) > 0) return;
        store.set_int(key::gameOver, 0);
        store.save();
        life = 1;
        boolGameOver = false;
        store.set_int(key::life, 1);
        store.set_int(key::checkpoint, 0);
        ShowLife();
        LockAfterSpentReward(store);
        store.set_int(key::checkpoint, 0);
        store.save();
        return;
    }

    if (engine().network().online()) {
        boolGameOver = true;
        InitializeAds();
        if (isRewardVd) {
            ShowAd(myPlacementId);
            isRewardVd = false;
        } else {
            ShowPlainAd();
            isRewardVd = true;
        }
    }
    if (store.get_int(key::life) >= 0) return;
    // A death with no lives left stored a negative count: one life comes back.
    life = 1;
    store.set_int(key::gameOver, 1);
    store.save();
}

void GameControl::LockAfterSpentReward(ProgressStore& store) {
    bool locked = false;
    if (!gameOverLocks.empty()) {
        const bool spared = !gameOverLockSparedBy.empty() && store.get_int(gameOverLockSparedBy) == 1;
        const bool open = store.get_int(gameOverLocks) == 1;
        if (!spared && (open || !gameOverLocksOnlyIfOpen)) {
            // A boss never beaten: its stage locks again.
            store.set_int(gameOverLocks, 0);
            store.save();
            ToMainMenu();
            locked = true;
        }
    }
    if (!locked && gameOverRefillsBoss) {
        boss_health::Refill(store);
        store.save();
    }
}

// --- adverts ---------------------------------------------------------------------

void GameControl::InitializeAds() { engine().adverts().initialize(googlePlayID, testMode); }

void GameControl::ShowPlainAd() {
    if (isInterstitial) {
        ShowAd(myPlacementIdInterstitial);
        isInterstitial = false;
    } else {
        ShowAd(myPlacementIdVideo);
        isInterstitial = true;
    }
}

void GameControl::ShowAd(const std::string& placement) {
    GameServices& e = engine();
    if (!e.network().online()) return;
    Adverts& adverts = e.adverts();
    if (!adverts.is_ready(placement)) {
        Log::warning("Video failed to show");
        return;
    }
    Log::info("ADS : " + placement);
    // The advert ends later, maybe after the stage has closed; the store is the engine's.
    Handle<GameControl> self = this;
    adverts.show(placement, [self, &e](AdResult result) {
        if (GameControl* control = self.get()) {
            control->guarded("HandleShowResult", [control, result] { control->HandleShowResult(result); });
            return;
        }
        if (result == AdResult::finished) {
            e.store().set_int(key::gameOver, 1);
            e.store().save();
            Log::info("advert finished after its stage closed: only the reward flag is kept");
        } else {
            Log::warning(result == AdResult::skipped ? "The player skipped the video - DO NOT REWARD!"
                                                     : "Video failed to show");
        }
    });
}

void GameControl::HandleShowResult(AdResult result) {
    switch (result) {
        case AdResult::failed:
            Log::warning("Video failed to show");
            return;
        case AdResult::skipped:
            Log::warning("The player skipped the video - DO NOT REWARD!");
            return;
        case AdResult::finished:
            break;
    }
    ProgressStore& store = engine().store();
    ProgressStore::Batch reward(store);  // the flag and the life it gives, together
    store.set_int(key::gameOver, 1);
    store.save();
    if (!boolGameOver) return;
    life = 1;
    boolGameOver = false;
    store.set_int(key::life, 1);
    store.save();
    ShowLife();
    Log::info("Reward the player");
}

// --- the end of a stage -------------------------------------------------------------

void GameControl::Finished() {
    if (runsCountdown) {
        guarded("Finished", [this] {
            objSphere->set_active(false);
            objSphere1->set_active(false);
            objSphere2->set_active(false);
        });
    }
    ProgressStore& store = engine().store();
    ProgressStore::Batch banked(store);  // the stage's burgers and the total, together
    store.set_int(key::getBurger, score);
    // A count at the top of the range stays there instead of wrapping round into a debt.
    store.set_int(key::myBurger, add_clamped(store.get_int(key::myBurger), score));
    store.save();
    ChangeBGM(gameFinishClip, false);
    stageCompletePanel->set_active(true);
    stopAfterDie = true;
    stageWon = true;
    TellListeners([](StageListener& l) { l.OnStageFinished(); });
    // Past the last stage the menu's promotion panel tells of the next update.
    if (winShowsPromotion) MainMenu::ShowPromotionAtNextStart();
}

void GameControl::NextGame() {
    GameServices& e = engine();
    ProgressStore& store = e.store();
    // The resets, the unlock and the next scene are one step: all saved or none.
    ProgressStore::Batch next_stage(store);
    store.set_int(key::gameOver, 0);
    boss_health::Refill(store);
    store.save();

    if (store.get_int(key::life) > 7 && e.network().online()) {
        InitializeAds();
        ShowPlainAd();
    }

    const StageList* list = optional(StageList::current, "Next cannot tell where this stage leads");
    const StageEntry* here = list ? list->find(e.active_scene_name()) : nullptr;
    if (list && !here) error_once("\"" + e.active_scene_name() + "\" is not in the stage list; Next leads nowhere");
    if (here && !here->next.empty()) {
        if (!here->unlocks.empty()) store.set_int(here->unlocks, 1);
        store.set_string(key::NameScene, here->next);
        store.save();
        e.load_scene(scene::LoadScenes);
    } else if (here) {
        // No stage follows: the stage stays, and its end message says why.
        if (Object* message = endMessage.get()) message->set_active(true);
    }

    life = store.get_int(key::life);
    ShowLife();
    btnContinue->object().set_active(false);
    store.set_int(key::checkpoint, 0);
    store.save();
}

void GameControl::RetryGame() {
    GameServices& e = engine();
    e.load_scene(e.active_scene_name());
    if (e.time.time_scale == 0) {
        e.time.time_scale = 1;
        ChangeBGM(gameClip, true);
    }
    life = e.store().get_int(key::life);
    ShowLife();
    stopAfterDie = false;
    if (runsCountdown) ResetCountdown();
}

void GameControl::ToMainMenu() {
    GameServices& e = engine();
    if (e.time.time_scale == 0) {
        e.time.time_scale = 1;
        ChangeBGM(gameClip, true);
    }
    e.load_scene(scene::MainMenu);
}

// --- back into the stage ------------------------------------------------------------

bool GameControl::HeroCanContinue() const {
    const Hero* hero = Hero::current.get();
    return hero && hero->CanContinue();
}

void GameControl::Continue() {
    // No panel closes on a hero that stays dead.
    Hero* hero = Hero::current.get();
    if (!hero || !hero->CanContinue()) {
        Log::error("GameControl.Continue: the stage has no hero that can come back; the death panel stays");
        return;
    }
    ChangeBGM(gameClip, true);
    stopAfterDie = false;
    gameControlPanel->set_active(false);

    if (continueRestoresBarrels || continueRestoresBounceBarrels)
        for (Object* parent : scene().find_all_with_tag(names::tag::BarrelParent))
            for (Object* barrel : parent->children())
                if (continueRestoresBarrels || barrel->tag == names::tag::barrel_01) barrel->set_active(true);

    // Without a respawn point the hero still gets up, where it fell: a dead
    // hero behind a closed panel with the clock running would be worse.
    Object* respawn = nullptr;
    if (BarrelCheckPoint* checkpoint = BarrelCheckPoint::current.get())
        if (checkpoint->barrelControl.size() > kRespawnPoint) respawn = checkpoint->barrelControl[kRespawnPoint].get();
    if (!respawn)
        Log::error(
            "GameControl.Continue: no respawn point (entry 5 of the checkpoint barrel's barrelControl); "
            "the hero gets up where it fell");
    const Vec3 at = respawn ? respawn->position() : Vec3::zero();
    hero->ContinueAt(respawn ? &at : nullptr);

    const ContinueEvent event{hero->object().position(), continueSendsEnemiesBack};
    TellListeners([&event](StageListener& l) { l.OnContinue(event); });
}

void GameControl::PlayAgain() {
    if (const Hero* hero = Hero::current.get(); hero && hero->IsDead()) {
        Log::warning("GameControl.PlayAgain: the hero is dead; the death panel stays");
        return;
    }
    stopAfterDie = false;
    gameControlPanel->set_active(false);
}

// --- dialogs, pause and options ---------------------------------------------------------

void GameControl::DialogStart() {
    dialogControlPanel->set_active(true);
    stopAfterDie = true;
}

void GameControl::DialogEnd() {
    dialogControlPanel->set_active(false);
    // The clock stays stopped until a continue, a retry or PlayAgain.
    stopAfterDie = true;
}

bool GameControl::Showing(const Handle<Object>& panel) const {
    const Object* p = panel.get();
    return p && p->active_self();
}

void GameControl::OnApplicationPause(bool pause) {
    GameServices& e = engine();
    if (pause) {
        // Pause opens over play and over the dialog box (the world runs on
        // behind a dialog); over another panel it does nothing.
        for (const Handle<Object>* panel : {&stageCompletePanel, &gameOverPanel, &gameControlPanel, &connectionPanel})
            if (Showing(*panel)) return;
        pausePnl->set_active(true);
        e.time.time_scale = 0;
        PauseBGM(gameClip, false);
        return;
    }
    // Nothing to resume unless the pause (or its options) panel is up.
    if (!boolOption && !Showing(pausePnl)) return;
    if (boolOption) {
        boolOption = false;
        optionPnl->set_active(false);
    }
    pausePnl->set_active(false);
    // While the connection panel shows, only its own buttons restart the clock.
    if (Showing(connectionPanel)) return;
    e.time.time_scale = 1;
    ChangeBGM(gameClip, true);
}

void GameControl::Options() {
    boolOption = true;
    ChangeBGM(gameClip, true);
    pausePnl->set_active(false);
    optionPnl->set_active(true);
}

// --- music ------------------------------------------------------------------------------

// A stage without its music source plays silent; lives, panels and the clock go on.
AudioSource* GameControl::Music() { return optional(bgmSource, "the stage plays without music"); }

namespace {
// What ChangeBGM and PauseBGM share: the music takes the clip and its loop
// setting, then plays or stops.
void SetBGM(AudioSource* music, const std::shared_ptr<AudioClip>& clip, bool isLoop, bool play) {
    if (!music) return;
    music->clip = clip;
    music->set_loop(isLoop);
    if (play)
        music->play();
    else
        music->stop();
}
}  // namespace

void GameControl::ChangeBGM(const std::shared_ptr<AudioClip>& clip, bool isLoop) {
    SetBGM(Music(), clip, isLoop, true);
}

void GameControl::PauseBGM(const std::shared_ptr<AudioClip>& clip, bool isLoop) {
    SetBGM(Music(), clip, isLoop, false);
}

}  // namespace tamburo

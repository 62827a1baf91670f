#pragma once
// The stage controller: every stage holds one. It keeps the lives (mirrored
// in the saved "life") and the burgers of the stage, runs the on-screen clock
// and, where the stage races the time, the countdown, switches the music,
// opens the panels for death, game over, stage complete, dialog, pause,
// options and lost connection, decides what a death costs and what an advert
// gives back, and routes a won stage to the next one (by the stage list)
// through the loading screen.
//
// What one stage does differently from another is a field below, set in that
// stage's scene; what its enemies do at a death, a continue or the finish is
// theirs: they hear it as stage events (game/flow/stage_events.h).
//
// Player controllers, bosses, the trainer, the dialog box and the barrels
// reach it through `current`; the stage's buttons call its operations.
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/platform/platform.h"
#include "engine/ui/widgets.h"
#include "game/flow/ad_ids.h"

namespace tamburo {

class ProgressStore;

class GameControl : public Behaviour {
    TAMBURO_COMPONENT(GameControl)
    TAMBURO_CURRENT(GameControl)
public:
    int score = 0;  // burgers collected in this stage; banked only by Finished
    int life = 0;   // lives, mirrored in the saved "life"

    // Panels. gameControlPanel is the death panel; it holds btnContinue.
    Handle<Object> stageCompletePanel{"stageCompletePanel"}, gameOverPanel{"gameOverPanel"},
        gameControlPanel{"gameControlPanel"}, dialogControlPanel{"dialogControlPanel"},
        connectionPanel{"connectionPanel"}, pausePnl{"pausePnl"}, optionPnl{"optionPnl"};
    // Switched on one by one as the countdown runs low.
    Handle<Object> objSphere{"objSphere"}, objSphere1{"objSphere1"}, objSphere2{"objSphere2"};
    Handle<Slider> timeSlider{"timeSlider"};  // seconds left of the countdown
    float gameTime = 0;                       // length of the countdown, seconds
    Handle<Text> scoreCountTxt{"scoreCountTxt"}, lifeTxt{"lifeTxt"}, timeTxt{"timeTxt"};
    Handle<Button> btnContinue{"btnContinue"};  // offered on the death panel once the checkpoint was taken
    // Shown over the stage-complete panel by Next where no stage follows (the
    // last stage's end message); a stage without one shows nothing.
    Handle<Object> endMessage{"endMessage"};
    Handle<AudioSource> bgmSource{"bgmSource"};
    std::shared_ptr<AudioClip> gameClip;        // stage music, looped
    std::shared_ptr<AudioClip> gameOverClip;    // death music, once
    std::shared_ptr<AudioClip> gameFinishClip;  // finish music, once
    std::shared_ptr<AudioClip> barrellClip;     // barrel-break sound; the barrels take it from here
    std::string googlePlayID = ads::kGameId;    // the ad-service game identifier

    // --- what this stage does differently, set in its scene -------------------------
    // A race against time (the endless run): a countdown of gameTime seconds
    // from the scene load shows on timeSlider, switches on the three timed
    // objects as it runs low, and ends the stage won when it runs out.
    bool runsCountdown = false;
    // Continue brings back every barrel under the objects tagged "BarrelParent"...
    bool continueRestoresBarrels = false;
    // ...or only the bounce barrels ("barrel_01") among them.
    bool continueRestoresBounceBarrels = false;
    // Continue sends the stage's enemies back to where they started (they hear
    // it with the continue event): the wolves behind the hero, the army home.
    bool continueSendsEnemiesBack = false;
    // A game over that spends a watched advert's reward locks the stage again
    // (this saved key back to 0) and sends the player to the main menu: the
    // boss stages. "" for none.
    std::string gameOverLocks;
    // ...unless this saved key is 1 (the stage after it is open: the boss was beaten once). "" for never.
    std::string gameOverLockSparedBy;
    // ...and only while the stage is open (its key, gameOverLocks, is 1).
    bool gameOverLocksOnlyIfOpen = false;
    // Such a game over that does not lock gives the boss its full health back;
    // otherwise the boss keeps the health it has (the saved "healthBoss").
    bool gameOverRefillsBoss = false;
    // Winning it has the main menu show its promotion panel (the next update
    // is on its way) at its next start: the last stage.
    bool winShowsPromotion = false;

    // Burger eaten: +newScore on the counter (not saved here).
    void AddScore(int newScore);
    // Life picked up: +newLife, saved; above 2 lives the advert-reward flag is cleared.
    void AddLife(int newLife);
    // A death: costs newLife lives and opens the death or game-over panel.
    void MinLife(int newLife);
    void GameOver();
    // The stage is won: banks the burgers and opens the stage-complete panel.
    void Finished();
    void DialogStart();
    void DialogEnd();

    // Panel buttons.
    void RetryGame();
    void NextGame();
    void ToMainMenu();
    void Continue();
    void PlayAgain();
    void Options();
    // The pause handler: the application was paused (true) or resumed (false).
    // The stage's pause and resume buttons call it too, as Pause and Resume.
    void OnApplicationPause(bool pause);
    void Pause() { OnApplicationPause(true); }
    void Resume() { OnApplicationPause(false); }

    // Plays clip on the music source (looped or once).
    void ChangeBGM(const std::shared_ptr<AudioClip>& clip, bool isLoop);
    // An advert started by ShowAd has ended.
    void HandleShowResult(AdResult result);

    // Read-outs of the private state, for tools and tests.
    float clock() const { return timeLeft; }  // seconds the clock has run
    bool clock_stopped() const { return stopAfterDie; }
    float countdown() const { return time; }  // seconds left of the countdown
    bool countdown_over() const { return stopTimer; }
    bool options_open() const { return boolOption; }
    bool reward_pending() const { return boolGameOver; }
    static bool next_plain_advert_is_interstitial() { return isInterstitial; }
    static bool next_game_over_advert_is_rewarded() { return isRewardVd; }
    // A fresh run of the application: the advert cycle starts over. Tests use it.
    static void reset_run_flags() {
        isInterstitial = false;
        isRewardVd = true;
    }

    void reflect(Reflector& r) override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void on_application_pause(bool paused) override { OnApplicationPause(paused); }

private:
    float timeLeft = 0;         // seconds elapsed while the clock runs
    bool stopAfterDie = false;  // the clock is stopped (death, dialog, finish)
    bool stopTimer = false;     // the countdown has ended
    bool testMode = ads::kTestMode;
    std::string myPlacementId = ads::rewardedVideo;
    std::string myPlacementIdVideo = ads::video;
    std::string myPlacementIdInterstitial = ads::Android_Interstitial;
    // The advert cycle lives for the whole run of the application, across scenes.
    static inline bool isInterstitial = false;  // the next plain advert is the interstitial
    static inline bool isRewardVd = true;       // the next game-over advert is the rewarded video
    float time = 0;                             // seconds left of the countdown
    bool boolGameOver = false;                  // a game-over advert may give a life back
    bool boolOption = false;                    // the options panel, opened from the pause panel, is showing

    // The music source, or nullptr (reported once) when the stage has none.
    AudioSource* Music();
    void PauseBGM(const std::shared_ptr<AudioClip>& clip, bool isLoop);
    void ShowAd(const std::string& placement);
    // The plain advert of the cycle: interstitial or "video", flipping the cycle.
    void ShowPlainAd();
    void InitializeAds();
    void ShowLife();
    // The countdown at scene start and on retry: display full, timed objects off.
    void ResetCountdown();
    // The game-over lock of a game over that spends the advert's reward.
    void LockAfterSpentReward(ProgressStore& store);
    // Tells every stage listener of the scene (the enemies that answer to the stage).
    template <class Tell>
    void TellListeners(Tell tell);
    bool stageWon = false;  // Finished ran: no later death costs a life
    // Whether the stage's hero (whichever variant) can come back on Continue.
    bool HeroCanContinue() const;
    bool Showing(const Handle<Object>& panel) const;
};

}  // namespace tamburo

#pragma once
// The stage controller: every stage holds one. It keeps the lives (mirrored
// in the saved "life") and the burgers of the stage, runs the on-screen clock
// and, in "Game_8", the countdown, switches the music, opens the panels for
// death, game over, stage complete, dialog, pause, options and lost
// connection, decides what a death costs and what an advert gives back, and
// routes a won stage to the next one through the loading screen.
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
    // Switched on one by one as the "Game_8" countdown runs low.
    Handle<Object> objSphere{"objSphere"}, objSphere1{"objSphere1"}, objSphere2{"objSphere2"};
    Handle<Slider> timeSlider{"timeSlider"};  // seconds left in "Game_8"
    float gameTime = 0;                       // length of the "Game_8" countdown, seconds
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
    float countdown() const { return time; }  // seconds left in "Game_8"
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
    bool stopTimer = false;     // the "Game_8" countdown has ended
    bool testMode = ads::kTestMode;
    std::string myPlacementId = ads::rewardedVideo;
    std::string myPlacementIdVideo = ads::video;
    std::string myPlacementIdInterstitial = ads::Android_Interstitial;
    // The advert cycle lives for the whole run of the application, across scenes.
    static inline bool isInterstitial = false;  // the next plain advert is the interstitial
    static inline bool isRewardVd = true;       // the next game-over advert is the rewarded video
    float time = 0;                             // seconds left in "Game_8"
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
    // "Game_8" at scene start and on retry: countdown display full, timed objects off.
    void ResetCountdown();
    bool stageWon = false;  // Finished ran: no later death costs a life
    // Whether the stage's hero (whichever variant) can come back on Continue.
    bool HeroCanContinue() const;
    bool Showing(const Handle<Object>& panel) const;
    bool InScene(const char* name) const;
};

}  // namespace tamburo

#pragma once
// The main menu of "MainMenu": a small 3D set where the main camera stays in
// place and turns to face one board at a time (main, level select, shop,
// options). It starts new games and single stages through the loading
// screen, shows the life and burger counts, sells lives for burgers, plays
// rewarded videos for burgers and counts them towards the bonus stage, builds
// the level and shop button lists, drives the volume slider and quits.
//
// The same behaviour sits in the stage scenes too (on the stage UI), where it
// only serves the volume slider of the options panel.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/platform/platform.h"
#include "engine/ui/widgets.h"
#include "game/flow/ad_ids.h"

namespace tamburo {

class ProgressStore;

class MainMenu : public Behaviour {
    TAMBURO_COMPONENT(MainMenu)
public:
    // Rate of the camera's turn towards the chosen board: the spherical
    // interpolation factor is frame time x this.
    static constexpr float CAMERA_TRANSITION_SPEED = 3.0f;

    // Templates cloned for each picture of the "Levels" and "Texture" sprite
    // folders, and the objects the clones are put under (local layout kept).
    Handle<Object> levelButtonPrefabs{"levelButtonPrefabs"}, levelButtonContainer{"levelButtonContainer"};
    Handle<Object> shopButtonPrefabs{"shopButtonPrefabs"}, shopButtonContainer{"shopButtonContainer"};
    // Options; no internet connection; promotion.
    Handle<Object> optionPanel{"optionPanel"}, connectionPanel{"connectionPanel"}, promotionPanel{"promotionPanel"};
    // Burgers owned; lives; the message line; the video counter ("Bonus 3x").
    Handle<Text> scoreCountTxt{"scoreCountTxt"}, lifeCountTxt{"lifeCountTxt"}, messageTxt{"messageTxt"},
        rewardVideoText{"rewardVideoText"};
    // Life bought; video reward; menu music.
    Handle<AudioSource> lifeSFX{"lifeSFX"}, breakSFX{"breakSFX"}, bgm{"bgm"};
    Handle<Slider> volumeSlider{"volumeSlider"};  // volume 0..1
    // Camera targets: the shop board and the level-select board (their rotations count).
    Handle<Object> shopTransform{"shopTransform"}, lvlTransform{"lvlTransform"};

    // New game from stage 1; needs a life.
    void StartGame();
    // Turns to the level select, or to the shop without lives.
    void LoadGame();
    // Plays that stage if it is unlocked ("Stage2".."Stage9" exactly 1).
    void StartGame1() { StartStage(1); }
    void StartGame2() { StartStage(2); }
    void StartGame3() { StartStage(3); }
    void StartGame4() { StartStage(4); }
    void StartGame5() { StartStage(5); }
    void StartGame6() { StartStage(6); }
    void StartGame7() { StartStage(7); }
    void StartGame8() { StartStage(8); }
    void StartGame9() { StartStage(9); }
    // Buys a life for 200 burgers, while the count is 10 or less.
    void buyHealth();
    // Plays a rewarded video for 100 burgers: up to ten tries within the press.
    void watchVideo();
    // Spends 5 finished videos on a visit to the bonus stage.
    void BonusVideoReward();
    // The volume slider moved.
    void updateVolume();
    // Turns the camera towards that board (its rotation); nullptr stops the turn.
    void LookAtMenu(Object* menuTransform);
    void GameOption();
    // Closes connectionPanel and optionPanel.
    void close();
    // Closes promotionPanel.
    void closePanel();
    void ExitGame();

    // Offers the rewarded video, with HandleShowResult as its result callback.
    void ShowAd();
    // The menu's rewarded video has ended.
    void HandleShowResult(AdResult result);
    // A shop button was clicked: its number (creation order) and picture. An
    // owned skin is put on; one not yet owned is bought when the burgers are
    // there (game/flow/skin_shop.h); the hero's model in every scene wears it.
    void ChangePlayerSkin(int index, const std::shared_ptr<Sprite>& skin);

    // Left by a scene for the next start of the main menu (class-wide, like
    // the stage controller's advert cycle, since scenes share nothing else):
    // the promotion panel, whose words ("wait for the latest update for the
    // next stage") are true once the last stage is won or when a stage to be
    // opened is not there.
    static void ShowPromotionAtNextStart() { promotionDue = true; }
    // The loading screen could not open `sceneName`: what was spent to enter it
    // is given back (the bonus stage's 5 videos), and the next menu start says
    // so once, in the player's language, and shows the promotion panel.
    static void StageMissing(ProgressStore& store, const std::string& sceneName);
    // A fresh run of the application: nothing is left for the menu. Tests use it.
    static void reset_run_notices() {
        promotionDue = false;
        noticeEnglish.clear();
        noticeIndonesian.clear();
    }

    // Read-outs of the private state, for tools and tests.
    bool watch_accepted() const { return isWatchBool; }
    Object* chosen_board() const { return cameraDiseredLookAt.get(); }
    Object* camera_object() const { return cameraTransform.get(); }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    Handle<Object> cameraTransform{"cameraTransform"};          // the main camera, taken at scene start
    Handle<Object> cameraDiseredLookAt{"cameraDiseredLookAt"};  // the chosen board; none at start
    bool isWatchBool = false;                                   // a rewarded video was accepted for showing
    std::string myPlacementId = ads::rewardedVideo;
    std::string googlePlayID = ads::kGameId;
    bool testMode = ads::kTestMode;
    // Outside "MainMenu" the stage controller may start after this: the slider
    // is then served on the first frame instead.
    bool stageSliderPending = false;
    // The line under each shop card ("Wearing", "Owned", its price), and the
    // language it was last written in.
    struct SkinCard {
        Handle<Text> label;
        std::string picture;
    };
    std::vector<SkinCard> skinCards;
    int shopLabelsLanguage = -1;
    static inline bool promotionDue = false;
    static inline std::string noticeEnglish, noticeIndonesian;  // said once at the next menu start

    bool InMenu() const;
    void StartMenu();
    void ServeStageSlider();
    void StartStage(int stage);
    // "life" above 9 and online: the rewarded video is offered on the way into a stage.
    void OfferVideoOnStart();
    void ShowNoLifeMessage();
    // The message line in the saved language: English for 0, Indonesian for 1,
    // untouched for any other value.
    void Say(const char* english, const char* indonesian);
    void ShowCounters();
    void ShowVideoCounter();
    void BuildLevelList();
    void BuildShopList();
    void ShowSkinCards();
};

// A float as the engine shows it by default: whole numbers without decimals
// ("0", "3"), others with as many digits as they need ("2.5", "0.1").
std::string default_float_text(float value);

}  // namespace tamburo

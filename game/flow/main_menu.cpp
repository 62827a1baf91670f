/*
 * Runs the main menu and, inside a stage, only the volume slider; the active scene's name decides
 * which. Lives, burgers, the video count and the volume live in the progress store, so methods
 * change the store first and then redraw the texts from it. Starting a stage saves its name and
 * opens the loading screen, which reads that name back. Buttons that turn to a board only set a
 * target, and update eases the camera towards it. Advert results arrive through a callback that
 * may come after the menu has closed, and notices for the next menu start wait in static members.
 */
#include "game/flow/main_menu.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/scene/camera.h"
#include "engine/store/store.h"
#include "engine/ui/sprite.h"
#include "game/flow/boss_health.h"
#include "game/flow/game_control.h"
#include "game/flow/skin_shop.h"
#include "game/flow/stage_list.h"
#include "game/names.h"
#include "game/player/hero_skin.h"
#include "game/player/hero_skins.h"

namespace tamburo {

namespace {

namespace key = names::key;

constexpr int kLifePrice = 200;        // burgers for one life
constexpr int kMostLivesToBuyAt = 10;  // a purchase is allowed while the count is 10 or less
constexpr int kVideoBurgers = 100;     // burgers for a finished menu video
// The price of one visit to the bonus stage, in finished videos; a float because the saved count
// is one.
constexpr float kVideosForBonus = 5.0f;
// Bounds the tries in one press of watchVideo, so adverts that are not ready cannot hold the loop
// for ever.
constexpr int kVideoAttempts = 10;
constexpr int kOfferVideoAbove = 9;  // lives above which starting a stage offers the video

// The store side of a finished menu video: 100 burgers and one more video
// towards the bonus stage.
void BankVideoReward(ProgressStore& store) {
    ProgressStore::Batch reward(store);  // the burgers and the video count, together
    // A count already at the top of the range stays there instead of wrapping round into a debt.
    const int burgers = store.get_int(key::myBurger);
    const int banked = add_clamped(burgers, kVideoBurgers);
    // The sum is made in long long so that the check cannot overflow itself: with a 32-bit int,
    // 2147483600 + 100 gives 2147483700 here, which no clamped int can equal, and the warning is
    // logged.
    if (banked != burgers + static_cast<long long>(kVideoBurgers))
        Log::warning("MainMenu: the burger count is full; it stays at its limit");
    store.set_int(key::myBurger, banked);
    store.save();
    store.set_float(key::videoReward, store.get_float(key::videoReward) + 1.0f);
    store.save();
}

}  // namespace

std::string default_float_text(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest text that reads back as the same float: 3 -> "3", 2.5 -> "2.5".
    // Plain digits in the everyday range, exponent notation beyond it.
    float size = std::fabs(value);
    // Zero is let in by name because it lies below the lower bound. 0.25 comes out as "0.25",
    // while 1e20 takes the general form and becomes "1e+20".
    auto format = size == 0 || (size >= 1e-5f && size < 1e15f) ? std::chars_format::fixed : std::chars_format::general;
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
    if (ec != std::errc()) return std::to_string(value);
    // to_chars writes no terminating zero, so the text has to be cut at the end pointer it
    // returned.
    return std::string(buf, end);
}

void MainMenu::reflect(Reflector& r) {
    r.field("levelButtonPrefabs", levelButtonPrefabs);
    r.field("levelButtonContainer", levelButtonContainer);
    r.field("shopButtonPrefabs", shopButtonPrefabs);
    r.field("shopButtonContainer", shopButtonContainer);
    r.field("optionPanel", optionPanel);
    r.field("connectionPanel", connectionPanel);
    r.field("promotionPanel", promotionPanel);
    r.field("scoreCountTxt", scoreCountTxt);
    r.field("lifeCountTxt", lifeCountTxt);
    r.field("messageTxt", messageTxt);
    r.field("rewardVideoText", rewardVideoText);
    r.field("lifeSFX", lifeSFX);
    r.field("breakSFX", breakSFX);
    r.field("bgm", bgm);
    r.field("volumeSlider", volumeSlider);
    r.field("shopTransform", shopTransform);
    r.field("lvlTransform", lvlTransform);

    // These are the operations reachable by name. ChangePlayerSkin, HandleShowResult and
    // StageMissing are not among them, since code calls them directly: a shop card's listener, the
    // advert callback and the loading screen.
    r.op("StartGame", &MainMenu::StartGame);
    r.op("LoadGame", &MainMenu::LoadGame);
    r.op("StartGame1", &MainMenu::StartGame1);
    r.op("StartGame2", &MainMenu::StartGame2);
    r.op("StartGame3", &MainMenu::StartGame3);
    r.op("StartGame4", &MainMenu::StartGame4);
    r.op("StartGame5", &MainMenu::StartGame5);
    r.op("StartGame6", &MainMenu::StartGame6);
    r.op("StartGame7", &MainMenu::StartGame7);
    r.op("StartGame8", &MainMenu::StartGame8);
    r.op("StartGame9", &MainMenu::StartGame9);
    r.op("buyHealth", &MainMenu::buyHealth);
    r.op("watchVideo", &MainMenu::watchVideo);
    r.op("BonusVideoReward", &MainMenu::BonusVideoReward);
    r.op("updateVolume", &MainMenu::updateVolume);
    r.op("LookAtMenu", &MainMenu::LookAtMenu);
    r.op("GameOption", &MainMenu::GameOption);
    r.op("close", &MainMenu::close);
    r.op("closePanel", &MainMenu::closePanel);
    r.op("ExitGame", &MainMenu::ExitGame);
}

bool MainMenu::InMenu() const { return engine().active_scene_name() == names::scene::MainMenu; }

// --- scene start and every frame ------------------------------------------------

void MainMenu::start() {
    if (InMenu()) {
        StartMenu();
        return;
    }
    // The stage controller may not have set itself as current yet when this start runs. The slider
    // is then left pending, and update serves it on the first frame that finds a controller.
    if (GameControl::current)
        ServeStageSlider();
    else
        stageSliderPending = true;
}

// Needs GameControl::current to be set; both callers test it first. Without a saved volume the
// slider starts at 1.
void MainMenu::ServeStageSlider() {
    ProgressStore& store = engine().store();
    float saved = store.has_key(key::musicVolume) ? store.get_float(key::musicVolume) : 1.0f;
    // Quietly: the slider's own binding would only write the same value again.
    volumeSlider->set_value_without_notify(saved);
    // Read back from the slider instead of reusing the saved number, so the slider, the music and
    // the store agree on one value whatever the slider made of it.
    float volume = volumeSlider->value();
    if (AudioSource* music = GameControl::current->bgmSource.get()) music->set_volume(volume);
    store.set_float(key::musicVolume, volume);
    store.save();
}

void MainMenu::StartMenu() {
    ProgressStore& store = engine().store();
    // A count of 0 or below is raised to 1 on arrival, so a saved -1 becomes 1 and StartGame does
    // not refuse at once. On the very first start the PlayGame step further down replaces this
    // with 3.
    if (store.get_int(key::life) <= 0) {
        store.set_int(key::gameOver, 0);
        store.save();
        store.set_int(key::life, 1);
        store.save();
    }
    // Only an absent key is written; videos already counted towards the bonus stage are kept.
    if (!store.has_key(key::videoReward)) {
        store.set_float(key::videoReward, 0.0f);
        store.save();
    }
    // Each step below stands on its own: a sound missing from the scene must
    // not cost a new player the three starting lives.
    guarded("start", [this] { ShowVideoCounter(); });
    guarded("start", [this, &store] {
        bgm->stop();
        // A saved volume goes to both the slider and the music. Without one the music starts at
        // full and the slider's scene value is stored; the first update then sets the music to the
        // slider's value too.
        if (store.has_key(key::musicVolume)) {
            float volume = store.get_float(key::musicVolume);
            volumeSlider->set_value_without_notify(volume);
            bgm->play();
            bgm->set_volume(volume);
        } else {
            bgm->play();
            bgm->set_volume(1.0f);
            store.set_float(key::musicVolume, volumeSlider->value());
            store.save();
        }
    });
    if (!engine().network().online()) guarded("start", [this] { connectionPanel->set_active(true); });
    guarded("start", [this] {
        lifeSFX->stop();
        breakSFX->stop();
    });
    guarded("start", [this] { ShowCounters(); });
    if (store.get_int(key::PlayGame) != 1) {
        // The very first start of the menu grants the starting lives.
        ProgressStore::Batch first_start(store);
        // PlayGame marks that the gift was made, so later starts leave the life count alone. It is
        // saved in one batch with the lives, so neither is meant to be stored without the other.
        store.set_int(key::PlayGame, 1);
        store.set_int(key::life, 3);
        // The counters were already drawn above with the old count, so this label is brought up to
        // date by hand. The guard lets the save below go ahead when the label is missing.
        guarded("start", [this] { lifeCountTxt->text = "3"; });
        store.save();
    }
    // With no camera cameraTransform stays unset. Update tests for that, so the rest of the menu
    // works while the boards stay where they are.
    if (Camera* camera = Camera::main(scene()))
        cameraTransform = &camera->object();
    else
        error_once("the menu has no main camera; the boards cannot be turned to");
    // Both lists add their price labels to skinCards, and BuildShopList ends by writing them.
    // Building the levels first therefore gets their labels looked at in the same pass.
    guarded("start", [this] { BuildLevelList(); });
    guarded("start", [this] { BuildShopList(); });
    // A new player is not thanked for playing: the promotion shows only when a
    // scene left it for this start.
    guarded("start", [this] { promotionPanel->set_active(promotionDue); });
    // Cleared outside the guard, so the flag is spent by this one start even if the panel could
    // not be shown.
    promotionDue = false;
    // The text was left by StageMissing while no menu was there to show it. It is emptied after
    // one showing, so the next visit to the menu does not repeat it.
    if (!noticeEnglish.empty()) {
        guarded("start", [this] { Say(noticeEnglish.c_str(), noticeIndonesian.c_str()); });
        noticeEnglish.clear();
        noticeIndonesian.clear();
    }
}

// Called by the loading screen without a menu object, so it can only change the store and leave
// static notes, which the next StartMenu picks up. The promotion is marked due for whichever scene
// failed to open; the refund below is for the bonus stage alone.
void MainMenu::StageMissing(ProgressStore& store, const std::string& sceneName) {
    promotionDue = true;
    // BonusVideoReward took the price before the loading screen opened. A player with 7 videos
    // went in with 2 left, and adding 5 brings the count back to 7.
    if (sceneName != names::scene::GameBonus) return;
    // The bonus stage is reached only through BonusVideoReward: its videos come back.
    store.set_float(key::videoReward, store.get_float(key::videoReward) + kVideosForBonus);
    store.save();
    noticeEnglish = "The bonus stage could not be opened: your 5 videos are given back";
    noticeIndonesian = "Tahap bonus tidak dapat dibuka: 5 video Anda dikembalikan";
    Log::warning("MainMenu: the bonus stage is not there; its 5 videos are given back");
}

void MainMenu::update() {
    if (!InMenu()) {
        if (stageSliderPending && GameControl::current) {
            // Dropped before the call, so the slider is served once and a failure there is not
            // repeated on each frame.
            stageSliderPending = false;
            ServeStageSlider();
        }
        return;
    }
    GameServices& e = engine();
    float saved = e.store().get_float(key::musicVolume);
    // The music follows the slider itself, while the two effects follow the stored volume, which
    // updateVolume writes when the slider moves.
    guarded("update", [this, saved] {
        bgm->set_volume(volumeSlider->value());
        lifeSFX->set_volume(saved);
        breakSFX->set_volume(saved);
    });
    // Tested on each frame, so while the player is offline a panel shut by close opens again at
    // the next update.
    if (!e.network().online()) guarded("update", [this] { connectionPanel->set_active(true); });
    // Labels are rewritten only when the saved language differs from the one they were last
    // written in. ShowSkinCards records the new language, which keeps this from running on each
    // frame.
    if (e.store().get_int(key::language) != shopLabelsLanguage) ShowSkinCards();

    // Until a button has chosen a board this is null and the camera keeps its scene rotation.
    // Afterwards each frame covers a share of the turn that remains: at a share of 0.1, 90 degrees
    // left become 81, then 72.9, so the movement slows as it arrives.
    Object* board = cameraDiseredLookAt.get();
    Object* camera = cameraTransform.get();
    if (board && camera)
        camera->set_rotation(slerp(camera->rotation(), board->rotation(), e.time.delta_time * CAMERA_TRANSITION_SPEED));
}

// --- the lists of level and shop buttons -------------------------------------------

void MainMenu::BuildLevelList() {
    GameServices& e = engine();
    // One button is made for each sprite under "Levels". The sprite's name becomes the button's
    // name and also the scene it opens, so a picture has to be named exactly like its scene.
    for (const std::string& path : e.resources().sprite_paths("Levels")) {
        auto sprite = std::dynamic_pointer_cast<Sprite>(e.assets().load("sprite", path));
        if (!sprite) continue;  // the asset library has said why
        Object* button = scene().instantiate(*levelButtonPrefabs);
        button->set_parent(levelButtonContainer.get(), false);
        button->name = sprite->name;
        if (Image* image = button->get_component_in_children<Image>(true)) image->sprite = sprite;
        if (Object* price = button->find("Price"))
            if (Text* label = price->get_component<Text>()) skinCards.push_back({label, sprite->name});
        Button* click = button->get_component_in_children<Button>(true);
        // All copies come from the same template, so if one has no Button the next would have none
        // either. The unusable copy is removed and the list ends here.
        if (!click) {
            error_once("the level button template \"" + levelButtonPrefabs->path() + "\" has no Button");
            button->destroy();
            return;
        }
        // The level list opens the scene named like the picture, at once.
        std::string scene_name = sprite->name;
        // The listener keeps its own copy of the name, because the loop's variables are gone by
        // the time of a click. It loads the scene directly, without saving NameScene or passing
        // through the loading screen.
        click->add_listener([&e, scene_name] { e.load_scene(scene_name); });
        button->set_active(true);
    }
}

// Makes one card for each sprite under "Texture" that loads. The index grows only when a card is
// finished, so a sprite that fails to load leaves no gap in the numbering.
void MainMenu::BuildShopList() {
    GameServices& e = engine();
    int index = 0;
    for (const std::string& path : e.resources().sprite_paths("Texture")) {
        auto sprite = std::dynamic_pointer_cast<Sprite>(e.assets().load("sprite", path));
        if (!sprite) continue;
        Object* button = scene().instantiate(*shopButtonPrefabs);
        button->set_parent(shopButtonContainer.get(), false);
        button->name = sprite->name;
        if (Image* image = button->get_component_in_children<Image>(true)) image->sprite = sprite;
        if (Object* price = button->find("Price"))
            if (Text* label = price->get_component<Text>()) skinCards.push_back({label, sprite->name});
        Button* click = button->get_component_in_children<Button>(true);
        if (!click) {
            error_once("the shop button template \"" + shopButtonPrefabs->path() + "\" has no Button");
            button->destroy();
            return;
        }
        // A handle, not a bare this: a click that arrives after the menu is gone finds null and
        // does nothing. The captured shared pointer keeps the sprite alive for as long as the
        // listener exists.
        Handle<MainMenu> self = this;
        click->add_listener([self, index, sprite] {
            if (MainMenu* menu = self.get()) menu->ChangePlayerSkin(index, sprite);
        });
        button->set_active(true);
        ++index;
    }
    ShowSkinCards();
}

// The card's index is ignored; the sprite's name finds the skin. choose_hero_skin settles the
// choice against the store, and the remaining steps only show its outcome.
void MainMenu::ChangePlayerSkin(int, const std::shared_ptr<Sprite>& skin) {
    const HeroSkinLook* look = skin ? find_hero_skin(skin->name) : nullptr;
    if (!look) {
        warn_once("the shop card \"" + (skin ? skin->name : std::string()) + "\" is no skin the hero has");
        return;
    }
    ProgressStore& store = engine().store();
    const SkinChoice choice = choose_hero_skin(store, *look);
    const int language = store.get_int(key::language);
    // The same rule as in Say: a language code other than 0 or 1 leaves the old message standing.
    if (language == 0 || language == 1) messageTxt->text = skin_choice_message(store, *look, choice, language);
    // The player sees only the message; the sound, the counters, the cards and the previews are
    // for a choice that went through.
    if (choice == SkinChoice::too_dear) return;
    // The sound marks a purchase, so any other accepted choice stays silent.
    if (choice == SkinChoice::bought) lifeSFX->play();
    ShowCounters();
    ShowSkinCards();
    for (HeroSkin* preview : scene().find_components<HeroSkin>()) preview->WearSaved();
}

void MainMenu::ShowSkinCards() {
    const ProgressStore& store = engine().store();
    // Recorded before the labels are written, since update compares this with the saved language
    // to decide whether another pass is needed.
    shopLabelsLanguage = store.get_int(key::language);
    for (const SkinCard& card : skinCards) {
        Text* label = card.label.get();
        const HeroSkinLook* look = find_hero_skin(card.picture);
        // The label is null once its card has been destroyed, as happens when a template has no
        // Button. A level picture whose name is no hero skin has no look and keeps the label its
        // template gave it.
        if (label && look) label->text = skin_card_label(store, *look, shopLabelsLanguage);
    }
}

// --- texts ---------------------------------------------------------------------------

void MainMenu::Say(const char* english, const char* indonesian) {
    // Code 0 is English and 1 is Indonesian; with any other value the text on screen stays
    // unchanged.
    int language = engine().store().get_int(key::language);
    if (language == 0)
        messageTxt->text = english;
    else if (language == 1)
        messageTxt->text = indonesian;
}

// Reads the store, not a cached count, so it has to be called after the new values are written.
void MainMenu::ShowCounters() {
    ProgressStore& store = engine().store();
    scoreCountTxt->text = std::to_string(store.get_int(key::myBurger));
    lifeCountTxt->text = std::to_string(store.get_int(key::life));
}

void MainMenu::ShowVideoCounter() {
    // Whole counts lose their decimals here: 3.0 shows as "Bonus 3x".
    rewardVideoText->text = "Bonus " + default_float_text(engine().store().get_float(key::videoReward)) + "x";
}

void MainMenu::ShowNoLifeMessage() {
    // The same words in both languages.
    messageTxt->text =
        "Tidak dapat melanjutkan permainan Health : " + std::to_string(engine().store().get_int(key::life));
}

// --- starting a game or a stage -----------------------------------------------------

void MainMenu::OfferVideoOnStart() {
    GameServices& e = engine();
    // Offered from 10 lives upwards and only when online; otherwise the stage starts without an
    // advert.
    if (e.store().get_int(key::life) > kOfferVideoAbove && e.network().online()) {
        // Comes before ShowAd because ShowAd begins by asking whether the placement is ready.
        e.adverts().initialize(googlePlayID, testMode);
        ShowAd();
    }
}

void MainMenu::StartGame() {
    GameServices& e = engine();
    ProgressStore& store = e.store();
    // Only exactly 0 refuses: a negative count (left by a loss) still plays.
    if (store.get_int(key::life) == 0) {
        // With no lives the camera turns to the shop, where buyHealth can sell one, and nothing is
        // saved.
        cameraDiseredLookAt = shopTransform;
        ShowNoLifeMessage();
        return;
    }
    // The game starts whatever becomes of the advert.
    guarded("StartGame", [this] { OfferVideoOnStart(); });
    // A new game begins at Game_1 with the boss at full health and no checkpoint or game over
    // carried over. The scene name must be stored before LoadScenes opens, since the loading bar
    // reads NameScene in its start.
    ProgressStore::Batch start(store);
    boss_health::Refill(store);
    store.set_int(key::gameOver, 0);
    store.set_int(key::checkpoint, 0);
    store.set_string(key::NameScene, names::scene::Game_1);
    store.save();
    e.load_scene(names::scene::LoadScenes);
}

void MainMenu::LoadGame() {
    // Starts no stage itself: it turns the camera to the level board, or to the shop when the
    // count is exactly 0.
    if (engine().store().get_int(key::life) != 0) {
        cameraDiseredLookAt = lvlTransform;
        return;
    }
    cameraDiseredLookAt = shopTransform;
    ShowNoLifeMessage();
}

void MainMenu::StartStage(int stage) {
    GameServices& e = engine();
    ProgressStore& store = e.store();
    // The video is offered even when the stage turns out to be locked.
    guarded("StartGame", [this] { OfferVideoOnStart(); });
    // The button's stage, and the key that opens it, come from the stage list.
    const StageList* list = optional(StageList::current, "the level select starts no stage");
    const StageEntry* entry = list ? list->at_level(stage) : nullptr;
    if (!entry) {
        // When there is no list at all, optional has been given its own message, so this error is
        // kept for a list that lacks the button's number.
        if (list) error_once("the stage list has no stage for level button " + std::to_string(stage));
        return;
    }
    // The first stage has no key: it is always open.
    const std::string opener = list->opened_by(entry->scene);
    // Only a saved 1 opens the stage. A press on a locked one returns before the batch, so the
    // checkpoint and NameScene keep their values.
    if (!opener.empty() && store.get_int(opener) != 1) return;
    ProgressStore::Batch start(store);
    // The stage is entered from its beginning, not from a checkpoint reached in an earlier run.
    store.set_int(key::checkpoint, 0);
    store.set_string(key::NameScene, entry->scene);
    // Stages not marked freshBoss leave the boss with the health saved so far.
    if (entry->freshBoss) boss_health::Refill(store);
    store.save();
    e.load_scene(names::scene::LoadScenes);
}

void MainMenu::BonusVideoReward() {
    GameServices& e = engine();
    ProgressStore& store = e.store();
    float videos = store.get_float(key::videoReward);
    // With 7 videos the visit is paid and 2 remain. With 3 nothing is spent and the message asks
    // for the missing 2: "Play Video 2x". If the stage then cannot be opened, StageMissing returns
    // the price.
    if (videos >= kVideosForBonus) {
        ProgressStore::Batch spend(store);  // the visit and its price, together
        store.set_string(key::NameScene, names::scene::GameBonus);
        store.set_float(key::videoReward, videos - kVideosForBonus);
        store.save();
        e.load_scene(names::scene::LoadScenes);
        return;
    }
    messageTxt->text = "Play Video " + default_float_text(kVideosForBonus - videos) + "x";
}

// --- the shop: lives and videos -------------------------------------------------------

void MainMenu::buyHealth() {
    ProgressStore& store = engine().store();
    // The limit is tested before the purchase, so a player with 10 lives can still buy an
    // eleventh, and one with 11 is refused.
    if (store.get_int(key::life) > kMostLivesToBuyAt) {
        Say("Health is enough, can't be added, can't add more",
            "Health sudah cukup, tidak dapat menambahkan lebih banyak");
        return;
    }
    // Exactly 200 burgers are enough and leave 0, so a purchase never takes the count below zero.
    if (store.get_int(key::myBurger) < kLifePrice) {
        Say("Burgers less than 200", "Burger kurang dari 200");
        return;
    }
    {
        ProgressStore::Batch purchase(store);  // the price and the life, together or not at all
        store.set_int(key::myBurger, store.get_int(key::myBurger) - kLifePrice);
        store.set_int(key::life, store.get_int(key::life) + 1);
        store.save();
    }
    // Runs after the purchase block has closed, so the counters show the new burgers and lives.
    ShowCounters();
    lifeSFX->play();
    Say("Successfully added 1 life", "Berhasil menambahkan 1 nyawa");
}

void MainMenu::watchVideo() {
    GameServices& e = engine();
    if (!e.network().online()) {
        Log::warning("Anda sedang offline. Periksa koneksi Anda");
        Say("You are offline.Check your connection", "Anda sedang offline. Periksa koneksi Anda");
        return;
    }
    // Cleared so that the loop below runs at all; ShowAd sets it when a video was ready, and that
    // ends the loop. Should a failure be reported while the show call is still running, the flag
    // is false again and the next try follows.
    isWatchBool = false;
    // All the tries run within the one press, without waiting between them.
    for (int attempt = 0; attempt < kVideoAttempts && !isWatchBool; ++attempt) {
        e.adverts().initialize(googlePlayID, testMode);
        ShowAd();
    }
}

void MainMenu::ShowAd() {
    GameServices& e = engine();
    Adverts& adverts = e.adverts();
    if (!adverts.is_ready(myPlacementId)) {
        Say("Failed to play video, try again later", "Gagal memutar video, silakan coba lagi nanti");
        isWatchBool = false;
        return;
    }
    // Set before show is called, so a failure reported from inside that call can clear it and is
    // not overwritten afterwards.
    isWatchBool = true;
    // A video offered on the way into a stage ends after the menu has closed:
    // its reward still belongs to the player, so the store side is kept.
    Handle<MainMenu> self = this;
    // The handle tells whether the menu still exists when the advert ends. The services are held
    // by reference, so they must outlive the callback even though the menu need not.
    adverts.show(myPlacementId, [self, &e](AdResult result) {
        if (MainMenu* menu = self.get()) {
            menu->HandleShowResult(result);
            return;
        }
        if (result == AdResult::finished) {
            BankVideoReward(e.store());
            Log::info("a menu video finished after the menu closed: 100 burgers and one video banked");
        } else if (result == AdResult::skipped) {
            Log::warning(std::string("The player skipped the video - DO NOT REWARD! : ") + to_string(result));
        } else {
            Log::error(std::string("Video failed to show : ") + to_string(result));
        }
    });
}

void MainMenu::HandleShowResult(AdResult result) {
    // Runs from the advert callback, so an exception from a missing sound or text is stopped here,
    // logged and shown instead of passing into the advert service.
    try {
        switch (result) {
            case AdResult::finished:
                // Banked before any sound or text is touched: if one of those is missing, the
                // player still has the burgers and the video count.
                BankVideoReward(engine().store());
                breakSFX->play();
                Say("You got 100 Burgers", "Selamat anda mendapatkan 100 Burger");
                scoreCountTxt->text = std::to_string(engine().store().get_int(key::myBurger));
                ShowVideoCounter();
                break;
            case AdResult::skipped:
                Log::warning(std::string("The player skipped the video - DO NOT REWARD! : ") + to_string(result));
                Say("Skipped the video - DO NOT REWARD", "Gagal mendapatkan reward");
                break;
            case AdResult::failed:
                Log::error(std::string("Video failed to show : ") + to_string(result));
                Say("Failed to play video, try again later", "Gagal memutar video, silakan coba lagi nanti");
                isWatchBool = false;
                break;
        }
    } catch (const std::exception& error) {
        Log::error(error.what());
        // The message text may be the very thing that was missing, so it is looked up and tested
        // before use.
        if (Text* message = messageTxt.get()) message->text = error.what();
    }
}

// --- volume, boards and panels ----------------------------------------------------------

void MainMenu::updateVolume() {
    ProgressStore& store = engine().store();
    float volume = volumeSlider->value();
    // Stored first, because update takes the volume of the two effects from the store. In a stage
    // update serves the slider only once, so later moves reach the music through the branch below.
    store.set_float(key::musicVolume, volume);
    store.save();
    if (InMenu())
        bgm->set_volume(volume);
    else if (AudioSource* music = GameControl::current->bgmSource.get())
        music->set_volume(volume);
}

// Only picks the board; the camera starts turning at the next update. Passing null leaves it where
// it is.
void MainMenu::LookAtMenu(Object* menuTransform) { cameraDiseredLookAt = menuTransform; }

void MainMenu::GameOption() { optionPanel->set_active(true); }

void MainMenu::close() {
    connectionPanel->set_active(false);
    optionPanel->set_active(false);
}

void MainMenu::closePanel() { promotionPanel->set_active(false); }

void MainMenu::ExitGame() { engine().app().quit(); }

}  // namespace tamburo

/*
 * Puts the interface's captions into English or Indonesian and remembers the choice. Two constant
 * tables hold the words, and Write() copies one of them into the labels that the scene has set.
 * SceneStart() applies the saved language when a scene begins; later the toggles' handlers save a
 * new choice and rewrite the labels. The toggles exclude each other, and for that the handlers
 * rely on ignoring the "off" reports.
 */
#include "game/text/language_control.h"

#include "engine/core/game_services.h"
#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

// One language's words for every label.
struct LanguageControl::Column {
    // The tables below name these fields in this order, as designated initializers must. A new
    // caption needs a field here, words in both tables, a handle, a reflect() entry and a line in
    // Write(). A field left out of a table would be a null pointer, which must not reach a label.
    const char* menu;
    const char* start;
    const char* pause;
    const char* startGame;
    const char* loadGame;
    const char* shop;
    // The shop's entry and its title (shopTitle) are separate labels, though each table gives both
    // the same words.
    const char* options;
    const char* exit;
    const char* buy;
    const char* playVideo;
    const char* playVideo5x;
    // Ends in a colon and a space in both tables, so that a value put after it reads on.
    const char* time;
    const char* gameOver;
    const char* retry;
    const char* nextGame;
    const char* missionComplete;
    const char* lose;
    const char* continueGame;
    const char* settings;
    const char* connectionFailed;
    const char* volume;
    const char* next;
    const char* close;
    const char* ok;
    const char* language;
    const char* informationUpdate;
    // Our own captions.
    const char* back;
    const char* noConnection;
    // Not the same as loadGame: the Indonesian words are equal, but English has "Stages" here and
    // "Load Game" there.
    const char* stages;
    const char* shopTitle;
    // The three price captions are fixed words, not computed from the shop's rules; a changed
    // price has to be rewritten by hand in both tables.
    const char* lifePrice;
    const char* videoPrice;
    const char* bonusPrice;
};

namespace {

namespace key = names::key;

// Some labels read the same in both languages; the English update notice has
// two spaces before its line break, the Indonesian one.
constexpr LanguageControl::Column kEnglish{
    .menu = "Menu",
    .start = "Start",
    .pause = "Pause",
    .startGame = "Start Game",
    .loadGame = "Load Game",
    .shop = "Shop",
    .options = "Options",
    .exit = "Exit",
    .buy = "Buy",
    .playVideo = "Play Video",
    .playVideo5x = "Play Video 5x",
    .time = "Time : ",
    .gameOver = "Game Over",
    .retry = "Retry",
    .nextGame = "Next Game",
    .missionComplete = "completed stage",
    .lose = "You Lose",
    .continueGame = "Continue",
    .settings = "Pengaturan",
    .connectionFailed = "Please check your internet connection",
    .volume = "Volume",
    .next = "Next",
    .close = "Close",
    .ok = "OK",
    .language = "Language",
    .informationUpdate =
        "Wait for the latest update for the next stage,  \n thank you for playing Tamburo hope you enjoy it",
    .back = "Back",
    .noConnection = "NO CONNECTION",
    .stages = "Stages",
    .shopTitle = "Shop",
    .lifePrice = "1 life = 200 burgers",
    .videoPrice = "1 video = 100 burgers",
    .bonusPrice = "5 videos = the bonus stage",
};

constexpr LanguageControl::Column kIndonesian{
    .menu = "Menu",
    .start = "Mulai",
    .pause = "Pause",
    .startGame = "Mulai Permainan",
    .loadGame = "Pilih Stage",
    .shop = "Toko",
    .options = "Pengaturan",
    .exit = "Keluar",
    .buy = "Beli",
    .playVideo = "Menonton Video",
    .playVideo5x = "5x Menonton Video",
    .time = "Waktu : ",
    .gameOver = "Game Over",
    .retry = "Coba Lagi",
    .nextGame = "Game Selanjutnya",
    .missionComplete = "completed stage",
    .lose = "Kamu Gagal",
    .continueGame = "Lanjutkan",
    .settings = "Pengaturan",
    .connectionFailed = "Silakan periksa koneksi internet Anda",
    .volume = "Volume",
    .next = "Lewati",
    .close = "Tutup",
    .ok = "OK",
    .language = "Bahasa",
    .informationUpdate =
        "Tunggu update terbaru untuk tahap selanjutnya, \n Terima kasih telah bermain Tamburo semoga anda menikmatinya",
    .back = "Kembali",
    .noConnection = "TIDAK ADA KONEKSI",
    .stages = "Pilih Stage",
    .shopTitle = "Toko",
    .lifePrice = "1 nyawa = 200 burger",
    .videoPrice = "1 video = 100 burger",
    .bonusPrice = "5 video = stage bonus",
};

// These numbers are what the store keeps under the language key, so swapping them would turn over
// the choice of every existing installation. DialogControl reads the same key when it loads its
// lines.
constexpr int kEnglishIndex = 0;
constexpr int kIndonesianIndex = 1;

// A label that the scene does not set is skipped, so one component can serve scenes that have just
// some of the captions.
void write_label(const Handle<Text>& label, const char* words) {
    if (Text* text = label.get()) text->text = words;
}

// From the first entry on, up to the first one that is not set.
void write_list(const std::vector<Handle<Text>>& labels, const char* words) {
    for (const auto& label : labels) {
        Text* text = label.get();
        // With entries A, B, unset, D, the words go to A and B, and D keeps its scene text; the
        // list must therefore be filled without gaps.
        if (!text) return;
        text->text = words;
    }
}

}  // namespace

void LanguageControl::reflect(Reflector& r) {
    r.field("toggleEng", toggleEng);
    r.field("toggleIndo", toggleIndo);
    r.field("menu", menu);
    r.field("start", start);
    r.field("pause", pause);
    r.field("startGame", startGame);
    r.field("loadGame", loadGame);
    r.field("shop", shop);
    r.field("options", options);
    r.field("exit", exit);
    r.field("buy", buy);
    r.field("playVideo", playVideo);
    r.field("playVideo5x", playVideo5x);
    r.field("time", time);
    r.field("gameOver", gameOver);
    r.field("retry", retry);
    r.field("nextGame", nextGame);
    r.field("missionComplete", missionComplete);
    r.field("lose", lose);
    r.field("continueGame", continueGame);
    r.field("settings", settings);
    r.field("connectionFailed", connectionFailed);
    r.field("volume", volume);
    r.field("next", next);
    r.field("close", close);
    r.field("ok", ok);
    r.field("language", language);
    r.field("informationUpdate", informationUpdate);
    r.field("back", back);
    r.field("noConnection", noConnection);
    r.field("stages", stages);
    r.field("shopTitle", shopTitle);
    r.field("lifePrice", lifePrice);
    r.field("videoPrice", videoPrice);
    r.field("bonusPrice", bonusPrice);

    // Three levels for the scene's bindings: the Load pair just rewrites the labels, the Toggle
    // pair also saves the choice, and the Changed pair takes a toggle's new state and acts when it
    // is on.
    r.op("LoadLanguageEng", &LanguageControl::LoadLanguageEng);
    r.op("LoadLanguageIndo", &LanguageControl::LoadLanguageIndo);
    r.op("ToggleEng", &LanguageControl::ToggleEng);
    r.op("ToggleIndo", &LanguageControl::ToggleIndo);
    r.op("ToggleEngChanged", &LanguageControl::ToggleEngChanged);
    r.op("ToggleIndoChanged", &LanguageControl::ToggleIndoChanged);
}

// Brings the toggles and labels into line with the saved language. The labels are written only
// where the scene has the toggle of that language; elsewhere they keep their scene texts.
void LanguageControl::SceneStart() {
    current = this;
    ProgressStore& store = engine().store();
    // Asks for the key itself because 0 is a real choice, English, and so cannot stand for
    // "nothing saved".
    if (!store.has_key(key::language)) {
        // A fresh install speaks English; the labels follow only where the English toggle is.
        bool shown = static_cast<bool>(toggleEng);
        if (shown) {
            if (Toggle* other = toggleIndo.get()) other->set_on(false);
            toggleEng->set_on(true);
        }
        // Saved even when the scene has no English toggle, so the next scene finds a key and takes
        // the switch below.
        store.set_int(key::language, kEnglishIndex);
        store.save();
        // Called directly, so the labels are written even if the toggle was already on and had no
        // change to report.
        if (shown) LoadLanguageEng();
        return;
    }
    switch (store.get_int(key::language)) {
        case kEnglishIndex:
            if (!toggleEng) return;
            if (Toggle* other = toggleIndo.get()) other->set_on(false);
            toggleEng->set_on(true);
            LoadLanguageEng();
            return;
        case kIndonesianIndex:
            // Returns before touching the other toggle: a scene without the Indonesian toggle is
            // left exactly as it was built.
            if (!toggleIndo) return;
            if (Toggle* other = toggleEng.get()) other->set_on(false);
            toggleIndo->set_on(true);
            LoadLanguageIndo();
            return;
        default:
            return;  // an unknown language: the labels keep their scene texts
    }
}

// The one place where words meet labels. Captions that may appear several times in a scene (menu,
// options, retry, continueGame, back) are lists and go through write_list(); the rest are single
// labels.
void LanguageControl::Write(const Column& c) {
    write_list(menu, c.menu);
    write_label(start, c.start);
    write_label(pause, c.pause);
    write_label(startGame, c.startGame);
    write_label(loadGame, c.loadGame);
    write_label(shop, c.shop);
    write_list(options, c.options);
    write_label(exit, c.exit);
    write_label(buy, c.buy);
    write_label(playVideo, c.playVideo);
    write_label(playVideo5x, c.playVideo5x);
    write_label(time, c.time);
    write_label(gameOver, c.gameOver);
    write_list(retry, c.retry);
    write_label(nextGame, c.nextGame);
    write_label(missionComplete, c.missionComplete);
    write_label(lose, c.lose);
    write_list(continueGame, c.continueGame);
    write_label(settings, c.settings);
    write_label(connectionFailed, c.connectionFailed);
    write_label(volume, c.volume);
    write_label(next, c.next);
    write_label(close, c.close);
    write_label(ok, c.ok);
    write_label(language, c.language);
    write_label(informationUpdate, c.informationUpdate);
    write_list(back, c.back);
    write_label(noConnection, c.noConnection);
    write_label(stages, c.stages);
    write_label(shopTitle, c.shopTitle);
    write_label(lifePrice, c.lifePrice);
    write_label(videoPrice, c.videoPrice);
    write_label(bonusPrice, c.bonusPrice);
}

// Leaves the store alone, so it can be used to show the language without making it the player's
// choice.
void LanguageControl::LoadLanguageEng() { Write(kEnglish); }

void LanguageControl::LoadLanguageIndo() { Write(kIndonesian); }

// Does not move the toggles; a caller that wants them to match must set them, as
// ToggleEngChanged() does.
void LanguageControl::ToggleEng() {
    ProgressStore& store = engine().store();
    store.set_int(key::language, kEnglishIndex);
    store.save();
    LoadLanguageEng();
}

void LanguageControl::ToggleIndo() {
    ProgressStore& store = engine().store();
    store.set_int(key::language, kIndonesianIndex);
    store.save();
    LoadLanguageIndo();
}

// Bound to a toggle, this is also called when the toggle goes off. Without the first check,
// switching to Indonesian would save English again on the way.
void LanguageControl::ToggleEngChanged(bool isOn) {
    if (!isOn) return;
    // The other toggle goes off first: its binding sees "off" and does nothing.
    if (Toggle* other = toggleIndo.get()) other->set_on(false);
    ToggleEng();
}

// With English on, pressing the Indonesian toggle arrives here with true; the English toggle goes
// off and its handler returns at once; then ToggleIndo() saves 1 and rewrites the labels.
void LanguageControl::ToggleIndoChanged(bool isOn) {
    if (!isOn) return;
    if (Toggle* other = toggleEng.get()) other->set_on(false);
    ToggleIndo();
}

}  // namespace tamburo

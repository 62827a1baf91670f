#include "game/flow/loading_bar.h"

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/flow/main_menu.h"
#include "game/flow/stage_list.h"
#include "game/names.h"
#include "game/text/player_message.h"

namespace tamburo {

int LoadingBar::picture_for(const StageList& list, const std::string& scene) {
    const StageEntry* stage = list.find(scene);
    return stage ? stage->picture : -1;
}

std::string LoadingBar::progress_text(float shown) {
    int percent = static_cast<int>(shown * 100);
    if (percent > 100) percent = 100;
    return std::to_string(percent) + "%";
}

float LoadingBar::advance_shown(float shown, float engine_progress) {
    return shown + clamp01(engine_progress * 0.9f) / 20.0f;
}

void LoadingBar::LoadScene(const std::string& sceneName, bool active) {
    loadSceneName = sceneName;
    isActive = active;
}

void LoadingBar::start() {
    loadSceneName = engine().store().get_string(names::key::NameScene);
    if (!images.empty()) {
        // A missing picture is a content fault, but the stage must still load.
        // A scene outside the stage list (none is sent here) keeps the screen's own picture.
        const StageList* list = optional(StageList::current, "the loading screen keeps its own picture");
        if (const int pick = list ? picture_for(*list, loadSceneName) : -1; pick >= 0)
            guarded("start", [this, pick] {
                if (static_cast<std::size_t>(pick) < images.size()) newImage->sprite = images[pick]->sprite;
            });
    }
    isActive = true;
    current = this;
    guarded("start", [this] { sliderBar->object().set_active(false); });
}

void LoadingBar::update() {
    if (!isActive || loadScene) return;
    loadScene = true;
    // The load itself must start even when the bar or the text is missing.
    guarded("update", [this] { sliderBar->object().set_active(true); });
    guarded("update", [this] { loadingText->text = "Loading ..."; });
    run(LoadNewScene(loadSceneName));
}

Sequence LoadingBar::LoadNewScene(std::string sceneName) {
    // A target of this very screen would open it again and again, for ever.
    if (sceneName == names::scene::LoadScenes) {
        BackToMenu(sceneName);
        co_return;
    }
    // Only a name from the scene list is opened: a saved name is never a path
    // ("../scenes/Game_1", "../../etc/passwd").
    if (!engine().has_scene(sceneName)) {
        // A stage that is not there costs the player nothing either.
        MainMenu::StageMissing(engine().store(), sceneName);
        BackToMenu(sceneName);
        co_return;
    }
    std::shared_ptr<AsyncLoad> op = engine().load_scene_async(sceneName);
    float shown = 0;
    while (!op->done) {
        shown = advance_shown(shown, op->progress);
        // Without its text or bar the screen still has to see the load through.
        guarded("LoadNewScene", [this, shown] { loadingText->text = progress_text(shown); });
        guarded("LoadNewScene", [this, shown] { sliderBar->set_value(shown); });
        co_await next_frame();
    }
    if (op->failed) {
        // A stage that does not load costs the player nothing.
        MainMenu::StageMissing(engine().store(), sceneName);
        BackToMenu(sceneName);
    }
}

void LoadingBar::BackToMenu(const std::string& sceneName) {
    // A stage that is not there (its name missing from the saved progress, or
    // its file not shipped) would leave the player on this screen for good:
    // the main menu is where they can choose again.
    if (sceneName == names::scene::MainMenu) {
        error_once("the loading screen could not open \"" + sceneName + "\"");
        return;
    }
    error_once("the loading screen could not open \"" + sceneName + "\"; back to the main menu");
    // The player hears of it too, on the menu it goes back to.
    const std::string named = sceneName.empty() ? "" : " \"" + sceneName + "\"";
    ShowPlayerMessage(engine(),
                      {"The stage" + named + " could not be opened", "Babak" + named + " tidak dapat dibuka"});
    engine().load_scene(names::scene::MainMenu);
}

void LoadingBar::reflect(Reflector& r) {
    r.field("loadingText", loadingText);
    r.field("sliderBar", sliderBar);
    r.field("newImage", newImage);
    r.field("isActive", isActive);
    r.field("images", images);
}

}  // namespace tamburo

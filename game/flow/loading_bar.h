#pragma once
// The loading screen of "LoadScenes": reads the scene to open from the saved
// "NameScene", shows its picture (the stage list says which) and a progress
// bar, and loads it asynchronously.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class Text;
class Slider;
class Image;
struct AsyncLoad;
class StageList;

class LoadingBar : public Behaviour {
    TAMBURO_COMPONENT(LoadingBar)
    TAMBURO_CURRENT(LoadingBar)
public:
    Handle<Text> loadingText;
    Handle<Slider> sliderBar;
    Handle<Image> newImage;
    bool isActive = false;
    std::vector<Handle<Image>> images;  // the pictures the stage list names by number (0 day, 1 night)

    // Not called by the game itself; kept for scenes that start a load by hand.
    void LoadScene(const std::string& sceneName, bool active);
    Sequence LoadNewScene(std::string sceneName);

    // Which entry of `images` a scene shows, as the stage list gives it; -1
    // for a scene outside the list.
    static int picture_for(const StageList& list, const std::string& scene);
    // The progress text for a shown progress of 0..1+: the whole percentage and "%", at most "100%".
    static std::string progress_text(float shown);
    // One frame of the shown progress: it rises by a twentieth of the engine's
    // progress x 0.9, so it takes at least 23 frames to fill however fast the load.
    static float advance_shown(float shown, float engine_progress);

    const std::string& scene_to_load() const { return loadSceneName; }
    bool loading_started() const { return loadScene; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    bool loadScene = false;
    std::string loadSceneName;

    // The target cannot be opened: back to the main menu, with an error line.
    void BackToMenu(const std::string& sceneName);
};

}  // namespace tamburo

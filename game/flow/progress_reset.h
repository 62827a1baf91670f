#pragma once
// The options' "Reset progress": asks first, then forgets every saved value
// (lives, burgers, unlocked stages, skins, language, volume) and starts the
// game again as on a fresh install, with the story.
#include "game/flow/options_stand_in.h"

namespace tamburo {

class Text;

class ProgressReset : public OptionsStandIn {
    TAMBURO_COMPONENT(ProgressReset)
public:
    Handle<Object> confirmPanel{"confirmPanel"};  // the question with its two buttons
    // The caption of the options' button, the question, and its two captions.
    Handle<Text> openLabel{"openLabel"}, question{"question"}, confirmLabel{"confirmLabel"}, cancelLabel{"cancelLabel"};

    void Ask();
    void Cancel();
    // Clears the store and opens the first start's scene.
    void Confirm();

    void reflect(Reflector& r) override;

protected:
    void ShowTexts(int language) override;
};

}  // namespace tamburo

#pragma once
// The options' "Reset progress": asks first, then forgets every saved value
// (lives, burgers, unlocked stages, skins, language, volume) and starts the
// game again as on a fresh install, with the story.
#include "engine/core/behaviour.h"

namespace tamburo {

class Text;

class ProgressReset : public Behaviour {
    TAMBURO_COMPONENT(ProgressReset)
public:
    Handle<Object> optionPanel{"optionPanel"};    // the options panel the question stands in for
    Handle<Object> confirmPanel{"confirmPanel"};  // the question with its two buttons
    // The caption of the options' button, the question, and its two captions.
    Handle<Text> openLabel{"openLabel"}, question{"question"}, confirmLabel{"confirmLabel"}, cancelLabel{"cancelLabel"};

    void Ask();
    void Cancel();
    // Clears the store and opens the first start's scene.
    void Confirm();

    void reflect(Reflector& r) override;

protected:
    void update() override;

private:
    int shownLanguage = -1;  // the language the texts were last written in
    void ShowTexts(int language);
};

}  // namespace tamburo

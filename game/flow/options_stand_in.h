#pragma once
// What the options' Controls board and Reset question share: each stands in
// for the options panel while it shows, and writes its texts in the saved
// language, again whenever the language changes.
#include "engine/core/behaviour.h"

namespace tamburo {

class OptionsStandIn : public Behaviour {
public:
    Handle<Object> optionPanel{"optionPanel"};  // the options panel it stands in for

protected:
    // Shows `panel` in the options panel's place, or hides it and shows the options again.
    void StandIn(Handle<Object>& panel, bool shown);
    // Writes the texts in the language (0 English, 1 Indonesian).
    virtual void ShowTexts(int language) = 0;
    void update() override;

private:
    int shownLanguage = -1;  // the language the texts were last written in
};

}  // namespace tamburo

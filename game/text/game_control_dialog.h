#pragma once
// A two-page dialog board with a forward and a back button; each press also
// turns the main camera smoothly towards a chosen object. Its pages come from
// the saved "dialog" and "dialogLength" ("dialog1": the guide's greeting and
// the hero's answer) and are always shown in Indonesian.
//
// No code saves those two keys, so on a real installation the board has no
// pages: it then shows an empty line (logged once) and its buttons still page
// and turn the camera. A negative "dialogLength" counts as none (logged).
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/ui/widgets.h"

namespace tamburo {

class GameControlDialog : public Behaviour {
    TAMBURO_COMPONENT(GameControlDialog)
    TAMBURO_CURRENT(GameControlDialog)
public:
    int statusLanguage = 1;
    Handle<Text> dialogTxt{"dialogTxt"};
    Handle<Button> button{"button"};    // forward
    Handle<Button> button1{"button1"};  // back
    static constexpr float CAMERA_TRANSITION_SPEED = 3.0f;

    void buttonAction(Object* menuTransform);
    void buttonAction1(Object* menuTransform);
    void LookAtMenu(Object* menuTransform);

    // Read-outs for tests and tools.
    int page() const { return sequence; }
    const std::vector<std::string>& pages() const { return languageDialog; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    std::vector<std::string> languageDialog;
    int sequence = 1;  // the page shown, from 1
    Handle<Object> cameraTransform{"cameraTransform"};
    Handle<Object> cameraDiseredLookAt{"cameraDiseredLookAt"};

    void ShowPage(int n);
    void SetShown(const Handle<Button>& b, bool on);
};

}  // namespace tamburo

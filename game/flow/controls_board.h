#pragma once
// The options' "Controls" board: what the keys, a game controller and the
// touch screen do, in the saved language. Its button on the options panel
// swaps the panel for the board; the board's Back swaps them again.
#include "game/flow/options_stand_in.h"

namespace tamburo {

class Text;

class ControlsBoard : public OptionsStandIn {
    TAMBURO_COMPONENT(ControlsBoard)
public:
    Handle<Object> controlsPanel{"controlsPanel"};  // the board
    // The caption of the options' button, and the board's title, list and Back caption.
    Handle<Text> openLabel{"openLabel"}, title{"title"}, body{"body"}, backLabel{"backLabel"};

    void Open();
    void Close();

    void reflect(Reflector& r) override;

protected:
    void ShowTexts(int language) override;
};

}  // namespace tamburo

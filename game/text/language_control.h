#pragma once
// The two languages of the labels: at scene start the saved "language"
// (0 English, 1 Indonesian) is applied to the labels that the scene gives,
// and the two toggles of the options board switch and save it. A scene
// applies its saved language only when it has the toggle of that language.
//
// Every label may be left unset. The lists are written from their first
// entry and stop at the first entry that is not set.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/ui/widgets.h"

namespace tamburo {

// LanguageControl has a label called `start`, which would hide the scene-start
// hook of Behaviour: this base takes the hook and hands it on under another name.
class LanguageControlHooks : public Behaviour {
protected:
    void start() final { SceneStart(); }
    virtual void SceneStart() = 0;
};

class LanguageControl : public LanguageControlHooks {
    TAMBURO_COMPONENT(LanguageControl)
    TAMBURO_CURRENT(LanguageControl)
public:
    Handle<Toggle> toggleEng{"toggleEng"};
    Handle<Toggle> toggleIndo{"toggleIndo"};
    std::vector<Handle<Text>> menu;
    Handle<Text> start{"start"};
    Handle<Text> pause{"pause"};
    Handle<Text> startGame{"startGame"};
    Handle<Text> loadGame{"loadGame"};
    Handle<Text> shop{"shop"};
    std::vector<Handle<Text>> options;
    Handle<Text> exit{"exit"};
    Handle<Text> buy{"buy"};
    Handle<Text> playVideo{"playVideo"};
    Handle<Text> playVideo5x{"playVideo5x"};
    Handle<Text> time{"time"};
    Handle<Text> gameOver{"gameOver"};
    std::vector<Handle<Text>> retry;
    Handle<Text> nextGame{"nextGame"};
    Handle<Text> missionComplete{"missionComplete"};
    Handle<Text> lose{"lose"};
    std::vector<Handle<Text>> continueGame;
    Handle<Text> settings{"settings"};
    Handle<Text> connectionFailed{"connectionFailed"};
    Handle<Text> volume{"volume"};
    Handle<Text> next{"next"};
    Handle<Text> close{"close"};
    Handle<Text> ok{"ok"};
    Handle<Text> language{"language"};
    Handle<Text> informationUpdate{"informationUpdate"};
    // Captions of our own screens that the labels above do not cover, with our own
    // Indonesian: the way back from a board or panel, the lost-connection title,
    // the level select's and the shop's titles and the shop's three prices.
    std::vector<Handle<Text>> back;
    Handle<Text> noConnection{"noConnection"};
    Handle<Text> stages{"stages"};
    Handle<Text> shopTitle{"shopTitle"};
    Handle<Text> lifePrice{"lifePrice"};
    Handle<Text> videoPrice{"videoPrice"};
    Handle<Text> bonusPrice{"bonusPrice"};

    // Writes the English (Indonesian) column into every label that is set.
    void LoadLanguageEng();
    void LoadLanguageIndo();
    // Save the language and write its column; neither looks at a toggle's state.
    void ToggleEng();
    void ToggleIndo();

    // What the toggles' value-changed bindings call, with the toggle's new
    // state. Switching a toggle off (scene start does it to the other
    // language's toggle) changes nothing; switching one on chooses its
    // language and switches the other toggle off.
    void ToggleEngChanged(bool isOn);
    void ToggleIndoChanged(bool isOn);

    void reflect(Reflector& r) override;

protected:
    // Scene start: applies the saved language (or saves English on a fresh install).
    void SceneStart() override;

public:
    // One language's words for every label.
    struct Column;

private:
    void Write(const Column& column);
};

}  // namespace tamburo

/*
 * Runs the reset question and the reset itself. Ask and Cancel only swap panels through StandIn
 * and leave the store alone; Confirm empties the store and loads the opening scene. The captions
 * come from the language check in OptionsStandIn::update, which calls ShowTexts.
 */
#include "game/flow/progress_reset.h"

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/flow/main_menu.h"
#include "game/story/opening_scene.h"
#include "game/text/player_message.h"

namespace tamburo {

namespace {
const PlayerText kOpen{"Reset progress", "Atur ulang progres"};
const PlayerText kQuestion{"Start again from nothing?\nLives, burgers, open stages and skins are lost.",
                           "Mulai lagi dari awal?\nNyawa, burger, stage yang terbuka dan skin akan hilang."};
const PlayerText kConfirm{"Reset", "Atur ulang"};
const PlayerText kCancel{"Cancel", "Batal"};
}  // namespace

void ProgressReset::reflect(Reflector& r) {
    r.field("optionPanel", optionPanel);
    r.field("confirmPanel", confirmPanel);
    r.field("openLabel", openLabel);
    r.field("question", question);
    r.field("confirmLabel", confirmLabel);
    r.field("cancelLabel", cancelLabel);
    r.op("Ask", &ProgressReset::Ask);
    r.op("Cancel", &ProgressReset::Cancel);
    r.op("Confirm", &ProgressReset::Confirm);
}

void ProgressReset::Ask() { StandIn(confirmPanel, true); }

void ProgressReset::Cancel() { StandIn(confirmPanel, false); }

void ProgressReset::Confirm() {
    GameServices& e = engine();
    // Cleared before opening_scene is called, so the scene is chosen with the old progress already
    // gone. The menu's notices are static members outside the store and would outlive both this
    // call and the scene change, hence the separate reset below.
    e.store().clear();
    // Nothing a scene left for the next menu start belongs to the old progress.
    MainMenu::reset_run_notices();
    Log::info("progress reset: every saved value forgotten");
    e.load_scene(opening_scene(e));
}

void ProgressReset::ShowTexts(int language) {
    openLabel->text = kOpen.in(language);
    question->text = kQuestion.in(language);
    confirmLabel->text = kConfirm.in(language);
    cancelLabel->text = kCancel.in(language);
}

}  // namespace tamburo

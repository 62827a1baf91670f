/*
 * Shows a small paged text board and eases the main camera towards a chosen object. start() builds
 * the pages from the saved keys and shows the first one. The two buttons then swap the page, the
 * visible button and the camera's target, while update() does the turning a little each frame.
 */
#include "game/text/game_control_dialog.h"

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/scene/camera.h"
#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

namespace {
// The board's two pages: English, Indonesian.
constexpr const char* kPage1[2] = {"Wait, \n Where do you want to go ? ", "Tunggu, \n Kamu ingin pergi kemana?"};
constexpr const char* kPage2[2] = {
    "I want to save my friend, \n he was captured by humans who were hunting",
    "Saya ingin menyelamatkan teman saya, \n dia tertangkap oleh manusia yang sedang berburu"};
}  // namespace

void GameControlDialog::reflect(Reflector& r) {
    r.field("statusLanguage", statusLanguage);
    r.field("dialogTxt", dialogTxt);
    r.field("button", button);
    r.field("button1", button1);
    r.op("buttonAction", &GameControlDialog::buttonAction);
    r.op("buttonAction1", &GameControlDialog::buttonAction1);
    r.op("LookAtMenu", &GameControlDialog::LookAtMenu);
}

void GameControlDialog::start() {
    if (Camera* main = Camera::main(scene()))
        cameraTransform = &main->object();
    else
        warn_once("the scene has no main camera; the board turns nothing");
    statusLanguage = 1;
    const ProgressStore& store = engine().store();
    int length = store.get_int(names::key::dialogLength);
    if (length < 0) {
        error_once("saved \"dialogLength\" is " + std::to_string(length) + "; the board has no pages");
        length = 0;
    }
    // The saved length sets the number of pages and "dialog1" fills the first two at most: length
    // 1 gives just the greeting, length 3 a blank third page. The size checks below keep the
    // writes inside the list.
    languageDialog.assign(static_cast<size_t>(length), std::string());
    sequence = 1;
    current = this;
    if (store.get_string(names::key::dialog) == "dialog1") {
        const int l = statusLanguage == 1 ? 1 : 0;
        if (languageDialog.size() > 0) languageDialog[0] = kPage1[l];
        if (languageDialog.size() > 1) languageDialog[1] = kPage2[l];
    }
    ShowPage(1);
}

void GameControlDialog::update() {
    Object* view = cameraTransform.get();
    Object* to = cameraDiseredLookAt.get();
    if (!view || !to) return;
    // Turns by a share of the remaining angle, so the camera slows as it nears the target: a frame
    // of 0.02 s covers 0.02 * 3 = 6% of what is left.
    view->set_rotation(slerp(view->rotation(), to->rotation(), scene().time().delta_time * CAMERA_TRANSITION_SPEED));
}

void GameControlDialog::ShowPage(int n) {
    std::string text;
    // Pages count from 1 and the list from 0, so page 2 is entry 1. A page out of range clears the
    // label instead of leaving the old text.
    if (n >= 1 && static_cast<size_t>(n) <= languageDialog.size())
        text = languageDialog[static_cast<size_t>(n) - 1];
    else
        warn_once("the board has " + std::to_string(languageDialog.size()) +
                  " pages (saved \"dialog\" and \"dialogLength\"); a missing page shows an empty line");
    if (Text* t = optional(dialogTxt, "the board's pages are not shown")) t->text = text;
}

void GameControlDialog::SetShown(const Handle<Button>& b, bool on) {
    if (Button* w = optional(b, "it is not switched")) w->object().set_active(on);
}

void GameControlDialog::buttonAction(Object* menuTransform) {
    cameraDiseredLookAt = menuTransform;
    Log::info("buttonAction");
    // Going forward takes sequence from 1 to 2 and swaps the buttons, so that presses alternate
    // with buttonAction1() and sequence stays at 1 or 2.
    if (sequence == 1) ShowPage(2);
    ++sequence;
    SetShown(button, false);
    SetShown(button1, true);
}

void GameControlDialog::buttonAction1(Object* menuTransform) {
    cameraDiseredLookAt = menuTransform;
    Log::info("buttonAction1");
    if (sequence == 2) ShowPage(1);
    --sequence;
    SetShown(button, true);
    SetShown(button1, false);
}

// Changes the target alone, not the page or the buttons; with a null target update() leaves the
// camera where it is.
void GameControlDialog::LookAtMenu(Object* menuTransform) { cameraDiseredLookAt = menuTransform; }

}  // namespace tamburo

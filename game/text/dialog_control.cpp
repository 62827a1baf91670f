/*
 * Holds the stage's conversations in two languages and steps through them one line at a time.
 * Open() first checks that there is a line left, then starts the dialog mode and calls Dialog(),
 * which loads a set and shows a line through DialogText(). The same DialogText() serves the
 * button, and once the counter has passed the last line it calls ValidDialog(), which picks the
 * outcome by validationDialog. The counter, the loaded lines and validationDialog are shared by
 * these steps, so a change to one of them affects the others.
 */
#include "game/text/dialog_control.h"

#include <string>

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/store/store.h"
#include "game/enemies/npc_trainer.h"
#include "game/flow/game_control.h"
#include "game/names.h"
#include "game/player/player_full_controller.h"
#include "game/text/npc_controller.h"

namespace tamburo {

namespace {

// Set 1: the guide of the first stage.
const std::vector<PlayerText> kGuide = {
    {"Wait, \n Where do you want to go ? ", "Tunggu, \n Kamu ingin pergi kemana?"},
    {"I want to save my friends, \n he was caught by a hunting human \n Do you know the way to town?",
     "Saya ingin menyelamatkan teman saya, \n dia tertangkap oleh manusia yang sedang berburu \n Apakah Anda tahu "
     "jalan menuju kota?"},
    {"Oh my God, I know the way to the city, \n But wait a minute, I'll give you a little martial arts",
     "Ya Tuhan, Saya tahu jalan menuju kota, \n Tapi tunggu sebentar, aku akan memberimu sedikit seni bela diri"},
    {"What is self defense?", "Bela diri apa itu?"},
    {"Just follow me, we will go to the training ground", "Sudah ikuti saja aku, kita menuju tempat latihan"},
};

// Set 2: the trainer, before the lesson.
const std::vector<PlayerText> kLesson = {
    {"Before you go, \n I'll give you a little self-defense, \n hope it helps on your journey",
     "Sebelum kamu pergi, \n aku akan memberikan sedikit ilmu bela diri yang aku bisa, \n semoga akan membantu dalam "
     "perjalananmu"},
    {"thanks for helping me", "Terimakasih sudah membantuku"},
    {"Yes, because on the way \n You will face various obstacles",
     "Yaa sebab selama dalam perjalanan \n kamu akan menemukan berbagai rintangan"},
    {"Ok I want to learn that science", "Baiklah aku ingin mempelajari ilmu itu"},
    {"Good when you're ready, \n now watch my moves",
     "Baik kalau kau sudah siap, \n sekarang lihat dan perhatikan gerakanku"},
};

// Set 3: the trainer, after the demonstration.
const std::vector<PlayerText> kAfterLesson = {
    {"Wow, cool...", "Wauu keren ..."},
    {"Ok now try to follow my moves", "Oke sekarang silakan kamu coba ikuti gerakanku"},
    {"Ok", "Baiklah"},
};

// TextSet() returns a reference, so an unknown number needs an empty set that outlives the call.
const std::vector<PlayerText> kNoSet;

}  // namespace

const std::vector<PlayerText>& DialogControl::TextSet(int set) {
    switch (set) {
        case 1:
            return kGuide;
        case 2:
            return kLesson;
        case 3:
            return kAfterLesson;
        default:
            return kNoSet;
    }
}

void DialogControl::reflect(Reflector& r) {
    r.field("statusLanguage", statusLanguage);
    r.field("dialogTxt", dialogTxt);
    r.field("validationDialog", validationDialog);
    r.field("dialogStatus", dialogStatus);
    r.field("cam", cam);
    r.op("DialogText", &DialogControl::DialogText);
    r.op("ValidDialog", &DialogControl::ValidDialog);
}

void DialogControl::start() { current = this; }

// --- loading and showing ------------------------------------------------------------------

void DialogControl::Load(int set) {
    // The language is read again at each load, so a change made in the meantime shows from the
    // next loaded set on; lines already loaded stay as they are.
    statusLanguage = engine().store().get_int(names::key::language);
    languageDialog.clear();
    for (const PlayerText& line : TextSet(set)) languageDialog.push_back(line.in(statusLanguage));
}

void DialogControl::Dialog1() { Load(1); }
void DialogControl::Dialog2() { Load(2); }
void DialogControl::Dialog3() { Load(3); }

void DialogControl::Dialog(int i) {
    if (i <= 0) return;
    if (i == 1) Dialog1();
    if (i == 2) Dialog2();
    if (i == 3) Dialog3();
    // A number above 3 leaves validationDialog alone, so when the lines run out the outcome is
    // still that of the last numbered set.
    if (i <= 3) validationDialog = i;
    DialogText();
}

bool DialogControl::ShowsLine(int i) const {
    if (i <= 0) return false;
    // Sets 1 to 3 are measured at their source because Dialog(i) has not loaded them yet; a higher
    // number goes on with what is loaded. With the counter at 4, set 1 (five lines) still has a
    // line to show, set 3 (three lines) has none.
    const size_t lines = i <= 3 ? TextSet(i).size() : languageDialog.size();
    return dialogStatus >= 1 && static_cast<size_t>(dialogStatus) <= lines;
}

bool DialogControl::Open(int i) {
    if (i <= 0) return false;  // a stage whose zones open no dialog of the hero's
    if (!ShowsLine(i)) {
        warn_once("dialog " + std::to_string(i) + " has no line to show (unknown, or over); the box stays closed");
        return false;
    }
    if (PlayerFullController* hero = PlayerFullController::current.get())
        if (Object* npc = hero->cameraNpc.get()) npc->set_active(true);
    // Comes after the check above, so the dialog mode is not entered for a dialog that would end
    // at once.
    GameControl::current->DialogStart();
    Dialog(i);
    return true;
}

void DialogControl::DialogText() {
    if (dialogStatus < 1 || static_cast<size_t>(dialogStatus) > languageDialog.size()) {
        ValidDialog();
        return;
    }
    if (Text* t = optional(dialogTxt, "the dialog's lines are not shown"))
        t->text = languageDialog[static_cast<size_t>(dialogStatus) - 1];
    // Counts on even when there is no text widget, so the dialog can still reach its ending.
    ++dialogStatus;
    cam = PlayerFullController::current->CameraDialog(cam, "");
}

void DialogControl::CamerasOff() {
    if (PlayerFullController* hero = PlayerFullController::current.get())
        cam = hero->CameraDialog(cam, "finish");
    else
        warn_once("the stage has no hero; its dialog cameras are not switched off");
}

// --- what a dialog unlocks -----------------------------------------------------------------

void DialogControl::ValidDialog() {
    switch (validationDialog) {
        case 1: {
            CamerasOff();
            // The dialog mode is left before the guide is looked up, so a stage without a guide
            // does not stay stuck in it.
            GameControl::current->DialogEnd();
            NpcController* guide = NpcController::current.get();
            if (!guide) {
                error_once("the guide's dialog ended but the stage has no guide to run");
                return;
            }
            if (Object* goal = guide->finish.get())
                goal->set_active(true);
            else
                error_once("the guide's finish is not set");
            run(GuideRuns());
            return;
        }
        case 2: {
            GameControl::current->DialogEnd();
            NpcTrainer* trainer = NpcTrainer::current.get();
            if (!trainer) {
                error_once("the lesson's dialog ended but the stage has no trainer");
            } else {
                trainer->isTrainer = true;
                trainer->attack = 2;
                trainer->isAttack = true;
                if (Animator* a = trainer->animator.get()) a->set_bool("run", true);
            }
            CamerasOff();
            // The lesson's five lines leave the counter at 6, and against set 3's three lines that
            // would count as over; starting again at 1 lets Open(3) show its first line.
            dialogStatus = 1;
            // Dialog(3) would also set validationDialog to 3 and show a line at once; this call
            // just fills the lines, and validationDialog stays 2 until the dialog is really
            // opened.
            Dialog3();  // loaded for the trainer's return, not shown
            return;
        }
        case 3: {
            GameControl::current->DialogEnd();
            CamerasOff();
            // The barrels are reached through their tagged parents, and every direct child is
            // switched on.
            for (Object* parent : scene().find_all_with_tag(names::tag::BarrelParent))
                for (Object* barrel : parent->children()) barrel->set_active(true);
            NpcTrainer* trainer = NpcTrainer::current.get();
            if (!trainer) {
                error_once("the last dialog ended but the stage has no trainer");
                return;
            }
            for (auto* control : {&trainer->joyStick, &trainer->btnAttack, &trainer->btnJump})
                if (Object* o = control->get()) o->set_active(true);
            if (trainer->lookObj.size() < 2)
                error_once("NpcTrainer.lookObj holds " + std::to_string(trainer->lookObj.size()) +
                           " lesson zones, two are hidden after the last dialog; the ones it has are hidden");
            // Bounded both by the list's size and by 2: a shorter list is not overrun, and a third
            // zone would stay as it is.
            for (size_t k = 0; k < trainer->lookObj.size() && k < 2; ++k)
                if (Object* zone = trainer->lookObj[k].get()) zone->set_active(false);
            trainer->ControlParticle();
            // The trainer runs its own sequence, so the run does not hang on this dialog object.
            trainer->run(trainer->RunToFinish());
            return;
        }
        // Reached while validationDialog is 0, as when the button is pressed before a first
        // dialog: nothing is loaded, so DialogText() comes straight here.
        default:
            return;
    }
}

Sequence DialogControl::GuideRuns() {
    co_await wait(kGuideDelay);
    // The guide is looked up again after the wait, since it may have gone during those 2 s.
    if (NpcController* guide = NpcController::current.get()) guide->Running();
}

}  // namespace tamburo

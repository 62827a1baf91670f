// The stage dialogs: the guide's dialog line by line with its cameras, the
// trainer's two dialogs, the text sets in both languages, the numbers that
// open nothing, and the two-page board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/widgets.h"
#include "game/enemies/npc_trainer.h"
#include "game/names.h"
#include "game/text/dialog_control.h"
#include "game/text/game_control_dialog.h"
#include "game/text/npc_controller.h"
#include "game/text/stage_look_control.h"
#include "hero_stage.h"

namespace tamburo::test {
namespace {

namespace tag = names::tag;

// The hero's stage with the dialog box's line, a DialogControl, the stage's
// dialog number, the guide with its (hidden) finish and a "look" zone.
class DialogTest : public HeroStageTest {
protected:
    // The base SetUp goes first, since the lines after it put objects into stage.scene and under
    // its dialog panel. The hero is not spawned here; each test does that once its own objects are
    // in place.
    void SetUp() override {
        HeroStageTest::SetUp();
        Scene& s = *stage.scene;
        line = s.create("Line", stage.dialogControlPanel)->add_component<Text>();
        dialog = s.create("Dialogs")->add_component<DialogControl>();
        dialog->dialogTxt = line;
        guideFinish = s.create("GuideFinish");
        guideFinish->set_position({0, 0, -10});
        // Hidden at the start, so that a test can see the end of the dialog reveal it.
        guideFinish->set_active(false);
        Object* g = s.create("Guide");
        g->set_position({2, 0, -2});
        guide = g->add_component<NpcController>();
        guide->finish = guideFinish;
        zone = box("Look", {5, 0.5f, 5}, {1, 1, 1}, tag::look, /*trigger*/ true);  // away from the hero
    }

    // Call this before the zone is entered. Without it the stage has no dialog number, and the
    // zone opens nothing.
    void with_stage_look(int n) {
        look = stage.scene->create("StageLook")->add_component<StageLookControl>();
        look->stageLook = n;
    }

    // Needs a spawned hero. The trigger is sent by hand, so the hero stays where it is and the
    // zone's distant position keeps physics from sending a second one.
    void enter_zone() { hero->send_trigger_enter(*zone->get_component<Collider>()); }
    // "C" when the character's camera shows, "H" for the hero's, "-" for neither.
    std::string showing() const {
        // The first three results each rule out the other camera, so two cameras on at once fall
        // through to "both". No test expects that value, so it shows up as a readable failure.
        if (cameraNpc->active_self() && !cameraPlayer->active_self()) return "C";
        if (cameraPlayer->active_self() && !cameraNpc->active_self()) return "H";
        if (!cameraPlayer->active_self() && !cameraNpc->active_self()) return "-";
        return "both";
    }
    // Whether the stage clock runs: the time left changes over a second.
    bool clock_runs() {
        const std::string before = stage.timeTxt->text;
        // A little over a second, so a display in whole seconds has to change if the clock runs.
        // The call also moves the stage on by 1.1 s, which later timings in a test must count.
        run_for(1.1f);
        return stage.timeTxt->text != before;
    }

    Text* line = nullptr;
    DialogControl* dialog = nullptr;
    StageLookControl* look = nullptr;
    Object* guideFinish = nullptr;
    NpcController* guide = nullptr;
    Object* zone = nullptr;
};

TEST_F(DialogTest, TheGuidesDialogGoesLineByLineBetweenTheCamerasAndTheGuideRunsTwoSecondsAfterIt) {
    with_stage_look(1);
    spawn_hero();
    settle();
    enter_zone();
    EXPECT_TRUE(stage.dialogControlPanel->active_self());
    EXPECT_EQ(line->text, "Wait, \n Where do you want to go ? ");
    EXPECT_EQ(showing(), "C");
    EXPECT_EQ(dialog->validationDialog, 1);

    const std::vector<PlayerText>& set = DialogControl::TextSet(1);
    // The cameras alternate from line to line. The opening line was on the character, so the four
    // presses go hero, character, hero, character.
    const char* cameras = "HCHC";
    for (int press = 0; press < 4; ++press) {
        dialog->DialogText();
        // The opening already showed entry 0, so press 0 in this loop shows entry 1 and press 3
        // shows entry 4, the last of the five.
        EXPECT_EQ(line->text, set[static_cast<size_t>(press) + 1].english) << "press " << press + 1;
        EXPECT_EQ(showing(), std::string(1, cameras[press])) << "press " << press + 1;
    }
    // Showing the last line is not yet the end: the finish stays hidden until the press that
    // closes the panel.
    EXPECT_FALSE(guideFinish->active_self());
    dialog->DialogText();  // the fifth press closes it
    EXPECT_FALSE(stage.dialogControlPanel->active_self());
    EXPECT_EQ(showing(), "-");
    EXPECT_TRUE(guideFinish->active_self());
    EXPECT_FALSE(clock_runs()) << "the clock stays stopped after a dialog";

    // 1.1 s has passed; the guide stands until 2 s, then runs 0.2 a frame and stops on its finish.
    run_for(0.7f);
    // 1.1 + 0.7 makes 1.8 s since the dialog closed, still short of the two seconds.
    EXPECT_FALSE(guide->runNpc);
    EXPECT_EQ(guide->object().position(), (Vec3{2, 0, -2}));
    // This brings the total to 2.1 s, so the run has begun but is still far from its finish.
    run_for(0.3f);
    EXPECT_TRUE(guide->runNpc);
    const Vec3 before = guide->object().position();
    frames(1);
    EXPECT_NEAR((guide->object().position() - before).length(), NpcController::kStep, 1e-4f);
    // The whole way from (2, 0, -2) to (0, 0, -10) is about 8.25 units, some 42 steps of 0.2, so
    // 60 more frames are enough.
    run_for(1);
    EXPECT_FALSE(guide->runNpc);
    // The positions are compared exactly: the guide ends on the finish itself and does not stop a
    // part of a step before or beyond it.
    EXPECT_EQ(guide->object().position(), guideFinish->position());

    // The zone again: that dialog is over, so it opens nothing and the guide stays put.
    enter_zone();
    EXPECT_FALSE(stage.dialogControlPanel->active_self());
    EXPECT_EQ(showing(), "-");
    EXPECT_EQ(log.errors(), 0) << log.all();
}

// The saved number and the text it should select. They are separate fields because a number
// outside the known languages also has an expected result.
struct LanguageCase {
    const char* name;
    int language;
    bool indonesian;
};

class DialogLanguageTest : public DialogTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(DialogLanguageTest, EverySetIsShownInTheSavedLanguageAndEnglishForAnyOtherValue) {
    const LanguageCase& c = GetParam();
    // Saved before any of the DialogControls in the loop below exists, so each of them starts with
    // this language.
    store().set_int(names::key::language, c.language);
    spawn_hero();
    settle();
    for (int set = 1; set <= 3; ++set) {
        SCOPED_TRACE(set);
        // A new control for each set keeps the line count and the dialog number of the previous
        // set out of this one.
        DialogControl* d = stage.scene->create("Set" + std::to_string(set))->add_component<DialogControl>();
        frames(1);
        d->Dialog(set);
        std::vector<std::string> want;
        for (const PlayerText& t : DialogControl::TextSet(set)) want.push_back(c.indonesian ? t.indonesian : t.english);
        // The loaded lines are compared as a whole list, so a missing, extra or swapped line fails
        // as well as a wrong text.
        EXPECT_EQ(d->loaded_lines(), want);
        // The saved value is kept as it is: 2 selects the English lines, but it is not turned into
        // 0.
        EXPECT_EQ(d->statusLanguage, c.language);
    }
    // Byte for byte, spaces around the line breaks included.
    EXPECT_EQ(DialogControl::TextSet(2)[4].indonesian,
              "Baik kalau kau sudah siap, \n sekarang lihat dan perhatikan gerakanku");
    EXPECT_EQ(DialogControl::TextSet(3)[0].indonesian, "Wauu keren ...");
    // These sizes fix the number of presses used elsewhere: dialogs 1 and 2 close on the fifth
    // press, dialog 3 on the third.
    EXPECT_EQ(DialogControl::TextSet(1).size(), 5u);
    EXPECT_EQ(DialogControl::TextSet(2).size(), 5u);
    EXPECT_EQ(DialogControl::TextSet(3).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLanguageTest,
                         ::testing::Values(LanguageCase{"English", 0, false}, LanguageCase{"Indonesian", 1, true},
                                           LanguageCase{"OutOfRange", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A number passed to Dialog while set 1 is already loaded and its first line is showing.
struct NumberCase {
    const char* name;
    int n;
    bool next_line;  // the loaded set's next line shows
};

class DialogNumberTest : public DialogTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(DialogNumberTest, NumbersOutsideOneToThreeLoadNothingAndKeepTheDialogNumber) {
    const NumberCase& c = GetParam();
    spawn_hero();
    settle();
    dialog->Dialog(1);
    ASSERT_EQ(line->text, DialogControl::TextSet(1)[0].english);
    // Zero and negative numbers change nothing. A number above three loads no set either, but the
    // set in memory still moves on: with 4 the second line of set 1 appears.
    dialog->Dialog(c.n);
    EXPECT_EQ(line->text, DialogControl::TextSet(1)[c.next_line ? 1 : 0].english);
    EXPECT_EQ(dialog->validationDialog, 1);
    // The status is one ahead of the line on show: 2 while the first line shows, 3 once the second
    // does.
    EXPECT_EQ(dialog->dialog_status(), c.next_line ? 3 : 2);
    // ShowsLine must agree with what Dialog just did: false for 0 and -3, true for 4 while set 1
    // still has lines left.
    EXPECT_EQ(dialog->ShowsLine(c.n), c.next_line);
}

INSTANTIATE_TEST_SUITE_P(Numbers, DialogNumberTest,
                         ::testing::Values(NumberCase{"Zero", 0, false}, NumberCase{"Negative", -3, false},
                                           NumberCase{"Four", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stage whose look zone has no dialog to open. With stage_look false, n is not used.
struct ClosedCase {
    const char* name;
    bool stage_look;  // the stage says which dialog its zone opens
    int n;
};

class DialogClosedTest : public DialogTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(DialogClosedTest, AZoneOpensNothingWithoutALineToShow) {
    const ClosedCase& c = GetParam();
    if (c.stage_look) with_stage_look(c.n);
    spawn_hero();
    settle();
    enter_zone();
    EXPECT_FALSE(stage.dialogControlPanel->active_self());
    EXPECT_EQ(showing(), "-");
    // The dialog number is still 0, so the refused opening left no trace that could count as a
    // finished dialog later.
    EXPECT_EQ(dialog->validationDialog, 0);
    // An opened dialog leaves the clock stopped, so a running clock shows that the refusal came
    // before that step. The check moves the stage on by 1.1 s and therefore follows the camera and
    // panel checks.
    EXPECT_TRUE(clock_runs());
    EXPECT_EQ(log.errors(), 0) << log.all();
}

INSTANTIATE_TEST_SUITE_P(Closed, DialogClosedTest,
                         ::testing::Values(ClosedCase{"NoStageLook", false, 0}, ClosedCase{"Unknown", true, 7},
                                           ClosedCase{"Zero", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the trainer's two dialogs ----------------------------------------------------------

class TrainerDialogTest : public DialogTest {
protected:
    // Puts the trainer, the three hero controls it hides and shows, and a group of two barrels
    // into the stage. Call it before the hero is spawned and frames run, so that the trainer's
    // fields are set when it starts. lookObj is left to the tests.
    void add_trainer() {
        Scene& s = *stage.scene;
        Object* t = s.create("Trainer");
        t->add_component<Animator>()->controller = "npc";
        trainer = t->add_component<NpcTrainer>();
        // The loop goes over the addresses of the fixture's fields, so each new object is stored
        // in joy, attackBtn and jumpBtn in turn.
        for (Object** o : {&joy, &attackBtn, &jumpBtn}) *o = s.create("Control");
        trainer->joyStick = joy;
        trainer->btnAttack = attackBtn;
        trainer->btnJump = jumpBtn;
        group = thing("Group", tag::BarrelParent);
        // The barrels become children of the group, which is how the test below reaches them to
        // check that they come back.
        for (int i = 0; i < 2; ++i) thing("Barrel" + std::to_string(i), tag::barrel)->set_parent(group);
    }
    NpcTrainer* trainer = nullptr;
    Object *joy = nullptr, *attackBtn = nullptr, *jumpBtn = nullptr, *group = nullptr;
};

TEST_F(TrainerDialogTest, DialogThreeAfterDialogTwoStartsOnTheHerosCameraAndHandsTheStageToTheHero) {
    add_trainer();
    Object* zoneA = thing("ZoneA", tag::look);
    Object* zoneB = thing("ZoneB", tag::look);
    spawn_hero();
    settle();
    trainer->lookObj = {zoneA, zoneB};
    EXPECT_FALSE(joy->active_self()) << "the controls hide during the lesson";

    // Open answers whether a dialog was really opened, and the rest of the test makes no sense
    // without one, hence the assertion.
    ASSERT_TRUE(dialog->Open(2));
    EXPECT_EQ(showing(), "C");
    for (int i = 0; i < 5; ++i) dialog->DialogText();  // lines 2..5, then closed
    EXPECT_FALSE(stage.dialogControlPanel->active_self());
    EXPECT_EQ(showing(), "-");
    // The number of the finished dialog stays after the panel closes; the trainer's step and flags
    // below are set by that same last press.
    EXPECT_EQ(dialog->validationDialog, 2);
    EXPECT_EQ(trainer->attack, 2);
    EXPECT_TRUE(trainer->isAttack);
    EXPECT_TRUE(trainer->isTrainer);
    EXPECT_TRUE(trainer->animator->get_bool("run"));
    // Set 3 is already loaded, with the status back at 1, but none of its lines has been shown and
    // the panel is closed.
    EXPECT_EQ(dialog->dialog_status(), 1);
    EXPECT_EQ(dialog->loaded_lines()[0], "Wow, cool...") << "set 3 waits for the trainer's return";

    // Stands for a barrel broken during the lesson. Both barrels would otherwise be active
    // already, and their return could not be seen.
    group->child(0)->set_active(false);
    ASSERT_TRUE(dialog->Open(3));
    EXPECT_EQ(dialog->validationDialog, 3);
    EXPECT_EQ(line->text, "Wow, cool...");
    // Dialog 3 starts on the hero, where dialogs 1 and 2 start on the character, so its three
    // lines go hero, character, hero.
    EXPECT_EQ(showing(), "H");
    dialog->DialogText();
    EXPECT_EQ(showing(), "C");
    dialog->DialogText();
    EXPECT_EQ(showing(), "H");
    dialog->DialogText();  // closes it
    EXPECT_FALSE(stage.dialogControlPanel->active_self());
    EXPECT_EQ(showing(), "-");
    EXPECT_TRUE(group->child(0)->active_self()) << "the barrels come back";
    for (Object* o : {joy, attackBtn, jumpBtn}) EXPECT_TRUE(o->active_self());
    // The lesson zones are switched off at the end of dialog 3, so neither can be entered again.
    EXPECT_FALSE(zoneA->active_self());
    EXPECT_FALSE(zoneB->active_self());
    EXPECT_TRUE(trainer->animator->get_bool("magic"));
    EXPECT_EQ(log.errors(), 0) << log.all();

    // Dialog 3 is over: its zone opens nothing again.
    EXPECT_FALSE(dialog->Open(3));
    EXPECT_FALSE(stage.dialogControlPanel->active_self());
}

TEST_F(TrainerDialogTest, AShortLessonZoneListIsLoggedAndNotIndexed) {
    add_trainer();
    Object* zoneA = thing("ZoneA", tag::look);
    spawn_hero();
    settle();
    // One zone where the lesson has two: the end of dialog 3 has to check the length before it
    // reaches for the second.
    trainer->lookObj = {zoneA};
    // Dialog 3 is started directly, with no dialog 2 before it; its three lines then need three
    // presses to close.
    dialog->Dialog(3);
    for (int i = 0; i < 3; ++i) dialog->DialogText();
    EXPECT_FALSE(zoneA->active_self());
    EXPECT_EQ(log.count("lookObj holds 1 lesson zones"), 1) << log.all();
    // The short list does not cut the ending short: the zone that is there is hidden and the hero
    // still gets the controls back.
    EXPECT_TRUE(joy->active_self());
}

// The lesson step the trainer is at when it meets a look zone, and what that zone must then do.
struct TrainerZoneCase {
    const char* name;
    int attack;
    int dialog;  // the dialog it opens, 0 for the attack pose
};

class TrainerZoneTest : public TrainerDialogTest, public ::testing::WithParamInterface<TrainerZoneCase> {};

TEST_P(TrainerZoneTest, ALookZoneDoesWhatTheLessonStepSays) {
    const TrainerZoneCase& c = GetParam();
    add_trainer();
    Object* t = &trainer->object();
    AudioSource* strike = t->add_component<AudioSource>();
    strike->clip = make_clip("strike", 5);
    // The sound, and the particles on a child object, are the visible signs of the attack pose;
    // both must stay off when a dialog opens instead.
    trainer->attackSFX = strike;
    ParticleSystem* burst = stage.scene->create("Burst", t)->add_component<ParticleSystem>();
    burst->rate = 50;
    burst->looping = true;
    spawn_hero();
    settle();
    // Particles that were already playing would make the later check pass without the trainer
    // doing anything.
    ASSERT_FALSE(burst->is_playing());
    if (c.attack == 100) {  // the return: dialog 2 ran, set 3 waits
        dialog->Dialog(2);
        for (int i = 0; i < 5; ++i) dialog->DialogText();
    }
    // Written after the block above, because closing dialog 2 sets the step itself, to 2, and
    // would overwrite the 100.
    trainer->attack = c.attack;
    // Sent to the trainer and not to the hero: here it is the trainer's own arrival that counts.
    t->send_trigger_enter(*zone->get_component<Collider>());
    EXPECT_EQ(stage.dialogControlPanel->active_self(), c.dialog != 0);
    EXPECT_EQ(dialog->validationDialog, c.dialog ? c.dialog : 0);
    EXPECT_FALSE(trainer->animator->get_bool("run"));
    // A zone gives either a dialog or the attack pose. The pose, its sound, its particles and
    // walking() all go together, while the run has ended in both cases.
    EXPECT_EQ(trainer->animator->get_bool("attack"), c.dialog == 0);
    EXPECT_EQ(strike->is_playing(), c.dialog == 0);
    EXPECT_EQ(burst->is_playing(), c.dialog == 0);
    EXPECT_EQ(trainer->walking(), c.dialog == 0);
    // On the return the trainer's part is over: dialog 3 opens on the hero's camera and both
    // lesson flags are cleared.
    if (c.dialog == 3) {
        EXPECT_EQ(showing(), "H");
        EXPECT_FALSE(trainer->isTrainer);
        EXPECT_FALSE(trainer->isAttack);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, TrainerZoneTest,
                         ::testing::Values(TrainerZoneCase{"ToTheMeetingPoint", 1, 2},
                                           TrainerZoneCase{"Returning", 100, 3}, TrainerZoneCase{"AtGroup0", 2, 0},
                                           TrainerZoneCase{"BarrelsBroken", 4, 0}, TrainerZoneCase{"AtGroup1", 6, 0},
                                           TrainerZoneCase{"LookingBack", 8, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrainerDialogTest, TheTrainerStandsWhileTheTimeScaleIsZeroAndWaitsAtTheFinishFacingTheHero) {
    add_trainer();
    Object* t = &trainer->object();
    // The trainer needs a collider here, because reaching the finish turns it into a trigger.
    t->add_component<BoxCollider>()->size = {1, 1, 1};
    Object* meeting = stage.scene->create("Meeting");
    meeting->set_position({0, 0, -20});
    trainer->target = meeting;
    // The hero stands at z = 5 while the trainer heads for z = -20, so facing the hero later
    // requires a real turn.
    spawn_hero({0, 0, 5});
    trainer->targetPlayer = hero;
    frames(1);
    const Vec3 at = t->position();
    engine.time.time_scale = 0;
    frames(10);
    EXPECT_EQ(t->position(), at);
    engine.time.time_scale = 1;
    frames(1);
    // Exactly one step after ten frames at time scale 0: the stopped frames are not made up for.
    EXPECT_NEAR(t->position().z, at.z - NpcTrainer::kStep, 1e-4f);

    // The flags are set by hand to put the trainer straight on its way to the finish, without
    // playing the lesson.
    trainer->isTrainer = false;
    trainer->toFinish = true;
    Object* line = thing("Finish", tag::Finish);
    t->send_collision_enter({line, nullptr, {}, {}});
    EXPECT_FALSE(trainer->toFinish);
    EXPECT_TRUE(t->get_component<Collider>()->is_trigger());
    EXPECT_NEAR(t->forward().z, 1, 1e-3f) << "it turns to the hero behind it";
}

// --- the two-page board ------------------------------------------------------------------

struct BoardCase {
    const char* name;
    const char* dialog;
    int length;
    const char* page1;
    const char* page2;
    bool logged_error;
};

// Uses the plain game stage without a hero, since the board needs only its text and two buttons.
class BoardTest : public GameTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(BoardTest, TheBoardPagesForwardAndBackInIndonesian) {
    const BoardCase& c = GetParam();
    // The name and the page count are saved before the board is created, because it takes them
    // from the store when it starts.
    store().set_string(names::key::dialog, c.dialog);
    store().set_int(names::key::dialogLength, c.length);
    build_stage();
    Scene& s = *stage.scene;
    Text* text = s.create("Text")->add_component<Text>();
    Button* forward = s.create("Forward")->add_component<Button>();
    Button* back = s.create("Back")->add_component<Button>();
    // The first page has nothing before it, so the back button starts hidden; paging swaps the two
    // buttons.
    back->object().set_active(false);
    GameControlDialog* board = s.create("Board")->add_component<GameControlDialog>();
    board->dialogTxt = text;
    board->button = forward;
    board->button1 = back;
    frames(1);
    // This test saves no language, and the expected pages are Indonesian all the same.
    EXPECT_EQ(text->text, c.page1);
    board->buttonAction(nullptr);
    // With a length of 1 the second page is blank even though the name has more text: the saved
    // length decides how many pages are filled.
    EXPECT_EQ(text->text, c.page2);
    EXPECT_FALSE(forward->object().active_self());
    EXPECT_TRUE(back->object().active_self());
    board->buttonAction1(nullptr);
    EXPECT_EQ(text->text, c.page1);
    // Going back restores the page number as well as the text, so forward would lead to page 2
    // again.
    EXPECT_EQ(board->page(), 1);
    EXPECT_TRUE(forward->object().active_self());
    // A negative length is logged once and leaves both pages blank, while the buttons keep
    // working. An empty name with length 0 is normal and logs nothing.
    EXPECT_EQ(log.errors(), c.logged_error ? 1 : 0) << log.all();
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardTest,
    ::testing::Values(
        BoardCase{"NothingSaved", "", 0, "", "", false},
        BoardCase{"Dialog1", "dialog1", 2, "Tunggu, \n Kamu ingin pergi kemana?",
                  "Saya ingin menyelamatkan teman saya, \n dia tertangkap oleh manusia yang sedang berburu", false},
        BoardCase{"OnePage", "dialog1", 1, "Tunggu, \n Kamu ingin pergi kemana?", "", false},
        BoardCase{"NegativeLength", "dialog1", -4, "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameTest, TheBoardTurnsTheMainCameraTowardsTheChosenObject) {
    build_stage();
    Scene& s = *stage.scene;
    Object* cam = s.create("Main Camera");
    // The board is handed no camera, so it depends on the one in the scene that carries this tag.
    cam->tag = names::tag::MainCamera;
    cam->add_component<Camera>();
    Object* menu = s.create("Menu");
    // The camera keeps its default rotation, which leaves exactly 90 degrees between it and the
    // menu.
    menu->set_rotation(Quat::angle_axis(90, Vec3::up()));
    GameControlDialog* board = s.create("Board")->add_component<GameControlDialog>();
    frames(1);
    board->LookAtMenu(menu);
    frames(1);
    const float first = angle(cam->rotation(), menu->rotation());
    // One frame must close part of the gap but not much of it: between 80 and 90 degrees left
    // means a gradual turn and not a jump.
    EXPECT_GT(first, 80.f);
    EXPECT_LT(first, 90.f);
    // LookAtMenu is not called again; the one call keeps the camera turning frame after frame
    // until it is within half a degree.
    frames(200);
    EXPECT_LT(angle(cam->rotation(), menu->rotation()), 0.5f);
}

}  // namespace
}  // namespace tamburo::test

// A hero tells how long it still refuses the attack and the jump buttons,
// and the stage buttons show it: the picture dimmed, a ring that fills as the
// refusal runs out, a flash on a press made meanwhile.
#include <gtest/gtest.h>

#include "engine/core/binding.h"
#include "game/player/player_full_controller_run.h"
#include "game/player/refusal_ring.h"
#include "hero_stage.h"

namespace tamburo::test {
namespace {

using RefusalTest = HeroStageTest;

TEST_F(RefusalTest, AnAcceptedAttackIsRefusedFor1_5sThatRunOutAndTheChaseHeroNeverRefuses) {
    struct Case {
        const char* hero;
        bool chase;
        float refusal;  // seconds of refusal after an accepted attack
    };
    // Both heroes go through the same steps. For the chase hero the length is 0, so each
    // expectation below comes down to 0, also right after the attack.
    for (const Case c : {Case{"ordinary", false, 1.5f}, Case{"chase", true, 0}}) {
        SCOPED_TRACE(c.hero);
        if (c.chase)
            spawn_hero<PlayerFullControllerRun>();
        else
            spawn_hero();
        settle();
        EXPECT_EQ(player->AttackRefusal().left, 0);
        player->Attack();
        EXPECT_FLOAT_EQ(player->AttackRefusal().left, c.refusal);
        EXPECT_FLOAT_EQ(player->AttackRefusal().length, c.refusal);
        // Half of 1.5 s has passed, so about 0.75 s must be left.
        run_for(0.75f);
        EXPECT_NEAR(player->AttackRefusal().left, c.refusal / 2, 0.02f);
        // 0.75 + 0.8 = 1.55 s, just past the end: the rest must stop at exactly 0 and not run
        // below it.
        run_for(0.8f);
        EXPECT_EQ(player->AttackRefusal().left, 0) << "the press is taken again";
        // The next case spawns its own hero on the same stage, so this one goes first.
        hero->destroy();
        frames(1);
    }
}

TEST_F(RefusalTest, ARollJumpRefusesJumpsFor1_5s) {
    spawn_hero();
    settle();
    player->Jump();
    EXPECT_EQ(player->JumpRefusal().left, 0) << "a first jump refuses nothing";
    run_for(0.7f);  // landed within the roll window
    player->Jump();
    EXPECT_FLOAT_EQ(player->JumpRefusal().left, 1.5f);
    // 1.5 - 1 leaves 0.5 s; the further 0.6 s below passes the end.
    run_for(1);
    EXPECT_NEAR(player->JumpRefusal().left, 0.5f, 0.02f);
    run_for(0.6f);
    EXPECT_EQ(player->JumpRefusal().left, 0);
}

TEST_F(RefusalTest, TheAttackButtonDimsFillsItsRingAndFlashesARefusedPress) {
    spawn_hero();
    Object* buttonObject = stage.scene->create("AttackButton");
    Image* icon = buttonObject->add_component<Image>();
    // A colour of its own, so that the end of the test can tell it is this one that comes back.
    icon->color = {1, 0.6f, 0.5f, 1};
    Button* button = buttonObject->add_component<Button>();
    Binding attack;
    attack.target = hero;
    attack.component = "Hero";
    attack.operation = "Attack";
    button->on_click.push_back(attack);
    Image* ring = stage.scene->create("Ring", buttonObject)->add_component<Image>();
    ring->ring = true;
    auto* shows = buttonObject->add_component<RefusalRing>();
    shows->icon = icon;
    shows->ring = ring;
    settle();
    const Color own{1, 0.6f, 0.5f, 1};
    EXPECT_EQ(icon->color, own);
    EXPECT_EQ(ring->color.a, 0) << "no ring while a press is taken";

    button->click();
    frames(1);
    EXPECT_TRUE(animator->get_bool(names::param::attack)) << "the press reached the hero";
    EXPECT_EQ(icon->color, shows->dimmed);
    EXPECT_GT(ring->color.a, 0);
    // The fill is the share of the refusal already passed: near 0 at the press, 0.75 / 1.5 = 0.5
    // later.
    EXPECT_LT(ring->fill_amount, 0.05f);

    run_for(0.75f);
    EXPECT_NEAR(ring->fill_amount, 0.5f, 0.03f);
    button->click();  // refused
    frames(1);
    EXPECT_EQ(icon->color, shows->flash);
    EXPECT_EQ(ring->color, shows->flash);
    // About 1.15 s after the accepted press the refusal still runs, so the picture goes back to
    // dimmed, not to its own colour.
    run_for(0.4f);
    EXPECT_EQ(icon->color, shows->dimmed) << "the flash is short";

    // About 1.65 s after the first press all is over. Had the refused press at 0.75 s started the
    // time anew, the refusal would last until 2.25 s and the picture would still be dimmed.
    run_for(0.5f);
    EXPECT_EQ(icon->color, own);
    EXPECT_EQ(ring->color.a, 0);
    EXPECT_EQ(ring->fill_amount, 0);
}

}  // namespace
}  // namespace tamburo::test

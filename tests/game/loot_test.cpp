// Loot tables: the chance roll, the weighted pick, the clones spread over
// time, the flying burger's companion, the glide of the loot-table object,
// the stage-complete shower, and the flying burger itself.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/scene_file.h"
#include "engine/store/store.h"
#include "game/loot/burger_explosion.h"
#include "game/loot/controll_explosion.h"
#include "game/loot/drop_item.h"
#include "game/names.h"
#include "game/props/follow_target.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

namespace names = tamburo::names;

// Rounding to the nearest frame keeps a quotient that lands just under a whole number, as float
// division may give, from losing a frame the way a plain cast would.
int frames_for(float seconds) { return static_cast<int>(std::lround(seconds / kGameFrame)); }

// A stage with a barrel to drop at, the hero far away, and templates kept
// under an inactive holder (so that they do nothing themselves).
class LootTest : public GameTest {
protected:
    // Barrel and hero differ only in z (-3 and -9), so they stand exactly 6 apart and the glide
    // and homing tests can work out distances by plain subtraction. The closing frame gets the
    // scene running before a test adds its component.
    void SetUp() override {
        scene = &engine.start_empty_scene(names::scene::Game_1);
        templates = scene->create("Templates");
        templates->set_active(false);
        barrel = scene->create("Barrel");
        barrel->set_position({2, 0.5f, -3});
        hero = scene->create(names::object::Player);
        hero->set_position({2, 0.5f, -9});
        loot = scene->create("LootTable");
        frames(1);
    }

    // The template is turned a quarter about y on purpose: the timing test expects clones with the
    // identity rotation, and an unturned template could not show the difference between a fresh
    // rotation and a copied one.
    Object* make_template(const std::string& name, const std::string& tag = "Untagged") {
        Object* t = scene->create(name, templates);
        t->tag = tag;
        t->set_rotation(Quat::euler(0, 90, 0));
        return t;
    }

    // Entry cannot be deduced from the arguments, so callers name it. That lets one helper fill
    // both DropItem::DropCurrency and BurgerExplosion::DropCurrency, as long as both keep these
    // field names.
    template <class Entry>
    static Entry entry(Object* item, int weight, int length, bool autoActive = false, Object* itemV = nullptr) {
        Entry e;
        e.name = item ? item->name : "none";
        e.item = item;
        e.itemV = itemV;
        e.DropRarity = weight;
        e.lengthItem = length;
        e.autoActive = autoActive;
        return e;
    }

    // The chance draw runs from 0 to 9, so the default of 9 lets every CalculateLoot call through
    // and a test can look at the pick or the clones alone. The table starts empty, and each test
    // adds its own entries.
    DropItem* drop_item(int dropChange = 9) {
        auto* d = loot->add_component<DropItem>();
        d->player = hero;
        d->dropChange = dropChange;
        return d;
    }

    // Live objects of that name (the clones; the templates are not live).
    std::vector<Object*> live(const std::string& name) const { return scene->find_all_named(name); }

    // SetUp fills these, and the tests only borrow them: the objects belong to the scene, and
    // nothing here deletes them.
    Scene* scene = nullptr;
    Object* templates = nullptr;
    Object* barrel = nullptr;
    Object* hero = nullptr;
    Object* loot = nullptr;
};

// --- the weighted pick ---------------------------------------------------------------

struct PickCase {
    const char* name;
    std::vector<int> weights;
    // The counts add up to the total weight when the weights are positive. With a total of 0 or
    // less only b = 0 is tried, so they add up to 1 at the most.
    std::vector<int> chosen;  // how many of the values of b choose each entry
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// PickCase. A failing case is then printed by its name.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class LootPickTest : public LootTest, public ::testing::WithParamInterface<PickCase> {};

// Walks through the whole range of b instead of drawing at random, so the boundary between two
// entries is checked exactly. A negative index from pick_loot means that nothing was chosen, and
// it is left out of the counts.
TEST_P(LootPickTest, EveryValueOfBChoosesByWeightWithTheFirstEntryTakingTheTie) {
    const PickCase& c = GetParam();
    std::vector<DropItem::DropCurrency> table;
    for (std::size_t i = 0; i < c.weights.size(); ++i)
        table.push_back(entry<DropItem::DropCurrency>(nullptr, c.weights[i], 1));
    const int total = total_weight(table);
    std::vector<int> chosen(c.weights.size(), 0);
    // b runs over 0..total-1; it is 0 when the total is 0 or less.
    for (int b = 0; b < std::max(total, 1); ++b)
        if (int i = pick_loot(table, b); i >= 0) ++chosen[static_cast<std::size_t>(i)];
    EXPECT_EQ(chosen, c.chosen);
}

// Goes through CalculateLoot, so the draw itself is tested and not only the mapping from b to an
// entry. Each entry makes one clone, which lets the number of live clones stand for the number of
// times the entry was picked.
TEST_P(LootPickTest, ASeededGeneratorDrawsTheSameShares) {
    const PickCase& c = GetParam();
    DropItem* d = drop_item(9);
    std::vector<Object*> items;
    for (std::size_t i = 0; i < c.weights.size(); ++i) {
        items.push_back(make_template("Item" + std::to_string(i)));
        d->LootTable.push_back(entry<DropItem::DropCurrency>(items.back(), c.weights[i], 1));
    }
    constexpr int kDrops = 2000;
    for (int n = 0; n < kDrops; ++n) d->CalculateLoot(barrel);
    // The clones appear on the frame after the drop, even those with no wait, so counting before
    // this frame would find none.
    frames(1);
    // The shares are taken from the chosen counts and not from the weights, because the tie shifts
    // them: for 70 and 30 the first share is 71/100 = 0.71. Empty and negative tables add up to 0,
    // which the division below has to avoid.
    int total = 0;
    for (int w : c.chosen) total += w;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double share = static_cast<double>(live(items[i]->name).size()) / kDrops;
        const double expected = total > 0 ? static_cast<double>(c.chosen[i]) / total : 0.0;
        // With 2000 drops and a share of 0.71 the standard deviation is about 0.01, so 0.03 leaves
        // roughly three of them on either side.
        EXPECT_NEAR(share, expected, 0.03) << "entry " << i;
    }
    // This holds for the empty and negative tables too: they drop nothing, yet the message stays
    // away, because it belongs to a failed chance roll and not to a failed pick.
    EXPECT_EQ(log.count("No loot for me"), 0) << "dropChange 9 always drops";
}

// An entry is chosen while b is at or below the running sum of weights. For 70, 20 and 10, b runs
// from 0 to 99: 0 to 70 is 71 values for the first, 71 to 90 is 20 for the second, and 91 to 99
// leaves 9 for the third. With 1 and 1, b is 0 or 1 and the first entry takes both. With -5 the
// only b is 0, which lies above the sum, so nothing is chosen.
INSTANTIATE_TEST_SUITE_P(Tables, LootPickTest,
                         ::testing::Values(PickCase{"SeventyThirty", {70, 30}, {71, 29}},
                                           PickCase{"SeventyTwentyTen", {70, 20, 10}, {71, 20, 9}},
                                           PickCase{"OneOne", {1, 1}, {2, 0}}, PickCase{"SingleEntry", {5}, {5}},
                                           PickCase{"Empty", {}, {}}, PickCase{"Negative", {-5}, {0}},
                                           PickCase{"AllNegative", {-3, -2}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the chance roll -------------------------------------------------------------------

struct ChanceCase {
    int dropChange;
    // Both bounds are inclusive. Cases that do not depend on luck set them equal.
    int min_drops, max_drops;  // out of 200 breaks
};

void PrintTo(const ChanceCase& c, std::ostream* os) { *os << "dropChange " << c.dropChange; }

class LootChanceTest : public LootTest, public ::testing::WithParamInterface<ChanceCase> {};

// The single entry weighs 10 and makes one clone, so the weighted pick cannot fail and each break
// gives one burger or none. Whatever is missing from 200 was stopped by the chance roll, which
// must then have logged its message once.
TEST_P(LootChanceTest, ADrawFromZeroToNineAtOrBelowDropChangeDrops) {
    const ChanceCase& c = GetParam();
    DropItem* d = drop_item(c.dropChange);
    Object* burger = make_template("Burger");
    d->LootTable.push_back(entry<DropItem::DropCurrency>(burger, 10, 1));
    constexpr int kBreaks = 200;
    for (int n = 0; n < kBreaks; ++n) d->CalculateLoot(barrel);
    frames(1);
    const int drops = static_cast<int>(live("Burger").size());
    EXPECT_GE(drops, c.min_drops);
    EXPECT_LE(drops, c.max_drops);
    EXPECT_EQ(log.count("No loot for me"), kBreaks - drops) << "every break without loot says so";
}

// At 0 only a draw of 0 passes, about 20 of 200 breaks with a standard deviation near 4, so 8 to
// 35 is a wide band. At -1 even the lowest draw is too high, and at 9 the highest still passes.
INSTANTIATE_TEST_SUITE_P(DropChange, LootChanceTest,
                         ::testing::Values(ChanceCase{-1, 0, 0},      // never
                                           ChanceCase{0, 8, 35},      // one in ten
                                           ChanceCase{9, 200, 200}),  // always
                         [](const auto& info) {
                             // GoogleTest does not accept a minus sign in a test name, so the sign
                             // is spelled out.
                             return "DropChange" + std::string(info.param.dropChange < 0
                                                                   ? "Minus1"
                                                                   : std::to_string(info.param.dropChange));
                         });

// --- clones over time --------------------------------------------------------------------

enum class Kind { drop_item, burger_explosion, controll_explosion };

struct TimingCase {
    const char* name;
    Kind kind;
    // Holds one value per clone in the order of making, so its length must match the five clones
    // that start_drop asks for.
    std::vector<float> waits;  // seconds after the drop at which each clone is made
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class LootTimingTest : public LootTest, public ::testing::WithParamInterface<TimingCase> {
protected:
    // Starts a drop of five "Burger" clones at the barrel; returns the time of the drop.
    double start_drop(Object* item) {
        // The three classes are started in different ways: two are called directly, while
        // ControllExplosion waits for its flag. Each branch hands back the engine time at which
        // its own drop began, so the caller can measure delays alike for all of them.
        switch (GetParam().kind) {
            case Kind::drop_item: {
                DropItem* d = drop_item(9);
                d->LootTable.push_back(entry<DropItem::DropCurrency>(item, 1, 5));
                d->CalculateLoot(barrel);
                return engine.time.time;
            }
            case Kind::burger_explosion: {
                auto* d = loot->add_component<BurgerExplosion>();
                d->player = hero;
                d->dropChange = 9;
                d->LootTable.push_back(entry<BurgerExplosion::DropCurrency>(item, 1, 5));
                d->CalculateLoot(barrel);
                return engine.time.time;
            }
            case Kind::controll_explosion: {
                // The burger count has to be stored before the component exists, because
                // ControllExplosion reads it when it starts and not when it drops.
                store().set_int(names::key::getBurger, 5);
                auto* d = loot->add_component<ControllExplosion>();
                d->transformPosition = barrel;
                d->player = hero;
                d->item = item;
                d->isStart = true;
                frames(1);  // it drops in its first frame
                EXPECT_FALSE(d->isStart) << "the drop clears the flag";
                // The time is read after the frame that made the drop, so the first clone is
                // expected one frame after this value, as with the other two classes.
                return engine.time.time;
            }
        }
        return 0;
    }
};

// Checks when and where each clone appears. The barrel moves once, after the first frame, so the
// place of a clone tells whether the position was read when it was made or when the drop began.
TEST_P(LootTimingTest, FiveClonesAppearAtTheirTimesWhereTheBarrelIsThen) {
    const TimingCase& c = GetParam();
    Object* burger = make_template("Burger");
    const Vec3 first_place = barrel->position();
    const Vec3 second_place = {-4, 0.5f, 1};
    const double dropped = start_drop(burger);

    // Each clone: the delay after the drop at which it appeared, and where.
    std::vector<double> delays;
    std::vector<Vec3> places;
    std::size_t seen = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        frames(1);
        if (frame == 1) barrel->set_position(second_place);  // the barrel "moves" after the first frame
        auto now = live("Burger");
        // Only clones past the ones already seen are recorded. This relies on find_all_named
        // listing new clones after older ones, and on no clone going away during the 40 frames.
        for (; seen < now.size(); ++seen) {
            delays.push_back(engine.time.time - dropped);
            places.push_back(now[seen]->position());
            EXPECT_EQ(now[seen]->rotation(), Quat::identity()) << "clones are made with no rotation";
        }
    }
    // A hard stop is needed here, because the loop below indexes delays and places by the length
    // of waits.
    ASSERT_EQ(delays.size(), c.waits.size());
    // For a wait of 0 the ceiling gives 0, which is raised to 1 frame. Taking off 1e-3 keeps a
    // wait that is a whole number of frames from being pushed one frame later by float noise in
    // the division.
    for (std::size_t x = 0; x < c.waits.size(); ++x) {
        // A wait resumes on the first frame at or after its time, never in the frame it began.
        const int frames_late = std::max(1, static_cast<int>(std::ceil(c.waits[x] / kGameFrame - 1e-3)));
        EXPECT_NEAR(delays[x], frames_late * kGameFrame, 1e-4) << "clone " << x;
        const Vec3 expected = frames_late == 1 ? first_place : second_place;
        EXPECT_NEAR((places[x] - expected).length(), 0.0f, 1e-5f) << "clone " << x;
    }
}

// DropItem makes two clones per 0.1 s step, so clone x waits x / 2 steps in whole numbers: 0, 0,
// 1, 1, 2. The other two classes wait one step per clone, so their fifth clone comes at 0.4 s.
INSTANTIATE_TEST_SUITE_P(
    Classes, LootTimingTest,
    ::testing::Values(TimingCase{"DropItemInPairs", Kind::drop_item, {0, 0, 0.1f, 0.1f, 0.2f}},
                      TimingCase{"BurgerExplosionOneByOne", Kind::burger_explosion, {0, 0.1f, 0.2f, 0.3f, 0.4f}},
                      TimingCase{"ControllExplosionOneByOne", Kind::controll_explosion, {0, 0.1f, 0.2f, 0.3f, 0.4f}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the flying burger's companion ---------------------------------------------------------

TEST_F(LootTest, TheLastFlyingBurgerRemovesEveryCompanion) {
    // Five clones in pairs are due at 0, 0, 0.1, 0.1 and 0.2 s. After 0.15 s four exist and the
    // companion must still be there; after 0.25 s the fifth has come and taken the companion away.
    DropItem* d = drop_item(9);
    Object* burger = make_template(names::object::Hambuger_Eat_Follow, names::tag::eat);
    Object* sparkle = make_template("Sparkle", names::tag::eatV);
    d->LootTable.push_back(entry<DropItem::DropCurrency>(burger, 1, 5, false, sparkle));
    // A handle is used because this object is destroyed during the test: the handle then reads as
    // empty, where a raw pointer would dangle. Its tag alone ties it to the companion, which shows
    // that the removal goes by tag.
    Handle<Object> other = scene->create("OtherEffect");
    other->tag = names::tag::eatV;

    d->CalculateLoot(barrel);
    auto companions = live("Sparkle");
    ASSERT_EQ(companions.size(), 1u) << "the companion is cloned at once";
    EXPECT_EQ(companions[0]->position(), barrel->position());

    frames(frames_for(0.15f));
    EXPECT_EQ(live(names::object::Hambuger_Eat_Follow).size(), 4u);
    EXPECT_EQ(live("Sparkle").size(), 1u) << "clone 3 is not the last";
    frames(frames_for(0.1f));
    EXPECT_EQ(live(names::object::Hambuger_Eat_Follow).size(), 5u);
    EXPECT_TRUE(scene->find_all_with_tag(names::tag::eatV).empty()) << "every \"eatV\" object goes with the last clone";
    EXPECT_TRUE(other.empty()) << "any other \"eatV\" object goes too";
}

// Removal of the companion hangs on the last clone being made. With a length of 0 there is no last
// clone, so the companion, cloned straight away, outlives the whole second.
TEST_F(LootTest, AFlyingBurgerEntryWithNoClonesLeavesItsCompanionForGood) {
    DropItem* d = drop_item(9);
    Object* burger = make_template(names::object::Hambuger_Eat_Follow, names::tag::eat);
    Object* sparkle = make_template("Sparkle", names::tag::eatV);
    d->LootTable.push_back(entry<DropItem::DropCurrency>(burger, 1, 0, false, sparkle));
    d->CalculateLoot(barrel);
    frames(frames_for(1.0f));
    EXPECT_TRUE(live(names::object::Hambuger_Eat_Follow).empty());
    EXPECT_EQ(live("Sparkle").size(), 1u);
}

// The entry has a companion set, but its item shares neither name nor tag with the flying burger,
// so itemV must be ignored.
TEST_F(LootTest, OnlyTheFlyingBurgerBringsACompanion) {
    DropItem* d = drop_item(9);
    Object* life = make_template("Life", names::tag::life);
    Object* sparkle = make_template("Sparkle", names::tag::eatV);
    d->LootTable.push_back(entry<DropItem::DropCurrency>(life, 1, 1, false, sparkle));
    d->CalculateLoot(barrel);
    frames(2);
    EXPECT_EQ(live("Life").size(), 1u);
    EXPECT_TRUE(live("Sparkle").empty());
}

TEST_F(LootTest, AChosenEntryWithoutATemplateIsReportedAndDropsNothing) {
    DropItem* d = drop_item(9);
    // autoActive is switched on so that a drop without a template would be noticed: the loot table
    // must neither jump to the barrel nor start to glide.
    d->LootTable.push_back(entry<DropItem::DropCurrency>(nullptr, 1, 3, true));
    const Vec3 before = loot->position();
    d->CalculateLoot(barrel);
    frames(2);
    EXPECT_EQ(log.count("has no item template"), 1) << log.all();
    EXPECT_EQ(loot->position(), before);
    EXPECT_FALSE(d->gliding());
}

// --- the glide -----------------------------------------------------------------------------------

TEST_F(LootTest, TheLootTableObjectGlidesAfterTheHeroUntilADropWithoutAutoActive) {
    DropItem* d = drop_item(9);
    Object* burger = make_template("Burger");
    d->LootTable.push_back(entry<DropItem::DropCurrency>(burger, 1, 1, /*autoActive=*/true));
    d->CalculateLoot(barrel);
    // Read before any frame runs, so the jump to the barrel must happen inside CalculateLoot
    // itself.
    EXPECT_EQ(loot->position(), barrel->position()) << "the loot table moves to the drop first";
    const float start = (hero->position() - barrel->position()).length();  // 6

    engine.time.time_scale = 0;  // a fixed step per frame: it glides even while the game is frozen
    frames(5);
    EXPECT_NEAR((hero->position() - loot->position()).length(), start - 5 * 0.2f, 1e-4f);
    engine.time.time_scale = 1;
    // After five steps of 0.2 the distance is 5, which takes 25 more frames. The other 35 show
    // that the object neither overshoots the hero nor swings about him.
    frames(60);
    EXPECT_NEAR((hero->position() - loot->position()).length(), 0.0f, 1e-4f) << "it stops on the hero";

    // A later drop of an entry without autoActive moves it back and stops the glide.
    d->LootTable[0].autoActive = false;
    barrel->set_position({7, 0.5f, 2});
    d->CalculateLoot(barrel);
    // Ten frames would carry a gliding object 2 units away, so standing exactly at the barrel
    // shows that the glide has ended.
    frames(10);
    EXPECT_EQ(loot->position(), barrel->position());
    EXPECT_FALSE(d->gliding());
}

// --- the stage-complete shower -------------------------------------------------------------------

TEST_F(LootTest, TheShowerCountsTheBurgersOfTheLastFinishedStageReadAtItsStart) {
    // Stored before the component is added, since the count is fixed when the component starts.
    // The later 50 must not change it.
    store().set_int(names::key::getBurger, 3);
    auto* shower = loot->add_component<ControllExplosion>();
    shower->transformPosition = barrel;
    shower->item = make_template("Burger");
    frames(1);
    store().set_int(names::key::getBurger, 50);  // read at scene start only
    EXPECT_EQ(shower->clone_count(), 3);
    frames(30);
    EXPECT_TRUE(live("Burger").empty()) << "nothing showers until isStart is set";

    shower->isStart = true;
    // Three clones are due at 0, 0.1 and 0.2 s, so one second is ample. The second wait further
    // down would reveal a shower that started again.
    frames(frames_for(1.0f));
    EXPECT_EQ(live("Burger").size(), 3u);
    EXPECT_FALSE(shower->isStart);
    frames(frames_for(1.0f));
    EXPECT_EQ(live("Burger").size(), 3u) << "one shower per isStart";
}

TEST_F(LootTest, AShowerOfNoBurgersStillBringsTheCompanion) {
    // getBurger absent reads 0.
    auto* shower = loot->add_component<ControllExplosion>();
    shower->transformPosition = barrel;
    // Only this name brings a companion, so the item has to be the flying burger. With no burgers
    // there is no last clone to remove the companion, and it stays.
    shower->item = make_template(names::object::Hambuger_Eat_Follow, names::tag::eat);
    shower->itemV = make_template("Sparkle", names::tag::eatV);
    shower->isStart = true;
    frames(frames_for(1.0f));
    EXPECT_TRUE(live(names::object::Hambuger_Eat_Follow).empty());
    EXPECT_EQ(live("Sparkle").size(), 1u);
}

// --- the flying burger -----------------------------------------------------------------------------

TEST_F(LootTest, AFlyingBurgerHomesInOnTheObjectNamedPlayerAFixedStepAFrame) {
    Object* decoy = scene->create("Decoy");
    Object* flyer = scene->create("Flyer");
    // This is the place of the barrel, 6 units from the hero.
    flyer->set_position({2, 0.5f, -3});
    auto* follow = flyer->add_component<FollowTarget>();
    follow->target = decoy;  // replaced at scene start by the hero
    // One frame does two things: the start replaces the decoy with the hero, and the first step of
    // 0.2 is taken, leaving 5.8.
    frames(1);
    EXPECT_EQ(follow->target.get(), hero);
    EXPECT_EQ(FollowTarget::current.get(), follow);
    const float after_one = (hero->position() - flyer->position()).length();
    EXPECT_NEAR(after_one, 6 - 0.2f, 1e-4f);

    engine.time.time_scale = 0;
    frames(10);
    // The clock is stopped, yet ten steps are still taken: 5.8 - 2 = 3.8. The remaining 3.8 needs
    // 19 frames, so the 30 that follow are enough to arrive.
    EXPECT_NEAR((hero->position() - flyer->position()).length(), after_one - 10 * 0.2f, 1e-4f);
    engine.time.time_scale = 1;
    frames(30);
    EXPECT_NEAR((hero->position() - flyer->position()).length(), 0.0f, 1e-4f);
}

TEST_F(LootTest, AFlyingBurgerWithNoHeroStaysWhereItIs) {
    // Renamed before the component is added, so the search by name at its start finds nobody. The
    // message must come once in ten frames and must not count as an error.
    hero->name = "Somebody";
    Object* flyer = scene->create("Flyer");
    flyer->set_position({1, 2, 3});
    flyer->add_component<FollowTarget>();
    frames(10);
    EXPECT_EQ(flyer->position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(log.count("no active object named \"Player\""), 1) << log.all();
    EXPECT_EQ(log.errors(), 0) << log.all();
}

// --- the breaker prefab ------------------------------------------------------------------------------

TEST_F(LootTest, TheBreakerPrefabCarriesABurgerAndALifeEntryAndItsClonesKeepThem) {
    Object* breaker = instantiate_prefab(*scene, "breaker");
    ASSERT_NE(breaker, nullptr) << log.all();
    auto* table = breaker->get_component_in_children<DropItem>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->LootTable.size(), 2u);
    const auto& burger = table->LootTable[0];
    ASSERT_TRUE(burger.item);
    EXPECT_EQ(burger.item->name, names::object::Hambuger_Eat_Follow);
    EXPECT_EQ(burger.item->tag, names::tag::eat);
    EXPECT_NE(burger.item->get_component<FollowTarget>(), nullptr);
    ASSERT_TRUE(burger.itemV);
    EXPECT_EQ(burger.itemV->tag, names::tag::eatV);
    const auto& life = table->LootTable[1];
    ASSERT_TRUE(life.item);
    EXPECT_EQ(life.item->tag, names::tag::life);
    EXPECT_TRUE(burger.item->is_descendant_of(breaker)) << "the templates travel with the breaker";

    // A copy of the breaker points at its own templates.
    Object* copy = scene->instantiate(*breaker);
    auto* copied = copy->get_component_in_children<DropItem>();
    ASSERT_EQ(copied->LootTable.size(), 2u);
    EXPECT_TRUE(copied->LootTable[0].item->is_descendant_of(copy));
    EXPECT_EQ(copied->LootTable[0].DropRarity, burger.DropRarity);
    EXPECT_EQ(copied->LootTable[1].lengthItem, life.lengthItem);
}

TEST_F(LootTest, AMisspelledLootEntryFieldIsAContentErrorNamingTheEntry) {
    // The broken text is built into a scene of its own, apart from the one SetUp made.
    Scene bad(engine, "Bad");
    ContentError error;
    const std::string text = R"({"objects": [{"name": "Loot", "components": [
        {"type": "DropItem", "LootTable": [{"name": "burgers", "DropRarity": 70}, {"name": "life", "weight": 30}]}]}]})";
    EXPECT_FALSE(build_scene(engine, bad, text, "scenes/Bad.json", error));
    // The second entry says "weight" where the field is DropRarity. Entries count from 0, hence
    // index 1, and the path leads from the component through the list to the wrong key.
    EXPECT_EQ(error.field, "DropItem.LootTable[1].weight") << error.text();
    EXPECT_EQ(error.object_path, "Loot");
}

}  // namespace
}  // namespace tamburo::test

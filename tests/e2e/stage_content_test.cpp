// The stage scenes of content/scenes ("Game_*", "LearnSkill", "GameBonus"):
// each loads and holds what makes it a playable stage:
//  - one stage controller (`GameControl`);
//  - one hero: a `PlayerFullController` or any class derived from it, or one
//    of the special hero controllers of the chase, endless-run, final and
//    flower stages;
//  - a finish: an object tagged "Finish" with a collider (a stage won by
//    a boss's death has the boss for its finish; one won by its countdown
//    names its clock);
//  - a way to the finish: there is ground all the way from the hero to it,
//    found by casting rays down on a half-metre grid, where no step up is
//    higher and no gap wider than a hero's jump. An ordinary hero's jump is
//    its real arc (its JumpForce and RunSpeed under the scene's gravity):
//    every gap the way requires leaves a take-off window of at least 0.3 s
//    at run speed, so that a person's timing is enough. Walls and barrels are not
//    obstacles here (barrels break, walls have ways round): the check finds a
//    finish floating in the air, beyond a chasm or on another island, not a
//    maze without its exit. In "Game_3" and "Game_6" a wall may shut the way
//    until the hero breaks the barrel "BarrelObstacles" (its own breaker takes
//    the attack sparks, HideItem.hideObstacles names the wall): the way counts
//    when it opens with that wall gone;
//  - ground under every monster a spawner places at its fixed spots.
// A new stage scene is held to the same checks as soon as its file is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "game/enemies/spawn_monster.h"
#include "game/flow/game_control.h"
#include "game/loot/barrel_explosion.h"
#include "game/loot/hide_item.h"
#include "game/player/player_full_controller.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

constexpr float kCell = 0.5f;           // metres between ground samples
constexpr float kMaxRise = 1.6f;        // the highest step a jump climbs
constexpr float kMaxGap = 3.5f;         // the widest gap the special heroes' ways may hold (they glide, run a track...)
constexpr float kTakeOffWindow = 0.3f;  // seconds of running in which an ordinary jump still clears a required gap
constexpr float kMaxDrop = 8.0f;        // deeper drops are falls, not ways
constexpr float kMargin = 15.0f;        // how far round the hero and the finish the grid reaches
constexpr float kFinishReach = 1.5f;

bool is_stage_scene(const std::string& name) {
    return name.rfind("Game_", 0) == 0 || name == "LearnSkill" || name == "GameBonus";
}

// The hero controllers of the stages that are not ordinary ones.
bool is_special_hero(const Component& c) {
    static const std::vector<std::string> names = {"PlayerFullControllerRun", "PlayerControllerEndlessRun",
                                                   "PlayerController9", "PlayerController"};
    return std::find(names.begin(), names.end(), c.type_name()) != names.end();
}

template <class Pred>
std::vector<Component*> components_where(const Scene& scene, Pred pred) {
    std::vector<Component*> out;
    for (Object* o : scene.walk_all())
        for (auto& c : o->components())
            if (pred(*c)) out.push_back(c.get());
    return out;
}

// Ground heights on a grid round the hero and the finish; NaN where there is none.
struct Ground {
    float x0, z0;
    int nx, nz;
    std::vector<float> height;
    float at(int i, int j) const { return height[static_cast<std::size_t>(j * nx + i)]; }
    int ix(float x) const { return static_cast<int>(std::lround((x - x0) / kCell)); }
    int iz(float z) const { return static_cast<int>(std::lround((z - z0) / kCell)); }
};

Ground sample_ground(Scene& scene, Vec3 a, Vec3 b, const std::vector<Collider*>& hero_colliders) {
    Ground g;
    g.x0 = std::min(a.x, b.x) - kMargin;
    g.z0 = std::min(a.z, b.z) - kMargin;
    g.nx = static_cast<int>((std::max(a.x, b.x) + kMargin - g.x0) / kCell) + 1;
    g.nz = static_cast<int>((std::max(a.z, b.z) + kMargin - g.z0) / kCell) + 1;
    const float top = std::max(a.y, b.y) + 20.0f;
    g.height.assign(static_cast<std::size_t>(g.nx * g.nz), NAN);
    for (int j = 0; j < g.nz; ++j)
        for (int i = 0; i < g.nx; ++i) {
            Vec3 from{g.x0 + i * kCell, top, g.z0 + j * kCell};
            RaycastHit hit;
            // Rays start again below the hero's own shape.
            for (int tries = 0; tries < 4; ++tries) {
                if (!physics::raycast(scene, from, {0, -1, 0}, 100.0f, hit)) break;
                if (std::find(hero_colliders.begin(), hero_colliders.end(), hit.collider) == hero_colliders.end()) {
                    if (hit.object && hit.object->tag != "trap")
                        g.height[static_cast<std::size_t>(j * g.nx + i)] = hit.point.y;
                    break;
                }
                from.y = hit.point.y - 0.01f;
            }
        }
    return g;
}

// Whether the ground leads from the hero's cell to a cell under the finish
// with no gap wider than max_gap.
bool way_exists(const Ground& g, Vec3 hero, Vec3 finish, float max_gap) {
    const int gap_cells = static_cast<int>(max_gap / kCell + 1e-3f);
    std::vector<char> seen(g.height.size(), 0);
    std::deque<std::pair<int, int>> queue;
    auto walkable = [&](int i, int j) { return i >= 0 && j >= 0 && i < g.nx && j < g.nz && !std::isnan(g.at(i, j)); };
    // The hero starts on the nearest ground below it.
    int hi = g.ix(hero.x), hj = g.iz(hero.z);
    if (!walkable(hi, hj)) return false;
    queue.push_back({hi, hj});
    seen[static_cast<std::size_t>(hj * g.nx + hi)] = 1;
    const int fi = g.ix(finish.x), fj = g.iz(finish.z);
    const int reach = static_cast<int>(kFinishReach / kCell);
    while (!queue.empty()) {
        auto [i, j] = queue.front();
        queue.pop_front();
        if (std::abs(i - fi) <= reach && std::abs(j - fj) <= reach && g.at(i, j) >= finish.y - kMaxRise &&
            g.at(i, j) <= finish.y + kMaxRise)
            return true;
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& d : dirs)
            for (int step = 1; step <= gap_cells; ++step) {
                int ni = i + d[0] * step, nj = j + d[1] * step;
                if (!walkable(ni, nj)) continue;  // a gap: jump further
                float rise = g.at(ni, nj) - g.at(i, j);
                std::size_t k = static_cast<std::size_t>(nj * g.nx + ni);
                if (rise <= kMaxRise && rise >= -kMaxDrop && !seen[k]) {
                    seen[k] = 1;
                    queue.push_back({ni, nj});
                }
                break;  // the first ground in this direction is where the jump lands
            }
    }
    return false;
}

// The wall that breaking "BarrelObstacles" takes away, where the stage has
// both the barrel (with its own breaker for the sparks) and the HideItem
// that names the wall; null elsewhere.
Object* guarded_wall(Scene& scene, const std::string& name) {
    if (name != "Game_3" && name != "Game_6") return nullptr;
    bool barrel = false;
    Object* wall = nullptr;
    for (Object* o : scene.walk_all()) {
        if (o->name == "BarrelObstacles" && o->tag == "barrel" && o->get_component<BarrelExplosion>()) barrel = true;
        if (auto* hide = o->get_component<HideItem>(); hide && hide->hideObstacles) wall = hide->hideObstacles.get();
    }
    return barrel ? wall : nullptr;
}

// The widest gap on the way to the nearest finish that the way cannot do
// without (0: none; the ground samples' spacing, rounded up), or -1 when no
// way with gaps up to max_gap leads there. `see_through`: the shapes the rays
// pass (the hero's own, a boss's).
float required_gap(Scene& scene, Object& hero, const std::vector<Object*>& finishes,
                   const std::vector<Collider*>& see_through, float max_gap) {
    float best = -1;
    for (Object* finish : finishes) {
        Ground ground = sample_ground(scene, hero.position(), finish->position(), see_through);
        if (!way_exists(ground, hero.position(), finish->position(), max_gap)) continue;
        // The smallest limit that still leads there: a jump over n missing samples spans (n + 1) cells.
        float gap = 0;
        while (!way_exists(ground, hero.position(), finish->position(), gap)) gap += kCell;
        if (best < 0 || gap < best) best = gap;
    }
    return best;
}

// How far an ordinary hero's running jump carries: its flight on level ground
// at run speed, and its shape's radius at either end (it leaves the edge with
// its middle past it and lands with its middle short of the far one).
float jump_reach(Scene& scene, const PlayerFullController& hero) {
    float gravity = 9.81f;
    if (auto* world = scene.find_system<PhysicsWorld>()) gravity = -world->gravity.y;
    float radius = 0;
    if (auto* capsule = hero.object().get_component<CapsuleCollider>()) radius = capsule->radius;
    return hero.RunSpeed * 2 * hero.JumpForce / gravity + 2 * radius;
}

// A hero that jumps as the ordinary one does (the flower hero glides instead); null otherwise.
PlayerFullController* jumping_hero(Component& hero) {
    if (std::string(hero.type_name()) == "PlayerController") return nullptr;
    return dynamic_cast<PlayerFullController*>(&hero);
}

// The widest gap a stage's way may require of its hero.
float max_required_gap(Scene& scene, Component& hero) {
    if (auto* ordinary = jumping_hero(hero)) return jump_reach(scene, *ordinary) - ordinary->RunSpeed * kTakeOffWindow;
    return kMaxGap;
}

bool finish_reachable(Scene& scene, Object& hero, const std::vector<Object*>& finishes,
                      const std::vector<Collider*>& see_through, float max_gap) {
    return required_gap(scene, hero, finishes, see_through, max_gap) >= 0;
}

bool is_monster(const Object& o) { return o.tag.rfind("monster", 0) == 0; }

// The copies that each spawner of the scene placed, standing over nothing: a
// ray from just above a copy's feet meets no solid shape but monsters before
// kSpawnFooting below them.
std::vector<std::string> monsters_over_nothing(Scene& scene) {
    constexpr float kSpawnFooting = 0.3f;
    std::vector<std::string> faults;
    auto spawners =
        components_where(scene, [](const Component& c) { return dynamic_cast<const SpawnMonster*>(&c) != nullptr; });
    for (Component* c : spawners) {
        auto* spawner = static_cast<SpawnMonster*>(c);
        Object* holder = spawner->monsterTransform.get();
        Object* parent = spawner->parrent ? spawner->parrent.get() : holder;
        if (!holder || !holder->child(0) || !parent) continue;
        const std::string name = holder->child(0)->name;
        for (std::size_t i = 0; i < parent->child_count(); ++i) {
            Object* copy = parent->child(i);
            if (copy->name != name || copy == holder->child(0)) continue;
            const Vec3 feet = copy->position();
            const float lowest = feet.y - kSpawnFooting;
            Vec3 from = feet + Vec3{0, kSpawnFooting, 0};
            bool ground = false;
            RaycastHit hit;
            // Rays start again below each monster they meet (a copy on a copy).
            while (from.y > lowest && physics::raycast(scene, from, {0, -1, 0}, from.y - lowest, hit)) {
                if (!hit.object || !is_monster(*hit.object)) {
                    ground = true;
                    break;
                }
                from.y = hit.point.y - 0.01f;
            }
            if (!ground) {
                char at[64];
                std::snprintf(at, sizeof at, "(%.2f, %.2f, %.2f)", feet.x, feet.y, feet.z);
                faults.push_back("a spawned monster stands over nothing at " + std::string(at));
            }
        }
    }
    return faults;
}

// The jump a stage's way asks of its ordinary hero.
struct JumpWindow {
    float gap = -1;   // the widest gap the way requires (-1: no way, or no ordinary hero)
    float reach = 0;  // how far the hero's running jump carries
    float speed = 0;  // its run speed
    float seconds() const { return (reach - gap) / speed; }  // the take-off window at run speed
};

// What keeps the loaded stage from being playable; empty when nothing does.
// `jump`, when given, gets the jump the way requires.
std::vector<std::string> stage_faults(Engine& engine, const std::string& name, JumpWindow* jump = nullptr) {
    std::vector<std::string> faults;
    if (!engine.load_scene_now(name)) return {"does not load: " + engine.last_content_error()};
    engine.tick(1.0f / 60.0f);  // the physics world knows every collider's place
    Scene& scene = *engine.scene();

    auto controllers =
        components_where(scene, [](const Component& c) { return dynamic_cast<const GameControl*>(&c) != nullptr; });
    if (controllers.size() != 1) faults.push_back(std::to_string(controllers.size()) + " stage controllers");
    auto heroes = components_where(scene, [](const Component& c) {
        return dynamic_cast<const PlayerFullController*>(&c) != nullptr || is_special_hero(c);
    });
    if (heroes.size() != 1) {
        faults.push_back(std::to_string(heroes.size()) + " heroes");
        return faults;
    }
    Object& hero = heroes[0]->object();

    std::vector<Object*> finishes;
    for (Object* o : scene.walk_all())
        if (o->tag == "Finish" && o->get_component<Collider>()) finishes.push_back(o);
    // Shapes the rays look through: the hero's own, and a boss's (the ground under it counts).
    std::vector<Collider*> hero_colliders = hero.get_components_in_children<Collider>(true);
    if (finishes.empty()) {
        // A stage won by its boss's defeat has the boss for its finish: the hero must reach it.
        const auto bosses = components_where(scene, [](const Component& c) {
            return std::string(c.type_name()) == "BossFrog" || std::string(c.type_name()) == "BradyController";
        });
        for (Component* boss : bosses) {
            finishes.push_back(&boss->object());
            for (Collider* c : boss->object().get_components_in_children<Collider>(true)) hero_colliders.push_back(c);
        }
        const bool countdown =
            name == "Game_8" && !controllers.empty() && static_cast<GameControl*>(controllers[0])->gameTime > 0;
        if (bosses.empty() && !countdown)
            faults.push_back("no finish (\"Finish\" with a collider), no boss, no countdown");
        if (bosses.empty()) return faults;
    }
    const float max_gap = max_required_gap(scene, *heroes[0]);
    bool reachable = finish_reachable(scene, hero, finishes, hero_colliders, max_gap);
    if (!reachable) {
        if (Object* wall = guarded_wall(scene, name); wall && wall->active_self()) {
            wall->set_active(false);  // the barrel broken
            engine.tick(1.0f / 60.0f);
            reachable = finish_reachable(scene, hero, finishes, hero_colliders, max_gap);
        }
    }
    if (!reachable) faults.push_back("no way from the hero to the finish");
    if (auto* ordinary = jumping_hero(*heroes[0]); jump && ordinary && reachable)
        *jump = {required_gap(scene, hero, finishes, hero_colliders, max_gap), jump_reach(scene, *ordinary),
                 ordinary->RunSpeed};
    for (std::string& f : monsters_over_nothing(scene)) faults.push_back(std::move(f));
    return faults;
}

TEST(StageContent, EveryStageHoldsItsControllerAHeroAFinishAndAWayToIt) {
    LogCapture log;
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    int stages = 0;
    for (const std::string& name : engine.scene_names()) {
        if (!is_stage_scene(name)) continue;
        ++stages;
        EXPECT_EQ(stage_faults(engine, name), std::vector<std::string>{}) << name;
    }
    EXPECT_GT(stages, 0);
}

// The table of jump windows over the stages' required gaps: the widest gap
// on each ordinary stage's way, and the seconds of running at run speed in
// which a jump still clears it. Every one leaves a person at least 0.3 s.
TEST(StageContent, EveryRequiredGapLeavesATakeOffWindowOfAtLeastAThirdOfASecond) {
    LogCapture log;
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    int rows = 0;
    std::printf("%-12s %14s %12s %14s\n", "stage", "required gap", "jump reach", "take-off window");
    for (const std::string& name : engine.scene_names()) {
        if (!is_stage_scene(name)) continue;
        JumpWindow jump;
        stage_faults(engine, name, &jump);
        if (jump.speed == 0) continue;  // not an ordinary hero
        ++rows;
        std::printf("%-12s %12.1f m %10.2f m %12.2f s\n", name.c_str(), jump.gap, jump.reach, jump.seconds());
        EXPECT_GE(jump.gap, 0) << name << ": no way to the finish";
        EXPECT_GE(jump.seconds(), kTakeOffWindow) << name << ": a gap of " << jump.gap << " m";
    }
    EXPECT_GE(rows, 8) << "the ordinary stages and the chase stage";
}

// A stage of content/ with its top-level objects edited, in a copy of the
// content: `edit` changes the objects and says false when the one it needs
// is not there (the test is then out of date).
struct EditedStage {
    std::vector<std::string> faults;
    bool edited = false;
};

EditedStage edited_stage(const std::string& name, const std::function<bool(nlohmann::json& objects)>& edit) {
    const auto original = std::filesystem::path(TAMBURO_CONTENT_DIR) / "scenes" / (name + ".json");
    nlohmann::json scene = nlohmann::json::parse(read_file(original));
    EditedStage out;
    out.edited = edit(scene["objects"]);
    if (!out.edited) return out;
    TempDir content("tamburo-edited-stage");
    std::filesystem::copy(TAMBURO_CONTENT_DIR, content.path(), std::filesystem::copy_options::recursive);
    content.write("scenes/" + name + ".json", scene.dump());
    LogCapture log;
    Engine engine({content.path(), "", 1, true});
    out.faults = stage_faults(engine, name);
    return out;
}

nlohmann::json::iterator object_named(nlohmann::json& objects, const std::string& name) {
    return std::find_if(objects.begin(), objects.end(),
                        [&](const nlohmann::json& o) { return o.value("name", "") == name; });
}

// The check itself: the training yard, broken in the ways the check is there to find.
TEST(StageContent, TheCheckFindsAStageThatCannotBeWon) {
    struct Case {
        const char* name;
        std::optional<std::vector<float>> gate;  // where the finish gate goes; none: no gate
        const char* fault;
    };
    const Case cases[] = {
        {"a finish beyond a chasm", std::vector<float>{0, 0, -60}, "no way from the hero to the finish"},
        {"a finish in the air", std::vector<float>{0, 9, -19}, "no way from the hero to the finish"},
        {"no finish", std::nullopt, "no finish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedStage stage = edited_stage("LearnSkill", [&](nlohmann::json& objects) {
            auto gate = object_named(objects, "FinishGate");
            if (gate == objects.end()) return false;
            if (c.gate)
                (*gate)["position"] = *c.gate;
            else
                objects.erase(gate);
            return true;
        });
        ASSERT_TRUE(stage.edited) << "the training yard has no FinishGate: update this test";
        ASSERT_EQ(stage.faults.size(), 1u) << ::testing::PrintToString(stage.faults);
        EXPECT_NE(stage.faults[0].find(c.fault), std::string::npos) << stage.faults[0];
    }
}

// A wall that shuts the way counts as opening only where the barrel that guards it is there.
TEST(StageContent, AWayShutByAWallOpensOnlyWithItsGuardingBarrel) {
    EditedStage stage = edited_stage("Game_3", [](nlohmann::json& objects) {
        auto barrel = object_named(objects, "BarrelObstacles");
        if (barrel == objects.end()) return false;
        (*barrel)["name"] = "SomeBarrel";
        return true;
    });
    ASSERT_TRUE(stage.edited) << "Game_3 has no BarrelObstacles: update this test";
    EXPECT_EQ(stage.faults, std::vector<std::string>{"no way from the hero to the finish"});
}

// A gap a person cannot time: the canyon's far mesa moved 1.5 m further off,
// the crevasse before it 2.5 m wide, more than the hero's jump with a third
// of a second to spare.
TEST(StageContent, TheCheckFindsAGapTooWideToTime) {
    EditedStage stage = edited_stage("Game_3", [](nlohmann::json& objects) {
        auto level = object_named(objects, "Level");
        if (level == objects.end()) return false;
        auto& kids = (*level)["children"];
        auto far = object_named(kids, "FarMesa");
        if (far == kids.end()) return false;
        (*far)["position"][2] = (*far)["position"][2].get<float>() - 1.5f;
        return true;
    });
    ASSERT_TRUE(stage.edited) << "Game_3 has no Level/FarMesa: update this test";
    EXPECT_EQ(stage.faults, std::vector<std::string>{"no way from the hero to the finish"});
}

// The canyon's toads stand on its rim, its rocks and its hoodoos: without
// the rocks and hoodoos, the check finds every toad that stood on them.
TEST(StageContent, TheCheckFindsSpawnedMonstersOverNothing) {
    std::size_t raised = 0;
    EditedStage stage = edited_stage("Game_3", [&](nlohmann::json& objects) {
        auto stands = object_named(objects, "ToadStands");
        if (stands == objects.end()) return false;
        raised = (*stands)["children"].size();
        objects.erase(stands);
        return true;
    });
    ASSERT_TRUE(stage.edited) << "Game_3 has no ToadStands: update this test";
    EXPECT_EQ(stage.faults.size(), raised) << ::testing::PrintToString(stage.faults);
    for (const std::string& f : stage.faults)
        EXPECT_NE(f.find("a spawned monster stands over nothing"), std::string::npos) << f;
}

}  // namespace
}  // namespace tamburo::test

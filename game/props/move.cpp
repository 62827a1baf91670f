/*
 * Turns held keys into clip changes and movement, frame by frame. With a clip player, update()
 * runs Forward, then ActionKeys, then Turn, so an action clip is requested after the walk or run
 * clip of the same frame. Forward keeps the run-up counter and the coasting state between frames;
 * the other steps keep nothing. Without a player only plain walking and Turn remain.
 */
#include "game/props/move.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/ui/input.h"

namespace tamburo {

namespace {
constexpr float kRunUpGrowth = 1.015f;  // per frame while the forward key is held
constexpr float kRunUpStart = 20;
constexpr float kRunUpToRun = 250;
constexpr float kRunSpeed = 20;       // units per second, times AddRunSpeed
constexpr float kWalkSpeed = 5;       // units per second, times AddWalkSpeed
constexpr float kCoastStep = 0.025f;  // coasting progress per frame
constexpr float kTurnSpeed = 100;     // degrees per second
const char* const kIdle = "idle01";

struct ActionKey {
    const char* key;
    const char* clip;
    float fade;  // seconds
    // When true, idle01 is queued behind the clip; the two dead clips and drop down go without.
    bool queue_idle;
};
// Tested in this order each frame.
constexpr ActionKey kActionKeys[] = {
    {"v", "damage away", 0.2f, true}, {"c", "dead away", 0.2f, false}, {"e", "attack03", 0.2f, true},
    {"q", "attack01", 0.2f, true},    {"w", "attack02", 0.2f, true},   {"a", "drop down", 0.2f, false},
    {"z", "sit up", 0.2f, true},      {"s", "damage", 0.1f, true},     {"x", "dead", 0.1f, false},
    {"d", "idle02", 0.1f, true},
};
}  // namespace

void Move::reflect(Reflector& r) {
    r.field("AddRunSpeed", AddRunSpeed);
    r.field("AddWalkSpeed", AddWalkSpeed);
}

// Looked up once: a player added later goes unnoticed, while one removed later makes update() take
// the plain walking branch.
void Move::start() { hasAniComp = object().get_component<Animation>() != nullptr; }

bool Move::CheckAniClip(const std::string& clipname) const {
    const Animation* clips = object().get_component<Animation>();
    return clips && clips->has_clip(clipname);
}

void Move::update() {
    const float dt = engine().time.delta_time;
    Animation* clips = hasAniComp ? object().get_component<Animation>() : nullptr;
    if (clips) {
        Forward(*clips, dt);
        if (!ActionKeys(*clips)) return;
    } else if (engine().input().key("up")) {
        object().translate({0, 0, AddWalkSpeed * kWalkSpeed * dt}, true);
    }
    Turn(dt);
}

void Move::Forward(Animation& clips, float dt) {
    const Input& input = engine().input();
    Object& self = object();
    if (input.key("up")) {
        move *= kRunUpGrowth;
        // A model without a run clip keeps walking however long the key is held.
        if (move > kRunUpToRun && CheckAniClip("run")) {
            clips.cross_fade("run");
            self.translate({0, 0, AddRunSpeed * kRunSpeed * dt}, true);
        } else {
            clips.play("walk");
            self.translate({0, 0, AddWalkSpeed * kWalkSpeed * dt}, true);
        }
    }
    if (input.key_up("up")) {
        if (clips.is_playing("walk")) clips.cross_fade(kIdle, 0.3f);
        if (clips.is_playing("run")) {
            clips.cross_fade(kIdle, 0.5f);
            stop = true;
        }
        move = kRunUpStart;
    }
    if (stop) {
        // Falls evenly from a full running step to nothing in about 40 frames: at delay 0.5 and 20
        // units a second, a 0.02 s frame moves 0.2 units. A frame time of 0 also gives 0 and ends
        // the coast.
        blend = lerp(AddRunSpeed * kRunSpeed * dt, 0, delay);
        if (blend > 0) {
            self.translate({0, 0, blend}, true);
            delay += kCoastStep;
        } else {
            stop = false;
            delay = 0;
        }
    }
}

bool Move::ActionKeys(Animation& clips) {
    const Input& input = engine().input();
    for (const ActionKey& k : kActionKeys) {
        if (!input.key(k.key)) continue;
        // Keys earlier in the table have already taken effect: with V and E held and attack03
        // missing, damage away is still started before the return.
        if (!CheckAniClip(k.clip)) return false;
        clips.cross_fade(k.clip, k.fade);
        if (k.queue_idle) clips.play_queued(kIdle);
    }
    return true;
}

void Move::Turn(float dt) {
    const Input& input = engine().input();
    if (input.key("left")) object().rotate({0, -kTurnSpeed * dt, 0});
    if (input.key("right")) object().rotate({0, kTurnSpeed * dt, 0});
}

}  // namespace tamburo

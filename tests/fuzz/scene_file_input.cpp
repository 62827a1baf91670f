/*
 * Runs one input through build_scene twice, first as it stands and then wrapped as an entry of an
 * "objects" list, and gathers both results in one LoadOutcome. Each build gets a Scene of its own
 * that is dropped on return, while the Engine is shared by all inputs. A failed build is checked
 * for its explanation, a successful one for numbers that are not finite.
 */
#include "tests/fuzz/scene_file_input.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/scene/scene_file.h"

namespace tamburo::fuzz {

Engine& fuzz_engine() {
    // Created on the first call and never deleted, so it takes no part in the destruction of
    // statics at exit.
    static Engine* engine = [] {
        Log::set_echo(false);
        return new Engine({TAMBURO_CONTENT_DIR, "", 1, true});  // lives as long as the process
    }();
    return *engine;
}

namespace {

bool finite(float f) { return std::isfinite(f); }
bool finite(Vec2 v) { return finite(v.x) && finite(v.y); }
bool finite(Vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool finite(Quat q) { return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w); }
bool finite(Color c) { return finite(c.r) && finite(c.g) && finite(c.b) && finite(c.a); }

// Visits every field of a component (records of record lists too) and
// remembers whether any number in them is not finite.
struct FiniteFields : Reflector {
    bool all_finite = true;
    void visit(const char*, FieldRef ref) override {
        std::visit(
            [this](auto& slot) {
                using T = std::decay_t<decltype(slot)>;
                if constexpr (std::is_same_v<T, float*> || std::is_same_v<T, Vec2*> || std::is_same_v<T, Vec3*> ||
                              std::is_same_v<T, Quat*> || std::is_same_v<T, Color*>) {
                    if (!finite(*slot)) all_finite = false;
                } else if constexpr (std::is_same_v<T, std::vector<float>*> || std::is_same_v<T, std::vector<Vec3>*>) {
                    for (const auto& v : *slot)
                        if (!finite(v)) all_finite = false;
                } else if constexpr (std::is_same_v<T, RecordListSlot>) {
                    // Passes this same visitor down, so a bad number inside a record clears the
                    // same all_finite flag.
                    for (std::size_t i = 0; i < slot.size(); ++i) slot.reflect_at(i, *this);
                }
            },
            ref);
    }
};

bool numbers_finite(Scene& scene) {
    for (Object* o : scene.walk_all()) {
        // The world position is checked too, because finite local values can overflow when
        // combined: a parent scale of 1e30 times a child offset of 1e30 exceeds the float range.
        if (!finite(o->local_position()) || !finite(o->local_rotation()) || !finite(o->local_scale()) ||
            !finite(o->position()))
            return false;
        for (const auto& c : o->components()) {
            FiniteFields fields;
            c->reflect(fields);
            if (!fields.all_finite) return false;
        }
    }
    return true;
}

bool build(const std::string& text, LoadOutcome& out) {
    Engine& engine = fuzz_engine();
    Scene scene(engine, "Fuzz");
    ContentError error;
    const bool built = build_scene(engine, scene, text, "scenes/Fuzz.json", error);
    // A failure has to name the file as well as the problem. The flags only ever go from true to
    // false, so the second build cannot hide what the first one found.
    if (!built && (error.empty() || error.file.empty())) out.errors_explained = false;
    if (built && !numbers_finite(scene)) out.numbers_finite = false;
    return built;
}

}  // namespace

LoadOutcome load_bytes(std::string_view bytes) {
    LoadOutcome out;
    const std::string text(bytes);
    out.scene_built = build(text, out);
    out.entry_built = build("{\"objects\": [" + text + "\n]}", out);
    return out;
}

}  // namespace tamburo::fuzz

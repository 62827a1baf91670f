#include "tests/fuzz/scene_file_input.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/scene/scene_file.h"

namespace tamburo::fuzz {

Engine& fuzz_engine() {
    static Engine* engine = [] {
        Log::set_echo(false);
        return new Engine({TAMBURO_CONTENT_DIR, "", 1, true});  // lives as long as the process
    }();
    return *engine;
}

namespace {

bool build(const std::string& text, bool& explained) {
    Engine& engine = fuzz_engine();
    Scene scene(engine, "Fuzz");
    ContentError error;
    const bool built = build_scene(engine, scene, text, "scenes/Fuzz.json", error);
    if (!built && (error.empty() || error.file.empty())) explained = false;
    return built;
}

}  // namespace

LoadOutcome load_bytes(std::string_view bytes) {
    LoadOutcome out;
    const std::string text(bytes);
    out.scene_built = build(text, out.errors_explained);
    out.entry_built = build("{\"objects\": [" + text + "\n]}", out.errors_explained);
    return out;
}

}  // namespace tamburo::fuzz

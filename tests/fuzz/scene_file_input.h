#pragma once
// Arbitrary bytes into the scene-file loader, for the fuzzer and the test that
// replays what the fuzzer found.
#include <string_view>

namespace tamburo {
class Engine;
}

namespace tamburo::fuzz {

// What the loader made of one input, taken in two forms: as a whole scene
// file, and as one object entry of a scene (the form of a prefab file).
struct LoadOutcome {
    bool scene_built = false;
    bool entry_built = false;
    // Both builds that failed said why (file, object path, field and what is wrong).
    bool errors_explained = true;
    // Every placement and every number in the fields of a build that succeeded is finite.
    bool numbers_finite = true;
    // Whatever the loader made is sound: the fuzz target stops on anything else.
    bool sound() const { return errors_explained && numbers_finite; }
};

// The engine every input is built in: content from the repository, the store in memory.
Engine& fuzz_engine();

// Builds `bytes` both ways into scenes of their own, then frees them. Never
// starts the scenes: this is the loader, not the game.
LoadOutcome load_bytes(std::string_view bytes);

}  // namespace tamburo::fuzz

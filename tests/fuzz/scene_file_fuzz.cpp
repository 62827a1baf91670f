// libFuzzer target over the scene-file loader (the "fuzz" preset, clang):
//   build-fuzz/tests/extra/scene_file_fuzz CORPUS content/scenes content/prefabs
// Whatever the bytes, the loader builds a scene or reports what is wrong; it
// never crashes, never reads out of bounds, never leaks, and never leaves a
// number that is not finite in what it built (a placement, a field).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/scene_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto out = tamburo::fuzz::load_bytes({reinterpret_cast<const char*>(data), size});
    if (!out.sound()) {
        std::fprintf(
            stderr, "scene_file_fuzz: %s\n",
            !out.errors_explained ? "a failed build gave no reason" : "a number in the built scene is not finite");
        std::abort();
    }
    return 0;
}

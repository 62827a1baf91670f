// libFuzzer target over the scene-file loader (the "fuzz" preset, clang):
//   build-fuzz/tests/extra/scene_file_fuzz CORPUS content/scenes content/prefabs
// Whatever the bytes, the loader builds a scene or reports what is wrong; it
// never crashes, never reads out of bounds and never leaks.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/scene_file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tamburo::fuzz::load_bytes({reinterpret_cast<const char*>(data), size});
    return 0;
}

#pragma once
// Offscreen drawing for tests: one GL context for the whole test program, a
// renderer and a small framebuffer per test, and pixels read back by position.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/render.h"
#include "support/engine_fixture.h"

namespace tamburo::test {

// Makes the program's offscreen context current (made on first use; aborts the
// program with the reason when no way works).
void ensure_gpu();

struct Rgb {
    int r = 0, g = 0, b = 0;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);
// Whether two colours differ by at most `tolerance` in every channel.
bool near(const Rgb& a, const Rgb& b, int tolerance);
Rgb rgb_of(const Color& c);

class GpuReady {
protected:
    GpuReady() { ensure_gpu(); }
};

class RenderTest : public GpuReady, public EngineTest {
public:
    static constexpr int kWidth = 320, kHeight = 180;

protected:
    RenderTest();

    // A camera at `position` looking along +z, showing `sky`.
    Object* add_camera(Vec3 position, Color sky);
    // An object with a mesh renderer.
    Object* add_mesh(const char* name, const char* mesh, Vec3 position, Color colour, bool unlit = true,
                     Object* parent = nullptr);
    // Draws the scene and reads it back.
    void draw();
    // A pixel of the last drawing, from the top left.
    Rgb pixel(int x, int y) const;

    Renderer renderer;
    OffscreenTarget target{kWidth, kHeight, 0};
    std::vector<std::uint8_t> picture;
};

}  // namespace tamburo::test

/*
 * Builds small scenes, draws them offscreen and hands single pixels to the tests. Objects go into
 * the scene first, then draw() renders them and copies the target into picture. pixel() reads that
 * copy, so a later change to the scene shows only after another draw().
 */
#include "render_fixture.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/core/scene.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_renderer.h"

namespace tamburo::test {

void ensure_gpu() {
    // Static, so one context outlasts the single tests and later calls only make it current again.
    static std::unique_ptr<GpuContext> gpu;
    if (gpu) {
        gpu->make_current();
        return;
    }
    std::string why;
    gpu = GpuContext::create_offscreen(why);
    if (!gpu) {
        std::cerr << "no offscreen GL context: " << why << "\n";
        std::abort();
    }
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

Rgb rgb_of(const Color& c) {
    // The added half rounds to the nearest step: 0.5 becomes 128, where the bare cast would give
    // 127.
    auto channel = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

RenderTest::RenderTest() { Log::set_echo(false); }

Object* RenderTest::add_camera(Vec3 position, Color sky) {
    Object* o = scene->create("Camera");
    o->set_position(position);
    o->add_component<Camera>()->background = sky;
    return o;
}

Object* RenderTest::add_mesh(const char* name, const char* mesh, Vec3 position, Color colour, bool unlit,
                             Object* parent) {
    Object* o = scene->create(name, parent);
    o->set_local_position(position);
    auto* r = o->add_component<MeshRenderer>();
    r->mesh = mesh;
    r->color = colour;
    r->unlit = unlit;
    return o;
}

void RenderTest::draw() {
    target.bind();
    renderer.draw(scene, kWidth, kHeight, 1.0f / 60);
    picture = target.read_rgba();
}

Rgb RenderTest::pixel(int x, int y) const {
    // Four bytes a pixel, row after row: (2, 1) starts at (320 + 2) * 4 = 1288. Needs an earlier
    // draw() and a position inside the picture.
    const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
    return {picture[i], picture[i + 1], picture[i + 2]};
}

}  // namespace tamburo::test

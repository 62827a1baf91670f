#pragma once
// Drawing without a window: a framebuffer of colour and depth (multisampled
// when asked), read back as RGBA pixels and written as PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl.h"

namespace tamburo {

class OffscreenTarget {
public:
    // Needs a current GL context. `samples` above 1 smooths edges (clamped to what the driver offers).
    OffscreenTarget(int width, int height, int samples = 4);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return ok_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Binds it for drawing, with the viewport covering it.
    void bind();
    // The picture drawn so far: width * height * 4 bytes, top row first.
    std::vector<std::uint8_t> read_rgba();

private:
    void release();
    int width_, height_, samples_;
    bool ok_ = false;
    GLuint draw_fbo_ = 0, draw_colour_ = 0, draw_depth_ = 0;  // multisampled (or the only one)
    GLuint resolve_fbo_ = 0, resolve_colour_ = 0;             // single-sampled copy for reading
};

// Reads the bound read framebuffer: width * height * 4 bytes, top row first.
std::vector<std::uint8_t> read_pixels(int width, int height);

// Writes RGBA pixels (top row first) as a PNG, creating missing folders. False with the reason.
bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& why);

}  // namespace tamburo

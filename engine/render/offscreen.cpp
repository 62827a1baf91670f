/*
 * Renders into OpenGL renderbuffers and turns the result into RGBA bytes or a PNG file. The
 * constructor makes the buffers, bind selects them for drawing, and read_rgba resolves
 * multisampling if there is any before read_pixels copies from the bound read framebuffer. The
 * constructor leaves framebuffer 0 bound, so bind has to come before drawing. Making, using and
 * destroying a target all need its GL context to be current.
 */
#include "engine/render/offscreen.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace tamburo {

// Sizes below 1 become 1. A failure is logged, not thrown, so callers have to ask ok().
OffscreenTarget::OffscreenTarget(int width, int height, int samples)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), samples_(samples) {
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    samples_ = std::clamp(samples_, 0, static_cast<int>(max_samples));
    // To GL, 0 samples means a plain buffer, and read_rgba then reads it directly; a single sample
    // would cost a resolve and smooth nothing.
    if (samples_ == 1) samples_ = 0;

    glGenFramebuffers(1, &draw_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    glGenRenderbuffers(1, &draw_colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, draw_colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, draw_colour_);
    glGenRenderbuffers(1, &draw_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, draw_depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, draw_depth_);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // glReadPixels cannot read a multisampled framebuffer, so a second, plain one receives the
    // resolved colour. It has no depth because only colour is read back.
    if (ok_ && samples_ > 0) {
        glGenFramebuffers(1, &resolve_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
        glGenRenderbuffers(1, &resolve_colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolve_colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_colour_);
        ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!ok_)
        Log::error("cannot make an offscreen framebuffer of " + std::to_string(width_) + "x" + std::to_string(height_));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget() { release(); }

// GL ignores the name 0 when deleting, so the resolve objects may be unset.
void OffscreenTarget::release() {
    const GLuint fbos[] = {draw_fbo_, resolve_fbo_};
    const GLuint buffers[] = {draw_colour_, draw_depth_, resolve_colour_};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, buffers);
}

void OffscreenTarget::bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    glViewport(0, 0, width_, height_);
}

std::vector<std::uint8_t> OffscreenTarget::read_rgba() {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
        // Resolving samples needs source and target rectangles of the same size.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_);
    }
    auto pixels = read_pixels(width_, height_);
    // GL_FRAMEBUFFER sets the read and draw bindings together, so drawing can carry on after a
    // read.
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    return pixels;
}

std::vector<std::uint8_t> read_pixels(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // The buffer has no room for padding: at an alignment of 8, a width of 3 would take 16 bytes a
    // row instead of 12. The setting stays at 1 afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom row first; pictures are stored top row first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> line(row);
    // Swaps rows from the outside in. Of 5 rows, 0 and 4 change places, then 1 and 3, and row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        auto* a = rgba.data() + y * row;
        auto* b = rgba.data() + (height - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    // The window's alpha is not the picture's: keep screenshots opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& why) {
    // The PNG writer gets no buffer length, so a short buffer would be read past its end.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        why = "no picture to write";
        return false;
    }
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    // A bare file name has no folder to make. With ec a failure does not throw; it shows up as a
    // failed write below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        why = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace tamburo

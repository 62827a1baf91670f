/*
 * Runs one frame in a fixed order: the 3D pass, the UI over it, then the totals. At a scale below
 * 1 the 3D pass goes into scaled_, which prepare_scaled() makes on demand, and stretch_scaled()
 * lays it over the framebuffer the caller had bound. Statistics start afresh with the frame, while
 * the UI is also handed the finished ones of the frame before. The scale follows from
 * frame_took(), called between frames.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/gl.h"
#include "engine/render/shader.h"

namespace tamburo {

namespace {

// One triangle over the whole screen, its corners made from the vertex number.
const char* kStretchVertex = R"(
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(
in vec2 v_uv;
uniform sampler2D u_picture;
out vec4 o_colour;
void main() { o_colour = texture(u_picture, v_uv); }
)";

// Scales are kept to whole pixels of the smaller picture.
int scaled_size(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

}  // namespace

Renderer::Renderer() = default;

// The GL context must still be current here. GL ignores zero names, so a renderer that never drew
// below full scale deletes nothing.
Renderer::~Renderer() {
    glDeleteFramebuffers(1, &scaled_.fbo);
    glDeleteTextures(1, &scaled_.colour);
    glDeleteRenderbuffers(1, &scaled_.depth);
    glDeleteVertexArrays(1, &stretch_vao_);
    glDeleteProgram(stretch_program_);
}

// Takes effect only while dynamic resolution is off.
void Renderer::set_fixed_scale(float scale) { fixed_scale_ = std::clamp(scale, 0.25f, 1.0f); }

void Renderer::frame_took(float frame_ms) {
    if (dynamic_resolution_) resolution_.update(frame_ms);
}

void Renderer::draw(Scene* scene, int width, int height, float delta_seconds) {
    const FrameStats last = stats_;
    stats_ = {};
    stats_.scene_width = width;
    stats_.scene_height = height;
    if (scene) {
        const float s = scale();
        // The caller's framebuffer is remembered before scaled_ is bound, because the stretched
        // picture has to land there.
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        // Rounded to the nearest pixel: 1281 at scale 0.5 gives 641.
        const int w = scaled_size(width, s), h = scaled_size(height, s);
        // When rounding leaves the size unchanged, or the smaller framebuffer cannot be made, the
        // scene is drawn straight at full size and the reported scale keeps its default.
        if (s < 1 && (w < width || h < height) && prepare_scaled(w, h)) {
            glBindFramebuffer(GL_FRAMEBUFFER, scaled_.fbo);
            scene_.draw(*scene, w, h, textures_, stats_);
            stretch_scaled(static_cast<GLuint>(target), width, height);
            stats_.scale = s;
            stats_.scene_width = w;
            stats_.scene_height = h;
        } else {
            scene_.draw(*scene, width, height, textures_, stats_);
        }
    } else {
        glViewport(0, 0, width, height);
        glClearColor(0.08f, 0.08f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Must come before the sum below, which needs the UI's draw calls.
    ui_.draw(scene, width, height, delta_seconds, pointer_, textures_, last, stats_);
    stats_.draw_calls = stats_.scene_draw_calls + stats_.ui_draw_calls;
    textures_.collect();
}

bool Renderer::prepare_scaled(int width, int height) {
    // Storage is made again only when the size changes, as on a scale step or a window resize.
    if (scaled_.fbo && scaled_.width == width && scaled_.height == height) return true;
    if (!stretch_program_) {
        std::string why;
        stretch_program_ = build_program(kStretchVertex, kStretchFragment, why);
        if (!stretch_program_) {
            Log::error("renderer's stretch shader: " + why);
            return false;
        }
        glGenVertexArrays(1, &stretch_vao_);
    }
    if (!scaled_.fbo) {
        glGenFramebuffers(1, &scaled_.fbo);
        glGenTextures(1, &scaled_.colour);
        glGenRenderbuffers(1, &scaled_.depth);
    }
    // Put back further down, since on failure draw() goes on drawing into the binding it finds.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glBindTexture(GL_TEXTURE_2D, scaled_.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaled_.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scaled_.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    // A zero size after a failure keeps the early return from accepting this framebuffer on the
    // next call.
    scaled_.width = complete ? width : 0;
    scaled_.height = complete ? height : 0;
    return complete;
}

// Draws the scaled picture over the whole target, smoothed, replacing what was there.
void Renderer::stretch_scaled(GLuint target_fbo, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_fbo);
    glViewport(0, 0, width, height);
    // Whatever state the scene pass left, the triangle must replace all the pixels of the target.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(stretch_program_);
    glUniform1i(glGetUniformLocation(stretch_program_, "u_picture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scaled_.colour);
    glBindVertexArray(stretch_vao_);
    // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3) in clip space, so no vertex buffer is
    // needed.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.scene_draw_calls;
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace tamburo

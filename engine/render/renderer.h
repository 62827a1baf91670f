#pragma once
// The renderer of the desktop and offscreen runs: the 3D pass, then the UI,
// then the inspector overlay, into whatever framebuffer is bound in the
// current GL context (a window's, or an OffscreenTarget's).
#include "engine/render/quality.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/textures.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/ui_pointer.h"

namespace tamburo {

class Scene;
class Inspector;

class Renderer {
public:
    // Needs a current OpenGL 3.3 core (or ES 3.0) context, kept current while it lives.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    // False when the shaders did not build (logged); draws then only clear.
    bool ok() const { return scene_.ok(); }

    // One frame of the scene (nullptr: an empty dark frame) at width x height
    // pixels, `delta_seconds` of real time after the previous one. The 3D pass
    // draws at scale() of that and is stretched over it; the UI is always drawn
    // at full resolution.
    void draw(Scene* scene, int width, int height, float delta_seconds);
    // The last frame took `frame_ms` from the start of draw() to its end on
    // screen: with dynamic resolution on, the next frames' scale follows.
    void frame_took(float frame_ms);

    // The 3D pass's scale: 1 unless fixed otherwise, or chosen by `resolution()`
    // from the frame times told while dynamic resolution is on.
    float scale() const { return dynamic_resolution_ ? resolution_.scale() : fixed_scale_; }
    void set_fixed_scale(float scale);
    void set_dynamic_resolution(bool on) { dynamic_resolution_ = on; }
    bool dynamic_resolution() const { return dynamic_resolution_; }
    // The round shadows under their objects (on unless switched off, as the benchmark does to weigh them).
    void set_shadows(bool on) { scene_.set_shadows(on); }
    ResolutionScale& resolution() { return resolution_; }
    // The last frame's cost.
    const FrameStats& stats() const { return stats_; }

    UiPointer& pointer() { return pointer_; }
    UiRenderer& ui() { return ui_; }
    Inspector& inspector() { return ui_.inspector(); }

private:
    // The 3D pass below full scale: drawn into a texture of its own, then stretched.
    struct Scaled {
        GLuint fbo = 0, colour = 0, depth = 0;
        int width = 0, height = 0;
    };
    bool prepare_scaled(int width, int height);
    void stretch_scaled(GLuint target_fbo, int width, int height);

    TextureCache textures_;
    SceneRenderer scene_;
    UiRenderer ui_;
    UiPointer pointer_;
    FrameStats stats_;
    ResolutionScale resolution_;
    bool dynamic_resolution_ = false;
    float fixed_scale_ = 1;
    Scaled scaled_;
    GLuint stretch_program_ = 0, stretch_vao_ = 0;
};

}  // namespace tamburo

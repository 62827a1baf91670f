#pragma once
// The renderer of the desktop and offscreen runs: the 3D pass, then the UI,
// then the inspector overlay, into whatever framebuffer is bound in the
// current GL context (a window's, or an OffscreenTarget's).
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
    // pixels, `delta_seconds` of real time after the previous one.
    void draw(Scene* scene, int width, int height, float delta_seconds);
    // The last frame's cost.
    const FrameStats& stats() const { return stats_; }

    UiPointer& pointer() { return pointer_; }
    UiRenderer& ui() { return ui_; }
    Inspector& inspector() { return ui_.inspector(); }

private:
    TextureCache textures_;
    SceneRenderer scene_;
    UiRenderer ui_;
    UiPointer pointer_;
    FrameStats stats_;
};

}  // namespace tamburo

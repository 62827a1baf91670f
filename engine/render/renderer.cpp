#include "engine/render/renderer.h"

#include "engine/core/scene.h"
#include "engine/render/gl.h"

namespace tamburo {

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

void Renderer::draw(Scene* scene, int width, int height, float delta_seconds) {
    const FrameStats last = stats_;
    stats_ = {};
    if (scene) {
        scene_.draw(*scene, width, height, textures_, stats_);
    } else {
        glViewport(0, 0, width, height);
        glClearColor(0.08f, 0.08f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ui_.draw(scene, width, height, delta_seconds, pointer_, textures_, last, stats_);
    stats_.draw_calls = stats_.scene_draw_calls + stats_.ui_draw_calls;
    textures_.collect();
}

}  // namespace tamburo

#pragma once
// The 3D pass: every live object with a visible MeshRenderer, seen from the
// scene's showing camera, under one directional light and ambient light, on
// the camera's background (the sky), fading into it with distance. Objects of
// the same mesh and texture go in one instanced draw; see-through colours
// (alpha below 1) are drawn after the solid ones, farthest first. Particles
// are round camera-facing quads. Models with an Animator or Animation show
// their pose (engine/render/poses.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/meshes.h"

namespace tamburo {

class Scene;
class TextureCache;

// What one frame cost.
struct FrameStats {
    int draw_calls = 0;  // 3D and UI together
    int scene_draw_calls = 0;
    int ui_draw_calls = 0;
    int objects = 0;  // mesh renderers drawn
    int particles = 0;
    bool camera = false;  // whether a camera showed the scene
};

class SceneRenderer {
public:
    // Needs a current GL context; ok() says whether the shaders built.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    bool ok() const { return ok_; }

    // Clears the bound framebuffer to the sky and draws the scene into a
    // width x height viewport. Without a live camera only a dark clear is done.
    void draw(Scene& scene, int width, int height, TextureCache& textures, FrameStats& stats);

private:
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei index_count = 0;
    };
    struct Item;
    void upload_meshes();
    void bind_instances(const GpuMesh& mesh, std::size_t first_instance);

    bool ok_ = false;
    GLuint lit_program_ = 0, particle_program_ = 0;
    GpuMesh meshes_[6];
    GLuint instance_buffer_ = 0, particle_buffer_ = 0, particle_vao_ = 0;
    std::vector<float> instance_data_, particle_data_;
    bool warned_no_camera_ = false;
    std::vector<std::string> warned_meshes_;
};

}  // namespace tamburo

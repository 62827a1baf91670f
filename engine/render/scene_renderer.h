#pragma once
// The 3D pass: every live object with a visible MeshRenderer, seen from the
// scene's showing camera, under one directional light and ambient light, on
// the camera's background (the sky), fading into it with distance. Objects of
// the same mesh and texture go in one instanced draw; round meshes small on
// the screen are drawn with fewer faces (engine/render/meshes.h); see-through colours
// (alpha below 1) are drawn after the solid ones, farthest first. Particles
// are round camera-facing quads. Models with an Animator or Animation show
// their pose (engine/render/poses.h). Objects with a BlobShadow have a round
// soft shadow on the ground below them (engine/render/blob_shadows.h).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/blob_shadows.h"
#include "engine/render/gl.h"
#include "engine/render/meshes.h"

namespace tamburo {

class BlobShadow;
class Camera;
class Object;
class Scene;
class TextureCache;

// What one frame cost.
struct FrameStats {
    int draw_calls = 0;  // 3D and UI together
    int scene_draw_calls = 0;
    int ui_draw_calls = 0;
    int objects = 0;    // mesh renderers drawn
    int triangles = 0;  // of the 3D pass's meshes, particles left out
    int particles = 0;
    int shadows = 0;                        // round shadows under their objects
    bool camera = false;                    // whether a camera showed the scene
    float scale = 1;                        // of the 3D pass, against the frame's size
    int scene_width = 0, scene_height = 0;  // the 3D pass's pixels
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
    void set_shadows(bool on) { shadows_on_ = on; }

private:
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei index_count = 0;
    };
    struct Item;
    struct View;  // where the camera stands and what it sees
    // The phases of a frame, in order.
    View camera_view(const Camera& camera, int width, int height) const;
    void gather(Scene& scene, const View& view, TextureCache& textures);
    void sort_items();
    void find_shadows();
    void draw_items(const View& view, FrameStats& stats);
    void draw_shadows(const View& view, FrameStats& stats);
    void draw_particles(const View& view, FrameStats& stats);

    void warn_unknown_mesh(const Object& o, const std::string& mesh);
    void upload_meshes();
    void bind_instances(const GpuMesh& mesh, std::size_t first_instance);
    const GpuMesh& gpu_mesh(Primitive p, Detail d) const;

    bool ok_ = false;
    // Plain and textured meshes, solid; the same see-through.
    static constexpr int kLitPrograms = 4;
    GLuint lit_programs_[kLitPrograms] = {0, 0, 0, 0};
    GLuint particle_program_ = 0;
    GpuMesh meshes_[kPrimitiveCount][kDetailCount];  // flat primitives have only the full one
    GLuint instance_buffer_ = 0, particle_buffer_ = 0, particle_vao_ = 0;
    std::vector<Item> items_;
    struct Caster {
        const BlobShadow* shadow;
        glm::vec3 position;
    };
    std::vector<Caster> casters_;
    std::vector<glm::mat4> inverses_;  // of the items' matrices, worked out as the shadows need them
    std::vector<ShadowDisc> shadow_discs_;
    std::unique_ptr<ShadowPass> shadow_pass_;
    std::vector<float> instance_data_, particle_data_;
    bool warned_no_camera_ = false;
    // A software renderer (llvmpipe) bins the draws it is given on the calling thread
    // and shades them on its own threads only once they are flushed: handed over
    // after each draw, the first are shaded while the next are binned and the UI
    // is laid out (the storm of sphere bursts draws 15% faster on two cores).
    bool hand_over_each_draw_ = false;
    bool shadows_on_ = true;
    std::vector<std::string> warned_meshes_;  // unknown mesh names, each warned about once
};

}  // namespace tamburo

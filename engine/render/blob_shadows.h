#pragma once
// The round soft shadows of objects with a BlobShadow (engine/scene/blob_shadow.h):
// the ground under each is found among the meshes the frame draws, by a ray
// straight down against their boxes, and a dark disc with a soft edge is laid
// on it, drawn over the solid meshes and under the see-through ones.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/meshes.h"

namespace tamburo {

class BlobShadow;

struct ShadowDisc {
    glm::vec3 centre;
    float radius;
    glm::vec3 normal;  // of the ground it lies on
    float alpha;       // of its middle
};

// Where a ray straight down from `origin` first meets the top of the box of
// `mesh` placed by the matrix whose inverse is `inverse`, within `max_distance`:
// the distance down and the face's normal. Faces turned away from the sky do
// not count, and neither does a box the origin is inside.
bool ground_below(const glm::mat4& inverse, Primitive mesh, const glm::vec3& origin, float max_distance,
                  float& distance, glm::vec3& normal);

// The disc of `shadow` on ground at `point` (its normal `normal`) when the
// object stands `height` above it; its alpha is 0 at the shadow's full height.
ShadowDisc shadow_disc(const BlobShadow& shadow, const glm::vec3& point, const glm::vec3& normal, float height);

class ShadowPass {
public:
    // Needs a current GL context; `quad` is the renderer's square mesh (1 across in x and y).
    ShadowPass(GLuint quad_vertices, GLuint quad_indices, GLsizei quad_index_count);
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;
    bool ok() const { return program_ != 0; }

    // Draws the discs in one instanced call, depth-tested against what is drawn, without writing depth.
    void draw(const std::vector<ShadowDisc>& discs, const glm::mat4& view_projection, const glm::vec3& camera_position,
              const glm::vec3& camera_forward, const glm::vec2& fog_range);

private:
    GLuint program_ = 0, vao_ = 0, buffer_ = 0;
    GLsizei index_count_ = 0;
    std::vector<float> data_;
};

}  // namespace tamburo

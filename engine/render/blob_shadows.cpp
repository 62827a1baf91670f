/*
 * Finds the ground under an object, turns that hit into a soft dark disc and draws a batch of
 * discs in one instanced call. ground_below gives a distance and a normal, shadow_disc takes a
 * ground point, normal and height and settles radius and alpha, and ShadowPass::draw packs the
 * discs into a per-instance buffer that the vertex shader spreads over the renderer's square. The
 * first two are plain arithmetic, while ShadowPass needs a current GL context from its
 * construction to its destruction.
 */
#include "engine/render/blob_shadows.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/render/shader.h"
#include "engine/scene/blob_shadow.h"

namespace tamburo {

namespace {

// The disc lies on its ground's plane, lifted off it a little against flicker,
// and fades into the fog as the meshes do.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_corner;
layout(location = 1) in vec4 i_centre_radius;
layout(location = 2) in vec4 i_normal_alpha;
uniform mat4 u_view_projection;
uniform vec3 u_camera_position;
uniform vec3 u_camera_forward;
uniform vec2 u_fog_range;
out vec2 v_uv;
out float v_alpha;
void main() {
    vec3 n = i_normal_alpha.xyz;
    vec3 across = abs(n.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 t = normalize(cross(n, across));
    vec3 b = cross(n, t);
    float r = i_centre_radius.w;
    vec3 world = i_centre_radius.xyz + n * 0.02 + (t * a_corner.x + b * a_corner.y) * (2.0 * r);
    v_uv = a_corner.xy * 2.0;
    float fog = clamp((dot(world - u_camera_position, u_camera_forward) - u_fog_range.x) /
                      (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
    v_alpha = i_normal_alpha.w * (1.0 - fog * fog);
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// The square's corners reach 1 in v_uv on each axis, so length(v_uv) is 1 at the disc's radius.
// The shadow is full out to 0.45 of it, then falls smoothly to nothing, and the corners beyond are
// discarded.
const char* kShadowFragment = R"(
in vec2 v_uv;
in float v_alpha;
out vec4 o_colour;
void main() {
    float a = v_alpha * (1.0 - smoothstep(0.45, 1.0, length(v_uv)));
    if (a < 0.004) discard;
    o_colour = vec4(0.0, 0.0, 0.0, a);
}
)";

// Centre, radius, normal, alpha: the order draw() packs them in and the two vec4 attributes read
// them in. All three places must change together.
constexpr int kDiscFloats = 8;
// The shadow of an object at its full height is this much smaller than on the ground.
constexpr float kShrinkAtHeight = 0.45f;
// Faces steeper than this (their normal's y) are walls, not ground.
constexpr float kGroundNormalY = 0.3f;

}  // namespace

// A slab test in the mesh's own space. The direction is left unnormalised, so distances stay in
// world units: for a cube scaled to 2 at the world's origin and a ray from y = 5, o.y is 2.5 and
// d.y is -0.5, and the top is met at (0.5 - 2.5) / -0.5 = 4. Use the outputs only when it returns
// true, as normal may be overwritten before a steep face is refused.
bool ground_below(const glm::mat4& inverse, Primitive mesh, const glm::vec3& origin, float max_distance,
                  float& distance, glm::vec3& normal) {
    Vec3 lo, hi;
    primitive_bounds(mesh, lo, hi);
    const glm::vec3 o = glm::vec3(inverse * glm::vec4(origin, 1));
    const glm::vec3 d = glm::vec3(inverse * glm::vec4(0, -1, 0, 0));
    const float low[3] = {lo.x, lo.y, lo.z}, high[3] = {hi.x, hi.y, hi.z};
    // The slabs of the box, in its own space: the ray's parameter is the same in the world.
    float enter = 0, leave = max_distance;
    int face = -1;
    float face_sign = 0;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, else the axis sets no limit. This also keeps a zero out of the divisions below.
        if (std::fabs(d[a]) < 1e-8f) {
            if (o[a] < low[a] || o[a] > high[a]) return false;
            continue;
        }
        // Going down an axis the ray enters through the high face (its normal along +axis).
        const bool falling = d[a] < 0;
        const float t0 = ((falling ? high[a] : low[a]) - o[a]) / d[a];
        const float t1 = ((falling ? low[a] : high[a]) - o[a]) / d[a];
        const float sign = falling ? 1.0f : -1.0f;
        if (t0 > enter) {
            enter = t0;
            face = a;
            face_sign = sign;
        }
        leave = std::min(leave, t1);
        // Only strictly greater fails, so a box of no thickness, where t0 equals t1, can still be
        // hit.
        if (enter > leave) return false;
    }
    if (face < 0) return false;  // the origin is inside the box
    glm::vec3 local_normal(0);
    local_normal[face] = face_sign;
    // The transposed inverse keeps the normal perpendicular to its face under uneven scale, where
    // the plain matrix would tilt it.
    normal = glm::normalize(glm::transpose(glm::mat3(inverse)) * local_normal);
    if (normal.y < kGroundNormalY) return false;
    distance = enter;
    return true;
}

// Example: at half the shadow's height up is 0.5, so the radius shrinks to 0.775 of its full size
// and the alpha to a quarter of the darkness. A shadow height of zero or less gives alpha 0.
ShadowDisc shadow_disc(const BlobShadow& shadow, const glm::vec3& point, const glm::vec3& normal, float height) {
    const float up = shadow.height > 0 ? std::clamp(height / shadow.height, 0.0f, 1.0f) : 1.0f;
    const float fade = 1 - up;
    return {point, shadow.radius * (1 - kShrinkAtHeight * up), normal,
            std::clamp(shadow.darkness, 0.0f, 1.0f) * fade * fade};
}

ShadowPass::ShadowPass(GLuint quad_vertices, GLuint quad_indices, GLsizei quad_index_count)
    : index_count_(quad_index_count) {
    std::string why;
    program_ = build_program(kShadowVertex, kShadowFragment, why);
    if (!program_) {
        Log::error("renderer's shadow shader: " + why);
        // buffer_ and vao_ stay 0 here; draw() then does nothing, and GL ignores zeros when
        // deleting.
        return;
    }
    glGenBuffers(1, &buffer_);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_indices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, MeshData::kFloatsPerVertex * sizeof(float), nullptr);
    // Each glVertexAttribPointer keeps the array buffer bound at its call, so the square's must be
    // bound for attribute 0 and this one before attributes 1 and 2.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        // Advances once per disc instead of once per vertex.
        glVertexAttribDivisor(a, 1);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kDiscFloats * sizeof(float),
                              reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
    }
    glBindVertexArray(0);
}

ShadowPass::~ShadowPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &buffer_);
    glDeleteProgram(program_);
}

void ShadowPass::draw(const std::vector<ShadowDisc>& discs, const glm::mat4& view_projection,
                      const glm::vec3& camera_position, const glm::vec3& camera_forward, const glm::vec2& fog_range) {
    if (!program_ || discs.empty()) return;
    data_.clear();
    for (const auto& d : discs)
        data_.insert(data_.end(),
                     {d.centre.x, d.centre.y, d.centre.z, d.radius, d.normal.x, d.normal.y, d.normal.z, d.alpha});
    glUseProgram(program_);
    auto uniform = [&](const char* name) { return glGetUniformLocation(program_, name); };
    glUniformMatrix4fv(uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniform3fv(uniform("u_camera_position"), 1, glm::value_ptr(camera_position));
    glUniform3fv(uniform("u_camera_forward"), 1, glm::value_ptr(camera_forward));
    glUniform2f(uniform("u_fog_range"), fog_range.x, fog_range.y);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Discs test depth but do not write it, so overlapping ones blend. Writing is turned on again
    // below, as a later depth clear would otherwise have no effect; the culling and depth function
    // set here are left as they are.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glDrawElementsInstanced(GL_TRIANGLES, index_count_, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(discs.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace tamburo

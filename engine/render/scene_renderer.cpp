#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/particles/particle_system.h"
#include "engine/render/blob_shadows.h"
#include "engine/render/poses.h"
#include "engine/render/quality.h"
#include "engine/render/shader.h"
#include "engine/render/textures.h"
#include "engine/scene/blob_shadow.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_renderer.h"

namespace tamburo {

namespace {

// Light and fog are worked out per vertex: llvmpipe, the software renderer,
// spends most of a frame shading pixels, and its cost grows with every value
// handed from vertex to pixel; on these flat-coloured shapes light that varies
// over a face is all but invisible. The pixel gets the lit colour (the faint
// highlight added in) and the fog's depth along the view, which is linear
// over a face and so exact between vertices; it squares it. A solid mesh
// hands the fog's depth over in its colour's alpha (one value fewer a pixel);
// see-through ones (SEE_THROUGH) keep their alpha and hand it over apart.
// Textured meshes have programs of their own (TEXTURED), so that plain ones
// skip the lookup.
const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec3 i_normal0;
layout(location = 8) in vec3 i_normal1;
layout(location = 9) in vec3 i_normal2;
layout(location = 10) in vec4 i_colour;
layout(location = 11) in vec4 i_params;
uniform mat4 u_view_projection;
uniform vec3 u_camera_position;
uniform vec3 u_camera_forward;
uniform vec3 u_light_direction;
uniform vec3 u_light_colour;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec2 u_fog_range;
#ifdef TEXTURED
out vec2 v_uv;
#endif
out vec4 v_tint;
#ifdef SEE_THROUGH
out float v_fog;
#endif
void main() {
    vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
    vec3 to_camera = u_camera_position - world.xyz;
    v_tint = i_colour;
    if (i_params.x < 0.5) {
        vec3 n = normalize(mat3(i_normal0, i_normal1, i_normal2) * a_normal);
        // Seen from behind (a floor from below), a face is lit as its back.
        if (dot(n, to_camera) < 0.0) n = -n;
        float diffuse = max(dot(n, u_light_direction), 0.0);
        vec3 ambient = mix(u_ground_ambient, u_sky_ambient, 0.5 + 0.5 * n.y);
        vec3 h = normalize(u_light_direction + normalize(to_camera));
        float specular = pow(max(dot(n, h), 0.0), 24.0) * 0.1;
        v_tint.rgb = i_colour.rgb * (ambient + u_light_colour * diffuse) + u_light_colour * specular;
    }
    float fog = (dot(-to_camera, u_camera_forward) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x);
#ifdef SEE_THROUGH
    v_fog = fog;
#else
    v_tint.a = fog;
#endif
#ifdef TEXTURED
    v_uv = a_uv;
#endif
    gl_Position = u_view_projection * world;
}
)";

// The fog value is clamped here and not per vertex, so that it stays linear across a face. The
// lower bound matters because the value is squared: in front of the fog's start it is negative,
// and -0.5 would otherwise give 0.25 of fog. A solid mesh takes alpha 1 because its tint's alpha
// holds the fog.
const char* kLitFragment = R"(
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
in vec4 v_tint;
#ifdef SEE_THROUGH
in float v_fog;
#endif
uniform vec3 u_fog_colour;
out vec4 o_colour;
void main() {
#ifdef SEE_THROUGH
    vec4 colour = v_tint;
    float fog = clamp(v_fog, 0.0, 1.0);
#else
    vec4 colour = vec4(v_tint.rgb, 1.0);
    float fog = clamp(v_tint.a, 0.0, 1.0);
#endif
#ifdef TEXTURED
    colour *= texture(u_texture, v_uv);
#endif
    o_colour = vec4(mix(colour.rgb, u_fog_colour, fog * fog), colour.a);
}
)";

// The quad is spread along the camera's right and up axes, so it faces the view however the camera
// turns. A corner at 0.5 becomes 1 in v_uv, which puts the rim of the fragment shader's disc at
// the middle of the quad's edges.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_corner;
layout(location = 1) in vec4 i_centre_size;
layout(location = 2) in vec4 i_colour;
uniform mat4 u_view_projection;
uniform vec3 u_camera_right;
uniform vec3 u_camera_up;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    vec3 world = i_centre_size.xyz + (u_camera_right * a_corner.x + u_camera_up * a_corner.y) * i_centre_size.w;
    v_uv = a_corner.xy * 2.0;
    v_colour = i_colour;
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// Cuts a soft disc out of the quad: full alpha up to 0.55 of the radius, fading to nothing at 1,
// with the brightness falling from 1.15 at the centre to 0.85 at the rim.
const char* kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_colour;
out vec4 o_colour;
void main() {
    float d = length(v_uv);
    float alpha = v_colour.a * (1.0 - smoothstep(0.55, 1.0, d));
    if (alpha < 0.01) discard;
    o_colour = vec4(v_colour.rgb * (1.15 - 0.3 * d), alpha);
}
)";

// Per instance: model matrix (16), normal matrix (9), colour (4), flags (4).
constexpr int kInstanceFloats = 33;
// 33 floats of 4 bytes make 132 bytes an instance. The layout is written in draw_items() and read
// back by the offsets in bind_instances(), so the two must change together.
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
// Centre (3), size (1) and colour (4), in the order gather() appends them.
constexpr int kParticleFloats = 8;

const glm::vec3 kLightColour{0.78f, 0.75f, 0.69f};

// A round mesh is drawn with the fewest faces whose outline stays within this
// many pixels of the full mesh's.
constexpr float kOutlineTolerance = 0.5f;

// The coarsest detail at which a round part of `radius` (in the world), its
// nearest point `depth` along the view, keeps its outline; `pixels_per_unit`
// is the screen's pixels of one unit at depth 1.
Detail detail_for(Primitive p, float radius, float depth, float pixels_per_unit) {
    // A depth of zero or less means that the bounding sphere reaches the camera's plane or lies
    // behind it, where the division below would be meaningless.
    if (!has_details(p) || depth <= 0) return Detail::full;
    const float radius_px = radius * pixels_per_unit / depth;
    // Even the full mesh strays a little from a true circle, so only the additional error counts.
    // A radius of 0.5 at depth 10 with 935 pixels per unit is about 47 pixels, so a coarser mesh
    // may be off by about 0.011 of the radius more than the full one.
    const float allowed = outline_error(p, Detail::full) * radius_px + kOutlineTolerance;
    // Coarsest first, so the first that passes is the cheapest that will do.
    for (Detail d : {Detail::low, Detail::medium})
        if (outline_error(p, d) * radius_px <= allowed) return d;
    return Detail::full;
}

// The sun stands high over the viewer's left shoulder, whichever way the camera
// turns (only its heading counts, so looking up or down leaves the ground's light
// alone): what the player looks at is lit, never seen against the light.
glm::vec3 towards_light(Vec3 camera_forward) {
    glm::vec3 ahead{camera_forward.x, 0, camera_forward.z};
    // A camera looking straight up or down has no heading to normalize; +z stands in for it.
    if (glm::length(ahead) < 1e-4f) ahead = {0, 0, 1};
    ahead = glm::normalize(ahead);
    const glm::vec3 right{ahead.z, 0, -ahead.x};  // +x when looking along +z
    // The vector points from the scene to the light, as the shader's dot product with the normal
    // expects. For a camera looking along +z it is about (-0.30, 0.84, -0.45): left, high and
    // behind.
    return glm::normalize(glm::vec3(0, 0.85f, 0) - ahead * 0.45f - right * 0.3f);
}

glm::vec3 to_glm(Vec3 v) { return {v.x, v.y, v.z}; }
// glm's constructor takes w first.
glm::quat to_glm(Quat q) { return glm::quat(q.w, q.x, q.y, q.z); }

// Builds the formula given at PoseOffset. The rightmost matrix acts first: move the pivot to the
// origin, scale, rotate, then move back with the offset added.
glm::mat4 pose_matrix(const PoseOffset& o) {
    if (o.identity()) return glm::mat4(1);
    const glm::vec3 pivot = to_glm(o.pivot);
    return glm::translate(glm::mat4(1), pivot + to_glm(o.offset)) * glm::mat4_cast(to_glm(o.rotation)) *
           glm::scale(glm::mat4(1), to_glm(o.scale)) * glm::translate(glm::mat4(1), -pivot);
}

// False when the name is no known mesh; callers read p only after true.
bool mesh_of(const MeshRenderer& r, Primitive& p) { return primitive_from_name(r.mesh, p); }

// The pose a model shows: its animator's state, else the clip it plays, else
// what its parameters say (animators without a state graph).
bool pose_source(const Object& o, const Time& time, PoseKind& kind, float& t) {
    // A live Animator settles the matter, even when it names no pose: an Animation on the same
    // object is then not asked. When the function returns false, kind and t are left as they were.
    if (auto* a = o.get_component<Animator>(); a && a->is_live()) {
        if (!a->pose().empty()) {
            kind = pose_kind(a->pose());
            t = a->state_time();
            return true;
        }
        kind = PoseKind::idle;
        // The first parameter that is set wins, so the order is one of priority: with both "dead"
        // and "walk" true the model lies dead. An animator with a graph but no pose name stays
        // idle.
        if (!a->has_graph())
            for (const char* p : {"dead", "attack", "roll", "jump", "run", "walk"})
                if (a->has_parameter(p) && a->get_bool(p)) {
                    kind = pose_kind(p);
                    break;
                }
        // No state time is at hand here, so the pose runs on the scene's clock.
        t = static_cast<float>(time.time);
        return true;
    }
    if (auto* an = o.get_component<Animation>(); an && an->is_live() && an->is_playing()) {
        kind = pose_kind(an->playing());
        t = an->playing_time();
        return true;
    }
    return false;
}

// The pose sits between rotation and scale, so its pivot and offset are measured in units the
// object's own scale has not stretched. Children are multiplied onto the result and so follow the
// pose.
glm::mat4 local_matrix(const Object& o, const glm::mat4& pose) {
    return glm::translate(glm::mat4(1), to_glm(o.local_position())) * glm::mat4_cast(to_glm(o.local_rotation())) *
           pose * glm::scale(glm::mat4(1), to_glm(o.local_scale()));
}

void grow(Vec3& min, Vec3& max, const glm::vec3& p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// Adds the drawn meshes of o's subtree (placed by m) to the box; notes a "Body" part.
void model_bounds(const Object& o, const glm::mat4& m, Vec3& min, Vec3& max, bool& any, bool& has_body) {
    // Only meshes that would be drawn count, by the same tests as in gather(), so hidden helpers
    // do not stretch the box.
    for (auto* r : o.get_components<MeshRenderer>()) {
        Primitive p;
        if (!r->is_live() || !r->visible || !mesh_of(*r, p)) continue;
        Vec3 lo, hi;
        primitive_bounds(p, lo, hi);
        // Each bit of c picks one axis: 5 is binary 101 and gives hi.x, lo.y, hi.z. All eight
        // corners are needed because m may rotate the box.
        for (int c = 0; c < 8; ++c) {
            const glm::vec4 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z, 1};
            const glm::vec3 q = glm::vec3(m * corner);
            // The first corner starts the box. Starting from zero would pull the origin into
            // models that do not reach it. With no drawn mesh, min and max stay as the caller
            // passed them.
            if (!any) min = max = {q.x, q.y, q.z};
            any = true;
            grow(min, max, q);
        }
    }
    for (auto* child : o.children()) {
        if (!child->active_self()) continue;
        // Only the name counts, so a "Body" without a mesh, grouping other parts, carries the
        // motion too. The model's root itself is not tested.
        if (part_from_name(child->name) == Part::body) has_body = true;
        // Children are placed without their poses, so the box stays steady while the parts move.
        model_bounds(*child, m * local_matrix(*child, glm::mat4(1)), min, max, any, has_body);
    }
}

// What a model hands down to its parts: they all move by its pose and its clock, and are given its
// height. A nested object with a pose source of its own replaces it for its subtree.
struct PoseContext {
    PoseKind kind;
    float t;
    float model_height;
};

// Planes of the view volume, for skipping what the camera cannot see.
struct Frustum {
    // The normals point inwards: a point inside the view has a distance of zero or more to all
    // six.
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& vp) {
        // glm stores columns; transposed, m[i] is row i of the matrix. A point is in view when -w
        // <= x, y, z <= w in clip space, and each of these limits is the w row plus or minus
        // another row.
        const glm::mat4 m = glm::transpose(vp);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        // With normals of unit length the plane equation gives true distances, which sees() can
        // compare with a radius.
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool sees(const glm::vec3& centre, float radius) const {
        // Rejects a sphere only when it lies wholly outside one plane. One near a corner of the
        // view may pass although it is out of sight, which costs a draw but never loses a visible
        // object.
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace

// The camera's values for one frame, worked out once in camera_view() and shared by culling,
// detail choice and both draw passes.
struct SceneRenderer::View {
    glm::mat4 view_projection;
    glm::vec3 position, forward, right, up;
    float far_clip;
    float pixels_per_unit;  // on the screen, of one unit across at depth 1
    Color sky;
};

struct SceneRenderer::Item {
    glm::mat4 model;
    Color colour;
    Primitive mesh;
    Detail detail;
    GLuint texture;
    bool unlit;
    bool mirrored;   // a negative scale turns the triangles' winding round
    float distance;  // from the camera, for see-through items
    glm::vec3 centre;
    float reach;  // of the mesh from its centre, in the world
    int caster;   // the shadow caster whose object it is part of, or -1
    // Decides the sort order, the batching, the blend state and the program. A colour of alpha
    // 0.9995 still counts as solid.
    bool see_through() const { return colour.a < 0.999f; }
    // What one draw call must have in common. Colour and unlit are left out because they travel
    // with each instance; mirrored is in because the winding is state of the whole call.
    bool alike(const Item& o) const {
        return mesh == o.mesh && detail == o.detail && texture == o.texture && mirrored == o.mirrored;
    }
};

SceneRenderer::SceneRenderer() {
    std::string why;
    bool built = true;
    for (int i = 0; i < kLitPrograms && built; ++i) {
        const std::string defines =
            std::string(i & 1 ? "#define TEXTURED\n" : "") + (i & 2 ? "#define SEE_THROUGH\n" : "");
        lit_programs_[i] = build_program((defines + kLitVertex).c_str(), (defines + kLitFragment).c_str(), why);
        built = lit_programs_[i] != 0;
    }
    if (built) particle_program_ = build_program(kParticleVertex, kParticleFragment, why);
    if (!built || !particle_program_) {
        Log::error("renderer shaders: " + why);
        return;
    }
    glGenBuffers(1, &instance_buffer_);
    glGenBuffers(1, &particle_buffer_);
    upload_meshes();
    const GpuMesh& quad = gpu_mesh(Primitive::quad, Detail::full);
    shadow_pass_ = std::make_unique<ShadowPass>(quad.vertices, quad.indices, quad.index_count);
    hand_over_each_draw_ = is_software_renderer(gl_renderer_name());
    ok_ = true;
}

SceneRenderer::~SceneRenderer() {
    shadow_pass_.reset();
    for (auto& details : meshes_)
        for (auto& m : details) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vertices);
            glDeleteBuffers(1, &m.indices);
        }
    glDeleteVertexArrays(1, &particle_vao_);
    glDeleteBuffers(1, &instance_buffer_);
    glDeleteBuffers(1, &particle_buffer_);
    for (GLuint p : lit_programs_) glDeleteProgram(p);
    glDeleteProgram(particle_program_);
}

void SceneRenderer::upload_meshes() {
    const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
    for (int i = 0; i < kPrimitiveCount * kDetailCount; ++i) {
        const auto p = static_cast<Primitive>(i / kDetailCount);
        const auto d = static_cast<Detail>(i % kDetailCount);
        // Meshes without coarser versions fill the full slot only; gpu_mesh() sends other requests
        // for them back to it.
        if (d != Detail::full && !has_details(p)) continue;
        const MeshData data = make_mesh(p, d);
        GpuMesh& m = meshes_[i / kDetailCount][i % kDetailCount];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.indices);
        // Bound while the vertex array is bound, which remembers it; the draw calls rely on that
        // for their indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.index_count = static_cast<GLsizei>(data.indices.size());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        // Their pointers are left to bind_instances(), since they change with the batch.
        for (GLuint a = 3; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    // Particles: the quad's corners, then centre, size and colour per particle.
    const GpuMesh& quad = gpu_mesh(Primitive::quad, Detail::full);
    glGenVertexArrays(1, &particle_vao_);
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad.vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.indices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    // Attribute 0 keeps the quad's buffer: a pointer call records the buffer bound at that moment.
    // The pointers below stay valid when draw_particles() refills this buffer, as its name does
    // not change.
    glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                              reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
    }
    glBindVertexArray(0);
}

const SceneRenderer::GpuMesh& SceneRenderer::gpu_mesh(Primitive p, Detail d) const {
    // Slot 0 has to be that of Detail::full, the one slot upload_meshes() fills for meshes without
    // details.
    return meshes_[static_cast<int>(p)][has_details(p) ? static_cast<int>(d) : 0];
}

// Points the mesh's instance attributes at the instance buffer from `first_instance` on
// (OpenGL ES 3.0 has no base-instance draws).
void SceneRenderer::bind_instances(const GpuMesh& mesh, std::size_t first_instance) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    // For the tenth item onwards, first_instance 9, the base is 9 * 132 = 1188 bytes, and that
    // item's colour starts 25 floats further on, at 1288.
    const std::size_t base = first_instance * kInstanceStride;
    auto at = [&](std::size_t floats) { return reinterpret_cast<void*>(base + floats * sizeof(float)); };
    // A matrix attribute takes one location per column: 3 to 6 for the model, 7 to 9 for the
    // normals.
    for (GLuint c = 0; c < 4; ++c) glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(4 * c));
    for (GLuint c = 0; c < 3; ++c) glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride, at(16 + 3 * c));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(25));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(29));
}

void SceneRenderer::draw(Scene& scene, int width, int height, TextureCache& textures, FrameStats& stats) {
    glViewport(0, 0, width, height);
    Camera* camera = ok_ ? Camera::showing(scene) : nullptr;
    stats.camera = camera != nullptr;
    if (!camera) {
        if (!warned_no_camera_ && ok_)
            Log::warning("scene \"" + scene.name() + "\" has no live camera: only its UI is drawn");
        warned_no_camera_ = true;
        glClearColor(0.08f, 0.08f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    warned_no_camera_ = false;

    const View view = camera_view(*camera, width, height);
    gather(scene, view, textures);
    sort_items();
    find_shadows();
    // The sky is the clear colour: nothing is drawn for it.
    glClearColor(view.sky.r, view.sky.g, view.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_items(view, stats);
    draw_particles(view, stats);

    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
}

SceneRenderer::View SceneRenderer::camera_view(const Camera& camera, int width, int height) const {
    // The game's space has +z forward; GL's eye space looks down -z.
    View v;
    const Object& eye = camera.object();
    v.position = to_glm(eye.position());
    v.forward = to_glm(eye.forward());
    v.right = to_glm(eye.right());
    v.up = to_glm(eye.up());
    const glm::mat4 camera_world = glm::translate(glm::mat4(1), v.position) * glm::mat4_cast(to_glm(eye.rotation()));
    // Flipping z joins the two conventions, but it also mirrors the picture, which is why
    // draw_items() takes clockwise faces as the front.
    const glm::mat4 view = glm::scale(glm::mat4(1), {1, 1, -1}) * glm::inverse(camera_world);
    // At least 1, so that a window of no height does not divide by zero.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    // Zero or negative clip distances would break the perspective matrix, and so would a far plane
    // at the near one; these limits keep the two apart.
    const float near_clip = std::max(camera.near_clip, 0.001f);
    v.far_clip = std::max(camera.far_clip, near_clip * 2);
    const glm::mat4 projection =
        glm::perspective(glm::radians(std::clamp(camera.field_of_view, 1.0f, 179.0f)), aspect, near_clip, v.far_clip);
    v.view_projection = projection * view;
    // The field of view is the vertical one, so the height decides: 1080 pixels at 60 degrees give
    // 540 / 0.577, about 935.
    v.pixels_per_unit = 0.5f * static_cast<float>(height) /
                        std::tan(0.5f * glm::radians(std::clamp(camera.field_of_view, 1.0f, 179.0f)));
    v.sky = camera.background;
    return v;
}

// Warns once per mesh name, not per object; gather() gets here anew each frame for as long as the
// name is wrong.
void SceneRenderer::warn_unknown_mesh(const Object& o, const std::string& mesh) {
    if (std::find(warned_meshes_.begin(), warned_meshes_.end(), mesh) != warned_meshes_.end()) return;
    warned_meshes_.push_back(mesh);
    Log::warning("MeshRenderer on \"" + o.path() + "\": no mesh \"" + mesh +
                 "\" (cube, sphere, capsule, cylinder or plane)");
}

// What is drawn, walking the tree so that poses reach the parts; what the camera
// cannot see is left out.
void SceneRenderer::gather(Scene& scene, const View& view, TextureCache& textures) {
    items_.clear();
    particle_data_.clear();
    casters_.clear();
    const Frustum frustum(view.view_projection);
    const Time& time = scene.time();
    auto add_particles = [&](const ParticleSystem& ps) {
        for (const auto& p : ps.particles()) {
            const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0;
            particle_data_.insert(particle_data_.end(), {p.position.x, p.position.y, p.position.z, p.size, ps.color.r,
                                                         ps.color.g, ps.color.b, ps.color.a * (1 - life * life)});
        }
    };
    auto visit = [&](auto&& self, const Object& o, const glm::mat4& parent, const PoseContext* ctx,
                     int caster) -> void {
        if (!o.active_in_hierarchy()) return;
        if (auto* shadow = o.get_component<BlobShadow>(); shadow && shadow->is_live()) {
            caster = static_cast<int>(casters_.size());
            casters_.push_back({shadow, to_glm(o.position())});
        }
        PoseContext own{};
        glm::mat4 pose(1);
        PoseKind kind;
        float t = 0;
        if (pose_source(o, time, kind, t)) {
            Vec3 min, max;
            bool any = false, has_body = false;
            model_bounds(o, glm::scale(glm::mat4(1), to_glm(o.local_scale())), min, max, any, has_body);
            own = {kind, t, max.y - min.y};
            ctx = &own;
            pose = pose_matrix(model_pose(kind, t, min, max, has_body));
        } else if (ctx) {
            if (Part part = part_from_name(o.name); part != Part::none) {
                float half = 0.5f;
                Primitive p;
                if (auto* r = o.get_component<MeshRenderer>(); r && mesh_of(*r, p)) {
                    Vec3 lo, hi;
                    primitive_bounds(p, lo, hi);
                    half = hi.y;
                }
                pose = pose_matrix(
                    part_pose(ctx->kind, part, ctx->t, half * std::fabs(o.local_scale().y), ctx->model_height));
            }
        }
        const glm::mat4 world = parent * local_matrix(o, pose);
        for (const auto& c : o.components()) {
            if (!c->is_live()) continue;
            if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
                Primitive p;
                if (!r->visible) continue;
                if (!mesh_of(*r, p)) {
                    warn_unknown_mesh(o, r->mesh);
                    continue;
                }
                Vec3 lo, hi;
                primitive_bounds(p, lo, hi);
                const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                              glm::length(glm::vec3(world[2]))});
                const float reach = scale * std::sqrt(hi.x * hi.x + hi.y * hi.y + hi.z * hi.z);
                const glm::vec3 centre(world[3]);
                if (!frustum.sees(centre, reach)) continue;
                // Judged at its nearest point, so that no part of it is coarser than it may be.
                const float depth = glm::dot(centre - view.position, view.forward) - reach;
                const Detail detail = detail_for(p, round_radius(p) * scale, depth, view.pixels_per_unit);
                items_.push_back({world, r->color, p, detail, textures.get(r->texture), r->unlit,
                                  glm::determinant(glm::mat3(world)) < 0, glm::length(centre - view.position), centre,
                                  reach, caster});
            } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
                add_particles(*ps);
            }
        }
        for (auto* child : o.children()) self(self, *child, world, ctx, caster);
    };
    for (auto* root : scene.roots()) visit(visit, *root, glm::mat4(1), nullptr, -1);
}

// Solid items grouped by mesh and texture, nearest first inside a group, and the
// floors (planes, which lie behind most of the rest) after the other solid meshes,
// so that the depth test turns away the pixels hidden behind what is already drawn;
// see-through items last, farthest first.
void SceneRenderer::sort_items() {
    auto group = [](Primitive p) { return p == Primitive::plane ? 1 : 0; };
    // Stable, so items that tie keep the order of the tree from frame to frame.
    std::stable_sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
        if (a.see_through() != b.see_through()) return !a.see_through();
        // Blending depends on order: a near pane must be mixed over what lies behind it. Mesh and
        // texture therefore do not count here.
        if (a.see_through()) return a.distance > b.distance;
        if (group(a.mesh) != group(b.mesh)) return group(a.mesh) < group(b.mesh);
        // These keys come before distance so that items which are alike() end up side by side;
        // draw_items() joins neighbours only.
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.detail != b.detail) return a.detail < b.detail;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        return a.distance < b.distance;
    });
}

// Each caster's ground: the nearest top face straight below it among the solid
// meshes drawn, its own left out. Boxes far to the side or wholly above the
// ray's start are passed over before any matrix is inverted.
void SceneRenderer::find_shadows() {
    shadow_discs_.clear();
    if (casters_.empty() || !shadows_on_) return;
    inverses_.assign(items_.size(), glm::mat4(0));
    for (std::size_t c = 0; c < casters_.size(); ++c) {
        const BlobShadow& shadow = *casters_[c].shadow;
        const glm::vec3 origin = casters_[c].position + glm::vec3(0, shadow.lift, 0);
        const float reach_down = shadow.height + shadow.lift;
        float best = reach_down;
        glm::vec3 best_normal(0, 1, 0);
        bool found = false;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Item& it = items_[i];
            if (it.caster == static_cast<int>(c) || it.see_through()) continue;
            const glm::vec3 off = it.centre - origin;
            if (off.x * off.x + off.z * off.z > it.reach * it.reach || it.centre.y - it.reach > origin.y ||
                it.centre.y + it.reach < origin.y - best)
                continue;
            if (inverses_[i][3][3] == 0) inverses_[i] = glm::inverse(it.model);
            float distance = 0;
            glm::vec3 normal;
            if (ground_below(inverses_[i], it.mesh, origin, best, distance, normal) && distance < best) {
                best = distance;
                best_normal = normal;
                found = true;
            }
        }
        if (!found) continue;
        const ShadowDisc disc =
            shadow_disc(shadow, origin - glm::vec3(0, best, 0), best_normal, std::max(0.0f, best - shadow.lift));
        if (disc.alpha > 0.004f) shadow_discs_.push_back(disc);
    }
}

void SceneRenderer::draw_items(const View& view, FrameStats& stats) {
    instance_data_.resize(items_.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        float* d = instance_data_.data() + i * kInstanceFloats;
        std::copy_n(glm::value_ptr(it.model), 16, d);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it.model)));
        std::copy_n(glm::value_ptr(normal), 9, d + 16);
        const float rest[8] = {it.colour.r, it.colour.g, it.colour.b, it.colour.a, it.unlit ? 1.0f : 0.0f, 0, 0, 0};
        std::copy_n(rest, 8, d + 25);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_data_.size() * sizeof(float)), instance_data_.data(),
                 GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Closed meshes show their outside only (a see-through one would otherwise blend
    // twice); the plane shows both sides. Meshes wind counter-clockwise seen from
    // outside, which the turn from the game's +z-forward space to GL's mirrors.
    glCullFace(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    const glm::vec3 light = towards_light({view.forward.x, view.forward.y, view.forward.z});
    const glm::vec3 sky_colour{view.sky.r, view.sky.g, view.sky.b};
    const glm::vec3 sky_ambient = glm::mix(sky_colour, glm::vec3(1), 0.55f) * 0.42f;
    const glm::vec3 ground_ambient{0.2f, 0.19f, 0.18f};
    for (GLuint program : lit_programs_) {
        glUseProgram(program);
        auto uniform = [&](const char* name) { return glGetUniformLocation(program, name); };
        glUniformMatrix4fv(uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(view.view_projection));
        glUniform3fv(uniform("u_camera_position"), 1, glm::value_ptr(view.position));
        glUniform3fv(uniform("u_camera_forward"), 1, glm::value_ptr(view.forward));
        glUniform3fv(uniform("u_light_direction"), 1, glm::value_ptr(light));
        glUniform3fv(uniform("u_light_colour"), 1, glm::value_ptr(kLightColour));
        glUniform3fv(uniform("u_sky_ambient"), 1, glm::value_ptr(sky_ambient));
        glUniform3fv(uniform("u_ground_ambient"), 1, glm::value_ptr(ground_ambient));
        glUniform3fv(uniform("u_fog_colour"), 1, glm::value_ptr(sky_colour));
        glUniform2f(uniform("u_fog_range"), view.far_clip * 0.35f, view.far_clip);
        if (GLint texture = uniform("u_texture"); texture >= 0) glUniform1i(texture, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    GLuint in_use = 0;

    bool blending = false;
    for (std::size_t first = 0; first < items_.size();) {
        // A batch: alike solid items in a row; every see-through item alone.
        std::size_t end = first + 1;
        if (!items_[first].see_through())
            while (end < items_.size() && !items_[end].see_through() && items_[end].alike(items_[first])) ++end;
        const Item& head = items_[first];
        if (head.mesh == Primitive::plane) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glFrontFace(head.mirrored ? GL_CCW : GL_CW);
        }
        if (head.see_through() && !blending) {
            // The shadows lie on the solid meshes, under whatever is see-through.
            draw_shadows(view, stats);
            in_use = 0;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        const bool see_through = head.see_through();
        if (const GLuint program = lit_programs_[(head.texture ? 1 : 0) + (see_through ? 2 : 0)]; program != in_use) {
            glUseProgram(program);
            in_use = program;
        }
        glBindTexture(GL_TEXTURE_2D, head.texture);
        const GpuMesh& mesh = gpu_mesh(head.mesh, head.detail);
        bind_instances(mesh, first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(end - first));
        ++stats.scene_draw_calls;
        if (hand_over_each_draw_) glFlush();
        stats.triangles += mesh.index_count / 3 * static_cast<int>(end - first);
        first = end;
    }
    if (!blending) draw_shadows(view, stats);
    stats.objects = static_cast<int>(items_.size());
}

void SceneRenderer::draw_shadows(const View& view, FrameStats& stats) {
    if (shadow_discs_.empty() || !shadow_pass_ || !shadow_pass_->ok()) return;
    shadow_pass_->draw(shadow_discs_, view.view_projection, view.position, view.forward,
                       {view.far_clip * 0.35f, view.far_clip});
    ++stats.scene_draw_calls;
    stats.shadows = static_cast<int>(shadow_discs_.size());
}

// Relies on draw_items() having run just before, with the depth test left on, so solid objects
// hide the particles behind them.
void SceneRenderer::draw_particles(const View& view, FrameStats& stats) {
    if (particle_data_.empty()) return;
    // The states are set again because the last item may have been solid and left culling on and
    // blending off.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles overlap a good deal; writing depth would let one quad cut into the next.
    glDepthMask(GL_FALSE);
    glUseProgram(particle_program_);
    auto uniform = [&](const char* name) { return glGetUniformLocation(particle_program_, name); };
    glUniformMatrix4fv(uniform("u_view_projection"), 1, GL_FALSE, glm::value_ptr(view.view_projection));
    glUniform3fv(uniform("u_camera_right"), 1, glm::value_ptr(view.right));
    glUniform3fv(uniform("u_camera_up"), 1, glm::value_ptr(view.up));
    glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
    // Replaces the whole storage, so last frame's particles need no clearing.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_data_.size() * sizeof(float)), particle_data_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(particle_vao_);
    // Eight floats make one particle, so 800 floats draw 100 instances of the quad in a single
    // call.
    const auto count = static_cast<GLsizei>(particle_data_.size() / kParticleFloats);
    glDrawElementsInstanced(GL_TRIANGLES, gpu_mesh(Primitive::quad, Detail::full).index_count, GL_UNSIGNED_SHORT,
                            nullptr, count);
    ++stats.scene_draw_calls;
    stats.particles = count;
}

}  // namespace tamburo

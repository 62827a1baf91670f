#pragma once
// The primitive meshes, built once in code, unit sized and centred on the
// object's origin: cube 1 on a side, sphere 1 across, cylinder 1 tall along y
// and 1 across, capsule 1 tall and 0.5 across (the usual capsule's shape),
// plane 10 x 10 in x and z facing up.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tamburo {

// "sphere_coarse" is a sphere of few faces, for things that are small on the
// screen and many (the spheres of a burst): a software renderer shades every vertex.
enum class Primitive { cube, sphere, capsule, cylinder, plane, quad, sphere_coarse };
inline constexpr int kPrimitiveCount = 7;

// How finely a round primitive (sphere, capsule, cylinder) is divided. The
// renderer draws one that is small on the screen with fewer faces: a software
// renderer pays for every triangle, however few pixels it covers. Flat
// primitives look the same at every detail; "sphere_coarse" has fewer faces
// than the sphere at `low`, whatever the detail.
enum class Detail { full, medium, low };
inline constexpr int kDetailCount = 3;

// The primitive a MeshRenderer's mesh name stands for; false for an unknown name.
bool primitive_from_name(std::string_view name, Primitive& out);

struct MeshData {
    // Per vertex: position x y z, normal x y z, texture coordinate u v.
    static constexpr int kFloatsPerVertex = 8;
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;  // triangles
    Vec3 min, max;                       // bounds of the positions
};

// `quad` is the particles' camera-facing square, 1 across in x and y.
MeshData make_mesh(Primitive p, Detail detail = Detail::full);

// Whether the primitive has coarser meshes at all (the round ones).
bool has_details(Primitive p);
// How far the mesh's outline at that detail falls inside the true round shape
// at most, as a share of the radius of its round part.
float outline_error(Primitive p, Detail detail);
// The radius of the primitive's round part at scale 1 (0 for flat ones).
float round_radius(Primitive p);

// The box around a primitive, without building it.
void primitive_bounds(Primitive p, Vec3& min, Vec3& max);

}  // namespace tamburo

/*
 * Builds vertex and index arrays for a fixed set of shapes. make_mesh picks the divisions, then
 * either emits flat faces directly or describes half an outline from top to bottom and lets
 * revolve turn it about the y axis; both ways go through Builder, whose finish adds the bounds.
 * The other public functions answer from constants or from the same divisions without building
 * anything, so a change of shape in make_mesh has to be repeated in them.
 */
#include "engine/render/meshes.h"

#include <algorithm>
#include <cmath>

namespace tamburo {

namespace {

// How a round primitive is divided at each detail: segments around the y axis,
// rings from pole to pole of a sphere (a capsule's two caps have half as many
// each).
struct Divisions {
    int segments, rings;
};

// Full is handled after the switch. A sphere has (16 + 1) * (10 + 1) = 187 vertices at full and 9
// * 6 = 54 at low.
Divisions divisions(Detail d) {
    switch (d) {
        case Detail::medium:
            return {12, 8};
        case Detail::low:
            return {8, 5};
        case Detail::full:
            break;
    }
    return {16, 10};
}

struct Builder {
    MeshData mesh;

    // Returns the new vertex's index: after the first eight floats, 8 / 8 - 1 = 0. Indices have 16
    // bits, so a mesh can address at most 65536 vertices.
    std::uint16_t vertex(Vec3 p, Vec3 n, float u, float v) {
        mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        return static_cast<std::uint16_t>(mesh.vertices.size() / MeshData::kFloatsPerVertex - 1);
    }
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // Splits along the diagonal from a to c. The corners must follow the outline in order, because
    // that order decides which way both triangles face.
    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    // Needs at least one vertex: the bounds start from the first position, since starting from
    // zero would always take in the origin. The mesh is moved out, as a returned member would
    // otherwise be copied, so the Builder is used up.
    MeshData finish() {
        const auto& v = mesh.vertices;
        mesh.min = mesh.max = {v[0], v[1], v[2]};
        for (std::size_t i = 0; i < v.size(); i += MeshData::kFloatsPerVertex) {
            mesh.min = {std::fmin(mesh.min.x, v[i]), std::fmin(mesh.min.y, v[i + 1]), std::fmin(mesh.min.z, v[i + 2])};
            mesh.max = {std::fmax(mesh.max.x, v[i]), std::fmax(mesh.max.y, v[i + 1]), std::fmax(mesh.max.z, v[i + 2])};
        }
        return std::move(mesh);
    }
};

// One point of a profile turned about the y axis: radius, height and the
// profile's normal (outward, up).
struct ProfilePoint {
    float radius, y, normal_r, normal_y;
};

// A surface of revolution. Consecutive profile points at the same place (a
// sharp edge with two normals) make no band between them.
MeshData revolve(const std::vector<ProfilePoint>& profile, int segments) {
    Builder b;
    const auto rows = static_cast<int>(profile.size());
    float length = 0;
    std::vector<float> along(profile.size(), 0);
    // Distance along the profile up to each point, so that texture v follows the surface and not
    // the point count. The cylinder's steps of 0.5, 0, 1, 0 and 0.5 total 2 and give v = 0, 0.25,
    // 0.25, 0.75, 0.75, 1.
    for (int i = 1; i < rows; ++i) {
        length += std::hypot(profile[i].radius - profile[i - 1].radius, profile[i].y - profile[i - 1].y);
        along[i] = length;
    }
    std::vector<std::uint16_t> first(profile.size());
    for (int i = 0; i < rows; ++i) {
        const auto& p = profile[i];
        // Goes one past the last segment: the extra column lies on the first but has u = 1 instead
        // of 0. Sharing the first column would run the whole texture backwards across the last
        // segment.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / segments;
            const float c = std::cos(a), sn = std::sin(a);
            auto index = b.vertex({p.radius * c, p.y, p.radius * sn},
                                  Vec3{p.normal_r * c, p.normal_y, p.normal_r * sn}.normalized(),
                                  static_cast<float>(s) / segments, length > 0 ? along[i] / length : 0);
            if (s == 0) first[i] = index;
        }
    }
    for (int i = 0; i + 1 < rows; ++i) {
        // Exact comparison is enough here, because the cylinder writes its doubled rim points with
        // the same literals.
        if (profile[i].radius == profile[i + 1].radius && profile[i].y == profile[i + 1].y) continue;
        // Next to a pole (a point on the axis) half of each quad has no area: only the other half is kept.
        // (sin(pi) is not quite 0.)
        const bool from_pole = profile[i].radius < 1e-6f, to_pole = profile[i + 1].radius < 1e-6f;
        for (int s = 0; s < segments; ++s) {
            // a and a1 are on the upper row, b2 and b1 below them. At a top pole a and a1
            // coincide, at a bottom pole b1 and b2 do, and the triangle using both is the one left
            // out.
            const auto a = static_cast<std::uint16_t>(first[i] + s), b2 = static_cast<std::uint16_t>(first[i + 1] + s);
            const auto a1 = static_cast<std::uint16_t>(a + 1), b1 = static_cast<std::uint16_t>(b2 + 1);
            if (!from_pole) b.triangle(a, a1, b1);
            if (!to_pole) b.triangle(a, b1, b2);
        }
    }
    return b.finish();
}

// Part of a circle about (0, centre_y), from angle `from` to `to` (0 = straight
// up, pi = straight down).
void arc(std::vector<ProfilePoint>& out, float radius, float centre_y, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / steps;
        out.push_back({radius * std::sin(t), centre_y + radius * std::cos(t), std::sin(t), std::cos(t)});
    }
}

MeshData cube() {
    Builder b;
    // Each face: its normal and two axes along it.
    const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const auto& f : faces) {
        const Vec3 n = f[0], u = f[1], v = f[2];
        // su and sv are -1 or 1. In the table u x v = n for each face, so a, c, d, e go the same
        // way round on all six as seen from outside. Faces share no corners, since each needs its
        // own normal: 24 vertices in all.
        auto corner = [&](float su, float sv) { return n * 0.5f + u * (0.5f * su) + v * (0.5f * sv); };
        auto a = b.vertex(corner(-1, -1), n, 0, 1);
        auto c = b.vertex(corner(1, -1), n, 1, 1);
        auto d = b.vertex(corner(1, 1), n, 1, 0);
        auto e = b.vertex(corner(-1, 1), n, 0, 0);
        b.quad(a, c, d, e);
    }
    return b.finish();
}

MeshData plane() {
    Builder b;
    const Vec3 up{0, 1, 0};
    auto a = b.vertex({-5, 0, -5}, up, 0, 1);
    auto c = b.vertex({5, 0, -5}, up, 1, 1);
    auto d = b.vertex({5, 0, 5}, up, 1, 0);
    auto e = b.vertex({-5, 0, 5}, up, 0, 0);
    // The order a, e, d, c makes (e - a) x (d - a) point along +y, like the normal; a, c, d, e
    // would face down.
    b.quad(a, e, d, c);
    return b.finish();
}

MeshData quad() {
    Builder b;
    const Vec3 n{0, 0, -1};
    auto a = b.vertex({-0.5f, -0.5f, 0}, n, 0, 1);
    auto c = b.vertex({0.5f, -0.5f, 0}, n, 1, 1);
    auto d = b.vertex({0.5f, 0.5f, 0}, n, 1, 0);
    auto e = b.vertex({-0.5f, 0.5f, 0}, n, 0, 0);
    b.quad(a, c, d, e);
    return b.finish();
}

}  // namespace

// The whole name must match, capitals included. out is written only on success, so a caller's
// default survives an unknown name.
bool primitive_from_name(std::string_view name, Primitive& out) {
    struct Entry {
        std::string_view name;
        Primitive p;
    };
    static constexpr Entry kNames[] = {{"cube", Primitive::cube},
                                       {"sphere", Primitive::sphere},
                                       {"capsule", Primitive::capsule},
                                       {"cylinder", Primitive::cylinder},
                                       {"plane", Primitive::plane},
                                       {"quad", Primitive::quad},
                                       {"sphere_coarse", Primitive::sphere_coarse}};
    for (const auto& e : kNames)
        if (e.name == name) {
            out = e.p;
            return true;
        }
    return false;
}

// The spheres of a burst: hundreds at once, small and flying, where a facet
// does not show.
constexpr Divisions kCoarseSphere{6, 4};

MeshData make_mesh(Primitive p, Detail detail) {
    // The coarse sphere ignores the detail asked for: 6 segments by 4 rings make 36 triangles,
    // against 64 for a sphere at low.
    const Divisions d = p == Primitive::sphere_coarse ? kCoarseSphere : divisions(detail);
    std::vector<ProfilePoint> profile;
    switch (p) {
        case Primitive::cube:
            return cube();
        case Primitive::plane:
            return plane();
        case Primitive::quad:
            return quad();
        case Primitive::sphere:
        case Primitive::sphere_coarse:
            arc(profile, 0.5f, 0, 0, kPi, d.rings);
            break;
        case Primitive::capsule:
            // Two half circles with centres 0.5 apart. The straight side needs no points of its
            // own: revolve joins the last point of the upper cap to the first of the lower, and
            // both normals there are level.
            arc(profile, 0.25f, 0.25f, 0, kPi / 2, d.rings / 2);
            arc(profile, 0.25f, -0.25f, kPi / 2, kPi, d.rings / 2);
            break;
        case Primitive::cylinder:
            // Each rim stands twice, once with the cap's normal and once with the wall's, which
            // keeps the edge sharp. That leaves three bands, at 16 segments 16 + 32 + 16 = 64
            // triangles.
            profile = {{0, 0.5f, 0, 1},     {0.5f, 0.5f, 0, 1},   {0.5f, 0.5f, 1, 0},
                       {0.5f, -0.5f, 1, 0}, {0.5f, -0.5f, 0, -1}, {0, -0.5f, 0, -1}};
            break;
    }
    return revolve(profile, d.segments);
}

bool has_details(Primitive p) { return p == Primitive::sphere || p == Primitive::capsule || p == Primitive::cylinder; }

// Takes the larger of the errors around the axis and from pole to pole. For a sphere at full these
// are 1 - cos(pi / 16) = 0.019 and 1 - cos(pi / 20) = 0.012, so the result is 0.019.
float outline_error(Primitive p, Detail detail) {
    if (!has_details(p) && p != Primitive::sphere_coarse) return 0;
    const Divisions d = p == Primitive::sphere_coarse ? kCoarseSphere : divisions(detail);
    // A chord across an angle a lies 1 - cos(a / 2) of the radius inside the arc.
    const float around = 1 - std::cos(kPi / static_cast<float>(d.segments));
    // The wall is straight along y, so only the segments count.
    if (p == Primitive::cylinder) return around;
    // Halves the rings in whole numbers as make_mesh does: a capsule at low has 2 * (5 / 2) = 4
    // steps, not 5.
    const float steps = p == Primitive::capsule ? static_cast<float>(2 * (d.rings / 2)) : static_cast<float>(d.rings);
    return std::max(around, 1 - std::cos(kPi / (2 * steps)));
}

float round_radius(Primitive p) {
    switch (p) {
        case Primitive::sphere:
        case Primitive::sphere_coarse:
        case Primitive::cylinder:
            return 0.5f;
        case Primitive::capsule:
            return 0.25f;
        default:
            return 0;
    }
}

// The box of the true shape, which a rough mesh may not fill: the coarse sphere has no column at
// 90 degrees and reaches only 0.433 in z, where this gives 0.5.
void primitive_bounds(Primitive p, Vec3& min, Vec3& max) {
    switch (p) {
        case Primitive::plane:
            min = {-5, 0, -5}, max = {5, 0, 5};
            return;
        case Primitive::capsule:
            min = {-0.25f, -0.5f, -0.25f}, max = {0.25f, 0.5f, 0.25f};
            return;
        case Primitive::quad:
            min = {-0.5f, -0.5f, 0}, max = {0.5f, 0.5f, 0};
            return;
        default:
            min = {-0.5f, -0.5f, -0.5f}, max = {0.5f, 0.5f, 0.5f};
            return;
    }
}

}  // namespace tamburo

#include "engine/render/meshes.h"

#include <cmath>

namespace tamburo {

namespace {

constexpr int kSegments = 16;       // around the y axis
constexpr int kRings = 10;          // from pole to pole of a sphere
constexpr int kCoarseSegments = 8;  // the same for a coarse sphere
constexpr int kCoarseRings = 5;

struct Builder {
    MeshData mesh;

    std::uint16_t vertex(Vec3 p, Vec3 n, float u, float v) {
        mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        return static_cast<std::uint16_t>(mesh.vertices.size() / MeshData::kFloatsPerVertex - 1);
    }
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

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
MeshData revolve(const std::vector<ProfilePoint>& profile, int segments = kSegments) {
    Builder b;
    const auto rows = static_cast<int>(profile.size());
    float length = 0;
    std::vector<float> along(profile.size(), 0);
    for (int i = 1; i < rows; ++i) {
        length += std::hypot(profile[i].radius - profile[i - 1].radius, profile[i].y - profile[i - 1].y);
        along[i] = length;
    }
    std::vector<std::uint16_t> first(profile.size());
    for (int i = 0; i < rows; ++i) {
        const auto& p = profile[i];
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
        if (profile[i].radius == profile[i + 1].radius && profile[i].y == profile[i + 1].y) continue;
        for (int s = 0; s < segments; ++s) {
            auto a = static_cast<std::uint16_t>(first[i] + s), b2 = static_cast<std::uint16_t>(first[i + 1] + s);
            b.quad(a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b2 + 1), b2);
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

MeshData make_mesh(Primitive p) {
    std::vector<ProfilePoint> profile;
    switch (p) {
        case Primitive::cube:
            return cube();
        case Primitive::plane:
            return plane();
        case Primitive::quad:
            return quad();
        case Primitive::sphere:
            arc(profile, 0.5f, 0, 0, kPi, kRings);
            break;
        case Primitive::sphere_coarse:
            arc(profile, 0.5f, 0, 0, kPi, kCoarseRings);
            return revolve(profile, kCoarseSegments);
        case Primitive::capsule:
            arc(profile, 0.25f, 0.25f, 0, kPi / 2, kRings / 2);
            arc(profile, 0.25f, -0.25f, kPi / 2, kPi, kRings / 2);
            break;
        case Primitive::cylinder:
            profile = {{0, 0.5f, 0, 1},     {0.5f, 0.5f, 0, 1},   {0.5f, 0.5f, 1, 0},
                       {0.5f, -0.5f, 1, 0}, {0.5f, -0.5f, 0, -1}, {0, -0.5f, 0, -1}};
            break;
    }
    return revolve(profile);
}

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

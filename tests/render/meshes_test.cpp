// The primitive meshes at every detail, and the detail the 3D pass picks: a
// round thing far off is drawn with fewer faces, and keeps its round outline
// wherever it stands.
#include "engine/render/meshes.h"

#include <glm/glm.hpp>
#include <numbers>

#include "engine/core/scene.h"
#include "engine/scene/camera.h"
#include "render_fixture.h"

namespace tamburo::test {
namespace {

constexpr Primitive kAll[] = {Primitive::cube,  Primitive::sphere, Primitive::capsule,      Primitive::cylinder,
                              Primitive::plane, Primitive::quad,   Primitive::sphere_coarse};
constexpr Detail kDetails[] = {Detail::full, Detail::medium, Detail::low};

glm::vec3 position(const MeshData& m, std::uint16_t i) {
    const float* v = m.vertices.data() + static_cast<std::size_t>(i) * MeshData::kFloatsPerVertex;
    return {v[0], v[1], v[2]};
}

// Every face has an area (a triangle without one costs the renderer and shows
// nothing), and every face of a closed primitive (all are convex and centred on
// the origin) winds counter-clockwise seen from outside, which back-face culling
// relies on.
TEST(MeshesTest, EveryFaceHasAnAreaAndFacesOutwards) {
    for (Primitive p : kAll)
        for (Detail d : kDetails) {
            SCOPED_TRACE(testing::Message()
                         << "primitive " << static_cast<int>(p) << " detail " << static_cast<int>(d));
            const MeshData m = make_mesh(p, d);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            int inward = 0, flat = 0;
            for (std::size_t t = 0; t < m.indices.size(); t += 3) {
                const glm::vec3 a = position(m, m.indices[t]), b = position(m, m.indices[t + 1]),
                                c = position(m, m.indices[t + 2]);
                const glm::vec3 n = glm::cross(b - a, c - a);
                if (glm::length(n) < 1e-6f) ++flat;
                // The plane and the particles' quad are drawn from both sides.
                const bool closed = p != Primitive::plane && p != Primitive::quad;
                if (closed && glm::dot(n, (a + b + c) / 3.0f) <= 0) ++inward;
            }
            EXPECT_EQ(flat, 0);
            EXPECT_EQ(inward, 0);
        }
}

// Coarser details have fewer faces and a rougher outline; flat primitives are the same at all.
TEST(MeshesTest, CoarserDetailsHaveFewerFacesAndARougherOutline) {
    for (Primitive p : kAll) {
        SCOPED_TRACE(static_cast<int>(p));
        const auto full = make_mesh(p, Detail::full).indices.size();
        const auto medium = make_mesh(p, Detail::medium).indices.size();
        const auto low = make_mesh(p, Detail::low).indices.size();
        if (has_details(p)) {
            EXPECT_GT(full, medium);
            EXPECT_GT(medium, low);
            EXPECT_LT(outline_error(p, Detail::full), outline_error(p, Detail::medium));
            EXPECT_LT(outline_error(p, Detail::medium), outline_error(p, Detail::low));
            EXPECT_LT(outline_error(p, Detail::low), 0.1f);
        } else {
            EXPECT_EQ(full, medium);
            EXPECT_EQ(full, low);
        }
    }
    // A burst's sphere: fewer faces than the coarsest ordinary sphere, still round enough.
    EXPECT_LT(make_mesh(Primitive::sphere_coarse).indices.size(),
              make_mesh(Primitive::sphere, Detail::low).indices.size());
    EXPECT_GT(outline_error(Primitive::sphere_coarse, Detail::full), outline_error(Primitive::sphere, Detail::low));
    EXPECT_LT(outline_error(Primitive::sphere_coarse, Detail::full), 0.15f);
}

class MeshDetailTest : public RenderTest {
protected:
    // Pixels of the unlit red thing on the sky.
    int red_pixels() const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (near(pixel(x, y), {255, 0, 0}, 2)) ++n;
        return n;
    }
};

// A sphere near the camera and the same one far off each cover their circle on the
// screen, to within half a pixel round the rim of what the full mesh covers; and the
// far one costs fewer triangles.
TEST_F(MeshDetailTest, ASphereKeepsItsOutlineNearAndFar) {
    add_camera({0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
    Object* ball = add_mesh("Ball", "sphere", {0, 0, 5}, {1, 0, 0, 1});
    // 60 degrees of view over the picture's 180 lines.
    const float pixels_per_unit = 0.5f * kHeight / std::tan(std::numbers::pi_v<float> / 6);
    // The full mesh's outline is a 16-sided figure: this share of the circle is missing.
    const float full_shortfall = 1 - 16 / (2 * std::numbers::pi_v<float>)*std::sin(2 * std::numbers::pi_v<float> / 16);
    struct Case {
        float scale, distance;
    };
    int near_triangles = 0, far_triangles = 0;
    for (const Case c : {Case{3.6f, 4}, Case{2, 4}, Case{1, 4}, Case{1, 8}, Case{0.5f, 8}, Case{0.5f, 16}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.distance);
        ball->set_local_scale({c.scale, c.scale, c.scale});
        ball->set_local_position({0, 0, c.distance});
        draw();
        const float radius = 0.5f * c.scale;
        const float r = pixels_per_unit * radius / std::sqrt(c.distance * c.distance - radius * radius);
        const float circle = std::numbers::pi_v<float> * r * r;
        const float rim = 2 * std::numbers::pi_v<float> * r;
        const float least = circle * (1 - full_shortfall) - rim * 0.5f - 4;
        EXPECT_GE(static_cast<float>(red_pixels()), least) << "radius " << r << " px";
        EXPECT_LE(static_cast<float>(red_pixels()), circle + 4) << "radius " << r << " px";
        if (near_triangles == 0) near_triangles = renderer.stats().triangles;
        far_triangles = renderer.stats().triangles;
    }
    EXPECT_LT(far_triangles * 2, near_triangles);
}

}  // namespace
}  // namespace tamburo::test

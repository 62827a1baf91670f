// The UI pass: widgets are drawn at their rectangles, over the 3D picture.
#include "engine/core/scene.h"
#include "engine/render/textures.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widgets.h"
#include "render_fixture.h"

namespace tamburo::test {
namespace {

const Color kSky{0.2f, 0.4f, 0.8f, 1};
const Rgb kSkyRgb = rgb_of(kSky);

class UiRenderTest : public RenderTest {
protected:
    // Runs before the test's body, so each test starts with a sky behind its widgets. A test that
    // starts a new scene loses this camera and must add its own.
    UiRenderTest() { add_camera({0, 0, -5}, kSky); }

    // The anchors are fractions of the screen, from (0, 0) at the bottom left to (1, 1) at the top
    // right. Widgets of the same layer keep the order they were created in as their order in the
    // tree.
    template <class W>
    W* widget(const char* name, Vec2 min, Vec2 max, int layer = 0) {
        auto* w = scene->create(name)->add_component<W>();
        w->anchor_min = min;
        w->anchor_max = max;
        w->layer = layer;
        return w;
    }
    // A pixel by its place on the screen in anchor units (0, 0 bottom left).
    Rgb at(float ax, float ay) const {
        // Rows count from the top, hence 1 - ay: on 180 lines, ay = 0.25 is row 135. Keep ax below
        // 1 and ay above 0, since the edges themselves give a column or row one past the last.
        return pixel(static_cast<int>(ax * kWidth), static_cast<int>((1 - ay) * kHeight));
    }
};

// White and opaque, so a widget's own colour comes through unchanged when it tints this sprite.
std::shared_ptr<Sprite> white_sprite() {
    auto s = std::make_shared<Sprite>();
    s->width = s->height = 4;
    s->rgba.assign(4 * 4 * 4, 255);
    return s;
}

TEST_F(UiRenderTest, AButtonIsDrawnWhereItsRectangleSays) {
    auto* b = widget<Button>("Play", {0.25f, 0.25f}, {0.5f, 0.75f});
    b->color = {0.1f, 0.8f, 0.2f, 1};
    draw();
    const Rgb green = rgb_of(b->color);
    // These points lie 0.05 inside each edge, and the ones after them 0.05 outside, so the
    // rectangle is pinned down on all four sides.
    for (auto [x, y] : {std::pair{0.3f, 0.5f}, {0.45f, 0.5f}, {0.375f, 0.3f}, {0.375f, 0.7f}})
        EXPECT_PRED3(near, at(x, y), green, 10) << x << "," << y;
    for (auto [x, y] : {std::pair{0.2f, 0.5f}, {0.55f, 0.5f}, {0.375f, 0.2f}, {0.375f, 0.8f}})
        EXPECT_PRED3(near, at(x, y), kSkyRgb, 2) << x << "," << y;
}

TEST_F(UiRenderTest, ButtonsFollowTheScreenSize) {
    auto* b = widget<Button>("Play", {0.5f, 0.5f}, {1, 1});
    b->color = {1, 1, 1, 1};
    OffscreenTarget big(2 * kWidth, 2 * kHeight, 0);
    // Bound before the draw so that the picture lands in this target; `picture` and pixel() are
    // not used here.
    big.bind();
    renderer.draw(scene, big.width(), big.height(), 1.0f / 60);
    const auto pixels = big.read_rgba();
    auto big_pixel = [&](float ax, float ay) {
        // The row is cut to a whole number before it is multiplied by the width; a fraction left
        // in would move the pixel sideways.
        const auto i = (static_cast<std::size_t>((1 - ay) * big.height()) * big.width() +
                        static_cast<std::size_t>(ax * big.width())) *
                       4;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    EXPECT_PRED3(near, big_pixel(0.75f, 0.75f), (Rgb{255, 255, 255}), 10);
    EXPECT_PRED3(near, big_pixel(0.25f, 0.25f), kSkyRgb, 2);
}

TEST_F(UiRenderTest, AButtonsLabelIsWrittenOnIt) {
    EXPECT_TRUE(renderer.ui().has_dejavu()) << "fonts-dejavu-core is part of the build's packages";
    auto* b = widget<Button>("Play", {0.2f, 0.2f}, {0.8f, 0.8f});
    b->color = {1, 1, 1, 1};
    draw();
    // Counts the white pixels of the middle row while the label is still unset. The button spans
    // 0.6 of the width, so more than half the row must be white.
    int blank = 0;
    for (int x = 0; x < kWidth; ++x)
        if (near(pixel(x, kHeight / 2), {255, 255, 255}, 10)) ++blank;
    b->label = "PLAY";
    draw();
    // Counts what is neither button nor sky in the same row, so the softened edges of the letters
    // count as ink too.
    int inked = 0;
    for (int x = 0; x < kWidth; ++x)
        if (!near(pixel(x, kHeight / 2), {255, 255, 255}, 10) && !near(pixel(x, kHeight / 2), kSkyRgb, 2)) ++inked;
    EXPECT_GT(blank, kWidth / 2);
    EXPECT_GT(inked, 10);
}

TEST_F(UiRenderTest, AnImageShowsItsSpriteFilledFromTheLeft) {
    auto* im = widget<Image>("Bar", {0, 0}, {1, 1});
    im->sprite = white_sprite();
    im->color = {1, 0, 0, 1};
    // Half filled means cut off, not squeezed: the right half of the rectangle is left undrawn and
    // shows the sky.
    im->fill_amount = 0.5f;
    draw();
    EXPECT_PRED3(near, at(0.25f, 0.5f), (Rgb{255, 0, 0}), 2);
    EXPECT_PRED3(near, at(0.75f, 0.5f), kSkyRgb, 2);
}

// A large opaque backdrop is drawn without blending; what is drawn over it still blends.
TEST_F(UiRenderTest, SeeThroughPicturesStillBlendOverAnOpaqueBackdrop) {
    auto* backdrop = widget<Image>("Backdrop", {0, 0}, {1, 1});
    backdrop->sprite = white_sprite();
    backdrop->color = {1, 0, 0, 1};
    backdrop->stretch = true;  // a backdrop and veils fill their rectangles whatever their pictures' shape
    auto* veil = widget<Image>("Veil", {0.5f, 0}, {1, 1}, 1);
    veil->sprite = white_sprite();
    veil->color = {0, 0, 1, 0.5f};
    veil->stretch = true;
    auto half = white_sprite();
    for (std::size_t i = 3; i < half->rgba.size(); i += 4) half->rgba[i] = 128;
    auto* faint = widget<Image>("Faint", {0, 0}, {0.25f, 1}, 1);
    faint->sprite = half;
    faint->color = {0, 1, 0, 1};
    faint->stretch = true;
    draw();
    EXPECT_PRED3(near, at(0.375f, 0.5f), (Rgb{255, 0, 0}), 2);
    EXPECT_PRED3(near, at(0.75f, 0.5f), (Rgb{128, 0, 128}), 3);
    EXPECT_PRED3(near, at(0.125f, 0.5f), (Rgb{127, 128, 0}), 3);
}

// A panel's picture: a light frame `frame` texels wide round a dark, see-through fill.
std::shared_ptr<Sprite> panel_sprite(int size, int frame) {
    auto s = std::make_shared<Sprite>();
    s->width = s->height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // With size 64 and frame 5, columns 0 to 4 and 59 to 63 are frame, and so are the same
            // rows.
            const bool edge = x < frame || y < frame || x >= size - frame || y >= size - frame;
            const std::uint8_t fill[4] = {30, 40, 70, 225}, light[4] = {250, 240, 215, 235};
            s->rgba.insert(s->rgba.end(), edge ? light : fill, (edge ? light : fill) + 4);
        }
    return s;
}

TEST(UniformInsideTest, APanelsFillIsFoundInsideItsFrame) {
    const auto panel = panel_sprite(64, 5);
    const UniformInside in = find_uniform_inside(*panel);
    EXPECT_EQ(in.x0, 5);
    EXPECT_EQ(in.y0, 5);
    // The end is exclusive: the last column of the fill is 58.
    EXPECT_EQ(in.x1, 59);
    EXPECT_EQ(in.y1, 59);
    EXPECT_EQ(in.rgba, (std::array<std::uint8_t, 4>{30, 40, 70, 225}));
    // One texel of another colour anywhere inside, even off the middle row and column: no plain
    // inside; at the very middle, that texel is the inside.
    for (auto [x, y] : {std::pair{10, 50}, {58, 5}, {32, 32}}) {
        // A copy, so that each spot is tried on an otherwise unspoiled panel.
        auto spotted = std::make_shared<Sprite>(*panel);
        // Red goes from 30 to 31, the smallest change there is, so the search must compare
        // exactly.
        spotted->rgba[(static_cast<std::size_t>(y) * 64 + x) * 4] = 31;
        const UniformInside found = find_uniform_inside(*spotted);
        const bool middle = x == 32 && y == 32;
        EXPECT_EQ(found.empty(), !middle) << x << "," << y;
        if (middle) {
            EXPECT_EQ((found.x1 - found.x0) * (found.y1 - found.y0), 1);
        }
    }
    // Without a frame the whole sprite is the inside. A sprite without texels has none, and the
    // search must not go looking for its middle.
    EXPECT_TRUE(find_uniform_inside(*white_sprite()).x0 == 0 && find_uniform_inside(*white_sprite()).x1 == 4);
    EXPECT_TRUE(find_uniform_inside(Sprite{}).empty());
}

// A panel has the middle of its fill drawn as a plain rectangle: the picture is the
// one the whole sprite makes (here the same panel with one texel of its fill a shade
// off, drawn whole), stretched, squeezed or filled part way.
TEST_F(UiRenderTest, APanelLooksTheSameWithItsFillDrawnPlain) {
    const auto panel = panel_sprite(128, 5);
    auto marked = std::make_shared<Sprite>(*panel);
    // The texel at (64, 64) is the middle one, so the uniform inside shrinks to that single texel
    // and nearly all of the panel is drawn from the sprite.
    marked->rgba[(64 * 128 + 64) * 4] = 31;
    struct Case {
        Vec2 min, max;
        float fill;
    };
    for (const Case c : {Case{{0.05f, 0.05f}, {0.95f, 0.35f}, 1}, Case{{0.2f, 0.1f}, {0.8f, 0.95f}, 1},
                         Case{{0.1f, 0.2f}, {0.9f, 0.8f}, 0.6f}}) {
        SCOPED_TRACE(testing::Message() << c.min.x << "," << c.min.y << " to " << c.max.x << "," << c.max.y);
        scene = &engine.start_empty_scene();
        add_camera({0, 0, -5}, kSky);
        auto* im = widget<Image>("Panel", c.min, c.max);
        // Being see-through makes the seams visible: where the plain middle and the rest
        // overlapped, the colour would be blended twice, and a gap would show the sky.
        im->color = {1, 1, 1, 0.92f};
        im->fill_amount = c.fill;
        im->sprite = panel;
        draw();
        // Copied, because the next draw() replaces `picture`.
        const auto plain = picture;
        im->sprite = marked;
        draw();
        int differing = 0;
        // Compares each byte of the two pictures. A step of 1 is allowed, as the marked texel is
        // itself one shade off.
        for (std::size_t i = 0; i < picture.size(); ++i)
            if (std::abs(static_cast<int>(picture[i]) - static_cast<int>(plain[i])) > 1) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// A figure on a clear picture: a disc of `colour` in the middle third, see-through round it.
std::shared_ptr<Sprite> figure_sprite(int size) {
    auto s = std::make_shared<Sprite>();
    s->width = s->height = size;
    s->rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
    const float centre = size / 2.0f, radius = size / 6.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
            if (dx * dx + dy * dy > radius * radius) continue;
            std::uint8_t* t = &s->rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            t[0] = 200, t[1] = static_cast<std::uint8_t>(4 * x), t[2] = 40, t[3] = 255;
        }
    return s;
}

TEST(VisibleBoundsTest, TheBoxHoldsEveryTexelThatShows) {
    const VisibleBounds disc = find_visible_bounds(*figure_sprite(60));
    EXPECT_EQ(disc.x0, 20);
    EXPECT_EQ(disc.x1, 40);
    EXPECT_EQ(disc.y0, 20);
    EXPECT_EQ(disc.y1, 40);
    // A texel barely there (alpha 1) in a corner widens the box to it.
    auto spotted = figure_sprite(60);
    spotted->rgba[(59 * 60 + 2) * 4 + 3] = 1;
    const VisibleBounds wide = find_visible_bounds(*spotted);
    EXPECT_EQ(wide.x0, 2);
    EXPECT_EQ(wide.y1, 60);
    EXPECT_EQ(wide.x1, 40);
    EXPECT_EQ(wide.y0, 20);
    auto clear = figure_sprite(60);
    for (std::size_t i = 3; i < clear->rgba.size(); i += 4) clear->rgba[i] = 0;
    EXPECT_TRUE(find_visible_bounds(*clear).empty());
    EXPECT_TRUE(find_visible_bounds(Sprite{}).empty());
    const VisibleBounds whole = find_visible_bounds(*white_sprite());
    EXPECT_TRUE(whole.x0 == 0 && whole.y0 == 0 && whole.x1 == 4 && whole.y1 == 4);
}

// Only the visible part of a picture and the filtering's reach round it are
// drawn: the picture is the one the whole sprite makes (the same figure with a
// texel barely there in two corners, drawn whole), magnified, at its size,
// squeezed or filled part way, over a backdrop that shows any stray blending.
TEST_F(UiRenderTest, APictureLooksTheSameWithItsSeeThroughMarginLeftUndrawn) {
    const auto figure = figure_sprite(96);
    auto marked = std::make_shared<Sprite>(*figure);
    marked->rgba[3] = 1;
    marked->rgba[(96 * 96 - 1) * 4 + 3] = 1;
    struct Case {
        Vec2 min, max;
        float fill;
    };
    const float at_size = 96.0f / kWidth, at_size_y = 96.0f / kHeight;
    for (const Case c : {Case{{0, 0}, {1, 1}, 1}, Case{{0.3f, 0.3f}, {0.3f + at_size, 0.3f + at_size_y}, 1},
                         Case{{0.1f, 0.1f}, {0.13f, 0.15f}, 1}, Case{{0.1f, 0.2f}, {0.9f, 0.8f}, 0.55f},
                         Case{{0.2f, 0.1f}, {0.6f, 0.3f}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.min.x << "," << c.min.y << " to " << c.max.x << "," << c.max.y);
        scene = &engine.start_empty_scene();
        add_camera({0, 0, -5}, kSky);
        auto* backdrop = widget<Image>("Backdrop", {0, 0}, {1, 1});
        backdrop->color = {0.9f, 0.6f, 0.3f, 1};
        auto* im = widget<Image>("Figure", c.min, c.max, 1);
        im->stretch = true;
        im->fill_amount = c.fill;
        im->sprite = figure;
        draw();
        const auto trimmed = picture;
        im->sprite = marked;
        draw();
        int differing = 0;
        for (std::size_t i = 0; i < picture.size(); ++i)
            if (std::abs(static_cast<int>(picture[i]) - static_cast<int>(trimmed[i])) > 1) ++differing;
        EXPECT_EQ(differing, 0);
        // The figure is there at all: the middle of a full picture shows it.
        if (c.fill == 1 && c.max.x - c.min.x > 0.2f) {
            EXPECT_FALSE(near(at((c.min.x + c.max.x) / 2, (c.min.y + c.max.y) / 2), rgb_of(backdrop->color), 10));
        }
    }
}

TEST_F(UiRenderTest, APicturedJoystickShowsItsKnobAtRestAndWherePushed) {
    // A square stick over the middle of the screen, its base picture dark.
    auto* base = widget<Image>("Stick", {0.25f, 0.25f}, {0.75f, 0.75f});
    // Black, so anything light in this rectangle is the knob.
    base->color = {0, 0, 0, 1};
    auto* stick = base->object().add_component<Joystick>();
    // The stick takes over the picture's rectangle, and its higher layer puts the knob above the
    // base.
    stick->anchor_min = base->anchor_min;
    stick->anchor_max = base->anchor_max;
    stick->layer = 1;
    auto light = [](Rgb p) { return p.r > 100 && p.g > 100 && p.b > 100; };
    // Half the height of the screen across; the knob goes 0.6 of the radius out.
    const float reach = 0.6f * 0.25f * kHeight / kWidth;

    draw();
    EXPECT_TRUE(light(at(0.5f, 0.5f))) << "the knob sits at the centre at rest";
    EXPECT_FALSE(light(at(0.5f + reach, 0.5f)));

    // Pushed fully right. On 180 lines the stick is 90 pixels across, its radius 45, and the
    // knob's centre moves 0.6 of that, 27 pixels. The old place must go dark, so the knob moves
    // rather than being drawn twice.
    stick->set_input({1, 0});
    draw();
    EXPECT_TRUE(light(at(0.5f + reach, 0.5f))) << "pushed right, the knob is out to the right";
    EXPECT_FALSE(light(at(0.5f, 0.5f)));
}

TEST_F(UiRenderTest, HigherLayersDrawOnTop) {
    // Created first, so by tree order alone it would be covered; the layer has to outweigh that.
    auto* top = widget<Image>("Top", {0, 0}, {1, 1}, /*layer*/ 1);
    top->color = {0, 0, 1, 1};
    auto* under = widget<Image>("Under", {0, 0}, {1, 1}, /*layer*/ 0);  // later in the tree
    under->color = {1, 0, 0, 1};
    draw();
    EXPECT_PRED3(near, at(0.5f, 0.5f), (Rgb{0, 0, 255}), 2);
}

TEST_F(UiRenderTest, TextIsDrawnInItsRectangleOnly) {
    auto* t = widget<Text>("Title", {0.1f, 0.6f}, {0.9f, 0.9f});
    t->text = "TAMBURO";
    t->font_size = 60;
    t->color = {1, 1, 0, 1};
    draw();
    // Counts the nearly pure yellow pixels from row y0 up to but not including y1; letter edges
    // well mixed with the sky are left out.
    auto yellowish = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (near(pixel(x, y), {255, 255, 0}, 40)) ++n;
        return n;
    };
    // Anchors 0.6 to 0.9 count from the bottom, so the text's rows run from 0.1 to 0.4 of the
    // height from the top: 18 to 72 of 180.
    EXPECT_GT(yellowish(static_cast<int>(0.1f * kHeight), static_cast<int>(0.4f * kHeight)), 100);
    EXPECT_EQ(yellowish(static_cast<int>(0.5f * kHeight), kHeight), 0);
}

}  // namespace
}  // namespace tamburo::test

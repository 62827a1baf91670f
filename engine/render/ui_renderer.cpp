#include "engine/render/ui_renderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/inspector.h"
#include "engine/render/shader.h"
#include "engine/render/textures.h"
#include "engine/ui/focus.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/widgets.h"

namespace tamburo {

namespace fs = std::filesystem;

namespace {

// Text sizes are given for a screen of this many lines.
constexpr float kReferenceHeight = 720;
constexpr float kReferenceWidth = 1280;
// The atlas holds the text font at this size; drawn sizes scale from it.
constexpr float kTextAtlasSize = 48;
constexpr float kInspectorFontSize = 16;

// A font file among the system's fonts (the XDG data folders), "" if there is none.
std::string find_font(const std::string& file) {
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    std::string dirs = xdg && *xdg ? xdg : "/usr/local/share:/usr/share";  // the XDG default
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path fonts = fs::path(dirs.substr(start, end - start)) / "fonts";
        start = end + 1;
        std::error_code ec;
        if (fs::is_regular_file(fonts / "truetype" / "dejavu" / file, ec))
            return (fonts / "truetype" / "dejavu" / file).string();
        if (!fs::is_directory(fonts, ec)) continue;
        for (fs::recursive_directory_iterator it(fonts, fs::directory_options::skip_permission_denied, ec), last;
             it != last && !ec; it.increment(ec))
            if (it->path().filename() == file) return it->path().string();
    }
    return "";
}

ImU32 colour(const Color& c, float alpha = 1, float shade = 1) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(channel(c.r * shade), channel(c.g * shade), channel(c.b * shade), channel(c.a * alpha));
}

float luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// A widget's rectangle in ImGui's pixels (origin top left).
struct Box {
    ImVec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    ImVec2 centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

// Where the widget shows: a picture that keeps its aspect, and the control on
// it, fitted inside the rectangle (Widget::shown_rect), as the pointer finds them.
Box box_of(const Widget& w, float screen_w, float screen_h) {
    float x0, y0, x1, y1;
    w.shown_rect(screen_w, screen_h, x0, y0, x1, y1);
    return {{x0, screen_h - y1}, {x1, screen_h - y0}};
}

// The whole rectangle, for a text.
Box rect_of(const Widget& w, float screen_w, float screen_h) {
    float x0, y0, x1, y1;
    w.rect(screen_w, screen_h, x0, y0, x1, y1);
    return {{x0, screen_h - y1}, {x1, screen_h - y0}};
}

// Text lines: broken at spaces and line breaks only, never inside a word.
struct Line {
    const char *begin, *end;
    float width;
};

std::vector<Line> break_lines(ImFont* font, float size, float width, const std::string& text) {
    std::vector<Line> lines;
    const char* s = text.c_str();
    const char* end = s + text.size();
    auto measure = [&](const char* a, const char* b) { return font->CalcTextSizeA(size, FLT_MAX, 0, a, b).x; };
    while (s <= end) {
        const char* stop = std::find(s, end, '\n');
        // Greedy: as many words as fit; a word too wide for the box has a line of its own.
        const char* line_end = s;
        const char* word = s;
        while (word < stop) {
            const char* word_end = std::find(word, stop, ' ');
            if (line_end != s && measure(s, word_end) > width) break;
            line_end = word_end;
            word = word_end;
            while (word < stop && *word == ' ') ++word;
        }
        if (line_end == s && word >= stop) line_end = stop;
        const char* shown_end = line_end;
        while (shown_end > s && shown_end[-1] == ' ') --shown_end;
        lines.push_back({s, shown_end, measure(s, shown_end)});
        s = line_end;
        while (s < stop && *s == ' ') ++s;
        if (s == stop) {
            if (stop == end) break;
            if (++s == end) break;  // past the line break; a last one ends the text
        }
    }
    return lines;
}

constexpr float kLineSpacing = 1.15f;
// Texts shrink to fit their box down to this many pixels, then stay there.
constexpr float kSmallestText = 6;

// The size at which the text fits its box, at most `size`, and its lines: a
// text keeps the lines it has on the reference screen (a title stays on one
// line, a paragraph may break at spaces as it did) and shrinks until it fits.
float fit_text(ImFont* font, float size, const Box& box, float reference_width, const std::string& text,
               std::vector<Line>& lines) {
    // The lines it breaks into at its own size on the reference screen.
    const std::size_t allowed =
        std::max<std::size_t>(1, break_lines(font, size, std::max(reference_width, 1.0f), text).size());
    for (;;) {
        lines = break_lines(font, size, std::max(box.width(), 1.0f), text);
        float widest = 0;
        for (const auto& l : lines) widest = std::max(widest, l.width);
        const float height = size * kLineSpacing * static_cast<float>(lines.size());
        const bool fits = widest <= box.width() + 0.5f && height <= box.height() + 0.5f && lines.size() <= allowed;
        if (fits || size <= kSmallestText) return size;
        size = std::max(kSmallestText, size * 0.92f);
    }
}

// Text fitted to the box, aligned, centred on the box's height, with a soft shadow.
// `reference_width` is the box's width on the 1280 x 720 screen at the same text size.
TextLayout draw_text(ImDrawList& dl, ImFont* font, float size, const Box& box, float reference_width,
                     const std::string& text, const std::string& align, ImU32 col) {
    TextLayout out;
    out.box_min = {box.min.x, box.min.y};
    out.box_max = {box.max.x, box.max.y};
    out.text = text;
    if (text.empty() || size <= 0) return out;
    std::vector<Line> lines;
    size = fit_text(font, size, box, reference_width, text, lines);
    out.size = size;
    out.lines = static_cast<int>(lines.size());
    const float line_height = size * kLineSpacing;
    float y = box.min.y + (box.height() - line_height * static_cast<float>(lines.size())) / 2;
    const float shadow = std::max(1.0f, size / 18);
    const ImU32 shadow_col = IM_COL32(0, 0, 0, static_cast<int>(((col >> IM_COL32_A_SHIFT) & 0xFF) * 0.45f));
    out.ink_min = {FLT_MAX, FLT_MAX};
    out.ink_max = {-FLT_MAX, -FLT_MAX};
    for (const auto& line : lines) {
        float x = box.min.x;
        if (align == "center")
            x = box.min.x + (box.width() - line.width) / 2;
        else if (align == "right")
            x = box.max.x - line.width;
        dl.AddText(font, size, {x + shadow, y + shadow}, shadow_col, line.begin, line.end);
        dl.AddText(font, size, {x, y}, col, line.begin, line.end);
        out.ink_min = {std::min(out.ink_min.x, x), std::min(out.ink_min.y, y)};
        out.ink_max = {std::max(out.ink_max.x, x + line.width), std::max(out.ink_max.y, y + line_height)};
        y += line_height;
    }
    return out;
}

bool has_child_text(const Object& o) {
    for (auto* c : o.children())
        if (auto* t = c->get_component<Text>(); t && t->is_live()) return true;
    return false;
}

}  // namespace

// Plain fills (a panel's inside, a button's face) drawn without a texture lookup.
// ImGui draws every shape with its texture, a plain one through the white texels
// of its font atlas, which multiply the colour by exactly 1: a program that hands
// on the vertex colour alone draws the same pixels, and on a software renderer a
// large fill costs half as much without the lookup. It takes ImGui's vertices as
// they are, at the attribute locations of ImGui's own program, which it looks up
// the first time (and the projection from it each time).
struct UiRenderer::FlatFill {
    GLuint program = 0, imgui = 0;  // the plain program; ImGui's, to go back to
    GLint projection = -1, imgui_projection = -1;
    bool failed = false;

    ~FlatFill() { glDeleteProgram(program); }

    void use() {
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        if (current <= 0 || failed) return;
        if (static_cast<GLuint>(current) != imgui || !program) build(static_cast<GLuint>(current));
        if (!program) return;
        GLfloat m[16];
        glGetUniformfv(imgui, imgui_projection, m);
        glUseProgram(program);
        glUniformMatrix4fv(projection, 1, GL_FALSE, m);
    }
    void back() const {
        if (program && imgui) glUseProgram(imgui);
    }

private:
    void build(GLuint imgui_program) {
        glDeleteProgram(program);
        program = 0;
        imgui = imgui_program;
        const GLint position = glGetAttribLocation(imgui, "Position"), colour = glGetAttribLocation(imgui, "Color");
        imgui_projection = glGetUniformLocation(imgui, "ProjMtx");
        if (position < 0 || colour < 0 || imgui_projection < 0) {
            failed = true;
            return;
        }
        const std::string vertex = "layout(location = " + std::to_string(position) +
                                   ") in vec2 Position;\n"
                                   "layout(location = " +
                                   std::to_string(colour) +
                                   ") in vec4 Color;\n"
                                   "uniform mat4 ProjMtx;\n"
                                   "out vec4 Frag_Color;\n"
                                   "void main() {\n"
                                   "    Frag_Color = Color;\n"
                                   "    gl_Position = ProjMtx * vec4(Position.xy, 0, 1);\n"
                                   "}\n";
        const char* fragment =
            "in vec4 Frag_Color;\n"
            "out vec4 Out_Color;\n"
            "void main() { Out_Color = Frag_Color; }\n";
        std::string why;
        program = build_program(vertex.c_str(), fragment, why);
        if (!program) {
            failed = true;
            Log::error("UI's plain fill shader: " + why);
            return;
        }
        projection = glGetUniformLocation(program, "ProjMtx");
    }
};

namespace {

struct Painter {
    ImDrawList& dl;
    ImFont* font;
    TextureCache& textures;
    const UiPointer& pointer;
    const Widget* hovered;
    float screen_w, screen_h, scale;
    std::vector<TextLayout>& texts;
    GLuint magnifying_sampler;  // bilinear from the full-size picture, no mipmaps
    UiRenderer::FlatFill* flat;

    // Draws what `add` adds (plain fills only) without a texture lookup when it is
    // large enough to pay for the two program switches.
    template <class Add>
    void plain(float area, const Add& add) {
        constexpr float kWorthIt = 64 * 64;  // pixels
        if (area < kWorthIt) {
            add();
            return;
        }
        dl.AddCallback([](const ImDrawList*,
                          const ImDrawCmd* cmd) { static_cast<UiRenderer::FlatFill*>(cmd->UserCallbackData)->use(); },
                       flat);
        add();
        dl.AddCallback([](const ImDrawList*,
                          const ImDrawCmd* cmd) { static_cast<UiRenderer::FlatFill*>(cmd->UserCallbackData)->back(); },
                       flat);
    }

    void keep(const Widget& w, TextLayout layout) {
        if (layout.text.empty()) return;
        layout.path = w.object().path();
        texts.push_back(std::move(layout));
    }

    void text(const Text& t) {
        const Box b = rect_of(t, screen_w, screen_h);
        const float reference_width = screen_w > 0 ? b.width() / screen_w * kReferenceWidth * scale : b.width();
        keep(t, draw_text(dl, font, t.font_size * scale, b, reference_width, t.text, t.align, colour(t.color)));
    }

    // An Image drawn as a ring (Image::ring): the faint whole circle, then the arc of its fill.
    void ring(const Image& im) {
        const Box b = box_of(im, screen_w, screen_h);
        const float radius = std::min(b.width(), b.height()) / 2;
        if (radius <= 1) return;
        const float thickness = std::max(2.0f, radius * 0.16f);
        const float r = radius - thickness / 2;
        const ImVec2 centre{(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2};
        Color faint = im.color;
        faint.a *= 0.3f;
        if (faint.a > 0) dl.AddCircle(centre, r, colour(faint), 48, thickness);
        const float fill = clamp01(im.fill_amount);
        if (fill <= 0 || im.color.a <= 0) return;
        constexpr float kTop = -1.5707964f, kTurn = 6.2831855f;  // screen y points down: clockwise
        dl.PathArcTo(centre, r, kTop, kTop + kTurn * fill, std::max(4, static_cast<int>(48 * fill)));
        dl.PathStroke(colour(im.color), 0, thickness);
    }

    void image(const Image& im) {
        if (im.ring) {
            ring(im);
            return;
        }
        Box b = box_of(im, screen_w, screen_h);
        const float fill = clamp01(im.fill_amount);
        if (fill <= 0) return;
        const float right = b.min.x + b.width() * fill;
        if (GLuint tex = textures.get(im.sprite)) {
            // A large opaque picture (a backdrop) is drawn without blending: on a software
            // renderer, blending over a whole screen costs as much as the picture itself.
            const bool solid = im.color.a >= 0.999f && textures.opaque(im.sprite) &&
                               (right - b.min.x) * b.height() >= screen_w * screen_h / 16;
            if (solid) dl.AddCallback([](const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }, nullptr);
            picture(tex, im.sprite, b, right, fill, im.color);
            if (solid) dl.AddCallback([](const ImDrawList*, const ImDrawCmd*) { glEnable(GL_BLEND); }, nullptr);
        } else {
            plain((right - b.min.x) * b.height(), [&] { dl.AddRectFilled(b.min, {right, b.max.y}, colour(im.color)); });
        }
    }

    // Unit 0 samples through `sampler` (0: the texture's own filtering) for what is drawn next.
    void sample_with(GLuint sampler) {
        dl.AddCallback(
            [](const ImDrawList*, const ImDrawCmd* cmd) {
                glBindSampler(0, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd->UserCallbackData)));
            },
            reinterpret_cast<void*>(static_cast<std::intptr_t>(sampler)));
    }

    // The sprite over [b.min.x, right] x b's height, showing its left `fill`.
    // What a software renderer would spend on pixels that come out the same is
    // left out:
    // - The see-through margin round what the sprite shows (a figure on a clear
    //   picture) is not drawn: only the visible part, and as far round it as the
    //   texture's filtering reaches, blends anything in.
    // - A sprite that is one colour inside a frame (a panel) has the middle of its
    //   inside, out of reach of the texture's filtering of the frame, drawn as a
    //   plain rectangle of that colour, without a texture lookup for each pixel
    //   (a large panel costs a millisecond that way).
    // - A sprite drawn at its size or larger is sampled from its full-size picture
    //   alone: OpenGL magnifies it so whatever its smaller mipmaps, and the lookup
    //   skips the choice of a mipmap level for each pixel.
    void picture(GLuint tex, const std::shared_ptr<Sprite>& sprite, const Box& b, float right, float fill,
                 const Color& tint_colour) {
        const VisibleBounds shown = textures.visible_bounds(sprite);
        if (shown.empty()) return;  // wholly see-through: nothing changes
        const auto id = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex));
        const ImU32 tint = colour(tint_colour);
        const UniformInside in = textures.uniform_inside(sprite);
        const float w = right - b.min.x, h = b.height();
        const auto tw = static_cast<float>(sprite->width), th = static_cast<float>(sprite->height);
        // Filtering of a texture drawn `shrink` texels to the pixel reaches about 4 x shrink
        // texels of the full-size picture (mipmaps): twice that is kept clear of the frame.
        // Magnified (shrink 1), it reaches one texel.
        const float shrink = std::max({1.0f, tw * fill / std::max(w, 1.0f), th / std::max(h, 1.0f)});
        const bool magnified = tw * fill <= w && th <= h;
        const float margin = 8 * shrink;
        const float reach = magnified ? 1 : margin;
        // The part of the sprite drawn at all: the visible texels and the filtering's reach round them.
        const float su0 = std::max(0.0f, (static_cast<float>(shown.x0) - reach) / tw);
        const float sv0 = std::max(0.0f, (static_cast<float>(shown.y0) - reach) / th);
        const float su1 = std::min(fill, (static_cast<float>(shown.x1) + reach) / tw);
        const float sv1 = std::min(1.0f, (static_cast<float>(shown.y1) + reach) / th);
        if (su1 <= su0 || sv1 <= sv0) return;
        auto at = [&](float u, float v) { return ImVec2{b.min.x + u / fill * w, b.min.y + v * h}; };
        auto band = [&](float ua, float va, float ub, float vb) {
            ua = std::max(ua, su0), va = std::max(va, sv0), ub = std::min(ub, su1), vb = std::min(vb, sv1);
            if (ub > ua && vb > va) dl.AddImage(id, at(ua, va), at(ub, vb), {ua, va}, {ub, vb}, tint);
        };
        if (magnified) sample_with(magnifying_sampler);
        const float u0 = (static_cast<float>(in.x0) + margin) / tw, v0 = (static_cast<float>(in.y0) + margin) / th;
        const float u1 = std::min((static_cast<float>(in.x1) - margin) / tw, fill);
        const float v1 = (static_cast<float>(in.y1) - margin) / th;
        const ImVec2 inner_min = at(u0, v0), inner_max = at(u1, v1);
        constexpr float kWorthIt = 64 * 64;  // pixels of plain inside, below which one picture is drawn
        if (in.empty() || u1 <= u0 || v1 <= v0 ||
            (inner_max.x - inner_min.x) * (inner_max.y - inner_min.y) < kWorthIt) {
            band(0, 0, fill, 1);
        } else {
            band(0, 0, fill, v0);
            band(0, v0, u0, v1);
            band(u1, v0, fill, v1);
            band(0, v1, fill, 1);
            const Color inside{in.rgba[0] / 255.0f * tint_colour.r, in.rgba[1] / 255.0f * tint_colour.g,
                               in.rgba[2] / 255.0f * tint_colour.b, in.rgba[3] / 255.0f * tint_colour.a};
            if (in.rgba[3] > 0)
                plain((inner_max.x - inner_min.x) * (inner_max.y - inner_min.y),
                      [&] { dl.AddRectFilled(inner_min, inner_max, colour(inside)); });
        }
        if (magnified) sample_with(0);
    }

    void button(const Button& bt) {
        const Box b = box_of(bt, screen_w, screen_h);
        const bool pressed = pointer.holds(&bt);
        const float shade = !bt.interactable ? 0.6f : pressed ? 0.78f : hovered == &bt ? 1.08f : 1.0f;
        const float alpha = bt.interactable ? 1.0f : 0.6f;
        const float rounding = std::min(b.height(), b.width()) * 0.2f;
        // A button with an image of its own looks like the image; pressing darkens it.
        if (!bt.object().get_component<Image>()) {
            plain(b.width() * b.height(), [&] {
                dl.AddRectFilled({b.min.x, b.min.y + 3 * scale}, {b.max.x, b.max.y + 3 * scale},
                                 colour(bt.color, alpha * 0.8f, 0.55f), rounding);
                dl.AddRectFilled(b.min, b.max, colour(bt.color, alpha, shade), rounding);
            });
            dl.AddRect(b.min, b.max, colour(bt.color, alpha, 0.6f * shade), rounding, 0, std::max(1.0f, 2 * scale));
        } else if (pressed) {
            dl.AddRectFilled(b.min, b.max, IM_COL32(0, 0, 0, 60), rounding);
        }
        if (!bt.label.empty() && !has_child_text(bt.object())) {
            const Color ink = luminance(bt.color) > 0.55f ? Color{0.12f, 0.1f, 0.08f, 1} : Color{1, 1, 1, 1};
            keep(bt, draw_text(dl, font, std::min(b.height() * 0.5f, 30 * scale), b, FLT_MAX, bt.label, "center",
                               colour(ink, alpha)));
        }
    }

    void slider(const Slider& s) {
        const Box b = box_of(s, screen_w, screen_h);
        const float range = s.max_value - s.min_value;
        const float f = range != 0 ? clamp01((s.value() - s.min_value) / range) : 0;
        const float cy = b.centre().y, half = std::max(b.height() * 0.15f, 2.0f);
        dl.AddRectFilled({b.min.x, cy - half}, {b.max.x, cy + half}, IM_COL32(40, 40, 48, 200), half);
        const float x = b.min.x + b.width() * f;
        dl.AddRectFilled({b.min.x, cy - half}, {x, cy + half}, colour({0.95f, 0.75f, 0.2f, 1}), half);
        const float knob = std::max(b.height() * 0.42f, 4.0f);
        const bool held = pointer.holds(&s);
        dl.AddCircleFilled({x, cy}, knob, held ? IM_COL32(225, 225, 225, 255) : IM_COL32(255, 255, 255, 255));
        dl.AddCircle({x, cy}, knob, IM_COL32(60, 60, 60, 255), 0, std::max(1.0f, 2 * scale));
    }

    void toggle(const Toggle& t) {
        const Box b = box_of(t, screen_w, screen_h);
        // The box leaves most of a narrow rectangle to the label.
        const float side = std::min(b.height(), b.width() * 0.3f);
        const ImVec2 a{b.min.x, b.centre().y - side / 2}, z{b.min.x + side, b.centre().y + side / 2};
        dl.AddRectFilled(a, z, IM_COL32(255, 255, 255, 235), side * 0.15f);
        dl.AddRect(a, z, IM_COL32(60, 60, 60, 255), side * 0.15f, 0, std::max(1.0f, 2 * scale));
        if (t.is_on()) {
            const ImVec2 p1{a.x + side * 0.2f, a.y + side * 0.52f}, p2{a.x + side * 0.42f, a.y + side * 0.75f},
                p3{a.x + side * 0.8f, a.y + side * 0.25f};
            const ImU32 ink = IM_COL32(40, 150, 60, 255);
            dl.AddLine(p1, p2, ink, side * 0.13f);
            dl.AddLine(p2, p3, ink, side * 0.13f);
        }
        if (!t.label.empty() && !has_child_text(t.object()))
            keep(t, draw_text(dl, font, side * 0.6f, {{z.x + side * 0.25f, b.min.y}, b.max}, FLT_MAX, t.label, "left",
                              IM_COL32(255, 255, 255, 255)));
    }

    // The keyboard's focus: a bright ring round the widget, outside its edge.
    void focus_ring(const Widget& w) {
        const Box b = box_of(w, screen_w, screen_h);
        const float gap = std::max(2.0f, 4 * scale), thick = std::max(2.0f, 4 * scale);
        const float rounding = std::min(b.height(), b.width()) * 0.2f + gap;
        const ImVec2 a{b.min.x - gap, b.min.y - gap}, z{b.max.x + gap, b.max.y + gap};
        dl.AddRect(a, z, IM_COL32(20, 20, 30, 200), rounding, 0, thick + 2 * scale);
        dl.AddRect(a, z, IM_COL32(255, 255, 255, 255), rounding, 0, thick);
    }

    // A joystick with an image of its own draws only its knob over the image:
    // at the centre at rest, out towards the push while it is pushed.
    void joystick(const Joystick& j) {
        const Box b = box_of(j, screen_w, screen_h);
        const ImVec2 c = b.centre();
        const float radius = 0.5f * std::min(b.width(), b.height());
        const bool pictured = j.object().get_component<Image>() != nullptr;
        const bool pushed = j.Direction().length() > 0.01f;
        if (!pictured) {
            dl.AddCircleFilled(c, radius, IM_COL32(255, 255, 255, 45), 48);
            dl.AddCircle(c, radius, IM_COL32(255, 255, 255, 120), 48, std::max(1.5f, 3 * scale));
        }
        // The screen's y grows downwards, the stick's upwards.
        const ImVec2 knob{c.x + j.Horizontal() * radius * 0.6f, c.y - j.Vertical() * radius * 0.6f};
        dl.AddCircleFilled(knob, radius * 0.3f, IM_COL32(255, 255, 255, pushed ? 225 : 150), 32);
        dl.AddCircle(knob, radius * 0.3f, IM_COL32(90, 90, 100, 200), 32, std::max(1.0f, 2 * scale));
    }
};

}  // namespace

UiRenderer::UiRenderer() {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to wherever the game runs
    ImGui::StyleColorsDark();

    const std::string regular = find_font("DejaVuSans.ttf");
    std::string bold = find_font("DejaVuSans-Bold.ttf");
    if (bold.empty()) bold = regular;
    if (!regular.empty()) io.Fonts->AddFontFromFileTTF(regular.c_str(), kInspectorFontSize);
    // Latin-1 and general punctuation (dashes, quotes, the ellipsis).
    static const ImWchar kTextGlyphs[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
    if (!bold.empty()) text_font_ = io.Fonts->AddFontFromFileTTF(bold.c_str(), kTextAtlasSize, nullptr, kTextGlyphs);
    dejavu_ = text_font_ != nullptr;
    if (!dejavu_) {
        Log::warning(
            "no DejaVu Sans font among the system's fonts (package fonts-dejavu-core): "
            "UI text uses ImGui's built-in font");
        io.Fonts->Clear();
        ImFontConfig config;
        config.SizePixels = 26;
        text_font_ = io.Fonts->AddFontDefault(&config);
        io.FontDefault = io.Fonts->AddFontDefault();
    }
    // The backend wants the bare #version line (its ES shaders state their own precision).
    std::string version = glsl_preamble();
    version = version.substr(0, version.find('\n'));
    ImGui_ImplOpenGL3_Init(version.c_str());
    inspector_ = std::make_unique<Inspector>();
    flat_ = std::make_unique<FlatFill>();
    glGenSamplers(1, &magnifying_sampler_);
    glSamplerParameteri(magnifying_sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifying_sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifying_sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(magnifying_sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UiRenderer::~UiRenderer() {
    flat_.reset();
    glDeleteSamplers(1, &magnifying_sampler_);
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

bool UiRenderer::wants_mouse() const { return inspector_->open && context_ && ImGui::GetIO().WantCaptureMouse; }

bool UiRenderer::wants_keyboard() const { return inspector_->open && context_ && ImGui::GetIO().WantCaptureKeyboard; }

void UiRenderer::draw(Scene* scene, int width, int height, float delta_seconds, const UiPointer& pointer,
                      TextureCache& textures, const FrameStats& last_frame, FrameStats& stats) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    io.DisplayFramebufferScale = {1, 1};
    io.DeltaTime = delta_seconds > 0 ? delta_seconds : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    texts_.clear();
    if (scene) {
        const float w = io.DisplaySize.x, h = io.DisplaySize.y;
        const Widget* hovered = pointer.mouse.x >= 0 ? UiPointer::target_at(pointer.mouse, *scene, w, h) : nullptr;
        // Sizes follow the narrower side of the screen against the 1280 x 720 one, so
        // that a narrow or portrait window gets smaller texts rather than broken ones.
        const float scale = std::min(h / kReferenceHeight, w / kReferenceWidth);
        Painter paint{*ImGui::GetBackgroundDrawList(),
                      text_font_,
                      textures,
                      pointer,
                      hovered,
                      w,
                      h,
                      scale,
                      texts_,
                      magnifying_sampler_,
                      flat_.get()};
        for (Widget* widget : widgets_in_draw_order(*scene)) {
            if (auto* t = dynamic_cast<Text*>(widget))
                paint.text(*t);
            else if (auto* im = dynamic_cast<Image*>(widget))
                paint.image(*im);
            else if (auto* b = dynamic_cast<Button*>(widget))
                paint.button(*b);
            else if (auto* s = dynamic_cast<Slider*>(widget))
                paint.slider(*s);
            else if (auto* tg = dynamic_cast<Toggle*>(widget))
                paint.toggle(*tg);
            else if (auto* j = dynamic_cast<Joystick*>(widget))
                paint.joystick(*j);
        }
        if (const auto* focus = scene->find_system<UiFocus>())
            if (const Widget* f = focus->focused()) paint.focus_ring(*f);
    }
    if (overlay) overlay();
    inspector_->draw(scene, last_frame);

    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    stats.ui_draw_calls = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const auto& cmd : data->CmdLists[i]->CmdBuffer)
            if (cmd.ElemCount > 0 && !cmd.UserCallback) ++stats.ui_draw_calls;
    glViewport(0, 0, width, height);
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace tamburo

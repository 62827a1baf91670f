#pragma once
// The UI pass, drawn with Dear ImGui over the 3D picture: every live widget at
// its screen rectangle, by layer and then tree order. Texts are DejaVu Sans
// Bold (found among the system's fonts at start-up; ImGui's own font, with a
// log line, when it is missing) at their size for a 1280 x 720 screen, scaled
// with the narrower side of the screen against it. A text keeps the lines it
// has on that screen (it breaks at spaces only, never inside a word) and
// shrinks until it fits its rectangle. The keyboard's focus (engine/ui/focus.h)
// is ringed. Images show their
// sprite (or their colour) filled from the left; buttons, sliders, toggles and
// joysticks draw themselves in their colours, pressed ones darker.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/scene_renderer.h"

struct ImFont;
struct ImGuiContext;

namespace tamburo {

class Scene;
class TextureCache;
class UiPointer;
class Inspector;

// Where a text of the last frame went: its widget's rectangle and the ink of
// its lines, in pixels with (0, 0) at the top left.
struct TextLayout {
    std::string path, text;
    Vec2 box_min, box_max, ink_min, ink_max;
    float size = 0;  // the text's size in pixels as drawn
    int lines = 0;
};

class UiRenderer {
public:
    // Needs a current GL context; makes its own ImGui context.
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws the scene's UI (no scene: nothing but the inspector) into the bound
    // framebuffer, `delta_seconds` after the last frame. A platform layer that feeds
    // ImGui (the desktop's SDL backend) starts its frame just before this. The
    // inspector shows `last_frame`; this frame's UI draw calls go into `stats`.
    void draw(Scene* scene, int width, int height, float delta_seconds, const UiPointer& pointer,
              TextureCache& textures, const FrameStats& last_frame, FrameStats& stats);

    Inspector& inspector() { return *inspector_; }
    // Whether ImGui wants the mouse or keyboard for itself (the inspector is being used).
    bool wants_mouse() const;
    bool wants_keyboard() const;
    bool has_dejavu() const { return dejavu_; }
    // The font of the UI's texts (its atlas holds Latin-1 and general punctuation).
    ImFont* text_font() const { return text_font_; }

    // Every text, label included, that the last frame drew.
    const std::vector<TextLayout>& texts() const { return texts_; }

    // Drawn over the widgets and under the inspector, inside the UI pass's ImGui
    // frame (the desktop's advert overlay); empty when nothing is drawn there.
    std::function<void()> overlay;

    struct FlatFill;  // the program of plain fills (ui_renderer.cpp)

private:
    ImGuiContext* context_ = nullptr;
    ImFont* text_font_ = nullptr;
    std::unique_ptr<Inspector> inspector_;
    std::vector<TextLayout> texts_;
    bool dejavu_ = false;
    unsigned magnifying_sampler_ = 0;  // GL sampler: pictures drawn at their size or larger
    std::unique_ptr<FlatFill> flat_;
};

}  // namespace tamburo

#pragma once
// How finely a frame is drawn, chosen by what the device can afford. A
// graphics card smooths edges with 4 samples a pixel; a software renderer
// (Mesa's llvmpipe) shades every sample on the CPU, where that costs half the
// frame, so it goes without. Either way the 3D pass may draw at a lower scale
// while frames take too long (ResolutionScale), the UI staying sharp.
#include <deque>

namespace tamburo {

enum class Antialiasing { none, msaa4 };

// Samples a pixel of a framebuffer drawn with `a` (0: one, not multisampled).
int samples_of(Antialiasing a);
// Multisampling where a graphics card does the work; none on a software renderer.
Antialiasing choose_antialiasing(bool software_renderer);

// Whether the GL_RENDERER string names a renderer that runs on the CPU.
bool is_software_renderer(const char* renderer_name);
// GL_RENDERER of the current context ("" when there is none).
const char* gl_renderer_name();

struct RenderQuality {
    Antialiasing antialiasing = Antialiasing::msaa4;
    bool dynamic_resolution = true;
};
// What the desktop draws with on a device of that kind.
RenderQuality default_quality(bool software_renderer);

// The 3D pass's scale, from the frame times measured: when most of the last few
// frames went over the budget it steps down (to `min_scale` at most); after
// `climb_frames` frames in a row that would stay well inside the budget one
// step up, it climbs back. A single slow frame changes nothing, and a frame
// time hovering at the edge settles one step down instead of swinging.
class ResolutionScale {
public:
    struct Settings {
        float budget_ms = 1000.0f / 60;
        float min_scale = 0.5f;
        float step = 0.1f;
        int window = 5;       // the last frames looked at
        int over_frames = 3;  // of which this many over budget step down
        int climb_frames = 30;
        float climb_headroom = 0.85f;  // the next step up must be expected under this share of the budget
    };
    ResolutionScale() = default;
    explicit ResolutionScale(Settings settings) : settings_(settings) {}

    // The frame just drawn at scale() took `frame_ms`; returns the scale of the next.
    float update(float frame_ms);
    float scale() const { return scale_; }
    const Settings& settings() const { return settings_; }
    void set_budget(float ms) { settings_.budget_ms = ms; }
    // Back to full scale, forgetting the frames seen.
    void reset();

private:
    void change_to(float scale);
    Settings settings_;
    float scale_ = 1;
    std::deque<bool> over_;  // the last frames: over budget or not
    int climbable_ = 0;      // frames in a row that leave room for the next step up
};

}  // namespace tamburo

/*
 * Chooses how finely frames are drawn: the sample count from the renderer's GL name, the 3D pass's
 * scale from frame times. In ResolutionScale, update() records a frame, tries a step down first
 * and only then counts towards a step up. Both go through change_to(), which wipes the record so
 * that the next change needs fresh frames.
 */
#include "engine/render/quality.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/gl.h"

namespace tamburo {

int samples_of(Antialiasing a) { return a == Antialiasing::msaa4 ? 4 : 0; }

Antialiasing choose_antialiasing(bool software_renderer) {
    return software_renderer ? Antialiasing::none : Antialiasing::msaa4;
}

bool is_software_renderer(const char* name) {
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (std::strstr(name, soft)) return true;
    return false;
}

const char* gl_renderer_name() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

RenderQuality default_quality(bool software_renderer) { return {choose_antialiasing(software_renderer), true}; }

float ResolutionScale::update(float frame_ms) {
    const Settings& s = settings_;
    over_.push_back(frame_ms > s.budget_ms);
    if (static_cast<int>(over_.size()) > s.window) over_.pop_front();
    if (std::count(over_.begin(), over_.end(), true) >= s.over_frames && scale_ > s.min_scale) {
        change_to(scale_ - s.step);
        return scale_;
    }
    // Pixel work grows with the square of the scale.
    const float up = std::min(scale_ + s.step, 1.0f);
    // At scale 0.8 a 10 ms frame should cost 10 * 0.81 / 0.64 = 12.7 ms at 0.9, under 16.7 * 0.85
    // = 14.2, so it counts.
    const float expected = frame_ms * (up * up) / (scale_ * scale_);
    climbable_ = scale_ < 1 && expected < s.budget_ms * s.climb_headroom ? climbable_ + 1 : 0;
    if (climbable_ >= s.climb_frames) change_to(up);
    return scale_;
}

void ResolutionScale::change_to(float scale) {
    // Whole tenths (or steps) stay exact however often the scale moves.
    scale = std::round(scale / settings_.step) * settings_.step;
    // Clamped after rounding, since min_scale need not be a whole number of steps.
    scale_ = std::clamp(scale, settings_.min_scale, 1.0f);
    over_.clear();
    climbable_ = 0;
}

void ResolutionScale::reset() {
    scale_ = 1;
    over_.clear();
    climbable_ = 0;
}

}  // namespace tamburo

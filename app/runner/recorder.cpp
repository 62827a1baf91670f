/*
 * Turns what a player did into script lines. Calls pass through small filters, add stamps what is
 * left with the engine's unscaled time, and text prints the list under a header of # comments,
 * which the script parser drops. The held pointers and the last stick value are remembered, so a
 * move or lift of a pointer that is not held, or an unchanged stick, writes nothing. progress has
 * to be called at time 0, since the parser refuses its lines at a later time.
 */
#include "app/runner/recorder.h"

#include <algorithm>
#include <cstdio>

#include "engine/engine.h"
#include "engine/store/store.h"
#include "engine/ui/keys.h"

namespace tamburo {

namespace {

// Nine significant digits bring a float back exactly when it is read again.
std::string num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Every digit: the frame time must come back as the very same number.
std::string exact(double v) {
    // 1/60 becomes 0.016666666666666666; nine digits would give 0.0166666667, which is a different
    // double.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string point(int id, Vec2 p) { return num(p.x) + " " + num(p.y) + " " + std::to_string(id); }

}  // namespace

void ScriptRecorder::add(std::string command) { lines_.push_back({engine_.time.unscaled_time, std::move(command)}); }

void ScriptRecorder::progress(const ProgressStore& store) {
    for (const auto& [key, value] : store.values()) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            add("progress int " + key + " " + std::to_string(*i));
        else if (auto* f = std::get_if<float>(&value))
            add("progress float " + key + " " + num(*f));
        else
            add("progress string " + key + " " + std::get<std::string>(value));
    }
}

void ScriptRecorder::key(const std::string& name, bool down) {
    KeyAction action;
    // One unknown key name makes the parser refuse the whole script, so such keys must be left
    // out.
    if (key_action(name, action)) add("key " + name + (down ? " down" : " up"));
}

void ScriptRecorder::touch_down(int id, Vec2 pixel) {
    if (std::find(down_.begin(), down_.end(), id) == down_.end()) down_.push_back(id);
    add("touch down " + point(id, pixel));
}

void ScriptRecorder::touch_move(int id, Vec2 pixel) {
    if (std::find(down_.begin(), down_.end(), id) != down_.end()) add("touch move " + point(id, pixel));
}

void ScriptRecorder::touch_up(int id, Vec2 pixel) {
    auto held = std::find(down_.begin(), down_.end(), id);
    if (held == down_.end()) return;
    down_.erase(held);
    // Down and up in one frame at one spot is a tap.
    const std::string down = "touch down " + point(id, pixel);
    // Only the newest line is compared, so a move or another pointer's line in between keeps the
    // pair as down and up.
    if (!lines_.empty() && lines_.back().at == engine_.time.unscaled_time && lines_.back().command == down) {
        lines_.back().command = "tap " + num(pixel.x) + " " + num(pixel.y);
        return;
    }
    add("touch up " + point(id, pixel));
}

void ScriptRecorder::touch_cancel() {
    if (down_.empty()) return;
    down_.clear();
    add("touch cancel");
}

void ScriptRecorder::pad(Vec2 v) {
    if (v.x == pad_.x && v.y == pad_.y) return;
    pad_ = v;
    add("pad " + num(v.x) + " " + num(v.y));
}

void ScriptRecorder::pause(bool on) { add(on ? "pause on" : "pause off"); }

void ScriptRecorder::quit() { add("quit"); }

std::string ScriptRecorder::text(std::uint32_t seed, double dt, const std::string& scene) const {
    std::string out = "# recorded in the tamburo window; play it back with\n# tamburo --headless --scene " + scene +
                      " --seed " + std::to_string(seed) + " --dt " + exact(dt) + " --script FILE\n" + "# seed " +
                      std::to_string(seed) + ", frame time " + exact(dt) + " s\n";
    for (const auto& l : lines_) {
        // A frame at 1/60 s is written as 0.016667, about a third of a microsecond late, and still
        // fires in that frame.
        char at[32];
        // Six decimals: within the player's one-microsecond slack of the frame's own time.
        std::snprintf(at, sizeof at, "%.6f", l.at);
        out += std::string(at) + " " + l.command + "\n";
    }
    return out;
}

}  // namespace tamburo

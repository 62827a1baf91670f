// The named-clip player, blend-shape weights and the system that advances
// animators and clip players each frame.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace tamburo {

// --- Animation -----------------------------------------------------------------

bool Animation::has_clip(const std::string& name) const {
    // Names are matched exactly and case-sensitively by linear search; play() and play_queued()
    // rely on this check before they touch any playback state.
    return std::find(clips.begin(), clips.end(), name) != clips.end();
}

// The lists run in parallel: the position of the name in clips selects its entry in clip_lengths.
// A missing, zero or negative entry reads as 1 second, so advance() never takes a remainder by
// zero. With clips {a, b} and lengths {0.5}, a lasts 0.5 s and b lasts 1 s.
float Animation::length_of(const std::string& name) const {
    auto it = std::find(clips.begin(), clips.end(), name);
    auto i = static_cast<std::size_t>(it - clips.begin());
    return i < clip_lengths.size() && clip_lengths[i] > 0 ? clip_lengths[i] : 1.0f;
}

// A clip without an entry in clip_loops plays once and stops.
bool Animation::loops(const std::string& name) const {
    auto it = std::find(clips.begin(), clips.end(), name);
    auto i = static_cast<std::size_t>(it - clips.begin());
    return i < clip_loops.size() && clip_loops[i] != 0;
}

// Leaves queue_ and the fade alone, because advance() calls this to move along the queue. Clearing
// the queue is up to play().
void Animation::start_clip(const std::string& name) {
    playing_ = name;
    time_ = 0;
}

// An unknown name returns false before anything changes, so the current clip and its queue go on.
// A known one drops the queue even if that clip is already playing.
bool Animation::play(const std::string& name) {
    if (!has_clip(name)) {
        warn_once("no clip \"" + name + "\"");
        return false;
    }
    queue_.clear();
    // Asked every frame while a key is held: the clip goes on rather than restarting.
    if (playing_ != name) start_clip(name);
    return true;
}

// The new clip starts at once; only the name of the outgoing one and a falling weight are kept.
// The name has to be copied first because play() overwrites playing_.
void Animation::cross_fade(const std::string& name, float fade_seconds) {
    std::string previous = playing_;
    if (!play(name)) return;
    if (!previous.empty() && previous != name && fade_seconds > 0) {
        fading_ = previous;
        fade_length_ = fade_left_ = fade_seconds;
    }
}

// With nothing playing there is no clip end to wait for, so the clip starts right away.
void Animation::play_queued(const std::string& name) {
    if (playing_.empty()) {
        play(name);
        return;
    }
    if (!has_clip(name)) {
        play(name);  // logs the missing clip
        return;
    }
    queue_.push_back(name);
}

bool Animation::is_playing(const std::string& name) const { return !playing_.empty() && playing_ == name; }

// Falls linearly from 1 to 0 over the fade: with 0.2 s left of a 0.5 s fade the outgoing clip
// still weighs 0.4.
float Animation::fading_weight() const {
    return fading_.empty() || fade_length_ <= 0 ? 0.0f : clamp01(fade_left_ / fade_length_);
}

void Animation::stop() {
    playing_.clear();
    queue_.clear();
    fading_.clear();
    time_ = 0;
}

// The fade counts down before the check for a playing clip, so it also runs out when the new clip
// has already ended.
void Animation::advance(float dt) {
    if (auto_play_pending_) {
        // Clips given after the component was added (by code) start on the first frame.
        auto_play_pending_ = false;
        if (play_automatically && playing_.empty() && !default_clip.empty()) play(default_clip);
    }
    if (!fading_.empty()) {
        fade_left_ -= dt;
        if (fade_left_ <= 0) fading_.clear();
    }
    if (playing_.empty()) return;
    time_ += dt;
    float length = length_of(playing_);
    if (time_ < length) return;
    // The queue comes before looping, so a looping clip with a successor hands over at the end of
    // its current pass. The name is copied before the erase, which would leave a reference to it
    // dangling.
    if (!queue_.empty()) {
        std::string next = queue_.front();
        queue_.erase(queue_.begin());
        start_clip(next);
    } else if (loops(playing_)) {
        // Keeps the overshoot so that the loop stays in time: 1.3 s into a 1 s clip becomes 0.3 s.
        // A long frame may span several passes.
        time_ = std::fmod(time_, length);
    } else {
        playing_.clear();
        time_ = 0;
    }
}

// A default clip that is known by now starts immediately; otherwise the choice is left to the
// first advance(). A clip still playing from before a disable is not restarted.
void Animation::on_enable() {
    scene().system<AnimationWorld>().add(*this);
    auto_play_pending_ = play_automatically && playing_.empty() && default_clip.empty();
    if (play_automatically && playing_.empty() && !default_clip.empty()) play(default_clip);
}

void Animation::on_disable() {
    if (auto* world = scene().find_system<AnimationWorld>()) world->remove(*this);
}

void Animation::reflect(Reflector& r) {
    r.field("clips", clips);
    r.field("clipLengths", clip_lengths);
    r.field("clipLoops", clip_loops);
    r.field("defaultClip", default_clip);
    r.field("playAutomatically", play_automatically);
    r.op("Play", &Animation::op_play);
    r.op("CrossFade", &Animation::op_cross_fade);
    r.op("PlayQueued", &Animation::op_play_queued);
    r.op("Stop", &Animation::stop);
}

// --- BlendShapes ---------------------------------------------------------------

bool BlendShapes::check_index(int index) const {
    // Valid indices run from 0 to count() - 1; a bad one is reported and the caller then does
    // nothing or returns 0.
    if (index >= 0 && index < count()) return true;
    warn_once("no blend shape at index " + std::to_string(index) + " (it has " + std::to_string(count()) + ")");
    return false;
}

// weights may be shorter than shapes, since it is filled by the first set_weight(); the absent
// ones read as 0.
float BlendShapes::get_weight(int index) const {
    if (!check_index(index)) return 0;
    auto i = static_cast<std::size_t>(index);
    return i < weights.size() ? weights[i] : 0.0f;
}

void BlendShapes::set_weight(int index, float w) {
    if (!check_index(index)) return;
    if (weights.size() < shapes.size()) weights.resize(shapes.size(), 0.0f);
    weights[static_cast<std::size_t>(index)] = clamp(w, 0.0f, 100.0f);
}

// Returns the first match, or -1, which get_weight() and set_weight() turn down with a warning.
int BlendShapes::index_of(const std::string& name) const {
    auto it = std::find(shapes.begin(), shapes.end(), name);
    return it == shapes.end() ? -1 : static_cast<int>(it - shapes.begin());
}

void BlendShapes::reflect(Reflector& r) {
    r.field("shapes", shapes);
    r.field("weights", weights);
}

// --- AnimationWorld -------------------------------------------------------------

namespace {

// Enabling twice must not list an item twice, or it would advance twice per frame.
template <class T>
void add_once(std::vector<Handle<T>>& list, T& item) {
    for (auto& h : list)
        if (h.get() == &item) return;
    list.emplace_back(&item);
}

// Sweeps out handles whose object is gone as well, so dead entries last only until the next
// removal.
template <class T>
void remove_from(std::vector<Handle<T>>& list, T& item) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Handle<T>& h) { return h.get() == &item || !h; }),
               list.end());
}

}  // namespace

void AnimationWorld::add(Animator& a) { add_once(animators_, a); }
void AnimationWorld::remove(Animator& a) { remove_from(animators_, a); }
void AnimationWorld::add(Animation& a) { add_once(animations_, a); }
void AnimationWorld::remove(Animation& a) { remove_from(animations_, a); }

// Dead handles can still be in the list, so they are left out of the count.
std::size_t AnimationWorld::animator_count() const {
    return static_cast<std::size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](auto& h) { return bool(h); }));
}

void AnimationWorld::frame_step(float dt) {
    // Copies: root motion moves objects, and nothing here may change the lists under the walk.
    auto animators = animators_;
    for (auto& h : animators)
        if (auto* a = h.get(); a && a->is_live()) a->advance(dt);
    // Copied only after the animators have run, so an Animation added during their walk still
    // advances in this frame.
    auto animations = animations_;
    for (auto& h : animations)
        if (auto* a = h.get(); a && a->is_live()) a->advance(dt);
}

}  // namespace tamburo

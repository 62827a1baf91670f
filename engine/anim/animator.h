#pragma once
// Animators: named parameters driving a small state graph from content
// (content/animators/<name>.json); the state gives the renderer a pose and
// may carry root motion (a forward speed in units per second).
// Also a named-clip player (Animation) and blend-shape weights.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace tamburo {

struct AnimatorController;  // the parsed state graph, shared between animators

class Animator : public Component {
    TAMBURO_COMPONENT(Animator)
public:
    Animator();
    ~Animator() override;

    std::string controller;   // name of content/animators/<name>.json
    bool apply_root_motion = false;
    float speed = 1;          // playback speed multiplier

    // Setting or reading an undefined parameter logs a warning once per name.
    void set_bool(const std::string& name, bool v);
    bool get_bool(const std::string& name) const;
    void set_float(const std::string& name, float v);
    float get_float(const std::string& name) const;
    void set_integer(const std::string& name, int v);
    int get_integer(const std::string& name) const;
    // A trigger stays set until a transition consumes it (or reset_trigger).
    void set_trigger(const std::string& name);
    void reset_trigger(const std::string& name);
    bool get_trigger(const std::string& name) const;
    bool has_parameter(const std::string& name) const;

    // The state the graph is in, its pose name for the renderer, seconds spent in it.
    const std::string& state() const;
    const std::string& pose() const;
    float state_time() const { return state_time_; }
    // Forward speed of the state (units per second along the object's forward axis).
    float root_motion_speed() const;

    // Advances the graph by dt scaled seconds (the animation system calls it each frame).
    void advance(float dt);

    void reflect(Reflector& r) override;

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    void warn_once(const std::string& name) const;
    std::shared_ptr<const AnimatorController> graph_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    int state_index_ = -1;
    float state_time_ = 0;
    mutable std::vector<std::string> warned_;
};

// A simple named-clip player: clips are names with a length; the renderer shows the playing one.
class Animation : public Component {
    TAMBURO_COMPONENT(Animation)
public:
    std::vector<std::string> clips;      // clip names
    std::vector<float> clip_lengths;     // seconds; missing entries count as 1 s
    std::vector<bool> clip_loops;        // missing entries do not loop
    std::string default_clip;
    bool play_automatically = true;

    bool play(const std::string& name);
    void cross_fade(const std::string& name, float fade_seconds = 0.3f);
    void play_queued(const std::string& name);
    bool is_playing(const std::string& name) const;
    bool is_playing() const;
    bool has_clip(const std::string& name) const;
    const std::string& playing() const { return playing_; }
    float playing_time() const { return time_; }
    void stop();
    void advance(float dt);

    void reflect(Reflector& r) override;

protected:
    void on_enable() override;
    void on_disable() override;

private:
    float length_of(const std::string& name) const;
    bool loops(const std::string& name) const;
    std::string playing_;
    std::vector<std::string> queue_;
    float time_ = 0;
};

// Blend-shape weights (0..100) of a creature model.
class BlendShapes : public Component {
    TAMBURO_COMPONENT(BlendShapes)
public:
    std::vector<std::string> shapes;  // names, by index
    std::vector<float> weights;       // same length as shapes
    int count() const { return static_cast<int>(shapes.size()); }
    float get_weight(int index) const;
    void set_weight(int index, float w);  // out-of-range indices log once and do nothing

    void reflect(Reflector& r) override;
};

}  // namespace tamburo

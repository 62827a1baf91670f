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
#include "engine/core/scene.h"

namespace tamburo {

struct AnimatorController;  // the parsed state graph, shared between animators
enum class ParamKind;       // bool, float, int or trigger

class Animator : public Component {
    TAMBURO_COMPONENT(Animator)
public:
    Animator();
    ~Animator() override;

    std::string controller;  // name of content/animators/<name>.json; "" for parameters only
    bool apply_root_motion = false;
    float speed = 1;  // playback speed multiplier (state time and root motion alike)

    // With a graph, its parameters are the only ones: setting or reading an
    // undefined parameter (or one of another kind) logs a warning once per name
    // and does nothing. Without a graph (no controller, or a file that failed to
    // load) any parameter is accepted and defined by its first set.
    void set_bool(const std::string& name, bool v);
    bool get_bool(const std::string& name) const;
    void set_float(const std::string& name, float v);
    float get_float(const std::string& name) const;
    void set_integer(const std::string& name, int v);
    int get_integer(const std::string& name) const;
    // A trigger stays set until a transition that tests it fires (or reset_trigger).
    void set_trigger(const std::string& name);
    void reset_trigger(const std::string& name);
    bool get_trigger(const std::string& name) const;
    bool has_parameter(const std::string& name) const;

    // The state the graph is in, its pose name for the renderer, seconds spent in it
    // ("" without a graph). Every enable enters the default state and clears the
    // triggers; the other parameters keep their values.
    const std::string& state() const;
    const std::string& pose() const;
    float state_time() const { return state_time_; }
    // Forward speed of the state (units per second along the object's forward axis).
    float root_motion_speed() const;

    // Advances the graph by dt scaled seconds (the animation system calls it each frame):
    // nothing happens while dt × speed is 0; otherwise it fires at most one transition, then moves the object along its
    // forward axis by the state's root-motion speed when apply_root_motion is on. Root motion moves the transform
    // itself, rigid body or not.
    void advance(float dt);
    // Whether a graph is loaded (false without a controller or when its file failed to load).
    bool has_graph() const;

    void reflect(Reflector& r) override;

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    // Loads the graph when `controller` names another file than the one loaded.
    void ensure_graph();
    // Loading is a cache fill: the const readers may trigger it too.
    void ensure_graph() const { const_cast<Animator*>(this)->ensure_graph(); }
    void enter_default_state();
    // True when the parameter may be used as this kind; warns once otherwise.
    bool usable(const std::string& name, ParamKind kind) const;
    void op_set_trigger(const std::string& name) { set_trigger(name); }
    void op_reset_trigger(const std::string& name) { reset_trigger(name); }

    std::shared_ptr<const AnimatorController> graph_;
    std::string loaded_controller_;
    bool graph_checked_ = false;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    int state_index_ = -1;
    float state_time_ = 0;
};

// A simple named-clip player: clips are names with a length; the renderer shows the playing one.
class Animation : public Component {
    TAMBURO_COMPONENT(Animation)
public:
    std::vector<std::string> clips;   // clip names
    std::vector<float> clip_lengths;  // seconds; missing entries count as 1 s
    std::vector<int> clip_loops;      // non-zero loops; missing entries do not loop
    std::string default_clip;
    bool play_automatically = true;  // the default clip starts on enable (or the first frame after)

    // Starts the clip from its beginning, or lets it go on if it is already playing;
    // empties the queue. False (and a warning once per name) for an unknown clip.
    bool play(const std::string& name);
    // Like play, with the previous clip fading out over fade_seconds for the renderer.
    void cross_fade(const std::string& name, float fade_seconds = 0.3f);
    // Plays the clip after the playing one ends (a looping one: at the end of its
    // current cycle); at once when nothing plays.
    void play_queued(const std::string& name);
    // Whether this clip is the one playing (a clip fading out does not count).
    bool is_playing(const std::string& name) const;
    bool is_playing() const { return !playing_.empty(); }
    bool has_clip(const std::string& name) const;
    // The playing clip, "" when none; seconds into it.
    const std::string& playing() const { return playing_; }
    float playing_time() const { return time_; }
    // The clip fading out under a cross-fade and its weight (1 at the start of the fade, 0 at its end).
    const std::string& fading() const { return fading_; }
    float fading_weight() const;
    // Ends the playing clip and empties the queue.
    void stop();
    // Advances the playing clip by dt scaled seconds (the animation system calls it each frame).
    void advance(float dt);

    void reflect(Reflector& r) override;

protected:
    void on_enable() override;
    void on_disable() override;

private:
    float length_of(const std::string& name) const;
    bool loops(const std::string& name) const;
    void start_clip(const std::string& name);
    void op_play(const std::string& name) { play(name); }
    void op_cross_fade(const std::string& name) { cross_fade(name); }
    void op_play_queued(const std::string& name) { play_queued(name); }
    std::string playing_;
    std::vector<std::string> queue_;
    float time_ = 0;
    std::string fading_;
    bool auto_play_pending_ = false;
    float fade_length_ = 0;
    float fade_left_ = 0;
};

// Blend-shape weights (0..100) of a creature model.
class BlendShapes : public Component {
    TAMBURO_COMPONENT(BlendShapes)
public:
    std::vector<std::string> shapes;  // names, by index
    std::vector<float> weights;       // same length as shapes
    int count() const { return static_cast<int>(shapes.size()); }
    // 0 for an index out of range (logged once per index).
    float get_weight(int index) const;
    // Clamped to 0..100; out-of-range indices log once and do nothing.
    void set_weight(int index, float w);
    // The index of a shape by name, -1 if there is none.
    int index_of(const std::string& name) const;

    void reflect(Reflector& r) override;

private:
    bool check_index(int index) const;
};

// Advances every live Animator and Animation of the scene by the scaled frame time.
class AnimationWorld : public SceneSystem {
public:
    explicit AnimationWorld(Scene&) {}
    int order() const override { return 10; }
    void frame_step(float dt) override;

    void add(Animator& a);
    void remove(Animator& a);
    void add(Animation& a);
    void remove(Animation& a);
    std::size_t animator_count() const;

private:
    std::vector<Handle<Animator>> animators_;
    std::vector<Handle<Animation>> animations_;
};

}  // namespace tamburo

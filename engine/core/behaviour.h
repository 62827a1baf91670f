#pragma once
// Behaviours are the game's classes: components with lifecycle, per-frame,
// contact hooks and timed sequences.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace tamburo {

class Collider;

// A new contact between two solid colliders, as seen from one side.
struct Collision {
    Object* other = nullptr;       // the other object
    Collider* collider = nullptr;  // the other object's collider
    Vec3 point;                    // a contact point in world space
    Vec3 normal;                   // pointing from the other object towards this one
};

class Behaviour : public Component {
public:
    // Runs seq now (to its first wait); it ends with this object's deactivation.
    void run(Sequence seq);
    // Ends this behaviour's sequences.
    void stop_sequences();
    // Calls fn once after `seconds` of scaled time (cancelled only by destruction).
    void invoke(float seconds, std::function<void()> fn, const char* name = "invoke");
    // Calls one of this behaviour's own operations by name after `seconds`.
    void invoke(float seconds, const std::string& operation);

    // Engine-side entry points: each runs the hook behind the callback boundary
    // (a MissingReference or other error is logged, the frame goes on). The
    // every-frame hooks are run by the scene's walks (Scene::run_hook).
    void call_start();
    void call_collision_enter(const Collision& c);
    void call_trigger_enter(Collider& other);
    void call_particle_collision(Object& other);
    void call_application_pause(bool paused);
    bool started() const { return started_; }

    // Runs fn behind the callback boundary, naming this behaviour and the callback.
    void guarded(const char* callback, const std::function<void()>& fn);

    // (warn_once and error_once: see Component.)
    // The target of a reference the behaviour can do without, or nullptr when it
    // is empty, with one warning: "<field> is not set; <without>".
    template <class T>
    T* optional(const Handle<T>& ref, const std::string& without) {
        T* target = ref.get();
        if (!target) warn_once(std::string(ref.name()) + " is not set; " + without);
        return target;
    }

protected:
    // Once, before the first frame in which the behaviour is live.
    virtual void start() {}
    // The every-frame hooks. Most behaviours have code for one of them or none:
    // the empty one here tells the scene so the first time it runs, and the
    // scene takes the behaviour off that hook's list. So an override never
    // calls these.
    virtual void update() { lacks_ |= 1 << kUpdate; }
    virtual void fixed_update() { lacks_ |= 1 << kFixedUpdate; }
    virtual void late_update() { lacks_ |= 1 << kLateUpdate; }
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_particle_collision(Object&) {}
    // The application was sent to the background (true) or came back (false).
    virtual void on_application_pause(bool /*paused*/) {}

private:
    friend class Scene;
    friend class Component;
    template <class F>
    void guard(const char* callback, F&& fn);
    // Called in a handler: logs the exception being handled, as the callback's fault.
    void report_current_fault(const char* callback);
    // Logs line (or a line made of the fault) once per callback, fault and object.
    void report_fault(const char* callback, const std::string& fault, const std::string& line);
    // The every-frame hooks, and a bit for each that this behaviour has no code for.
    enum Hook : unsigned char { kUpdate, kFixedUpdate, kLateUpdate, kHookCount };
    unsigned char lacks_ = 0;
    bool started_ = false;
};

}  // namespace tamburo

/*
 * Runs a behaviour's hooks so that an exception thrown in one ends that hook, not the frame. The
 * call_ entry points and guarded go through guard, which hands anything thrown to
 * report_current_fault and on to report_fault, where the scene's record of reports drops repeats.
 * Sequences and delayed calls go to the scene's scheduler, so these methods need a behaviour whose
 * object is in a scene.
 */
#include "engine/core/behaviour.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace tamburo {

// The callback boundary: a fault in fn is logged (once per behaviour type,
// callback, fault and object in a scene) and the frame goes on. A template, so
// that the hooks pay for no std::function.
template <class F>
void Behaviour::guard(const char* callback, F&& fn) {
    try {
        fn();
    } catch (...) {
        report_current_fault(callback);
    }
}

// Rethrows to sort the fault by type, so it must run inside a handler: with no exception being
// handled, a bare throw ends the program. MissingReference is caught first because it is also a
// std::exception.
void Behaviour::report_current_fault(const char* callback) {
    try {
        throw;
    } catch (const MissingReference& e) {
        report_fault(callback, "MissingReference/" + e.field(),
                     "MissingReference in " + std::string(type_name()) + "." + callback + " on \"" + object().path() +
                         "\": field \"" + e.field() + "\" is empty");
    } catch (const std::exception& e) {
        report_fault(callback, e.what(), "");
    } catch (...) {
        report_fault(callback, "an exception that is not a std::exception", "");
    }
}

void Behaviour::report_fault(const char* callback, const std::string& fault, const std::string& line) {
    // A missing reference in an every-frame hook would otherwise fill the log 60 times a second.
    const std::string where = std::string(type_name()) + "." + callback;
    // The path is part of the key, so two objects with the same fault get a line each.
    if (scene().first_report(where + "/" + fault + "/" + object().path()))
        Log::error(line.empty() ? "error in " + where + " on \"" + object().path() + "\": " + fault : line);
}

void Behaviour::guarded(const char* callback, const std::function<void()>& fn) { guard(callback, fn); }

void Behaviour::call_start() {
    if (started_) return;
    // Set before the hook runs, so a start that throws is not tried again.
    started_ = true;
    guard("start", [this] { start(); });
}
void Behaviour::call_collision_enter(const Collision& c) {
    guard("on_collision_enter", [&] { on_collision_enter(c); });
}
void Behaviour::call_trigger_enter(Collider& other) {
    guard("on_trigger_enter", [&] { on_trigger_enter(other); });
}
void Behaviour::call_particle_collision(Object& other) {
    guard("on_particle_collision", [&] { on_particle_collision(other); });
}

void Behaviour::call_application_pause(bool paused) {
    guard("on_application_pause", [&] { on_application_pause(paused); });
}

void Behaviour::run(Sequence seq) {
    // Only the object's activity is tested, so a disabled behaviour on an active object can still
    // start one.
    if (!object().active_in_hierarchy()) {
        Log::warning(std::string(type_name()) + " on \"" + object().path() +
                     "\": a sequence cannot start on an inactive object");
        return;
    }
    scene().scheduler().start(*this, std::move(seq));
}

void Behaviour::stop_sequences() { scene().scheduler().stop(this, false); }

void Behaviour::invoke(float seconds, std::function<void()> fn, const char* name) {
    scene().scheduler().invoke(*this, seconds, std::move(fn), name);
}

void Behaviour::invoke(float seconds, const std::string& operation) {
    auto ops = operations_of(*this);
    const Operation* op = find_operation(ops, operation);
    if (!op) {
        Log::error(std::string(type_name()) + " has no operation \"" + operation + "\" to invoke");
        return;
    }
    // Copied by value, since the local ops is gone when the call fires. The lookup is done at
    // once, so a wrong name is logged now, not after the delay.
    auto call = op->call;
    invoke(
        seconds, [this, call] { call(*this, OpArg{}); }, "invoke");
}

}  // namespace tamburo

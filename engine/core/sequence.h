#pragma once
// Timed sequences: C++20 coroutines that wait scaled seconds or single frames.
//
//   Sequence GameControl::Blink() {
//       co_await wait(0.5f);      // scaled game time: a time scale of 0 freezes it
//       co_await next_frame();    // exactly one frame
//       co_await OtherSequence(); // runs another sequence to its end first
//   }
//
// A sequence belongs to the behaviour that ran it (Behaviour::run) and ends
// when that behaviour's object is deactivated or destroyed. A sequence never
// resumes in the frame in which it suspended.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace tamburo {

class Behaviour;
class Object;
struct Time;
struct SequenceRun;

class Sequence {
public:
    struct promise_type {
        SequenceRun* run = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    // Awaiting a sequence runs it inside the awaiting one, to its end.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

// Waits `seconds` of scaled game time.
struct WaitSeconds {
    float seconds;
    const char* where;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};
// Waits one frame.
struct NextFrame {
    const char* where;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

#if defined(__cpp_lib_source_location)
inline WaitSeconds wait(float seconds, std::source_location loc = std::source_location::current()) {
    return {seconds, loc.function_name()};
}
inline NextFrame next_frame(std::source_location loc = std::source_location::current()) {
    return {loc.function_name()};
}
#else
// clang 14 (the fuzz build) has no std::source_location with libstdc++: the bare function name.
inline WaitSeconds wait(float seconds, const char* where = __builtin_FUNCTION()) { return {seconds, where}; }
inline NextFrame next_frame(const char* where = __builtin_FUNCTION()) { return {where}; }
#endif

// One running sequence (or delayed call) and what it waits for.
struct SequenceRun {
    Handle<Behaviour> owner;
    Behaviour* owner_raw = nullptr;
    Sequence::Handle root;
    std::coroutine_handle<> leaf;   // the innermost sequence to resume
    std::function<void()> delayed;  // set for delayed calls instead of a coroutine
    bool survives_deactivation = false;
    double wake_at = 0;  // scaled time
    long suspended_frame = 0;
    const char* where = "";
    bool cancelled = false;
    bool running = false;
    class Scheduler* scheduler = nullptr;
};

class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;

    // Starts a sequence now: it runs to its first wait before this returns.
    void start(Behaviour& owner, Sequence seq);
    // Calls fn after `seconds` of scaled time, unless the owner is destroyed first.
    void invoke(Behaviour& owner, float seconds, std::function<void()> fn, const char* name);
    // Ends the owner's sequences (deactivation, destruction, stop).
    void stop(const Behaviour* owner, bool include_delayed);
    // Resumes every sequence that is due (frame step 4).
    void resume_due();
    // Ends every sequence and delayed call at once (the scene is unloading).
    void clear();
    std::size_t running_count() const;

    const Time& time() const { return time_; }

private:
    void resume(SequenceRun& run);
    void finish(SequenceRun& run);
    void compact();
    const Time& time_;
    std::vector<std::unique_ptr<SequenceRun>> runs_;
    int depth_ = 0;
};

}  // namespace tamburo

/*
 * Runs coroutines and delayed calls that wait for scaled time or for the next frame. start() moves
 * a coroutine into a SequenceRun and resumes it at once; each wait then notes in the run when to
 * wake and which coroutine to resume, and resume_due() picks up those that are due. A nested
 * sequence shares the run of the one awaiting it. Ending a run marks it cancelled, and compact()
 * frees it once depth_ is back at 0.
 */
#include "engine/core/sequence.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace tamburo {

namespace {
// Wake-ups compare accumulated float frame times: without a little slack a
// 1 s wait at 60 frames a second would sometimes take 61 frames.
constexpr double kWakeSlack = 1e-5;
}  // namespace

// Hands control straight to the awaiting sequence, if there is one. For the root, the no-op handle
// returns control to Scheduler::resume(), which finds the coroutine done and can still read its
// error.
std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.run) p.run->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    child.run = parent.promise().run;
    child.continuation = parent;
    if (child.run) child.run->leaf = h_;
    return h_;
}

// Passes a nested failure on to the awaiting sequence. Uncaught, it climbs to the root, where
// Scheduler::resume() rethrows it under the owner's guard.
void Sequence::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

void WaitSeconds::await_suspend(Sequence::Handle h) noexcept {
    SequenceRun* run = h.promise().run;
    if (!run) return;
    const Time& t = run->scheduler->time();
    run->wake_at = t.time + seconds;
    run->suspended_frame = t.frame_count;
    run->where = where;
    run->leaf = h;
}

void NextFrame::await_suspend(Sequence::Handle h) noexcept {
    SequenceRun* run = h.promise().run;
    if (!run) return;
    const Time& t = run->scheduler->time();
    // Zero means no time condition, so the frame check alone decides and a stopped clock does not
    // hold the sequence back.
    run->wake_at = 0;
    run->suspended_frame = t.frame_count;
    run->where = where;
    run->leaf = h;
}

Scheduler::~Scheduler() {
    for (auto& r : runs_)
        if (r->root) r->root.destroy();
}

void Scheduler::start(Behaviour& owner, Sequence seq) {
    auto h = seq.release();
    if (!h) return;
    auto run = std::make_unique<SequenceRun>();
    run->owner = &owner;
    run->owner_raw = &owner;
    run->root = h;
    run->leaf = h;
    run->scheduler = this;
    // Must be set before the first resume, since the waits find their run through the promise.
    h.promise().run = run.get();
    SequenceRun& ref = *run;
    runs_.push_back(std::move(run));
    resume(ref);
}

void Scheduler::invoke(Behaviour& owner, float seconds, std::function<void()> fn, const char* name) {
    auto run = std::make_unique<SequenceRun>();
    run->owner = &owner;
    run->owner_raw = &owner;
    run->delayed = std::move(fn);
    run->survives_deactivation = true;
    run->wake_at = time_.time + seconds;
    run->suspended_frame = time_.frame_count;
    run->where = name;
    run->scheduler = this;
    runs_.push_back(std::move(run));
}

void Scheduler::stop(const Behaviour* owner, bool include_delayed) {
    for (auto& r : runs_) {
        // Cancelling is just a mark, so a sequence may stop its own behaviour: its coroutine frame
        // is still executing and must not be destroyed yet.
        if (r->owner_raw != owner || r->cancelled) continue;
        if (r->survives_deactivation && !include_delayed) continue;
        r->cancelled = true;
    }
    if (depth_ == 0) compact();
}

std::size_t Scheduler::running_count() const {
    return std::count_if(runs_.begin(), runs_.end(), [](auto& r) { return !r->cancelled; });
}

void Scheduler::resume(SequenceRun& run) {
    Behaviour* owner = run.owner.get();
    if (!owner) {
        run.cancelled = true;
        return;
    }
    ++depth_;
    run.running = true;
    if (run.delayed) {
        auto fn = std::move(run.delayed);
        run.cancelled = true;  // a delayed call runs once
        owner->guarded(run.where, fn);
    } else {
        run.leaf.resume();
        if (run.root.done()) {
            if (auto err = run.root.promise().error) {
                owner->guarded("sequence", [&] { std::rethrow_exception(err); });
            }
            run.cancelled = true;
        }
    }
    run.running = false;
    --depth_;
}

void Scheduler::resume_due() {
    ++depth_;
    // Sequences started while resuming are appended; they already ran to their first wait.
    std::size_t n = runs_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SequenceRun& run = *runs_[i];
        if (run.cancelled || run.running) continue;
        // A sequence suspended in frame 10 resumes in frame 11 at the earliest, even after a wait
        // of 0 seconds.
        if (run.suspended_frame >= time_.frame_count) continue;
        if (run.wake_at > 0 && time_.time + kWakeSlack < run.wake_at) continue;
        resume(run);
    }
    --depth_;
    compact();
}

void Scheduler::compact() {
    if (depth_ != 0) return;
    auto it = std::remove_if(runs_.begin(), runs_.end(), [](const std::unique_ptr<SequenceRun>& r) {
        if (!r->cancelled) return false;
        // Destroying the root also frees a nested sequence awaited as a temporary, because that
        // Sequence lives in the awaiting coroutine's frame. Delayed calls have no root.
        if (r->root) r->root.destroy();
        return true;
    });
    runs_.erase(it, runs_.end());
}

void Scheduler::finish(SequenceRun& run) { run.cancelled = true; }

void Scheduler::clear() {
    for (auto& r : runs_) r->cancelled = true;
    compact();
}

}  // namespace tamburo

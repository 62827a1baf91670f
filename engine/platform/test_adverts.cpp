#include "engine/platform/test_adverts.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"

namespace tamburo {

// --- the card ------------------------------------------------------------------

bool AdvertOverlayState::open(const std::string& placement, std::function<void(AdResult)> on_result) {
    if (!initialized_ || showing_) {
        pending_.push_back({std::move(on_result), AdResult::failed});
        return false;
    }
    showing_ = true;
    focus_shown_ = false;
    placement_ = placement;
    on_result_ = std::move(on_result);
    elapsed_ = 0;
    return true;
}

void AdvertOverlayState::advance(double seconds) {
    if (showing_ && seconds > 0) elapsed_ += seconds;
}

double AdvertOverlayState::seconds_left() const {
    return showing_ ? std::max(0.0, static_cast<double>(kTestAdvertSeconds) - elapsed_) : 0.0;
}

bool AdvertOverlayState::skip() {
    if (!can_skip()) return false;
    end(AdResult::skipped);
    return true;
}

bool AdvertOverlayState::close() {
    if (!can_close()) return false;
    end(AdResult::finished);
    return true;
}

bool AdvertOverlayState::press() {
    if (!showing_) return false;
    // As on a board: a key that finds no ring shows it first, so a jump pressed
    // the moment the card opened does not skip it unseen.
    if (!focus_shown_) {
        focus_shown_ = true;
        return false;
    }
    return can_skip() ? skip() : close();
}

bool AdvertOverlayState::back() {
    if (!showing_) return false;
    return can_skip() ? skip() : close();
}

void AdvertOverlayState::end(AdResult result) {
    pending_.push_back({std::move(on_result_), result});
    on_result_ = nullptr;
    showing_ = false;
    focus_shown_ = false;
    placement_.clear();
    elapsed_ = 0;
}

int AdvertOverlayState::deliver() {
    // Taken out first: a callback may show the next advert, whose failure waits for the next call.
    std::vector<Result> due;
    due.swap(pending_);
    for (auto& r : due)
        if (r.callback) r.callback(r.result);
    return static_cast<int>(due.size());
}

bool AdvertOverlayState::show_banner(const std::string& placement) {
    if (!initialized_) return false;
    banner_placement_ = placement;
    return true;
}

// --- the service ---------------------------------------------------------------

namespace {

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CardAdverts::CardAdverts(std::function<double()> clock)
    : clock_(clock ? std::move(clock) : std::function<double()>(steady_seconds)) {}

void CardAdverts::initialize(const std::string& game_id, bool) {
    // Only test adverts are ever shown here, whatever the flag says.
    game_id_ = game_id;
    state_.initialize();
}

bool CardAdverts::is_ready(const std::string&) const { return state_.initialized(); }

void CardAdverts::show(const std::string& placement, std::function<void(AdResult)> on_result) {
    const bool was_initialized = state_.initialized();
    const std::string covering = state_.placement();
    if (!state_.open(placement, std::move(on_result))) {
        if (!was_initialized)
            Log::warning("test advert \"" + placement + "\" asked for before the advertising service was initialized");
        else
            Log::warning("test advert \"" + placement + "\" asked for while \"" + covering + "\" is on screen");
        return;
    }
    // No log line of its own: the trace's ad event says it, in the window as headless.
    if (on_shown) on_shown(placement);
}

void CardAdverts::show(const std::string& placement) {
    if (!state_.show_banner(placement)) {
        Log::warning("test banner \"" + placement + "\" asked for before the advertising service was initialized");
        return;
    }
    if (on_shown) on_shown(placement);
}

void CardAdverts::tick() {
    const double now = clock_();
    if (last_tick_ >= 0) state_.advance(now - last_tick_);
    last_tick_ = now;
    state_.deliver();
}

}  // namespace tamburo

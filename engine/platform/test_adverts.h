#pragma once
// Test adverts: the card that the desktop draws over the game instead of a
// real advert, without the drawing (engine/render/advert_overlay.h draws it).
// Every placement is ready once the service has been initialized. A video
// placement opens a card with a countdown of five seconds: "Skip" ends it at
// once as skipped, and once the countdown has run out "Close" ends it as
// finished. A banner placement shows for the rest of the run.
//
// The card is a board of one button for the keys: the first key that moves or
// uses the focus rings the button, Enter or Space (controller A) then presses
// it, and Escape (controller B or Start) leaves the card as its button would:
// skipped while "Skip" shows, finished once "Close" does.
//
// The headless runner shows the same card when its script says `ad card`; its
// countdown then runs on the run's own clock, so a replay ends alike.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace tamburo {

// Seconds of real time that a test advert runs before it can be closed.
constexpr float kTestAdvertSeconds = 5;

enum class BannerPosition { top_center, bottom_center };

// The adverts on screen and the results not yet reported, without any drawing.
class AdvertOverlayState {
public:
    // Every placement is ready from now on; repeated calls are harmless.
    void initialize() { initialized_ = true; }
    bool initialized() const { return initialized_; }

    // Opens a full-screen advert and returns true. Before initialize(), or while
    // another advert is on screen, it fails instead: false, and the failure is
    // reported by the next deliver() like any other result.
    bool open(const std::string& placement, std::function<void(AdResult)> on_result);
    // Real seconds pass for the advert on screen (none: nothing happens).
    void advance(double seconds);

    // Whether an advert covers the screen. It stops covering it the moment it is
    // skipped or closed; its result waits for the next deliver().
    bool showing() const { return showing_; }
    // The placement on screen; "" when none is.
    const std::string& placement() const { return placement_; }
    // Real seconds of the countdown still to run; 0 once it has ended or when no advert shows.
    double seconds_left() const;
    // "Skip" is there from the start until the countdown ends; "Close" after that.
    bool can_skip() const { return showing_ && seconds_left() > 0; }
    bool can_close() const { return showing_ && seconds_left() <= 0; }
    // The card's buttons. A button that is not there does nothing and returns false.
    bool skip();
    bool close();

    // The keys' focus on the card's one button: shown from the first key that
    // moves or uses it, gone with the card.
    bool focus_shown() const { return showing_ && focus_shown_; }
    void show_focus() { focus_shown_ = showing_; }
    // Enter, Space: presses the button the focus shows on (Skip or Close); the
    // first press only shows the focus. True when the card ended.
    bool press();
    // Escape: leaves the card as its button would. True when the card ended.
    bool back();

    // Calls the result callbacks of the adverts that have ended since the last
    // call, in the order they ended, each exactly once. Returns how many ran.
    int deliver();
    // Results waiting for deliver().
    int pending() const { return static_cast<int>(pending_.size()); }

    // Banners: shown once show_banner() has been called after initialize(), then
    // kept up. Where it sits is chosen at any time (top centre until then).
    // False (nothing shown) before initialize().
    bool show_banner(const std::string& placement);
    void set_banner_bottom_center() { banner_position_ = BannerPosition::bottom_center; }
    bool banner_visible() const { return !banner_placement_.empty(); }
    const std::string& banner_placement() const { return banner_placement_; }
    BannerPosition banner_position() const { return banner_position_; }

private:
    void end(AdResult result);

    struct Result {
        std::function<void(AdResult)> callback;
        AdResult result;
    };
    bool initialized_ = false;
    bool showing_ = false;
    bool focus_shown_ = false;
    std::string placement_;
    std::function<void(AdResult)> on_result_;
    double elapsed_ = 0;
    std::vector<Result> pending_;
    std::string banner_placement_;
    BannerPosition banner_position_ = BannerPosition::top_center;
};

// The advertising service of test cards, timed by `clock` (real seconds from
// any origin; a steady clock when empty). The desktop draws its cards; a
// headless run with `ad card` keeps them on screen until keys end them.
class CardAdverts : public Adverts {
public:
    explicit CardAdverts(std::function<double()> clock = {});

    void initialize(const std::string& game_id, bool test_mode) override;
    bool is_ready(const std::string& placement) const override;
    void show(const std::string& placement, std::function<void(AdResult)> on_result) override;
    void show(const std::string& placement) override;
    void set_banner_position_bottom_center() override { state_.set_banner_bottom_center(); }
    // Advances the countdown by the clock's time since the last tick, then reports the ended adverts.
    void tick() override;
    AdvertOverlayState* card() override { return state_.showing() ? &state_ : nullptr; }

    AdvertOverlayState& state() { return state_; }
    const AdvertOverlayState& state() const { return state_; }
    const std::string& game_id() const { return game_id_; }

private:
    std::function<double()> clock_;
    double last_tick_ = -1;
    AdvertOverlayState state_;
    std::string game_id_;
};

}  // namespace tamburo

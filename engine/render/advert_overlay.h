#pragma once
// The desktop's advertising service: test adverts drawn by the game's own UI
// pass over the game. Every placement is ready once the service has been
// initialized. A video placement opens a full-screen card, "TEST ADVERT —
// <placement>", with a countdown of five seconds of real time: "Skip" ends it
// at once as skipped, and once the countdown has run out "Close" ends it as
// finished. A banner placement shows a thin "TEST BANNER" bar (at the bottom
// centre once asked to) for the rest of the run. Results reach the game from
// tick(), on the main thread, once each; the game goes on underneath and never
// waits for an advert.
//
// The timing and the results live in AdvertOverlayState, which draws nothing:
// tests drive it with a clock of their own.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

struct ImFont;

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
    std::string placement_;
    std::function<void(AdResult)> on_result_;
    double elapsed_ = 0;
    std::vector<Result> pending_;
    std::string banner_placement_;
    BannerPosition banner_position_ = BannerPosition::top_center;
};

// Where the overlay draws, in pixels from the top left of a width x height
// screen (the layout scales with the screen's height).
struct AdvertLayout {
    struct Rect {
        float x0, y0, x1, y1;
        float centre_x() const { return (x0 + x1) / 2; }
        float centre_y() const { return (y0 + y1) / 2; }
    };
    Rect card;    // the advert's card, centred
    Rect button;  // "Skip" or "Close", at the foot of the card
    Rect banner;  // the banner bar at its position
};
AdvertLayout advert_layout(float width, float height, BannerPosition banner);

class OverlayAdverts : public Adverts {
public:
    // `clock` reads real seconds from any origin; a steady clock when empty.
    explicit OverlayAdverts(std::function<double()> clock = {});

    void initialize(const std::string& game_id, bool test_mode) override;
    bool is_ready(const std::string& placement) const override;
    void show(const std::string& placement, std::function<void(AdResult)> on_result) override;
    void show(const std::string& placement) override;
    void set_banner_position_bottom_center() override { state_.set_banner_bottom_center(); }
    // Advances the countdown by the real time since the last tick, then reports the ended adverts.
    void tick() override;

    // Draws the banner and the advert's card, and takes the card's button
    // presses. Call inside an ImGui frame (the UI pass's overlay hook); `font`
    // is the UI's text font (nullptr: ImGui's own).
    void draw(ImFont* font);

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

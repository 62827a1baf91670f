#pragma once
// The desktop's advertising service: the test adverts of
// engine/platform/test_adverts.h drawn by the game's own UI pass over the
// game. A video placement opens a full-screen card, "TEST ADVERT —
// <placement>", with a countdown of five seconds of real time and its one
// button, "Skip" then "Close". A banner placement shows a thin "TEST BANNER"
// bar (at the bottom centre once asked to) for the rest of the run. Results
// reach the game from tick(), on the main thread, once each; the game goes on
// underneath and never waits for an advert.
#include "engine/platform/test_adverts.h"

struct ImFont;

namespace tamburo {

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

// The test cards of CardAdverts, drawn: the card takes the mouse's clicks on
// its button, and the keys' ring shows round the button once a key asked for it.
class OverlayAdverts : public CardAdverts {
public:
    using CardAdverts::CardAdverts;

    // Draws the banner and the advert's card, and takes the card's button
    // presses. Call inside an ImGui frame (the UI pass's overlay hook); `font`
    // is the UI's text font (nullptr: ImGui's own).
    void draw(ImFont* font);
};

}  // namespace tamburo

/*
 * Draws the advert state with ImGui once a frame: a banner strip while one is visible, and a
 * full-screen window with the card, its countdown and its one button while an advert shows. The
 * rectangles come from advert_layout(), which works from the display size and banner position
 * alone. A click only ends the advert in the shared state; its result callback waits for a later
 * deliver(). draw() has to run inside an ImGui frame.
 */
#include "engine/render/advert_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tamburo {

// --- layout ------------------------------------------------------------------

AdvertLayout advert_layout(float width, float height, BannerPosition banner) {
    // Sizes are meant for a height of 720 and scale with the height. At 1280 by 720 the card spans
    // (320, 180) to (960, 540) and the button (550, 456) to (730, 512).
    const float scale = height > 0 ? height / 720 : 1;
    AdvertLayout l{};
    // At any positive height 360 * scale is half of it, so only the width limit can take effect: a
    // window 600 wide and 720 high gets a card 540 wide.
    const float card_w = std::min(width * 0.9f, 640 * scale), card_h = std::min(height * 0.9f, 360 * scale);
    l.card = {(width - card_w) / 2, (height - card_h) / 2, (width + card_w) / 2, (height + card_h) / 2};
    const float button_w = 180 * scale, button_h = 56 * scale;
    const float button_bottom = l.card.y1 - 28 * scale;
    l.button = {(width - button_w) / 2, button_bottom - button_h, (width + button_w) / 2, button_bottom};
    // At most the middle 60% of the width: the corners of the bottom edge hold buttons (the story's "NEXT >>").
    const float banner_w = std::min(width * 0.6f, 468 * scale), banner_h = 40 * scale;
    // y grows downwards, so 0 puts the banner at the top edge.
    const float banner_top = banner == BannerPosition::bottom_center ? height - banner_h : 0;
    l.banner = {(width - banner_w) / 2, banner_top, (width + banner_w) / 2, banner_top + banner_h};
    return l;
}

// --- the service ---------------------------------------------------------------

namespace {

// Centres across only: `top` is the upper edge of the line, so callers that centre vertically
// subtract about half the text size themselves.
void centred_text(ImDrawList& dl, ImFont* font, float size, float centre_x, float top, ImU32 colour,
                  const std::string& text) {
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    dl.AddText(font, size, {centre_x - extent.x / 2, top}, colour, text.c_str());
}

}  // namespace

void OverlayAdverts::draw(ImFont* font) {
    const ImGuiIO& io = ImGui::GetIO();
    const float w = io.DisplaySize.x, h = io.DisplaySize.y;
    // A minimised window can have no size; there is nothing to lay out then.
    if (w <= 0 || h <= 0) return;
    const float scale = h / 720;
    if (!font) font = ImGui::GetFont();
    const AdvertLayout layout = advert_layout(w, h, state().banner_position());

    if (state().banner_visible()) {
        // Over the game's widgets (drawn on the same list before it), under any window.
        ImDrawList& dl = *ImGui::GetBackgroundDrawList();
        const auto& b = layout.banner;
        dl.AddRectFilled({b.x0, b.y0}, {b.x1, b.y1}, IM_COL32(246, 246, 240, 240));
        dl.AddRect({b.x0, b.y0}, {b.x1, b.y1}, IM_COL32(90, 90, 100, 255), 0, 0, std::max(1.0f, 2 * scale));
        const float size = (b.y1 - b.y0) * 0.55f;
        centred_text(dl, font, size, b.centre_x(), b.centre_y() - size * 0.55f, IM_COL32(40, 40, 48, 255),
                     "TEST BANNER");
    }
    if (!state().showing()) return;

    // One window over the whole screen: it takes every click, so nothing of the game
    // underneath can be pressed while the advert shows.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({w, h});
    // These three style variables and the colour below must be matched by the pops at the end.
    // Without border and rounding the dimming reaches every edge of the screen.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 200));
    // NoNav keeps ImGui's own keyboard navigation off the button; keys act through the state's
    // press() and back().
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::Begin("##test advert", nullptr, kFlags)) {
        ImDrawList& dl = *ImGui::GetWindowDrawList();
        const auto& c = layout.card;
        const float rounding = 18 * scale;
        // The shadow is the card's own shape shifted down, so it has to be drawn first.
        dl.AddRectFilled({c.x0, c.y0 + 6 * scale}, {c.x1, c.y1 + 6 * scale}, IM_COL32(0, 0, 0, 120), rounding);
        dl.AddRectFilled({c.x0, c.y0}, {c.x1, c.y1}, IM_COL32(250, 248, 240, 255), rounding);
        dl.AddRect({c.x0, c.y0}, {c.x1, c.y1}, IM_COL32(230, 170, 40, 255), rounding, 0, 4 * scale);

        // Without the dash in the font (ImGui's own) a hyphen stands in.
        const char* dash = font->FindGlyphNoFallback(0x2014) ? " \u2014 " : " - ";
        const std::string title = std::string("TEST ADVERT") + dash + state().placement();
        float y = c.y0 + 34 * scale;
        centred_text(dl, font, 36 * scale, c.centre_x(), y, IM_COL32(40, 36, 30, 255), title);
        y += 52 * scale;
        centred_text(dl, font, 20 * scale, c.centre_x(), y, IM_COL32(110, 104, 96, 255),
                     "Not a real advert: the desktop build shows this card instead.");

        const double left = state().seconds_left();
        y += 56 * scale;
        // Rounded up, so 4.2 seconds left reads "5 s" and the last fraction reads "1 s"; "0 s"
        // never appears.
        const std::string countdown =
            left > 0 ? "The advert ends in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                     : std::string("Thank you for watching");
        centred_text(dl, font, 28 * scale, c.centre_x(), y, IM_COL32(40, 36, 30, 255), countdown);
        y += 46 * scale;
        const float bar_x0 = c.x0 + 60 * scale, bar_x1 = c.x1 - 60 * scale, bar_h = 10 * scale;
        // Runs from 0 to 1 as the time runs out: with 2 of 5 seconds left the bar is 0.6 full.
        const float done = static_cast<float>(1 - left / kTestAdvertSeconds);
        dl.AddRectFilled({bar_x0, y}, {bar_x1, y + bar_h}, IM_COL32(220, 214, 200, 255), bar_h / 2);
        dl.AddRectFilled({bar_x0, y}, {bar_x0 + (bar_x1 - bar_x0) * done, y + bar_h}, IM_COL32(230, 170, 40, 255),
                         bar_h / 2);

        const auto& b = layout.button;
        // Read once, so the id, colour, label and action agree within the frame.
        const bool closing = state().can_close();
        ImGui::SetCursorScreenPos({b.x0, b.y0});
        // Only takes the mouse; the visible button is painted below. The two ids make two separate
        // buttons for ImGui, so a press begun on "skip" that is released after the countdown ends
        // does not count as a click on "close".
        const bool pressed = ImGui::InvisibleButton(closing ? "close" : "skip", {b.x1 - b.x0, b.y1 - b.y0});
        const float shade = ImGui::IsItemActive() ? 0.8f : ImGui::IsItemHovered() ? 1.1f : 1.0f;
        // Darkens while held and brightens under the mouse, kept within a colour byte: 160 becomes
        // 128 or 176.
        auto tone = [shade](int v) { return std::clamp(static_cast<int>(static_cast<float>(v) * shade), 0, 255); };
        const ImU32 fill =
            closing ? IM_COL32(tone(60), tone(160), tone(80), 255) : IM_COL32(tone(90), tone(90), tone(104), 255);
        dl.AddRectFilled({b.x0, b.y0}, {b.x1, b.y1}, fill, 12 * scale);
        const float label = 28 * scale;
        centred_text(dl, font, label, b.centre_x(), b.centre_y() - label * 0.58f, IM_COL32(255, 255, 255, 255),
                     closing ? "Close" : "Skip");
        if (state().focus_shown()) {
            // The keys' ring, as the game's own boards draw it round a focused button.
            const float gap = std::max(2.0f, 4 * scale), thick = std::max(2.0f, 4 * scale);
            const ImVec2 a{b.x0 - gap, b.y0 - gap}, z{b.x1 + gap, b.y1 + gap};
            // The dark stroke is wider and goes first, so it stays visible as a thin edge on both
            // sides of the white one, whatever the colours behind.
            dl.AddRect(a, z, IM_COL32(20, 20, 30, 200), 12 * scale + gap, 0, thick + 2 * scale);
            dl.AddRect(a, z, IM_COL32(255, 255, 255, 255), 12 * scale + gap, 0, thick);
        }
        // Handled after the drawing, because ending the advert clears its placement and countdown.
        // The card is still complete in this frame and gone in the next.
        if (pressed) {
            if (closing)
                state().close();
            else
                state().skip();
        }
    }
    // ImGui needs End() whatever Begin() returned, so it stays outside the block.
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

}  // namespace tamburo

/*
 * Keeps a list of timed messages and mirrors it each frame into one Text widget of the active
 * scene. show() edits only the list; frame() ages it, drops what has run out, then makes, updates
 * or hides the widget. The list therefore outlives a scene switch, and the next scene gets a
 * widget of its own.
 */
#include "engine/ui/screen_messages.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/widgets.h"

namespace tamburo {

namespace {
constexpr float kFadeSeconds = 1.0f;
constexpr int kLayer = 10000;  // over every panel of the game
}  // namespace

void ScreenMessages::show(const std::string& text, float seconds) {
    if (text.empty()) return;
    Log::info("on screen: " + text);
    // Said again: it becomes the newest, with its time started again.
    std::erase_if(messages_, [&](const Message& m) { return m.text == text; });
    messages_.push_back({text, seconds});
    if (messages_.size() > static_cast<std::size_t>(kMostShown)) messages_.erase(messages_.begin());
}

float ScreenMessages::opacity(const Message& m) {
    float left = m.seconds - m.age;
    // Returning here also keeps a zero duration out of the division below. The fade takes one
    // second, or the whole life of a shorter message: at 4 s, age 3.5 gives 0.5, while a 0.5 s
    // message fades from its start.
    if (left <= 0) return 0;
    return std::min(1.0f, left / std::min(kFadeSeconds, m.seconds));
}

void ScreenMessages::frame(Scene* scene, float unscaled_dt) {
    for (auto& m : messages_) m.age += unscaled_dt;
    std::erase_if(messages_, [](const Message& m) { return m.age >= m.seconds; });

    Text* text = text_.get();
    if (text && &text->object().scene() != scene) text = nullptr;  // the last scene's widget
    if (messages_.empty()) {
        if (text) text->object().set_active(false);
        return;
    }
    if (!scene) return;
    if (!text) {
        Object* holder = scene->create(kObjectName, nullptr);
        text = holder->add_component<Text>();
        text->anchor_min = kAnchorMin;
        text->anchor_max = kAnchorMax;
        text->layer = kLayer;
        text->font_size = 26;
        text_ = text;
    }
    std::string lines;
    // One widget has one colour, so all lines share the opacity of the most visible message.
    float alpha = 0;
    for (const auto& m : messages_) {
        lines += (lines.empty() ? "" : "\n") + m.text;
        alpha = std::max(alpha, opacity(m));
    }
    text->text = lines;
    text->color = Color{1.0f, 0.92f, 0.55f, alpha};
    text->object().set_active(true);
}

}  // namespace tamburo

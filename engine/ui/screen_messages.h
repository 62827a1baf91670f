#pragma once
// Short messages to the player drawn over the game ("progress will not be
// saved", "sound is off", "screenshot saved"), each fading out after a few
// seconds. The engine keeps them across scene switches; each frame it keeps one
// Text widget in the active scene in step with them, which the UI renderer draws
// like any other. Callers choose the words (in the player's language); the
// messages fade in unscaled time, so a paused game still shows and clears them.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tamburo {

class Scene;
class Text;

class ScreenMessages {
public:
    static constexpr float kSeconds = 4.0f;  // how long a message stays, its fade included
    static constexpr int kMostShown = 3;     // older messages give way to newer ones
    // The name of the object that holds the Text in the active scene.
    static constexpr const char* kObjectName = "ScreenMessages";
    // Where they show (anchors, (0, 0) bottom left): a band clear of every
    // button and of the dialog's text in every scene, since they are drawn over all.
    // (Below the counters at the top, above every panel's buttons.)
    static constexpr Vec2 kAnchorMin{0.1f, 0.75f};
    static constexpr Vec2 kAnchorMax{0.9f, 0.87f};

    struct Message {
        std::string text;
        float seconds;  // how long it stays in all
        float age = 0;
    };

    // Puts a message on screen, under any that are showing. The same text while
    // it is still on screen moves to the newest place and starts its time again.
    // Logged as an info line ("on screen: ...").
    void show(const std::string& text, float seconds = kSeconds);
    // What is on screen now, oldest first.
    const std::vector<Message>& showing() const { return messages_; }
    // The opacity of a message now: 1, then down to 0 over the last second.
    static float opacity(const Message& m);

    // Once a frame, before drawing: ages the messages by the unscaled frame
    // time and keeps the Text widget of `scene` in step (made when needed).
    void frame(Scene* scene, float unscaled_dt);

private:
    std::vector<Message> messages_;
    Handle<Text> text_;
};

}  // namespace tamburo

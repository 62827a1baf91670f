#pragma once
// A scene that takes the keyboard raw holds one of these (anywhere, active):
// the desktop then gives keys no meaning of their own (WASD and the arrows do
// not push on-screen joysticks, Space and J click no buttons); every key only
// reaches Input, where the scene's behaviours read it. Escape still pauses.
#include "engine/core/component.h"

namespace tamburo {

class Scene;

class RawKeys : public Component {
    TAMBURO_COMPONENT(RawKeys)
public:
    // True when the scene holds a live RawKeys.
    static bool in(const Scene& scene);

protected:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace tamburo

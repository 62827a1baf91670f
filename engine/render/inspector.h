#pragma once
// The inspector overlay (F1 on the desktop): frames per second and draw
// calls, the scene's object tree, and the selected object's placement and
// component fields, each shown and edited through its reflection list.
#include "engine/core/handle.h"
#include "engine/render/scene_renderer.h"

namespace tamburo {

class Object;
class Scene;

class Inspector {
public:
    bool open = false;
    void toggle() { open = !open; }
    // Draws its window inside an ImGui frame; `last` is the previous frame's cost.
    void draw(Scene* scene, const FrameStats& last);
    Object* selected() const { return selected_.get(); }
    void select(Object* o) { selected_ = o; }

private:
    void tree(Object& o);
    void details(Object& o);
    Handle<Object> selected_;
};

}  // namespace tamburo

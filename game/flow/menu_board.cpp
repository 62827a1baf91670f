/*
 * Compares the main camera's rotation with the board's and switches the view only when its active
 * state differs; with no main camera the view is hidden.
 */
#include "game/flow/menu_board.h"

#include "engine/core/object.h"
#include "engine/scene/camera.h"

namespace tamburo {

void MenuBoard::reflect(Reflector& r) {
    r.field("view", view);
    r.field("showWithin", showWithin);
}

bool MenuBoard::faced() const {
    Camera* camera = Camera::main(scene());
    return camera && angle(camera->object().rotation(), object().rotation()) <= showWithin;
}

void MenuBoard::Refresh() {
    bool show = faced();
    if (view->active_self() != show) view->set_active(show);
}

}  // namespace tamburo

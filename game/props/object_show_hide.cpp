/*
 * Sizes the per-object lists to controlObject, then hands over to the inherited cycle through
 * start_cycle.
 */
#include "game/props/object_show_hide.h"

namespace tamburo {

void ObjectShowHide::start() {
    const std::size_t n = controlObject.size();
    statusObject.assign(n, true);
    status.assign(n, std::string());
    statusProcessShow.assign(n, false);
    start_cycle();
}

}  // namespace tamburo

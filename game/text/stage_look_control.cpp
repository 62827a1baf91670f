/*
 * Registers the stage's dialog number and makes this component the current one.
 */
#include "game/text/stage_look_control.h"

namespace tamburo {

void StageLookControl::reflect(Reflector& r) { r.field("stageLook", stageLook); }

void StageLookControl::start() { current = this; }

}  // namespace tamburo

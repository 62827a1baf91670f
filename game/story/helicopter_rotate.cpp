/*
 * Spins its object by speed times frame time: 720 over 0.02 s gives 14.4 degrees.
 */
#include "game/story/helicopter_rotate.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"

namespace tamburo {

void HelicopterRotate::update() { object().rotate({0, speed * engine().time.delta_time, 0}); }

void HelicopterRotate::reflect(Reflector& r) { r.field("speed", speed); }

}  // namespace tamburo

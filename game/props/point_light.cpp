/*
 * Adds a turn for each held arrow key, scaled by frame time so the rate does not depend on the
 * frame rate; both keys together cancel out.
 */
#include "game/props/point_light.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/ui/input.h"

namespace tamburo {

namespace {
constexpr float kTurnSpeed = 100;  // degrees per second
}

void PointLight::update() {
    const Input& input = engine().input();
    const float dt = engine().time.delta_time;
    if (input.key("left")) object().rotate({0, kTurnSpeed * dt, 0});
    if (input.key("right")) object().rotate({0, -kTurnSpeed * dt, 0});
}

}  // namespace tamburo

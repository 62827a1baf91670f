#include "game/enemies/enemy_death.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/names.h"

namespace tamburo::enemy {

bool is_hero_attack(const Object& emitter) { return emitter.name == names::object::MagicPlayer; }

void report_kill(const Object& self) { Log::info(self.path() + " is killed by the hero's attack"); }

void tumble(Object& self, float dt, const Tumble& how) {
    self.translate(how.rise * dt);
    self.translate(how.drift * dt);
    self.rotate({how.roll, 0, 0});
    self.rotate({0, how.turn, 0}, true);
}

}  // namespace tamburo::enemy

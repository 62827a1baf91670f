#include "game/player/player_controller9.h"

#include "engine/core/object.h"
#include "game/enemies/brady_controller.h"
#include "game/names.h"

namespace tamburo {

void PlayerController9::start() {
    PlayerFullController::start();
    current = this;
}

void PlayerController9::on_particle_collision(Object& other) {
    if (other.tag != names::tag::particleMagic) return;
    // Magic from elsewhere while the boss still counts down kills all the same;
    // there is only no boss yet to show its shards or stop its stream.
    BradyController* boss = BradyController::current.get();
    if (!boss) warn_once("magic struck the hero before the final boss began its duel");
    if (boss) {
        if (Object* shard = boss->optional(boss->particleTinyShard, "the stream strikes without its shards")) {
            shard->set_active(true);
            run(ParticleMagicDelay());
        }
    }
    if (IsDead()) return;
    if (boss) boss->stopParticle();
    Die();
}

// The shard effect goes again, so that the next strike shows it afresh.
Sequence PlayerController9::ParticleMagicDelay() {
    co_await wait(kShardShown);
    if (BradyController* boss = BradyController::current.get())
        if (Object* shard = boss->particleTinyShard.get()) shard->set_active(false);
}

}  // namespace tamburo

/*
 * Collects creation hooks in one program-wide list and runs them on an engine in the order they
 * were added.
 */
#include "engine/core/game_services.h"

namespace tamburo {

namespace {
std::vector<GameServices::CreationHook>& creation_hooks() {
    static std::vector<GameServices::CreationHook> hooks;
    return hooks;
}
}  // namespace

bool GameServices::add_creation_hook(CreationHook hook) {
    creation_hooks().push_back(std::move(hook));
    return true;
}

void GameServices::run_creation_hooks() {
    // A hook must not add another here: push_back may invalidate the loop's iterators.
    for (auto& hook : creation_hooks()) hook(*this);
}

}  // namespace tamburo

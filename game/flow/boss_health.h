#pragma once
// The stage boss's health as the saved "healthBoss" keeps it: a fraction, 1 =
// full. Every reader and writer of the key goes through here, so that the key
// has one default: a store that never held it (a fresh install, a stage
// opened straight away) means a boss at full health.
namespace tamburo {

class ProgressStore;

namespace boss_health {

inline constexpr float kFull = 1.0f;

// The saved health; kFull when the key was never written.
float Read(const ProgressStore& store);
// Writes health as it is (a dead boss leaves a negative value) and saves.
void Write(ProgressStore& store, float health);
// The boss at full health again (a new game, a won or lost boss stage).
inline void Refill(ProgressStore& store) { Write(store, kFull); }

}  // namespace boss_health
}  // namespace tamburo

#pragma once
// What the engine lends every scene and component: the game clock, the shared
// random generator, the content folder, the loaded assets and the sound
// backend. The Engine (engine/engine.h) is the one implementation; the lower
// modules reach these through here, so that only the runner, the desktop and
// the tests include engine/engine.h; the game sees GameServices.
#include <filesystem>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace tamburo {

class AssetLibrary;
class AudioBackend;
class GameServices;

class Services {
public:
    Time time;      // the game clock of this run
    Random random;  // the game's one seeded random generator

    // Holds scenes/, prefabs/, sprites/, sounds/.
    virtual const std::filesystem::path& content_dir() const = 0;
    virtual AssetLibrary& assets() = 0;
    // The null backend unless the desktop build sets the SDL one.
    virtual AudioBackend& audio() = 0;
    // The same engine as the game's behaviours see it; null for services that
    // run no game (none today: the Engine is both).
    virtual GameServices* game() { return nullptr; }

protected:
    Services() = default;
    ~Services() = default;
};

}  // namespace tamburo

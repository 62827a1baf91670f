#pragma once
// What the engine offers the game's behaviours, and nothing more: the saved
// progress, the clock and the random stream (from Services), input, adverts,
// the network state, the application, messages to the player, the sprite
// folders and scene loads. A behaviour reaches it through Component::engine().
// The Engine (engine/engine.h) is the one implementation; that header is for
// the app, the tests and the benchmarks, never for game code.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/services.h"

namespace tamburo {

class ProgressStore;
class Input;
class Network;
class Adverts;
class Resources;
class Application;
class ScreenMessages;

// An asynchronous scene load: progress rises over several frames, then the
// engine switches to the scene by itself.
struct AsyncLoad {
    std::string scene;
    float progress = 0;  // 0..0.9 while loading, 1 when done
    bool done = false;
    bool failed = false;
};

class GameServices : public Services {
public:
    GameServices* game() override { return this; }

    virtual ProgressStore& store() = 0;
    virtual Input& input() = 0;
    virtual Network& network() = 0;
    virtual Adverts& adverts() = 0;
    virtual Resources& resources() = 0;
    virtual Application& app() = 0;
    // Fading messages to the player, drawn over whatever scene is active.
    virtual ScreenMessages& messages() = 0;

    virtual std::string active_scene_name() const = 0;
    // Every file in content/scenes/, by name, sorted.
    virtual std::vector<std::string> scene_names() const = 0;
    virtual bool has_scene(const std::string& name) const = 0;
    // Switches at the end of this frame.
    virtual void load_scene(const std::string& name) = 0;
    // Reads the scene's files on a worker and builds the scene a few objects a
    // frame; it takes over on a frame set by that work alone.
    virtual std::shared_ptr<AsyncLoad> load_scene_async(const std::string& name) = 0;

    // Code run on every new engine once its services exist, before any scene
    // (the game's watch over saving, say). Registered at static initialisation.
    using CreationHook = std::function<void(GameServices&)>;
    static bool add_creation_hook(CreationHook hook);

protected:
    GameServices() = default;
    ~GameServices() = default;
    // For the engine's constructor.
    void run_creation_hooks();
};

}  // namespace tamburo

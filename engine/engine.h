#pragma once
// The engine: time, random, saved progress, input, platform services, assets
// and the active scene, and the frame that drives them. One per process run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_services.h"
#include "engine/core/scene.h"
#include "engine/ui/keys.h"

namespace tamburo {

class ProgressStore;
class Input;
class Network;
class Adverts;
class Resources;
class Application;
class AssetLibrary;
class AudioBackend;
class ScreenMessages;

struct EngineConfig {
    std::filesystem::path content_dir;  // holds scenes/, prefabs/, sprites/, sounds/
    std::filesystem::path data_dir;     // where progress.db lives; empty keeps the store in memory
    std::uint32_t seed = 1;
    std::optional<bool> network;  // forced reachability; nullopt = the real check
};

class Engine : public GameServices {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;

    ProgressStore& store() override { return *store_; }
    Input& input() override { return *input_; }
    Network& network() override { return *network_; }
    Adverts& adverts() override { return *adverts_; }
    Resources& resources() override { return *resources_; }
    Application& app() override { return *app_; }
    AssetLibrary& assets() override { return *assets_; }
    // The null backend unless the desktop build sets the SDL one.
    AudioBackend& audio() override { return *audio_; }
    // Fading messages to the player, drawn over whatever scene is active.
    ScreenMessages& messages() override { return *messages_; }
    void set_audio(std::unique_ptr<AudioBackend> a);
    // Replaces the advertising service (the desktop build brings its own).
    void set_adverts(std::unique_ptr<Adverts> a);
    const EngineConfig& config() const { return config_; }
    const std::filesystem::path& content_dir() const override { return config_.content_dir; }

    // --- scenes ------------------------------------------------------------
    Scene* scene() const { return scene_.get(); }
    std::string active_scene_name() const override;
    // Every file in content/scenes/, by name, sorted.
    std::vector<std::string> scene_names() const override;
    bool has_scene(const std::string& name) const override;
    // Switches at the end of this frame.
    void load_scene(const std::string& name) override;
    // The scene an immediate load asked for this frame, "" if none.
    std::string pending_scene() const { return pending_load_.value_or(std::string()); }
    // Reads the scene's files on a worker thread and builds the scene a few
    // objects a frame; it takes over on a frame set by that work alone.
    std::shared_ptr<AsyncLoad> load_scene_async(const std::string& name) override;
    // Loads and switches now (the runner's first scene, tests). False on a content error, logged.
    bool load_scene_now(const std::string& name);
    // The last content error (file, object path, field and what is wrong), "" if none.
    const std::string& last_content_error() const { return last_error_; }
    // Starts an empty scene, for tests that build objects by hand.
    Scene& start_empty_scene(const std::string& name = "Test");

    // --- frame ---------------------------------------------------------------
    void tick(float dt);
    // Frame step 2 for whoever feeds input (the script player, the desktop).
    std::function<void()> on_input;
    // Whether the run is being stopped (a stop signal): the wait for an
    // asynchronous load's files gives up when it says so. Empty: never.
    std::function<bool()> stopping;
    // Called when a scene becomes active.
    std::function<void(const std::string&)> on_scene_active;
    // Whether a scene's files are all there. A platform that brings some of the
    // content after the start (the browser) holds a switch to a scene that is not
    // ready, the scene playing going on meanwhile as during a load, and makes it
    // once it is. Empty: every scene is ready.
    std::function<bool(const std::string& scene)> scene_ready;
    // Called at the end of frame step 6, before destruction (the renderer draws here).
    std::function<void()> on_render;

private:
    void switch_to(std::unique_ptr<Scene> next);
    void advance_async();

    EngineConfig config_;
    std::unique_ptr<ProgressStore> store_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Network> network_;
    std::unique_ptr<Adverts> adverts_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<AssetLibrary> assets_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<ScreenMessages> messages_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pending_load_;
    std::shared_ptr<AsyncLoad> async_;
    struct AsyncState;
    std::unique_ptr<AsyncState> async_state_;
    std::map<std::string, std::uint32_t> scene_visits_;  // scenes made active so far, by name
    float fixed_accumulator_ = 0;
    std::string last_error_;
};

// What the player's keys reach in this engine, now.
KeyTarget key_target(Engine& engine);

}  // namespace tamburo

#include "engine/engine.h"

#include <algorithm>
#include <system_error>

// The browser build has no threads: there an asynchronous load reads its files on the frame that needs them.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TAMBURO_LOAD_THREAD 0
#else
#define TAMBURO_LOAD_THREAD 1
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/audio/audio_backend.h"
#include "engine/core/asset_loaders.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_file.h"
#include "engine/store/store.h"
#include "engine/ui/input.h"
#include "engine/ui/screen_messages.h"

namespace tamburo {

namespace {
// At most this many fixed steps in one frame: a frame of up to a second (the
// longest a headless run may ask for) gets every step it is due, and a longer
// hitch on the desktop does not snowball.
constexpr int kMaxFixedStepsPerFrame = 50;
}  // namespace

namespace {

// An asynchronous load reads and parses the scene's files on a worker thread
// while the loading screen goes on; the frame that takes the result waits for
// it if need be, so nothing the player sees depends on the worker's speed.
// A run that is being stopped stops waiting: the worker is left to finish on
// its own (what it shares lives as long as either side needs it).
// Without threads (or when one cannot start) the work is done on taking.
class SourceReader {
public:
    SourceReader(std::filesystem::path content_dir, std::string name) : shared_(std::make_shared<Shared>()) {
        shared_->content_dir = std::move(content_dir);
        shared_->name = std::move(name);
#if TAMBURO_LOAD_THREAD
        try {
            std::thread([shared = shared_] {
                std::shared_ptr<SceneSource> source;
                try {
                    source = read_scene_source(shared->content_dir, shared->name);
                } catch (...) {
                    // out of memory, say: take() tries again and reports it
                }
                std::lock_guard lock(shared->mutex);
                shared->source = std::move(source);
                shared->done = true;
                shared->changed.notify_all();
            }).detach();
            started_ = true;
        } catch (const std::system_error&) {
            // No thread to be had: take() reads.
        }
#endif
    }
    SourceReader(const SourceReader&) = delete;

    // The source, or nullptr when `stopping` said so before the worker was done.
    std::shared_ptr<SceneSource> take(const std::function<bool()>& stopping) {
        std::shared_ptr<SceneSource> source;
#if TAMBURO_LOAD_THREAD
        if (started_) {
            std::unique_lock lock(shared_->mutex);
            while (!shared_->done) {
                if (stopping && stopping()) return nullptr;
                shared_->changed.wait_for(lock, std::chrono::milliseconds(20));
            }
            source = std::move(shared_->source);
        }
#endif
        if (!source) source = read_scene_source(shared_->content_dir, shared_->name);
        return source;
    }

private:
    struct Shared {
        std::filesystem::path content_dir;
        std::string name;
#if TAMBURO_LOAD_THREAD
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
#endif
        std::shared_ptr<SceneSource> source;  // the worker's, once done
    };
    std::shared_ptr<Shared> shared_;
    [[maybe_unused]] bool started_ = false;
};

// The frames of an asynchronous load: the files are read from its first frame
// on and taken kReadFrames frames later; then the scene is built
// kObjectsPerFrame objects a frame, its references are linked (eight times as
// many a frame) and the whole is checked; it takes over on the frame after.
// Every step is counted in frames, objects and references, never in time, so
// a script plays the same however fast the machine or the worker. At 12
// objects a frame the stages take 20 to 60 frames, each frame's share well
// under a tenth of a millisecond on the desktop.
constexpr int kReadFrames = 2;
constexpr std::size_t kObjectsPerFrame = 12;

}  // namespace

struct Engine::AsyncState {
    int frame = 0;  // frames of the load so far
    std::unique_ptr<SourceReader> reader;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuild> build;  // after the scene it builds, so that it goes first
    bool built = false;
};

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      store_(std::make_unique<ProgressStore>(config_.data_dir)),
      input_(std::make_unique<Input>()),
      network_(std::make_unique<Network>()),
      adverts_(std::make_unique<ScriptedAdverts>()),
      resources_(std::make_unique<Resources>(config_.content_dir.string())),
      app_(std::make_unique<Application>()),
      assets_(std::make_unique<ContentAssets>(config_.content_dir)),
      audio_(std::make_unique<NullAudioBackend>()),
      messages_(std::make_unique<ScreenMessages>()) {
    random.seed(config_.seed);
    if (config_.network) network_->force(config_.network);
    app_->on_pause = [this](bool paused) {
        if (scene_) scene_->application_pause(paused);
    };
    run_creation_hooks();
}

Engine::~Engine() {
    // The scene's hooks may still reach the services; free it first.
    async_state_.reset();
    scene_.reset();
}

void Engine::set_audio(std::unique_ptr<AudioBackend> a) { audio_ = std::move(a); }

void Engine::set_adverts(std::unique_ptr<Adverts> a) { adverts_ = std::move(a); }

std::string Engine::active_scene_name() const { return scene_ ? scene_->name() : std::string(); }

std::vector<std::string> Engine::scene_names() const {
    std::vector<std::string> out;
    // The error-code forms throughout: an unreadable folder gives an empty list, not an exception.
    std::error_code ec;
    std::filesystem::directory_iterator it(config_.content_dir / "scenes", ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool Engine::has_scene(const std::string& name) const {
    auto names = scene_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void Engine::load_scene(const std::string& name) { pending_load_ = name; }

std::shared_ptr<AsyncLoad> Engine::load_scene_async(const std::string& name) {
    if (async_ && !async_->done) {
        // Whoever waits on the earlier load must not wait for ever.
        Log::warning("the load of scene \"" + async_->scene + "\" gives way to \"" + name + "\"");
        async_->failed = true;
        async_->done = true;
    }
    async_ = std::make_shared<AsyncLoad>();
    async_->scene = name;
    async_state_ = std::make_unique<AsyncState>();
    return async_;
}

bool Engine::load_scene_now(const std::string& name) {
    ContentError err;
    auto next = load_scene_file(*this, name, err);
    if (!next) {
        last_error_ = err.text();
        Log::error(last_error_);
        return false;
    }
    switch_to(std::move(next));
    return true;
}

Scene& Engine::start_empty_scene(const std::string& name) {
    switch_to(std::make_unique<Scene>(*this, name));
    return *scene_;
}

void Engine::switch_to(std::unique_ptr<Scene> next) {
    scene_.reset();  // the old scene's hooks run while the engine is whole
    scene_ = std::move(next);
    time.time_since_level_load = 0;
    fixed_accumulator_ = 0;
    // Every scene starts a stream of random numbers of its own: the seed itself
    // on its first visit, another on each later one. A stage then plays alike
    // whether it opens first or after others (a script proven on it alone holds
    // in a whole playthrough), while a retry still meets new draws.
    const std::uint32_t visit = scene_visits_[scene_->name()]++;
    random.seed(visit == 0 ? config_.seed : config_.seed ^ (visit * 0x9E3779B9u));
    scene_->start();
    if (on_scene_active) on_scene_active(scene_->name());
}

void Engine::advance_async() {
    if (!async_ || !async_state_ || async_->done) return;
    auto& st = *async_state_;
    if (st.frame == 0 && scene_ready && !scene_ready(async_->scene)) return;  // held: not started yet
    auto fail = [&](const ContentError& err) {
        last_error_ = err.text();
        Log::error("cannot load scene \"" + async_->scene + "\": " + last_error_);
        async_->failed = true;
        async_->done = true;
        async_state_.reset();
    };
    const int frame = st.frame++;
    if (frame == 0) {
        st.reader = std::make_unique<SourceReader>(config_.content_dir, async_->scene);
        async_->progress = 0.1f;
        return;
    }
    if (frame < kReadFrames) {
        async_->progress = 0.2f;
        return;
    }
    if (!st.build) {
        auto source = st.reader->take(stopping);
        st.reader.reset();
        if (!source) return fail({"scenes/" + async_->scene + ".json", "", "", "the run stopped while it was read"});
        st.scene = std::make_unique<Scene>(*this, async_->scene);
        st.build = std::make_unique<SceneBuild>(*this, *st.scene, std::move(source));
    }
    if (!st.built) {
        ContentError err;
        switch (st.build->step(kObjectsPerFrame, err)) {
            case SceneBuild::Step::failed:
                return fail(err);
            case SceneBuild::Step::more:
                async_->progress = 0.3f + 0.55f * st.build->fraction();
                return;
            case SceneBuild::Step::done:
                st.built = true;
                async_->progress = 0.9f;
                return;
        }
    }
    st.build.reset();
    auto next = std::move(st.scene);
    auto op = async_;
    async_state_.reset();
    switch_to(std::move(next));
    op->progress = 1.0f;
    op->done = true;
}

void Engine::tick(float dt) {
    time.unscaled_delta_time = dt;
    time.delta_time = dt * time.time_scale;
    time.unscaled_time += dt;
    time.time += time.delta_time;
    time.time_since_level_load += time.delta_time;
    ++time.frame_count;

    Scene* scene = scene_.get();
    if (scene) {
        // 0. scene-start code of what became live since the last frame (a scene
        // just loaded, say), before any fixed step or input can reach it
        scene->run_pending_starts();
        // 1. fixed steps due
        fixed_accumulator_ += time.delta_time;
        int steps = 0;
        float frame_dt = time.delta_time;
        while (time.time_scale > 0 && fixed_accumulator_ + 1e-6f >= time.fixed_delta_time &&
               steps < kMaxFixedStepsPerFrame) {
            time.in_fixed_step = true;
            time.delta_time = time.fixed_delta_time;
            scene->fixed_step(time.fixed_delta_time);
            fixed_accumulator_ -= time.fixed_delta_time;
            ++steps;
        }
        if (steps == kMaxFixedStepsPerFrame) fixed_accumulator_ = 0;
        time.in_fixed_step = false;
        time.delta_time = frame_dt;
    }
    // 2. platform events, then input: an advert shown by this frame's input
    // (a script's click) ends in the next frame, as one shown by game code does
    adverts_->tick();
    if (on_input) on_input();
    if (scene) {
        // 3. every-frame code, 4. sequences, 5. animation and particles, 6. late code
        scene->update();
        scene->resume_sequences();
        scene->frame_step(time.delta_time);
        scene->late_update();
        messages_->frame(scene, time.unscaled_delta_time);
        if (on_render) on_render();
        scene->flush();
    }
    input_->end_frame();
    // Scene switches come last.
    advance_async();
    if (pending_load_ && (!scene_ready || scene_ready(*pending_load_))) {
        std::string name = *pending_load_;
        pending_load_.reset();
        if (!load_scene_now(name)) Log::error("staying in scene \"" + active_scene_name() + "\"");
    }
}

}  // namespace tamburo

namespace tamburo {

KeyTarget key_target(Engine& engine) { return {engine.app(), engine.input(), engine.scene(), engine.adverts().card()}; }

}  // namespace tamburo

#include "app/desktop/desktop.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "app/desktop/controls.h"
#include "app/runner/notices.h"
#include "app/runner/recorder.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/render/advert_overlay.h"
#include "engine/render/gl.h"
#include "engine/render/render.h"

namespace tamburo {

namespace {

// The window and its GL context, closed in the right order.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// A window with an OpenGL 3.3 core context, else OpenGL ES 3.0; smoothed edges
// when a graphics card draws them (engine/render/quality.h).
bool open_window(Window& w, int width, int height, std::string& why) {
    struct Try {
        int profile, major, minor, samples;
    };
    const Try tries[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 4},
                         {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0},
                         {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0}};
    for (const auto& t : tries) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, t.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, t.samples);
        w.window = SDL_CreateWindow("Tamburo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        if (w.window) w.context = SDL_GL_CreateContext(w.window);
        if (w.context && t.samples > samples_of(choose_antialiasing(is_software_renderer(gl_renderer_name())))) {
            // Smoothing edges costs a software renderer half its frame rate: the game goes first.
            SDL_GL_DeleteContext(w.context);
            w.context = nullptr;
            SDL_SetError("software renderer");
        }
        if (w.context) return true;
        why = SDL_GetError();
        if (w.window) SDL_DestroyWindow(w.window);
        w.window = nullptr;
    }
    return false;
}

// Paces frames to the game's frame time when the display's refresh does not.
class Pacer {
public:
    explicit Pacer(double dt) : dt_(dt), frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}
    void wait() {
        const double now = seconds();
        deadline_ = deadline_ == 0 ? now + dt_ : deadline_ + dt_;
        // Far behind (a hitch, a breakpoint): start afresh rather than rush.
        if (now > deadline_ + 0.25) deadline_ = now;
        while (seconds() + 0.002 < deadline_) SDL_Delay(1);
        while (seconds() < deadline_) {
        }
    }
    // Real seconds since the last call.
    float lap() {
        const double now = seconds();
        const double d = last_ == 0 ? dt_ : now - last_;
        last_ = now;
        return static_cast<float>(d);
    }

private:
    double seconds() const { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency_; }
    double dt_, frequency_, deadline_ = 0, last_ = 0;
};

// Opens SDL and the window; false with the error logged.
bool open_display(Window& w, int width, int height) {
    // A finger is a pointer of its own, not a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError() +
                   " (no display? --headless runs without one)");
        return false;
    }
    // Without a display SDL falls back to a driver that draws into nothing (an
    // invisible window that runs for ever over a remote shell): that is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string used = driver ? driver : "";
    if ((used == "offscreen" || used == "dummy" || used == "evdev") && !(asked && used == asked)) {
        Log::error("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY name none; SDL offered only \"" +
                   used + "\"). --headless runs without one");
        return false;
    }
    std::string why;
    if (!open_window(w, width, height, why)) {
        Log::error("cannot open an OpenGL window: " + why);
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    Log::info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// One run of the game in the window: the headless runner's loop with the
// window's hooks. Frames step at the fixed frame time, as headless, and the
// pacer holds them to the real clock.
class DesktopRun {
public:
    DesktopRun(Window& w, Renderer& renderer, const RunOptions& options)
        : w_(w), renderer_(renderer), controls_(renderer), pacer_(options.dt), o_(options) {
        // A window stays open until it is closed.
        if (o_.frames < 0) o_.frames = std::numeric_limits<long>::max();
        o_.on_engine = [this](Engine& engine) { start(engine); };
        o_.after_frame = [this](Engine&) { return present(); };
        o_.on_end = [this](Engine& engine) { finish(engine); };
    }

    int run() {
        const int code = run_headless(o_);
        // The advertising service went with the engine.
        renderer_.ui().overlay = nullptr;
        if (!recording_.empty()) save_recording();
        // A screenshot the command line asked for that could not be written fails the run.
        return code == kExitOk && failed_ ? kExitUsage : code;
    }

private:
    DesktopControls::Screen screen() const {
        DesktopControls::Screen s;
        SDL_GL_GetDrawableSize(w_.window, &s.width, &s.height);
        SDL_GetWindowSize(w_.window, &s.window_width, &s.window_height);
        return s;
    }

    // The engine exists: sound, the advert test cards, the recorder and the frame hooks.
    void start(Engine& engine) {
        if (auto backend = SdlAudioBackend::open()) {
            audio_ = backend.get();
            engine.set_audio(std::move(backend));
        }
        if (!audio_ || !audio_->sound_on()) notice_sound_off(engine);
        // Adverts are test cards drawn over the game; the trace still hears of each one shown.
        auto overlay = std::make_unique<OverlayAdverts>();
        overlay->on_shown = engine.adverts().on_shown;
        adverts_ = overlay.get();
        engine.set_adverts(std::move(overlay));
        renderer_.ui().overlay = [this] { adverts_->draw(renderer_.ui().text_font()); };
        if (!o_.record_file.empty()) {
            recorder_ = std::make_unique<ScriptRecorder>(engine);
            recorder_->progress(engine.store());
            controls_.set_recorder(recorder_.get());
            first_scene_ = o_.scene;
        }
        engine.on_input = [this, &engine] { read_input(engine); };
        engine.on_render = [this, &engine] { render(engine); };
    }

    // Frame step 2: the window's events become the player's input.
    void read_input(Engine& engine) {
        if (recorder_ && first_scene_.empty()) first_scene_ = engine.active_scene_name();
        const auto s = screen();
        controls_.set_blocked(adverts_->state().showing(), engine);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            controls_.handle(e, engine, s);
        }
        controls_.update(engine);
        if (controls_.take_quit()) engine.app().quit();
        if (controls_.take_fullscreen()) toggle_fullscreen();
    }

    // Full screen and back: the window gets its own size again, and every frame
    // is drawn at the size the window has now (screen() asks each time).
    void toggle_fullscreen() {
        fullscreen_ = !fullscreen_;
        if (fullscreen_) SDL_GetWindowSize(w_.window, &windowed_w_, &windowed_h_);
        SDL_SetWindowFullscreen(w_.window, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullscreen_ && windowed_w_ > 0 && windowed_h_ > 0) SDL_SetWindowSize(w_.window, windowed_w_, windowed_h_);
        // The window system answers with its size events; the next frames are drawn at that size.
        SDL_PumpEvents();
    }

    void draw(Engine& engine) {
        const auto s = screen();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ImGui_ImplSDL2_NewFrame();
        const Uint64 start = SDL_GetPerformanceCounter();
        renderer_.draw(engine.scene(), s.width, s.height, pacer_.lap());
        // Timed to its end on screen, without the wait for the display: the
        // dynamic resolution steers by it.
        glFinish();
        renderer_.frame_took(static_cast<float>(SDL_GetPerformanceCounter() - start) * 1000.0f /
                             static_cast<float>(SDL_GetPerformanceFrequency()));
    }

    // Late in the frame: draw, and write the screenshots due.
    void render(Engine& engine) {
        draw(engine);
        auto due = screenshots_due(o_, engine.time.frame_count);
        std::string asked;  // the player's F12
        if (controls_.take_screenshot()) {
            const auto folder =
                o_.screenshot_dir.empty() ? pictures_folder() : std::filesystem::path(o_.screenshot_dir);
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            asked = (folder / ("tamburo-" + std::to_string(engine.time.frame_count) + ".png")).string();
            due.push_back(asked);
        }
        if (!due.empty()) save_screenshots(engine, due, asked);
    }

    // `asked` is the player's own (F12): the game tells them where it went.
    void save_screenshots(Engine& engine, const std::vector<std::string>& paths, const std::string& asked = "") {
        const auto s = screen();
        const auto pixels = read_pixels(s.width, s.height);
        for (const auto& path : paths) {
            std::string failure;
            const bool written = write_png(path, s.width, s.height, pixels, failure);
            if (written)
                Log::info("screenshot of frame " + std::to_string(engine.time.frame_count) + " written to " + path);
            else
                Log::error("screenshot: " + failure);
            if (!written && path != asked) failed_ = true;
            if (path == asked) written ? notice_screenshot_saved(engine, path) : notice_screenshot_failed(engine);
            if (path == o_.screenshot) final_taken_ = true;
        }
    }

    // After the frame: show it, feed the sound card, wait for the frame's time on the real clock.
    bool present() {
        SDL_GL_SwapWindow(w_.window);
        if (audio_) audio_->pump();
        pacer_.wait();
        return true;
    }

    void finish(Engine& engine) {
        if (recorder_) {
            // The replay ends in the frame the window did.
            recorder_->quit();
            recording_ = recorder_->text(o_.seed, o_.dt, first_scene_);
        }
        controls_.set_recorder(nullptr);
        recorder_.reset();
        if (o_.screenshot.empty() || final_taken_) return;
        draw(engine);
        save_screenshots(engine, {o_.screenshot});
    }

    // Written after the run, so that the trace (which ends with the run) does not hear of it.
    void save_recording() {
        std::ofstream out(o_.record_file, std::ios::binary | std::ios::trunc);
        if (out) out << recording_;
        if (out)
            Log::info("the player's game is recorded in " + o_.record_file);
        else
            Log::error("cannot write the recording \"" + o_.record_file + "\"");
    }

    Window& w_;
    Renderer& renderer_;
    DesktopControls controls_;
    Pacer pacer_;
    RunOptions o_;
    SdlAudioBackend* audio_ = nullptr;
    OverlayAdverts* adverts_ = nullptr;
    std::unique_ptr<ScriptRecorder> recorder_;
    std::string first_scene_, recording_;
    bool fullscreen_ = false, final_taken_ = false, failed_ = false;
    int windowed_w_ = 0, windowed_h_ = 0;
};

}  // namespace

int run_desktop(const RunOptions& options) {
    Window w;
    if (!open_display(w, options.width, options.height)) return kExitNoGraphics;
    int code = kExitOk;
    {
        Renderer renderer;
        if (!renderer.ok()) return kExitNoGraphics;
        // The 3D pass gives up resolution before the frame rate; 15% of the frame is left for the rest.
        renderer.set_dynamic_resolution(default_quality(is_software_renderer(gl_renderer_name())).dynamic_resolution);
        renderer.resolution().set_budget(static_cast<float>(options.dt * 1000 * 0.85));
        ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
        code = DesktopRun(w, renderer, options).run();
        ImGui_ImplSDL2_Shutdown();
    }
    return code;
}

}  // namespace tamburo

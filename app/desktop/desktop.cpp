#include "app/desktop/desktop.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <filesystem>
#include <limits>
#include <memory>

#include "app/desktop/controls.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/render/advert_overlay.h"
#include "engine/render/gl.h"
#include "engine/render/render.h"

namespace tamburo {

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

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
bool open_window(Window& w, std::string& why) {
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
        w.window = SDL_CreateWindow("Tamburo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                    kWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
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

}  // namespace

int run_desktop(const RunOptions& options) {
    // A finger is a pointer of its own, not a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Window w;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError() +
                   " (no display? --headless runs without one)");
        return kExitNoGraphics;
    }
    std::string why;
    if (!open_window(w, why)) {
        Log::error("cannot open an OpenGL window: " + why);
        return kExitNoGraphics;
    }
    SDL_GL_SetSwapInterval(1);
    Log::info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    int code = kExitOk;
    {
        Renderer renderer;
        if (!renderer.ok()) return kExitNoGraphics;
        // The 3D pass gives up resolution before the frame rate; 15% of the frame is left for the rest.
        renderer.set_dynamic_resolution(default_quality(is_software_renderer(gl_renderer_name())).dynamic_resolution);
        renderer.resolution().set_budget(static_cast<float>(options.dt * 1000 * 0.85));
        ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
        DesktopControls controls(renderer);
        Pacer pacer(options.dt);
        SdlAudioBackend* audio = nullptr;
        OverlayAdverts* adverts = nullptr;
        bool fullscreen = false, final_taken = false;

        RunOptions o = options;
        // A window stays open until it is closed.
        if (o.frames < 0) o.frames = std::numeric_limits<long>::max();
        auto screen = [&] {
            DesktopControls::Screen s;
            SDL_GL_GetDrawableSize(w.window, &s.width, &s.height);
            SDL_GetWindowSize(w.window, &s.window_width, &s.window_height);
            return s;
        };
        auto save = [&](Engine& engine, const std::vector<std::string>& paths) {
            const auto s = screen();
            const auto pixels = read_pixels(s.width, s.height);
            for (const auto& path : paths) {
                std::string failure;
                if (write_png(path, s.width, s.height, pixels, failure))
                    Log::info("screenshot of frame " + std::to_string(engine.time.frame_count) + " written to " + path);
                else
                    Log::error("screenshot: " + failure);
                if (path == o.screenshot) final_taken = true;
            }
        };
        auto draw = [&](Engine& engine) {
            const auto s = screen();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ImGui_ImplSDL2_NewFrame();
            const Uint64 start = SDL_GetPerformanceCounter();
            renderer.draw(engine.scene(), s.width, s.height, pacer.lap());
            // To its end on screen, without the wait for the display.
            glFinish();
            renderer.frame_took(static_cast<float>(SDL_GetPerformanceCounter() - start) * 1000.0f /
                                static_cast<float>(SDL_GetPerformanceFrequency()));
        };

        o.on_engine = [&](Engine& engine) {
            if (auto backend = SdlAudioBackend::open()) {
                audio = backend.get();
                engine.set_audio(std::move(backend));
            }
            // Adverts are test cards drawn over the game; the trace still hears of each one shown.
            auto overlay = std::make_unique<OverlayAdverts>();
            overlay->on_shown = engine.adverts().on_shown;
            adverts = overlay.get();
            engine.set_adverts(std::move(overlay));
            renderer.ui().overlay = [&] { adverts->draw(renderer.ui().text_font()); };
            engine.on_input = [&] {
                const auto s = screen();
                controls.set_blocked(adverts->state().showing(), engine);
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                    ImGui_ImplSDL2_ProcessEvent(&e);
                    controls.handle(e, engine, s);
                }
                controls.update(engine);
                if (controls.take_quit()) engine.app().quit();
                if (controls.take_fullscreen()) {
                    fullscreen = !fullscreen;
                    SDL_SetWindowFullscreen(w.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                }
            };
            engine.on_render = [&] {
                draw(engine);
                auto due = screenshots_due(o, engine.time.frame_count);
                if (controls.take_screenshot()) {
                    const auto folder =
                        o.screenshot_dir.empty() ? std::filesystem::path(".") : std::filesystem::path(o.screenshot_dir);
                    due.push_back((folder / ("tamburo-" + std::to_string(engine.time.frame_count) + ".png")).string());
                }
                if (!due.empty()) save(engine, due);
            };
        };
        o.after_frame = [&](Engine&) {
            SDL_GL_SwapWindow(w.window);
            if (audio) audio->pump();
            pacer.wait();
            return true;
        };
        o.on_end = [&](Engine& engine) {
            if (o.screenshot.empty() || final_taken) return;
            draw(engine);
            save(engine, {o.screenshot});
        };
        code = run_headless(o);
        // The advertising service went with the engine.
        renderer.ui().overlay = nullptr;
        ImGui_ImplSDL2_Shutdown();
    }
    return code;
}

}  // namespace tamburo

// tamburo in a browser: the page (index.html) turns its URL parameters into
// the runner's flags; the game draws into the page's canvas with WebGL 2,
// hears touch, mouse and keyboard through SDL, sounds through Web Audio, and
// runs one frame per display frame from the browser's own main loop. The page
// can hold the game still (a phone held upright, the closing screen), and the
// game's network is the browser's own view of it unless the URL forces one.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/controls.h"
#include "app/runner/runner.h"
#include "app/web/web_page.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/render/advert_overlay.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_audio.h"
#include "engine/store/store.h"
#include "engine/ui/focus.h"
#include "engine/ui/widgets.h"

namespace tamburo {
namespace {

// Everything one page's run keeps between the browser's frame callbacks.
struct WebRun {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<DesktopControls> controls;
    std::unique_ptr<Run> run;
    SdlAudioBackend* audio = nullptr;
    OverlayAdverts* adverts = nullptr;
    RunOptions options;
    double dt = 1.0 / 60.0;
    double last_ms = 0, behind = 0;
    bool saves_dirty = false;
    bool first_frame_reported = false;
    bool follow_network = false;  // the URL forced no network state: navigator.onLine is it
    bool away = false;            // the page is hidden or has lost the focus
    bool away_in_play = false;    // ... over play (not over a menu)
    std::string paused_scene;     // the scene the page paused last
    int language = -1;            // the saved language last told to the page
    // The frame-time benchmark: how many frames to time (0: none), and the times.
    int bench_frames = 0;
    std::vector<double> frame_us;
};

WebRun* g_run = nullptr;

DesktopControls::Screen screen(const WebRun& w) {
    DesktopControls::Screen s;
    SDL_GL_GetDrawableSize(w.window, &s.width, &s.height);
    SDL_GetWindowSize(w.window, &s.window_width, &s.window_height);
    return s;
}

void report_benchmark(WebRun& w) {
    auto times = w.frame_us;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    char line[160];
    std::snprintf(line, sizeof line, "web_frame %s median_us=%.0f p95_us=%.0f frames=%zu",
                  w.run->engine().active_scene_name().c_str(), median, p95, times.size());
    Log::info(line);
    web_page::report("web-frame", line);
}

// A hidden page (another tab, a locked phone, the focus elsewhere) is an app
// sent to the background: the game pauses. Back over play it waits on its
// pause panel for the player (as after the desktop's Escape); back over a menu
// it goes on.
void page_away(Engine& engine) {
    WebRun& w = *g_run;
    if (w.away) return;
    w.away = true;
    Log::info("the page is hidden: the game pauses");
    web_page::flush_trace();
    Application& app = engine.app();
    const std::string scene = engine.active_scene_name();
    const bool menu = engine.scene() && UiFocus::navigating(*engine.scene());
    // The page's being hidden and its losing the focus come one after the
    // other (the focus with the next frame): the second finds the game still
    // paused by the first, its pause panel up, and leaves it so.
    if (app.paused() && menu && scene == w.paused_scene) return;
    w.away_in_play = !menu;
    w.paused_scene = scene;
    // Paused afresh: a game resumed by its own button is still paused for the application.
    app.set_paused(false);
    app.set_paused(true);
}

void page_back(Engine& engine) {
    WebRun& w = *g_run;
    if (!w.away) return;
    w.away = false;
    if (w.away_in_play) {
        Log::info("the page is shown again: the game waits on its pause panel");
    } else {
        Log::info("the page is shown again: the game resumes");
        engine.app().set_paused(false);
    }
    web_page::flush_trace();
}

// The page speaks the game's language on its own screens (the saved
// "language": 0 English, 1 Indonesian; English until one is saved).
void tell_language(WebRun& w, Engine& engine) {
    const ProgressStore& store = engine.store();
    const int language = store.has_key("language") ? store.get_int("language") : 0;
    if (language == w.language) return;
    w.language = language;
    web_page::report("language", language == 1 ? "id" : "en");
}

void end_run(WebRun& w) {
    emscripten_cancel_main_loop();
    // The player's Exit: a page cannot close itself, so it shows its closing screen.
    if (w.run->engine().app().quit_requested()) web_page::report("closed", "exit");
    w.run->finish();
    web_page::flush_trace();
    if (w.saves_dirty) web_page::sync_saves();
    web_page::report("ended", w.run->engine().active_scene_name().c_str());
}

// One display frame: a game frame when the game's frame time has passed (a
// display faster than the game skips some), none while the tab is hidden.
void frame() {
    WebRun& w = *g_run;
    const double now = web_page::now_ms();
    if (web_page::waiting()) {  // no game time passes while the page holds the game
        w.last_ms = now;
        return;
    }
    w.behind += std::min(now - w.last_ms, 250.0) / 1000.0;
    w.last_ms = now;
    if (w.behind < w.dt * 0.9) return;
    w.behind = std::max(0.0, w.behind - w.dt);
    if (w.behind > w.dt) w.behind = 0;  // far behind (a slow frame): carry on from now

    const double start = web_page::now_ms();
    const bool more = w.run->step();
    if (w.bench_frames > 0) {
        glFinish();
        w.frame_us.push_back((web_page::now_ms() - start) * 1000.0);
        if (static_cast<int>(w.frame_us.size()) == w.bench_frames) report_benchmark(w);
    }
    if (!more) end_run(w);
}

int run_web(const RunOptions& options, int bench_frames) {
    // A finger is a pointer of its own, not a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("cannot start SDL: ") + SDL_GetError());
        return 4;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    static WebRun w;
    g_run = &w;
    int width = 1280, height = 720;
    double css_w = 0, css_h = 0;
    if (emscripten_get_element_css_size("#canvas", &css_w, &css_h) == EMSCRIPTEN_RESULT_SUCCESS && css_w > 0) {
        width = static_cast<int>(css_w);
        height = static_cast<int>(css_h);
    }
    // Resizable: SDL follows the canvas's size on the page (which fills it).
    w.window = SDL_CreateWindow("Tamburo", 0, 0, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w.window) w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        Log::error(std::string("cannot make a WebGL 2 context: ") + SDL_GetError());
        return 4;
    }
    Log::info(std::string("page: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    w.renderer = std::make_unique<Renderer>();
    if (!w.renderer->ok()) return 4;
    ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
    w.controls = std::make_unique<DesktopControls>(*w.renderer);
    w.dt = options.dt;
    w.bench_frames = bench_frames;

    RunOptions& o = w.options;
    o = options;
    // A page plays until it is closed.
    if (o.frames < 0) o.frames = std::numeric_limits<long>::max();
    o.on_engine = [](Engine& engine) {
        if (auto backend = SdlAudioBackend::open()) {
            g_run->audio = backend.get();
            engine.set_audio(std::move(backend));
        }
        auto overlay = std::make_unique<OverlayAdverts>();
        overlay->on_shown = engine.adverts().on_shown;
        g_run->adverts = overlay.get();
        engine.set_adverts(std::move(overlay));
        Renderer& renderer = *g_run->renderer;
        renderer.ui().overlay = [&renderer] { g_run->adverts->draw(renderer.ui().text_font()); };
        // Every write is copied to the browser's storage once its frame is over.
        engine.store().on_write = [previous = engine.store().on_write](const std::string& key,
                                                                       const ProgressStore::Value& v) {
            if (previous) previous(key, v);
            g_run->saves_dirty = true;
        };
        web_page::watch_visibility([&engine](bool hidden) {
            if (hidden)
                page_away(engine);
            else
                page_back(engine);
        });
        // A stage is held until the stages' own sounds are there; the menu plays on meanwhile.
        engine.scene_ready = [](const std::string& scene) { return web_page::scene_ready(scene); };
        g_run->follow_network = !g_run->options.network.has_value();
        tell_language(*g_run, engine);
        engine.on_input = [&engine] {
            WebRun& w = *g_run;
            const auto s = screen(w);
            if (w.follow_network) {
                const bool online = web_page::online();
                if (engine.network().forced() != online) {
                    Log::info(online ? "the browser is online" : "the browser lost its network");
                    engine.network().force(online);
                }
            }
            w.controls->set_blocked(w.adverts->state().showing(), engine);
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                // The page losing the focus is its being hidden; the focus back is the page shown again.
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    page_back(engine);
                    continue;
                }
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) page_away(engine);
                ImGui_ImplSDL2_ProcessEvent(&e);
                w.controls->handle(e, engine, s);
            }
            w.controls->update(engine);
            if (w.controls->take_quit()) engine.app().quit();
            // F11: the page asks the browser for full screen (the canvas fills it).
            if (w.controls->take_fullscreen()) emscripten_request_fullscreen("#canvas", EM_TRUE);
            (void)w.controls->take_screenshot();  // the browser has its own
        };
        engine.on_render = [&engine] {
            WebRun& w = *g_run;
            const auto s = screen(w);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ImGui_ImplSDL2_NewFrame();
            w.renderer->draw(engine.scene(), s.width, s.height, static_cast<float>(w.dt));
            if (!w.first_frame_reported) {
                w.first_frame_reported = true;
                char ms[32];
                std::snprintf(ms, sizeof ms, "%.0f", web_page::now_ms());
                web_page::report("first-frame-ms", ms);
                web_page::report("first-scene", engine.active_scene_name().c_str());
            }
        };
    };
    o.after_frame = [](Engine& engine) {
        WebRun& w = *g_run;
        if (w.audio) w.audio->pump();
        tell_language(w, engine);
        if (w.saves_dirty) {
            w.saves_dirty = false;
            web_page::sync_saves();
        }
        web_page::flush_trace();
        return true;
    };
    int code = kExitOk;
    w.run = Run::start(o, code);
    web_page::flush_trace();
    if (!w.run) {
        web_page::report("ended", "error");
        return code;
    }
    w.last_ms = web_page::now_ms();
    w.behind = w.dt;
    emscripten_set_main_loop(frame, 0, 0);
    return kExitOk;
}

}  // namespace
}  // namespace tamburo

// For the page and its tests: where the live widget at an object path
// ("Canvas/Controls/JumpButton") is drawn on the page (a picture fitted in its
// rectangle, as the pointer meets it), as JSON in CSS pixels from
// the top left ({"left":..,"top":..,"width":..,"height":..}); "" when there is
// no such live widget.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tamburo_widget_rect(const char* path) {
    static std::string out;
    out.clear();
    tamburo::WebRun* w = tamburo::g_run;
    tamburo::Scene* scene = w && w->run ? w->run->engine().scene() : nullptr;
    tamburo::Object* o = scene ? scene->find_path(path) : nullptr;
    const tamburo::Widget* widget = o ? o->get_component<tamburo::Widget>() : nullptr;
    if (!widget || !widget->is_live()) return out.c_str();
    const auto s = tamburo::screen(*w);
    float x0, y0, x1, y1;
    widget->shown_rect(static_cast<float>(s.width), static_cast<float>(s.height), x0, y0, x1, y1);
    const double css = s.window_width > 0 ? static_cast<double>(s.width) / s.window_width : 1.0;
    char json[160];
    std::snprintf(json, sizeof json, "{\"left\":%.1f,\"top\":%.1f,\"width\":%.1f,\"height\":%.1f}", x0 / css,
                  (s.height - y1) / css, (x1 - x0) / css, (y1 - y0) / css);
    out = json;
    return out.c_str();
}

// For the page's tests: where the object at a path is in the world, as JSON
// ([x, y, z]); "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tamburo_object_position(const char* path) {
    static std::string out;
    out.clear();
    tamburo::WebRun* w = tamburo::g_run;
    tamburo::Scene* scene = w && w->run ? w->run->engine().scene() : nullptr;
    tamburo::Object* o = scene ? scene->find_path(path) : nullptr;
    if (!o) return out.c_str();
    const tamburo::Vec3 p = o->position();
    char json[96];
    std::snprintf(json, sizeof json, "[%.3f,%.3f,%.3f]", p.x, p.y, p.z);
    out = json;
    return out.c_str();
}

int main(int argc, char** argv) {
    tamburo::RunOptions options;
    std::string error;
    bool help = false;
    if (!tamburo::parse_args(argc, argv, options, error, help)) {
        std::fprintf(stderr, "tamburo: %s\n%s", error.c_str(), tamburo::usage_text());
        tamburo::web_page::report("ended", "usage error");
        return tamburo::kExitUsage;
    }
    if (options.data_dir.empty()) options.data_dir = tamburo::web_page::kDataDir;
    // The text font is packed under /share/fonts, where the renderer looks for the system's fonts.
    setenv("XDG_DATA_DIRS", "/share", 0);
    if (options.content_dir.empty()) options.content_dir = "/content";
    const int bench_frames = EM_ASM_INT({ return Module.tamburoBenchFrames | 0; });
    return tamburo::run_web(options, bench_frames);
}

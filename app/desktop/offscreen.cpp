
/*
 * Runs the headless loop with hooks that draw into an offscreen target and write PNG files. The
 * render hook shoots the frames for which screenshots_due() names files, and the end hook takes
 * the --screenshot file if no frame has. Frames with nothing due are not drawn.
 */
#include "app/desktop/desktop.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/render/render.h"

namespace tamburo {

int run_offscreen(const RunOptions& options) {
    std::string why;
    // Declared before the renderer and the target so that it is destroyed after them: their GL
    // objects need a living context.
    auto gpu = GpuContext::create_offscreen(why);
    if (!gpu) {
        Log::error("cannot render offscreen: " + why);
        return kExitNoGraphics;
    }
    Log::info("rendering offscreen: " + gpu->description());
    Renderer renderer;
    OffscreenTarget target(options.width, options.height);
    if (!renderer.ok() || !target.ok()) return kExitNoGraphics;

    RunOptions o = options;
    bool final_taken = false, failed = false;
    auto shoot = [&](Engine& engine, const std::vector<std::string>& paths) {
        target.bind();
        renderer.draw(engine.scene(), target.width(), target.height(), static_cast<float>(o.dt));
        const auto pixels = target.read_rgba();
        for (const auto& path : paths) {
            std::string failure;
            if (write_png(path, target.width(), target.height(), pixels, failure))
                Log::info("screenshot of frame " + std::to_string(engine.time.frame_count) + " written to " + path);
            else
                Log::error("screenshot: " + failure), failed = true;
            // Set even when the write failed, so the end hook does not try again; failed already
            // turns the exit code.
            if (path == o.screenshot) final_taken = true;
        }
    };
    // Drawn where the frame draws (late in the frame, before destruction), as in the window.
    o.on_engine = [&](Engine& engine) {
        engine.on_render = [&] {
            auto due = screenshots_due(o, engine.time.frame_count);
            if (!due.empty()) shoot(engine, due);
        };
    };
    o.on_end = [&](Engine& engine) {
        if (!o.screenshot.empty() && !final_taken) shoot(engine, {o.screenshot});
    };
    const int code = run_headless(o);
    // A screenshot that could not be written fails the run.
    return code == kExitOk && failed ? kExitUsage : code;
}

}  // namespace tamburo

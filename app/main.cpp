// tamburo: plays the game in a window, or headless from a script.
#include <cstdio>
#include <string>

#include "app/runner/runner.h"
#ifdef TAMBURO_HAS_RENDER
#include "app/desktop/desktop.h"
#endif

int main(int argc, char** argv) {
    tamburo::RunOptions options;
    std::string error;
    bool help = false;
    if (!tamburo::parse_args(argc, argv, options, error, help)) {
        std::fprintf(stderr, "tamburo: %s\n%s", error.c_str(), tamburo::usage_text());
        return tamburo::kExitUsage;
    }
    if (help) {
        std::fputs(tamburo::usage_text(), stdout);
        std::printf("scenes (--scene): %s\n", tamburo::scene_list(tamburo::content_dir_of(options)).c_str());
        return tamburo::kExitOk;
    }
    // Mistakes are told before a window opens.
    if (const int code = tamburo::check_options(options); code != tamburo::kExitOk) return code;
#ifdef TAMBURO_HAS_RENDER
    if (!options.headless) return tamburo::run_desktop(options);
    if (!options.screenshot.empty() || options.screenshot_every > 0) return tamburo::run_offscreen(options);
#endif
    // A build without the renderer runs headless whatever it is asked.
    return tamburo::run_headless(options);
}

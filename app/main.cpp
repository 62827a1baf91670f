// tamburo: plays the game in a window, or headless from a script.
//
// Built twice: `tamburo`, which plays headless and hands a window or offscreen
// pictures over to `tamburo-window` beside it (the same program with the renderer),
// so that a headless run never loads SDL, OpenGL and the dozens of libraries they
// bring; and `tamburo-window` itself.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/runner/runner.h"
#ifdef TAMBURO_HAS_RENDER
#include "app/desktop/desktop.h"
#endif

namespace {

#ifdef TAMBURO_WINDOW_PROGRAM
// Replaces this process with the window program beside the executable, with the
// same arguments; returns only when that fails.
int run_window_program(char** argv) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path window =
        (ec ? std::filesystem::path(argv[0]) : exe).parent_path() / TAMBURO_WINDOW_PROGRAM;
    const std::string path = window.string();
    ::execv(path.c_str(), argv);
    std::fprintf(stderr, "tamburo: cannot start %s (%s): a window and screenshots need it\n", path.c_str(),
                 std::strerror(errno));
    // As when there is no window to be had.
    return 5;
}
#endif

}  // namespace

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
    const bool pictures = !options.screenshot.empty() || options.screenshot_every > 0;
#if defined(TAMBURO_HAS_RENDER)
    if (!options.headless) return tamburo::run_desktop(options);
    if (pictures) return tamburo::run_offscreen(options);
#elif defined(TAMBURO_WINDOW_PROGRAM)
    if (!options.headless || pictures) return run_window_program(argv);
#else
    (void)pictures;
#endif
    // A build without the renderer runs headless whatever it is asked.
    tamburo::run_headless_and_exit(options);
}

// tamburo: plays the game in a window, or headless from a script.
#include <cstdio>
#include <string>

#include "app/runner/runner.h"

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
        return tamburo::kExitOk;
    }
    // The desktop window comes with the renderer; until then every run is headless.
    return tamburo::run_headless(options);
}

/*
 * Decides which picture files a drawn frame owes and where the player's own screenshots go. The
 * first depends only on the options and the frame number; the second takes the first usable answer
 * from the environment, the xdg-user-dirs file and a fallback.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/desktop/desktop.h"

namespace tamburo {

std::vector<std::string> screenshots_due(const RunOptions& o, long frame) {
    std::vector<std::string> out;
    // The checks for a positive interval come first because the remainder would divide by zero.
    // With an interval of 60, frame 120 gives frame_000120.png.
    if (o.screenshot_every > 0 && !o.screenshot_dir.empty() && frame > 0 && frame % o.screenshot_every == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06ld.png", frame);
        out.push_back((std::filesystem::path(o.screenshot_dir) / name).string());
    }
    if (!o.screenshot.empty() && o.frames >= 0 && frame == o.frames) out.push_back(o.screenshot);
    return out;
}

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The PICTURES line of xdg-user-dirs' file: XDG_PICTURES_DIR="$HOME/Pictures".
std::filesystem::path user_dirs_pictures(const std::filesystem::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        // Matches only at the start of the line, which also passes over lines commented out with
        // #.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        // Only a folder of its own: "$HOME/" alone means "none" to xdg-user-dirs.
        if (!v.empty() && v.front() == '/' && std::filesystem::path(v) != std::filesystem::path(home) &&
            std::filesystem::path(v) != std::filesystem::path(home + "/"))
            return v;
    }
    return {};
}

}  // namespace

std::filesystem::path pictures_folder() {
    // A relative value is ignored, as it would depend on the working folder.
    if (const std::string xdg = env("XDG_PICTURES_DIR"); !xdg.empty() && xdg.front() == '/') return xdg;
    const std::string home = env("HOME");
    const std::string config = env("XDG_CONFIG_HOME");
    const std::filesystem::path dirs =
        (!config.empty() && config.front() == '/' ? std::filesystem::path(config)
                                                  : std::filesystem::path(home) / ".config") /
        "user-dirs.dirs";
    // Without a home, "$HOME" in the file could not be expanded, so it is not read.
    if (!home.empty())
        if (auto p = user_dirs_pictures(dirs, home); !p.empty()) return p;
    // No home at all: the system's temporary folder rather than wherever the game was started.
    return home.empty() ? std::filesystem::temp_directory_path() / "tamburo-pictures"
                        : std::filesystem::path(home) / "Pictures";
}

}  // namespace tamburo

#include <cstdio>
#include <filesystem>

#include "app/desktop/desktop.h"

namespace tamburo {

std::vector<std::string> screenshots_due(const RunOptions& o, long frame) {
    std::vector<std::string> out;
    if (o.screenshot_every > 0 && !o.screenshot_dir.empty() && frame > 0 && frame % o.screenshot_every == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06ld.png", frame);
        out.push_back((std::filesystem::path(o.screenshot_dir) / name).string());
    }
    if (!o.screenshot.empty() && o.frames >= 0 && frame == o.frames) out.push_back(o.screenshot);
    return out;
}

}  // namespace tamburo

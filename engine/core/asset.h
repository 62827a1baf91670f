#pragma once
// Assets are shared, immutable data loaded from content/ (sounds, sprites).
// Scene files name them by path relative to their kind's folder.
#include <memory>
#include <string>

namespace tamburo {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;  // file name without folder or extension ("jump")
    std::string path;  // as written in content ("sounds/jump.wav")
};

// Loads assets by kind ("sound", "sprite") and path; returns nullptr with a log line on failure.
class AssetLibrary {
public:
    virtual ~AssetLibrary() = default;
    virtual std::shared_ptr<Asset> load(const std::string& kind, const std::string& path) = 0;
};

}  // namespace tamburo

/*
 * Keeps a table of loader functions by asset kind and a cache of what they produced. A load tries
 * the cache first, then runs the kind's loader and stamps path and name on the result.
 */
#include "engine/core/asset_loaders.h"

#include "engine/core/log.h"

namespace tamburo {

namespace {
// Built on first use, so static initialisers in other files can register before this one's have
// run.
std::map<std::string, AssetLoaders::Loader>& loaders() {
    static std::map<std::string, AssetLoaders::Loader> l;
    return l;
}
}  // namespace

bool AssetLoaders::add(const std::string& kind, Loader fn) {
    loaders()[kind] = std::move(fn);
    return true;
}

const AssetLoaders::Loader* AssetLoaders::find(const std::string& kind) {
    auto it = loaders().find(kind);
    return it == loaders().end() ? nullptr : &it->second;
}

std::shared_ptr<Asset> ContentAssets::load(const std::string& kind, const std::string& path) {
    std::string key = kind + ":" + path;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const auto* loader = AssetLoaders::find(kind);
    if (!loader) {
        Log::error("no loader for assets of kind \"" + kind + "\"");
        return nullptr;
    }
    auto asset = (*loader)(dir_ / path);
    // Failures are not cached, so the next request tries the file again.
    if (!asset) return nullptr;
    asset->path = path;
    asset->name = std::filesystem::path(path).stem().string();
    cache_[key] = asset;
    return asset;
}

}  // namespace tamburo

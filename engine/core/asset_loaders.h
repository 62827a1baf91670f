#pragma once
// Loaders for each kind of asset, registered by the module that owns the kind
// (the audio module loads "sound", the UI module "sprite").
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/asset.h"

namespace tamburo {

class AssetLoaders {
public:
    // fn gets the full file path and returns the asset, or nullptr after logging why.
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;
    static bool add(const std::string& kind, Loader fn);
    static const Loader* find(const std::string& kind);
};

// The content folder's assets, loaded once each and shared.
class ContentAssets : public AssetLibrary {
public:
    explicit ContentAssets(std::filesystem::path content_dir) : dir_(std::move(content_dir)) {}
    std::shared_ptr<Asset> load(const std::string& kind, const std::string& path) override;

private:
    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<Asset>> cache_;
};

}  // namespace tamburo

#pragma once
// Sprites: pictures loaded from content/sprites/ (PNG), shared by images and materials.
#include <cstdint>
#include <vector>

#include "engine/core/asset.h"

namespace tamburo {

class Sprite : public Asset {
public:
    static constexpr const char* kAssetKind = "sprite";
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

}  // namespace tamburo

#pragma once
// Sprites: pictures loaded from content/sprites/ (PNG), shared by images and materials.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace tamburo {

class Sprite : public Asset {
public:
    static constexpr const char* kAssetKind = "sprite";
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

// Decodes an image file's bytes (PNG, also JPEG, BMP, TGA) into RGBA. Returns
// nullptr and says why when the bytes are not a picture.
std::shared_ptr<Sprite> decode_sprite(const std::uint8_t* data, std::size_t size, std::string& why);

}  // namespace tamburo

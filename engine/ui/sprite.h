#pragma once
// Sprites: pictures loaded from content/sprites/ (PNG), shared by images and materials.
// A sprite from a file knows its size from the file's header at once and decodes
// its pixels when first drawn: a headless run, which draws nothing, never decodes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace tamburo {

class Sprite : public Asset {
public:
    static constexpr const char* kAssetKind = "sprite";
    int width = 0, height = 0;
    // width * height * 4 bytes, top row first: set directly for a picture made in
    // memory, filled by decode() for one from a file.
    std::vector<std::uint8_t> rgba;

    // Decodes the file's pixels into rgba on the first call; later calls only say
    // whether rgba holds the picture. A file that cannot be decoded any more is
    // logged once and leaves rgba empty.
    bool decode();
    // A sprite whose pixels stay in `file` until decode() (its size already set).
    void decode_later(std::filesystem::path file) { pending_ = std::move(file); }
    bool decoded() const { return pending_.empty(); }

private:
    std::filesystem::path pending_;
};

// Decodes an image file's bytes (PNG, also JPEG, BMP, TGA) into RGBA. Returns
// nullptr and says why when the bytes are not a picture.
std::shared_ptr<Sprite> decode_sprite(const std::uint8_t* data, std::size_t size, std::string& why);

}  // namespace tamburo

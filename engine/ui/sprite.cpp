/*
 * Turns picture bytes into an RGBA Sprite and registers a file loader for that asset kind during
 * static initialisation. The loader reads the whole file, passes the bytes to decode_sprite() and
 * logs the reason that comes back, so the decoder itself logs nothing.
 */
#include "engine/ui/sprite.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/asset_loaders.h"
#include "engine/core/log.h"

namespace tamburo {

std::shared_ptr<Sprite> decode_sprite(const std::uint8_t* data, std::size_t size, std::string& why) {
    // stb_image takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        why = "empty or oversized file";
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        why = std::string("not a readable picture (") + (reason ? reason : "unknown reason") + ")";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->width = w;
    sprite->height = h;
    // The last argument of the load asked for four channels whatever the file holds, hence the 4:
    // a 2 by 3 picture copies 24 bytes. Widening w first keeps the product out of int.
    sprite->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return sprite;
}

namespace {

std::shared_ptr<Asset> load_sprite(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("cannot load sprite \"" + file.string() + "\": no such file");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto sprite = decode_sprite(bytes.data(), bytes.size(), why);
    if (!sprite) Log::error("cannot load sprite \"" + file.string() + "\": " + why);
    return sprite;
}

const bool registered = AssetLoaders::add(Sprite::kAssetKind, load_sprite);

}  // namespace

}  // namespace tamburo

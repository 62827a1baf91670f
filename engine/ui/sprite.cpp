/*
 * Turns picture files and in-memory bytes into RGBA sprites through stb_image. The registered
 * loader reads only a file's header and leaves the path pending in the sprite; Sprite::decode()
 * later reads the pixels from that path. decode_sprite() does the whole job at once for bytes
 * already in memory. Both decoding paths hand stb's buffer to take_pixels(), which copies and
 * frees it.
 */
#include "engine/ui/sprite.h"

#include <stb_image.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/asset_loaders.h"
#include "engine/core/log.h"

namespace tamburo {

namespace {

std::string failure_reason() {
    const char* reason = stbi_failure_reason();
    return std::string("not a readable picture (") + (reason ? reason : "unknown reason") + ")";
}

// Takes stb's pixels into the sprite and frees them.
void take_pixels(Sprite& sprite, stbi_uc* pixels, int w, int h) {
    sprite.width = w;
    sprite.height = h;
    // Widened before multiplying, so that the byte count of a large picture does not overflow int.
    sprite.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
}

struct File {
    std::FILE* f;
    explicit File(const std::filesystem::path& p) : f(std::fopen(p.string().c_str(), "rb")) {}
    ~File() {
        if (f) std::fclose(f);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

}  // namespace

std::shared_ptr<Sprite> decode_sprite(const std::uint8_t* data, std::size_t size, std::string& why) {
    // stb takes the length as an int, so a larger size must be turned away before the cast below.
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        why = "empty or oversized file";
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds; n receives the file's own channel count and is
    // not used.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!pixels) {
        why = failure_reason();
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    take_pixels(*sprite, pixels, w, h);
    return sprite;
}

bool Sprite::decode() {
    if (pending_.empty()) return !rgba.empty();
    // The path is given up before the attempt, so a failed decode is not tried or logged again:
    // later calls return false because rgba is still empty. A moved-from path has no guaranteed
    // content, hence the explicit clear.
    const std::filesystem::path file = std::move(pending_);
    pending_.clear();
    File in(file);
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = in.f ? stbi_load_from_file(in.f, &w, &h, &n, 4) : nullptr;
    if (!pixels) {
        Log::error("cannot decode sprite \"" + file.string() + "\": " + (in.f ? failure_reason() : "no such file"));
        return false;
    }
    // Sets the size again from the decoded pixels, so width and height match rgba even if the file
    // has changed since its header was read.
    take_pixels(*this, pixels, w, h);
    return true;
}

namespace {

// Reads only the picture's header: its size, and that it is a picture at all.
std::shared_ptr<Asset> load_sprite(const std::filesystem::path& file) {
    File in(file);
    if (!in.f) {
        Log::error("cannot load sprite \"" + file.string() + "\": no such file");
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_file(in.f, &w, &h, &n) || w <= 0 || h <= 0) {
        Log::error("cannot load sprite \"" + file.string() + "\": " + failure_reason());
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->width = w;
    sprite->height = h;
    sprite->decode_later(file);
    return sprite;
}

const bool registered = AssetLoaders::add(Sprite::kAssetKind, load_sprite);

}  // namespace

}  // namespace tamburo

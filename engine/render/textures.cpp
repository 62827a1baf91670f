/*
 * Makes a GL texture for a sprite on first use and measures its pixels once, so that the UI can
 * skip needless blending and texture lookups. get() uploads the picture and stores the texture
 * with its measurements; opaque(), uniform_inside() and visible_bounds() only look these up, so
 * get() has to come first. Entries hold sprites weakly, and collect() frees the textures of those
 * that are gone. Uploading and deleting both need the GL context to be current.
 */
#include "engine/render/textures.h"

#include <algorithm>
#include <cstring>

#include "engine/ui/sprite.h"

namespace tamburo {

UniformInside find_uniform_inside(const Sprite& sprite) {
    const int w = sprite.width, h = sprite.height;
    if (w <= 0 || h <= 0 || sprite.rgba.size() < static_cast<std::size_t>(w) * h * 4) return {};
    auto texel = [&](int x, int y) { return sprite.rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4; };
    const int cx = w / 2, cy = h / 2;
    const std::uint8_t* centre = texel(cx, cy);
    auto same = [&](int x, int y) { return std::memcmp(texel(x, y), centre, 4) == 0; };
    // Out from the centre along its row and column, then every texel of the box checked.
    UniformInside in{cx, cy, cx + 1, cy + 1, {centre[0], centre[1], centre[2], centre[3]}};
    while (in.x0 > 0 && same(in.x0 - 1, cy)) --in.x0;
    while (in.x1 < w && same(in.x1, cy)) ++in.x1;
    while (in.y0 > 0 && same(cx, in.y0 - 1)) --in.y0;
    while (in.y1 < h && same(cx, in.y1)) ++in.y1;
    // The walk above saw only the centre's row and column. One differing texel gives up the whole
    // box rather than shrinking it. A 64 x 64 panel with a plain 4-texel frame gives [4, 60) both
    // ways.
    for (int y = in.y0; y < in.y1; ++y)
        for (int x = in.x0; x < in.x1; ++x)
            if (!same(x, y)) return {};
    return in;
}

VisibleBounds find_visible_bounds(const Sprite& sprite) {
    const int w = sprite.width, h = sprite.height;
    if (w <= 0 || h <= 0 || sprite.rgba.size() < static_cast<std::size_t>(w) * h * 4) return {};
    // Starts inside out, so the first visible texel sets all four sides: one at (3, 5) gives [3,
    // 4) x [5, 6). With none, the box stays inside out and counts as empty.
    VisibleBounds b{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (sprite.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 0) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x + 1);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y + 1);
            }
    return b.empty() ? VisibleBounds{} : b;
}

TextureCache::~TextureCache() {
    for (auto& [key, e] : textures_) glDeleteTextures(1, &e.texture);
}

GLuint TextureCache::get(const std::shared_ptr<Sprite>& sprite) {
    // A picture from a file is decoded the first time it is drawn.
    if (!sprite || !sprite->decode() || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->rgba.size() < static_cast<std::size_t>(sprite->width) * sprite->height * 4)
        return 0;
    auto it = textures_.find(sprite.get());
    // A new sprite may reuse a freed one's address: the weak pointer tells them apart.
    if (it != textures_.end() && it->second.sprite.lock() == sprite) return it->second.texture;
    if (it != textures_.end()) {
        // The entry belongs to a sprite that is gone; its texture is deleted first, or its name
        // would be lost with the entry.
        glDeleteTextures(1, &it->second.texture);
        textures_.erase(it);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprite->rgba.data());
    // Has to follow the upload, since the smaller levels are made from level 0 and the minifying
    // filter below reads them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without clamping, filtering at one edge would blend in texels from the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    bool opaque = true;
    // Looks at the alpha bytes (3, 7, 11 and so on) and stops at the first that is not 255.
    for (std::size_t i = 3; i < sprite->rgba.size() && opaque; i += 4) opaque = sprite->rgba[i] == 255;
    textures_[sprite.get()] = {sprite, texture, opaque, find_uniform_inside(*sprite), find_visible_bounds(*sprite)};
    return texture;
}

const TextureCache::Entry* TextureCache::entry(const std::shared_ptr<Sprite>& sprite) const {
    auto it = sprite ? textures_.find(sprite.get()) : textures_.end();
    // Checks the weak pointer as get() does, so a reused address never returns another sprite's
    // measurements.
    return it != textures_.end() && it->second.sprite.lock() == sprite ? &it->second : nullptr;
}

bool TextureCache::opaque(const std::shared_ptr<Sprite>& sprite) const {
    const Entry* e = entry(sprite);
    // An unknown sprite counts as not opaque, so a caller keeps blending on.
    return e && e->opaque;
}

UniformInside TextureCache::uniform_inside(const std::shared_ptr<Sprite>& sprite) const {
    const Entry* e = entry(sprite);
    return e ? e->inside : UniformInside{};
}

VisibleBounds TextureCache::visible_bounds(const std::shared_ptr<Sprite>& sprite) const {
    const Entry* e = entry(sprite);
    return e ? e->visible : VisibleBounds{};
}

void TextureCache::collect() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.sprite.expired()) {
            glDeleteTextures(1, &it->second.texture);
            // erase() returns the next entry, so the iterator moves on only in the other branch.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tamburo

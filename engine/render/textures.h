#pragma once
// GL textures of sprites, made on first use and shared by materials and UI
// images; a texture goes when its sprite is gone.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/gl.h"

namespace tamburo {

class Sprite;

// The part of a sprite round its centre that is all one colour (a panel's fill
// inside its frame), in texels from the top left: [x0, x1) x [y0, y1).
struct UniformInside {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::array<std::uint8_t, 4> rgba{};
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
UniformInside find_uniform_inside(const Sprite& sprite);

// The smallest box holding every texel of a sprite that is not wholly see-through
// (alpha above 0), in texels from the top left: [x0, x1) x [y0, y1); empty when
// the sprite shows nothing.
struct VisibleBounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
VisibleBounds find_visible_bounds(const Sprite& sprite);

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's texture (mipmapped, clamped at its edges); 0 for a null or empty sprite.
    GLuint get(const std::shared_ptr<Sprite>& sprite);
    // Whether the sprite's texture, made by get(), has no see-through pixel.
    bool opaque(const std::shared_ptr<Sprite>& sprite) const;
    // The one-coloured inside of the sprite whose texture get() made (empty if none).
    UniformInside uniform_inside(const std::shared_ptr<Sprite>& sprite) const;
    // The visible part of the sprite whose texture get() made (empty if none).
    VisibleBounds visible_bounds(const std::shared_ptr<Sprite>& sprite) const;
    // Frees the textures of sprites nobody holds any more (once a frame).
    void collect();
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        std::weak_ptr<Sprite> sprite;
        GLuint texture = 0;
        bool opaque = false;
        UniformInside inside;
        VisibleBounds visible;
    };
    const Entry* entry(const std::shared_ptr<Sprite>& sprite) const;
    std::unordered_map<const Sprite*, Entry> textures_;
};

}  // namespace tamburo

#pragma once
// GL textures of sprites, made on first use and shared by materials and UI
// images; a texture goes when its sprite is gone.
#include <memory>
#include <unordered_map>

#include "engine/render/gl.h"

namespace tamburo {

class Sprite;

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
    // Frees the textures of sprites nobody holds any more (once a frame).
    void collect();
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        std::weak_ptr<Sprite> sprite;
        GLuint texture = 0;
        bool opaque = false;
    };
    std::unordered_map<const Sprite*, Entry> textures_;
};

}  // namespace tamburo

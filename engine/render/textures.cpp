#include "engine/render/textures.h"

#include "engine/ui/sprite.h"

namespace tamburo {

TextureCache::~TextureCache() {
    for (auto& [key, e] : textures_) glDeleteTextures(1, &e.texture);
}

GLuint TextureCache::get(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->rgba.size() < static_cast<std::size_t>(sprite->width) * sprite->height * 4)
        return 0;
    auto it = textures_.find(sprite.get());
    // A new sprite may reuse a freed one's address: the weak pointer tells them apart.
    if (it != textures_.end() && it->second.sprite.lock() == sprite) return it->second.texture;
    if (it != textures_.end()) {
        glDeleteTextures(1, &it->second.texture);
        textures_.erase(it);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprite->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    bool opaque = true;
    for (std::size_t i = 3; i < sprite->rgba.size() && opaque; i += 4) opaque = sprite->rgba[i] == 255;
    textures_[sprite.get()] = {sprite, texture, opaque};
    return texture;
}

bool TextureCache::opaque(const std::shared_ptr<Sprite>& sprite) const {
    auto it = sprite ? textures_.find(sprite.get()) : textures_.end();
    return it != textures_.end() && it->second.opaque && it->second.sprite.lock() == sprite;
}

void TextureCache::collect() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.sprite.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tamburo

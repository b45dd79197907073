/*
 * Turns picture names into ids and remembers each result, failures included, so the resolver is
 * asked once per name until clear() empties the cache.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"

namespace engine {

void TextureCache::setResolver(Resolver r) {
    resolver = std::move(r);
    clear();
}

TextureId TextureCache::textureForName(const std::string& name) {
    auto it = byName.find(name);
    if (it != byName.end()) {
        return it->second;
    }
    TextureInfo entry;
    std::optional<TextureInfo> resolved = resolver ? resolver(name) : std::nullopt;
    // A picture without a positive width and height is treated as missing.
    if (resolved && resolved->size.width > 0 && resolved->size.height > 0) {
        entry = *resolved;
        entry.found = true;
    } else {
        logWarning("Warning: picture \"%s\" not found; drawing a placeholder", name.c_str());
        entry.size = Size(kMissingPictureSize, kMissingPictureSize);
        entry.found = false;
    }
    entry.name = name;
    textures.push_back(std::move(entry));
    // Taken after the push_back: the first picture sits at index 0 and gets id 1, which leaves 0
    // free for "no picture".
    auto id = static_cast<TextureId>(textures.size());
    byName.emplace(name, id);
    return id;
}

const TextureInfo& TextureCache::info(TextureId id) const {
    static const TextureInfo none;
    if (id == 0 || id > textures.size()) {
        return none;
    }
    return textures[id - 1];
}

void TextureCache::clear() {
    textures.clear();
    byName.clear();
    ++clears;
}

} // namespace engine

#pragma once

#include "engine/base/Size.h"
#include "engine/render/DrawCommand.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// What the engine knows of a picture: its asset name, where it was found and its size in pixels
// (which is its size in points). A picture that cannot be found has `found` false and a default
// size, so it still lays out and renders as a visible placeholder.
struct TextureInfo {
    std::string name;
    std::string path;
    Size size;
    bool found = false;
};

// Names pictures with small ids for the draw list and remembers their sizes. The pixels themselves
// are the renderer's business. A renderer may load a picture as soon as it has been named, before
// anything draws it (ids 1 to count(); clear() starts a new generation of ids), so a screen that
// names the pictures it is about to show (preload) gets them loaded while something else is up.
class TextureCache {
public:
    static constexpr float kMissingPictureSize = 64;

    // Finds a picture by asset name: full path and pixel size, or nullopt when there is none.
    using Resolver = std::function<std::optional<TextureInfo>(const std::string& name)>;
    void setResolver(Resolver resolver);

    // The id of the picture, looked up on first use (a missing picture logs one warning).
    TextureId textureForName(const std::string& name);
    // Names a picture a screen is about to show, ahead of its first use: textureForName, for the
    // renderers that load named pictures before they are drawn.
    void preload(const std::string& name) { textureForName(name); }
    // Info of an id from textureForName; id 0 or an unknown id gives an empty, not-found entry.
    const TextureInfo& info(TextureId id) const;
    // The ids handed out so far are 1 to count().
    size_t count() const { return textures.size(); }
    // Forgets everything (ids stay valid only until then).
    void clear();
    // Goes up by one with every clear(): ids of an earlier generation name other pictures now.
    uint64_t generation() const { return clears; }

private:
    Resolver resolver;                                 // asset lookup
    std::vector<TextureInfo> textures;                 // by id - 1
    std::unordered_map<std::string, TextureId> byName; // ids of looked-up names
    uint64_t clears = 0;                               // calls of clear()
};

} // namespace engine

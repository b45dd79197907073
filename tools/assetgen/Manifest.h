#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// Extra words of a manifest line: "key=value" pairs and bare flags ("grey").
class Params {
public:
    void set(const std::string& key, const std::string& value) { values[key] = value; }
    bool has(const std::string& key) const { return values.count(key) != 0; }
    std::string text(const std::string& key, const std::string& fallback = "") const;
    int integer(const std::string& key, int fallback = 0) const;
    double number(const std::string& key, double fallback = 0) const;

private:
    std::map<std::string, std::string> values; // flags map to ""
};

struct PictureEntry {
    std::string file;  // name in the tree root, ".png" or ".jpg"
    int width = 0;     // pixels
    int height = 0;
    std::string style; // which drawing routine paints it
    Params params;
    int line = 0;      // manifest line, for messages
};

struct AnimationEntry {
    std::string name;
    double duration = 0; // seconds: the largest key time written
    std::string motion;  // which motion the rig builds for it
    Params params;
};

struct SkeletonEntry {
    std::string json;  // "<base>.json" in skeleton/
    std::string atlas; // "<base>.atlas" in skeleton/; its page is "<base>.png"
    int width = 0;     // authored size in skeleton units
    int height = 0;
    std::string rig;   // which figure is built
    std::vector<AnimationEntry> animations;
    std::vector<std::string> bones; // bones the game looks up by name
    int line = 0;

    std::string baseName() const;
};

struct SoundEntry {
    std::string file;      // name in audio/
    double seconds = 0;    // rough length
    std::string style;     // which synthesiser voice
    bool music = false;    // a background loop rather than an effect
    int line = 0;
};

struct FontEntry {
    std::string file;     // name in fonts/
    std::string gameName; // how the game names it (the alias table key)
};

// The asset manifest: every file of the tree, one entry per line. See assets/asset-manifest.txt for
// the format. Parsing stops at the first malformed line with a message naming it.
class Manifest {
public:
    static std::optional<Manifest> parse(const std::string& text, std::string& error);
    static std::optional<Manifest> load(const std::string& path, std::string& error);

    std::vector<PictureEntry> pictures;
    std::vector<SkeletonEntry> skeletons;
    std::vector<SoundEntry> sounds;
    std::vector<FontEntry> fonts;
    std::vector<std::string> dataFiles; // copied verbatim from the assets folder ("levels.txt")
};

} // namespace assetgen

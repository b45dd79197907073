/*
 * Turns the text of an asset manifest into lists of entries. load reads a file whole and hands it
 * to parse, which splits a line into words, lets the first word choose the kind and checks the
 * rest before it stores an entry. One set of file names is shared by all kinds, and anim and bone
 * lines belong to the skeleton line above them, so the order of lines matters. The first bad line
 * ends the parse with a numbered message and no manifest.
 */
#include "tools/assetgen/Manifest.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace assetgen {

namespace {

// A '#' ends the line even inside a word, so a file name can't contain one. Without a '#', find
// gives npos and substr keeps the whole line. The stream splits on any whitespace, which also
// drops the '\r' of Windows line ends.
std::vector<std::string> words(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string word;
    while (in >> word) {
        out.push_back(word);
    }
    return out;
}

// Both numbers must fill their side of the first 'x': "128x64" gives 128 and 64, while "12ax64"
// stops strtol at the 'a' and fails. In "x64" and "64x" the missing number reads as 0 and fails
// the range test. The outputs are written after the checks, so a failure leaves them alone.
bool readSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    long w = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) {
        return false;
    }
    long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || w <= 0 || h <= 0 || w > 4096 || h > 4096) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Accepts more than 0 and less than 600, with nothing after the number. Empty text reads as 0 and
// fails. out is overwritten even on failure, so a caller must drop its entry then.
bool readSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0' && out > 0 && out < 600;
}

// The strict > refuses text equal to the tail, so a file called just ".png" doesn't pass.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Splits at the first '=', so "a=b=c" stores "b=c" under "a". A repeated key keeps its last value.
Params readParams(const std::vector<std::string>& w, size_t from) {
    Params params;
    for (size_t i = from; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        if (eq == std::string::npos) {
            params.set(w[i], "");
        } else {
            params.set(w[i].substr(0, eq), w[i].substr(eq + 1));
        }
    }
    return params;
}

} // namespace

std::string Params::text(const std::string& key, const std::string& fallback) const {
    auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

// A key that is present but not a number gives 0 and not the fallback; this includes bare flags.
int Params::integer(const std::string& key, int fallback) const {
    auto found = values.find(key);
    return found == values.end() ? fallback : std::atoi(found->second.c_str());
}

double Params::number(const std::string& key, double fallback) const {
    auto found = values.find(key);
    return found == values.end() ? fallback : std::atof(found->second.c_str());
}

// Cuts the five characters of ".json", so json must already have passed parse's check of that
// ending.
std::string SkeletonEntry::baseName() const { return json.substr(0, json.size() - 5); }

std::optional<Manifest> Manifest::parse(const std::string& text, std::string& error) {
    Manifest manifest;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::set<std::string> seen; // every file once, whatever its kind
    // Captures number by reference, so the message names the line being read at the moment of the
    // call.
    auto fail = [&](const std::string& why) {
        error = "manifest line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    auto claim = [&](const std::string& file) { return seen.insert(file).second; };

    while (std::getline(in, line)) {
        // Blank and comment lines count too, which keeps the numbers in step with a text editor.
        ++number;
        std::vector<std::string> w = words(line);
        if (w.empty()) {
            continue;
        }
        const std::string& kind = w[0];
        if (kind == "picture") {
            PictureEntry entry;
            if (w.size() < 4 || !readSize(w[2], entry.width, entry.height)) {
                return fail("expected: picture <file> <width>x<height> <style> [params]");
            }
            entry.file = w[1];
            if (!endsWith(entry.file, ".png") && !endsWith(entry.file, ".jpg")) {
                return fail("a picture is a .png or a .jpg: " + entry.file);
            }
            entry.style = w[3];
            entry.params = readParams(w, 4);
            entry.line = number;
            if (!claim(entry.file)) {
                return fail("listed twice: " + entry.file);
            }
            manifest.pictures.push_back(std::move(entry));
        } else if (kind == "skeleton") {
            SkeletonEntry entry;
            if (w.size() != 5 || !endsWith(w[1], ".json") || !endsWith(w[2], ".atlas") ||
                !readSize(w[3], entry.width, entry.height)) {
                return fail("expected: skeleton <base>.json <base>.atlas <width>x<height> <rig>");
            }
            entry.json = w[1];
            entry.atlas = w[2];
            entry.rig = w[4];
            entry.line = number;
            if (entry.atlas != entry.baseName() + ".atlas") {
                return fail("the atlas must share the skeleton's base name: " + entry.atlas);
            }
            // A skeleton owns three files. Its page image isn't written on the line but is claimed
            // here, so a picture entry of the same name is refused, whichever comes first.
            if (!claim(entry.json) || !claim(entry.atlas) || !claim(entry.baseName() + ".png")) {
                return fail("listed twice: " + entry.json);
            }
            manifest.skeletons.push_back(std::move(entry));
        } else if (kind == "anim" || kind == "bone") {
            if (manifest.skeletons.empty()) {
                return fail(kind + " outside a skeleton");
            }
            // The latest skeleton takes the line, even when lines of other kinds stand in between.
            SkeletonEntry& skeleton = manifest.skeletons.back();
            if (kind == "bone") {
                if (w.size() != 2) {
                    return fail("expected: bone <name>");
                }
                skeleton.bones.push_back(w[1]);
                continue;
            }
            AnimationEntry anim;
            if (w.size() < 4 || !readSeconds(w[2], anim.duration)) {
                return fail("expected: anim <name> <seconds> <motion> [params]");
            }
            anim.name = w[1];
            anim.motion = w[3];
            anim.params = readParams(w, 4);
            // Names must be unique within one skeleton; two skeletons may both have a "walk".
            for (const AnimationEntry& other : skeleton.animations) {
                if (other.name == anim.name) {
                    return fail("animation listed twice: " + anim.name);
                }
            }
            skeleton.animations.push_back(std::move(anim));
        } else if (kind == "sound" || kind == "music") {
            SoundEntry entry;
            if (w.size() != 4 || !endsWith(w[1], ".mp3") || !readSeconds(w[2], entry.seconds)) {
                return fail("expected: " + kind + " <file>.mp3 <seconds> <style>");
            }
            entry.file = w[1];
            entry.style = w[3];
            entry.music = kind == "music";
            entry.line = number;
            if (!claim(entry.file)) {
                return fail("listed twice: " + entry.file);
            }
            manifest.sounds.push_back(std::move(entry));
        } else if (kind == "font") {
            if (w.size() != 3 || !endsWith(w[1], ".ttf")) {
                return fail("expected: font <file>.ttf <name the game uses>");
            }
            if (!claim(w[1])) {
                return fail("listed twice: " + w[1]);
            }
            manifest.fonts.push_back({w[1], w[2]});
        } else if (kind == "data") {
            if (w.size() != 2) {
                return fail("expected: data <file>");
            }
            if (!claim(w[1])) {
                return fail("listed twice: " + w[1]);
            }
            manifest.dataFiles.push_back(w[1]);
        } else {
            return fail("unknown kind '" + kind + "'");
        }
    }
    return manifest;
}

std::optional<Manifest> Manifest::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the manifest " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), error);
}

} // namespace assetgen

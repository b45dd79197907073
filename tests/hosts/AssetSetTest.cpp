// The generated asset tree against its manifest: every listed file exists and is what its name
// says (real PNG, JPEG, MP3, TrueType), pictures decode at their listed size, skeleton pairs hold
// together (JSON, atlas, page, skin, animations, bones), the formatted name families the game
// builds are complete, and drawing the tree again gives the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// Where things are.

fs::path treeRoot() {
    // Any set value wins, even an empty one, because only a null result falls through to the
    // build's own asset folder.
    if (const char* env = std::getenv("MORVEK_ASSETS")) {
        return env;
    }
    return fs::path(MORVEK_BINARY_DIR) / "assets";
}

// The test data folder is tests/data of the source tree (it need not exist): the assets folder
// is beside tests/.
fs::path sourceAssets() { return fs::path(MORVEK_TEST_DATA_DIR).parent_path().parent_path() / "assets"; }

// A file that cannot be opened gives an empty string, the same as an empty file, so callers test
// for empty where a missing file matters.
std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Stream buffer iterators take the raw bytes without skipping white space. A missing file gives an
// empty vector instead of an error.
std::vector<unsigned char> readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------------------------------------
// The manifest, read independently of the generator: one entry per line.

struct Anim {
    std::string name;
    // The length checkSkeleton expects, compared with the latest key time to within a millisecond.
    double seconds = 0;
};
struct Skeleton {
    // File names relative to the tree's skeleton folder.
    std::string json, atlas;
    std::vector<Anim> anims;
    // Bones that must exist in the JSON. The skeleton may have others, which are not reported.
    std::vector<std::string> bones;
};
struct Picture {
    std::string file;
    int width = 0, height = 0;
    // Set by the word "grey" in the manifest; checkPicture then refuses pixels with a visible
    // tint.
    bool grey = false;
};
struct Sound {
    std::string file;
    double seconds = 0;
};
struct Manifest {
    std::vector<Picture> pictures;
    std::vector<Skeleton> skeletons;
    std::vector<Sound> sounds;
    std::vector<std::pair<std::string, std::string>> fonts; // file, game name
    std::vector<std::string> data;
    // The same names as in pictures, kept as a set so the name family test can look them up
    // directly.
    std::set<std::string> pictureNames;
};

// Order matters here: anim and bone lines belong to the latest skeleton line above them, and are
// dropped if there is none. Lines with an unknown first word or too few words are skipped without
// an error.
Manifest parseManifest(const std::string& text) {
    Manifest m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find returns npos and substr keeps the whole line, so comments need no
        // separate case.
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        if (w[0] == "picture" && w.size() >= 4) {
            Picture p;
            p.file = w[1];
            // "64x32" gives width 64 and height 32. Text that does not match leaves the zeros in
            // place, and the size check in checkPicture then fails.
            std::sscanf(w[2].c_str(), "%dx%d", &p.width, &p.height);
            // The fourth word is required but not read. Flags start at the fifth, and the length
            // test above keeps begin() + 4 within the vector; with exactly four words the range is
            // empty.
            p.grey = std::find(w.begin() + 4, w.end(), "grey") != w.end();
            m.pictureNames.insert(p.file);
            m.pictures.push_back(p);
        } else if (w[0] == "skeleton" && w.size() >= 3) {
            // The two empty lists are filled by the anim and bone lines that follow.
            m.skeletons.push_back({w[1], w[2], {}, {}});
        } else if (w[0] == "anim" && w.size() >= 3 && !m.skeletons.empty()) {
            m.skeletons.back().anims.push_back({w[1], std::atof(w[2].c_str())});
        } else if (w[0] == "bone" && w.size() >= 2 && !m.skeletons.empty()) {
            m.skeletons.back().bones.push_back(w[1]);
        } else if ((w[0] == "sound" || w[0] == "music") && w.size() >= 3) {
            m.sounds.push_back({w[1], std::atof(w[2].c_str())});
        } else if (w[0] == "font" && w.size() >= 3) {
            m.fonts.emplace_back(w[1], w[2]);
        } else if (w[0] == "data" && w.size() >= 2) {
            m.data.push_back(w[1]);
        }
    }
    return m;
}

const Manifest& manifest() {
    // Parsed once, on first use, and shared by the tests after that. A missing file would give an
    // empty manifest and loops that check nothing, which is what the minimum counts in the first
    // test catch.
    static const Manifest m = parseManifest(readText(treeRoot() / "asset-manifest.txt"));
    return m;
}

// ---------------------------------------------------------------------------------------------
// Pictures: decoded for real, straight RGBA.

struct Image {
    // Four bytes a pixel, rows from the top with no padding between them, so pixel (x, y) starts
    // at (y * width + x) * 4.
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// Uses libpng's simplified reader: begin parses the header and fills in the size, then finish
// decodes into a buffer the caller has sized.
std::optional<Image> decodePng(const std::vector<unsigned char>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    // Must be set between begin and finish. It makes libpng convert palette, grey or 16-bit
    // pictures to 8-bit RGBA, and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // No background is needed because the alpha channel is kept, and a row stride of 0 means
    // tightly packed rows.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

struct JpegErrors {
    // Has to stay the first member: libjpeg hands back a pointer to base, and onJpegError casts
    // that to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's own error_exit ends the process, and a replacement must not return to the library. The
// jump lands at the setjmp in decodeJpeg, so one broken file fails one picture and not the whole
// run.
void onJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

std::optional<Image> decodeJpeg(const std::vector<unsigned char>& bytes) {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    // Everything that owns memory exists before setjmp, so a jump back skips no constructor.
    auto out = std::make_unique<Image>();
    std::vector<unsigned char> row;
    // setjmp gives 0 when first called and 1 after a jump from onJpegError. It comes before
    // jpeg_create_decompress because that call can already report an error; destroying the zeroed
    // struct is then harmless.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Reading the header picks a default colour space and starting the decoder fixes the output,
    // so the choice goes between the two. The three bytes per pixel used below rely on it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    // The cast comes first so that the product is computed in size_t and not in int.
    out->rgba.resize(static_cast<size_t>(out->width) * out->height * 4);
    row.resize(static_cast<size_t>(out->width) * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on to the next
        // row.
        size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < out->width; ++x) {
            unsigned char* px = &out->rgba[(y * out->width + x) * 4];
            px[0] = row[x * 3];
            px[1] = row[x * 3 + 1];
            px[2] = row[x * 3 + 2];
            // JPEG has no alpha, so each pixel is opaque and counts as visible in checkPicture.
            px[3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return *out;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The length test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ---------------------------------------------------------------------------------------------
// A small JSON reader: enough to walk a skeleton file.

struct Json {
    // kind tells which field below holds the value. For Bool no field does: true and false read
    // the same, as the skeleton checks need neither.
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // A vector and not a map, so members keep the order of the file.
    std::vector<std::pair<std::string, Json>> members;

    // Returns null for a missing key, and also for a value that is not an object, since its
    // members are empty. With a repeated key the first one wins. The pointer stays good only while
    // this value is left unchanged.
    const Json* get(const std::string& key) const {
        for (const auto& m : members) {
            if (m.first == key) {
                return &m.second;
            }
        }
        return nullptr;
    }
};

// A recursive descent reader. The private methods share the position at: on success each leaves it
// just past what it consumed, and on failure the whole read is given up, so nothing has to be
// rewound.
class JsonReader {
public:
    explicit JsonReader(const std::string& source) : s(source) {}

    bool read(Json& out) {
        // One value and then the end of the text: "{} x" parses its object but is still refused,
        // because at stops before the x.
        bool ok = value(out);
        skip();
        return ok && at == s.size();
    }

private:
    void skip() {
        // The cast is needed because isspace is undefined for negative char values, which bytes
        // above 127 can be.
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) {
            ++at;
        }
    }
    bool literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        // compare cuts the range off at the end of the text, so a shortened word such as "tru" is
        // simply unequal.
        if (s.compare(at, n, word) != 0) {
            return false;
        }
        at += n;
        return true;
    }
    bool string(std::string& out) {
        if (at >= s.size() || s[at] != '"') {
            return false;
        }
        for (++at; at < s.size() && s[at] != '"'; ++at) {
            // The backslash is dropped and the next character kept as it stands, so an escaped
            // quote does not end the string. Escapes are not translated.
            if (s[at] == '\\' && at + 1 < s.size()) {
                ++at;
            }
            out += s[at];
        }
        // True only if the loop stopped at a closing quote, which the increment then steps over.
        // An unterminated string leaves at equal to the size and fails.
        return at++ < s.size();
    }
    // Expects a fresh Json, because null returns without setting kind and the containers append to
    // whatever is there.
    bool value(Json& out) {
        skip();
        if (at >= s.size()) {
            return false;
        }
        char c = s[at];
        if (c == '{') {
            out.kind = Json::Object;
            ++at;
            skip();
            // The empty object needs its own case because the loop below insists on a key. For the
            // same reason a comma before the closing brace is refused.
            if (at < s.size() && s[at] == '}') {
                ++at;
                return true;
            }
            while (true) {
                skip();
                std::string key;
                if (!string(key)) {
                    return false;
                }
                skip();
                // The bounds test short-circuits, so at moves past the colon only if there is a
                // character to look at.
                if (at >= s.size() || s[at++] != ':') {
                    return false;
                }
                Json member;
                if (!value(member)) {
                    return false;
                }
                out.members.emplace_back(key, std::move(member));
                skip();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                return at < s.size() && s[at++] == '}';
            }
        }
        if (c == '[') {
            out.kind = Json::Array;
            ++at;
            skip();
            // As with objects, the empty array is settled before the loop, which demands a value
            // after the bracket and after each comma.
            if (at < s.size() && s[at] == ']') {
                ++at;
                return true;
            }
            while (true) {
                Json item;
                if (!value(item)) {
                    return false;
                }
                out.items.push_back(std::move(item));
                skip();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                return at < s.size() && s[at++] == ']';
            }
        }
        if (c == '"') {
            out.kind = Json::String;
            return string(out.text);
        }
        if (literal("null")) {
            return true;
        }
        if (literal("true") || literal("false")) {
            out.kind = Json::Bool;
            return true;
        }
        char* end = nullptr;
        // Anything left must be a number. The end pointer shows how much was consumed; if it has
        // not moved, the text is no value at all. The string's closing null stops strtod at the
        // end of the text.
        out.number = std::strtod(s.c_str() + at, &end);
        if (end == s.c_str() + at) {
            return false;
        }
        out.kind = Json::Number;
        at = static_cast<size_t>(end - s.c_str());
        return true;
    }

    // A reference, so the text must outlive the reader. A temporary is fine when read is called in
    // the same expression, as checkSkeleton does.
    const std::string& s;
    size_t at = 0;
};

// ---------------------------------------------------------------------------------------------
// The atlas text: pages with their size, regions with their rectangle.

struct Atlas {
    struct Region {
        std::string page;
        // The defaults are out of range on purpose of the final check: a region whose xy or size
        // line is missing fails there without a separate flag.
        int x = -1, y = -1, w = 0, h = 0;
    };
    std::map<std::string, std::pair<int, int>> pages; // name -> size
    std::map<std::string, Region> regions;
};

// Works line by line. The first name after the start or a blank line is a page, and later names
// are its regions; "key: value" lines belong to the page when unindented and to the current region
// when indented. On failure why says what is wrong.
bool parseAtlas(const std::string& text, Atlas& atlas, std::string& why) {
    std::istringstream in(text);
    std::string line, page, region;
    bool expectPage = true;
    while (std::getline(in, line)) {
        if (line.empty()) {
            expectPage = true;
            continue;
        }
        bool indented = line[0] == ' ' || line[0] == '\t';
        size_t colon = line.find(':');
        // A name line is unindented and has no colon. expectPage decides whether it opens a page
        // or a region.
        if (!indented && colon == std::string::npos) {
            if (expectPage) {
                page = line;
                atlas.pages[page] = {0, 0};
                expectPage = false;
            } else {
                region = line;
                atlas.regions[region].page = page;
            }
            continue;
        }
        // For "  xy: 2, 4" the first non-blank is at 2 and the colon at 4, so two characters are
        // taken and the key is "xy".
        std::string key = line.substr(line.find_first_not_of(" \t"), colon - line.find_first_not_of(" \t"));
        std::string value = line.substr(colon + 1);
        int a = 0, b = 0;
        // A blank in the format matches any amount of white space, so "64,64" and " 64, 64" both
        // give a pair. Values that are not two numbers are ignored below.
        bool pair = std::sscanf(value.c_str(), " %d , %d", &a, &b) == 2;
        // The key "size" occurs at both levels, and only the indent tells the page's size from a
        // region's.
        if (!indented && key == "size" && pair) {
            atlas.pages[page] = {a, b};
        } else if (indented && key == "xy" && pair) {
            atlas.regions[region].x = a;
            atlas.regions[region].y = b;
        } else if (indented && key == "size" && pair) {
            atlas.regions[region].w = a;
            atlas.regions[region].h = b;
        }
    }
    for (const auto& r : atlas.regions) {
        // A page without a size line stays 0 by 0, so its regions fail. On a 64 wide page, a
        // region at x 40 with width 30 ends at 70 and is refused.
        auto size = atlas.pages[r.second.page];
        if (r.second.x < 0 || r.second.y < 0 || r.second.w <= 0 || r.second.h <= 0 ||
            r.second.x + r.second.w > size.first || r.second.y + r.second.h > size.second) {
            why = "region " + r.first + " is not inside page " + r.second.page;
            return false;
        }
    }
    // Reached with no page when the text is empty, which is also how a missing atlas file arrives
    // here.
    if (atlas.pages.empty()) {
        why = "no page";
        return false;
    }
    return true;
}

// A key without a time counts as time 0, and a value that is not a list has no items and gives 0.
double lastKeyTime(const Json& list) {
    double longest = 0;
    for (const Json& key : list.items) {
        if (const Json* t = key.get("time")) {
            longest = std::max(longest, t->number);
        }
    }
    return longest;
}

// ---------------------------------------------------------------------------------------------
// MP3: walk the MPEG-1/2 layer III frames and add up their samples.

std::optional<double> mp3Seconds(const std::vector<unsigned char>& b) {
    // Bit rates in kbit/s, picked by the upper four bits of the third header byte. The zeros at
    // both ends mark indexes without a fixed usable rate, which are refused below.
    static const int mpeg1Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int mpeg2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    // The MPEG-1 rates; for MPEG-2 the value is halved where it is used.
    static const int sampleRates[] = {44100, 48000, 32000, 0};
    size_t at = 0;
    if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        // An ID3v2 tag stores its size in four groups of seven bits, not counting its own 10-byte
        // header. Size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the first frame starts at 267.
        at = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
    }
    double seconds = 0;
    int frames = 0;
    while (at + 4 <= b.size()) {
        // A frame starts with eleven set bits. If the previous length was wrong, or there is other
        // data between frames, the walk ends here.
        if (b[at] != 0xff || (b[at + 1] & 0xe0) != 0xe0) {
            return std::nullopt;
        }
        bool mpeg1 = (b[at + 1] & 0x18) == 0x18;
        // In the header, layer III is coded as 1, not 3.
        int layer = (b[at + 1] >> 1) & 3;
        int rateIndex = b[at + 2] >> 4;
        int srIndex = (b[at + 2] >> 2) & 3;
        int padding = (b[at + 2] >> 1) & 1;
        if (layer != 1 || sampleRates[srIndex] == 0) {
            return std::nullopt; // not layer III
        }
        int rate = (mpeg1 ? mpeg1Rates : mpeg2Rates)[rateIndex] * 1000;
        int sr = sampleRates[srIndex] / (mpeg1 ? 1 : 2);
        int samples = mpeg1 ? 1152 : 576;
        if (rate == 0) {
            return std::nullopt;
        }
        // For MPEG-1 at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 is 417 after integer
        // division, or 418 with the padding byte. The rounding down is part of the format, so this
        // must stay integer arithmetic.
        size_t length = static_cast<size_t>(samples / 8 * rate / sr + padding);
        at += length;
        seconds += static_cast<double>(samples) / sr;
        ++frames;
    }
    // The last frame must end exactly at the last byte: a cut-off frame puts at beyond the size,
    // and one to three stray bytes leave it short.
    if (frames == 0 || at != b.size()) {
        return std::nullopt;
    }
    return seconds;
}

// ---------------------------------------------------------------------------------------------

TEST(AssetSet, TreeWasDrawnFromTheCurrentManifest) {
    ASSERT_TRUE(fs::is_directory(treeRoot())) << "no asset tree at " << treeRoot();
    std::string source = readText(sourceAssets() / "asset-manifest.txt");
    // Without this, two unreadable manifests would both be empty and compare equal.
    ASSERT_FALSE(source.empty()) << "cannot read the source manifest";
    EXPECT_EQ(readText(treeRoot() / "asset-manifest.txt"), source) << "the asset tree is stale; rebuild morvek_assets";
    const Manifest& m = manifest();
    // Floors, not exact counts, so the manifest can grow while one that parses to almost nothing
    // still fails.
    EXPECT_GT(m.pictures.size(), 200u);
    EXPECT_GT(m.skeletons.size(), 10u);
    EXPECT_GT(m.sounds.size(), 10u);
}

// One picture; a failed assertion ends only this picture's checks.
void checkPicture(const Picture& p) {
    SCOPED_TRACE(p.file);
    std::vector<unsigned char> bytes = readBytes(treeRoot() / p.file);
    ASSERT_FALSE(bytes.empty()) << "missing";
    // A name without this ending is held to be a PNG.
    bool jpeg = endsWith(p.file, ".jpg");
    // The content must be what the name says, not just decodable.
    if (jpeg) {
        ASSERT_TRUE(bytes.size() > 3 && bytes[0] == 0xff && bytes[1] == 0xd8) << "not a JPEG";
    } else {
        ASSERT_TRUE(bytes.size() > 8 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') << "not a PNG";
    }
    std::optional<Image> image = jpeg ? decodeJpeg(bytes) : decodePng(bytes);
    ASSERT_TRUE(image) << "does not decode";
    EXPECT_EQ(image->width, p.width);
    EXPECT_EQ(image->height, p.height);

    // Placeholder art, not blank boxes: many colours, and some of it actually shows.
    std::set<uint32_t> colours;
    size_t visible = 0;
    for (size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
        const unsigned char* px = &image->rgba[i];
        if (px[3] > 0) {
            ++visible;
            // Five bits per channel, so near shades fall together: 200 and 207 both become 25.
            // Fully transparent pixels are left out, whatever colour they hide.
            colours.insert(static_cast<uint32_t>(px[0] >> 3 << 15 | px[1] >> 3 << 10 | px[2] >> 3 << 5 | px[3] >> 3));
        }
    }
    // The size divided by 4 is the pixel count, and a twentieth of that must be exceeded: a 100 by
    // 100 picture needs more than 500 visible pixels.
    EXPECT_GT(visible, image->rgba.size() / 4 / 20) << "almost nothing is drawn";
    // Small pictures have less room for shades: 16 by 16 is 256 pixels and needs 8 colours, while
    // 15 by 15 needs 3.
    EXPECT_GE(colours.size(), p.width * p.height >= 256 ? 8u : 3u) << "looks like a flat box";

    if (p.grey) {
        for (size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
            const unsigned char* px = &image->rgba[i];
            // Nearly transparent pixels are skipped, as their tint hardly shows.
            if (px[3] > 16) {
                // A pixel of 100, 103, 106 adds up to 6 and passes; 100, 104, 107 gives 7 and
                // fails. The assertion stops at the first such pixel instead of reporting each
                // one.
                ASSERT_LE(std::abs(px[0] - px[1]) + std::abs(px[1] - px[2]), 6) << "a disabled picture in colour";
            }
        }
    }
}

TEST(AssetSet, EveryPictureDecodesAtItsListedSize) {
    for (const Picture& p : manifest().pictures) {
        checkPicture(p);
    }
}

// Each stage collects names the next ones check against: bones, then skin attachments, then slots,
// then animations. Assertions guard what later lines dereference, and expectations let the
// remaining checks go on.
void checkSkeleton(const Skeleton& sk) {
    SCOPED_TRACE(sk.json);
    Json root;
    ASSERT_TRUE(JsonReader(readText(treeRoot() / "skeleton" / sk.json)).read(root)) << "the JSON does not parse";
    Atlas atlas;
    std::string why;
    ASSERT_TRUE(parseAtlas(readText(treeRoot() / "skeleton" / sk.atlas), atlas, why)) << why;
    for (const auto& page : atlas.pages) {
        std::optional<Image> picture = decodePng(readBytes(treeRoot() / "skeleton" / page.first));
        ASSERT_TRUE(picture) << "atlas page " << page.first << " does not decode";
        // parseAtlas has already put the regions inside the listed page size, so matching that
        // size to the real picture puts them inside the picture too.
        EXPECT_EQ(picture->width, page.second.first);
        EXPECT_EQ(picture->height, page.second.second);
    }

    std::set<std::string> bones, slots;
    const Json* boneList = root.get("bones");
    ASSERT_TRUE(boneList && boneList->kind == Json::Array && !boneList->items.empty());
    for (const Json& bone : boneList->items) {
        const Json* parent = bone.get("parent");
        // Parents must come earlier in the list, which is why the bone's own name is inserted only
        // after this check. A bone without a parent is a root.
        if (parent) {
            EXPECT_TRUE(bones.count(parent->text)) << "bone " << bone.get("name")->text << " before its parent";
        }
        bones.insert(bone.get("name")->text);
    }
    for (const std::string& bone : sk.bones) {
        EXPECT_TRUE(bones.count(bone)) << "no bone " << bone;
    }

    // Skin: attachment name (or its "name"/"path") is an atlas region.
    std::map<std::string, std::set<std::string>> skin;
    const Json* skins = root.get("skins");
    ASSERT_TRUE(skins && skins->get("default"));
    for (const auto& slot : skins->get("default")->members) {
        for (const auto& attachment : slot.second.members) {
            // The region is named by "path" if present, otherwise by "name", otherwise by the
            // attachment's own key.
            std::string region = attachment.first;
            if (const Json* path = attachment.second.get("path")) {
                region = path->text;
            } else if (const Json* name = attachment.second.get("name")) {
                region = name->text;
            }
            EXPECT_TRUE(atlas.regions.count(region)) << "attachment " << attachment.first << " has no region";
            // Stores the key and not the region, because slots and animation keys refer to
            // attachments by key.
            skin[slot.first].insert(attachment.first);
        }
    }
    for (const Json& slot : root.get("slots")->items) {
        std::string name = slot.get("name")->text;
        slots.insert(name);
        EXPECT_TRUE(bones.count(slot.get("bone")->text)) << "slot " << name << " on a missing bone";
        if (const Json* shown = slot.get("attachment")) {
            // For a slot the skin does not mention, the index operator makes an empty set, so the
            // check fails normally. A slot with no "attachment" starts out empty and is fine.
            EXPECT_TRUE(skin[name].count(shown->text)) << "slot " << name << " shows a missing attachment";
        }
    }

    const Json* animations = root.get("animations");
    ASSERT_TRUE(animations);
    for (const Anim& anim : sk.anims) {
        SCOPED_TRACE(anim.name);
        const Json* a = animations->get(anim.name);
        ASSERT_TRUE(a) << "animation missing";
        // An animation lasts until its latest key in any bone or slot track: keys ending at 0.4
        // and 1.2 seconds give 1.2.
        double duration = 0;
        if (const Json* boneTracks = a->get("bones")) {
            for (const auto& track : boneTracks->members) {
                EXPECT_TRUE(bones.count(track.first)) << "moves a missing bone " << track.first;
                for (const auto& kind : track.second.members) {
                    duration = std::max(duration, lastKeyTime(kind.second));
                }
            }
        }
        if (const Json* slotTracks = a->get("slots")) {
            for (const auto& track : slotTracks->members) {
                EXPECT_TRUE(slots.count(track.first)) << "changes a missing slot " << track.first;
                for (const auto& kind : track.second.members) {
                    duration = std::max(duration, lastKeyTime(kind.second));
                    if (kind.first != "attachment") {
                        continue;
                    }
                    for (const Json& key : kind.second.items) {
                        const Json* shown = key.get("name");
                        // A key whose name is null hides the slot, so only string names are looked
                        // up.
                        if (shown && shown->kind == Json::String) {
                            EXPECT_TRUE(skin[track.first].count(shown->text)) << "shows " << shown->text;
                        }
                    }
                }
            }
        }
        EXPECT_NEAR(duration, anim.seconds, 1e-3) << "the animation's length is not the listed one";
    }
}

TEST(AssetSet, EverySkeletonPairHoldsTogether) {
    for (const Skeleton& sk : manifest().skeletons) {
        checkSkeleton(sk);
    }
}

TEST(AssetSet, EverySoundIsAnMp3OfAboutItsLength) {
    for (const Sound& sound : manifest().sounds) {
        SCOPED_TRACE(sound.file);
        std::optional<double> seconds = mp3Seconds(readBytes(treeRoot() / "audio" / sound.file));
        EXPECT_TRUE(seconds) << "not a clean run of MPEG layer III frames";
        // Encoder delay and padding add up to about two frames.
        EXPECT_NEAR(seconds.value_or(-1), sound.seconds, 0.08 + sound.seconds * 0.05);
    }
}

TEST(AssetSet, FontsAreTrueTypeUnderTheGamesNames) {
    std::string table = readText(treeRoot() / "fonts" / "font-aliases.txt");
    for (const auto& font : manifest().fonts) {
        SCOPED_TRACE(font.first);
        std::vector<unsigned char> bytes = readBytes(treeRoot() / "fonts" / font.first);
        // Also protects the four header bytes indexed below.
        ASSERT_GT(bytes.size(), 1000u);
        // Two headers are accepted, the version number 1.0 and the word "true". OpenType fonts
        // with CFF outlines start differently and fail.
        bool trueType = (bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 0) ||
                        std::string(bytes.begin(), bytes.begin() + 4) == "true";
        EXPECT_TRUE(trueType) << "not a TrueType font";
        // The alias line must read game name, " = ", file name, with exactly that spacing.
        EXPECT_NE(table.find(font.second + " = " + font.first), std::string::npos) << "not in the alias table";
    }
}

TEST(AssetSet, DataFilesAreCopiedVerbatim) {
    for (const std::string& name : manifest().data) {
        // Compared inside EXPECT_TRUE so that a difference prints the name and not both files'
        // bytes.
        EXPECT_TRUE(readBytes(treeRoot() / name) == readBytes(sourceAssets() / name)) << name << " differs";
    }
}

// The game builds these names with "%s_%d" formats; a family with a gap would only show up as a
// missing picture in one corner of one screen.
TEST(AssetSet, FormattedNameFamiliesAreComplete) {
    struct Family {
        // Takes the base and then the number, in that order; from and to are both included.
        const char* format;
        std::vector<std::string> bases;
        int from, to;
    };
    const std::vector<Family> families = {
        {"%s_%d.png", {"Trident_arrow", "Fire_arrow", "Ice_arrow", "Bomb_arrow"}, 1, 5},
        {"%s_disable_%d.png", {"Trident_arrow", "Fire_arrow", "Ice_arrow", "Bomb_arrow"}, 1, 5},
        {"%s_icon_%d.png", {"tavrok_armor", "wall_repair", "landmine", "tavrok_health_potion", "moustached", "lady_archer"}, 1, 5},
        {"%s_icon_disable_%d.png",
         {"tavrok_armor", "wall_repair", "landmine", "tavrok_health_potion", "moustached", "lady_archer"}, 1, 5},
        {"%s_%d.png", {"wall_repair", "landmine", "tavrok_health_potion"}, 1, 5},
        {"%s_%d.png", {"shop_btn"}, 1, 8},
        {"%s%d_bg.png", {"map_title"}, 1, 3},
    };
    for (const Family& f : families) {
        for (const std::string& base : f.bases) {
            for (int n = f.from; n <= f.to; ++n) {
                char name[128];
                // "%s_disable_%d.png" with Fire_arrow and 3 gives "Fire_arrow_disable_3.png";
                // "%s%d_bg.png" with map_title and 2 gives "map_title2_bg.png".
                std::snprintf(name, sizeof name, f.format, base.c_str(), n);
                EXPECT_TRUE(manifest().pictureNames.count(name)) << name << " is not in the manifest";
            }
        }
    }

    const std::vector<std::pair<std::string, std::vector<std::string>>> animationFamilies = {
        {"main_character.json", {"stand_%d", "attack_%d", "freeze_%d"}},
        {"skeleton_moustached.json", {"moustached_stand_%d", "moustached_attack_%d"}},
        {"skeleton_female_archer.json", {"female_stand_%d", "female_fire_%d"}},
    };
    for (const auto& family : animationFamilies) {
        const Skeleton* sk = nullptr;
        for (const Skeleton& s : manifest().skeletons) {
            if (s.json == family.first) {
                // Points into the shared manifest, which lives until the program ends.
                sk = &s;
            }
        }
        ASSERT_TRUE(sk) << family.first;
        for (const std::string& format : family.second) {
            for (int level = 1; level <= 5; ++level) {
                char name[64];
                // These formats take just the level, unlike the picture formats above.
                std::snprintf(name, sizeof name, format.c_str(), level);
                bool found = std::any_of(sk->anims.begin(), sk->anims.end(), [&](const Anim& a) { return a.name == name; });
                EXPECT_TRUE(found) << family.first << " lacks " << name;
            }
        }
    }
}

TEST(AssetSet, DrawingTheTreeAgainGivesTheSameBytes) {
    fs::path generator = fs::path(MORVEK_BINARY_DIR) / "tools" / "assetgen" / "morvek-assetgen";
    if (!fs::exists(generator)) {
        // The generator may not be built, and then there is nothing to compare.
        GTEST_SKIP() << "no generator at " << generator;
    }
    // The process id keeps test runs at the same time out of each other's folder. Ids are reused,
    // so a leftover folder is removed first, or its old files would be compared too.
    fs::path again = fs::temp_directory_path() / ("morvek-assets-again-" + std::to_string(::getpid()));
    fs::remove_all(again);
    // Leak detection is switched off for the child alone, since a leak report would turn its exit
    // code non-zero. The quotes keep paths with spaces in one piece.
    std::string command = "ASAN_OPTIONS=detect_leaks=0 \"" + generator.string() + "\" --manifest \"" +
                          (sourceAssets() / "asset-manifest.txt").string() + "\" --fonts \"" +
                          (sourceAssets() / "fonts" / "font-aliases.txt").string() + "\" --assets \"" +
                          sourceAssets().string() + "\" --out \"" + again.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file() || entry.path().filename() == ".generated-files") {
            continue;
        }
        fs::path relative = fs::relative(entry.path(), again);
        if (relative == "levels.txt") {
            continue; // copied by the build on its own; checked above
        }
        // The walk covers the newly drawn tree. A file with no twin in the asset tree is compared
        // with empty bytes.
        EXPECT_TRUE(readBytes(entry.path()) == readBytes(treeRoot() / relative)) << relative << " differs";
        ++compared;
    }
    // Makes sure the loop really compared a full tree and did not pass on a nearly empty one.
    EXPECT_GT(compared, 250u);
    fs::remove_all(again);
}

} // namespace

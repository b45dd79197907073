/*
 * Reads a text atlas of page pictures and the named regions on them, then answers lookups by name
 * and works out texture coordinates. parse walks the text line by line through three states: a
 * page name, the page's fields, and regions with theirs, with a blank line closing the page. A
 * region is collected in a pending record and checked when the next region, a blank line or the
 * end of the text closes it. Pages and regions are built in local lists and stored only on
 * success, so a failed parse leaves the earlier contents in place.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <charconv>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    size_t begin = 0, end = s.size();
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t' || s[begin] == '\r')) {
        ++begin;
    }
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r')) {
        --end;
    }
    return s.substr(begin, end - begin);
}

// Reads exactly `count` comma-separated integers.
bool readInts(std::string_view value, int* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        size_t comma = value.find(',');
        // A comma must be missing exactly at the last item. For two integers, "2,4" passes, while
        // "2" fails on the first item and "2,4,6" on the second.
        if ((comma == std::string_view::npos) != (i + 1 == count)) {
            return false;
        }
        std::string_view item = trim(value.substr(0, comma));
        auto result = std::from_chars(item.data(), item.data() + item.size(), out[i]);
        // The number has to fill the whole item, so "12px" is refused, as is a value too large for
        // int.
        if (result.ec != std::errc() || result.ptr != item.data() + item.size() || item.empty()) {
            return false;
        }
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    return true;
}

// The region being read, with which of its fields have been seen.
struct PendingRegion {
    SkeletonAtlas::Region region;
    size_t line = 0;
    bool hasPosition = false;
    bool hasSize = false;
    bool hasOriginal = false;
};

} // namespace

// Width and height describe the upright picture, so a rotated one of 30 by 10 covers 10 by 30 on
// the page.
Rect SkeletonAtlas::Region::pageRect() const {
    float w = static_cast<float>(rotated ? height : width);
    float h = static_cast<float>(rotated ? width : height);
    return {static_cast<float>(x), static_cast<float>(y), w, h};
}

bool SkeletonAtlas::parse(std::string_view text, std::string* error) {
    std::vector<Page> pages;
    std::vector<Region> regions;
    enum class State { ExpectPage, PageHeader, InRegion } state = State::ExpectPage;
    bool pageHasSize = false;
    size_t pageLine = 0;
    PendingRegion pending;
    bool havePending = false;
    std::string reason;
    size_t lineNumber = 0;

    // Returns false in every case, so a caller can record the reason and fail in one statement.
    auto failLine = [&](size_t line, const std::string& message) {
        reason = "line " + std::to_string(line) + ": " + message;
        return false;
    };
    // Checks the pending region and moves it to the list. Without one it succeeds, so it can be
    // called at any boundary.
    auto finishRegion = [&]() {
        if (!havePending) {
            return true;
        }
        havePending = false;
        Region& r = pending.region;
        if (!pending.hasPosition || !pending.hasSize) {
            return failLine(pending.line, "region '" + r.name + "' needs a position and a size");
        }
        if (r.width < 0 || r.height < 0 || r.x < 0 || r.y < 0) {
            return failLine(pending.line, "region '" + r.name + "' has a negative position or size");
        }
        // Without a usable original size the picture counts as untrimmed, its original size being
        // its own.
        if (!pending.hasOriginal || r.originalWidth <= 0 || r.originalHeight <= 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        const Page& page = pages[r.page];
        // Added as long long because two large int values could overflow. Touching the edge is
        // allowed: x 90 plus width 10 fits a page 100 wide.
        long long right = static_cast<long long>(r.x) + (r.rotated ? r.height : r.width);
        long long bottom = static_cast<long long>(r.y) + (r.rotated ? r.width : r.height);
        if (right > static_cast<long long>(page.size.width) ||
            bottom > static_cast<long long>(page.size.height)) {
            return failLine(pending.line, "region '" + r.name + "' lies outside its page");
        }
        regions.push_back(std::move(r));
        return true;
    };
    // Also runs when there is no page yet and may run twice for the same one, after a blank line
    // and again at the end; the second run finds nothing pending.
    auto finishPage = [&]() {
        if (!finishRegion()) {
            return false;
        }
        if (!pages.empty() && !pageHasSize) {
            return failLine(pageLine, "page '" + pages.back().name + "' has no size");
        }
        return true;
    };
    auto readPageField = [&](std::string_view key, std::string_view value) {
        if (key == "size") {
            int size[2];
            if (!readInts(value, size, 2) || size[0] <= 0 || size[1] <= 0) {
                return failLine(lineNumber, "bad page size");
            }
            pages.back().size = Size(static_cast<float>(size[0]), static_cast<float>(size[1]));
            pageHasSize = true;
        }
        // format, filter, repeat, pma and scale do not change where pictures sit.
        return true;
    };
    // Stores one field of the pending region. "bounds" stands for "xy" and "size" together, and
    // "offsets" for "offset" and "orig". Unknown keys are passed over, since `ok` starts out true.
    auto readRegionField = [&](std::string_view key, std::string_view value) {
        Region& r = pending.region;
        int v[4];
        bool ok = true;
        if (key == "rotate") {
            if (value == "true" || value == "90") {
                r.rotated = true;
            } else if (value == "false" || value == "0") {
                r.rotated = false;
            } else {
                // Only upright and quarter-turned pictures are supported, so another angle such as
                // 180 fails the parse.
                ok = false;
            }
        } else if (key == "xy") {
            ok = readInts(value, v, 2);
            r.x = v[0], r.y = v[1];
            pending.hasPosition = ok;
        } else if (key == "size") {
            ok = readInts(value, v, 2);
            r.width = v[0], r.height = v[1];
            pending.hasSize = ok;
        } else if (key == "bounds") {
            ok = readInts(value, v, 4);
            r.x = v[0], r.y = v[1], r.width = v[2], r.height = v[3];
            pending.hasPosition = pending.hasSize = ok;
        } else if (key == "orig") {
            ok = readInts(value, v, 2);
            r.originalWidth = v[0], r.originalHeight = v[1];
            pending.hasOriginal = ok;
        } else if (key == "offset") {
            ok = readInts(value, v, 2);
            r.offsetX = v[0], r.offsetY = v[1];
        } else if (key == "offsets") {
            ok = readInts(value, v, 4);
            r.offsetX = v[0], r.offsetY = v[1], r.originalWidth = v[2], r.originalHeight = v[3];
            pending.hasOriginal = ok;
        } else if (key == "index") {
            ok = readInts(value, v, 1);
            r.index = v[0];
        }
        // Nine-patch splits and paddings ("split", "pad") do not matter to skeletons.
        if (!ok) {
            return failLine(lineNumber,
                            "bad value for '" + std::string(key) + "' in region '" + r.name + "'");
        }
        return true;
    };

    bool ok = true;
    size_t start = 0;
    while (ok && start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty()) {
            // Blank lines ahead of a page name are skipped, so several in a row do no harm.
            if (state != State::ExpectPage) {
                ok = finishPage();
                state = State::ExpectPage;
            }
            continue;
        }
        // A colon is what marks a field, so neither page names nor region names can contain one.
        size_t colon = line.find(':');
        if (state == State::ExpectPage) {
            if (colon != std::string_view::npos) {
                ok = failLine(lineNumber, "expected a page file name");
                continue;
            }
            pages.push_back(Page{std::string(line), Size()});
            pageHasSize = false;
            pageLine = lineNumber;
            state = State::PageHeader;
            continue;
        }
        if (colon != std::string_view::npos) {
            std::string_view key = trim(line.substr(0, colon));
            std::string_view value = trim(line.substr(colon + 1));
            ok = state == State::PageHeader ? readPageField(key, value) : readRegionField(key, value);
            continue;
        }
        // A line without a colon names the next region of the current page.
        if (state == State::PageHeader && !pageHasSize) {
            ok = failLine(pageLine, "page '" + pages.back().name + "' has no size");
            continue;
        }
        // Closes the previous region before its record is overwritten. If that fails, the reason
        // is already noted and the loop ends after this pass.
        ok = finishRegion();
        pending = PendingRegion();
        pending.region.name = std::string(line);
        // An index and not a pointer, since the page list grows and is moved at the end.
        pending.region.page = pages.size() - 1;
        pending.line = lineNumber;
        havePending = true;
        state = State::InRegion;
    }
    if (ok) {
        // The last page need not be followed by a blank line, so it is closed here.
        ok = finishPage();
    }
    if (ok && pages.empty()) {
        ok = failLine(lineNumber, "no atlas page");
    }
    if (!ok) {
        if (error) {
            *error = reason;
        }
        return false;
    }
    pageList = std::move(pages);
    regionList = std::move(regions);
    return true;
}

// Searches in file order, so the first of several regions with the same name is returned. The
// pointer lasts until the next successful parse replaces the list.
const SkeletonAtlas::Region* SkeletonAtlas::findRegion(std::string_view name) const {
    for (const Region& region : regionList) {
        if (region.name == name) {
            return &region;
        }
    }
    return nullptr;
}

// Fills the corners in the order bottom left, bottom right, top right, top left of the upright
// picture. The region must come from this atlas, as its page index is used unchecked.
void SkeletonAtlas::textureCoordinates(const Region& region, Vec2 (&uvs)[4]) const {
    const Size& size = pageList[region.page].size;
    Rect r = region.pageRect();
    // On a page of 100 by 200, a region at (10, 20) of 30 by 40 gives u from 0.1 to 0.4 and v from
    // 0.1 to 0.3.
    float u0 = r.getMinX() / size.width, u1 = r.getMaxX() / size.width;
    float v0 = r.getMinY() / size.height, v1 = r.getMaxY() / size.height; // v0 = top edge
    if (!region.rotated) {
        uvs[0] = {u0, v1};
        uvs[1] = {u1, v1};
        uvs[2] = {u1, v0};
        uvs[3] = {u0, v0};
    } else {
        // Turned counter-clockwise on the page: the picture's top edge runs down the left side.
        uvs[0] = {u1, v1};
        uvs[1] = {u1, v0};
        uvs[2] = {u0, v0};
        uvs[3] = {u0, v1};
    }
}

} // namespace engine

#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The texture atlas of a skeleton, read from the libGDX text layout: pages (one picture file each)
// holding named rectangular regions. Pixel coordinates count from the page's top-left corner, y down,
// as in the picture file.
class SkeletonAtlas {
public:
    struct Page {
        std::string name; // picture file name, as written in the atlas
        Size size;        // page picture size in pixels
    };

    struct Region {
        std::string name;
        size_t page = 0;  // index into pages()
        int x = 0, y = 0; // top-left corner on the page
        int width = 0;    // size of the picture before packing (rotation undone)
        int height = 0;
        bool rotated = false; // stored turned 90° counter-clockwise, so it covers height × width
        int originalWidth = 0, originalHeight = 0; // size before whitespace was stripped
        int offsetX = 0, offsetY = 0;              // where the kept part sat, from bottom-left
        int index = -1;                            // frame number of numbered regions

        // The rectangle the region covers on the page, in pixels (width and height swapped when
        // rotated). Its origin is the top-left corner.
        Rect pageRect() const;
    };

    // Parses atlas text. Returns false, writes a reason to `error` and leaves the atlas as it was
    // when the text is not an atlas (no page, a page without size, a region without position or
    // size, a region outside its page, a number that does not read).
    bool parse(std::string_view text, std::string* error = nullptr);

    const std::vector<Page>& pages() const { return pageList; }
    const std::vector<Region>& regions() const { return regionList; }
    // The first region of that name, or nullptr.
    const Region* findRegion(std::string_view name) const;
    const Page& pageOf(const Region& region) const { return pageList[region.page]; }

    // Texture coordinates (0..1, v down from the top of the page) of the four corners of a region's
    // picture, in the order bottom-left, bottom-right, top-right, top-left of the upright picture.
    void textureCoordinates(const Region& region, Vec2 (&uvs)[4]) const;

private:
    std::vector<Page> pageList;     // in file order
    std::vector<Region> regionList; // in file order, across all pages
};

} // namespace engine

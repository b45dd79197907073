#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

struct PixelImage;

// Packs pictures into a few large textures of an accelerated renderer, so draws of different
// pictures share a texture and go to the GPU together. Pictures are premultiplied (as the software
// rasteriser keeps them) and drawn with premultipliedBlend().
//
// Pictures are placed on shelves, each with a border of its own edge pixels repeated, so filtering
// at a picture's edge reads the picture and never its neighbour (as clamping to a texture's edge
// would). A picture too large for a page is left to a texture of its own. The bottom rows of the
// first page hold short-lived pictures (labels), so they share a texture with the pictures they
// are drawn among; those rows are handed out afresh once they are full.
class TextureAtlas {
public:
    // Pages of this side, or the renderer's largest texture when that is smaller.
    static constexpr int kPageSize = 4096;
    // Rows of the first page kept for short-lived pictures, as a share of the page's side.
    static constexpr int kShortLivedShare = 8;
    // Repeated edge pixels around each picture.
    static constexpr int kBorder = 2;

    // Where a picture went: its page and the part of the page (0..1) it covers.
    struct Region {
        SDL_Texture* page = nullptr;
        SDL_FRect uv{0, 0, 1, 1};
    };

    // The renderer is not owned and must outlive the atlas.
    explicit TextureAtlas(SDL_Renderer* renderer);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Source + destination x (1 - source alpha): blending for premultiplied pictures and colours.
    static SDL_BlendMode premultipliedBlend();

    // Copies a picture into a page for good; false when it does not go into one.
    bool place(const PixelImage& picture, Region& region);
    // Whether a picture of this size could go into the short-lived rows at all (when empty).
    bool fitsShortLived(int width, int height) const;
    // Copies one into the short-lived rows; false when they are full.
    bool placeShortLived(const PixelImage& picture, Region& region);
    // The short-lived rows are free again: nothing placed there may be drawn after this.
    void clearShortLived();
    // Frees every page (a lost render device); pictures are placed afresh after.
    void clear();
    size_t pageCount() const { return pages.size(); }

private:
    struct Shelf {
        int y;      // top of the shelf on the page
        int height; // its height, borders included
        int x;      // where the next picture goes
    };
    // Shelves filling rows [top, bottom) of a page from the top down.
    struct Area {
        std::vector<Shelf> shelves;
        int top = 0;
        int bottom = 0;
        bool fit(int width, int height, int side, int& x, int& y);
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        Area lasting;
    };
    bool addPage();
    bool copy(SDL_Texture* page, const PixelImage& picture, int x, int y, Region& region);

    SDL_Renderer* renderer;
    int side = kPageSize;
    std::vector<Page> pages;
    Area shortLived;               // the bottom rows of the first page
    std::vector<uint32_t> scratch; // a picture with its border, while copied
};

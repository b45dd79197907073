/*
 * Placing a picture takes three steps: a shelf search finds the spot, copy builds the picture with
 * its border in a scratch buffer, and the upload writes it to the page. The caller gets back the
 * page and the uv of the picture without its border. Lasting pictures try the pages in order and
 * open a new one when none has room, while short-lived ones go only to the bottom rows of the
 * first page. A region stays good until its rows are cleared or clear destroys the page.
 */
#include "hosts/desktop/TextureAtlas.h"

#include "engine/base/Log.h"
#include "hosts/desktop/PixelImage.h"

#include <algorithm>

TextureAtlas::TextureAtlas(SDL_Renderer* sdlRenderer) : renderer(sdlRenderer) {
    SDL_RendererInfo info;
    // This side sizes the pages and divides the uv, so it is settled before the first page exists.
    // A renderer reporting 0 as its limit leaves it at kPageSize.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0) {
        side = std::min({side, info.max_texture_width, info.max_texture_height});
    }
}

TextureAtlas::~TextureAtlas() {
    clear();
}

SDL_BlendMode TextureAtlas::premultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

void TextureAtlas::clear() {
    for (Page& page : pages) {
        SDL_DestroyTexture(page.texture);
    }
    pages.clear();
    // With top and bottom both 0 nothing fits here until addPage makes a new first page and sets
    // them.
    shortLived = Area();
}

void TextureAtlas::clearShortLived() {
    shortLived.shelves.clear();
    // For a side of 4096 this is row 3584, where the first page's lasting shelves end.
    shortLived.top = side - side / kShortLivedShare;
}

bool TextureAtlas::Area::fit(int width, int height, int pageSide, int& x, int& y) {
    // The first shelf tall enough (and not much taller) with room left; else a new shelf.
    for (Shelf& shelf : shelves) {
        // A shelf 40 rows high takes heights from 30 to 40, since 30 * 4 >= 40 * 3; a lower
        // picture would waste over a quarter of it.
        if (height <= shelf.height && height * 4 >= shelf.height * 3 && shelf.x + width <= pageSide) {
            x = shelf.x;
            y = shelf.y;
            shelf.x += width;
            return true;
        }
    }
    if (top + height > bottom || width > pageSide) {
        return false;
    }
    shelves.push_back(Shelf{top, height, width});
    x = 0;
    y = top;
    top += height;
    return true;
}

bool TextureAtlas::addPage() {
    Page page;
    page.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
    if (!page.texture) {
        engine::log("TextureAtlas: cannot create a %dx%d page (%s)", side, side, SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(page.texture, premultipliedBlend());
    SDL_SetTextureScaleMode(page.texture, SDL_ScaleModeLinear);
    page.lasting.bottom = side;
    if (pages.empty()) {
        page.lasting.bottom = side - side / kShortLivedShare;
        shortLived.top = page.lasting.bottom;
        shortLived.bottom = side;
    }
    pages.push_back(page);
    return true;
}

bool TextureAtlas::place(const PixelImage& picture, Region& region) {
    if (picture.empty()) {
        return false;
    }
    const int width = picture.width + 2 * kBorder, height = picture.height + 2 * kBorder;
    // Measured against the first page's lasting rows, the smaller case, so a picture that passes
    // fits any fresh page and one too large never makes a page for nothing.
    if (width > side || height > side - side / kShortLivedShare) {
        return false;
    }
    int x = 0, y = 0;
    for (Page& page : pages) {
        if (page.lasting.fit(width, height, side, x, y)) {
            return copy(page.texture, picture, x, y, region);
        }
    }
    if (!addPage() || !pages.back().lasting.fit(width, height, side, x, y)) {
        return false;
    }
    return copy(pages.back().texture, picture, x, y, region);
}

bool TextureAtlas::fitsShortLived(int width, int height) const {
    return width + 2 * kBorder <= side && height + 2 * kBorder <= side / kShortLivedShare;
}

bool TextureAtlas::placeShortLived(const PixelImage& picture, Region& region) {
    if (picture.empty()) {
        return false;
    }
    // A page first made for a label is also the first page that place searches.
    if (pages.empty() && !addPage()) {
        return false;
    }
    int x = 0, y = 0;
    if (!shortLived.fit(picture.width + 2 * kBorder, picture.height + 2 * kBorder, side, x, y)) {
        return false;
    }
    return copy(pages.front().texture, picture, x, y, region);
}

bool TextureAtlas::copy(SDL_Texture* page, const PixelImage& picture, int x, int y, Region& region) {
    // The picture with its outermost pixels repeated kBorder times on every side.
    const int width = picture.width + 2 * kBorder, height = picture.height + 2 * kBorder;
    scratch.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        // For a picture 10 rows high, rows 0 to 2 of the copy read picture row 0 and rows 11 to 13
        // read row 9.
        const uint32_t* in = picture.row(std::clamp(row - kBorder, 0, picture.height - 1));
        uint32_t* out = scratch.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int column = 0; column < width; ++column) {
            out[column] = in[std::clamp(column - kBorder, 0, picture.width - 1)];
        }
    }
    const SDL_Rect area{x, y, width, height};
    if (SDL_UpdateTexture(page, &area, scratch.data(), width * 4) != 0) {
        return false;
    }
    const float s = static_cast<float>(side);
    region.page = page;
    region.uv = SDL_FRect{static_cast<float>(x + kBorder) / s, static_cast<float>(y + kBorder) / s,
                          static_cast<float>(picture.width) / s, static_cast<float>(picture.height) / s};
    return true;
}

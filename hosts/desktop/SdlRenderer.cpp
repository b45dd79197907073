#include "hosts/desktop/SdlRenderer.h"

#include "hosts/desktop/PictureDecoder.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRun.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace {

SDL_Color toSdl(const engine::Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

} // namespace

// The identity under which the renderer subscribes to engine notifications (observers are
// engine objects).
class SdlRenderer::ForegroundObserver : public engine::Ref {
public:
    ForegroundObserver() = default;
    ~ForegroundObserver() override = default;
};

SdlRenderer::SdlRenderer(SDL_Renderer* sdlRenderer, engine::Director& owner)
    : renderer(sdlRenderer), director(owner), observer(std::make_unique<ForegroundObserver>()) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    director.getNotificationCenter().addObserver(observer.get(), engine::Director::kSurfaceRecreatedEvent,
                                                 [this](engine::Ref*) { reloadTextures(); });
}

SdlRenderer::~SdlRenderer() {
    director.getNotificationCenter().removeAllObservers(observer.get());
    reloadTextures();
    if (placeholder) {
        SDL_DestroyTexture(placeholder);
    }
}

void SdlRenderer::renderFrame() {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    render(director.getDrawList());
}

void SdlRenderer::render(const engine::DrawList& list) {
    ++frameCounter;
    clipStack.clear();
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const engine::DrawCommand& command : list.getCommands()) {
        const bool clippedAway = !clipStack.empty() && (clipStack.back().w <= 0 || clipStack.back().h <= 0);
        switch (command.type) {
        case engine::DrawCommandType::Triangles:
            if (!clippedAway) {
                drawTriangles(list, command);
            }
            break;
        case engine::DrawCommandType::Text:
            if (!clippedAway) {
                drawText(command);
            }
            break;
        case engine::DrawCommandType::PushClip:
            pushClip(command.clipRect);
            break;
        case engine::DrawCommandType::PopClip:
            popClip();
            break;
        }
    }
    clipStack.clear();
    SDL_RenderSetClipRect(renderer, nullptr);
    evictTexts();
}

void SdlRenderer::reloadTextures() {
    for (auto& entry : pictures) {
        if (entry.second.texture) {
            SDL_DestroyTexture(entry.second.texture);
        }
    }
    pictures.clear();
    for (auto& entry : texts) {
        if (entry.second.texture) {
            SDL_DestroyTexture(entry.second.texture);
        }
    }
    texts.clear();
    if (placeholder) {
        SDL_DestroyTexture(placeholder);
        placeholder = nullptr;
    }
}

SDL_FPoint SdlRenderer::toFrame(const engine::Vec2& world) const {
    engine::Vec2 p = director.getOpenGLView().convertWorldPointToFrame(world);
    return SDL_FPoint{p.x, p.y};
}

void SdlRenderer::drawTriangles(const engine::DrawList& list, const engine::DrawCommand& command) {
    const std::vector<engine::DrawVertex>& vertices = list.getVertices();
    const size_t first = command.firstVertex;
    const size_t count = command.vertexCount - command.vertexCount % 3;
    if (count == 0 || first + count > vertices.size()) {
        return;
    }
    SDL_Texture* texture = command.texture != 0 ? pictureTexture(command.texture) : nullptr;
    vertexScratch.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const engine::DrawVertex& v = vertices[first + i];
        vertexScratch[i] = SDL_Vertex{toFrame(v.position), toSdl(v.color), SDL_FPoint{v.texCoord.x, v.texCoord.y}};
    }
    drawGeometry(texture, vertexScratch);
}

void SdlRenderer::drawGeometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& triangles) {
    if (texture && software) {
        int width = 0, height = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
        const float textureWidth = static_cast<float>(width), textureHeight = static_cast<float>(height);
        size_t i = 0;
        while (i + 2 < triangles.size()) {
            // Pictures drawn upright (nearly all of them) go as one rectangle copy: the software
            // rasteriser leaves pixels out along the edges two triangles share.
            if (i + 5 < triangles.size() && copyAlignedQuad(texture, &triangles[i], textureWidth, textureHeight)) {
                i += 6;
                continue;
            }
            // The software rasteriser computes (twice the triangle's area in half pixels) x (texel
            // coordinate) in 32 bits and fails on big textured triangles (a full-screen
            // background), so those are cut into smaller ones. Texture mapping is affine, so the
            // pieces map exactly.
            splitScratch.clear();
            splitForSoftware(triangles[i], triangles[i + 1], triangles[i + 2], textureWidth, textureHeight, 0);
            // One call a triangle: given two triangles that form a screen-aligned rectangle, SDL's
            // software path draws them as a rectangle copy, which cannot turn a picture by 90
            // degrees and mirrors it instead.
            for (size_t j = 0; j + 2 < splitScratch.size(); j += 3) {
                SDL_RenderGeometry(renderer, texture, &splitScratch[j], 3, nullptr, 0);
            }
            i += 3;
        }
        return;
    }
    SDL_RenderGeometry(renderer, texture, triangles.data(), static_cast<int>(triangles.size()), nullptr, 0);
}

bool SdlRenderer::copyAlignedQuad(SDL_Texture* texture, const SDL_Vertex* quad, float width, float height) {
    // The four corners: the two triangles must use exactly two x and two y values between them.
    float xs[2] = {quad[0].position.x, quad[0].position.x};
    float ys[2] = {quad[0].position.y, quad[0].position.y};
    for (int k = 0; k < 6; ++k) {
        const SDL_Vertex& v = quad[k];
        if (v.color.r != quad[0].color.r || v.color.g != quad[0].color.g || v.color.b != quad[0].color.b ||
            v.color.a != quad[0].color.a) {
            return false;
        }
        xs[0] = std::min(xs[0], v.position.x);
        xs[1] = std::max(xs[1], v.position.x);
        ys[0] = std::min(ys[0], v.position.y);
        ys[1] = std::max(ys[1], v.position.y);
    }
    if (xs[1] - xs[0] < 1 || ys[1] - ys[0] < 1) {
        return false;
    }
    // Texture coordinates at each corner, found from the vertices on it; a vertex off the corners
    // or a corner mapped twice differently means the quad is turned or not a rectangle.
    bool seen[2][2] = {};
    SDL_FPoint uv[2][2] = {};
    for (int k = 0; k < 6; ++k) {
        const SDL_Vertex& v = quad[k];
        const int cx = v.position.x == xs[0] ? 0 : (v.position.x == xs[1] ? 1 : -1);
        const int cy = v.position.y == ys[0] ? 0 : (v.position.y == ys[1] ? 1 : -1);
        if (cx < 0 || cy < 0) {
            return false;
        }
        if (seen[cx][cy] && (uv[cx][cy].x != v.tex_coord.x || uv[cx][cy].y != v.tex_coord.y)) {
            return false;
        }
        seen[cx][cy] = true;
        uv[cx][cy] = v.tex_coord;
    }
    if (!seen[0][0] || !seen[0][1] || !seen[1][0] || !seen[1][1]) {
        return false;
    }
    // The picture's x must follow the screen's x alone and its y the screen's y alone (a picture
    // turned by 90 degrees swaps them); either may run backwards (a flipped picture).
    if (uv[0][0].x != uv[0][1].x || uv[1][0].x != uv[1][1].x || uv[0][0].y != uv[1][0].y ||
        uv[0][1].y != uv[1][1].y) {
        return false;
    }
    const float u0 = uv[0][0].x * width, u1 = uv[1][0].x * width;
    const float v0 = uv[0][0].y * height, v1 = uv[0][1].y * height;
    const SDL_Rect source{static_cast<int>(std::lround(std::min(u0, u1))), static_cast<int>(std::lround(std::min(v0, v1))),
                          static_cast<int>(std::lround(std::fabs(u1 - u0))), static_cast<int>(std::lround(std::fabs(v1 - v0)))};
    if (source.w <= 0 || source.h <= 0) {
        return false;
    }
    const SDL_FRect target{xs[0], ys[0], xs[1] - xs[0], ys[1] - ys[0]};
    const int flip = (u1 < u0 ? SDL_FLIP_HORIZONTAL : 0) | (v1 < v0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(texture, quad[0].color.r, quad[0].color.g, quad[0].color.b);
    SDL_SetTextureAlphaMod(texture, quad[0].color.a);
    SDL_RenderCopyExF(renderer, texture, &source, &target, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // Triangles carry their colour in their vertices; leave the texture's own colour neutral.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

void SdlRenderer::splitForSoftware(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float width,
                                   float height, int depth) {
    auto texel = [&](const SDL_Vertex& v) { return std::max(std::fabs(v.tex_coord.x) * width, std::fabs(v.tex_coord.y) * height); };
    const double doubleArea = std::fabs(static_cast<double>(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                        static_cast<double>(c.position.x - a.position.x) * (b.position.y - a.position.y));
    const double reach = std::max({texel(a), texel(b), texel(c)}) + 2;
    // Half-pixel fixed point makes the area four times larger; keep a factor of two to spare.
    if (doubleArea * 4 * reach < 1073741824.0 || depth >= 12) {
        splitScratch.push_back(a);
        splitScratch.push_back(b);
        splitScratch.push_back(c);
        return;
    }
    auto mid = [](const SDL_Vertex& p, const SDL_Vertex& q) {
        auto avg = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((unsigned(x) + unsigned(y) + 1) / 2); };
        return SDL_Vertex{{(p.position.x + q.position.x) / 2, (p.position.y + q.position.y) / 2},
                          {avg(p.color.r, q.color.r), avg(p.color.g, q.color.g), avg(p.color.b, q.color.b),
                           avg(p.color.a, q.color.a)},
                          {(p.tex_coord.x + q.tex_coord.x) / 2, (p.tex_coord.y + q.tex_coord.y) / 2}};
    };
    // Halve the longest edge.
    auto length = [](const SDL_Vertex& p, const SDL_Vertex& q) {
        const float dx = p.position.x - q.position.x, dy = p.position.y - q.position.y;
        return dx * dx + dy * dy;
    };
    const float ab = length(a, b), bc = length(b, c), ca = length(c, a);
    if (ab >= bc && ab >= ca) {
        const SDL_Vertex m = mid(a, b);
        splitForSoftware(a, m, c, width, height, depth + 1);
        splitForSoftware(m, b, c, width, height, depth + 1);
    } else if (bc >= ca) {
        const SDL_Vertex m = mid(b, c);
        splitForSoftware(a, b, m, width, height, depth + 1);
        splitForSoftware(a, m, c, width, height, depth + 1);
    } else {
        const SDL_Vertex m = mid(c, a);
        splitForSoftware(a, b, m, width, height, depth + 1);
        splitForSoftware(m, b, c, width, height, depth + 1);
    }
}

void SdlRenderer::drawText(const engine::DrawCommand& command) {
    if (!command.text || command.opacity == 0) {
        return;
    }
    const float pixelsPerPoint = director.getOpenGLView().getScaleX();
    const TextPicture* picture = textPicture(command, pixelsPerPoint > 0 ? pixelsPerPoint : 1);
    if (!picture || !picture->texture) {
        return;
    }
    const engine::Vec2 o = picture->origin;
    const engine::Size s = picture->size;
    const engine::Vec2 corners[4] = {{o.x, o.y}, {o.x + s.width, o.y}, {o.x + s.width, o.y + s.height},
                                     {o.x, o.y + s.height}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const SDL_Color color{255, 255, 255, command.opacity};
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = SDL_Vertex{toFrame(command.transform.apply(corners[i])), color, uv[i]};
    }
    vertexScratch.assign({quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
    drawGeometry(picture->texture, vertexScratch);
}

void SdlRenderer::pushClip(const engine::Rect& worldRect) {
    // Each clip replaces the one around it (it is not intersected with it), as the engine defines.
    engine::Rect frame = director.getOpenGLView().convertWorldRectToFrame(worldRect);
    const long x0 = std::lround(frame.origin.x), y0 = std::lround(frame.origin.y);
    const long x1 = std::lround(frame.origin.x + frame.size.width);
    const long y1 = std::lround(frame.origin.y + frame.size.height);
    SDL_Rect rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::max(0L, x1 - x0)),
                  static_cast<int>(std::max(0L, y1 - y0))};
    clipStack.push_back(rect);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clipStack.empty()) {
        if (!warnedUnbalancedClip) {
            warnedUnbalancedClip = true;
            engine::log("SdlRenderer: a clip pop without a push was ignored");
        }
        return;
    }
    clipStack.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clipStack.empty()) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const SDL_Rect& rect = clipStack.back();
    if (rect.w > 0 && rect.h > 0) {
        SDL_RenderSetClipRect(renderer, &rect);
    }
    // An empty clip shows nothing: render() skips drawing while it is in force.
}

SDL_Texture* SdlRenderer::pictureTexture(engine::TextureId id) {
    const engine::TextureInfo& info = director.getTextureCache().info(id);
    auto found = pictures.find(id);
    if (found != pictures.end() && found->second.path == info.path) {
        return found->second.texture ? found->second.texture : placeholderTexture();
    }
    if (found != pictures.end()) {
        // The texture cache was cleared and the id now names another picture.
        if (found->second.texture) {
            SDL_DestroyTexture(found->second.texture);
        }
        pictures.erase(found);
    }
    Picture picture;
    picture.path = info.path;
    engine::FileUtils* files = director.getFileUtils();
    if (info.found && files) {
        std::optional<std::vector<uint8_t>> bytes = files->getFileData(info.path);
        if (bytes && !bytes->empty()) {
            // Four bytes a pixel for every picture (a JPEG decodes to three): the software
            // renderer's textured triangles need them, and blending then works alike. A damaged
            // picture gives the placeholder and this one line, in time bounded by its size.
            std::string problem;
            const std::optional<PictureDecoder::Picture> decoded =
                PictureDecoder::decode(bytes->data(), bytes->size(), problem);
            SDL_Surface* pixels =
                decoded ? SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(decoded->rgba.data()), decoded->width,
                                                             decoded->height, 32, decoded->width * 4,
                                                             SDL_PIXELFORMAT_RGBA32)
                        : nullptr;
            // Textures made from ARGB surfaces, as the software renderer draws them best.
            SDL_Surface* surface = pixels ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            if (pixels) {
                SDL_FreeSurface(pixels);
            }
            if (surface) {
                picture.texture = SDL_CreateTextureFromSurface(renderer, surface);
                SDL_FreeSurface(surface);
            }
            if (picture.texture) {
                SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
            } else if (decoded) {
                engine::log("SdlRenderer: cannot make a texture of picture %s (%s); drawing a placeholder",
                            info.path.c_str(), SDL_GetError());
            } else {
                engine::log("SdlRenderer: cannot decode picture %s (%s); drawing a placeholder", info.path.c_str(),
                            problem.c_str());
            }
        }
    }
    SDL_Texture* texture = picture.texture;
    pictures.emplace(id, std::move(picture));
    return texture ? texture : placeholderTexture();
}

SDL_Texture* SdlRenderer::placeholderTexture() {
    if (placeholder) {
        return placeholder;
    }
    // Magenta and black squares inside a magenta frame: nothing in the game's palette looks like it.
    const int size = kPlaceholderSize, frame = 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool edge = x < frame || y < frame || x >= size - frame || y >= size - frame;
            const bool magenta = edge || ((x / kPlaceholderCell + y / kPlaceholderCell) % 2 == 0);
            uint8_t* p = &pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    placeholder = uploadRgba(pixels.data(), size, size);
    return placeholder;
}

SDL_Texture* SdlRenderer::uploadRgba(const uint8_t* pixels, int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        engine::log("SdlRenderer: cannot create a %dx%d texture (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

const SdlRenderer::TextPicture* SdlRenderer::textPicture(const engine::DrawCommand& command, float pixelsPerPoint) {
    const engine::Color3B& tint = command.color;
    const TextKey key{reinterpret_cast<uintptr_t>(command.text.get()), pixelsPerPoint,
                      (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | uint32_t(tint.b)};
    auto found = texts.find(key);
    if (found == texts.end()) {
        // The tint changes the fill only, so it is rasterised in; the opacity fades the whole
        // label evenly, so it is applied when drawing and a fade never re-rasterises.
        const engine::TextRun& run = *command.text;
        engine::TextImage image =
            director.getFontLibrary().render(run.layout, run.style, run.paintFor(tint, 255), pixelsPerPoint);
        TextPicture picture;
        picture.run = command.text;
        if (!image.empty()) {
            picture.texture = uploadRgba(image.pixels.data(), image.width, image.height);
            picture.origin = image.origin;
            picture.size = image.size;
        }
        found = texts.emplace(key, std::move(picture)).first;
    }
    found->second.lastUsedFrame = frameCounter;
    return &found->second;
}

void SdlRenderer::evictTexts() {
    auto drop = [this](std::map<TextKey, TextPicture>::iterator it) {
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
        }
        return texts.erase(it);
    };
    for (auto it = texts.begin(); it != texts.end();) {
        it = frameCounter - it->second.lastUsedFrame > kTextIdleFrames ? drop(it) : std::next(it);
    }
    while (texts.size() > kTextCacheCapacity) {
        auto oldest = std::min_element(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsedFrame < b.second.lastUsedFrame;
        });
        drop(oldest);
    }
}

bool SdlRenderer::saveScreenshot(const std::string& pngPath) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        engine::log("SdlRenderer: no frame to save (%s)", SDL_GetError());
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::log("SdlRenderer: cannot make a %dx%d screenshot surface (%s)", width, height, SDL_GetError());
        return false;
    }
    bool saved = false;
    SDL_RenderSetClipRect(renderer, nullptr);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0) {
        // The frame is opaque whatever alpha the target kept.
        auto* bytes = static_cast<uint8_t*>(surface->pixels);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = bytes + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
            for (int x = 0; x < width; ++x) {
                row[x * 4 + 3] = 255;
            }
        }
        saved = IMG_SavePNG(surface, pngPath.c_str()) == 0;
        if (!saved) {
            engine::log("SdlRenderer: cannot write %s (%s)", pngPath.c_str(), SDL_GetError());
        }
    } else {
        engine::log("SdlRenderer: cannot read the frame back (%s)", SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
}

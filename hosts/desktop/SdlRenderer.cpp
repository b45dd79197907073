/*
 * Draws the engine's draw lists through an SDL renderer, either by rasterising pixels on several
 * threads or by batching triangles for SDL to draw. Each frame first collects decoded pictures and
 * requests missing ones, then plans the list into frame-pixel triangles with a paint each, culls
 * hidden draws and hands the plan to one of the two drawing paths. Paints point into the picture
 * and label caches, so entries they use must stay until drawing is done. A cached texture is
 * either owned by its entry or a shared atlas page; ownTexture says which, and so whether to
 * destroy it.
 */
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

// The rasteriser writes 0xAARRGGBB words: a surface laid out so can be drawn into directly.
bool rasterizerCanDrawInto(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface ? surface->format : nullptr;
    // The pitch must divide by 4 because the rasteriser steps between rows in whole pixels, not
    // bytes.
    return f && f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u &&
           f->Bmask == 0x000000ffu && surface->pitch % 4 == 0;
}

} // namespace

// The identity under which the renderer subscribes to engine notifications (observers are
// engine objects).
class SdlRenderer::ForegroundObserver : public engine::Ref {
public:
    ForegroundObserver() = default;
    ~ForegroundObserver() override = default;
};

// Chooses the drawing path for the renderer's whole life: bands of rasterisers for SDL's software
// renderer, a texture atlas for the others. If SDL cannot describe the renderer, it is treated as
// accelerated. Code that uses atlas or bandThreads relies on this choice, since one of them stays
// null.
SdlRenderer::SdlRenderer(SDL_Renderer* sdlRenderer, engine::Director& owner)
    : renderer(sdlRenderer), director(owner), observer(std::make_unique<ForegroundObserver>()) {
    SDL_SetRenderDrawBlendMode(renderer, TextureAtlas::premultipliedBlend());
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        // hardware_concurrency may return 0 when the count is unknown; the clamp then gives one
        // band.
        bandThreads = std::make_unique<ParallelParts>(std::clamp(cores, 1, kMaxBands));
        // One rasteriser per band, because each holds its own target and clip while the bands run
        // at the same time.
        rasterizers.resize(static_cast<size_t>(bandThreads->parts()));
    } else {
        atlas = std::make_unique<TextureAtlas>(renderer);
    }
    loader = std::make_unique<PictureLoader>(kLoaderThreads);
    director.getNotificationCenter().addObserver(observer.get(), engine::Director::kSurfaceRecreatedEvent,
                                                 [this](engine::Ref*) { reloadTextures(); });
}

// The subscription must end before the object does, as its callback holds a bare `this`. The
// textures are destroyed here too, so the SDL renderer has to outlive this object.
SdlRenderer::~SdlRenderer() {
    loader.reset();
    director.getNotificationCenter().removeAllObservers(observer.get());
    reloadTextures();
    if (canvas) {
        SDL_DestroyTexture(canvas);
    }
}

void SdlRenderer::renderFrame() {
    draw(director.getDrawList(), true);
}

// Returns false without drawing while a picture the list needs is still being decoded. After
// kMaxKeptFrames refusals in a row it draws anyway, and picture() then waits for the decode or
// does it itself. draw sets the count back to zero.
bool SdlRenderer::renderFrameWhenReady() {
    collectLoadedPictures();
    requestNamedPictures();
    if (keptFrames < kMaxKeptFrames && waitsForPictures(director.getDrawList())) {
        ++keptFrames;
        return false;
    }
    draw(director.getDrawList(), true);
    return true;
}

void SdlRenderer::render(const engine::DrawList& list) {
    draw(list, false);
}

void SdlRenderer::draw(const engine::DrawList& list, bool clear) {
    collectLoadedPictures();
    requestNamedPictures();
    // This erases label entries, so it has to come before plan, which stores pointers to them in
    // the paints.
    renewLabelRowsIfFull();
    keptFrames = 0;
    ++frameCounter;
    plan(list);
    framePlan.cull();
    stats = FrameStats{};
    stats.draws = framePlan.items().size();
    for (const FramePlan::Item& item : framePlan.items()) {
        stats.hiddenDraws += item.hidden ? 1 : 0;
    }
    // When opaque draws cover the whole frame, clearing would only write pixels that are
    // overwritten at once.
    stats.cleared = clear && !framePlan.coversFrame();
    if (software) {
        // Drawing over what is there needs what is there, unless opaque draws cover it all.
        drawSoftware(stats.cleared, !clear && !framePlan.coversFrame());
    } else {
        drawAccelerated(stats.cleared);
    }
    // Eviction comes last because the paints used above point at label images and textures.
    evictTexts();
}

// Drops the cached pictures and labels so that they are made again when next needed; used when the
// surface was recreated and on destruction. Entries on an atlas page do not destroy their texture,
// because the page is shared with other entries and is left to the atlas.
void SdlRenderer::reloadTextures() {
    for (auto& entry : pictures) {
        if (entry.second.texture && entry.second.ownTexture) {
            SDL_DestroyTexture(entry.second.texture);
        }
    }
    pictures.clear();
    if (atlas) {
        atlas->clear();
    }
    for (auto& entry : texts) {
        if (entry.second.texture && entry.second.ownTexture) {
            SDL_DestroyTexture(entry.second.texture);
        }
    }
    texts.clear();
    labelRowsFull = false;
    if (placeholder) {
        SDL_DestroyTexture(placeholder);
        placeholder = nullptr;
    }
    placeholderPixels = PixelImage();
    // Everything named is needed again: decode it all ahead once more.
    namesSeen = 0;
}

// --- planning ---

RasterVertex SdlRenderer::toFrame(const engine::DrawVertex& vertex) const {
    // Only the position changes space; texture coordinates and colour pass through as they are.
    const engine::Vec2 p = director.getOpenGLView().convertWorldPointToFrame(vertex.position);
    RasterVertex out;
    out.x = p.x;
    out.y = p.y;
    out.u = vertex.texCoord.x;
    out.v = vertex.texCoord.y;
    out.r = vertex.color.r;
    out.g = vertex.color.g;
    out.b = vertex.color.b;
    out.a = vertex.color.a;
    return out;
}

// Walks the commands in order, keeping the stack of clips, and fills framePlan and paints side by
// side. Nothing is drawn yet, so later opaque draws can still hide earlier ones.
void SdlRenderer::plan(const engine::DrawList& list) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    framePlan.begin(width, height);
    paints.clear();
    clipStack.clear();
    for (const engine::DrawCommand& command : list.getCommands()) {
        // With no clip pushed, the whole frame is the clip.
        const PixelRect clip = clipStack.empty() ? framePlan.frame() : clipStack.back();
        switch (command.type) {
        case engine::DrawCommandType::Triangles:
            // Leaving here under an empty clip also avoids decoding a picture or rendering a label
            // that could not be seen.
            if (!clip.empty()) {
                planTriangles(list, command, clip);
            }
            break;
        case engine::DrawCommandType::Text:
            if (!clip.empty()) {
                planText(command, clip);
            }
            break;
        case engine::DrawCommandType::PushClip:
            // Each clip replaces the one around it (it is not intersected with it), as the engine
            // defines; an empty clip shows nothing.
            clipStack.push_back(clipRectOf(command.clipRect));
            break;
        case engine::DrawCommandType::PopClip:
            if (clipStack.empty()) {
                // The flag keeps an unbalanced list from writing this line every frame.
                if (!warnedUnbalancedClip) {
                    warnedUnbalancedClip = true;
                    engine::log("SdlRenderer: a clip pop without a push was ignored");
                }
            } else {
                clipStack.pop_back();
            }
            break;
        }
    }
}

PixelRect SdlRenderer::clipRectOf(const engine::Rect& worldRect) const {
    const engine::Rect frame = director.getOpenGLView().convertWorldRectToFrame(worldRect);
    // The edges are rounded, not the size, so clips that touch in the world still touch in pixels.
    // A clip at x 10.4 with width 5.3 runs from 10 to 16, as 15.7 rounds up, and a neighbour
    // starting at 15.7 starts at 16 too.
    const long x0 = std::lround(frame.origin.x), y0 = std::lround(frame.origin.y);
    const long x1 = std::lround(frame.origin.x + frame.size.width);
    const long y1 = std::lround(frame.origin.y + frame.size.height);
    // The limit of 16,777,216 either way keeps later sums and differences of edges well inside an
    // int.
    auto clamped = [](long v) { return static_cast<int>(std::clamp(v, -(1L << 24), 1L << 24)); };
    // A negative width or height gives an empty rectangle instead of one with swapped edges.
    return PixelRect{clamped(x0), clamped(y0), clamped(std::max(x0, x1)), clamped(std::max(y0, y1))};
}

void SdlRenderer::addPlanned(const Paint& paint, bool opaque, const RasterVertex* vertices, size_t count,
                             const PixelRect& clip) {
    // The plan gets the index the paint is about to have. If it refuses the draw, the paint is not
    // stored and the next draw uses the same index, so the indices in the plan stay in step with
    // paints.
    if (framePlan.add(paints.size(), opaque, vertices, count, clip)) {
        paints.push_back(paint);
    }
}

void SdlRenderer::planTriangles(const engine::DrawList& list, const engine::DrawCommand& command,
                                const PixelRect& clip) {
    const std::vector<engine::DrawVertex>& vertices = list.getVertices();
    const size_t first = command.firstVertex;
    // Leftover vertices that make no full triangle are dropped: a count of 8 draws 6.
    const size_t count = command.vertexCount - command.vertexCount % 3;
    // A range that runs past the end of the vertex list skips the whole command rather than
    // drawing part of it.
    if (count == 0 || first + count > vertices.size()) {
        return;
    }
    Paint paint;
    bool opaque = true; // a colour alone is opaque wherever its alpha is full
    if (command.texture != 0) {
        // This can take time: a picture not in the cache is waited for or decoded here, in the
        // middle of planning.
        const Picture& shown = picture(command.texture);
        opaque = shown.opaque;
        if (software) {
            // An empty image stands for a picture that was not found or could not be decoded.
            paint.image = shown.image.empty() ? &placeholderImage() : &shown.image;
        } else if (shown.texture) {
            paint.texture = shown.texture;
            paint.uv = shown.uv;
        } else {
            paint.texture = placeholderTexture();
        }
    }
    // The scratch vector is a member so that its memory is reused from one draw to the next.
    vertexScratch.resize(count);
    for (size_t i = 0; i < count; ++i) {
        vertexScratch[i] = toFrame(vertices[first + i]);
    }
    addPlanned(paint, opaque, vertexScratch.data(), count, clip);
}

void SdlRenderer::planText(const engine::DrawCommand& command, const PixelRect& clip) {
    if (!command.text || command.opacity == 0) {
        return;
    }
    const float pixelsPerPoint = director.getOpenGLView().getScaleX();
    // The label is rasterised at the horizontal view scale, falling back to 1, so its pixels match
    // the frame's. A change of scale therefore makes new label pictures.
    const TextPicture* text = textPicture(command, pixelsPerPoint > 0 ? pixelsPerPoint : 1);
    // A run that renders to nothing, such as one without visible glyphs, is cached as an empty
    // entry and planned as no draw.
    if (!text || (software ? text->image.empty() : !text->texture)) {
        return;
    }
    const engine::Vec2 o = text->origin;
    const engine::Size s = text->size;
    const engine::Vec2 corners[4] = {
        {o.x, o.y}, {o.x + s.width, o.y}, {o.x + s.width, o.y + s.height}, {o.x, o.y + s.height}};
    // Local y grows upwards while image rows run down, so the lower corners take v 1 and the upper
    // ones v 0.
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // The tint is already in the label's pixels, so the vertices are white and carry only the
    // opacity; tinting here would apply it twice.
    const engine::Color4B color{255, 255, 255, command.opacity};
    RasterVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = toFrame(engine::DrawVertex{command.transform.apply(corners[i]), uv[i], color});
    }
    const RasterVertex triangles[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
    Paint paint;
    paint.image = software ? &text->image : nullptr;
    paint.texture = software ? nullptr : text->texture;
    paint.uv = text->uv;
    // On the accelerated path the entry keeps no pixels to judge by, so the label is given as not
    // opaque and cannot hide what lies under it.
    addPlanned(paint, software && text->image.opaque, triangles, 6, clip);
}

// --- drawing ---

bool SdlRenderer::beginSoftwareFrame(int width, int height, bool keepTarget, FramePixels& frame) {
    // A window's software renderer draws into the window's surface: draw there directly, and
    // presenting hands that surface to the window system as it is.
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        // Layout, size and lock must all succeed; otherwise the canvas below is used. keepTarget
        // needs no work on this route, since the rasteriser writes over the pixels the surface
        // already holds.
        if (rasterizerCanDrawInto(surface) && surface->w == width && surface->h == height &&
            (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)) {
            lockedSurface = surface;
            // The frame's pitch counts pixels: 3200 bytes a row become 800.
            frame = FramePixels{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                                surface->pitch / 4};
            return true;
        }
    }
    // Otherwise draw into a frame-sized texture whose pixels the software renderer hands out as
    // they are, and copy it onto the target once.
    int canvasWidth = 0, canvasHeight = 0;
    // The canvas is kept from frame to frame and made again when the output size changes or it can
    // no longer be queried.
    if (canvas && (SDL_QueryTexture(canvas, nullptr, nullptr, &canvasWidth, &canvasHeight) != 0 ||
                   canvasWidth != width || canvasHeight != height)) {
        SDL_DestroyTexture(canvas);
        canvas = nullptr;
    }
    if (!canvas && width > 0 && height > 0) {
        canvas =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!canvas) {
            engine::log("SdlRenderer: cannot create a %dx%d frame (%s)", width, height, SDL_GetError());
            return false;
        }
        // The copy must replace the target exactly; blending would mix the frame with what was
        // there through the canvas's alpha.
        SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    // A zero-sized output leaves no canvas and ends here too. On false nothing stays locked, and
    // drawSoftware skips the frame.
    if (!canvas || SDL_LockTexture(canvas, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    canvasLocked = true;
    frame = FramePixels{static_cast<uint32_t*>(pixels), width, height, pitch / 4};
    if (keepTarget) {
        // The canvas replaces the target when copied back: start from what the target shows.
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
    }
    return true;
}

// Undoes whichever lock beginSoftwareFrame took. Pixels written straight to the window surface
// need no copy, while the canvas must be unlocked before SDL can copy from it.
void SdlRenderer::endSoftwareFrame() {
    if (lockedSurface) {
        if (SDL_MUSTLOCK(lockedSurface)) {
            SDL_UnlockSurface(lockedSurface);
        }
        lockedSurface = nullptr;
        return;
    }
    if (canvasLocked) {
        SDL_UnlockTexture(canvas);
        canvasLocked = false;
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderCopy(renderer, canvas, nullptr, nullptr);
        // SDL queues render commands; flushing carries out the copy now, so the target holds the
        // frame when this returns.
        SDL_RenderFlush(renderer);
    }
}

void SdlRenderer::drawSoftware(bool clearFirst, bool keepTarget) {
    FramePixels frame;
    if (!beginSoftwareFrame(framePlan.frame().x1, framePlan.frame().y1, keepTarget, frame)) {
        return;
    }
    // The bands work through references to this call's locals and to the locked pixels, so all of
    // them have to be finished before endSoftwareFrame.
    bandThreads->run([&](int band) { drawBand(frame, band, clearFirst); });
    for (const FramePlan::Item& item : framePlan.items()) {
        // Counted here and not in drawBand, where a draw crossing three bands would count three
        // times and the threads would share the counter.
        stats.drawCalls += item.hidden ? 0 : 1;
    }
    endSoftwareFrame();
}

// Draws the rows of one band, running alongside the others. The plan and paints are only read, and
// each band writes its own rows through its own rasteriser, so no locking is needed.
void SdlRenderer::drawBand(const FramePixels& frame, int band, bool clearFirst) {
    Rasterizer& rasterizer = rasterizers[static_cast<size_t>(band)];
    const int bands = static_cast<int>(rasterizers.size());
    // Each band starts where the one before ends, so no row is missed or drawn twice. A height of
    // 100 in 3 bands gives rows 0 to 33, 33 to 66 and 66 to 100, the end not included.
    const PixelRect rows{0, frame.height * band / bands, frame.width, frame.height * (band + 1) / bands};
    rasterizer.setTarget(frame.pixels, frame.width, frame.height, frame.pitch);
    if (clearFirst) {
        // Without this clip the clear would wipe rows that other bands may already have drawn.
        rasterizer.setClip(rows);
        rasterizer.clear(0x000000);
    }
    const std::vector<RasterVertex>& vertices = framePlan.vertices();
    for (const FramePlan::Item& item : framePlan.items()) {
        // A draw that crosses a band edge is drawn once in each band, cut to its rows. Each band
        // keeps the plan's order, so blending comes out as if the frame were drawn in one piece.
        const PixelRect shown = item.scissor.intersected(rows);
        if (item.hidden || shown.empty()) {
            continue;
        }
        rasterizer.setClip(shown);
        rasterizer.drawTriangles(paints[item.paint].image, &vertices[item.firstVertex], item.vertexCount);
    }
    // The pixels stop being valid once the frame is unlocked, so the rasteriser must not keep the
    // pointer.
    rasterizer.setTarget(nullptr, 0, 0, 0);
}

// Gathers visible draws with the same texture and clip into batches, so one SDL call draws many of
// them, while the picture stays as if they were drawn in order. For draws A, B and C where A and C
// share a texture, C joins A's batch if it does not overlap B; if it does, C starts a batch of its
// own so that it still lands on top of B.
void SdlRenderer::batchDraws() {
    // How far back a draw looks for a batch to join; beyond it, it starts one.
    constexpr size_t kLookBack = 64;
    // Old batches stay in the vector for their vertex memory; entries from batchesUsed on are
    // stale until they are taken and reset below.
    batchesUsed = 0;
    const std::vector<RasterVertex>& vertices = framePlan.vertices();
    auto overlap = [](const PixelRect& a, const PixelRect& b) { return !a.intersected(b).empty(); };
    auto sameClip = [](const PixelRect& a, const PixelRect& b) {
        return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
    };
    for (const FramePlan::Item& item : framePlan.items()) {
        if (item.hidden) {
            continue;
        }
        const Paint& paint = paints[item.paint];
        Batch* target = nullptr;
        // The search runs from the newest batch backwards, so each batch that would be drawn after
        // the joined one has been checked for overlap by then.
        for (size_t back = 0; back < std::min(batchesUsed, kLookBack); ++back) {
            Batch& candidate = batches[batchesUsed - 1 - back];
            if (candidate.texture == paint.texture && sameClip(candidate.clip, item.clip)) {
                target = &candidate;
                break;
            }
            // Joining an earlier batch draws this one before the batches after it: only when it
            // does not overlap them.
            if (overlap(candidate.bounds, item.bounds)) {
                break;
            }
        }
        if (!target) {
            if (batchesUsed == batches.size()) {
                batches.emplace_back();
            }
            target = &batches[batchesUsed++];
            target->texture = paint.texture;
            target->clip = item.clip;
            target->bounds = item.bounds;
            target->vertices.clear();
        } else {
            // The bounds grow to enclose all the batch's draws, gaps included. A draw lying in
            // such a gap may be kept from passing the batch needlessly, but a real overlap is not
            // missed.
            target->bounds = PixelRect{
                std::min(target->bounds.x0, item.bounds.x0), std::min(target->bounds.y0, item.bounds.y0),
                std::max(target->bounds.x1, item.bounds.x1), std::max(target->bounds.y1, item.bounds.y1)};
        }
        for (size_t i = 0; i < item.vertexCount; ++i) {
            const RasterVertex& v = vertices[item.firstVertex + i];
            // Premultiplied, as the pictures are: a fade darkens the colour with the alpha.
            auto times = [a = unsigned(v.a)](uint8_t c) {
                // Adding 127 before the division rounds to the nearest value: 200 at alpha 128
                // gives 25727 / 255 = 100. At alpha 255 the colour is unchanged.
                return static_cast<Uint8>((unsigned(c) * a + 127) / 255);
            };
            // The draw's 0 to 1 coordinates are mapped into the picture's part of its page: u 0.5
            // in a region at x 0.25 with width 0.1 becomes 0.3.
            target->vertices.push_back(
                SDL_Vertex{{v.x, v.y},
                           {times(v.r), times(v.g), times(v.b), v.a},
                           {paint.uv.x + v.u * paint.uv.w, paint.uv.y + v.v * paint.uv.h}});
        }
    }
}

void SdlRenderer::drawAccelerated(bool clearFirst) {
    SDL_RenderSetClipRect(renderer, nullptr);
    if (clearFirst) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // This mode serves batches without a texture; SDL blends textured ones by the mode set on
    // their texture.
    SDL_SetRenderDrawBlendMode(renderer, TextureAtlas::premultipliedBlend());
    batchDraws();
    const PixelRect& frame = framePlan.frame();
    // Holds the clip SDL has at the moment, starting from none, so that it is set again only when
    // a batch needs another one.
    PixelRect applied = frame;
    for (size_t b = 0; b < batchesUsed; ++b) {
        const Batch& batch = batches[b];
        if (batch.clip.x0 != applied.x0 || batch.clip.y0 != applied.y0 || batch.clip.x1 != applied.x1 ||
            batch.clip.y1 != applied.y1) {
            applied = batch.clip;
            const SDL_Rect rect{applied.x0, applied.y0, applied.x1 - applied.x0, applied.y1 - applied.y0};
            // A clip equal to the whole frame is switched off instead of being set.
            SDL_RenderSetClipRect(renderer,
                                  frame.contains(applied) && applied.contains(frame) ? nullptr : &rect);
        }
        SDL_RenderGeometry(renderer, batch.texture, batch.vertices.data(),
                           static_cast<int>(batch.vertices.size()), nullptr, 0);
        ++stats.drawCalls;
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

// --- pictures ---

PictureLoader::Picture SdlRenderer::decodePicture(engine::FileUtils* files, const std::string& path) {
    PictureLoader::Picture decoded;
    // This runs on the loader's threads as well as while drawing, so it works from its arguments
    // and touches no renderer state. A file that cannot be read, or is empty, returns an empty
    // picture without a log line.
    std::optional<std::vector<uint8_t>> bytes = files ? files->getFileData(path) : std::nullopt;
    if (!bytes || bytes->empty()) {
        return decoded;
    }
    // A damaged picture gives the placeholder and this one line, in time bounded by its size.
    std::string problem;
    const std::optional<PictureDecoder::Picture> picture =
        PictureDecoder::decode(bytes->data(), bytes->size(), problem);
    if (!picture) {
        engine::log("SdlRenderer: cannot decode picture %s (%s); drawing a placeholder", path.c_str(),
                    problem.c_str());
        return decoded;
    }
    decoded.image =
        PixelImage::fromRgbaBytes(picture->rgba.data(), picture->width, picture->height, picture->width * 4);
    return decoded;
}

void SdlRenderer::requestNamedPictures() {
    const engine::TextureCache& cache = director.getTextureCache();
    // A new generation means that known ids may name other pictures, so all of them are looked at
    // again.
    if (cache.generation() != namesGeneration) {
        namesGeneration = cache.generation();
        namesSeen = 0;
    }
    // Ids start at 1, as 0 means no texture. With 5 names seen and a count of 8, this asks for 6,
    // 7 and 8.
    for (size_t id = namesSeen + 1; id <= cache.count(); ++id) {
        const engine::TextureInfo& info = cache.info(static_cast<engine::TextureId>(id));
        auto found = pictures.find(static_cast<engine::TextureId>(id));
        if (info.found && (found == pictures.end() || found->second.path != info.path)) {
            engine::FileUtils* files = director.getFileUtils();
            // The job runs later on another thread, so it takes its own copy of the path and not a
            // reference into the texture cache. The file object is held by plain pointer and must
            // outlive the job.
            loader->request(static_cast<engine::TextureId>(id), info.path,
                            [files, path = info.path] { return decodePicture(files, path); });
        }
    }
    namesSeen = cache.count();
}

void SdlRenderer::collectLoadedPictures() {
    for (PictureLoader::Result& result : loader->takeFinished()) {
        const engine::TextureInfo& info = director.getTextureCache().info(result.id);
        auto found = pictures.find(result.id);
        const bool current = info.found && info.path == result.path;
        // Anything else was decoded twice, or for a name the id no longer stands for.
        if (current && (found == pictures.end() || found->second.path != info.path)) {
            // Storing the picture may create a texture, which SDL allows only on the renderer's
            // own thread; that is why the workers decode and leave the upload to this call.
            keep(result.id, result.path, std::move(result.picture));
        }
    }
}

// Tells whether a picture the list uses is on its way. One that is neither cached nor loading does
// not count, as waiting would not bring it; picture() decodes it when drawing. Labels are skipped
// because they are made during planning.
bool SdlRenderer::waitsForPictures(const engine::DrawList& list) const {
    const engine::TextureCache& cache = director.getTextureCache();
    for (const engine::DrawCommand& command : list.getCommands()) {
        if (command.type != engine::DrawCommandType::Triangles || command.texture == 0) {
            continue;
        }
        auto found = pictures.find(command.texture);
        if ((found == pictures.end() || found->second.path != cache.info(command.texture).path) &&
            loader->isLoading(command.texture)) {
            return true;
        }
    }
    return false;
}

// Stores a decoded picture under its id, replacing an older entry, in the form the drawing path
// needs: pixels for the rasteriser, otherwise a place in the atlas or, if it gets none, a texture
// of its own. The entry's texture stays null when the image is empty or the upload fails, and
// planTriangles then shows the placeholder.
const SdlRenderer::Picture& SdlRenderer::keep(engine::TextureId id, const std::string& path,
                                              PictureLoader::Picture decoded) {
    auto found = pictures.find(id);
    if (found != pictures.end()) {
        // The texture cache was cleared and the id now names another picture (its old place in
        // an atlas page stays taken until the pages are cleared).
        if (found->second.texture && found->second.ownTexture) {
            SDL_DestroyTexture(found->second.texture);
        }
        pictures.erase(found);
    }
    Picture shown;
    shown.path = path;
    shown.opaque = decoded.image.empty() || decoded.image.opaque; // the placeholder is opaque
    TextureAtlas::Region region;
    if (software) {
        shown.image = std::move(decoded.image);
    } else if (!decoded.image.empty() && atlas->place(decoded.image, region)) {
        shown.texture = region.page;
        shown.uv = region.uv;
        shown.ownTexture = false;
    } else if (!decoded.image.empty()) {
        shown.texture = uploadPremultiplied(decoded.image);
        if (!shown.texture) {
            // The opaque placeholder will be drawn in its place, so the image's own transparency
            // no longer matters.
            shown.opaque = true;
        }
    }
    return pictures.emplace(id, std::move(shown)).first->second;
}

// Returns the cache entry for an id, decoding on the spot if need be, so the caller always gets an
// entry, if perhaps an empty one. The path is compared as well, since an id can come to name
// another picture.
const SdlRenderer::Picture& SdlRenderer::picture(engine::TextureId id) {
    const engine::TextureInfo& info = director.getTextureCache().info(id);
    auto found = pictures.find(id);
    if (found != pictures.end() && found->second.path == info.path) {
        return found->second;
    }
    // Not decoded yet: take it from the loader (waiting for it if a worker is on it), or decode it
    // here.
    PictureLoader::Result result;
    // Results for an older path are taken and thrown away until one matches or the loader has no
    // more for this id.
    while (loader->take(id, result)) {
        if (result.path == info.path) {
            return keep(id, info.path, std::move(result.picture));
        }
    }
    // A failure is kept as an empty picture too, so a missing or damaged file is not read and
    // logged again each frame.
    return keep(id, info.path,
                info.found ? decodePicture(director.getFileUtils(), info.path) : PictureLoader::Picture{});
}

namespace {

// Magenta and black squares inside a magenta frame, RGBA: nothing in the game's palette looks like it.
std::vector<uint8_t> placeholderPicture(int size, int cell) {
    const int frame = 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool edge = x < frame || y < frame || x >= size - frame || y >= size - frame;
            // Squares alternate by the sum of their column and row. With cells of 8 in a 64-pixel
            // picture, pixel (20, 12) lies in column 2, row 1, an odd sum, so it is black; (20,
            // 20) lies in column 2, row 2 and is magenta.
            const bool magenta = edge || ((x / cell + y / cell) % 2 == 0);
            uint8_t* p = &pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return pixels;
}

} // namespace

SDL_Texture* SdlRenderer::placeholderTexture() {
    // Made on first use and kept until reloadTextures. If the upload fails it stays null, and the
    // next call tries again.
    if (!placeholder) {
        const std::vector<uint8_t> pixels = placeholderPicture(kPlaceholderSize, kPlaceholderCell);
        placeholder = uploadRgba(pixels.data(), kPlaceholderSize, kPlaceholderSize);
    }
    return placeholder;
}

const PixelImage& SdlRenderer::placeholderImage() {
    if (placeholderPixels.empty()) {
        const std::vector<uint8_t> pixels = placeholderPicture(kPlaceholderSize, kPlaceholderCell);
        placeholderPixels = PixelImage::fromRgbaBytes(pixels.data(), kPlaceholderSize, kPlaceholderSize,
                                                      kPlaceholderSize * 4);
    }
    return placeholderPixels;
}

SDL_Texture* SdlRenderer::uploadRgba(const uint8_t* pixels, int width, int height) {
    return uploadPremultiplied(PixelImage::fromRgbaBytes(pixels, width, height, width * 4));
}

// Makes a texture of its own for the image and passes ownership to the caller; null, with a log
// line, when SDL cannot create it.
SDL_Texture* SdlRenderer::uploadPremultiplied(const PixelImage& image) {
    const int width = image.width, height = image.height;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        engine::log("SdlRenderer: cannot create a %dx%d texture (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), width * 4);
    // The colours are already multiplied by alpha. SDL's ordinary alpha blending would multiply
    // them a second time and darken soft edges.
    SDL_SetTextureBlendMode(texture, TextureAtlas::premultipliedBlend());
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// --- labels ---

const SdlRenderer::TextPicture* SdlRenderer::textPicture(const engine::DrawCommand& command, float pixelsPerPoint) {
    const engine::Color3B& tint = command.color;
    // A label is identified by the address of its run, the scale and the tint, packed as 0xRRGGBB:
    // (255, 128, 0) gives 0xFF8000. Opacity is left out on purpose, so a fading label keeps using
    // one entry.
    const TextKey key{reinterpret_cast<uintptr_t>(command.text.get()), pixelsPerPoint,
                      (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | uint32_t(tint.b)};
    auto found = texts.find(key);
    if (found == texts.end()) {
        // The tint changes the fill only, so it is rasterised in; the opacity fades the whole
        // label evenly, so it is applied when drawing and a fade never re-rasterises.
        const engine::TextRun& run = *command.text;
        engine::TextImage image =
            director.getFontLibrary().render(run.layout, run.style, run.paintFor(tint, 255), pixelsPerPoint);
        TextPicture text;
        // Holding the run keeps its address from being reused by another one, which would
        // otherwise find this label under the same key.
        text.run = command.text;
        if (!image.empty()) {
            PixelImage premultiplied =
                PixelImage::fromRgbaBytes(image.pixels.data(), image.width, image.height, image.width * 4);
            if (software) {
                text.image = std::move(premultiplied);
            } else {
                // Into the atlas's rows for labels when there is room, so labels go to the GPU with
                // the pictures around them.
                TextureAtlas::Region region;
                const bool fits = atlas->fitsShortLived(image.width, image.height);
                // After one label finds the rows full, the rest of the frame's new labels go
                // straight to textures of their own.
                if (fits && !labelRowsFull && atlas->placeShortLived(premultiplied, region)) {
                    text.texture = region.page;
                    text.uv = region.uv;
                    text.ownTexture = false;
                } else {
                    // Too big for those rows ever, or they are full until the next frame.
                    labelRowsFull = labelRowsFull || fits;
                    text.texture = uploadPremultiplied(premultiplied);
                }
            }
            text.origin = image.origin;
            text.size = image.size;
        }
        found = texts.emplace(key, std::move(text)).first;
    }
    // Hits and new entries are both stamped; evictTexts judges by this number.
    found->second.lastUsedFrame = frameCounter;
    return &found->second;
}

// Forgets the labels placed in the atlas and empties their rows, one frame after they filled up.
// Both must happen together: an entry left behind would show whatever label is placed there next.
// Labels with their own texture stay.
void SdlRenderer::renewLabelRowsIfFull() {
    if (!labelRowsFull) {
        return;
    }
    // Labels leave their place in the atlas taken when they are evicted; once the rows for them
    // have filled up, the labels in them are made again when next drawn.
    for (auto it = texts.begin(); it != texts.end();) {
        it = it->second.texture && !it->second.ownTexture ? texts.erase(it) : std::next(it);
    }
    // The flag is set on the accelerated path alone, so the atlas exists whenever this is reached.
    atlas->clearShortLived();
    labelRowsFull = false;
}

// Trims the label cache in two passes: labels not drawn for more than kTextIdleFrames frames go
// first, then the least recently used until the cache is within its capacity.
void SdlRenderer::evictTexts() {
    // Returns the iterator after the erased entry, which lets the loop below go on while erasing.
    auto drop = [this](std::map<TextKey, TextPicture>::iterator it) {
        if (it->second.texture && it->second.ownTexture) {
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
        // If one frame alone uses more labels than the capacity, this drops some it has just
        // drawn; they are rendered again next time.
        drop(oldest);
    }
}

// --- screenshots ---

bool SdlRenderer::saveScreenshot(const std::string& pngPath) {
    int width = 0, height = 0;
    // The picture is read from the render target, so a frame must have been drawn and not yet
    // presented: SDL does not promise the target's contents after presenting.
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        engine::log("SdlRenderer: no frame to save (%s)", SDL_GetError());
        return false;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on every platform, which the alpha loop
    // below relies on.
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
            // Rows are stepped by the pitch, since SDL may pad them beyond width * 4 bytes.
            uint8_t* row = bytes + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
            for (int x = 0; x < width; ++x) {
                // Alpha is the fourth byte of a pixel. Left as it was, it could make parts of the
                // saved PNG see-through.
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
    // Reached after a failed read or write as well, so the surface is freed on each path from its
    // creation.
    SDL_FreeSurface(surface);
    return saved;
}

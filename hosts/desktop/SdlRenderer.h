#pragma once

#include "engine/render/DrawCommand.h"
#include "hosts/desktop/FramePlan.h"
#include "hosts/desktop/ParallelParts.h"
#include "hosts/desktop/PictureLoader.h"
#include "hosts/desktop/PixelImage.h"
#include "hosts/desktop/Rasterizer.h"
#include "hosts/desktop/TextureAtlas.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {
class Director;
class DrawList;
class FileUtils;
struct TextureInfo;
} // namespace engine

// Presents the director's draw list on an SDL renderer (a window's, or a software renderer on an
// offscreen surface): triangles with per-vertex colour and alpha blending, pictures read through
// the director's file utilities and decoded by PictureDecoder, labels rasterised by the director's
// font library, and clip push/pop as a stack of clip rectangles in frame pixels. World points are
// mapped to frame pixels by the director's GL view, so the renderer's output size must be the
// view's frame size (the host keeps them equal across window resizes).
//
// Each frame is first laid out in frame pixels (FramePlan), so draws hidden under later opaque
// ones are left out. On SDL's software renderer the frame is then drawn by the CPU rasteriser
// (Rasterizer) straight into the window's surface, or into a frame-sized texture copied once onto
// an offscreen target: each pixel is written about once, opaque pictures and colours without
// blending, and up to kMaxBands threads draw a horizontal band of the frame each (the bands do not
// overlap, so the picture is the same whatever the threads do). On an accelerated renderer
// pictures live in a few large textures (TextureAtlas), and the frame goes to SDL_RenderGeometry
// in batches: each draw joins the latest batch with its texture and clip unless a draw in between
// overlaps it, so a frame is a handful of calls rather than one a picture.
//
// Every picture named to the director's texture cache is decoded on threads of the renderer's own
// (PictureLoader) as soon as the renderer sees it named, before anything draws it: the pictures a
// screen names while its loading panel is up, or while the screen before it still shows, are
// ready when they are drawn. A frame that needs a picture not decoded yet waits for it; a window's
// renderer may instead keep the last frame on screen for a few frames while they finish.
//
// A picture that is missing or does not decode is drawn as a magenta and black checker with a
// frame, so a missing asset is obvious on screen. Pictures are cached by texture id and labels by
// their text run, pixel density and tint; label pictures unused for a while are evicted. On the
// engine notification "event_come_to_foreground" every texture is dropped and reloaded on its
// next use (the GL context of a phone is lost in the background; here the same path serves an SDL
// render device reset).
class SdlRenderer {
public:
    // At most this many threads draw a frame in software, each a band of its rows.
    static constexpr int kMaxBands = 4;
    // Threads decoding pictures ahead of their use.
    static constexpr int kLoaderThreads = 2;
    // renderFrameWhenReady leaves at most this many frames in a row undrawn.
    static constexpr int kMaxKeptFrames = 6;
    // Label pictures not drawn for this many frames are freed.
    static constexpr uint64_t kTextIdleFrames = 120;
    // At most this many label pictures are kept; the least recently drawn go first.
    static constexpr size_t kTextCacheCapacity = 512;
    // Side of the placeholder picture in pixels, and of its checker squares.
    static constexpr int kPlaceholderSize = 64;
    static constexpr int kPlaceholderCell = 8;

    // What the last frame took.
    struct FrameStats {
        size_t draws = 0;       // triangle and label draws in the list
        size_t hiddenDraws = 0; // of those, left out as hidden under later opaque draws
        size_t drawCalls = 0;   // calls into the SDL renderer (accelerated) or the rasteriser (software)
        bool cleared = false;   // the frame was cleared first (nothing opaque covered all of it)
    };

    // Neither is owned; both must outlive the renderer. Observes the director's notifications.
    SdlRenderer(SDL_Renderer* renderer, engine::Director& director);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to black and draws the director's last draw list (does not present).
    void renderFrame();
    // For a window: renderFrame, unless pictures the frame needs are still being decoded; then,
    // for at most kMaxKeptFrames frames in a row, nothing is drawn and false says to keep showing
    // the last frame rather than wait.
    bool renderFrameWhenReady();
    // Draws a draw list over what is already there.
    void render(const engine::DrawList& list);
    // Drops every picture and label texture; named pictures are decoded again ahead, labels made
    // again when next drawn.
    void reloadTextures();

    // Reads back what has been drawn as an 8-bit RGBA PNG file; false (logged) on failure.
    bool saveScreenshot(const std::string& pngPath);

    // The frame is drawn by the CPU rasteriser (SDL's software renderer underneath).
    bool drawsInSoftware() const { return software; }
    const FrameStats& lastFrame() const { return stats; }
    // Cache sizes, for tests and diagnostics.
    size_t pictureCount() const { return pictures.size(); }
    size_t textCount() const { return texts.size(); }

private:
    // A picture as the renderer keeps it: a texture (accelerated) or premultiplied pixels (software).
    struct Picture {
        SDL_Texture* texture = nullptr; // accelerated: null for a placeholder (the shared one is used)
        SDL_FRect uv{0, 0, 1, 1};       // accelerated: the part of `texture` that is the picture
        bool ownTexture = true;         // accelerated: `texture` is the picture's alone (not an atlas page)
        PixelImage image;               // software: empty for a placeholder
        std::string path;               // where it was loaded from, to notice a reused id
        bool opaque = true;             // every pixel is opaque (the placeholder is)
    };
    struct TextKey {
        uintptr_t run; // the text run's address
        float pixelsPerPoint;
        uint32_t tint; // 0xRRGGBB
        bool operator<(const TextKey& o) const {
            return std::tie(run, pixelsPerPoint, tint) < std::tie(o.run, o.pixelsPerPoint, o.tint);
        }
    };
    struct TextPicture {
        std::shared_ptr<const engine::TextRun> run; // kept so the address is not reused while cached
        SDL_Texture* texture = nullptr;             // accelerated: null when the label draws nothing
        SDL_FRect uv{0, 0, 1, 1};                   // accelerated: the part of `texture` that is the label
        bool ownTexture = true;                     // accelerated: `texture` is not an atlas page
        PixelImage image;                           // software: empty when the label draws nothing
        engine::Vec2 origin;                        // placement in the content box, points
        engine::Size size;
        uint64_t lastUsedFrame = 0;
    };
    // What a planned draw paints with: one of these per draw of the frame.
    struct Paint {
        SDL_Texture* texture = nullptr;    // accelerated
        SDL_FRect uv{0, 0, 1, 1};          // accelerated: where the picture is in `texture`
        const PixelImage* image = nullptr; // software
    };
    // Accelerated: draws that go to the renderer in one call.
    struct Batch {
        SDL_Texture* texture = nullptr;
        PixelRect clip;
        PixelRect bounds; // of every draw in it
        std::vector<SDL_Vertex> vertices;
    };
    class ForegroundObserver;

    // Lays the list out in frame pixels: each draw with its picture, vertices and clip.
    void plan(const engine::DrawList& list);
    void planTriangles(const engine::DrawList& list, const engine::DrawCommand& command,
                       const PixelRect& clip);
    void planText(const engine::DrawCommand& command, const PixelRect& clip);
    void addPlanned(const Paint& paint, bool opaque, const RasterVertex* vertices, size_t count,
                    const PixelRect& clip);
    PixelRect clipRectOf(const engine::Rect& worldRect) const;
    // Plans and draws the list, after clearing to black unless opaque draws cover the frame.
    void draw(const engine::DrawList& list, bool clear);
    void drawSoftware(bool clearFirst, bool keepTarget);
    void drawAccelerated(bool clearFirst);
    // Accelerated: puts the planned draws into batches.
    void batchDraws();
    // Software: the pixels to draw into for this frame (the window's surface or the canvas).
    struct FramePixels {
        uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int pitch = 0; // in pixels
    };
    // With `keepTarget` the pixels start as what the target shows.
    bool beginSoftwareFrame(int width, int height, bool keepTarget, FramePixels& frame);
    void endSoftwareFrame();
    void drawBand(const FramePixels& frame, int band, bool clearFirst);

    const Picture& picture(engine::TextureId id);
    // Asks the loader for every picture named since the last frame; takes what it finished.
    void requestNamedPictures();
    void collectLoadedPictures();
    // Some picture of the list is still being decoded.
    bool waitsForPictures(const engine::DrawList& list) const;
    // Keeps a decoded picture (uploading it when accelerated) as the picture of the id.
    const Picture& keep(engine::TextureId id, const std::string& path, PictureLoader::Picture decoded);
    // Decodes a picture's file into premultiplied pixels, or nothing (logged) when it cannot. Safe on
    // any thread.
    static PictureLoader::Picture decodePicture(engine::FileUtils* files, const std::string& path);
    SDL_Texture* placeholderTexture();
    const PixelImage& placeholderImage();
    SDL_Texture* uploadRgba(const uint8_t* pixels, int width, int height);
    SDL_Texture* uploadPremultiplied(const PixelImage& image);
    // Accelerated: once the atlas's rows for labels are full, they start afresh before a frame.
    void renewLabelRowsIfFull();
    const TextPicture* textPicture(const engine::DrawCommand& command, float pixelsPerPoint);
    void evictTexts();
    RasterVertex toFrame(const engine::DrawVertex& vertex) const;

    SDL_Renderer* renderer;                                  // where drawing goes
    engine::Director& director;                              // draw list, view, textures, fonts
    std::unique_ptr<ForegroundObserver> observer;            // subscribed to the foreground notification
    std::unordered_map<engine::TextureId, Picture> pictures; // loaded pictures by texture id
    std::unique_ptr<PictureLoader> loader;                   // decodes named pictures ahead
    size_t namesSeen = 0;                                    // texture ids already asked of the loader
    uint64_t namesGeneration = 0;                            // of the texture cache, for namesSeen
    int keptFrames = 0;                 // frames renderFrameWhenReady left undrawn in a row
    SDL_Texture* placeholder = nullptr; // accelerated: the missing-picture checker
    PixelImage placeholderPixels;       // software: the same checker
    std::map<TextKey, TextPicture> texts;                    // rasterised labels
    FramePlan framePlan;                                     // this frame in frame pixels
    std::vector<Paint> paints;                               // per planned draw
    std::vector<RasterVertex> vertexScratch;                 // one command's vertices
    std::vector<PixelRect> clipStack;                        // clips in force while planning, innermost last
    std::unique_ptr<TextureAtlas> atlas;                     // accelerated: shared textures of pictures
    bool labelRowsFull = false;                 // accelerated: a label found the atlas's rows for labels full
    std::vector<Batch> batches;                 // accelerated: this frame's calls
    size_t batchesUsed = 0;                     // of `batches` (kept for their vertices)
    std::unique_ptr<ParallelParts> bandThreads; // software: draw the bands of a frame
    std::vector<Rasterizer> rasterizers;        // software: one a band
    SDL_Texture* canvas = nullptr;              // software, offscreen: the frame's pixels
    SDL_Surface* lockedSurface = nullptr;       // software, window: its surface while drawn
    bool canvasLocked = false;                  // software, offscreen: canvas locked for drawing
    bool software = false;                                   // drawing with SDL's software renderer
    uint64_t frameCounter = 0;                               // frames rendered, for eviction
    bool warnedUnbalancedClip = false;                       // logged once
    FrameStats stats;                                        // of the last frame
};

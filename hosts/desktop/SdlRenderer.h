#pragma once

#include "engine/render/DrawCommand.h"
#include "hosts/desktop/FramePlan.h"
#include "hosts/desktop/PixelImage.h"
#include "hosts/desktop/Rasterizer.h"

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
struct TextureInfo;
} // namespace engine

// Presents the director's draw list on an SDL renderer (a window's, or a software renderer on an
// offscreen surface): triangles with per-vertex colour and alpha blending, pictures loaded through
// the director's file utilities and SDL_image, labels rasterised by the director's font library,
// and clip push/pop as a stack of clip rectangles in frame pixels. World points are mapped to frame
// pixels by the director's GL view, so the renderer's output size must be the view's frame size
// (the host keeps them equal across window resizes).
//
// Each frame is first laid out in frame pixels (FramePlan), so draws hidden under later opaque
// ones are left out. On SDL's software renderer the frame is then drawn by the CPU rasteriser
// (Rasterizer) straight into the window's surface, or into a frame-sized texture copied once onto
// an offscreen target: each pixel is written about once, opaque pictures and colours without
// blending. On an accelerated renderer the draws go to SDL_RenderGeometry.
//
// A picture that is missing or does not decode is drawn as a magenta and black checker with a
// frame, so a missing asset is obvious on screen. Pictures are cached by texture id and labels by
// their text run, pixel density and tint; label pictures unused for a while are evicted. On the
// engine notification "event_come_to_foreground" every texture is dropped and reloaded on its
// next use (the GL context of a phone is lost in the background; here the same path serves an SDL
// render device reset).
class SdlRenderer {
public:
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
    // Draws a draw list over what is already there.
    void render(const engine::DrawList& list);
    // Drops every picture and label texture; each is made again when next drawn.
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
        PixelImage image;                           // software: empty when the label draws nothing
        engine::Vec2 origin;                        // placement in the content box, points
        engine::Size size;
        uint64_t lastUsedFrame = 0;
    };
    // What a planned draw paints with: one of these per draw of the frame.
    struct Paint {
        SDL_Texture* texture = nullptr;   // accelerated
        const PixelImage* image = nullptr; // software
    };
    class ForegroundObserver;

    // Lays the list out in frame pixels: each draw with its picture, vertices and clip.
    void plan(const engine::DrawList& list);
    void planTriangles(const engine::DrawList& list, const engine::DrawCommand& command, const PixelRect& clip);
    void planText(const engine::DrawCommand& command, const PixelRect& clip);
    void addPlanned(const Paint& paint, bool opaque, const RasterVertex* vertices, size_t count, const PixelRect& clip);
    PixelRect clipRectOf(const engine::Rect& worldRect) const;
    // Plans and draws the list, after clearing to black unless opaque draws cover the frame.
    void draw(const engine::DrawList& list, bool clear);
    void drawSoftware(bool clearFirst);
    void drawAccelerated(bool clearFirst);
    // Software: the pixels to draw into for this frame (the window's surface or the canvas).
    bool beginSoftwareFrame(int width, int height);
    void endSoftwareFrame();

    const Picture& picture(engine::TextureId id);
    // Decodes a picture's file into a 32-bit ARGB surface, or null (logged) when it cannot.
    SDL_Surface* decodePicture(const engine::TextureInfo& info);
    SDL_Texture* placeholderTexture();
    const PixelImage& placeholderImage();
    SDL_Texture* uploadRgba(const uint8_t* pixels, int width, int height);
    const TextPicture* textPicture(const engine::DrawCommand& command, float pixelsPerPoint);
    void evictTexts();
    RasterVertex toFrame(const engine::DrawVertex& vertex) const;

    SDL_Renderer* renderer;                                  // where drawing goes
    engine::Director& director;                              // draw list, view, textures, fonts
    std::unique_ptr<ForegroundObserver> observer;            // subscribed to the foreground notification
    std::unordered_map<engine::TextureId, Picture> pictures; // loaded pictures by texture id
    SDL_Texture* placeholder = nullptr;                      // accelerated: the missing-picture checker
    PixelImage placeholderPixels;                            // software: the same checker
    std::map<TextKey, TextPicture> texts;                    // rasterised labels
    FramePlan framePlan;                                     // this frame in frame pixels
    std::vector<Paint> paints;                               // per planned draw
    std::vector<RasterVertex> vertexScratch;                 // one command's vertices
    std::vector<PixelRect> clipStack;                        // clips in force while planning, innermost last
    std::vector<SDL_Vertex> geometryScratch;                 // accelerated: one draw's vertices
    Rasterizer rasterizer;                                   // software: draws the frame
    SDL_Texture* canvas = nullptr;                           // software, offscreen: the frame's pixels
    SDL_Surface* lockedSurface = nullptr;                    // software, window: its surface while drawn
    bool canvasLocked = false;                               // software, offscreen: canvas locked for drawing
    bool software = false;                                   // drawing with SDL's software renderer
    uint64_t frameCounter = 0;                               // frames rendered, for eviction
    bool warnedUnbalancedClip = false;                       // logged once
    FrameStats stats;                                        // of the last frame
};

#pragma once

#include "engine/render/DrawCommand.h"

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
} // namespace engine

// Presents the director's draw list on an SDL renderer (a window's, or a software renderer on an
// offscreen surface): triangles with per-vertex colour and alpha blending, pictures loaded through
// the director's file utilities and SDL_image, labels rasterised by the director's font library,
// and clip push/pop as a stack of clip rectangles in frame pixels. World points are mapped to frame
// pixels by the director's GL view, so the renderer's output size must be the view's frame size
// (the host keeps them equal across window resizes).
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

    // Cache sizes, for tests and diagnostics.
    size_t pictureCount() const { return pictures.size(); }
    size_t textCount() const { return texts.size(); }

private:
    struct Picture {
        SDL_Texture* texture = nullptr; // null for a placeholder (the shared one is used)
        std::string path;               // where it was loaded from, to notice a reused id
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
        SDL_Texture* texture = nullptr;             // null when the label draws nothing
        engine::Vec2 origin;                        // placement in the content box, points
        engine::Size size;
        uint64_t lastUsedFrame = 0;
    };
    class ForegroundObserver;

    void drawTriangles(const engine::DrawList& list, const engine::DrawCommand& command);
    void drawText(const engine::DrawCommand& command);
    // Draws the triangles (three vertices each).
    void drawGeometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& triangles);
    // Draws the two triangles at `quad` as one rectangle copy when they form a screen-aligned,
    // unturned picture of one colour; false when they do not.
    bool copyAlignedQuad(SDL_Texture* texture, const SDL_Vertex* quad, float width, float height);
    void splitForSoftware(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float width, float height,
                          int depth);
    void pushClip(const engine::Rect& worldRect);
    void popClip();
    void applyClip();
    SDL_Texture* pictureTexture(engine::TextureId id);
    SDL_Texture* placeholderTexture();
    SDL_Texture* uploadRgba(const uint8_t* pixels, int width, int height);
    const TextPicture* textPicture(const engine::DrawCommand& command, float pixelsPerPoint);
    void evictTexts();
    SDL_FPoint toFrame(const engine::Vec2& world) const;

    SDL_Renderer* renderer;                                  // where drawing goes
    engine::Director& director;                              // draw list, view, textures, fonts
    std::unique_ptr<ForegroundObserver> observer;            // subscribed to the foreground notification
    std::unordered_map<engine::TextureId, Picture> pictures; // loaded pictures by texture id
    SDL_Texture* placeholder = nullptr;                      // the missing-picture checker, made once
    std::map<TextKey, TextPicture> texts;                    // rasterised labels
    std::vector<SDL_Rect> clipStack;                         // clips in force, innermost last
    std::vector<SDL_Vertex> vertexScratch;                   // reused per command
    std::vector<SDL_Vertex> splitScratch;                    // triangles cut for the software rasteriser
    bool software = false;                                   // drawing with SDL's software renderer
    uint64_t frameCounter = 0;                               // frames rendered, for eviction
    bool warnedUnbalancedClip = false;                       // logged once
};

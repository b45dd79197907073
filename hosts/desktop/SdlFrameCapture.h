#pragma once

#include "hosts/driver/FrameCapture.h"

#include <SDL.h>

#include <memory>

class SdlRenderer;

// The desktop renderer drawing into a surface of its own, with no window or display: SDL's
// software renderer on an RGB surface of the director's frame size.
class SdlFrameCapture : public FrameCapture {
public:
    // Null (with the reason in `whyNot`) when the surface or its renderer cannot be made.
    static std::unique_ptr<SdlFrameCapture> create(engine::Director& director, std::string& whyNot);
    ~SdlFrameCapture() override;
    SdlFrameCapture(const SdlFrameCapture&) = delete;
    SdlFrameCapture& operator=(const SdlFrameCapture&) = delete;

    bool write(const engine::DrawList& frame, const std::string& pngPath) override;

private:
    SdlFrameCapture(SDL_Surface* surface, SDL_Renderer* sdl, engine::Director& director);

    SDL_Surface* surface;                   // the picture, owned
    SDL_Renderer* sdl;                      // SDL's software renderer on it, owned
    std::unique_ptr<SdlRenderer> renderer;  // the desktop host's drawing of a draw list
};

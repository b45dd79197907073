/*
 * Renders draw lists without a window, into a surface in memory, and saves them as PNG files. The
 * create method builds the chain of surface, software renderer and SdlRenderer, or explains in
 * whyNot why it could not. One capture can write many frames, all at the size the view had at
 * creation.
 */
#include "hosts/desktop/SdlFrameCapture.h"

#include "engine/scene/Director.h"
#include "hosts/desktop/SdlRenderer.h"

#include <SDL_image.h>

#include <cmath>

std::unique_ptr<FrameCapture> FrameCapture::open(engine::Director& director, std::string& whyNot) {
    return SdlFrameCapture::create(director, whyNot);
}

std::unique_ptr<SdlFrameCapture> SdlFrameCapture::create(engine::Director& director, std::string& whyNot) {
    const engine::Size frame = director.getOpenGLView().getFrameSize();
    // Rounds to the nearest pixel, so 719.6 becomes 720 and 0.4 becomes 0, which is refused below.
    const int width = static_cast<int>(std::lround(frame.width));
    const int height = static_cast<int>(std::lround(frame.height));
    if (width <= 0 || height <= 0) {
        whyNot = "the frame size must be positive";
        return nullptr;
    }
    // Pictures decode through SDL_image; loading its PNG and JPEG support up front is what the
    // desktop host does too, and a failure only means slower first loads.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        whyNot = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                 " frame: " + SDL_GetError();
        if (surface) {
            SDL_FreeSurface(surface);
        }
        return nullptr;
    }
    return std::unique_ptr<SdlFrameCapture>(new SdlFrameCapture(surface, sdl, director));
}

// Takes ownership of both SDL objects; the destructor releases them.
SdlFrameCapture::SdlFrameCapture(SDL_Surface* picture, SDL_Renderer* software, engine::Director& director)
    : surface(picture), sdl(software), renderer(std::make_unique<SdlRenderer>(software, director)) {}

SdlFrameCapture::~SdlFrameCapture() {
    // Tears down in reverse order of creation, as each object draws through the next one.
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

bool SdlFrameCapture::write(const engine::DrawList& frame, const std::string& pngPath) {
    // Clip and colour persist in the SDL renderer, so each frame resets them and starts opaque
    // black.
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    renderer->render(frame);
    return renderer->saveScreenshot(pngPath);
}

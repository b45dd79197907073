// The accelerated path against the software one: the same frame through SDL's OpenGL renderer on
// a hidden window of the offscreen video driver (Mesa's software OpenGL serves when there is no
// GPU) and through the CPU rasteriser. Skipped where no OpenGL renderer can be made, and in the
// sanitizer build.
#include "RendererFixture.h"

#include "engine/render/RenderContext.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"

#include <cstdlib>

namespace {

const SDL_Color kRed{255, 0, 0, 255};
const SDL_Color kGreen{0, 255, 0, 255};
const SDL_Color kBlue{0, 0, 255, 255};
const SDL_Color kWhite{255, 255, 255, 255};

class AcceleratedRendererTest : public RendererFixture {
protected:
    AcceleratedRendererTest() {
#if !defined(__SANITIZE_ADDRESS__)
        // (Mesa's drivers, unloaded when the video subsystem quits, leave allocations behind that
        // LeakSanitizer can no longer put a name to: no OpenGL under the sanitizers.)
        startOpenGl();
#endif
    }
    void startOpenGl() {
        const char* before = std::getenv("SDL_VIDEODRIVER");
        previousDriver = before ? before : "";
        driverSet = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        videoStarted = true;
        window = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        gpu = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (gpu) {
            accelerated = std::make_unique<SdlRenderer>(gpu, director);
        }
    }
    ~AcceleratedRendererTest() override {
        accelerated.reset();
        if (gpu) {
            SDL_DestroyRenderer(gpu);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        if (driverSet && previousDriver.empty()) {
            unsetenv("SDL_VIDEODRIVER");
        } else if (driverSet) {
            setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
        }
    }

    // The accelerated frame read back, as the software fixture's surface holds its own.
    std::vector<Uint32> acceleratedPixels() {
        std::vector<Uint32> pixels(static_cast<size_t>(kWidth * kHeight));
        EXPECT_EQ(SDL_RenderReadPixels(gpu, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4), 0)
            << SDL_GetError();
        return pixels;
    }
    SDL_Color acceleratedAt(const std::vector<Uint32>& pixels, int x, int y) const {
        const Uint32 p = pixels[static_cast<size_t>(y * kWidth + x)];
        return SDL_Color{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
    }

    std::string previousDriver;
    bool driverSet = false;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* gpu = nullptr;
    std::unique_ptr<SdlRenderer> accelerated;
};

TEST_F(AcceleratedRendererTest, DrawsTheSoftwareFrameInAFewCalls) {
    if (!accelerated) {
        GTEST_SKIP() << "no accelerated renderer here: " << SDL_GetError();
    }
    const SDL_Color shades[3] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        writePicture("piece" + std::to_string(i) + ".png", 24, 24,
                     [&](int x, int y) { return x < 2 || y < 2 ? kWhite : shades[i]; });
    }
    // Forty pictures of three kinds in a grid, taking turns: one texture, so one call.
    for (int i = 0; i < 40; ++i) {
        engine::Sprite* piece = engine::Sprite::create("piece" + std::to_string(i % 3) + ".png");
        piece->setPosition(40.0f + 40.0f * static_cast<float>(i % 10),
                           100.0f + 40.0f * static_cast<float>(i / 10));
        scene->addChild(piece);
    }
    // A label over the grid, and a picture over the label: it must stay on top of it.
    engine::Label* label = engine::Label::create("MWMW", "no-such-font.ttf", 60);
    label->setPosition(200, 160);
    scene->addChild(label);
    engine::Sprite* over = engine::Sprite::create("piece2.png");
    over->setPosition(200, 160);
    scene->addChild(over);
    director.mainLoop();
    renderer->renderFrame();
    accelerated->renderFrame();
    const SdlRenderer::FrameStats& frame = accelerated->lastFrame();
    EXPECT_EQ(frame.draws, 42u);
    EXPECT_EQ(frame.drawCalls, 1u)
        << "pictures and the label in one texture, the picture over the label last";

    const std::vector<Uint32> gpuPixels = acceleratedPixels();
    int differing = 0;
    for (int y = 0; y < kHeight; y += 2) {
        for (int x = 0; x < kWidth; x += 2) {
            differing += colorNear(acceleratedAt(gpuPixels, x, y), pixel(x, y), 8) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0) << "of " << (kWidth / 2) * (kHeight / 2) << " pixels compared";
    EXPECT_TRUE(colorNear(acceleratedAt(gpuPixels, 200, kHeight - 1 - 160), kBlue));
}

} // namespace

#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "hosts/desktop/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// A director with a running scene whose frame is drawn by an SdlRenderer into a software surface:
// no display needed. Frame 1136x640 with the same design size, so a world point (x, y) is the
// frame pixel (x, 639 - y). Pictures are written as real PNG files into a temporary asset root.
class RendererFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    RendererFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-desktop-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        root = pattern;
        files.setResourceRoots({root.string()});
        engine::Services services;
        services.fileUtils = &files;
        engine::Director::setCurrent(&director);
        director.setServices(services);
        director.getOpenGLView().setFrameSize(kWidth, kHeight);
        director.getOpenGLView().setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::NoBorder);
        scene = engine::Scene::create();
        director.runWithScene(scene);
        director.mainLoop();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<SdlRenderer>(sdl, director);
    }
    ~RendererFixture() override {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        engine::Director::setCurrent(nullptr);
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    // Writes a PNG whose pixel (x, y from the top) has the colour `paint` gives.
    void writePicture(const std::string& name, int width, int height,
                      const std::function<SDL_Color(int x, int y)>& paint) {
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < height; ++y) {
            auto* row = static_cast<Uint8*>(picture->pixels) + y * picture->pitch;
            for (int x = 0; x < width; ++x) {
                SDL_Color c = paint(x, y);
                row[x * 4 + 0] = c.r;
                row[x * 4 + 1] = c.g;
                row[x * 4 + 2] = c.b;
                row[x * 4 + 3] = c.a;
            }
        }
        ASSERT_EQ(IMG_SavePNG(picture, (root / name).string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(picture);
    }

    // Steps one frame and draws it.
    void draw() {
        director.mainLoop();
        renderer->renderFrame();
    }

    // The frame pixel at (x, y), y down from the top.
    SDL_Color pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the frame";
            return {};
        }
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
        SDL_Color c;
        SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // The pixel under a world point.
    SDL_Color at(float worldX, float worldY) const {
        return pixel(static_cast<int>(worldX), kHeight - 1 - static_cast<int>(worldY));
    }

    std::filesystem::path root;
    engine::FileUtils files;
    engine::AutoreleasePool pool;
    engine::Director director;
    engine::Scene* scene = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

// Colour comparison with a tolerance for filtering and blending round-off.
inline ::testing::AssertionResult colorNear(const SDL_Color& actual, const SDL_Color& expected, int tolerance = 3) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << "), wanted (" << int(expected.r) << ", "
                                             << int(expected.g) << ", " << int(expected.b) << ")";
    }
    return ::testing::AssertionSuccess();
}

#include "tests/hosts/desktop/RendererFixture.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"

#include "engine/events/NotificationCenter.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"

#include <fstream>
#include <set>
#include <tuple>

namespace {

const SDL_Color kBlack{0, 0, 0, 255};
const SDL_Color kRed{255, 0, 0, 255};
const SDL_Color kGreen{0, 255, 0, 255};
const SDL_Color kBlue{0, 0, 255, 255};
const SDL_Color kWhite{255, 255, 255, 255};

// Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
SDL_Color quadrants(int x, int y, int width, int height) {
    const bool left = x < width / 2, top = y < height / 2;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
}

// A clipping layer as the game's clip layer draws: its clip rectangle is in world points and
// replaces whatever clip encloses it.
class ClipBox : public engine::LayerColor {
public:
    static ClipBox* create(const engine::Rect& clip) {
        auto* box = new ClipBox();
        box->init();
        box->clipRect = clip;
        box->autorelease();
        return box;
    }
    void visit(engine::RenderContext& context) override {
        context.getDrawList().pushClip(this, clipRect);
        engine::LayerColor::visit(context);
        context.getDrawList().popClip(this);
    }

private:
    engine::Rect clipRect; // world points
};

} // namespace

TEST_F(RendererFixture, ColourLayerFillsExactlyItsRectangle) {
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 200, 100);
    layer->setPosition(100, 100);
    scene->addChild(layer);
    draw();
    EXPECT_TRUE(colorNear(at(101, 101), kRed));
    EXPECT_TRUE(colorNear(at(298, 198), kRed));
    EXPECT_TRUE(colorNear(at(200, 150), kRed));
    for (auto [x, y] : {std::pair{97.0f, 150.0f}, {303.0f, 150.0f}, {200.0f, 97.0f}, {200.0f, 203.0f}}) {
        EXPECT_TRUE(colorNear(at(x, y), kBlack)) << "at " << x << ", " << y;
    }
}

TEST_F(RendererFixture, SpriteShowsItsPictureUprightAndTinted) {
    writePicture("quads.png", 64, 64, [](int x, int y) { return quadrants(x, y, 64, 64); });
    engine::Sprite* sprite = engine::Sprite::create("quads.png");
    sprite->setPosition(400, 300); // box 368..432 x 268..332
    scene->addChild(sprite);
    draw();
    EXPECT_TRUE(colorNear(at(378, 322), kRed));
    EXPECT_TRUE(colorNear(at(422, 322), kGreen));
    EXPECT_TRUE(colorNear(at(378, 278), kBlue));
    EXPECT_TRUE(colorNear(at(422, 278), kWhite));
    EXPECT_TRUE(colorNear(at(364, 300), kBlack));

    // The tint multiplies every channel of the picture.
    sprite->setColor(engine::Color3B(255, 128, 0));
    draw();
    EXPECT_TRUE(colorNear(at(422, 278), SDL_Color{255, 128, 0, 255}));
    EXPECT_TRUE(colorNear(at(378, 322), kRed));
    EXPECT_TRUE(colorNear(at(422, 322), SDL_Color{0, 128, 0, 255}));
    EXPECT_TRUE(colorNear(at(378, 278), kBlack));

    // Dropping the textures (the context came back) reloads them on the next frame.
    EXPECT_EQ(renderer->pictureCount(), 1u);
    director.getNotificationCenter().postNotification("event_come_to_foreground");
    EXPECT_EQ(renderer->pictureCount(), 0u);
    draw();
    EXPECT_EQ(renderer->pictureCount(), 1u);
    EXPECT_TRUE(colorNear(at(422, 278), SDL_Color{255, 128, 0, 255}));
}

TEST_F(RendererFixture, RotatedSpriteTurnsClockwiseAboutItsAnchor) {
    writePicture("bar.png", 100, 40, [](int x, int y) { return quadrants(x, y, 100, 40); });
    engine::Sprite* sprite = engine::Sprite::create("bar.png");
    sprite->setPosition(600, 300);
    sprite->setRotation(90); // the box becomes 40 wide and 100 high: 580..620 x 250..350
    scene->addChild(sprite);
    draw();
    // Clockwise: the picture's top-left corner goes to the top-right, and so on round.
    EXPECT_TRUE(colorNear(at(614, 344), kRed));
    EXPECT_TRUE(colorNear(at(614, 256), kGreen));
    EXPECT_TRUE(colorNear(at(586, 256), kWhite));
    EXPECT_TRUE(colorNear(at(586, 344), kBlue));
    // Where the unrotated picture would be, outside the turned one.
    EXPECT_TRUE(colorNear(at(560, 300), kBlack));
    EXPECT_TRUE(colorNear(at(640, 300), kBlack));
    EXPECT_TRUE(colorNear(at(600, 356), kBlack));
}

TEST_F(RendererFixture, ClipCutsChildrenAndReplacesTheEnclosingClip) {
    // Outer clip 200..300 x 200..300 over a white layer reaching 100..400; an inner clip to its
    // right (350..450 x 220..280) over a green layer, and after it a blue layer back in the outer clip.
    ClipBox* outer = ClipBox::create(engine::Rect(200, 200, 100, 100));
    engine::LayerColor* white = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 300, 300);
    white->setPosition(100, 100);
    outer->addChild(white);
    ClipBox* inner = ClipBox::create(engine::Rect(350, 220, 100, 60));
    engine::LayerColor* green = engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 400, 100);
    green->setPosition(100, 200);
    inner->addChild(green);
    outer->addChild(inner);
    engine::LayerColor* blue = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 60, 300);
    blue->setPosition(270, 100);
    outer->addChild(blue);
    scene->addChild(outer);
    draw();

    EXPECT_TRUE(colorNear(at(230, 250), kWhite));
    EXPECT_TRUE(colorNear(at(150, 250), kBlack)); // the white layer, clipped away
    EXPECT_TRUE(colorNear(at(250, 350), kBlack));
    EXPECT_TRUE(colorNear(at(400, 250), kGreen)); // the inner clip is not cut by the outer one
    EXPECT_TRUE(colorNear(at(250, 250), kWhite)); // ... and only shows inside its own rectangle
    EXPECT_TRUE(colorNear(at(400, 300), kBlack));
    EXPECT_TRUE(colorNear(at(285, 250), kBlue));  // the outer clip holds again after the inner pop
    EXPECT_TRUE(colorNear(at(315, 250), kBlack));
    EXPECT_TRUE(colorNear(at(285, 150), kBlack));
    EXPECT_TRUE(colorNear(at(500, 500), kBlack));
}

TEST_F(RendererFixture, EmptyClipShowsNothing) {
    ClipBox* box = ClipBox::create(engine::Rect());
    box->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 300, 300));
    scene->addChild(box);
    draw();
    EXPECT_TRUE(colorNear(at(150, 150), kBlack));
}

TEST_F(RendererFixture, LabelDrawsTextInsideItsBoxOnly) {
    engine::Label* label = engine::Label::create("MWMW", "no-such-font.ttf", 48);
    label->setPosition(568, 320);
    scene->addChild(label);
    draw();
    const engine::Size box = label->getContentSize();
    ASSERT_GT(box.width, 40);
    const int left = static_cast<int>(568 - box.width / 2), right = static_cast<int>(568 + box.width / 2);
    const int bottom = static_cast<int>(320 - box.height / 2), top = static_cast<int>(320 + box.height / 2);
    int inside = 0, outside = 0;
    for (int y = 200; y < 440; ++y) {
        for (int x = 400; x < 736; ++x) {
            SDL_Color c = at(static_cast<float>(x), static_cast<float>(y));
            const bool lit = c.r > 128 && c.g > 128 && c.b > 128;
            const bool inBox = x >= left - 2 && x <= right + 2 && y >= bottom - 2 && y <= top + 2;
            (inBox ? inside : outside) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(inside, static_cast<int>(box.width * box.height / 10)); // real strokes, not a speck
    EXPECT_EQ(outside, 0);

    // Drawing the same label again reuses its picture; a new string makes a new one, and pictures
    // that are not drawn any more are freed after a while.
    draw();
    EXPECT_EQ(renderer->textCount(), 1u);
    label->setString("Other");
    draw();
    EXPECT_EQ(renderer->textCount(), 2u);
    for (uint64_t i = 0; i <= SdlRenderer::kTextIdleFrames; ++i) {
        draw();
    }
    EXPECT_EQ(renderer->textCount(), 1u);
}

TEST_F(RendererFixture, OpacityFadesLayersSpritesAndLabels) {
    writePicture("white.png", 40, 40, [](int, int) { return kWhite; });
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 128), 100, 100);
    layer->setPosition(100, 100);
    scene->addChild(layer);
    engine::Sprite* sprite = engine::Sprite::create("white.png");
    sprite->setPosition(400, 150);
    sprite->setOpacity(64);
    scene->addChild(sprite);
    engine::Label* label = engine::Label::create("IIII", "no-such-font.ttf", 60);
    label->setPosition(700, 150);
    scene->addChild(label);
    auto brightest = [&]() {
        int best = 0;
        for (int y = 100; y < 200; ++y) {
            for (int x = 640; x < 760; ++x) {
                best = std::max(best, int(at(static_cast<float>(x), static_cast<float>(y)).r));
            }
        }
        return best;
    };
    draw();
    EXPECT_TRUE(colorNear(at(150, 150), SDL_Color{128, 128, 128, 255}));
    EXPECT_TRUE(colorNear(at(400, 150), SDL_Color{64, 64, 64, 255}));
    EXPECT_GT(brightest(), 240);
    label->setOpacity(100);
    draw();
    EXPECT_NEAR(brightest(), 100, 4);
}

TEST_F(RendererFixture, MissingPictureDrawsTheCheckerPlaceholder) {
    engine::Sprite* sprite = engine::Sprite::create("not-there.png");
    sprite->setPosition(300, 300);
    scene->addChild(sprite);
    draw();
    const float size = engine::TextureCache::kMissingPictureSize, half = size / 2;
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < static_cast<int>(size); ++y) {
        for (int x = 0; x < static_cast<int>(size); ++x) {
            SDL_Color c = at(300 - half + static_cast<float>(x), 300 - half + static_cast<float>(y));
            colours.insert({c.r, c.g, c.b});
        }
    }
    EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{255, 0, 255}, {0, 0, 0}}));
    EXPECT_TRUE(colorNear(at(300 - half + 1, 300), SDL_Color{255, 0, 255, 255})); // the frame
    EXPECT_TRUE(colorNear(at(300 + half - 2, 300 + half - 2), SDL_Color{255, 0, 255, 255}));
}

// A picture damaged on disk (cut short, a garbled chunk, a header claiming more than any picture,
// a JPEG cut short) draws the placeholder and says so in one log line, as a missing one does; it
// once made the picture loader spin for ever.
TEST_F(RendererFixture, DamagedPicturesDrawThePlaceholderWithOneLogLine) {
    writePicture("good.png", 40, 24, [](int x, int) { return SDL_Color{static_cast<Uint8>(x * 6), 200, 40, 255}; });
    const std::string good = testsupport::TempDir::read((root / "good.png").string());
    SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 40, 24, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(photo, nullptr, SDL_MapRGB(photo->format, 30, 160, 90));
    ASSERT_EQ(IMG_SaveJPG(photo, (root / "photo.jpg").string().c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(photo);
    const std::string jpeg = testsupport::TempDir::read((root / "photo.jpg").string());
    const size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string garbled = good;
    for (size_t i = idat + 4; i < idat + 24 && i < garbled.size(); ++i) {
        garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
    }
    std::string huge = good; // IHDR: 100000 x 100000 pixels, its CRC left as it was
    huge.replace(16, 8, std::string("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8));
    const std::pair<const char*, std::string> cases[] = {
        {"cut.png", good.substr(0, 44)},
        {"garbled.png", garbled},
        {"huge.png", huge},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::ofstream((root / name).string(), std::ios::binary) << bytes;
        scene->removeAllChildren();
        engine::Sprite* sprite = engine::Sprite::create(name);
        sprite->setPosition(300, 300);
        // Whatever size the header claims, the sprite covers a known square on screen.
        const engine::Size claimed = sprite->getContentSize();
        sprite->setScale(32 / std::max(claimed.width, 1.0f), 32 / std::max(claimed.height, 1.0f));
        scene->addChild(sprite);
        testsupport::LogLines log;
        draw();
        draw();
        std::set<std::tuple<int, int, int>> colours;
        for (int y = -8; y < 8; ++y) {
            for (int x = -8; x < 8; ++x) {
                SDL_Color c = at(300.0f + static_cast<float>(x), 300.0f + static_cast<float>(y));
                colours.insert({c.r, c.g, c.b});
            }
        }
        for (const auto& [r, g, b] : colours) {
            EXPECT_TRUE((r > 200 && g < 60 && b > 200) || (r < 60 && g < 60 && b < 60))
                << "not the placeholder's magenta or black: " << r << "," << g << "," << b;
        }
        EXPECT_EQ(log.countContaining("cannot decode picture"), 1u);
        EXPECT_EQ(log.countContaining(name), 1u) << "one line, naming the picture";
    }
}

TEST_F(RendererFixture, ScaledPicturesShowNoSeamAlongTheirDiagonal) {
    // A picture is drawn as two triangles; where they meet, no pixel may be left out or drawn
    // twice, at any scale or offset (panels and backgrounds are big scaled pictures).
    // Big pictures are cut into smaller triangles on the software renderer: those edges too.
    writePicture("plain.png", 40, 24, [](int, int) { return SDL_Color{255, 255, 255, 160}; });
    writePicture("big.png", 960, 540, [](int, int) { return SDL_Color{255, 255, 255, 160}; });
    for (auto [name, scale, x, y] :
         {std::tuple{"plain.png", 1.0f, 300.0f, 300.0f}, {"plain.png", 13.7f, 568.3f, 320.6f},
          {"plain.png", 9.25f, 500.5f, 250.2f}, {"plain.png", 27.0f, 568.0f, 320.0f}, {"big.png", 1.0f, 568.0f, 320.0f},
          {"big.png", 1.07f, 568.3f, 320.6f}, {"big.png", 0.83f, 500.5f, 300.2f}, {"big.png", 0.9f * 1136 / 960, 568.0f, 320.0f}}) {
        scene->removeAllChildren();
        engine::Sprite* sprite = engine::Sprite::create(name);
        sprite->setScale(scale);
        sprite->setPosition(x, y);
        scene->addChild(sprite);
        draw();
        const engine::Rect box = sprite->boundingBox();
        std::set<std::tuple<int, int, int>> shades;
        int odd = 0;
        for (int py = static_cast<int>(box.getMinY()) + 2; py < static_cast<int>(box.getMaxY()) - 2; ++py) {
            for (int px = static_cast<int>(box.getMinX()) + 2; px < static_cast<int>(box.getMaxX()) - 2; ++px) {
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) {
                    continue;
                }
                const SDL_Color c = at(static_cast<float>(px), static_cast<float>(py));
                if (!colorNear(c, SDL_Color{160, 160, 160, 255})) {
                    ++odd;
                    shades.insert({c.r, c.g, c.b});
                }
            }
        }
        EXPECT_EQ(odd, 0) << name << " at scale " << scale << ": " << shades.size() << " other shades, e.g. "
                          << (shades.empty() ? 0 : std::get<0>(*shades.begin()));
    }
}

TEST_F(RendererFixture, FlippedSpritesMirrorTheirPicture) {
    writePicture("quads.png", 64, 64, [](int x, int y) { return quadrants(x, y, 64, 64); });
    engine::Sprite* sprite = engine::Sprite::create("quads.png");
    sprite->setPosition(400, 300); // box 368..432 x 268..332
    sprite->setFlipX(true);
    scene->addChild(sprite);
    draw();
    EXPECT_TRUE(colorNear(at(378, 322), kGreen));
    EXPECT_TRUE(colorNear(at(422, 322), kRed));
    EXPECT_TRUE(colorNear(at(378, 278), kWhite));
    EXPECT_TRUE(colorNear(at(422, 278), kBlue));
    sprite->setFlipX(false);
    sprite->setFlipY(true);
    draw();
    EXPECT_TRUE(colorNear(at(378, 322), kBlue));
    EXPECT_TRUE(colorNear(at(422, 322), kWhite));
    EXPECT_TRUE(colorNear(at(378, 278), kRed));
    EXPECT_TRUE(colorNear(at(422, 278), kGreen));
}

TEST_F(RendererFixture, DrawsHiddenUnderLaterOpaqueOnesAreLeftOutWithoutChangingThePicture) {
    // A white layer and a label under an opaque full-screen background, a blue layer whose lower
    // part an opaque footer spanning the frame covers: the white layer and the label are left out,
    // the blue layer is drawn above the footer only, and the frame needs no clearing.
    writePicture("field.png", 16, 16, [](int, int) { return kGreen; });
    writePicture("footer.png", 16, 4, [](int, int) { return SDL_Color{120, 60, 20, 255}; });
    scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), kWidth, kHeight));
    engine::Label* hidden = engine::Label::create("hidden", "no-such-font.ttf", 40);
    hidden->setPosition(300, 300);
    scene->addChild(hidden);
    engine::Sprite* field = engine::Sprite::create("field.png");
    field->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    field->setScale(kWidth / 16.0f, kHeight / 16.0f);
    scene->addChild(field);
    engine::LayerColor* blue = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 200, 200);
    blue->setPosition(400, 20); // 400..600 x 20..220
    scene->addChild(blue);
    engine::Sprite* footer = engine::Sprite::create("footer.png");
    footer->setAnchorPoint(engine::Vec2(0, 0));
    footer->setScale(kWidth / 16.0f, 100 / 4.0f); // 0..1136 x 0..100
    scene->addChild(footer);
    draw();
    EXPECT_EQ(renderer->lastFrame().draws, 5u);
    EXPECT_EQ(renderer->lastFrame().hiddenDraws, 2u);
    EXPECT_FALSE(renderer->lastFrame().cleared);
    EXPECT_TRUE(colorNear(at(300, 300), kGreen)); // where the label is, under the field
    EXPECT_TRUE(colorNear(at(500, 150), kBlue));
    EXPECT_TRUE(colorNear(at(500, 101), kBlue));
    EXPECT_TRUE(colorNear(at(500, 60), SDL_Color{120, 60, 20, 255}));
    EXPECT_TRUE(colorNear(at(700, 150), kGreen));
}

TEST_F(RendererFixture, ALaterListIsDrawnOverWhatTheTargetShowsNow) {
    // As a frame capture draws: the target cleared through SDL, then a list drawn over it. Nothing
    // of an earlier frame may come back from the renderer's own pixels.
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 100, 100);
    layer->setPosition(100, 100);
    scene->addChild(layer);
    draw();
    ASSERT_TRUE(colorNear(at(150, 150), kRed));
    layer->setPosition(400, 100);
    director.mainLoop();
    SDL_SetRenderDrawColor(sdl, 0, 0, 255, 255);
    SDL_RenderClear(sdl);
    renderer->render(director.getDrawList());
    EXPECT_TRUE(colorNear(at(150, 150), kBlue));
    EXPECT_TRUE(colorNear(at(450, 150), kRed));
}

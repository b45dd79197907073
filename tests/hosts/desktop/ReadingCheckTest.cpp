// The reading check finds the faults a player sees: white on pale green, brown on brown, a text
// running off the picture it stands on, two texts over each other; and it passes texts that read.
#include "tests/hosts/desktop/RendererFixture.h"

#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"
#include "hosts/desktop/TextReport.h"
#include "tests/hosts/desktop/ReadingCheck.h"

#include <algorithm>

namespace {

// Draws a scene of texts that read well or badly and expects ReadingCheck to name the bad ones and
// nothing else. The helpers lay plain coloured pictures on the scene and texts on the pictures.
// The test then copies one frame with the texts hidden and one with them shown, and the check
// compares the two copies with the help of the text report.
class ReadingCheckTest : public RendererFixture {
protected:
    engine::Sprite* picture(const std::string& name, SDL_Color colour, float x, float y, float w, float h) {
        writePicture(name, 16, 16, [colour](int, int) { return colour; });
        engine::Sprite* sprite = engine::Sprite::create(name);
        sprite->setScale(w / 16, h / 16);
        sprite->setPosition(x, y);
        scene->addChild(sprite);
        return sprite;
    }
    // A label at the centre of the picture (in its own, unscaled points), scaled back to be
    // upright on screen.
    engine::Label* labelOn(engine::Sprite* on, const std::string& text, engine::Color3B colour) {
        engine::Label* label = engine::Label::create(text, "no-such-font.ttf", 30);
        label->setColor(colour);
        label->setPosition(8, 8);
        // Cancels the picture's own scale: on a 400x90 picture, scaled 25 by 5.625, the label
        // takes 0.04 by about 0.178.
        label->setScale(1 / on->getScaleX(), 1 / on->getScaleY());
        on->addChild(label);
        return label;
    }
    // The check reads bytes in R, G, B, A order but the surface is ARGB8888, and the next frame is
    // drawn over it. The caller frees the copy.
    SDL_Surface* frameCopy() { return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0); }
};

} // namespace

TEST_F(ReadingCheckTest, ItFindsTextsThatDoNotReadAndPassesThoseThatDo) {
    engine::Sprite* page = picture("white.png", {255, 255, 255, 255}, 568, 320, 1136, 640);
    engine::Sprite* pale = picture("pale.png", {232, 240, 216, 255}, 300, 520, 400, 90);
    engine::Sprite* wood = picture("wood.png", {74, 42, 18, 255}, 300, 380, 300, 90);
    engine::Sprite* wood2 = picture("wood2.png", {74, 42, 18, 255}, 300, 250, 300, 90);
    engine::Sprite* badge = picture("badge.png", {200, 40, 40, 255}, 850, 520, 60, 40);
    labelOn(pale, "Attack Value : 30", {255, 255, 255});
    // About 3.1 to 1 on this brown: enough for a large title, too little for a text under 0.07 *
    // 640 = 44.8 in size.
    labelOn(wood, "Cancel", {184, 103, 32});
    labelOn(wood2, "Okay", {255, 255, 255});
    // Past the badge, white letters on the white page change no pixel, so contrast ignores them.
    // The overrun still shows because the check takes a text's width from its laid-out box.
    labelOn(badge, "a very long text", {255, 255, 255});
    engine::Label* first = engine::Label::create("First", "no-such-font.ttf", 30);
    engine::Label* second = engine::Label::create("Second", "no-such-font.ttf", 30);
    engine::Label* fine = engine::Label::create("Fine", "no-such-font.ttf", 30);
    for (engine::Label* label : {first, second, fine}) {
        label->setColor(engine::Color3B(0, 0, 0));
        page->addChild(label);
    }
    // On the page: two texts over each other, one on its own.
    first->setPosition(850 / page->getScaleX(), 250 / page->getScaleY());
    second->setPosition(870 / page->getScaleX(), 255 / page->getScaleY());
    fine->setPosition(850 / page->getScaleX(), 100 / page->getScaleY());
    for (engine::Label* label : {first, second, fine}) {
        label->setScale(1 / page->getScaleX(), 1 / page->getScaleY());
    }

    draw();
    TextReport report(director);
    // No mainLoop from here on: both copies must show the same moment, or other changes would
    // count as letters.
    report.hideTexts();
    director.redrawScene();
    renderer->renderFrame();
    SDL_Surface* behind = frameCopy();
    report.showTexts();
    director.redrawScene();
    renderer->renderFrame();
    SDL_Surface* shown = frameCopy();
    const std::vector<std::string> faults = ReadingCheck::faults(report.json().dump(), shown, behind);
    SDL_FreeSurface(behind);
    SDL_FreeSurface(shown);

    auto count = [&](const std::string& text, const std::string& what) {
        return std::count_if(faults.begin(), faults.end(), [&](const std::string& fault) {
            return fault.find("\"" + text + "\"") != std::string::npos && fault.find(what) != std::string::npos;
        });
    };
    EXPECT_EQ(count("Attack Value : 30", "contrast"), 1);
    EXPECT_EQ(count("Cancel", "contrast"), 1);
    EXPECT_EQ(count("a very long text", "runs off badge.png"), 1);
    EXPECT_EQ(count("First", "lie over each other"), 1);
    // The exact total also proves that "Okay" and "Fine" pass and that no bad text is reported
    // twice.
    EXPECT_EQ(faults.size(), 4u) << ::testing::PrintToString(faults) << report.json().dump();
    EXPECT_NEAR(ReadingCheck::contrast({255, 255, 255, 255}, {0, 0, 0, 255}), 21.0, 1e-6);
}

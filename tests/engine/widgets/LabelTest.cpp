/*
 * Checks a label by the size it reports and by the draw commands recorded for it. Text, font,
 * outline and shadow live in a run that is shared between frames, while tint and opacity travel on
 * the command and meet the run in paintFor. Comparing run pointers therefore tells a reused run
 * from a rebuilt one. The last test covers how the director turns font names into files.
 */
#include "tests/engine/widgets/WidgetFixture.h"

#include "engine/text/FontLibrary.h"
#include "engine/text/TextRun.h"
#include "engine/widgets/Label.h"

#include <filesystem>

using namespace engine;

namespace {

class LabelTest : public WidgetFixture {};

TEST_F(LabelTest, ContentSizeFollowsTheTextUnlessABoxIsSet) {
    Label* label = Label::create("Hi", "GROBOLD.ttf", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const Size shortSize = label->getContentSize();
    EXPECT_GT(shortSize.width, 0);
    EXPECT_GT(shortSize.height, 0);

    label->setString("Hi there, archer");
    EXPECT_GT(label->getContentSize().width, shortSize.width);
    // The longer string is still one line in the same font, so only the width may change.
    EXPECT_FLOAT_EQ(label->getContentSize().height, shortSize.height);

    label->setFontSize(40);
    EXPECT_GT(label->getContentSize().height, shortSize.height);

    label->setDimensions(Size(300, 120));
    // With both sides set the box alone decides the size, whatever room the text needs.
    EXPECT_EQ(label->getContentSize(), Size(300, 120));
    Label* boxed = Label::create("Okay", "GROBOLD.ttf", 20, Size(90, 50), TextHAlignment::Center,
                                 TextVAlignment::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(90, 50));

    // An empty size removes the box, and the label measures its text again.
    label->setDimensions(Size());
    EXPECT_NE(label->getContentSize(), Size(300, 120));
    label->setString("");
    // Only the width is checked for an empty text; nothing here promises a height of zero.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0);
}

TEST_F(LabelTest, DrawsOneTextRunThatIsRebuiltOnlyWhenTheLabelChanges) {
    Label* label = Label::create("12", "GROBOLD.ttf", 24);
    label->setPosition(200, 100);
    label->setFontFillColor(Color3B(255, 255, 0));
    label->enableStroke(Color3B(0, 0, 0), 1.0f, true);
    label->enableShadow(Size(3, 3), 255.0f, 1.0f, true);
    scene->addChild(label);

    auto first = commandsOf(label);
    // Stroke and shadow are both on, yet there is one command: the effects are settings inside the
    // run, not extra draws.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].type, DrawCommandType::Text);
    ASSERT_TRUE(first[0].text);
    // The list in first keeps its handle to this run until the test ends, so a later run cannot
    // reuse the address and spoil the pointer comparisons below.
    const TextRun& run = *first[0].text;
    EXPECT_EQ(run.text, "12");
    EXPECT_EQ(run.style.fontName, "GROBOLD.ttf");
    EXPECT_FLOAT_EQ(run.style.outlineWidth, 1.0f);
    EXPECT_TRUE(run.paint.shadow);
    EXPECT_EQ(run.paint.shadowOpacity, 255);
    EXPECT_EQ(run.paint.fillColor, Color3B(255, 255, 0));
    EXPECT_EQ(run.layout.contentSize, label->getContentSize());
    // The transform maps the content box's lower-left corner to the anchored position.
    const Size size = label->getContentSize();
    Vec2 corner = first[0].transform.apply(Vec2(0, 0));
    EXPECT_NEAR(corner.x, 200 - size.width / 2, 1e-3);
    EXPECT_NEAR(corner.y, 100 - size.height / 2, 1e-3);

    // Tint and fade reach the command, not the run.
    label->setColor(Color3B(255, 0, 0));
    label->setOpacity(100);
    auto second = commandsOf(label);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text.get(), first[0].text.get());
    EXPECT_EQ(second[0].color, Color3B(255, 0, 0));
    EXPECT_EQ(second[0].opacity, 100);
    // Tint and opacity are applied to the run's paint here, so a fade can go on frame after frame
    // without laying the text out again.
    TextPaint painted = second[0].text->paintFor(second[0].color, second[0].opacity);
    EXPECT_EQ(painted.fillColor, Color3B(255, 0, 0));
    EXPECT_EQ(painted.opacity, 100);

    // Setting the same text keeps the run; a new text replaces it.
    label->setString("12");
    EXPECT_EQ(commandsOf(label).at(0).text.get(), first[0].text.get());
    label->setString("14");
    auto third = commandsOf(label);
    EXPECT_NE(third.at(0).text.get(), first[0].text.get());
    EXPECT_EQ(third[0].text->text, "14");

    label->setString("");
    // An empty label records no command at all, rather than a command with an empty run.
    EXPECT_TRUE(commandsOf(label).empty());
}

TEST_F(LabelTest, MalformedTextNeverBreaksTheLabel) {
    // The explicit length of 5 keeps the NUL and the "b" after it; without it the string would end
    // at the NUL.
    Label* label = Label::create(std::string("a\xff\xc3\0b", 5), "GROBOLD.ttf", 20);
    ASSERT_NE(label, nullptr);
    // The label keeps the raw bytes as given, unlike the edit box, which repairs what it stores.
    EXPECT_EQ(label->getString().size(), 5u);
    EXPECT_GT(label->getContentSize().width, 0);
    scene->addChild(label);
    EXPECT_EQ(commandsOf(label).size(), 1u);
}

// The director finds a game font under the search path by its name, then by its name + ".ttf".
TEST_F(LabelTest, GameFontNamesResolveThroughTheFileUtilities) {
    std::string systemFont;
    // Takes the first listed font that exists. Which one it is does not matter, since only paths
    // are compared below.
    for (const std::string& path : FontLibrary::defaultFallbackFonts()) {
        if (std::filesystem::exists(path)) {
            systemFont = path;
            break;
        }
    }
    if (systemFont.empty()) {
        GTEST_SKIP() << "no font file on this machine to copy";
    }
    std::filesystem::create_directories(root / "fonts");
    std::filesystem::copy_file(systemFont, root / "fonts" / "GROBOLD.ttf");
    std::filesystem::copy_file(systemFont, root / "fonts" / "Arial-BoldMT.ttf");
    // The search path is given relative to the root, while the resolved paths below include it.
    files.setSearchPaths({"fonts"});

    FontLibrary& fonts = director.getFontLibrary();
    EXPECT_EQ(fonts.fontPath("GROBOLD.ttf"), (root / "fonts" / "GROBOLD.ttf").string());
    // No file has this bare name, so the lookup succeeds only through the second try with ".ttf"
    // added.
    EXPECT_EQ(fonts.fontPath("Arial-BoldMT"), (root / "fonts" / "Arial-BoldMT.ttf").string());
}

} // namespace

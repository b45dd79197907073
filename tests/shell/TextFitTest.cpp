#include "tests/shell/ShellFixture.h"

#include "engine/base/Array.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/ErrorMessageLayer.h"
#include "game/shell/TextFit.h"

namespace {

using engine::Label;
using engine::Size;

float widestLine(const Label* label) {
    float widest = 0;
    for (const engine::TextLine& line : label->getTextLayout().lines) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

class TextFitTest : public ShellFixture {};

// A text wider than its room comes down until it fits, never below the smallest factor; a text
// that fits keeps its size.
TEST_F(TextFitTest, AWideTextComesDownToItsRoomAndAFittingOneStaysAsItWas) {
    struct Case {
        const char* text;
        float room;
        bool smaller;  // the size goes down
        bool atFloor;  // down to the smallest factor, still too wide
    } cases[] = {
        {"Wall Repair", 140, true, false},
        {"Mines", 400, false, false},
        {"1234567", 120, true, false},
        {"A text far too long for any room it could be given", 30, true, true},
    };
    for (const Case& c : cases) {
        engine::AutoreleasePool pool;
        Label* label = Label::create(c.text, "GROBOLD.ttf", 46);
        ASSERT_NE(label, nullptr);
        TextFit::fitWidth(label, c.room);
        EXPECT_EQ(label->getFontSize() < 46, c.smaller) << c.text;
        if (c.atFloor) {
            EXPECT_FLOAT_EQ(label->getFontSize(), TextFit::kSmallestFactor * 46) << c.text;
        } else {
            EXPECT_LE(widestLine(label), c.room + 0.5f) << c.text;
        }
    }
}

// In a box: a number the box would cut into one digit a line comes down to one line; words that
// wrap whole and fit the box's height are left alone; a title on two lines of a one-line box is
// brought to one line.
TEST_F(TextFitTest, ABoxedTextComesDownUntilNoWordIsCutAndItsLinesFit) {
    struct Case {
        const char* text;
        Size box;
        bool fitsBefore;
        size_t linesAfter;
    } cases[] = {
        {"145", Size(60, 60), false, 1},
        {"Even more health and attack for the hero", Size(500, 400), true, 0},
        {"Upgrade description", Size(500, 90), false, 1},
    };
    for (const Case& c : cases) {
        engine::AutoreleasePool pool;
        Label* label = Label::create(c.text, "GROBOLD.ttf", 60, c.box, engine::TextHAlignment::Center);
        ASSERT_NE(label, nullptr);
        const size_t linesBefore = label->getTextLayout().lines.size();
        EXPECT_EQ(TextFit::fitsBox(label), c.fitsBefore) << c.text;
        TextFit::fitBox(label);
        EXPECT_TRUE(TextFit::fitsBox(label)) << c.text;
        EXPECT_EQ(label->getTextLayout().lines.size(), c.linesAfter ? c.linesAfter : linesBefore) << c.text;
        EXPECT_EQ(label->getFontSize() < 60, !c.fitsBefore) << c.text;
    }
}

// A button's label keeps inside the button; a new text is fitted from the size the label was
// given, so a short text after a long one is back at full size.
TEST_F(TextFitTest, AButtonLabelStaysInsideItsButtonForEveryNewText) {
    engine::AutoreleasePool pool;
    CustomMenuItemImage* button = CustomMenuItemImage::create("button.png", "button.png", true, nullptr,
                                                              std::function<void(engine::Node*)>());
    ASSERT_NE(button, nullptr);
    screen->addChild(engine::Menu::create({button}));
    const float room = CustomMenuItemImage::kLabelRoom * button->getContentSize().width;
    button->addLabel("Go", "GROBOLD.ttf", 40, engine::Color3B(255, 255, 255));
    ASSERT_NE(button->getLabel(), nullptr);
    EXPECT_FLOAT_EQ(button->getLabel()->getFontSize(), 40);
    button->setText("Purchase them all");
    EXPECT_LT(button->getLabel()->getFontSize(), 40);
    EXPECT_LE(widestLine(button->getLabel()), room + 0.5f);
    button->setText("Okay");
    EXPECT_FLOAT_EQ(button->getLabel()->getFontSize(), 40);
}

// A message wider than the screen is drawn smaller so that it is read whole; a short one keeps
// the size it was asked for.
TEST_F(TextFitTest, AnErrorMessageWiderThanTheScreenIsDrawnSmaller) {
    engine::AutoreleasePool pool;
    ErrorMessageLayer* messages = ErrorMessageLayer::create(host->session().audio);
    ASSERT_NE(messages, nullptr);
    screen->addChild(messages);
    const float width = host->director().getVisibleSize().width;
    messages->makeErrorMessageLabel("This hero unlocks after winning on day 3 of first battle, far away from here",
                                    300, "GROBOLD.ttf", 70, engine::Color3B(255, 0, 0));
    messages->makeErrorMessageLabel("Locked", 300, "GROBOLD.ttf", 70, engine::Color3B(255, 0, 0));
    const engine::Array* queue = messages->getMessageQueue();
    ASSERT_EQ(queue->count(), 2u);
    const Label* wide = queue->at<Label>(0);
    EXPECT_LT(wide->getFontSize(), 70);
    EXPECT_LE(widestLine(wide), ErrorMessageLayer::kWidestMessage * width + 0.5f);
    EXPECT_FLOAT_EQ(queue->at<Label>(1)->getFontSize(), 70);
}

} // namespace

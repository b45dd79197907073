/*
 * Exercises the arrow button of a battle: what it draws for a kind and a stock, how spending moves
 * the label, the badge and the stored stock together, and how a press scales it. The tests build
 * their icons with addIcon, which hangs each in a menu on the fixture's screen, so touches sent
 * through the dispatcher reach it and its callback fills taps. Results are read from the icon's
 * child nodes, the fixture's log and the stored integers, so the tests depend on texture names and
 * child order as well as on getters.
 */
#include "tests/battle/CombatFixture.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/ArrowIconMenuItemImage.h"

#include <algorithm>

namespace {

class ArrowIconMenuItemImageTest : public CombatFixture {
protected:
    ArrowIconMenuItemImage* addIcon(int kind, const std::string& picture, int stock) {
        // The callback keeps a pointer to the fixture, so it must not run once the test object is
        // gone. It stores the sender instead of counting, so a test can check which icon was
        // tapped.
        ArrowIconMenuItemImage* icon = ArrowIconMenuItemImage::create(
            kind, picture, [this](engine::Node* sender) { taps.push_back(sender); });
        icon->setNumberOfRemainingArrows(stock);
        // Every icon lands on the same spot. That does no harm where only contents are read, but a
        // test that sends touches should add a single icon.
        icon->setPosition(300, 300);
        screen->addChild(engine::Menu::create({icon}));
        return icon;
    }
    // The pictures drawn inside the frame, other than the frame and the badge.
    static int spears(ArrowIconMenuItemImage* icon, const std::string& picture) {
        int count = 0;
        for (engine::Node* child : icon->getChildren()) {
            // A child that is not a sprite gives null here, and the && below then counts it as 0.
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            count += sprite && sprite->getTextureName() == picture ? 1 : 0;
        }
        return count;
    }
    static std::string frame(ArrowIconMenuItemImage* icon) {
        return static_cast<engine::Sprite*>(icon->getNormalImage())->getTextureName();
    }

    std::vector<engine::Node*> taps; // callback arguments
};

TEST_F(ArrowIconMenuItemImageTest, ContentsShowTheKindAndTheStock) {
    ArrowIconMenuItemImage* trident = addIcon(1, "Trident_arrow_2.png", 7);
    ArrowIconMenuItemImage* fire = addIcon(2, "Fire_arrow_1.png", 3);
    // Kind 1 draws its picture three times, kind 2 once.
    EXPECT_EQ(spears(trident, "Trident_arrow_2.png"), 3);
    EXPECT_EQ(spears(fire, "Fire_arrow_1.png"), 1);
    EXPECT_EQ(trident->getCounterLabel()->getString(), "7");
    EXPECT_EQ(log.count("Arrow Type::1"), 1u);
    EXPECT_EQ(log.count("Arrow Type::2"), 1u);
    EXPECT_EQ(frame(fire), "game_icon_normal.png");
    fire->setArrowSelected(true);
    EXPECT_EQ(frame(fire), "game_icon_selected.png");
    // A swap that dropped the picture would give 0 here, one that added it again 2.
    EXPECT_EQ(spears(fire, "Fire_arrow_1.png"), 1);
    // The frame swap keeps the spear and the badge drawn over it.
    const auto& drawn = fire->getChildren();
    // Position in the child list. A node that is no longer a child gives the list's size, so a
    // lost frame fails the comparison below.
    const auto at = [&](engine::Node* node) {
        return std::find(drawn.begin(), drawn.end(), node) - drawn.begin();
    };
    EXPECT_LT(at(fire->getNormalImage()), at(fire->getCounterBadge()));
    fire->setArrowSelected(false);
    EXPECT_EQ(frame(fire), "game_icon_normal.png");
}

TEST_F(ArrowIconMenuItemImageTest, SpendingWritesTheProfileStockAndEmptyIconsGo) {
    struct Case {
        int kind;
        const char* stockKey;
    };
    // Kinds 1 to 3 keep their own stock; any other kind spends from the bomb arrows' stock.
    const Case cases[] = {
        {1, "attack_count_1"}, {3, "attack_count_3"}, {4, "attack_count_4"}, {6, "attack_count_4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The stored stock and the icon's own number are set apart, so both must start at 2 for
        // the checks below to agree.
        setInt(c.stockKey, 2);
        ArrowIconMenuItemImage* icon = addIcon(c.kind, "Ice_arrow_1.png", 2);
        icon->decrementArrow(1);
        EXPECT_EQ(getInt(c.stockKey), 1);
        EXPECT_EQ(icon->getCounterLabel()->getString(), "1");
        EXPECT_TRUE(icon->isVisible());
        // Asks for 3 with 1 left. Plain subtraction would give -2; both the icon and the stored
        // stock must stop at 0.
        icon->decrementArrow(3);
        EXPECT_EQ(icon->getNumberOfRemainingArrows(), 0);
        EXPECT_EQ(getInt(c.stockKey), 0) << "the stock never goes below what there was";
        EXPECT_EQ(icon->getCounterLabel()->getString(), "0");
        EXPECT_FALSE(icon->getCounterBadge()->isVisible());
        EXPECT_FALSE(icon->isEnabled());
        EXPECT_FALSE(icon->isVisible());
    }
}

TEST_F(ArrowIconMenuItemImageTest, TapCallsBackAtOnceAndPressFeedbackRestoresTheScale) {
    ArrowIconMenuItemImage* icon = addIcon(2, "Fire_arrow_1.png", 5);
    // A resting scale other than 1 shows that the press is relative: 0.8 * 0.9 = 0.72, where a
    // fixed pressed scale of 0.9 would fail.
    icon->setScale(0.8f);
    const engine::Rect box = HeadlessHost::worldBox(icon);
    const engine::Vec2 centre(box.getMidX(), box.getMidY());
    auto& touches = host->director().getTouchDispatcher();
    touches.touchBegan(1, centre);
    EXPECT_TRUE(icon->isAnimationRunning());
    step(6);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 0.72f);
    touches.touchEnded(1, centre);
    // No step has run since the touch ended, so the callback cannot be waiting for the release
    // animation. ASSERT guards the read of taps[0].
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], icon);
    step(6);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 0.8f);
    EXPECT_FALSE(icon->isAnimationRunning());

    // A press during the release animation does not remember a half-shrunk scale.
    touches.touchBegan(2, centre);
    step(6);
    touches.touchEnded(2, centre);
    step(2);
    // Two steps into the release the icon is still on its way from 0.72 to 0.8. If this press took
    // that size as the resting one, the last check would end below 0.8.
    touches.touchBegan(3, centre);
    step(3);
    touches.touchEnded(3, centre);
    step(12);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 0.8f);
    EXPECT_FALSE(icon->isAnimationRunning());
}

} // namespace

TEST_F(ArrowIconMenuItemImageTest, BigStocksStayInsideTheirBadge) {
    ArrowIconMenuItemImage* icon = addIcon(4, "Bomb_arrow_1.png", 7);
    engine::Label* count = icon->getCounterLabel();
    const float badgeWidth = icon->getCounterBadge()->getContentSize().width;
    // Taken while the stock is the single digit 7, as the size to come back to.
    const float size = count->getFontSize();
    for (int stock : {12345, 250, 99}) {
        SCOPED_TRACE(stock);
        icon->setNumberOfRemainingArrows(stock);
        EXPECT_EQ(count->getString(), std::to_string(stock));
        EXPECT_LE(count->getContentSize().width, badgeWidth);
    }
    // Once the stock is small again the count is back at its own size.
    icon->decrementArrow(90);
    // 99 - 90 = 9, so spending must refit the text just as setting the stock does.
    EXPECT_EQ(count->getString(), "9");
    EXPECT_FLOAT_EQ(count->getFontSize(), size);
}

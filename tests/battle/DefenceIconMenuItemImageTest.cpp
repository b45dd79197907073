/*
 * Checks the icon of a defence item: its picture and count badge, the stock it writes to the
 * profile, and how it answers a press. addIcon puts an icon in a menu on the screen, and touches
 * sent to the host or its dispatcher reach it through that menu. A completed tap ends in the
 * drinker, which records the icon. Using an item is a separate step, decrementCount, which the
 * tests call themselves.
 */
#include "tests/shell/ShellFixture.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/DefenceIconMenuItemImage.h"

#include <cmath>

namespace {

// The callback target: one entry for each call, so a test can tell no call from one call and see
// which icon made it.
class Drinker : public engine::Ref {
public:
    void onIcon(DefenceIconMenuItemImage* icon) { taps.push_back(icon); }
    std::vector<DefenceIconMenuItemImage*> taps; // icons that called back
};

class DefenceIconTest : public ShellFixture {
protected:
    // The icons' menus hold the drinker while they run: the scene goes before the drinker does.
    ~DefenceIconTest() override { host.reset(); }

    DefenceIconMenuItemImage* addIcon(int type, int count) {
        DefenceIconMenuItemImage* icon =
            DefenceIconMenuItemImage::create("tavrok_health_potion_icon_1.png", &drinker, &Drinker::onIcon);
        // The type picks the profile key that decrementCount writes, so type 4 goes to
        // defence_count_4.
        icon->setType(type);
        icon->setNumberOfRemainingCount(count);
        icon->setPosition(200, 100);
        screen->addChild(engine::Menu::create({icon}));
        return icon;
    }
    engine::Vec2 centreOf(const engine::Node* node) const {
        // Touches are given in world coordinates, while the icon's own position is relative to its
        // menu.
        engine::Rect box = HeadlessHost::worldBox(node);
        return engine::Vec2(box.getMidX(), box.getMidY());
    }

    Drinker drinker;
};

TEST_F(DefenceIconTest, TheIconShowsTheItemAndItsCountOnTheBadge) {
    DefenceIconMenuItemImage* icon = addIcon(4, 3);
    const engine::Size size = icon->getContentSize();
    engine::Sprite* badge = icon->getCounterBadge();
    EXPECT_EQ(badge->getTextureName(), "counter.png");
    EXPECT_NEAR(badge->getPositionX(), 0.85f * size.width, 1e-3);
    EXPECT_NEAR(badge->getPositionY(), 0.85f * size.height, 1e-3);
    EXPECT_EQ(icon->getCounterLabel()->getString(), "3");
    // As a child of the badge, the label is hidden along with it.
    EXPECT_EQ(icon->getCounterLabel()->getParent(), badge);

    // Stays false when the picture is missing as well as when it is off centre, so one check
    // covers both.
    bool pictureAtCentre = false;
    for (engine::Node* child : icon->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getTextureName() == "tavrok_health_potion_icon_1.png") {
            pictureAtCentre = std::abs(sprite->getPositionX() - 0.5f * size.width) < 1e-3f &&
                              std::abs(sprite->getPositionY() - 0.5f * size.height) < 1e-3f;
        }
    }
    EXPECT_TRUE(pictureAtCentre);
}

TEST_F(DefenceIconTest, UsingItemsWritesTheStockLeftAndTheLastOneHidesTheIcon) {
    // The profile starts with the same stock as the icon, so a later value of 1 shows that the
    // icon wrote it.
    host->profile().setIntegerForKey("defence_count_4", 2);
    DefenceIconMenuItemImage* icon = addIcon(4, 2);
    icon->decrementCount(1);
    EXPECT_EQ(icon->getNumberOfRemainingCount(), 1);
    EXPECT_EQ(icon->getCounterLabel()->getString(), "1");
    EXPECT_EQ(host->profile().getIntegerForKey("defence_count_4"), 1);
    EXPECT_TRUE(icon->isVisible());

    // More than is left: the count stops at 0 and the profile never goes negative.
    icon->decrementCount(5);
    EXPECT_EQ(icon->getNumberOfRemainingCount(), 0);
    EXPECT_EQ(icon->getCounterLabel()->getString(), "0");
    EXPECT_EQ(host->profile().getIntegerForKey("defence_count_4"), 0);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(icon->getCounterBadge()->isVisible());
    EXPECT_FALSE(icon->isEnabled());

    // The icon is hidden and disabled by now, so the tap must not reach the drinker; the ten steps
    // give a delayed call time to show up.
    host->tapAt(centreOf(icon));
    step(10);
    EXPECT_TRUE(drinker.taps.empty());
}

TEST_F(DefenceIconTest, AnIconOfNoDefenceItemWritesNoStock) {
    host->profile().setIntegerForKey("defence_count_4", 2);
    DefenceIconMenuItemImage* icon = addIcon(7, 2);
    // Type 7 has no stock key: the count on the icon drops from 2 to 1, but the profile gains no
    // key for it and the stock of type 4 stays at 2.
    icon->decrementCount(1);
    EXPECT_EQ(icon->getNumberOfRemainingCount(), 1);
    EXPECT_EQ(host->profile().getIntegerForKey("defence_count_4"), 2);
    EXPECT_FALSE(host->profile().hasKey("defence_count_5"));
    EXPECT_FALSE(host->profile().hasKey("defence_count_7"));
}

TEST_F(DefenceIconTest, APressShrinksTheIconOnceAndTheReleaseRestoresItThenCallsBack) {
    DefenceIconMenuItemImage* icon = addIcon(4, 2);
    // Starting from 0.5 instead of 1 shows that the press scales relative to the icon's own size:
    // 0.9 * 0.5 = 0.45. Shrinking twice would give 0.405.
    icon->setScale(0.5f);
    auto& touches = host->director().getTouchDispatcher();
    // The same touch id, 5, in touchBegan and touchEnded makes them one finger.
    touches.touchBegan(5, centreOf(icon));
    EXPECT_TRUE(icon->isAnimationRunning());
    step(6);
    EXPECT_NEAR(icon->getScaleX(), 0.45f, 1e-4);
    // A second press while the first animation runs does not shrink it further.
    icon->selected();
    step(6);
    EXPECT_NEAR(icon->getScaleX(), 0.45f, 1e-4);

    touches.touchEnded(5, centreOf(icon));
    // Checked before any further step: the call comes with the release itself, while the icon's
    // size is back only after the steps below.
    EXPECT_EQ(drinker.taps.size(), 1u);
    EXPECT_EQ(drinker.taps[0], icon);
    step(7);
    EXPECT_NEAR(icon->getScaleX(), 0.5f, 1e-4);
    EXPECT_FALSE(icon->isAnimationRunning());
}

} // namespace

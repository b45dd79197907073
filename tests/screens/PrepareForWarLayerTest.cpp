#include "tests/screens/PrepareForWarFixture.h"

#include "engine/base/Array.h"
#include "game/screens/ShopLayer.h"
#include "game/shell/ErrorMessageLayer.h"
#include "game/shell/ScrollBar.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

constexpr int H = ItemCatalogue::HEROES;
constexpr int D = ItemCatalogue::DEFENCES;
constexpr int A = ItemCatalogue::ATTACK;

class PrepareForWarLayerTest : public PrepareForWarFixture {
protected:
    // What one item button shows.
    struct ItemLook {
        std::string slot;      // the button's picture
        bool iconLocked;       // its picture is the greyed one
        int padlocks;          // shown "icon_lock.png"
        bool badge;            // "count_button.png" shown
        std::string count;     // the badge's shown number, "" when hidden or none
        int greenMarks;        // "mark_green.png"
        int grayMarks;         // "mark_gray.png"
        std::string name;      // the name label
    };
    ItemLook lookOf(int group, int number) {
        ItemLook look{};
        CustomMenuItemImage* button = itemButton(group, number);
        if (!button) {
            ADD_FAILURE() << "no button for item " << number << " of group " << group;
            return look;
        }
        auto* image = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        look.slot = image ? image->getTextureName() : "";
        const int level = ItemCatalogue::clampLevel(profile().getIntegerForKey(ItemCatalogue::levelKey(group, number)));
        look.iconLocked = shownPictures(ItemCatalogue::lockedIconPicture(group, number, level), button) > 0;
        look.padlocks = static_cast<int>(shownPictures("icon_lock.png", button));
        look.badge = shownPictures("count_button.png", button) > 0;
        look.greenMarks = static_cast<int>(shownPictures("mark_green.png", button));
        look.grayMarks = static_cast<int>(shownPictures("mark_gray.png", button));
        for (engine::Node* node : shownUnder(button)) {
            auto* label = dynamic_cast<engine::Label*>(node);
            if (!label) {
                continue;
            }
            if (label->getParent() != button) {
                look.count = label->getString(); // the badge's number sits on the badge
            } else {
                look.name = label->getString();
            }
        }
        return look;
    }
    std::vector<std::string> errorMessages() {
        std::vector<std::string> texts;
        const engine::Array* queue = screen()->getErrorMessageLayer()->getMessageQueue();
        for (size_t i = 0; i < queue->count(); ++i) {
            texts.push_back(queue->at<engine::Label>(i)->getString());
        }
        return texts;
    }
    // A finger put down on the node's centre and dragged to `to` in eight frames.
    void dragFrom(const engine::Node* from, const engine::Vec2& to) {
        engine::Rect box = HeadlessHost::worldBox(from);
        host->dragAt(engine::Vec2(box.getMidX(), box.getMidY()), to, 8);
    }
    engine::Vec2 centreOf(const engine::Node* node) {
        engine::Rect box = HeadlessHost::worldBox(node);
        return engine::Vec2(box.getMidX(), box.getMidY());
    }
};

// A new profile: Hercules, Armor and Wall Repair open; Elena, Mines, Health and the four arrows greyed
// and padlocked, the stocked ones with a padlock in place of their count. Armor and Wall Repair have
// no badge whatever their stock keys hold.
TEST_F(PrepareForWarLayerTest, FreshProfileShowsTheStartingItemsOpenAndTheRestLocked) {
    profile().setIntegerForKey("defence_count_1", 7);
    profile().setIntegerForKey("defence_count_2", 3);
    ASSERT_NE(openScreen(), nullptr);
    struct Case {
        int group, number;
        ItemLook look;
    };
    const std::string slot = "war_preparation_icon.png";
    const Case cases[] = {
        {H, 1, {"war_preparation_hero_icon.png", false, 0, false, "", 1, 4, "Hercules"}},
        {H, 2, {"war_preparation_hero_icon_disable.png", true, 1, false, "", 1, 4, "Elena"}},
        {D, 1, {slot, false, 0, false, "", 1, 4, "Armor"}},
        {D, 2, {slot, false, 0, false, "", 1, 4, "Wall Repair"}},
        {D, 3, {slot, true, 2, true, "", 1, 4, "Mines"}},
        {D, 4, {slot, true, 2, true, "", 1, 4, "Health"}},
        {A, 1, {slot, true, 2, true, "", 1, 4, "Tridents"}},
        {A, 2, {slot, true, 2, true, "", 1, 4, "Firehead"}},
        {A, 3, {slot, true, 2, true, "", 1, 4, "Icehead"}},
        {A, 4, {slot, true, 2, true, "", 1, 4, "Missiles"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look.name);
        const ItemLook look = lookOf(c.group, c.number);
        EXPECT_EQ(look.slot, c.look.slot);
        EXPECT_EQ(look.iconLocked, c.look.iconLocked);
        EXPECT_EQ(look.padlocks, c.look.padlocks);
        EXPECT_EQ(look.badge, c.look.badge);
        EXPECT_EQ(look.count, c.look.count);
        EXPECT_EQ(look.greenMarks, c.look.greenMarks);
        EXPECT_EQ(look.grayMarks, c.look.grayMarks);
        EXPECT_EQ(look.name, c.look.name);
    }
    // The totals of the first-run profile, read once.
    EXPECT_TRUE(showsText(std::to_string(profile().getIntegerForKey("total_gold"))));
    EXPECT_TRUE(showsText(std::to_string(profile().getIntegerForKey("total_gems"))));
}

// Everything unlocked, levels and stocks of a player far into the campaign.
TEST_F(PrepareForWarLayerTest, AdvancedProfileShowsLevelsAndStocks) {
    profile().setIntegerForKey("NO_OF_HERO_UNLOCKED", 2);
    profile().setIntegerForKey("NO_OF_DEFENCE_UNLOCKED", 4);
    profile().setIntegerForKey("NO_OF_ARROW_UNLOCKED", 4);
    profile().setIntegerForKey("hero_upgrade_level_2", 3);
    profile().setIntegerForKey("hero_time_count_2", 20);
    profile().setIntegerForKey("defence_upgrade_level_1", 5);
    profile().setIntegerForKey("defence_count_3", 12);
    profile().setIntegerForKey("attack_upgrade_level_3", 3);
    profile().setIntegerForKey("attack_count_3", 25);
    profile().setIntegerForKey("attack_upgrade_level_4", 4);
    profile().setIntegerForKey("total_gold", 123456);
    profile().setIntegerForKey("total_gems", 789);
    ASSERT_NE(openScreen(), nullptr);
    struct Case {
        int group, number;
        bool badge;
        std::string count;
        int green;
        std::string picture; // the item's icon for its level
    };
    const Case cases[] = {
        {H, 2, false, "", 3, "lady_archer_icon_3.png"},   // hero time is never a badge
        {D, 1, false, "", 5, "tavrok_armor_icon_5.png"},
        {D, 3, true, "12", 1, "landmine_icon_1.png"},
        {D, 4, true, "0", 1, "tavrok_health_potion_icon_1.png"},
        {A, 3, true, "25", 3, "Ice_arrow_3.png"},
        {A, 4, true, "0", 4, "Bomb_arrow_4.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const ItemLook look = lookOf(c.group, c.number);
        EXPECT_EQ(look.padlocks, 0);
        EXPECT_FALSE(look.iconLocked);
        EXPECT_EQ(look.badge, c.badge);
        EXPECT_EQ(look.count, c.count);
        EXPECT_EQ(look.greenMarks, c.green);
        EXPECT_EQ(look.grayMarks, 5 - c.green);
        EXPECT_GE(shownPictures(c.picture, itemButton(c.group, c.number)), 1u);
    }
    // Tridents show three spears, the other arrows one.
    EXPECT_EQ(shownPictures("Trident_arrow_1.png", itemButton(A, 1)), 3u);
    EXPECT_EQ(shownPictures("Fire_arrow_1.png", itemButton(A, 2)), 1u);
    EXPECT_TRUE(showsText("123456"));
    EXPECT_TRUE(showsText("789"));
}

// The panels sit side by side with four equal gaps; each list starts with its last item at the
// bottom of the view, item 1 above it (out of view on the taller lists).
TEST_F(PrepareForWarLayerTest, PanelsAndListsAreLaidOutFromTheVisibleSize) {
    ASSERT_NE(openScreen(), nullptr);
    const float vw = director().getVisibleSize().width;
    std::vector<engine::Rect> panels;
    for (int group : {H, D, A}) {
        panels.push_back(HeadlessHost::worldBox(scrollViewOf(group)->getParent()));
    }
    const float gap = panels[0].getMinX();
    EXPECT_NEAR(panels[1].getMinX() - panels[0].getMaxX(), gap, 0.5f);
    EXPECT_NEAR(panels[2].getMinX() - panels[1].getMaxX(), gap, 0.5f);
    EXPECT_NEAR(vw - panels[2].getMaxX(), gap, 0.5f);

    engine::ScrollView* defences = scrollViewOf(D);
    const engine::Rect view = defences->getViewRectInWorld();
    EXPECT_NEAR(HeadlessHost::worldBox(itemButton(D, 4)).getMinY(), view.getMinY(), 0.5f);
    EXPECT_FALSE(defences->isNodeVisible(itemButton(D, 1)));
    EXPECT_GT(HeadlessHost::worldBox(itemButton(D, 1)).getMinY(), HeadlessHost::worldBox(itemButton(D, 2)).getMinY());
}

// Locked items tell when they unlock; the Icehead message keeps its line break.
TEST_F(PrepareForWarLayerTest, LockedItemsShowTheirUnlockMessage) {
    ASSERT_NE(openScreen(), nullptr);
    struct Case {
        int group, number;
        const char* message;
    };
    const Case cases[] = {
        {H, 2, "This hero unlocks after winning on day 3 of \n first battle"},
        {D, 3, "Mines unlocks after winning \n on day 2 of first battle"},
        {D, 4, "Health potion unlocks on winnig \n day 2 of second battle"},
        {A, 1, "Tridents unlocks after winning \n on day 1 of first battle"},
        {A, 2, "Firehead unlocks after winning \n on day 4 of first battle"},
        {A, 3, "Icehead unlocks after winning \n on day 5 of first battle"},
        {A, 4, "Missiles unlocks after winning \n on day 1 of second battle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        screen()->getErrorMessageLayer()->resetErrorMsgLabelArray();
        host->audio().clearCalls();
        tapItem(c.group, c.number);
        EXPECT_THAT(errorMessages(), ElementsAre(c.message));
        EXPECT_EQ(soundsPlayed("error.mp3"), 1u);
        EXPECT_EQ(popup(), nullptr);
        EXPECT_EQ(host->session().selectedPopUpType, 0);
    }
}

// An open item opens the popup on itself, and clears the messages shown before.
TEST_F(PrepareForWarLayerTest, OpenItemsOpenThePopUpOnThemselves) {
    struct Case {
        int group, number;
        const char* logLine;
    };
    const Case cases[] = {{H, 1, "Create Hero Pop up"}, {D, 1, "Create Defence Pop up"}, {D, 2, "Create Defence Pop up"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_NE(openScreen(), nullptr);
        tapItem(H, 2); // a message, cleared by the open item's tap
        ASSERT_EQ(errorMessages().size(), 1u);
        log.clear();
        host->audio().clearCalls();
        tapItem(c.group, c.number);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->getGroupType(), c.group);
        EXPECT_EQ(popup()->getItemNumber(), c.number);
        EXPECT_EQ(host->session().selectedPopUpType, c.group);
        EXPECT_EQ(host->session().selectedPopUpTypeNumber, c.number);
        EXPECT_EQ(log.count(c.logLine), 1u);
        EXPECT_EQ(soundsPlayed("button.mp3"), 1u);
        EXPECT_TRUE(errorMessages().empty());
    }
}

// Releasing a drag over an item does not open it, and the next tap does; after a drag released away
// from the items the flag stays set until the next touch begins, and that tap opens its item.
TEST_F(PrepareForWarLayerTest, TheTapThatEndsADragIsSwallowed) {
    profile().setIntegerForKey("NO_OF_DEFENCE_UNLOCKED", 4);
    ASSERT_NE(openScreen(), nullptr);
    engine::ScrollView* list = scrollViewOf(D);

    // Down by 80 points: the list follows the finger, which ends on the item it started on.
    dragFrom(itemButton(D, 2), centreOf(itemButton(D, 2)) + engine::Vec2(0, -80));
    EXPECT_TRUE(screen()->isScrolled());
    EXPECT_LT(list->getContentOffset().y, -50.0f);
    seconds(1.0);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(screen()->isScrolled());
    tapItem(D, 3);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getItemNumber(), 3);

    // The finger leaves the list sideways, off every item, as the list scrolls.
    openScreen();
    list = scrollViewOf(D);
    const float beside = HeadlessHost::worldBox(list->getParent()).getMaxX() + 10;
    dragFrom(itemButton(D, 2), engine::Vec2(beside, centreOf(itemButton(D, 2)).y - 80));
    seconds(1.0);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(screen()->isScrolled());
    tapItem(D, 2);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getItemNumber(), 2);
    EXPECT_FALSE(screen()->isScrolled());
}

// A list that holds more than its window shows says so beside it: a scroll bar whose thumb is the
// share in view, with an arrow towards each end where more lies; a list that fits shows none.
TEST_F(PrepareForWarLayerTest, AListThatHoldsMoreThanItShowsSaysSo) {
    ASSERT_NE(openScreen(), nullptr);
    const auto& bars = screen()->getScrollBars();
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_FALSE(bars[0]->isShown()) << "two heroes fit";
    for (ScrollBar* bar : {bars[1], bars[2]}) {
        EXPECT_TRUE(bar->isShown());
        EXPECT_GT(bar->thumbShare(), 0.5f);
        EXPECT_LT(bar->thumbShare(), 1.0f);
        // The list starts with its last item at the bottom: the first lies above.
        EXPECT_TRUE(bar->showsMoreAbove());
        EXPECT_FALSE(bar->showsMoreBelow());
        EXPECT_NEAR(bar->thumbStart() + bar->thumbShare(), 1.0f, 1e-3);
    }
    // Dragged down to its top, the defence list has more below and none above.
    engine::ScrollView* list = scrollViewOf(D);
    dragFrom(itemButton(D, 2), centreOf(itemButton(D, 2)) + engine::Vec2(0, -200));
    seconds(1);
    EXPECT_NEAR(list->getContentOffset().y, list->minContainerOffset().y, 0.5f);
    EXPECT_FALSE(bars[1]->showsMoreAbove());
    EXPECT_TRUE(bars[1]->showsMoreBelow());
    EXPECT_NEAR(bars[1]->thumbStart(), 0.0f, 1e-3);
}

// A plain tap and a setting of the offset by the program never count as drags.
TEST_F(PrepareForWarLayerTest, OnlyAScrollUnderAFingerSetsTheFlag) {
    ASSERT_NE(openScreen(), nullptr);
    scrollViewOf(A)->setContentOffset(engine::Vec2(0, -100));
    EXPECT_FALSE(screen()->isScrolled());
    tapItem(D, 2);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(PrepareForWarLayerTest, BottomButtonsAndTheBackKey) {
    struct Case {
        const char* name;
        const char* label;  // the button's label; "" for the back key
        const char* scene;  // the screen that follows
        size_t sounds;      // "button.mp3" played
    };
    const Case cases[] = {
        {"Back", "Back", "MapLayer", 1},
        {"Continue", "Continue", "GamePlayLayer", 1},
        {"back key", "", "MapLayer", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openScreen(), nullptr);
        if (*c.label) {
            tapAndSettle(labelledButton(screen(), c.label));
        } else {
            host->pressBack();
            host->stepFrame();
        }
        host->stepFrame();
        EXPECT_EQ(screenClass(), c.scene);
        EXPECT_EQ(soundsPlayed("button.mp3"), c.sounds);
    }
    // Continue pauses the music before the battle.
    openScreen();
    tapAndSettle(labelledButton(screen(), "Continue"));
    const auto& calls = host->audio().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "pauseBackgroundMusic"), calls.end());
}

// The shop drops in over the screen from above, bounces and settles at (0, 0).
TEST_F(PrepareForWarLayerTest, ShopButtonOpensTheShopOverTheScreen) {
    ASSERT_NE(openScreen(), nullptr);
    CustomMenuItemImage* shopButton = nullptr;
    for (engine::Node* node : shownUnder(screen())) {
        auto* button = dynamic_cast<CustomMenuItemImage*>(node);
        auto* image = button ? dynamic_cast<engine::Sprite*>(button->getNormalImage()) : nullptr;
        if (image && image->getTextureName() == "shop_btn.png") {
            shopButton = button;
        }
    }
    host->tapNode(shopButton);
    seconds(0.12);
    auto shops = host->findByClass("ShopLayer");
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops.front()->getParent(), screen());
    EXPECT_EQ(shops.front()->getZOrder(), 100);
    EXPECT_EQ(log.count("Testing Shop :: open Shop Layer "), 1u);
    seconds(0.5);
    EXPECT_EQ(shops.front()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(screenClass(), "PrepareForWarLayer");
}

} // namespace

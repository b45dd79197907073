#include "tests/screens/MapResultsFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/widgets/Menu.h"
#include "game/screens/DailyTaskLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/screens/MapLayer.h"
#include "game/screens/PrepareForWarLayer.h"
#include "game/shell/CustomMenuItemImage.h"

#include <gmock/gmock.h>

using screentest::pictureOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

const char* const kOpen = "day.png";
const char* const kSelected = "day_selected.png";
const char* const kLocked = "day_locked.png";

class MapLayerTest : public MapResultsFixture {
protected:
    MapLayer* openMap(int unlockedLevel) {
        profile().setIntegerForKey("level_unlock_number", unlockedLevel);
        return open<MapLayer>();
    }

    engine::Node* dayButton(MapLayer* map, int position) {
        return map->getDayMenu()->getChildByTag(position);
    }

    // The five day buttons' pictures, left to right.
    std::vector<std::string> dayPictures(MapLayer* map) {
        std::vector<std::string> pictures;
        for (int i = 1; i <= 5; ++i) {
            pictures.push_back(pictureOf(dayButton(map, i)));
        }
        return pictures;
    }
    std::vector<bool> dayEnabled(MapLayer* map) {
        std::vector<bool> enabled;
        for (int i = 1; i <= 5; ++i) {
            enabled.push_back(static_cast<engine::MenuItem*>(dayButton(map, i))->isEnabled());
        }
        return enabled;
    }
    // The arrow showing the picture (or its grey disabled one), from the running page.
    CustomMenuItemImage* arrow(const std::string& picture) {
        for (engine::Node* node : host->allNodes()) {
            if (pictureOf(node) == picture) {
                return dynamic_cast<CustomMenuItemImage*>(node);
            }
        }
        return nullptr;
    }
    CustomMenuItemImage* barButton(const std::string& text) {
        std::vector<engine::Label*> labels = shownLabels(text);
        return labels.empty() ? nullptr : dynamic_cast<CustomMenuItemImage*>(labels.front()->getParent());
    }
    // Taps an arrow and waits past the 1 s page change.
    void page(const std::string& arrowPicture) {
        tapAndSettle(arrow(arrowPicture));
        seconds(1.0);
    }
};

// Which page opens, which day is selected and what the session's currentLevel becomes, on several
// unlock levels, with and without the flag a battle or the results screen leaves.
TEST_F(MapLayerTest, OpensOnThePageAndDayTheSelectionRulesPick) {
    struct Case {
        int unlocked;
        bool continueFlag;
        int currentLevelBefore;
        int theme;
        int selected;
        int currentLevelAfter;
        std::vector<std::string> pictures;
    };
    const Case cases[] = {
        // The highest unlocked day, on its theme.
        {1, false, 0, 1, 1, 1, {kSelected, kLocked, kLocked, kLocked, kLocked}},
        {5, false, 0, 1, 5, 5, {kOpen, kOpen, kOpen, kOpen, kSelected}},
        {6, false, 3, 2, 1, 6, {kSelected, kLocked, kLocked, kLocked, kLocked}},
        {7, false, 3, 2, 2, 7, {kOpen, kSelected, kLocked, kLocked, kLocked}},
        {15, false, 0, 3, 5, 15, {kOpen, kOpen, kOpen, kOpen, kSelected}},
        // Back from a battle: the day just played, whatever the unlocked level.
        {9, true, 3, 1, 3, 3, {kOpen, kOpen, kSelected, kOpen, kOpen}},
        {10, true, 10, 2, 5, 10, {kOpen, kOpen, kOpen, kOpen, kSelected}},
        {15, true, 12, 3, 2, 12, {kOpen, kSelected, kOpen, kOpen, kOpen}},
        {15, true, 15, 3, 5, 15, {kOpen, kOpen, kOpen, kOpen, kSelected}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked) +
                     (c.continueFlag ? " after a battle on day " : " day ") +
                     std::to_string(c.currentLevelBefore));
        session().isGameWinLoseContinueClick = c.continueFlag;
        session().currentLevel = c.currentLevelBefore;
        MapLayer* map = openMap(c.unlocked);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getCurrentTheme(), c.theme);
        EXPECT_EQ(map->getSelectedDay(), c.selected);
        EXPECT_EQ(session().currentLevel, c.currentLevelAfter);
        EXPECT_FALSE(session().isGameWinLoseContinueClick) << "the page consumes the flag";
        EXPECT_THAT(dayPictures(map), ElementsAreArray(c.pictures));
        std::vector<bool> enabled;
        for (const std::string& picture : c.pictures) {
            enabled.push_back(picture != kLocked);
        }
        EXPECT_THAT(dayEnabled(map), ElementsAreArray(enabled));
        // Open days carry their position on the page; locked days carry no label.
        for (int i = 1; i <= 5; ++i) {
            auto* button = static_cast<CustomMenuItemImage*>(dayButton(map, i));
            if (c.pictures[i - 1] == kLocked) {
                EXPECT_EQ(button->getLabel(), nullptr);
            } else {
                ASSERT_NE(button->getLabel(), nullptr);
                EXPECT_EQ(button->getLabel()->getString(), std::to_string(i));
            }
        }
        EXPECT_EQ(shownPictures("map_title" + std::to_string(c.theme) + "_bg.png"), 1u);
        // The arrows are grey and off at the ends of the campaign.
        CustomMenuItemImage* previous = arrow("map_previous.png");
        CustomMenuItemImage* next = arrow("map_next.png");
        ASSERT_NE(previous, nullptr);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(previous->isEnabled(), c.theme != 1);
        EXPECT_EQ(next->isEnabled(), c.theme != 3);
        EXPECT_EQ(shownPictures("map_previous_gray.png"), c.theme == 1 ? 1u : 0u);
        EXPECT_EQ(shownPictures("map_next_gray.png"), c.theme == 3 ? 1u : 0u);
    }
}

TEST_F(MapLayerTest, EachThemeShowsItsOwnGeneral) {
    const char* const generals[] = {"map_general_icon.png", "map_frost_icon.png", "map_thrakus_icon.png"};
    for (int theme = 1; theme <= 3; ++theme) {
        openMap(5 * (theme - 1) + 1);
        for (int other = 1; other <= 3; ++other) {
            EXPECT_EQ(shownPictures(generals[other - 1]), other == theme ? 1u : 0u) << "theme " << theme;
        }
        EXPECT_EQ(shownPictures("map_tavrok_icon.png"), 1u);
        EXPECT_EQ(shownPictures("map_tavrok_text.png"), 1u);
    }
}

// Paging uses the ordinary rule on every page: the highest unlocked day, the last day of a fully
// open earlier theme, or nothing on a locked theme (where Continue does nothing).
TEST_F(MapLayerTest, PagingPreselectsByTheOrdinaryRule) {
    MapLayer* map = openMap(7);
    page("map_previous.png");
    EXPECT_EQ(map->getCurrentTheme(), 1);
    EXPECT_EQ(map->getSelectedDay(), 5);
    EXPECT_EQ(session().currentLevel, 5);
    EXPECT_THAT(dayPictures(map), ElementsAre(kOpen, kOpen, kOpen, kOpen, kSelected));
    EXPECT_EQ(shownPictures("map_title1_bg.png"), 1u);

    page("map_next.png");
    EXPECT_EQ(map->getCurrentTheme(), 2);
    EXPECT_EQ(map->getSelectedDay(), 2);
    EXPECT_EQ(session().currentLevel, 7);

    page("map_next.png");
    EXPECT_EQ(map->getCurrentTheme(), 3);
    EXPECT_EQ(map->getSelectedDay(), 0);
    EXPECT_EQ(session().currentLevel, 7);
    EXPECT_THAT(dayPictures(map), ElementsAre(kLocked, kLocked, kLocked, kLocked, kLocked));
    EXPECT_FALSE(arrow("map_next.png")->isEnabled());

    seconds(2.0); // the bottom buttons have slid in
    host->audio().clearCalls();
    tapAndSettle(barButton("Continue"));
    EXPECT_EQ(sceneClass(), "MapLayer");
    EXPECT_EQ(soundsPlayed("button.mp3"), 0u);
}

// The flag from a battle only decides the first page: paging away and back uses the ordinary rule.
TEST_F(MapLayerTest, ContinueFlagOnlyDecidesTheFirstPage) {
    session().isGameWinLoseContinueClick = true;
    session().currentLevel = 3;
    MapLayer* map = openMap(9);
    EXPECT_EQ(map->getSelectedDay(), 3);

    page("map_next.png");
    EXPECT_EQ(map->getSelectedDay(), 4);
    EXPECT_EQ(session().currentLevel, 9);
    page("map_previous.png");
    EXPECT_EQ(map->getSelectedDay(), 5);
    EXPECT_EQ(session().currentLevel, 5);
}

// Taps made while a page change is under way are not counted on the new page.
TEST_F(MapLayerTest, TheOutgoingPageTakesNoTaps) {
    MapLayer* map = openMap(15);
    page("map_previous.png");
    ASSERT_EQ(map->getCurrentTheme(), 2);

    // Two quick taps on the next arrow move one page, never past the last theme.
    host->tapNode(arrow("map_next.png"));
    seconds(0.3);
    EXPECT_TRUE(map->isPageChanging());
    host->tapNode(arrow("map_next.png"));
    seconds(1.5);
    EXPECT_EQ(map->getCurrentTheme(), 3);
    EXPECT_FALSE(map->isPageChanging());

    // A day of the outgoing page tapped after the arrow is ignored.
    page("map_previous.png");
    host->tapNode(arrow("map_previous.png"));
    seconds(0.3);
    tapAndSettle(dayButton(map, 2));
    EXPECT_EQ(sceneClass(), "MapLayer");
    seconds(1.0);
    EXPECT_EQ(map->getCurrentTheme(), 1);
    EXPECT_EQ(session().currentLevel, 5);
}

TEST_F(MapLayerTest, LockedDaysIgnoreTaps) {
    MapLayer* map = openMap(1);
    for (int i = 2; i <= 5; ++i) {
        tapAndSettle(dayButton(map, i));
    }
    EXPECT_EQ(sceneClass(), "MapLayer");
    EXPECT_EQ(session().currentLevel, 1);
    EXPECT_EQ(map->getSelectedDay(), 1);
    EXPECT_EQ(soundsPlayed("button.mp3"), 0u);
}

TEST_F(MapLayerTest, TappingAnOpenDaySelectsItAndOpensThePreparation) {
    engine::RefPtr<MapLayer> map = openMap(7); // kept to look at it after it left
    engine::Node* first = dayButton(map.get(), 1);
    host->tapNode(first);
    seconds(0.2);
    EXPECT_EQ(session().currentLevel, 6);
    EXPECT_EQ(map->getSelectedDay(), 1);
    EXPECT_EQ(pictureOf(first), kSelected);
    EXPECT_EQ(pictureOf(dayButton(map.get(), 2)), kOpen);
    EXPECT_EQ(sceneClass(), "PrepareForWarLayer");
    EXPECT_EQ(soundsPlayed("button.mp3"), 2u) << "the day tap and the continue step";
}

TEST_F(MapLayerTest, BottomButtonsAndTheBackKey) {
    struct Case {
        const char* button; // nullptr: the back key
        const char* scene;
        size_t buttonSounds;
    };
    const Case cases[] = {
        {"Continue", "PrepareForWarLayer", 1},
        {"Back", "HomeLayer", 1},
        {nullptr, "HomeLayer", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "back key");
        openMap(4);
        seconds(2.0); // the buttons slide up from below the screen after 1 s
        host->audio().clearCalls();
        if (c.button) {
            tapAndSettle(barButton(c.button));
        } else {
            host->pressBack();
            step(2);
        }
        EXPECT_EQ(sceneClass(), c.scene);
        EXPECT_EQ(soundsPlayed("button.mp3"), c.buttonSounds);
        EXPECT_EQ(session().currentLevel, 4);
    }
}

TEST_F(MapLayerTest, DailyTaskButtonOpensTheTasksOverTheMapOnce) {
    MapLayer* map = openMap(4);
    seconds(2.0);
    tapAndSettle(barButton("Daily Task"));
    tapAndSettle(barButton("Daily Task"));
    size_t open = 0;
    for (engine::Node* child : map->getChildren()) {
        if (dynamic_cast<DailyTaskLayer*>(child)) {
            ++open;
            EXPECT_EQ(child->getZOrder(), 10);
        }
    }
    EXPECT_EQ(open, 1u);
    EXPECT_EQ(sceneClass(), "MapLayer");
}

// Back from a battle the menu tune starts once, not looping; otherwise music only resumes.
TEST_F(MapLayerTest, MusicRules) {
    session().isGameWinLoseContinueClick = true;
    session().currentLevel = 3;
    openMap(9);
    EXPECT_THAT(musicStarts(), ElementsAre("playBackgroundMusic Tavrok_Menu_Loop.mp3 loop=0"));
    EXPECT_TRUE(session().audio.isMusicStarted());

    session().audio.setMusicStarted(false);
    openMap(9);
    EXPECT_TRUE(musicStarts().empty());

    // With sound off nothing plays, but the map still counts the music as started.
    session().audio.setSoundSetting(0);
    session().isGameWinLoseContinueClick = true;
    openMap(9);
    EXPECT_TRUE(musicStarts().empty());
    EXPECT_TRUE(session().audio.isMusicStarted());
}

TEST_F(MapLayerTest, OpeningTheMapShowsTheCrossPromotionPanel) {
    const int before = host->javaSide().adPanelShows();
    openMap(2);
    EXPECT_EQ(host->javaSide().adPanelShows(), before + 1);
}

} // namespace

/*
 * Checks the offer to spend a life saver that is laid over a battle. The fixture stores the number
 * of life savers, builds the offer with a recording target for its callbacks and puts it high
 * above the screen. The tests then read its pictures and positions, or tap its buttons and look at
 * the tags the target received. The last one does so over a paused battle, where the offer's own
 * countdown must keep running.
 */
#include "game/shell/NodeAnimations.h"
#include "tests/shell/ShellFixture.h"

#include "engine/actions/MoveBy.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ProgressTimer.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/SaveMeLayer.h"
#include "game/shell/CustomMenuItemImage.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// The battle layer's side of the offer: which buttons called back.
class Battle : public engine::Ref {
public:
    void onButton(engine::Node* button) { tags.push_back(button->getTag()); }
    void onScreenButton(engine::Node*) { ++screenTaps; }
    std::vector<int> tags; // tags of the buttons that called back
    int screenTaps = 0;    // taps that reached the screen under the offer
};

class SaveMeLayerTest : public ShellFixture {
protected:
    ~SaveMeLayerTest() override {
        // Runs while the battle member still exists. The one reference allowed is the object's
        // own; a higher count means that a button or menu still holds its target.
        EXPECT_EQ(battle.getReferenceCount(), 1u) << "a callback target was not released";
    }

    SaveMeLayer* openOffer(int lifeSavers) {
        // Stored before the offer is created, since the offer picks its life button picture and
        // its count label from the profile as it is built.
        host->profile().setIntegerForKey("life_saver_count", lifeSavers);
        SaveMeLayer* offer = SaveMeLayer::create(&battle, &Battle::onButton);
        screen->addChild(offer, 15000);
        return offer;
    }
    engine::Vec2 centreOf(const engine::Node* node) const {
        engine::Rect box = HeadlessHost::worldBox(node);
        return engine::Vec2(box.getMidX(), box.getMidY());
    }
    static std::string pictureOf(CustomMenuItemImage* button) {
        // The cast is unchecked and relies on the button's normal image being a sprite.
        return static_cast<engine::Sprite*>(button->getNormalImage())->getTextureName();
    }

    Battle battle;
};

TEST_F(SaveMeLayerTest, TheLifeButtonShowsWhetherALifeSaverIsOwned) {
    struct Case {
        int owned;
        const char* picture;
    };
    for (const Case& c : {Case{0, "life_disable.png"}, Case{1, "life.png"}, Case{2, "life.png"}}) {
        SCOPED_TRACE(c.owned);
        // Each round counts only its own message, and the offer is taken down at the end of the
        // round so that no two of them lie on top of each other.
        log.clear();
        SaveMeLayer* offer = openOffer(c.owned);
        EXPECT_EQ(pictureOf(offer->getUseLifeButton()), c.picture);
        EXPECT_EQ(offer->getCountLabel()->getString(), std::to_string(c.owned));
        EXPECT_EQ(log.count("Game Chanse::" + std::to_string(c.owned)), 1u);
        offer->removeFromParentAndCleanup(true);
    }
}

TEST_F(SaveMeLayerTest, ButtonsSitWhereTheOfferPlacesThemWithTheirTags) {
    SaveMeLayer* offer = openOffer(1);
    // Positions are fractions of the offer's own size, not of the screen: in an offer 1000 wide
    // the close button sits at x 850.
    const engine::Size own = offer->getContentSize();
    struct Case {
        CustomMenuItemImage* button;
        int tag;
        const char* picture;
        float fx, fy;
    };
    const Case cases[] = {
        {offer->getUseLifeButton(), SaveMeLayer::USE_LIFE_TAG, "life.png", 0.65f, 0.55f},
        {offer->getBuyMoreButton(), SaveMeLayer::BUY_MORE_TAG, "buymore.png", 0.65f, 0.4f},
        {offer->getCloseButton(), SaveMeLayer::CLOSE_TAG, "cross.png", 0.85f, 0.76f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(c.button->getTag(), c.tag);
        EXPECT_EQ(pictureOf(c.button), c.picture);
        EXPECT_NEAR(c.button->getPositionX(), c.fx * own.width, 1e-3);
        EXPECT_NEAR(c.button->getPositionY(), c.fy * own.height, 1e-3);
        EXPECT_TRUE(c.button->isAutoSelectionEnabled());
    }
}

TEST_F(SaveMeLayerTest, EachButtonCallsBackAndNothingBeneathTheOfferHearsATap) {
    CustomMenuItemImage* beneath =
        CustomMenuItemImage::create("button.png", "button.png", true, &battle, &Battle::onScreenButton);
    // The offer is opened before the screen's button joins the screen at z-order 1, so the button
    // must not gain the tap by having been added later.
    SaveMeLayer* offer = openOffer(2);
    beneath->setPosition(host->visiblePoint(0.1f, 0.1f));
    screen->addChild(engine::Menu::create({beneath}), 1);
    step(1);

    host->tapNode(offer->getUseLifeButton());
    // A button calls back only after its press animation, so each tap gets a few frames before the
    // next.
    step(7);
    host->tapNode(offer->getBuyMoreButton());
    step(7);
    host->tapNode(offer->getCloseButton());
    step(7);
    host->tap(0.1f, 0.1f); // off the panel, on the screen's own button
    step(7);
    // The tags arrive in the order of the taps: use life is 1, buy more is 2 and close is 3. The
    // fourth tap adds none.
    EXPECT_THAT(battle.tags, ElementsAre(1, 2, 3));
    EXPECT_EQ(battle.screenTaps, 0);
    EXPECT_GE(log.count("Click On Save Me Button Touch"), 1u);
}

TEST_F(SaveMeLayerTest, TheOfferWorksOverABattlePausedInTheMiddleOfAnAction) {
    // The battle is paused while it still has an action running, as when a blast shakes it.
    screen->runAction(engine::MoveBy::create(5.0f, engine::Vec2(10, 0)));
    step(1);
    // The pause comes before the offer is added, so it stops the screen's running move and leaves
    // the offer's actions and buttons alive.
    NodeAnimations::pauseActionsAndSchedulers(screen);
    SaveMeLayer* offer = openOffer(1);

    host->advanceSeconds(1.5);
    // The countdown fills in three seconds: half after 1.5, and full after 3.1 in all, where it
    // stays at 100.
    EXPECT_NEAR(offer->getTimerPicture()->getPercentage(), 50, 1.0);
    host->advanceSeconds(1.6);
    EXPECT_FLOAT_EQ(offer->getTimerPicture()->getPercentage(), 100);

    host->tapNode(offer->getUseLifeButton());
    step(7);
    EXPECT_THAT(battle.tags, ElementsAre(1));
}

} // namespace

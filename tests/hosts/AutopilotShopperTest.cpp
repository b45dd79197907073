// The autopilot's shopping visit on the war preparation screen, played with taps on the popup.
#include "tests/hosts/ReliabilityFixture.h"

#include "game/battle/ItemStats.h"
#include "game/screens/ItemCatalogue.h"
#include "hosts/headless/AutopilotShopper.h"

#include <gtest/gtest.h>

namespace {

using Catalogue = ItemCatalogue;

// The popup upgrades only an item whose stock is used up. On Thrackus's day a casual player with
// bombs left over does not try the bomb upgrade the popup would refuse (which once ended the visit
// with nothing bought and no word): the visit goes on down the panels, and nothing is refused.
TEST(AutopilotShopperTest, BombsInStockOnThrackussDayLeaveTheUpgradeAndTheVisitGoesOn) {
    GameRun run;
    engine::KeyValueStore& profile = run.profile();
    profile.setIntegerForKey("level_unlock_number", 15);
    profile.setIntegerForKey(Catalogue::unlockCounterKey(Catalogue::ATTACK), 4);
    profile.setIntegerForKey(Catalogue::unlockCounterKey(Catalogue::DEFENCES), 4);
    profile.setIntegerForKey(Catalogue::currencyKey(Catalogue::ATTACK), 200000);
    profile.setIntegerForKey(Catalogue::stockKey(Catalogue::ATTACK, ItemStats::BOMB_ARROW), 2);
    run.open("prepare");
    run.seconds(1);

    AutopilotShopper shopper(run.host(), PlayerModel::Shopping::FirstOffered);
    const std::vector<std::string> bought = shopper.shop(15);
    EXPECT_FALSE(bought.empty());
    EXPECT_TRUE(shopper.refusals().empty()) << shopper.refusals().front();
    EXPECT_EQ(profile.getIntegerForKey(Catalogue::levelKey(Catalogue::ATTACK, ItemStats::BOMB_ARROW)), 1);
    EXPECT_EQ(run.screen(), "PrepareForWarLayer") << "back on a fresh preparation screen";
}

} // namespace

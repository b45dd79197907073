// The HUD's room check finds what a player would see as the fight covering the HUD or the HUD
// covering what is coming, from a text report written by hand, and passes what reads.
#include "tests/hosts/desktop/HudRoomCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Z-orders of the battle layer's branches: the ground below 1, the play 1-109, the HUD 110-199,
// popups 200 and up.
const HudRoomCheck::Orders kOrders{1, 110, 200};

// The words go into the JSON unescaped, so they must hold no quotes or backslashes, and the box is
// passed as a ready JSON array of x, y, width and height.
std::string text(double order, const std::string& words, int z, const std::string& box, int opacity = 255) {
    return "{\"order\":" + std::to_string(order) + ",\"node\":\"Label\",\"text\":\"" + words +
           "\",\"layer\":\"GamePlayLayer\",\"z\":" + std::to_string(z) + ",\"box\":" + box +
           ",\"opacity\":" + std::to_string(opacity) + ",\"shadow\":false}";
}

// hides has no default, so each case says whether the picture covers what is under it; veil
// matters only together with it.
std::string drawing(double order, const std::string& node, int z, const std::string& box, bool hides,
                    bool veil = false, int opacity = 255) {
    return "{\"order\":" + std::to_string(order) + ",\"node\":\"" + node + "\",\"layer\":\"GamePlayLayer\",\"z\":" +
           std::to_string(z) + ",\"box\":" + box + ",\"opacity\":" + std::to_string(opacity) +
           ",\"hides\":" + (hides ? "true" : "false") + ",\"veil\":" + (veil ? "true" : "false") + "}";
}

std::string report(const std::vector<std::string>& texts, const std::vector<std::string>& drawn) {
    auto join = [](const std::vector<std::string>& items) {
        std::string out;
        // The comma goes before every item but the first, so an empty list gives [], which still
        // parses.
        for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
        return out;
    };
    return "{\"texts\":[" + join(texts) + "],\"drawn\":[" + join(drawn) + "]}";
}

struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::vector<std::string> drawn;
    size_t faults;
    const char* says; // a part of the fault's line, when there is one
};

} // namespace

TEST(HudRoomCheckTest, TheFightCoveringTheHudOrTheHudCoveringABarIsAFault) {
    // Order 50 leaves room on either side: a drawing at 10 lies under the clock, one at 60 over
    // it. Its z of 120 puts it in the HUD.
    const std::string clock = text(50, "121 s", 120, "[400,40,80,30]");
    // The plate at order 40 hides the middle of the overlap, 450,60, between the unit at 10 and
    // the clock at 50. The unit at x 480 begins where the clock ends, an overlap of 0 against the
    // slack of 1.5. The ground is kept out of the play by its z of 0, the blood by its opacity of
    // 30, under the least of 64. The health bar overlaps the HUD picture by 60 by 8, a fault at z
    // 120, but at 200 the same picture belongs to a popup and passes.
    const Case cases[] = {
        {"a unit drawn after the clock, over its letters", {clock}, {drawing(60, "EnemyLayer", 5, "[420,50,60,60]", true)},
         1, "is drawn over by EnemyLayer"},
        {"the clock on a unit drawn before it, nothing between", {clock}, {drawing(10, "EnemyLayer", 5, "[420,50,60,60]", true)},
         1, "lies on EnemyLayer"},
        {"the clock on its plate, the unit under the plate",
         {clock},
         {drawing(10, "EnemyLayer", 5, "[420,50,60,60]", true), drawing(40, "TextPlate", 120, "[395,35,90,40]", true)},
         0, ""},
        {"a unit only touching the clock's box", {clock}, {drawing(60, "EnemyLayer", 5, "[480,40,30,30]", true)}, 0, ""},
        {"a unit far from the clock", {clock}, {drawing(60, "EnemyLayer", 5, "[700,300,60,60]", true)}, 0, ""},
        {"the ground below the play under the clock", {clock}, {drawing(1, "Sprite", 0, "[0,0,1136,640]", true)}, 0, ""},
        {"blood fading out over the clock", {clock}, {drawing(60, "Sprite", 5, "[420,50,20,20]", false, false, 30)}, 0, ""},
        {"the clock under a popup's veil drawn after it",
         {clock},
         {drawing(60, "EnemyLayer", 5, "[420,50,60,60]", true), drawing(70, "LayerColor", 200, "[0,0,1136,640]", true, true)},
         0, ""},
        {"a HUD picture drawn over a unit's health bar",
         {},
         {drawing(10, "CustomProgressTimer", 5, "[900,30,60,8]", false), drawing(40, "Sprite", 120, "[880,20,200,40]", true)},
         1, "a health bar"},
        {"a popup over a health bar (a popup may cover the fight)",
         {},
         {drawing(10, "CustomProgressTimer", 5, "[900,30,60,8]", false), drawing(40, "Sprite", 200, "[880,20,200,40]", true)},
         0, ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> faults =
            HudRoomCheck::faults(report(c.texts, c.drawn), "GamePlayLayer", kOrders, "CustomProgressTimer");
        EXPECT_EQ(faults.size(), c.faults) << c.what << (faults.empty() ? "" : ": " + faults.front());
        // EXPECT_EQ lets the loop go on after a wrong count, so front() needs its own check for an
        // empty list.
        if (c.faults > 0 && !faults.empty()) {
            EXPECT_NE(faults.front().find(c.says), std::string::npos) << c.what << ": " << faults.front();
        }
    }
}

TEST(HudRoomCheckTest, AReportThatDoesNotReadIsAFault) {
    const std::vector<std::string> faults = HudRoomCheck::faults("{not json", "GamePlayLayer", kOrders, "Bar");
    // ASSERT ends the test on a wrong count, since front() of an empty list is undefined.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults.front().find("does not read"), std::string::npos);
}

// A popup over a screen, and a popup over a popup, dims everything behind it: in the frame's
// drawing a translucent dark veil over the whole visible area comes after every visible thing of
// the screens beneath and before the popup's own panel.
#include "tests/hosts/ReliabilityFixture.h"

#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/widgets/ScrollView.h"
#include "game/screens/GameRewardLayer.h"
#include "game/screens/PrepareForWarPopUp.h"
#include "game/screens/ShopLayer.h"
#include "game/shell/GenericPopUpLayer.h"
#include "game/shell/TouchDisableLayer.h"

#include <functional>

namespace {

// At least this opaque, a veil dims what is under it.
constexpr uint8_t kVeil = 100;

// One case of the test: open drives a fresh game until the popup is up, then newest looks that
// popup up in the same game.
struct Overlay {
    const char* name;
    std::function<void(GameRun&)> open;
    // The newest overlay, the one whose veil must cover everything else.
    std::function<engine::Node*(GameRun&)> newest;
};

// Walks up the parents, and a node counts as under itself. A null node is under nothing, so a draw
// command without a node is later taken as something behind the popup.
bool isUnder(const engine::Node* node, const engine::Node* root) {
    for (; node; node = node->getParent()) {
        if (node == root) {
            return true;
        }
    }
    return false;
}

// The profile must hold the wanted gems before this call where the case depends on them, because
// the purchase is asked for right after it.
void openPopupOn(GameRun& run, int hero) {
    run.open("prepare");
    run.seconds(1);
    auto* screen = run.find<PrepareForWarLayer>();
    run.tap(screen->getHeroesScrollView()->getContainer()->getChildByTag(hero), 0.6);
}

// Taps the hero popup's first offer: a purchase question, or the shortage question without gems.
void askToBuy(GameRun& run) {
    PrepareForWarPopUp* popup = run.find<PrepareForWarPopUp>();
    for (engine::Node* node : run.host().allNodes(true)) {
        auto* button = dynamic_cast<CustomMenuItemImage*>(node);
        auto* picture = button ? dynamic_cast<engine::Sprite*>(button->getNormalImage()) : nullptr;
        // The node list covers the whole scene, so picture and tag alone could match a button
        // elsewhere; the parent check keeps the tap inside the popup.
        if (picture && picture->getTextureName() == "war_gem_icon.png" && button->getTag() == 1 &&
            isUnder(button, popup)) {
            run.tap(button, 0.5);
            // Stops at the first match, since the tap opens a question and the list was taken
            // before it.
            return;
        }
    }
    ADD_FAILURE() << "no offer to tap";
}

// Keeps the last match in the order allNodes lists them, which is what picks the top one when
// several overlays of a type are open. Derived types match too, and no match gives null, which the
// test refuses.
template <class T> std::function<engine::Node*(GameRun&)> newestOf() {
    return [](GameRun& run) -> engine::Node* {
        T* last = nullptr;
        for (engine::Node* node : run.host().allNodes(true)) {
            if (auto* found = dynamic_cast<T*>(node)) {
                last = found;
            }
        }
        return last;
    };
}

} // namespace

TEST(PopupDimmingTest, EveryPopupDimsWhatIsBehindIt) {
    const Overlay overlays[] = {
        {"quit question on home", [](GameRun& run) { reliability::openOverlayOnHome(run, "back"); },
         newestOf<GenericPopUpLayer>()},
        {"reward calendar on home", [](GameRun& run) { reliability::openOverlayOnHome(run, "reward"); },
         newestOf<GameRewardLayer>()},
        {"shop on home", [](GameRun& run) { reliability::openOverlayOnHome(run, "shop_btn.png"); },
         newestOf<ShopLayer>()},
        {"daily tasks on the map",
         [](GameRun& run) {
             run.open("map");
             run.seconds(2.5);
             // The daily tasks may already be open on the map, so the button is tapped only when
             // they are not.
             if (!run.find<DailyTaskLayer>()) {
                 run.tap(run.labelled("Daily Task"), 0.5);
             }
         },
         newestOf<DailyTaskLayer>()},
        {"shop on the preparation screen",
         [](GameRun& run) {
             run.open("prepare");
             run.seconds(1);
             run.tap(run.pictured("shop_btn.png", run.find<PrepareForWarLayer>()), 0.6);
         },
         newestOf<ShopLayer>()},
        {"buy popup", [](GameRun& run) { openPopupOn(run, 1); }, newestOf<PrepareForWarPopUp>()},
        {"purchase question over the buy popup",
         [](GameRun& run) {
             // The balance decides which question the same tap brings up: 5000 gems lead to the
             // purchase question, 0 to the shortage question in the next case.
             run.profile().setIntegerForKey("total_gems", 5000);
             openPopupOn(run, 1);
             askToBuy(run);
         },
         newestOf<GenericPopUpLayer>()},
        {"shortage question over the buy popup",
         [](GameRun& run) {
             run.profile().setIntegerForKey("total_gems", 0);
             openPopupOn(run, 1);
             askToBuy(run);
         },
         newestOf<GenericPopUpLayer>()},
        {"shop over the buy popup",
         [](GameRun& run) {
             run.profile().setIntegerForKey("total_gems", 0);
             openPopupOn(run, 1);
             askToBuy(run);
             // The shop is reached through the shortage question's own button, so this case
             // depends on the balance of 0 set above.
             run.tap(run.labelled("Buy gems"), 0.6);
         },
         newestOf<ShopLayer>()},
        {"rate-us popup over the results",
         [](GameRun& run) {
             // The flag and the session values are set before createScene, which is handed that
             // session to build the results screen.
             run.profile().setBoolForKey("is_rate_us_show", true);
             run.host().session().isGameOver = 1;
             run.host().session().currentLevel = 3;
             run.host().director().replaceScene(GameWinLoseLayer::createScene(run.host().session()));
             run.seconds(1);
         },
         newestOf<TouchDisableLayer>()},
    };
    for (const Overlay& overlay : overlays) {
        SCOPED_TRACE(overlay.name);
        GameRun run;
        overlay.open(run);
        engine::Node* newest = overlay.newest(run);
        // A fatal assertion leaves the whole test, so the overlays after this one are not tried;
        // the EXPECT at the end of the loop lets them go on.
        ASSERT_NE(newest, nullptr);
        // Draws a frame with the popup in place, so the draw list read below includes it.
        run.host().stepFrame();

        engine::Director& director = run.host().director();
        const engine::Vec2 origin = director.getVisibleOrigin();
        const engine::Size visible = director.getVisibleSize();
        const engine::DrawList& list = director.getDrawList();
        const auto& commands = list.getCommands();
        // The last visible thing drawn of what is behind, and the first full-screen veil of the
        // newest popup.
        long lastBehind = -1, veil = -1;
        std::string behindName;
        // The index of a command is its place in the drawing order, so a higher index is painted
        // over a lower one.
        for (size_t i = 0; i < commands.size(); ++i) {
            const engine::DrawCommand& command = commands[i];
            // Text carries its own opacity, while triangles start at 255 and drop to their lowest
            // vertex alpha. Vertices of 180, 180, 90 and 180 give 90, which is below kVeil and so
            // no veil.
            uint8_t alpha = command.type == engine::DrawCommandType::Text ? command.opacity : 255;
            // The box starts inside out so that the first vertex sets all four sides. Text leaves
            // it that way and therefore cannot pass for covering the screen.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            if (command.type == engine::DrawCommandType::Triangles) {
                for (uint32_t v = command.firstVertex; v < command.firstVertex + command.vertexCount; ++v) {
                    const engine::DrawVertex& vertex = list.getVertices()[v];
                    alpha = std::min(alpha, vertex.color.a);
                    x0 = std::min(x0, vertex.position.x);
                    y0 = std::min(y0, vertex.position.y);
                    x1 = std::max(x1, vertex.position.x);
                    y1 = std::max(y1, vertex.position.y);
                }
            } else if (command.type != engine::DrawCommandType::Text) {
                continue;
            }
            if (alpha == 0) {
                continue;
            }
            // Every visible command outside the newest popup counts as behind it, including an
            // older popup underneath. Each one overwrites the last, so the final value is the
            // highest index.
            if (!isUnder(command.node, newest)) {
                lastBehind = static_cast<long>(i);
                behindName = command.node ? command.node->getClassName() : std::string("?");
                continue;
            }
            // One unit of slack on each side absorbs rounding. With origin (0, 0.5) and a visible
            // size of 1136 x 639, the box must reach down to x 1 and y 1.5 and up to x 1135 and y
            // 638.5.
            const bool coversScreen = x0 <= origin.x + 1 && y0 <= origin.y + 1 && x1 >= origin.x + visible.width - 1 &&
                                      y1 >= origin.y + visible.height - 1;
            // Only the first match is kept, and a full-screen shape drawn with another texture is
            // not taken for the veil.
            if (veil < 0 && command.type == engine::DrawCommandType::Triangles && command.texture == 0 &&
                alpha >= kVeil && coversScreen) {
                veil = static_cast<long>(i);
            }
        }
        ASSERT_GE(veil, 0) << "no veil over the whole screen";
        // With the last thing behind at index 41, a veil at 42 passes and one at 40 fails, because
        // command 41 would then be painted undimmed on top of it.
        EXPECT_GT(veil, lastBehind) << "something behind the popup (a " << behindName << ") is drawn after its veil";
    }
}

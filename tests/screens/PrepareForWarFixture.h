#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Sprite.h"
#include "game/screens/ItemCatalogue.h"
#include "game/screens/PrepareForWarLayer.h"
#include "game/screens/PrepareForWarPopUp.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GenericPopUpLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace preparetest {

using testsupport::LogLines;

} // namespace preparetest

// The game launched headless at 1136x640 on a fresh in-memory profile (the first-run profile
// written) with the Java side's clock at a fixed time. Tests shape the profile as the player's
// progress would have, open the war preparation screen and play it with taps, drags and frames.
class PrepareForWarFixture : public ::testing::Test {
protected:
    static constexpr double kClock = 1000000;

    PrepareForWarFixture() {
        HeadlessOptions options;
        options.clockSeconds = kClock;
        host = std::make_unique<HeadlessHost>(options);
        host->launchGame();
        host->stepFrame();
    }
    ~PrepareForWarFixture() override { host.reset(); }

    engine::KeyValueStore& profile() { return host->profile(); }
    engine::Director& director() { return host->director(); }
    void seconds(double s) { host->advanceSeconds(s); }

    // Opens a fresh preparation screen and runs the frame in which it enters.
    PrepareForWarLayer* openScreen() {
        host->audio().clearCalls();
        director().replaceScene(PrepareForWarLayer::createScene(host->session()));
        host->stepFrame();
        return screen();
    }
    PrepareForWarLayer* screen() {
        engine::Scene* scene = director().getRunningScene();
        if (!scene || scene->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<PrepareForWarLayer*>(scene->getChildren().front());
    }
    std::string screenClass() {
        engine::Scene* scene = director().getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front()->getClassName() : "";
    }

    engine::ScrollView* scrollViewOf(int group) {
        PrepareForWarLayer* layer = screen();
        if (!layer) {
            return nullptr;
        }
        return group == ItemCatalogue::HEROES     ? layer->getHeroesScrollView()
               : group == ItemCatalogue::DEFENCES ? layer->getDefenceScrollView()
                                                  : layer->getAttackScrollView();
    }
    // The item's button on its panel.
    CustomMenuItemImage* itemButton(int group, int number) {
        engine::ScrollView* view = scrollViewOf(group);
        if (!view) {
            return nullptr;
        }
        for (engine::Node* child : view->getContainer()->getChildren()) {
            if (child->getTag() == number) {
                return dynamic_cast<CustomMenuItemImage*>(child);
            }
        }
        return nullptr;
    }
    // Scrolls the item's list (no finger on it) so the item is fully in view.
    void scrollIntoView(int group, int number) {
        engine::ScrollView* view = scrollViewOf(group);
        CustomMenuItemImage* button = itemButton(group, number);
        ASSERT_TRUE(view && button);
        view->setContentOffset(engine::Vec2(0, -button->getPositionY()));
    }
    // Taps the item like a player (after bringing it into view) and lets its callback arrive.
    void tapItem(int group, int number) {
        scrollIntoView(group, number);
        tapAndSettle(itemButton(group, number));
    }
    // Taps the node's centre and lets its callback (0.1 s later) happen.
    void tapAndSettle(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        host->tapNode(node);
        seconds(0.2);
    }

    // The open buy and upgrade popup, or null.
    PrepareForWarPopUp* popup() {
        auto found = host->findByClass("PrepareForWarPopUp");
        return found.empty() ? nullptr : static_cast<PrepareForWarPopUp*>(found.front());
    }
    // Opens the popup on an item the way a player does: a tap on its button.
    PrepareForWarPopUp* openPopUp(int group, int number) {
        if (!screen()) {
            openScreen();
        }
        tapItem(group, number);
        seconds(0.3); // the popup settles
        return popup();
    }

    // Shown nodes under `root` (everything when null), depth first in drawing order.
    std::vector<engine::Node*> shownUnder(engine::Node* root) {
        std::vector<engine::Node*> out;
        for (engine::Node* node : host->allNodes(true)) {
            for (engine::Node* up = node; up; up = up->getParent()) {
                if (!root || up == root) {
                    out.push_back(node);
                    break;
                }
            }
        }
        return out;
    }
    std::vector<std::string> shownTexts(engine::Node* root = nullptr) {
        std::vector<std::string> texts;
        for (engine::Node* node : shownUnder(root)) {
            if (auto* label = dynamic_cast<engine::Label*>(node)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }
    bool showsText(const std::string& text, engine::Node* root = nullptr) {
        auto texts = shownTexts(root);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    size_t shownPictures(const std::string& picture, engine::Node* root = nullptr) {
        size_t count = 0;
        for (engine::Node* node : shownUnder(root)) {
            auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (sprite && sprite->getTextureName() == picture) {
                ++count;
            }
        }
        return count;
    }
    // A shown button under `root` with the tag and (when given) the label text.
    CustomMenuItemImage* shownButton(engine::Node* root, int tag, const std::string& text = "") {
        for (engine::Node* node : shownUnder(root)) {
            auto* button = dynamic_cast<CustomMenuItemImage*>(node);
            if (button && button->getTag() == tag &&
                (text.empty() || (button->getLabel() && button->getLabel()->getString() == text))) {
                return button;
            }
        }
        return nullptr;
    }
    // A shown button under `root` whose label reads `text`.
    CustomMenuItemImage* labelledButton(engine::Node* root, const std::string& text) {
        for (engine::Node* node : shownUnder(root)) {
            auto* button = dynamic_cast<CustomMenuItemImage*>(node);
            if (!button) {
                continue;
            }
            for (engine::Node* child : button->getChildren()) {
                auto* label = dynamic_cast<engine::Label*>(child);
                if (label && label->getString() == text) {
                    return button;
                }
            }
        }
        return nullptr;
    }
    // A button of the popup's frame menu (cross, previous, next) by its picture.
    CustomMenuItemImage* frameButton(const std::string& picture) {
        for (engine::Node* node : shownUnder(popup())) {
            auto* button = dynamic_cast<CustomMenuItemImage*>(node);
            auto* image = button ? dynamic_cast<engine::Sprite*>(button->getNormalImage()) : nullptr;
            if (image && image->getTextureName() == picture) {
                return button;
            }
        }
        return nullptr;
    }

    size_t soundsPlayed(const std::string& file) {
        const auto& calls = host->audio().calls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind("playEffect " + file + " ", 0) == 0;
        }));
    }
    // "EVENT KEY=VALUE" for every analytics event logged.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& record : host->analytics().records()) {
            if (record.name.empty()) {
                continue;
            }
            for (const auto& [key, value] : record.params) {
                out.push_back(record.name + " " + key + "=" + value);
            }
        }
        return out;
    }

    engine::AutoreleasePool pool;
    preparetest::LogLines log;
    std::unique_ptr<HeadlessHost> host;
};

#include "hosts/desktop/DesktopOverlay.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/GameScreenOpener.h"
#include "hosts/driver/HeadlessHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every shown node under `node` that stands on its own on the screen: not the strips and
// backgrounds as wide as the screen (the footer's wood, the battlefield, the layers).
void collectElements(engine::Node* node, float screenWidth, std::vector<engine::Node*>& out) {
    if (!node->isVisible()) {
        return;
    }
    const engine::Rect box = HeadlessHost::worldBox(node);
    if (box.size.width > 0 && box.size.height > 0 && box.size.width < 0.9f * screenWidth) {
        out.push_back(node);
    }
    for (engine::Node* child : node->getChildren()) {
        collectElements(child, screenWidth, out);
    }
}

} // namespace

// The battle's control lies where the battle's HUD has nothing, at every frame size a player's
// screen may have, with the fullest footer a battle can have (the hero, four spears, the lock
// shown by a spear picked, the potion) and with the quit popup open; its three buttons take the
// clicks on them.
TEST(DesktopOverlayTest, TheBattlesControlCoversNothingOfTheHudAtEveryFrameSize) {
    const engine::LogSink previous = engine::setLogSink([](const std::string&) {});
    const char* const frames[] = {"1024x768", "960x640", "1136x640", "1280x720", "1400x1000", "2560x1600", "800x480"};
    for (const char* frame : frames) {
        engine::AutoreleasePool pool;
        DesktopOptions options;
        options.offscreen = true;
        options.width = std::stoi(frame);
        options.height = std::stoi(std::string(frame).substr(std::string(frame).find('x') + 1));
        DesktopHost host(options);
        ASSERT_TRUE(host.ok()) << host.error();
        host.launch();
        for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{
                 {"NO_OF_ARROW_UNLOCKED", 4}, {"attack_count_1", 99}, {"attack_count_2", 12}, {"attack_count_3", 7},
                 {"attack_count_4", 45}, {"defence_count_4", 9}, {"selected_hero", 1}, {"hero_time_count_1", 60},
                 {"life_saver_count", 12}}) {
            host.profile().setIntegerForKey(key, value);
        }
        GameScreenOpener opener;
        std::string why;
        ASSERT_TRUE(host.openStart(opener, "battle", 8, why)) << why;
        for (int i = 0; i < 150; ++i) {
            host.stepFrame();
        }
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_1; // the lock shows once a spear is picked
        host.handleEvent(key);
        for (int i = 0; i < 30; ++i) {
            host.stepFrame();
        }
        for (bool popupOpen : {false, true}) {
            if (popupOpen) {
                key.key.keysym.sym = SDLK_ESCAPE;
                host.handleEvent(key);
                for (int i = 0; i < 30; ++i) {
                    host.stepFrame();
                }
            }
            host.renderFrame();
            const engine::Director& d = host.director();
            const engine::Rect area = DesktopOverlay::controlArea(d.getVisibleOrigin(), d.getVisibleSize());
            std::vector<engine::Node*> elements;
            collectElements(d.getRunningScene(), d.getVisibleSize().width, elements);
            ASSERT_GT(elements.size(), 20u) << frame;
            for (engine::Node* element : elements) {
                const engine::Rect box = HeadlessHost::worldBox(element);
                EXPECT_FALSE(box.intersectsRect(area))
                    << frame << (popupOpen ? " with the quit popup" : "") << ": " << element->getClassName()
                    << " at " << box.origin.x << "," << box.origin.y << " " << box.size.width << "x"
                    << box.size.height << " meets the control at " << area.origin.x << "," << area.origin.y;
            }
            const engine::Rect visible(d.getVisibleOrigin(), d.getVisibleSize());
            EXPECT_TRUE(visible.containsPoint(area.origin) &&
                        visible.containsPoint(engine::Vec2(area.getMaxX(), area.getMaxY())))
                << frame;
            // Left to right: help, pause, speed.
            const DesktopOverlay::Target expected[] = {DesktopOverlay::Target::HelpButton,
                                                       DesktopOverlay::Target::PauseButton,
                                                       DesktopOverlay::Target::SpeedButton};
            for (int i = 0; i < 3; ++i) {
                const engine::Vec2 at(area.origin.x + area.size.width * (0.1f + 0.4f * static_cast<float>(i)),
                                      area.getMidY());
                EXPECT_EQ(host.overlay().targetAt(at), expected[i]) << frame << " button " << i;
            }
            EXPECT_EQ(host.overlay().targetAt(area.origin - engine::Vec2(2, 2)), DesktopOverlay::Target::None);
        }
    }
    engine::setLogSink(previous);
}

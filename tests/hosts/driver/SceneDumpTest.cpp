/*
 * Builds one small scene on a headless host and compares its JSON and text dumps with exact
 * expectations. Both tests read the same tree, so a changed position, z-order or opacity in the
 * fixture alters what both must expect. The nodes are listed in drawing order, and that order also
 * gives them their indices.
 */
#include "hosts/driver/SceneDump.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ProgressTimer.h"
#include "engine/widgets/Sprite.h"
#include "hosts/driver/HeadlessHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A small screen: a layer with a bar, a faded label, a half-faded group and a hidden panel.
class SceneDumpTest : public ::testing::Test {
protected:
    SceneDumpTest() {
        engine::Scene* scene = engine::Scene::create();
        engine::LayerColor* screen = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 1136, 640);
        scene->addChild(screen);
        engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::create());
        // The bar is placed by its centre: at (100, 600) with a size of 200 x 20 its lower-left
        // corner is (0, 590). Its tap point is that centre as fractions of the screen, 100 / 1136
        // = 0.0880 and 600 / 640 = 0.9375.
        bar->setContentSize(engine::Size(200, 20));
        bar->setPosition(100, 600);
        bar->setPercentage(37.5f);
        screen->addChild(bar, 3);
        engine::Label* faded = engine::Label::create("Not enough gold", "GROBOLD.ttf", 24);
        // Zero opacity keeps the label in the dump as unseen, whereas an invisible node is dropped
        // altogether.
        faded->setOpacity(0);
        faded->setPosition(568, 320);
        screen->addChild(faded, 9);
        engine::LayerColor* group = engine::LayerColor::create(engine::Color4B(9, 9, 9, 255), 100, 100);
        // The cascade makes the child's dumped opacity 128, though its own stays at 255.
        group->setCascadeOpacityEnabled(true);
        group->setOpacity(128);
        group->setPosition(1200, 0); // off the right edge
        group->addChild(engine::LayerColor::create(engine::Color4B(1, 2, 3, 255), 10, 10));
        // Added after the label, but z -2 puts the group ahead of its siblings, so it gets index 1
        // and its child index 2.
        screen->addChild(group, -2);
        engine::LayerColor* hidden = engine::LayerColor::create(engine::Color4B(), 50, 50);
        hidden->setVisible(false);
        // This child is not hidden itself; it is left out because its parent is.
        hidden->addChild(engine::LayerColor::create(engine::Color4B(), 5, 5));
        screen->addChild(hidden);
        host.director().runWithScene(scene);
        host.stepFrame();
    }

    // Declared before the host, so the pool exists before it and is destroyed after it.
    engine::AutoreleasePool pool;
    HeadlessHost host;
};

TEST_F(SceneDumpTest, NodesCarryTheirPlaceInTheTreeAndWhatAPlayerSees) {
    const engine::JsonValue dump = SceneDump::toJson(host.director());
    const auto& nodes = dump["nodes"];
    // Drawing order: the group (z -2) first, then the bar (3) and the label (9); the hidden panel
    // and its child are left out.
    ASSERT_EQ(nodes.size(), 5u) << dump.dump();
    struct Expected {
        const char* cls;
        int parent;
        int z;
        int opacity;
        bool seen;
        const char* tap;
    };
    // `parent` is an index into this same list, with -1 for the top layer. The scene node itself
    // and the sprite inside the bar have no entry. An empty `tap` means that no point of the node
    // can be tapped on the screen.
    const Expected expected[] = {
        {"engine::LayerColor", -1, 0, 255, true, "0.5000 0.5000"},
        {"engine::LayerColor", 0, -2, 128, false, ""}, // off the visible area
        {"engine::LayerColor", 1, 0, 128, false, ""},  // its child, faded by the cascade
        {"engine::ProgressTimer", 0, 3, 255, true, "0.0880 0.9375"},
        {"engine::Label", 0, 9, 0, false, "0.5000 0.5000"}, // faded out: there, but not seen
    };
    // The size check above stops the test on a wrong count, which keeps `expected[i]` within its
    // five rows.
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::JsonValue& node = nodes[i];
        const Expected& e = expected[i];
        EXPECT_EQ(node["index"].asNumber(), static_cast<double>(i));
        EXPECT_EQ(node["class"].asString(), e.cls);
        EXPECT_EQ(node["parent"].asNumber(), e.parent);
        EXPECT_EQ(node["z"].asNumber(), e.z);
        EXPECT_EQ(node["opacity"].asNumber(), e.opacity);
        EXPECT_EQ(node["seen"].asBool(), e.seen);
        EXPECT_EQ(node["tap"].asString(), e.tap);
    }
    EXPECT_EQ(nodes[3]["progress"].asNumber(), 37.5);
    EXPECT_FALSE(nodes[0].contains("progress"));
}

TEST_F(SceneDumpTest, TheTreeIndentsChildrenUnderTheirParents) {
    const std::string tree = SceneDump::toTree(host.director());
    // The label's box is taken from the JSON dump, as its size comes from the font and is not set
    // by the fixture.
    const engine::JsonValue label = SceneDump::toJson(host.director())["nodes"][4];
    const std::string labelBox =
        label["w"].dump() + "x" + label["h"].dump() + " at " + label["x"].dump() + "," + label["y"].dump();
    // Default values are not printed: a z of 0, an opacity of 255 and an empty tap point leave no
    // word in the line. Node 2 shows this, with its opacity of 128 but no z.
    EXPECT_EQ(tree, "scene engine::LayerColor\n"
                    "#0 engine::LayerColor 1136x640 at 0,0 tap 0.5000 0.5000\n"
                    "  #1 engine::LayerColor 100x100 at 1200,0 z -2 opacity 128 unseen\n"
                    "    #2 engine::LayerColor 10x10 at 1200,0 opacity 128 unseen\n"
                    "  #3 engine::ProgressTimer 200x20 at 0,590 z 3 progress 37.5% tap 0.0880 0.9375\n"
                    "  #4 engine::Label text \"Not enough gold\" " +
                        labelBox + " z 9 opacity 0 unseen tap 0.5000 0.5000\n");
    // The tree already ends in a newline and is passed on unchanged, while the JSON line gets one
    // added.
    EXPECT_EQ(SceneDump::format(host.director(), SceneDump::Format::Tree), tree);
    EXPECT_EQ(SceneDump::format(host.director(), SceneDump::Format::Json),
              SceneDump::toLine(host.director()) + "\n");
}

} // namespace

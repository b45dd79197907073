#include "tests/engine/EngineFixture.h"
#include "tests/engine/skeleton/SkeletonFixture.h"

#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/skeleton/SkeletonNode.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// The hand-made skeleton written to a temporary asset folder and found through FileUtils.
class SkeletonNodeTest : public EngineFixture {
protected:
    SkeletonNodeTest() {
        dir = std::filesystem::temp_directory_path() / ("skeleton-node-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "skeleton");
        std::ofstream(dir / "skeleton" / "unit.json") << skeletontest::kJson;
        std::ofstream(dir / "skeleton" / "unit.atlas") << skeletontest::kAtlas;
        files.setResourceRoots({dir.string()});
        files.setSearchPaths({"skeleton"});
        Services services;
        services.fileUtils = &files;
        director.setServices(services);
    }
    ~SkeletonNodeTest() override { std::filesystem::remove_all(dir); }

    std::vector<const DrawCommand*> commandsOf(const Node* node) const {
        std::vector<const DrawCommand*> found;
        for (const auto& c : director.getDrawList().getCommands()) {
            if (c.node == node) {
                found.push_back(&c);
            }
        }
        return found;
    }

    std::filesystem::path dir;
    FileUtils files;
};

TEST_F(SkeletonNodeTest, DrawsItsRegionsThroughTheNodeTransform) {
    SkeletonNode* node = SkeletonNode::create("unit.json", "unit.atlas");
    ASSERT_NE(node, nullptr);
    ASSERT_FALSE(node->isEmpty());
    node->setPosition(100, 50);
    node->setScale(2);
    scene->addChild(node);
    step();
    auto commands = commandsOf(node);
    ASSERT_EQ(commands.size(), 1u); // one atlas page: all regions in one command
    EXPECT_EQ(commands[0]->vertexCount, 3u * 6u); // body, head, arm; the effect slot is empty
    // The body region is 40x60, centred 10 above the body bone at (0, 30): its lower-left corner
    // in skeleton space is (-20, 10), drawn at the node's position plus twice that.
    const DrawVertex& first = director.getDrawList().getVertices()[commands[0]->firstVertex];
    EXPECT_NEAR(first.position.x, 100 - 40, 1e-3);
    EXPECT_NEAR(first.position.y, 50 + 20, 1e-3);
}

TEST_F(SkeletonNodeTest, NamesItsAtlasPagesBeforeAnythingDrawsThem) {
    // Ahead of any node, for a screen that is about to show the skeleton...
    TextureCache& textures = director.getTextureCache();
    SkeletonNode::preload("unit.json", "unit.atlas");
    ASSERT_EQ(textures.count(), 1u); // the atlas has one page
    const TextureId page = 1;
    EXPECT_EQ(textures.info(page).name, "fixture.png");
    // ... and by a node as it is made, even one not shown yet; drawing it names nothing new.
    SkeletonNode* node = SkeletonNode::create("unit.json", "unit.atlas");
    node->setVisible(false);
    scene->addChild(node);
    step();
    EXPECT_TRUE(commandsOf(node).empty());
    node->setVisible(true);
    step();
    ASSERT_EQ(commandsOf(node).size(), 1u);
    EXPECT_EQ(commandsOf(node)[0]->texture, page);
    EXPECT_EQ(textures.count(), 1u);
}

TEST_F(SkeletonNodeTest, AnimatesOnlyWhileRunningAndIgnoresUnknownNames) {
    RefPtr<SkeletonNode> node(SkeletonNode::create("unit.json", "unit.atlas"));
    EXPECT_FALSE(node->setAnimation("no_such_animation", true));
    EXPECT_TRUE(node->setAnimation("walk", true));
    EXPECT_NEAR(node->getAnimationDuration("walk"), 1.0f, 1e-6);
    EXPECT_EQ(node->getAnimationDuration("nope"), -1.0f);
    step(30); // off-scene: nothing advances
    EXPECT_NEAR(node->findBone("body")->rotation, 0, 1e-3);
    scene->addChild(node);
    step(30); // half of the walk: the body turns to 20 degrees
    EXPECT_NEAR(node->findBone("body")->rotation, 20, 0.7);
    node->pauseSchedulerAndActions();
    float held = node->findBone("body")->rotation;
    step(10);
    EXPECT_EQ(node->findBone("body")->rotation, held);
    node->removeFromParentAndCleanup(true);
}

TEST_F(SkeletonNodeTest, BoneOverrideLastsUntilTheNextSetupPose) {
    SkeletonNode* node = SkeletonNode::create("unit.json", "unit.atlas");
    scene->addChild(node);
    node->setAnimation("walk", true); // does not key top_wrapper
    node->findBone("top_wrapper")->rotation = 35;
    step(5);
    EXPECT_EQ(node->findBone("top_wrapper")->rotation, 35);
    node->setToSetupPose();
    EXPECT_EQ(node->findBone("top_wrapper")->rotation, 0);
}

TEST_F(SkeletonNodeTest, MissingFilesGiveAnEmptyNodeThatDrawsNothing) {
    skeletontest::LogCapture log;
    SkeletonNode* node = SkeletonNode::create("missing.json", "missing.atlas");
    const size_t linesAfterFirst = log.lines.size();
    EXPECT_GE(linesAfterFirst, 1u);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isEmpty());
    EXPECT_FALSE(node->setAnimation("walk", true));
    EXPECT_EQ(node->findBone("body"), nullptr);
    scene->addChild(node);
    step(3);
    EXPECT_TRUE(commandsOf(node).empty());
    SkeletonNode::create("missing.json", "missing.atlas"); // the failure is reported once
    EXPECT_EQ(log.lines.size(), linesAfterFirst);
}

} // namespace

/*
 * Checks the scene graph's nodes: child order, entering and leaving the running scene, transforms,
 * drawing, and the colour and opacity passed down to children. Tests of pure state build nodes and
 * query them directly, while those about actions or drawing attach nodes to the fixture's scene
 * and advance frames with step. TrackedNode writes its lifecycle calls to a shared log, which
 * makes their order across a parent and its child comparable.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/actions/MoveBy.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <functional>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Records its lifecycle calls.
class TrackedNode : public Node {
public:
    // Construction has two phases: init must run on the new node before it is used. The caller
    // gets an autoreleased pointer, so a node that is to outlive the pool needs a parent or a
    // RefPtr.
    static TrackedNode* create(std::vector<std::string>* log, std::string name) {
        auto* n = new TrackedNode(log, std::move(name));
        n->init();
        n->autorelease();
        return n;
    }
    // The base call comes first and enters the children, so a child is logged before its parent.
    void onEnter() override {
        Node::onEnter();
        log->push_back("enter " + name);
    }
    // Logging before the base call puts the parent ahead of its children, the reverse of onEnter;
    // cleanup does the same. Swapping the two lines would change the order the test expects.
    void onExit() override {
        log->push_back("exit " + name);
        Node::onExit();
    }
    void cleanup() override {
        log->push_back("cleanup " + name);
        Node::cleanup();
    }

private:
    TrackedNode(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    std::vector<std::string>* log;
    std::string name;
};

class NodeTest : public EngineFixture {};

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenInsertion) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1, 10);
    parent->addChild(b, -1, 11);
    parent->addChild(c, 1, 12);
    parent->addChild(d, 0, 13);
    std::vector<Node*> expected{b, d, a, c};
    EXPECT_EQ(parent->getChildren(), expected);
    // The z order stays the same, but the call still counts as a new insertion, so a moves to the
    // end of its z group.
    parent->reorderChild(a, 1); // goes after c, the other child at z 1
    expected = {b, d, c, a};
    EXPECT_EQ(parent->getChildren(), expected);
    EXPECT_EQ(parent->getChildByTag(12), c);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> log;
    TrackedNode* parent = TrackedNode::create(&log, "parent");
    TrackedNode* child = TrackedNode::create(&log, "child");
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // Exit runs through the whole subtree before any cleanup starts, which is why both exits
    // precede both cleanups in the log.
    parent->removeFromParentAndCleanup(true);
    EXPECT_FALSE(child->isRunning());
    std::vector<std::string> expected{"enter child", "enter parent", "exit parent", "exit child", "cleanup parent",
                                      "cleanup child"};
    EXPECT_EQ(log, expected);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsForLater) {
    engine::RefPtr<Node> node(Node::create()); // kept while it is off the scene
    scene->addChild(node);
    node->runAction(engine::MoveBy::create(1, Vec2(60, 0)));
    step(30);
    node->removeFromParentAndCleanup(false);
    step(30); // off-scene: the move does not advance
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    // The move kept its progress of 30 frames while off the scene, so the next 30 take it from x =
    // 30 to 60.
    scene->addChild(node);
    step(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(NodeTest, TransformsCombineAnchorScaleAndRotation) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90); // clockwise
    parent->addChild(child);
    scene->addChild(parent);

    // The child's centre sits at its position in the parent's space.
    expectNear(child->convertToWorldSpace(Vec2(20, 10)), Vec2(100 + 2 * 10, 50 + 2 * 10));
    // Turning clockwise by 90 degrees sends the child's +x axis to the parent's -y.
    expectNear(child->convertToWorldSpace(Vec2(30, 10)), Vec2(120, 50));
    expectNear(child->convertToNodeSpace(Vec2(120, 50)), Vec2(30, 10));
    expectNear(child->convertToNodeSpaceAR(Vec2(120, 70)), Vec2(0, 0));

    // The box is in the parent's space, so the parent's scale of 2 plays no part. The quarter turn
    // makes 40 x 20 into 20 x 40, centred on (10, 10), which puts the origin at (10 - 10, 10 -
    // 20).
    Rect box = child->boundingBox();
    EXPECT_NEAR(box.origin.x, 0, 1e-3);
    EXPECT_NEAR(box.origin.y, -10, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
}

TEST_F(NodeTest, EveryGeometryChangeReachesAnAlreadyUsedTransform) {
    struct Change {
        const char* what;
        std::function<void(Node*)> apply;
    };
    const Change changes[] = {
        {"position", [](Node* n) { n->setPosition(7, -3); }},
        {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(0.25f, 1)); }},
        {"content size", [](Node* n) { n->setContentSize(Size(30, 12)); }},
        {"scale", [](Node* n) { n->setScale(1.5f); }},
        {"scale x", [](Node* n) { n->setScaleX(-2); }},
        {"scale y", [](Node* n) { n->setScaleY(0.5f); }},
        {"rotation", [](Node* n) { n->setRotation(30); }},
        {"anchor ignored for position", [](Node* n) { n->ignoreAnchorPointForPosition(true); }},
    };
    // The starting shape makes each change in the table visible: with an anchor of (0, 0), for
    // instance, a new content size would leave the transform as it was.
    auto shape = [](Node* n) {
        n->setPosition(20, 10);
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setContentSize(Size(40, 20));
        n->setScale(2);
        n->setRotation(10);
    };
    for (const Change& change : changes) {
        Node* used = Node::create();
        shape(used);
        // Asking for the transform here is the point of the test: a result stored now must not
        // survive the change below. The fresh node goes through the same setters without this
        // earlier call, so its transform serves as the reference.
        const engine::AffineTransform before = used->nodeToParentTransform();
        change.apply(used);
        Node* fresh = Node::create(); // never asked before the change
        shape(fresh);
        change.apply(fresh);
        // Guards against an empty check: a change with no effect would let the comparison below
        // pass even with a stale transform.
        EXPECT_FALSE(fresh->nodeToParentTransform() == before) << change.what << " changes nothing";
        EXPECT_TRUE(used->nodeToParentTransform() == fresh->nodeToParentTransform()) << change.what;
    }
}

TEST_F(NodeTest, PlainNodesDrawNothingButTheirChildrenDrawWhereTheyAre) {
    Node* holder = Node::create();
    holder->setPosition(100, 50);
    scene->addChild(holder);
    scene->addChild(Node::create());
    step();
    // The reference is held across steps, so each check below reads the list as the latest frame
    // left it.
    const auto& list = director.getDrawList();
    EXPECT_TRUE(list.getCommands().empty());

    engine::LayerColor* box = engine::LayerColor::create(engine::Color4B(9, 0, 0, 255), 10, 10);
    holder->addChild(box);
    step();
    ASSERT_EQ(list.getCommands().size(), 1u);
    EXPECT_EQ(list.getVertices()[list.getCommands()[0].firstVertex].position, Vec2(100, 50));
    // Only the holder moves; the box's own position is untouched, so its vertices must follow the
    // parent's transform.
    holder->setPosition(130, 60);
    step();
    ASSERT_EQ(list.getCommands().size(), 1u);
    EXPECT_EQ(list.getVertices()[list.getCommands()[0].firstVertex].position, Vec2(130, 60));
    holder->removeChild(box);
    step();
    EXPECT_TRUE(list.getCommands().empty());
}

TEST_F(NodeTest, LayersIgnoreTheAnchorForPosition) {
    engine::Layer* layer = engine::Layer::create();
    layer->setContentSize(Size(200, 100));
    layer->setPosition(10, 20);
    scene->addChild(layer);
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20));
    layer->ignoreAnchorPointForPosition(false);
    // The default anchor is the middle of the 200 x 100 layer, so honouring it shifts the local
    // origin by (-100, -50).
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10 - 100, 20 - 50));
    // Scale still happens about the anchor.
    layer->ignoreAnchorPointForPosition(true);
    layer->setScale(0.5f);
    // The anchor point (100, 50) lies at (10 + 100, 20 + 50) and stays there whatever the scale.
    expectNear(layer->convertToWorldSpace(Vec2(100, 50)), Vec2(110, 70));
}

TEST_F(NodeTest, OpacityCascadesOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    // Enabling the cascade updates children that already exist: 128 * 128 / 255 is about 64.25,
    // shown as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setColor({255, 0, 128});
    parent->setCascadeColorEnabled(true);
    child->setColor({128, 255, 255});
    // Channels multiply separately: 255 * 128 / 255 = 128, 0 * 255 / 255 = 0 and 128 * 255 / 255 =
    // 128.
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(128, 0, 128));
}

TEST_F(NodeTest, ClassNameIsTheDynamicType) {
    EXPECT_EQ(engine::Layer::create()->getClassName(), "engine::Layer");
}

} // namespace

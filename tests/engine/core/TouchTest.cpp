/*
 * Sends hand-made touches to the touch dispatcher and compares the order in which layers log them.
 * The fixture's add() makes a layer with a chosen priority, swallow flag and claim answer, then
 * puts it in the scene; tap() plays one whole touch. What a layer answers to the began call
 * decides whether it hears the rest of that touch, and the shared log shows both who was called
 * and when.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A layer registered at a chosen priority that logs what it receives.
class ProbeLayer : public Layer {
public:
    static ProbeLayer* create(std::vector<std::string>* log, std::string name, int priority, bool swallows,
                              bool claims) {
        auto* l = new ProbeLayer(log, std::move(name), priority, swallows, claims);
        l->init();
        l->autorelease();
        return l;
    }
    void registerWithTouchDispatcher() override {
        Director::current()->getTouchDispatcher().addTargetedDelegate(this, priority, swallows);
    }
    bool onTouchBegan(Touch*) override {
        log->push_back(name + " began");
        // Runs in the middle of dispatch, before the claim is answered, so a test can add or
        // remove layers while the dispatcher is still going through its handlers.
        if (onBegan) {
            onBegan();
        }
        return claims;
    }
    void onTouchMoved(Touch*) override { log->push_back(name + " moved"); }
    void onTouchEnded(Touch*) override { log->push_back(name + " ended"); }
    void onTouchCancelled(Touch*) override { log->push_back(name + " cancelled"); }
    std::function<void()> onBegan;

private:
    ProbeLayer(std::vector<std::string>* l, std::string n, int p, bool s, bool c)
        : log(l), name(std::move(n)), priority(p), swallows(s), claims(c) {}
    // Borrowed from the fixture, so calls to different layers end up in one sequence.
    std::vector<std::string>* log;
    std::string name;
    int priority;
    bool swallows;
    bool claims;
};

class TouchTest : public EngineFixture {
protected:
    ProbeLayer* add(const std::string& name, int priority, bool swallows, bool claims) {
        ProbeLayer* l = ProbeLayer::create(&log, name, priority, swallows, claims);
        l->setTouchEnabled(true);
        scene->addChild(l);
        return l;
    }
    void tap() {
        auto& d = director.getTouchDispatcher();
        // The id 1 ties the three calls together as one touch.
        d.touchBegan(1, Vec2(10, 10));
        d.touchMoved(1, Vec2(12, 10));
        d.touchEnded(1, Vec2(12, 10));
    }
    std::vector<std::string> log;
};

// Nobody claims, so no moved or ended follows. Priority -10 goes before 0, and second0 goes before
// first0 because it was added later.
TEST_F(TouchTest, LowerPriorityFirstThenMostRecentAmongEquals) {
    add("first0", 0, false, false);
    add("minus", -10, false, false);
    add("second0", 0, false, false);
    tap();
    std::vector<std::string> expected{"minus began", "second0 began", "first0 began"};
    EXPECT_EQ(log, expected);
}

// The popup is asked first at -128. As it both claims and swallows, the layer below does not even
// get a began, though it would have claimed.
TEST_F(TouchTest, SwallowingClaimerHidesTheTouchAndGetsItsEnd) {
    add("below", 0, false, true);
    add("popup", -128, true, true);
    tap();
    std::vector<std::string> expected{"popup began", "popup moved", "popup ended"};
    EXPECT_EQ(log, expected);
}

// Without swallowing, a claim does not stop the later layers from being asked. c is asked too, but
// refuses and hears nothing more.
TEST_F(TouchTest, NonSwallowingClaimersAllFollowTheTouch) {
    add("a", 0, false, true);
    add("b", 5, false, true);
    add("c", 9, false, false);
    tap();
    std::vector<std::string> expected{"a began", "b began", "c began", "a moved", "b moved", "a ended", "b ended"};
    EXPECT_EQ(log, expected);
}

TEST_F(TouchTest, HandlerRemovedDuringDispatchIsNotCalledAgain) {
    ProbeLayer* victim = add("victim", 5, false, true);
    ProbeLayer* killer = add("killer", 0, false, false);
    killer->onBegan = [&] { victim->removeFromParentAndCleanup(true); };
    ProbeLayer* late = nullptr;
    killer->onBegan = [&, victim] {
        victim->removeFromParentAndCleanup(true);
        // late is captured by reference and outlives both taps, so the second tap finds it set and
        // adds no second layer.
        if (!late) {
            late = add("late", -5, false, false); // joins from the next touch
        }
    };
    tap();
    tap();
    // In the first tap victim is gone before its turn at 5, and late stays out. In the second,
    // late at -5 comes before killer at 0.
    std::vector<std::string> expected{"killer began", "late began", "killer began"};
    EXPECT_EQ(log, expected);
}

TEST_F(TouchTest, LeavingTheSceneUnregistersAndCancelsNothingForOthers) {
    ProbeLayer* a = add("a", 0, true, true);
    director.getTouchDispatcher().touchBegan(1, Vec2(1, 1));
    // The claimer leaves between began and ended, so it must get neither an ended nor a cancelled
    // call.
    a->removeFromParentAndCleanup(true);
    director.getTouchDispatcher().touchEnded(1, Vec2(1, 1));
    std::vector<std::string> expected{"a began"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(director.getTouchDispatcher().orderedDelegates().empty());
}

TEST_F(TouchTest, FramePixelsConvertThroughTheNoBorderScale) {
    // A 2272x1280 frame shows the 1136x640 design area at scale 2.
    director.getOpenGLView().setFrameSize(2272, 1280);
    add("a", 0, true, true);
    Vec2 seen;
    auto& view = director.getOpenGLView();
    // Frame y runs down from the top and world y runs up: 1180 from the top is 100 from the
    // bottom, and halved that is 50. x is 200 / 2 = 100.
    seen = view.convertFramePointToWorld(Vec2(200, 1280 - 100));
    EXPECT_EQ(seen, Vec2(100, 50));
}

} // namespace

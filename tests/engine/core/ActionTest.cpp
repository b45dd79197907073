/*
 * Runs engine actions on nodes in a live scene and checks what they leave behind. A typical test
 * adds a node, starts actions on it, advances frames with step and then reads the node's
 * properties, a counter or a log. Sixty frames make one second, so a duration of 0.5 s is 30
 * steps. The later tests turn to the order in which targets and their actions are stepped,
 * including callbacks that remove nodes, stop actions or start new ones in the middle of a frame.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/actions/BezierBy.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Boxed.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes its name into a log at every step; runs for a second unless told otherwise.
class Probe : public ActionInterval {
public:
    // The probe is autoreleased, so it has to be handed to runAction before the pool drains. The
    // log is borrowed and must outlive any step that can still reach the probe.
    static Probe* create(std::vector<std::string>* log, std::string name, float duration = 1) {
        auto* probe = new Probe(log, std::move(name), duration);
        probe->autorelease();
        return probe;
    }
    // Progress is ignored: each update adds one entry, so the order of names is the order in which
    // the actions were stepped.
    void update(float) override { log->push_back(name); }

private:
    Probe(std::vector<std::string>* l, std::string n, float d) : ActionInterval(d), log(l), name(std::move(n)) {}
    std::vector<std::string>* log;
    std::string name;
};

class ActionTest : public EngineFixture {
protected:
    // The node goes straight into the running scene because actions of a node off the scene do not
    // advance. The scene then keeps it alive; the tests hold only a plain pointer.
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    uint64_t frame() const { return director.getTotalFrames(); }
};

TEST_F(ActionTest, DelayThenCallbackArrivesAfterExactlyItsDuration) {
    Node* n = addNode();
    uint64_t start = frame();
    uint64_t calledAt = 0;
    Node* calledWith = nullptr;
    n->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncN::create([&](Node* sender) {
                                       calledAt = frame() + 1; // the frame being stepped
                                       calledWith = sender;
                                   })}));
    // Five steps cover 5/60 s of the 6/60 s delay, so nothing may have been called yet. The sixth
    // both ends the delay and makes the call, in the same frame.
    step(5);
    EXPECT_EQ(calledAt, 0u);
    step(1);
    EXPECT_EQ(calledAt, start + 6);
    EXPECT_EQ(calledWith, n);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, IntervalActionsInterpolateAndLandExactly) {
    Node* n = addNode();
    n->setPosition(10, 10);
    n->runAction(MoveTo::create(0.5f, Vec2(40, 70)));
    n->runAction(RotateBy::create(0.5f, 90));
    n->runAction(ScaleTo::create(0.5f, 3, 5));
    // Half of the 30 frames: x is 10 + (40 - 10) / 2 = 25 and the rotation 90 / 2 = 45.
    step(15);
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(n->getRotation(), 45, 1e-3);
    step(15);
    EXPECT_EQ(n->getPosition(), Vec2(40, 70));
    EXPECT_FLOAT_EQ(n->getRotation(), 90);
    EXPECT_FLOAT_EQ(n->getScaleX(), 3);
    EXPECT_FLOAT_EQ(n->getScaleY(), 5);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ZeroDurationActionsCompleteAtTheirFirstStep) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Sequence::create({MoveBy::create(0, Vec2(5, 0)), DelayTime::create(0),
                                   CallFunc::create([&] { ++calls; })}));
    // A single frame has to carry the sequence through both zero-length parts and on to the
    // callback; the three frames after it show that a finished sequence does not call again.
    step(1);
    EXPECT_EQ(n->getPositionX(), 5);
    EXPECT_EQ(calls, 1);
    step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, RepeatAndRepeatForeverKeepTheirRhythm) {
    Node* n = addNode();
    int repeats = 0;
    n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++repeats; })}), 3));
    int loops = 0;
    Node* m = addNode();
    m->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.3f, Vec2(10, 0)), MoveBy::create(0.3f, Vec2(-10, 0)),
                          CallFunc::create([&] { ++loops; })})));
    // Three repeats of 15 frames end at frame 45, and the rest of the 360 frames show that Repeat
    // then stops. The looping sequence takes 18 + 18 = 36 frames, so its tenth cycle ends on the
    // very last frame and one lost frame would leave loops at 9.
    step(60 * 6);
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(loops, 10); // 6 s of 0.6 s cycles, no drift
    EXPECT_NEAR(m->getPositionX(), 0, 1e-3);
}

TEST_F(ActionTest, ReversedBezierAndMovesComeBackToTheStart) {
    Node* n = addNode();
    n->setPosition(100, 100);
    BezierConfig path{Vec2(20, 10), Vec2(20, 10), Vec2(10, -10)};
    auto* there = BezierBy::create(0.4f, path);
    // The reverse undoes the whole displacement: 24 frames lead to (100 + 20, 100 + 10), the next
    // 24 back to (100, 100).
    n->runAction(Sequence::create({there, there->reverse()}));
    step(24);
    EXPECT_NEAR(n->getPositionX(), 120, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 110, 1e-3);
    step(24);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 100, 1e-3);

    auto* jump = JumpBy::create(0.5f, Vec2(30, 0), 20, 2);
    n->runAction(Sequence::create({jump, jump->reverse()}));
    step(60);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 100, 1e-3);
}

TEST_F(ActionTest, SpawnRunsPartsTogetherAndEasesShapeProgress) {
    Node* n = addNode();
    n->runAction(Spawn::create({MoveBy::create(1, Vec2(100, 0)), FadeOut::create(0.5f)}));
    Node* e = addNode();
    e->runAction(EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2));
    Node* o = addNode();
    o->runAction(EaseOut::create(MoveBy::create(1, Vec2(100, 0)), 2));
    // At frame 30 the fade is complete while the move is only half done: the parts share a start,
    // not an end.
    step(30);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(e->getPositionX(), 25, 1e-2);     // 0.5^2
    EXPECT_NEAR(o->getPositionX(), 70.711, 1e-2); // 0.5^(1/2)
    step(30);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(e->getPositionX(), 100, 1e-3);
}

TEST_F(ActionTest, TagsStopTheRightAction) {
    Node* n = addNode();
    Action* a = n->runAction(MoveBy::create(1, Vec2(60, 0)));
    a->setTag(7);
    n->runAction(RotateBy::create(1, 60));
    EXPECT_EQ(n->getActionByTag(7), a);
    step(30);
    // After 30 frames at one unit each, x stays at 30; the rotation was not given this tag and
    // runs on to 60.
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    step(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(n->getRotation(), 60, 1e-3);
}

TEST_F(ActionTest, CallbackRemovingItsOwnNodeEndsTheSequenceSafely) {
    Node* n = addNode();
    int after = 0;
    n->runAction(Sequence::create({DelayTime::create(0.05f), CallFuncN::create([](Node* self) {
                                       self->removeFromParentAndCleanup(true);
                                   }),
                                   CallFunc::create([&] { ++after; })}));
    // The callback fires in the third frame. The test holds no reference to the node, so n may be
    // gone from then on and the checks use only the counter and the scene.
    step(10);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, CallbackStoppingAllActionsOfItsNodeIsSafe) {
    Node* n = addNode();
    int ran = 0;
    n->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.1f), CallFuncN::create([&](Node* self) {
             ++ran;
             // This also stops the RepeatForever that is running the callback, so ran stays at 1.
             // The new move has to be started after the stop, or it would be stopped too.
             self->stopAllActions();
             self->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
         })})));
    n->runAction(MoveBy::create(1, Vec2(0, 60)));
    step(30);
    EXPECT_EQ(ran, 1);
    EXPECT_NEAR(n->getPositionX(), 6, 1e-3);
    // Stopped with the others in the sixth frame, before its own sixth step.
    EXPECT_NEAR(n->getPositionY(), 5, 1e-3);
}

TEST_F(ActionTest, ObjectCallbacksReceiveTheirRetainedArgument) {
    Node* n = addNode();
    int got = 0;
    n->runAction(Sequence::create(
        {DelayTime::create(0.1f),
         CallFuncO::create([&](Ref* o) { got = static_cast<Integer*>(o)->getValue(); }, Integer::create(42))}));
    step(10); // the pool drained long before the callback: the action kept the argument
    EXPECT_EQ(got, 42);
}

TEST_F(ActionTest, ActionsStartedDuringAFrameAreFirstSteppedByTheNext) {
    std::vector<std::string> log;
    Node* early = addNode(); // stepped before the starter
    Node* starter = addNode();
    Node* late = addNode(); // stepped after the starter
    Node* idle = addNode(); // no actions yet
    early->runAction(Probe::create(&log, "early"));
    // The starter's only action ends in this very step, yet starter+ keeps the target's place
    // between early and late. The idle node becomes a target only now and so comes last.
    starter->runAction(CallFunc::create([&] {
        early->runAction(Probe::create(&log, "early+"));
        starter->runAction(Probe::create(&log, "starter+"));
        late->runAction(Probe::create(&log, "late+"));
        idle->runAction(Probe::create(&log, "idle+"));
    }));
    late->runAction(Probe::create(&log, "late"));
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late"}));
    for (int frame = 0; frame < 2; ++frame) {
        log.clear();
        step(1);
        EXPECT_EQ(log, (std::vector<std::string>{"early", "early+", "starter+", "late", "late+", "idle+"}));
    }
}

TEST_F(ActionTest, TargetsStepInFirstActionOrderAsActionsFinishAndAreRemoved) {
    std::vector<std::string> log;
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    Action* a1 = a->runAction(Probe::create(&log, "a1"));
    b->runAction(Probe::create(&log, "b1", 2 / 60.0f)); // done at its second step
    c->runAction(Probe::create(&log, "c1"));
    a->runAction(Probe::create(&log, "a2"));
    a->runAction(Probe::create(&log, "a3", 1 / 60.0f));
    // Steps are grouped by target, so a2 and a3 run before b1 although they were started after it.
    // a3 lasts one frame and is missing from the next log.
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "c1"}));
    log.clear();
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b1", "c1"}));
    // b's entry went with its last action, so b now comes after c; a keeps its place.
    b->runAction(Probe::create(&log, "b2"));
    a->stopAction(a1);
    log.clear();
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "c1", "b2"}));
    // Removed from inside a step: the later target is not stepped again, the earlier one was.
    a->runAction(CallFunc::create([&] {
        c->removeFromParentAndCleanup(true);
        b->stopAllActions();
    }));
    log.clear();
    step(1);
    // The callback was started after a2, so a2 logs first; b and c are then taken out before their
    // turn comes.
    EXPECT_EQ(log, (std::vector<std::string>{"a2"}));
    log.clear();
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a2"}));
}

TEST_F(ActionTest, PausedTargetHoldsItsActionsAndNewOnesOnAnIdleTargetRun) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    step(30);
    n->pauseSchedulerAndActions();
    // The paused frames must add nothing, and the move must go on from x = 30 afterwards instead
    // of jumping ahead.
    step(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    n->resumeSchedulerAndActions();
    step(30);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);

    // Pausing applies to the actions a node has; an idle node's next action runs.
    Node* idle = addNode();
    idle->pauseSchedulerAndActions();
    idle->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    step(30);
    EXPECT_NEAR(idle->getPositionX(), 30, 1e-3);
}

} // namespace

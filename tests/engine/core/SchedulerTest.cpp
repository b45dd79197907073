#include "tests/engine/EngineFixture.h"

#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

#include <string>
#include <vector>

using engine::Node;

namespace {

// A node whose scheduled callbacks record the frame they ran in.
class TimerNode : public Node {
public:
    static TimerNode* create(engine::Director* d) {
        auto* n = new TimerNode(d);
        n->init();
        n->autorelease();
        return n;
    }
    void tick(float) { ticks.push_back(director->getTotalFrames() + 1); } // the frame being stepped
    void tickAndStop(float) {
        ticks.push_back(director->getTotalFrames() + 1);
        unschedule(&TimerNode::tickAndStop);
    }
    void removeSelf(float) {
        ticks.push_back(director->getTotalFrames() + 1);
        removeFromParentAndCleanup(true);
    }
    void update(float) override { updates.push_back(director->getTotalFrames() + 1); }

    std::vector<uint64_t> ticks;
    std::vector<uint64_t> updates;

private:
    explicit TimerNode(engine::Director* d) : director(d) {}
    engine::Director* director;
};

class SchedulerTest : public EngineFixture {
protected:
    TimerNode* addTimerNode() {
        TimerNode* n = TimerNode::create(&director);
        scene->addChild(n);
        return n;
    }
    uint64_t frame() const { return director.getTotalFrames(); }
};

TEST_F(SchedulerTest, OneSecondTimerFiresEverySixtyStepsWithoutDrift) {
    TimerNode* n = addTimerNode();
    uint64_t start = frame();
    n->schedule(&TimerNode::tick, 1.0f);
    step(59);
    EXPECT_TRUE(n->ticks.empty());
    step(1);
    ASSERT_EQ(n->ticks.size(), 1u);
    EXPECT_EQ(n->ticks[0], start + 60);
    step(60 * 99);
    ASSERT_EQ(n->ticks.size(), 100u);
    EXPECT_EQ(n->ticks.back(), start + 6000);
}

TEST_F(SchedulerTest, DelayRepeatAndOnceCountCalls) {
    TimerNode* n = addTimerNode();
    uint64_t start = frame();
    n->schedule(&TimerNode::tick, 0.5f, 2, 1.0f); // at 1.0, 1.5, 2.0 s
    step(240);
    std::vector<uint64_t> expected{start + 60, start + 90, start + 120};
    EXPECT_EQ(n->ticks, expected);

    TimerNode* once = addTimerNode();
    start = frame();
    once->scheduleOnce(&TimerNode::tick, 0.25f);
    step(120);
    expected = {start + 15};
    EXPECT_EQ(once->ticks, expected);
    EXPECT_FALSE(once->isScheduled(&TimerNode::tick));
}

TEST_F(SchedulerTest, NegativeDelayAndZeroIntervalRunEveryFrame) {
    TimerNode* n = addTimerNode();
    uint64_t start = frame();
    n->schedule(&TimerNode::tick, 0, engine::kRepeatForever, -3.0f);
    step(3);
    std::vector<uint64_t> expected{start + 1, start + 2, start + 3};
    EXPECT_EQ(n->ticks, expected);
}

TEST_F(SchedulerTest, PauseStopsTimersAndUpdatesUntilResumed) {
    TimerNode* n = addTimerNode();
    n->schedule(&TimerNode::tick, 0);
    n->scheduleUpdate();
    step(2);
    n->pauseSchedulerAndActions();
    step(5);
    EXPECT_EQ(n->ticks.size(), 2u);
    EXPECT_EQ(n->updates.size(), 2u);
    n->resumeSchedulerAndActions();
    step(1);
    EXPECT_EQ(n->ticks.size(), 3u);
    EXPECT_EQ(n->updates.size(), 3u);
}

TEST_F(SchedulerTest, NodeOffSceneDoesNotTick) {
    engine::RefPtr<TimerNode> n(TimerNode::create(&director));
    n->schedule(&TimerNode::tick, 0);
    step(3);
    EXPECT_TRUE(n->ticks.empty());
    scene->addChild(n);
    step(1);
    EXPECT_EQ(n->ticks.size(), 1u);
    n->removeFromParentAndCleanup(true);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesOrRemoveTheirNode) {
    TimerNode* a = addTimerNode();
    a->schedule(&TimerNode::tickAndStop, 0);
    TimerNode* b = addTimerNode();
    b->retain();
    b->schedule(&TimerNode::removeSelf, 0);
    b->schedule(&TimerNode::tick, 0); // never runs: the first callback cleans the node up
    step(5);
    EXPECT_EQ(a->ticks.size(), 1u);
    EXPECT_EQ(b->ticks.size(), 1u);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_FALSE(b->isScheduled(&TimerNode::tick));
    b->release();
}

TEST_F(SchedulerTest, UpdateRegisteringAnEarlierOneRunsOnceAndTheNewcomerStartsNextStep) {
    engine::Scheduler& scheduler = director.getScheduler();
    TimerNode* first = addTimerNode(); // registered from inside, at a lower priority: it goes first
    TimerNode* second = addTimerNode();
    uint64_t start = frame();
    scheduler.scheduleUpdate(second, 5, false, [&](float) {
        second->updates.push_back(frame() + 1);
        scheduler.scheduleUpdate(first, 0, false, [&](float) { first->updates.push_back(frame() + 1); });
    });
    step(2);
    EXPECT_EQ(second->updates, (std::vector<uint64_t>{start + 1, start + 2}));
    EXPECT_EQ(first->updates, (std::vector<uint64_t>{start + 2}));
}

TEST_F(SchedulerTest, DestroyedNodeLeavesNoTimerBehind) {
    {
        engine::AutoreleasePool local;
        TimerNode* n = TimerNode::create(&director);
        n->schedule(&TimerNode::tick, 0);
    }
    step(3); // would touch freed memory under the sanitizer if a timer survived
    SUCCEED();
}

// Several targets with an update callback (at mixed priorities) and a timer each, writing one
// shared log of who ran, so a test sees both which callbacks ran and in what order.
class SchedulerTargetsTest : public SchedulerTest {
protected:
    void SetUp() override {
        SchedulerTest::SetUp();
        engine::Scheduler& scheduler = director.getScheduler();
        const int priorities[] = {3, -1, 3, 0};
        for (int i = 0; i < 4; ++i) {
            TimerNode* n = addTimerNode();
            nodes.push_back(n);
            const std::string name(1, static_cast<char>('a' + i));
            scheduler.scheduleUpdate(n, priorities[i], false, [this, name](float) { log += "u" + name + " "; });
            scheduler.schedule(n, 1, [this, name](float) { log += "t" + name + " "; }, 0, engine::kRepeatForever, 0,
                               false);
        }
    }
    std::string stepLog() {
        log.clear();
        step(1);
        return log;
    }

    std::vector<TimerNode*> nodes;
    std::string log;
};

TEST_F(SchedulerTargetsTest, PausingOneTargetLeavesTheOthersAndTheirOrderAlone) {
    engine::Scheduler& scheduler = director.getScheduler();
    const std::string all = "ub ud ua uc ta tb tc td ";
    EXPECT_EQ(stepLog(), all);

    scheduler.pauseTarget(nodes[2]);
    EXPECT_TRUE(scheduler.isTargetPaused(nodes[2]));
    EXPECT_FALSE(scheduler.isTargetPaused(nodes[0]));
    EXPECT_EQ(stepLog(), "ub ud ua ta tb td ");
    scheduler.pauseTarget(nodes[1]);
    EXPECT_EQ(stepLog(), "ud ua ta td ");
    // Resumed targets come back in their old places, not at the end.
    scheduler.resumeTarget(nodes[2]);
    EXPECT_EQ(stepLog(), "ud ua uc ta tc td ");
    scheduler.resumeTarget(nodes[1]);
    EXPECT_EQ(stepLog(), all);
    // Resuming a target that is not paused, or one the scheduler never saw, changes nothing.
    scheduler.resumeTarget(nodes[0]);
    engine::RefPtr<TimerNode> stranger(TimerNode::create(&director));
    scheduler.pauseTarget(stranger.get());
    scheduler.resumeTarget(stranger.get());
    EXPECT_FALSE(scheduler.isTargetPaused(stranger.get()));
    EXPECT_EQ(stepLog(), all);
}

TEST_F(SchedulerTargetsTest, TargetRemovedWhilePausedLeavesNothingBehind) {
    engine::Scheduler& scheduler = director.getScheduler();
    engine::RefPtr<TimerNode> kept(nodes[1]);
    scheduler.pauseTarget(nodes[1]);
    scheduler.unscheduleAllForTarget(nodes[1]);
    EXPECT_FALSE(scheduler.isTargetPaused(nodes[1]));
    EXPECT_EQ(stepLog(), "ud ua uc ta tc td ");
    // Scheduled again, it starts unpaused at the end of its priority and of the timers.
    scheduler.scheduleUpdate(nodes[1], 0, false, [this](float) { log += "ub2 "; });
    scheduler.schedule(nodes[1], 1, [this](float) { log += "tb2 "; }, 0, engine::kRepeatForever, 0, false);
    EXPECT_EQ(stepLog(), "ud ub2 ua uc ta tc td tb2 ");

    // A paused node taken off the scene and destroyed: the others run on, in order.
    scheduler.pauseTarget(nodes[3]);
    nodes[3]->removeFromParentAndCleanup(true);
    EXPECT_EQ(stepLog(), "ub2 ua uc ta tc tb2 ");
    // Removed from inside a step while paused: the rest of that step is unchanged.
    scheduler.pauseTarget(nodes[0]);
    scheduler.scheduleUpdate(nodes[2], 0, false, nullptr); // one update per target: ignored
    scheduler.schedule(nodes[2], 2, [this](float) { director.getScheduler().unscheduleAllForTarget(nodes[0]); }, 0,
                       engine::kRepeatForever, 0, false);
    EXPECT_EQ(stepLog(), "ub2 uc tc tb2 ");
    scheduler.resumeTarget(nodes[0]);
    EXPECT_EQ(stepLog(), "ub2 uc tc tb2 ");
}

} // namespace

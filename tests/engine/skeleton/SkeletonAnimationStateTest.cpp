#include "engine/skeleton/SkeletonAnimationState.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/SkeletonPose.h"

#include "tests/engine/skeleton/SkeletonFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::SkeletonAnimationState;
using engine::SkeletonData;
using engine::SkeletonPose;
using skeletontest::LogCapture;

namespace {

struct Completed {
    int track;
    std::string name;
    int loops;
    bool operator==(const Completed& o) const {
        return track == o.track && name == o.name && loops == o.loops;
    }
};

std::ostream& operator<<(std::ostream& out, const Completed& c) {
    return out << "{" << c.track << ", " << c.name << ", " << c.loops << "}";
}

class SkeletonAnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = SkeletonData::load(skeletontest::kJson, skeletontest::kAtlas, "fixture.json");
        ASSERT_NE(data, nullptr);
        pose = std::make_unique<SkeletonPose>(data);
        state = std::make_unique<SkeletonAnimationState>(data);
        state->setCompletionListener(0, [this](int track, const std::string& name, int loops) {
            completed.push_back({track, name, loops});
        });
    }
    // One frame as the skeleton node runs it.
    void step(float dt) {
        state->update(dt);
        state->apply(*pose);
        pose->updateWorldTransform();
    }
    float rotation(const char* bone) { return pose->findBone(bone)->rotation; }

    engine::AutoreleasePool pool;
    SkeletonData* data = nullptr;
    std::unique_ptr<SkeletonPose> pose;
    std::unique_ptr<SkeletonAnimationState> state;
    std::vector<Completed> completed;
};

TEST_F(SkeletonAnimationStateTest, KeyframesInterpolateLinearlyAndHoldAtTheEnds) {
    const engine::SkeletonAnimation* walk = data->findAnimation("walk");
    const engine::SkeletonAnimation* freeze = data->findAnimation("freeze");
    const struct {
        float time;
        float bodyRotation, bodyX, bodyY; // walk, played once
        float aim;                        // freeze's stepped top_wrapper key
        uint8_t headRed;                  // freeze's head colour, 0x80 → 0x00 over 0.4 s
        const char* effect;               // freeze's effect attachment
    } cases[] = {
        {0, 0, 0, 30, 0, 128, nullptr},
        {0.1f, 4, 1, 30 - 0.4f, 0, 96, nullptr},
        {0.25f, 10, 2.5f, 30 - 1, 0, 48, "spark"},
        {0.5f, 20, 5, 30 - 2, 0, 0, "spark"},
        {0.75f, 10, 7.5f, 30 - 3, 0, 0, nullptr},
        {0.8f, 8, 8, 30 - 3.2f, 30, 0, nullptr},
        {1, 0, 10, 30 - 4, 30, 0, nullptr},
        {5, 0, 10, 30 - 4, 30, 0, nullptr}, // past the end: the last pose holds
    };
    for (const auto& c : cases) {
        pose->setToSetupPose();
        walk->apply(*pose, c.time, false);
        freeze->apply(*pose, c.time, false);
        EXPECT_NEAR(rotation("body"), c.bodyRotation, 1e-4) << c.time;
        EXPECT_NEAR(pose->findBone("body")->x, c.bodyX, 1e-4) << c.time;
        EXPECT_NEAR(pose->findBone("body")->y, c.bodyY, 1e-4) << c.time;
        EXPECT_NEAR(rotation("top_wrapper"), c.aim, 1e-4) << c.time;
        const SkeletonPose::Slot* head = pose->findSlot("head");
        EXPECT_NEAR(head->color.r, c.headRed, 1) << c.time;
        EXPECT_EQ(head->color.b, 255) << c.time;
        EXPECT_EQ(head->attachment->name, "head_ice") << c.time;
        const SkeletonPose::Slot* effect = pose->findSlot("effect");
        if (c.effect) {
            ASSERT_NE(effect->attachment, nullptr) << c.time;
            EXPECT_EQ(effect->attachment->name, c.effect) << c.time;
        } else {
            EXPECT_EQ(effect->attachment, nullptr) << c.time;
        }
    }
    // Scale keys multiply the set-up scale.
    data->findAnimation("attack")->apply(*pose, 0.25f, false);
    EXPECT_FLOAT_EQ(pose->findBone("arm")->scaleX, 1.5f);
    EXPECT_FLOAT_EQ(pose->findBone("arm")->scaleY, 0.75f);
    EXPECT_FLOAT_EQ(rotation("arm"), -20);
}

TEST_F(SkeletonAnimationStateTest, LoopWrapsTimeAndReportsEachLoop) {
    ASSERT_TRUE(state->setAnimation(0, "walk", true));
    EXPECT_EQ(state->getCurrentAnimationName(0), "walk");
    step(0.75f);
    EXPECT_FLOAT_EQ(rotation("body"), 10);
    EXPECT_TRUE(completed.empty());
    step(0.5f); // 1.25 s: the second loop, a quarter in
    EXPECT_FLOAT_EQ(rotation("body"), 10);
    EXPECT_FLOAT_EQ(pose->findBone("body")->x, 2.5f);
    EXPECT_EQ(completed, (std::vector<Completed>{{0, "walk", 1}}));
    step(1);
    EXPECT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed.back().loops, 2);
    EXPECT_TRUE(state->isPlaying(0));
    EXPECT_EQ(state->getCurrentAnimationName(0), "walk");
}

TEST_F(SkeletonAnimationStateTest, SinglePlayHoldsItsLastPoseAndReportsOnce) {
    ASSERT_TRUE(state->setAnimation(0, "attack", false));
    step(0.25f);
    EXPECT_TRUE(state->isPlaying(0));
    EXPECT_TRUE(completed.empty());
    step(0.5f);
    EXPECT_FLOAT_EQ(rotation("arm"), -40);
    EXPECT_FLOAT_EQ(pose->findBone("arm")->scaleX, 2);
    EXPECT_EQ(completed, (std::vector<Completed>{{0, "attack", 1}}));
    step(1);
    step(1);
    EXPECT_FLOAT_EQ(rotation("arm"), -40);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_FALSE(state->isPlaying(0));
    EXPECT_EQ(state->getCurrentAnimationName(0), "attack");

    // An animation without keys completes at the first update.
    ASSERT_TRUE(state->setAnimation(0, "idle", false));
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(completed.back(), (Completed{0, "idle", 1}));
    EXPECT_EQ(completed.size(), 2u);
}

TEST_F(SkeletonAnimationStateTest, QueuedAnimationStartsWhenTheCurrentOneEnds) {
    ASSERT_TRUE(state->setAnimation(0, "attack", false));
    ASSERT_TRUE(state->addAnimation(0, "walk", true, 0));
    step(0.25f);
    EXPECT_EQ(state->getCurrentAnimationName(0), "attack");
    step(0.5f); // attack ends at 0.5; the 0.25 s past it belong to walk
    EXPECT_EQ(state->getCurrentAnimationName(0), "walk");
    EXPECT_FLOAT_EQ(state->getTrackTime(0), 0.25f);
    EXPECT_FLOAT_EQ(rotation("body"), 10);
    EXPECT_EQ(completed, (std::vector<Completed>{{0, "attack", 1}}));

    // Behind a loop, a queued entry waits for the loop in progress to finish; with a delay it
    // starts that long after the entry before it started.
    ASSERT_TRUE(state->addAnimation(0, "attack", false, 0));
    ASSERT_TRUE(state->addAnimation(0, "freeze", false, 0.375f));
    step(0.5f); // walk at 0.75
    EXPECT_EQ(state->getCurrentAnimationName(0), "walk");
    step(0.5f); // walk would be at 1.25: attack took over at 1.0
    EXPECT_EQ(state->getCurrentAnimationName(0), "attack");
    EXPECT_FLOAT_EQ(state->getTrackTime(0), 0.25f);
    step(0.25f);
    EXPECT_EQ(state->getCurrentAnimationName(0), "freeze"); // 0.375 s after attack started
    EXPECT_FLOAT_EQ(state->getTrackTime(0), 0.125f);

    // setAnimation drops whatever was queued.
    ASSERT_TRUE(state->addAnimation(0, "walk", true, 0));
    ASSERT_TRUE(state->setAnimation(0, "attack", false));
    step(2);
    EXPECT_EQ(state->getCurrentAnimationName(0), "attack");

    // Queued behind a single play that ended long ago: it starts at the next update, from its
    // beginning, not part-way through.
    ASSERT_TRUE(state->addAnimation(0, "walk", true, 0));
    step(0.25f);
    EXPECT_EQ(state->getCurrentAnimationName(0), "walk");
    EXPECT_FLOAT_EQ(state->getTrackTime(0), 0.25f);

    // On an empty track a queued animation starts at once.
    ASSERT_TRUE(state->addAnimation(1, "idle", false, 3));
    EXPECT_EQ(state->getCurrentAnimationName(1), "idle");
}

TEST_F(SkeletonAnimationStateTest, MixingHalfwayGivesTheAverage) {
    ASSERT_TRUE(state->setAnimation(0, "walk", true));
    step(0.5f);
    state->setMix("walk", "attack", 0.5f);
    EXPECT_FLOAT_EQ(state->getMix("walk", "attack"), 0.5f);
    EXPECT_FLOAT_EQ(state->getMix("attack", "walk"), 0); // pairs are one-way
    ASSERT_TRUE(state->setAnimation(0, "attack", false));
    step(0.25f);
    // Walk at 0.75 s turns the body 10°, attack 40° throughout: halfway through the mix, 25°.
    EXPECT_FLOAT_EQ(rotation("body"), 25);
    // The arm: walk leaves it at set-up (0°), attack at 0.25 s turns it −20°: halfway, −10°.
    EXPECT_FLOAT_EQ(rotation("arm"), -10);
    step(0.25f);
    EXPECT_FLOAT_EQ(rotation("body"), 40); // mix over: attack alone
    EXPECT_FLOAT_EQ(rotation("arm"), -40);

    // The default mix covers pairs without their own.
    state->setDefaultMix(1);
    pose->setToSetupPose();
    ASSERT_TRUE(state->setAnimation(0, "walk", true));
    step(0.5f); // attack holds 40°, walk at 0.5 s is 20°; half of the one-second mix
    EXPECT_FLOAT_EQ(rotation("body"), 30);
}

TEST_F(SkeletonAnimationStateTest, TimeScaleSpeedsEveryTrack) {
    state->setTimeScale(2);
    ASSERT_TRUE(state->setAnimation(0, "walk", true));
    ASSERT_TRUE(state->setAnimation(1, "attack", false));
    step(0.125f);
    EXPECT_FLOAT_EQ(rotation("arm"), -20);            // attack 0.25 s in
    EXPECT_FLOAT_EQ(rotation("body"), 40);            // track 1 keys the body too and is applied last
    EXPECT_FLOAT_EQ(pose->findBone("body")->x, 2.5f); // walk, on track 0, is 0.25 s in
    EXPECT_FLOAT_EQ(state->getTrackTime(0), 0.25f);
    state->setTimeScale(0);
    step(10);
    EXPECT_FLOAT_EQ(state->getTrackTime(0), 0.25f);
    state->setTimeScale(-3); // counts as stopped, never as running backwards
    EXPECT_FLOAT_EQ(state->getTimeScale(), 0);
}

TEST_F(SkeletonAnimationStateTest, UnknownNamesChangeNothingAndAreLoggedOnce) {
    ASSERT_TRUE(state->setAnimation(0, "walk", true));
    step(0.25f);
    LogCapture log;
    EXPECT_FALSE(state->setAnimation(0, "dance", true));
    EXPECT_FALSE(state->setAnimation(0, "dance", false));
    EXPECT_FALSE(state->addAnimation(0, "dance", false));
    EXPECT_FALSE(state->setAnimation(0, "", true)); // the game's "keep playing" request
    state->setMix("walk", "dance", 1);
    EXPECT_EQ(state->getCurrentAnimationName(0), "walk");
    EXPECT_FLOAT_EQ(state->getTrackTime(0), 0.25f);
    EXPECT_EQ(log.lines.size(), 2u); // "dance" and ""
    step(0.25f);
    EXPECT_FLOAT_EQ(rotation("body"), 20);
    EXPECT_EQ(state->getCurrentAnimationName(7), "");
}

TEST_F(SkeletonAnimationStateTest, ClearedTracksStopButKeepThePose) {
    ASSERT_TRUE(state->setAnimation(0, "walk", true));
    ASSERT_TRUE(state->setAnimation(1, "attack", true));
    step(0.25f);
    state->clearTrack(1);
    EXPECT_EQ(state->getCurrentAnimationName(1), "");
    EXPECT_EQ(state->getCurrentAnimationName(0), "walk");
    step(0.25f);
    EXPECT_FLOAT_EQ(rotation("arm"), -20); // left where attack put it
    state->clearTracks();
    EXPECT_EQ(state->getCurrentAnimationName(0), "");
    step(1);
    EXPECT_FLOAT_EQ(rotation("body"), 20);
    // The listener survives clearing.
    ASSERT_TRUE(state->setAnimation(0, "attack", false));
    step(1);
    EXPECT_EQ(completed.back(), (Completed{0, "attack", 1}));
}

TEST_F(SkeletonAnimationStateTest, ListenersMayRestartOrDestroyTheState) {
    // Restarting from the listener, as a unit that goes back to walking after an attack.
    state->setCompletionListener(0, [this](int, const std::string& name, int) {
        completed.push_back({0, name, 0});
        if (name == "attack") {
            state->setAnimation(0, "walk", true);
        }
    });
    ASSERT_TRUE(state->setAnimation(0, "attack", false));
    step(0.75f);
    EXPECT_EQ(state->getCurrentAnimationName(0), "walk");
    step(0.5f);
    EXPECT_FLOAT_EQ(rotation("body"), 20);

    // Dropping the owner from the listener, as a blood splash that removes itself when done.
    auto owned = std::make_unique<SkeletonAnimationState>(data);
    owned->setCompletionListener(0, [&owned](int, const std::string&, int) { owned.reset(); });
    owned->setCompletionListener(1, [](int, const std::string&, int) {});
    ASSERT_TRUE(owned->setAnimation(0, "attack", false));
    ASSERT_TRUE(owned->setAnimation(1, "attack", false));
    owned->update(1);
    EXPECT_EQ(owned, nullptr);
}

} // namespace

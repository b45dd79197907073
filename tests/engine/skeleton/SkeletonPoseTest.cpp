#include "engine/skeleton/SkeletonPose.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/SkeletonAnimationState.h"

#include "tests/engine/skeleton/SkeletonFixture.h"

#include <gtest/gtest.h>

using engine::SkeletonData;
using engine::SkeletonPose;
using engine::Vec2;

namespace {

void expectPoint(const Vec2& actual, float x, float y, const char* what) {
    EXPECT_NEAR(actual.x, x, 1e-4) << what;
    EXPECT_NEAR(actual.y, y, 1e-4) << what;
}

void expectTransform(const engine::AffineTransform& t, float a, float b, float c, float d, float tx,
                     float ty) {
    EXPECT_NEAR(t.a, a, 1e-5);
    EXPECT_NEAR(t.b, b, 1e-5);
    EXPECT_NEAR(t.c, c, 1e-5);
    EXPECT_NEAR(t.d, d, 1e-5);
    EXPECT_NEAR(t.tx, tx, 1e-4);
    EXPECT_NEAR(t.ty, ty, 1e-4);
}

class SkeletonPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = SkeletonData::load(skeletontest::kJson, skeletontest::kAtlas, "fixture.json");
        ASSERT_NE(data, nullptr);
    }
    const engine::SkeletonQuad* quadOf(const std::vector<engine::SkeletonQuad>& quads, int slot) {
        for (const auto& quad : quads) {
            if (quad.slot == slot) {
                return &quad;
            }
        }
        return nullptr;
    }

    engine::AutoreleasePool pool;
    SkeletonData* data = nullptr;
};

// base (10, 5), turned 90°, scale 2 → mid (10, 0), turned −90°, scale x 0.5 → tip (4, 2).
// By hand: base maps (x, y) to (10 − 2y, 5 + 2x); mid's world is base∘mid = (10 + x, 25 + 2y),
// i.e. a = 1, d = 2; tip sits at mid(4, 2) = (14, 29) with the same axes.
TEST_F(SkeletonPoseTest, WorldTransformsOfAChainCombineRotationAndScale) {
    const char* chain = R"({"bones": [
        {"name": "base", "x": 10, "y": 5, "rotation": 90, "scaleX": 2, "scaleY": 2},
        {"name": "mid", "parent": "base", "x": 10, "rotation": -90, "scaleX": 0.5},
        {"name": "tip", "parent": "mid", "x": 4, "y": 2}]})";
    SkeletonData* chainData = SkeletonData::load(chain, "page.png\nsize: 8,8\n");
    ASSERT_NE(chainData, nullptr);
    SkeletonPose pose(chainData);
    pose.updateWorldTransform();
    expectTransform(pose.findBone("base")->world, 0, 2, -2, 0, 10, 5);
    expectTransform(pose.findBone("mid")->world, 1, 0, 0, 2, 10, 25);
    expectTransform(pose.findBone("tip")->world, 1, 0, 0, 2, 14, 29);
    expectPoint(pose.findBone("tip")->world.apply(Vec2(1, 1)), 15, 31, "tip (1, 1)");

    // Changing a parent moves its children at the next update, not before.
    pose.findBone("base")->x = 0;
    expectTransform(pose.findBone("tip")->world, 1, 0, 0, 2, 14, 29);
    pose.updateWorldTransform();
    expectTransform(pose.findBone("tip")->world, 1, 0, 0, 2, 4, 29);
    EXPECT_EQ(pose.findBone("nothing"), nullptr);
}

TEST_F(SkeletonPoseTest, QuadsListAttachmentsInSlotOrderWithCornersAndColour) {
    SkeletonPose pose(data);
    std::vector<engine::SkeletonQuad> quads = pose.regionQuads();
    ASSERT_EQ(quads.size(), 3u); // the effect slot is empty at set-up
    EXPECT_EQ(quads[0].slot, 0);
    EXPECT_EQ(quads[1].slot, 1);
    EXPECT_EQ(quads[2].slot, 2);

    // body: 40 × 60 centred 10 above its bone at (0, 30).
    const engine::SkeletonQuad& body = quads[0];
    EXPECT_EQ(body.page, "fixture.png");
    EXPECT_EQ(body.pageSize, engine::Size(128, 64));
    EXPECT_EQ(body.regionRect, engine::Rect(0, 0, 40, 60));
    expectPoint(body.corners[0], -20, 10, "body bottom-left");
    expectPoint(body.corners[2], 20, 70, "body top-right");
    EXPECT_EQ(body.color, engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(quads[1].color, engine::Color4B(255, 128, 64, 255)); // the head slot's tint

    // arm: 10 × 4, turned 90° and moved 5 along its bone at (20, 70). The local corners
    // (−5, −2) (5, −2) (5, 2) (−5, 2) turn to (2, −5) (2, 5) (−2, 5) (−2, −5), then move by (25, 70).
    const engine::SkeletonQuad& arm = quads[2];
    EXPECT_TRUE(arm.rotated);
    EXPECT_EQ(arm.regionRect, engine::Rect(80, 0, 4, 10));
    expectPoint(arm.corners[0], 27, 65, "arm bottom-left");
    expectPoint(arm.corners[1], 27, 75, "arm bottom-right");
    expectPoint(arm.corners[2], 23, 75, "arm top-right");
    expectPoint(arm.corners[3], 23, 65, "arm top-left");
    expectPoint(arm.uvs[0], 84 / 128.0f, 10 / 64.0f, "arm uv bottom-left");

    engine::Rect bounds = pose.getBounds();
    EXPECT_FLOAT_EQ(bounds.getMinX(), -20);
    EXPECT_FLOAT_EQ(bounds.getMaxX(), 27);
    EXPECT_FLOAT_EQ(bounds.getMinY(), 10);
    EXPECT_FLOAT_EQ(bounds.getMaxY(), 80); // the head: 20 × 20 around (0, 70)
}

TEST_F(SkeletonPoseTest, StrippedRegionsKeepTheirPlaceInTheOriginalPicture) {
    // A 20 × 20 picture of which the packer kept 10 × 5, sitting 4 from the left and 2 from the
    // bottom; drawn at 40 × 40, every original pixel is 2 units.
    const char* json = R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "bit"}],
        "skins": {"default": {"s": {"bit": {"width": 40, "height": 40}}}}})";
    const char* atlas =
        "page.png\nsize: 32,32\nbit\n  xy: 0, 0\n  size: 10, 5\n  orig: 20, 20\n  offset: 4, 2\n";
    SkeletonData* stripped = SkeletonData::load(json, atlas);
    ASSERT_NE(stripped, nullptr);
    SkeletonPose pose(stripped);
    auto quads = pose.regionQuads();
    ASSERT_EQ(quads.size(), 1u);
    expectPoint(quads[0].corners[0], -20 + 8, -20 + 4, "bottom-left");
    expectPoint(quads[0].corners[2], -20 + 8 + 20, -20 + 4 + 10, "top-right");
}

TEST_F(SkeletonPoseTest, BoneRotationSetAfterApplyTurnsItsChildren) {
    SkeletonPose pose(data);
    engine::SkeletonAnimationState state(data);
    ASSERT_TRUE(state.setAnimation(0, "walk", true));
    state.update(0.5f);
    state.apply(pose);
    SkeletonPose::Bone* aim = pose.findBone("top_wrapper");
    ASSERT_NE(aim, nullptr);
    aim->rotation = 90;
    // Undo walk's body motion so the numbers stay simple: only the aim turns the arm.
    pose.findBone("body")->rotation = 0;
    pose.findBone("body")->x = 0;
    pose.findBone("body")->y = 30;
    pose.updateWorldTransform();
    // The arm bone (20, 0) of top_wrapper turns to (0, 20) above (0, 70); its picture turns along:
    // arm-space corners (7, −5) (7, 5) (3, 5) (3, −5) become (5, 7) (−5, 7) (−5, 3) (5, 3) + (0, 90).
    std::vector<engine::SkeletonQuad> quads = pose.regionQuads();
    const engine::SkeletonQuad* arm = quadOf(quads, 2);
    ASSERT_NE(arm, nullptr);
    expectPoint(arm->corners[0], 5, 97, "bottom-left");
    expectPoint(arm->corners[1], -5, 97, "bottom-right");
    expectPoint(arm->corners[2], -5, 93, "top-right");
    expectPoint(arm->corners[3], 5, 93, "top-left");

    // An animation that does not key the bone leaves the aim alone; one that does takes it over;
    // the set-up pose resets it.
    state.update(0.25f);
    state.apply(pose);
    EXPECT_FLOAT_EQ(aim->rotation, 90);
    ASSERT_TRUE(state.setAnimation(0, "freeze", false));
    state.update(0.1f);
    state.apply(pose);
    EXPECT_FLOAT_EQ(aim->rotation, 0);
    aim->rotation = 45;
    pose.setBonesToSetupPose();
    EXPECT_FLOAT_EQ(aim->rotation, 0);
}

TEST_F(SkeletonPoseTest, SetupPoseRestoresBonesAndSlotsSeparately) {
    SkeletonPose pose(data);
    data->findAnimation("freeze")->apply(pose, 0.8f, false);
    data->findAnimation("walk")->apply(pose, 0.5f, false);
    EXPECT_EQ(pose.findSlot("head")->attachment->name, "head_ice");
    EXPECT_FLOAT_EQ(pose.findBone("body")->rotation, 20);

    pose.setBonesToSetupPose();
    EXPECT_FLOAT_EQ(pose.findBone("body")->rotation, 0);
    EXPECT_EQ(pose.findSlot("head")->attachment->name, "head_ice"); // slots untouched
    pose.setSlotsToSetupPose();
    EXPECT_EQ(pose.findSlot("head")->attachment->name, "head");
    EXPECT_EQ(pose.findSlot("head")->color, engine::Color4B(255, 128, 64, 255));

    EXPECT_TRUE(pose.setAttachment("effect", "spark"));
    EXPECT_FALSE(pose.setAttachment("effect", "head")); // not this slot's
    EXPECT_FALSE(pose.setAttachment("nowhere", "spark"));
    EXPECT_EQ(pose.regionQuads().size(), 4u);
    EXPECT_TRUE(pose.setAttachment("body", ""));
    EXPECT_EQ(pose.regionQuads().size(), 3u);
    pose.findSlot("head")->color.a = 0; // fully transparent slots are not drawn
    EXPECT_EQ(pose.regionQuads().size(), 2u);
    pose.setToSetupPose();
    EXPECT_EQ(pose.regionQuads().size(), 3u);
}

} // namespace

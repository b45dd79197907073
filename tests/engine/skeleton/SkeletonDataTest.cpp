/*
 * Loads skeletons from JSON and atlas text and checks the resulting data, the handling of damaged
 * input, and the cache that shares loaded data. Broken input is made by editing the intact
 * fixture, so a failure can be traced to the edit. A failed load has two visible effects, a null
 * result and one captured log line, and the tests check both. Loaded data is held by raw pointer
 * under an autorelease pool, so a pool has to be open before the load and stay open while the
 * pointer is used. Poses and animation states are built on that data and go away before the pool
 * does.
 */
#include "engine/skeleton/SkeletonData.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonAnimationState.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "engine/skeleton/SkeletonPose.h"

#include "tests/engine/skeleton/SkeletonFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

using engine::SkeletonData;
using skeletontest::kAtlas;
using skeletontest::kJson;
using skeletontest::LogCapture;

namespace {

// Changes the first occurrence only. Text that is not found is recorded as a test failure and
// returned unchanged, so an edit to the fixture that breaks a pattern is reported by name instead
// of quietly leaving a case with an undamaged file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture text not found: " << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(SkeletonDataTest, ReadsBonesSlotsSkinAndAnimations) {
    engine::AutoreleasePool pool;
    SkeletonData* data = SkeletonData::load(kJson, kAtlas, "fixture.json");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getName(), "fixture.json");
    EXPECT_EQ(data->getSize(), engine::Size(120, 160));

    ASSERT_EQ(data->bones().size(), 4u);
    EXPECT_EQ(data->findBoneIndex("top_wrapper"), 2);
    // Parents are stored as indices into the same list, and a bone without a parent has -1.
    EXPECT_EQ(data->bones()[2].parent, 1);
    EXPECT_EQ(data->bones()[0].parent, -1);
    EXPECT_FLOAT_EQ(data->bones()[1].length, 40);
    EXPECT_FLOAT_EQ(data->bones()[1].scaleX, 1); // defaults
    EXPECT_FLOAT_EQ(data->bones()[3].x, 20);

    ASSERT_EQ(data->slots().size(), 4u);
    const char* order[] = {"body", "head", "arm", "effect"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data->slots()[static_cast<size_t>(i)].name, order[i]);
    }
    // The eight hex digits of a colour are read in pairs as red, green, blue and alpha: ff8040ff
    // gives 255, 128, 64, 255. A slot without a colour is opaque white.
    EXPECT_EQ(data->slots()[1].color, engine::Color4B(255, 128, 64, 255));
    EXPECT_EQ(data->slots()[0].color, engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(data->slots()[3].attachment, nullptr);
    ASSERT_NE(data->slots()[1].attachment, nullptr);
    EXPECT_EQ(data->slots()[1].attachment->name, "head");

    // An attachment's region is its own name unless "name" or "path" says otherwise.
    const engine::SkeletonRegionAttachment* ice = data->findAttachment(1, "head_ice");
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->region->name, "head_frozen");
    EXPECT_EQ(data->findAttachment(1, "spark"), nullptr); // another slot's attachment

    // A duration of -1 means there is no such animation. Zero is a valid length, as "idle" shows,
    // so existence is tested with >= 0 and not > 0.
    const struct {
        const char* name;
        float duration;
    } durations[] = {{"walk", 1}, {"attack", 0.5f}, {"freeze", 0.8f}, {"idle", 0}, {"missing", -1}, {"", -1}};
    for (const auto& d : durations) {
        EXPECT_FLOAT_EQ(data->animationDuration(d.name), d.duration) << d.name;
        EXPECT_EQ(data->hasAnimation(d.name), d.duration >= 0) << d.name;
    }
    // The names come back in alphabetical order, whatever order the file has them in.
    EXPECT_EQ(data->animationNames(), (std::vector<std::string>{"attack", "freeze", "idle", "walk"}));
}

TEST(SkeletonDataTest, LoadScaleMultipliesLengthsButNotTimes) {
    engine::AutoreleasePool pool;
    SkeletonData* data = SkeletonData::load(kJson, kAtlas, "fixture.json", 0.5f);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getSize(), engine::Size(60, 80));
    // Body's set-up y of 30 is halved to 15, while the one-second length of "walk" below stays as
    // it is.
    EXPECT_FLOAT_EQ(data->bones()[1].y, 15);
    EXPECT_FLOAT_EQ(data->findAttachment(0, "body")->height, 30);
    EXPECT_FLOAT_EQ(data->animationDuration("walk"), 1);
    // Translate keys are lengths too: walk moves the body by (10, -4) × 0.5 at its end.
    engine::SkeletonPose pose(data);
    data->findAnimation("walk")->apply(pose, 1, false);
    EXPECT_FLOAT_EQ(pose.bones()[1].x, 5);
    EXPECT_FLOAT_EQ(pose.bones()[1].y, 15 - 2);
}

TEST(SkeletonDataTest, ReadsTheListLayoutOfSkins) {
    engine::AutoreleasePool pool;
    // Both skins give slot "s" an attachment called "head", but with different regions: "spark" in
    // the first, and the attachment's own name in the default one. Taking the first skin in the
    // list would therefore show up as "spark".
    const char* json = R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "head"}],
        "skins": [{"name": "other", "attachments": {"s": {"head": {"name": "spark"}}}},
                  {"name": "default", "attachments": {"s": {"head": {"width": 20, "height": 20}}}}]})";
    SkeletonData* data = SkeletonData::load(json, kAtlas);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->slots()[0].attachment, nullptr);
    EXPECT_EQ(data->slots()[0].attachment->region->name, "head"); // the default skin, not the first
}

TEST(SkeletonDataTest, BrokenSkeletonsFailWithOneLogLine) {
    const std::string json = kJson;
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {replaced(json, R"("bone": "arm", "attachment": "arm")", R"("bone": "hand", "attachment": "arm")"),
         "slot 'arm' names a bone 'hand' that does not exist"},
        {replaced(json, R"("name": "head_frozen")", R"("name": "head_melted")"),
         "names an atlas region 'head_melted' that does not exist"},
        {replaced(json, R"("attachment": "body"})", R"("attachment": "torso"})"),
         "slot 'body' names an attachment 'torso' that is not in the skin"},
        {replaced(json, R"("name": "body", "parent": "root")", R"("name": "body", "parent": "arm")"),
         "bone 'body' names a parent 'arm' that is not defined before it"},
        {replaced(json, R"({"name": "arm", "parent": "top_wrapper")",
                  R"({"name": "body", "parent": "top_wrapper")"),
         "bone 'body' is defined twice"},
        {replaced(json, R"("walk": {"bones": {"body")", R"("walk": {"bones": {"tail")"),
         "animation 'walk', bone 'tail' does not exist"},
        {replaced(json, R"("effect": {"attachment")", R"("aura": {"attachment")"),
         "animation 'freeze', slot 'aura' does not exist"},
        {replaced(json, R"([{"time": 0, "name": "head_ice"}])", R"([{"time": 0, "name": "head_lava"}])"),
         "names an attachment 'head_lava' that is not in the skin"},
        {replaced(json, R"({"time": 0.5, "angle": 20})", R"({"time": 0.5, "angle": "20"})"),
         "'angle' is not a number"},
        {replaced(json, R"({"time": 0.5, "angle": 20})", R"({"time": -0.5, "angle": 20})"), "negative time"},
        {replaced(json, R"("color": "ff8040ff")", R"("color": "ff80zzff")"), "is not a colour"},
        {replaced(json, R"("skins": {"default": {)", R"("skins": {"default": {"tail": {},)"),
         "the skin names a slot 'tail' that does not exist"},
        {replaced(json, R"("skeleton": {)", R"("skeleton" {)"), "the JSON does not parse: line 2, column 14"},
        {"[]", "not a skeleton object"},
        {"{}", "there are no bones"},
        {R"({"bones": [{"x": 1}]})", "bone 0 has no name"},
    };
    // The pool and the log are new for each case, so the count of one line belongs to this load
    // alone.
    for (const auto& c : cases) {
        engine::AutoreleasePool pool;
        LogCapture log;
        EXPECT_EQ(SkeletonData::load(c.text, kAtlas, "broken.json"), nullptr) << c.reason;
        ASSERT_EQ(log.lines.size(), 1u) << c.reason;
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("broken.json"), std::string::npos) << log.lines[0];
    }
    // Here the JSON is intact and the atlas text is bad, so the failure has to come from the
    // atlas.
    engine::AutoreleasePool pool;
    LogCapture log;
    EXPECT_EQ(SkeletonData::load(kJson, "not an atlas: at all", "broken.json"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("the atlas does not parse"), std::string::npos) << log.lines[0];
}

TEST(SkeletonDataTest, NoTruncationOfTheFileLoads) {
    const std::string json = kJson;
    LogCapture log;
    // Covers each proper prefix, from the empty text to the file without its last character. The
    // fixture must therefore end at its closing brace: with a newline after it, the longest prefix
    // would be a complete skeleton and would load.
    for (size_t length = 0; length < json.size(); ++length) {
        engine::AutoreleasePool pool;
        // The log is shared by all rounds, so the check is that it grew by exactly one line.
        size_t before = log.lines.size();
        ASSERT_EQ(SkeletonData::load(json.substr(0, length), kAtlas), nullptr) << length;
        ASSERT_EQ(log.lines.size(), before + 1) << length;
    }
}

// Random damage to the file either loads something playable or fails cleanly; never a crash or a
// read out of bounds (the sanitizer build watches for those).
TEST(SkeletonDataTest, SurvivesRandomDamage) {
    const std::string original = kJson;
    // The fixed seed makes the same damage on each run, so a failing round can be repeated.
    // Unsigned overflow simply wraps. Multiplier and increment are both odd, so the lowest bit of
    // the seed flips at every step; the shift drops it and its neighbours, or the next() % 2 below
    // would follow a simple pattern.
    uint32_t seed = 777;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const char alphabet[] = "0123456789-.e\"{}[],:nulltruefalse abcxyz";
    LogCapture log;
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        for (int e = 0; e < 3; ++e) {
            // Three edits remove at most 24 characters in all, far fewer than the fixture has, so
            // the size used as divisor stays above zero.
            size_t at = next() % text.size();
            if (next() % 2) {
                // The -1 leaves out the terminating null character of the array.
                text[at] = alphabet[next() % (sizeof alphabet - 1)];
            } else {
                // Removes one to eight characters; erase stops at the end of the text when fewer
                // are left.
                text.erase(at, 1 + next() % 8);
            }
        }
        engine::AutoreleasePool pool;
        SkeletonData* data = SkeletonData::load(text, kAtlas);
        if (!data) {
            continue;
        }
        ++loaded;
        // Loading is not enough: damaged data that was accepted must also survive being played.
        // Both objects are declared after the pool, so they are destroyed before it lets go of the
        // data.
        engine::SkeletonPose pose(data);
        engine::SkeletonAnimationState state(data);
        for (const std::string& name : data->animationNames()) {
            state.setAnimation(0, name, true);
            state.update(0.3f);
            state.apply(pose);
            pose.updateWorldTransform();
            // A slot yields at most one quad, and none when it shows nothing.
            EXPECT_LE(pose.regionQuads().size(), data->slots().size());
        }
    }
    // Without this, the test would also pass if every damaged file were refused and the playing
    // code above never ran.
    EXPECT_GT(loaded, 0);
}

TEST(SkeletonDataTest, MissingAnimationsAreReportedOncePerName) {
    engine::AutoreleasePool pool;
    SkeletonData* data = SkeletonData::load(kJson, kAtlas, "fixture.json");
    ASSERT_NE(data, nullptr);
    LogCapture log;
    data->reportMissingAnimation("dance");
    data->reportMissingAnimation("dance");
    data->reportMissingAnimation("");
    data->reportMissingAnimation("dance");
    // Four reports give two lines, one for "dance" and one for the empty name, which counts as a
    // name of its own.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "skeleton fixture.json: no animation named 'dance'");
}

// A loader over in-memory files that counts what it was asked for.
struct FakeFiles {
    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;

    engine::SkeletonDataCache::Loader loader() {
        // The function keeps a pointer to this object, so the object must stay in place for as
        // long as a cache may call it.
        return [this](const std::string& name, std::string& contents) {
            // Counted before the lookup, so that requests for absent files show up too.
            ++reads[name];
            auto found = files.find(name);
            if (found == files.end()) {
                return false;
            }
            contents = found->second;
            return true;
        };
    }
};

TEST(SkeletonDataCacheTest, SharesOneCopyPerPairAndRemembersFailures) {
    engine::AutoreleasePool pool;
    FakeFiles files;
    files.files = {{"unit.json", kJson}, {"unit.atlas", kAtlas}, {"bad.json", "{"}};
    engine::SkeletonDataCache cache(files.loader());
    LogCapture log;

    SkeletonData* first = cache.get("unit.json", "unit.atlas");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.get("unit.json", "unit.atlas"), first);
    EXPECT_EQ(files.reads["unit.json"], 1);
    EXPECT_NE(cache.get("unit.json", "unit.atlas", 2), first); // another scale is another copy

    // Missing files and broken files: one log line, and no second attempt.
    EXPECT_EQ(cache.get("gone.json", "unit.atlas"), nullptr);
    EXPECT_EQ(cache.get("gone.json", "unit.atlas"), nullptr);
    EXPECT_EQ(cache.get("unit.json", "gone.atlas"), nullptr);
    EXPECT_EQ(cache.get("bad.json", "unit.atlas"), nullptr);
    EXPECT_EQ(cache.get("bad.json", "unit.atlas"), nullptr);
    EXPECT_EQ(files.reads["gone.json"], 1);
    EXPECT_EQ(files.reads["bad.json"], 1);
    // Five failing requests leave three lines: the repeats for gone.json and bad.json add none.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find("gone.json"), std::string::npos);
    EXPECT_NE(log.lines[1].find("gone.atlas"), std::string::npos);
    EXPECT_NE(log.lines[2].find("bad.json"), std::string::npos);

    // Data kept by a user outlives the cache's entries.
    engine::RefPtr<SkeletonData> kept = first;
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    pool.drain();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_TRUE(kept->hasAnimation("walk"));
}

} // namespace

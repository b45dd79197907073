// A skeleton file pair (JSON and atlas text, split at the field separator) loaded and played: any
// pair must load or be refused with a log line, and a loaded skeleton must pose, animate and list
// its quads for any mix of its animations without a crash or a quad outside its data.

#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/SkeletonAnimationState.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

void checkQuads(const engine::SkeletonData& data, const std::vector<engine::SkeletonQuad>& quads) {
    for (const engine::SkeletonQuad& quad : quads) {
        FUZZ_CHECK("skeleton", quad.slot >= 0 && static_cast<size_t>(quad.slot) < data.slots().size(),
                   "a quad names a slot the skeleton does not have");
        bool onAPage = false;
        for (const engine::SkeletonAtlas::Page& page : data.getAtlas().pages()) {
            onAPage = onAPage || page.name == quad.page;
        }
        FUZZ_CHECK("skeleton", onAPage, "a quad names a page the atlas does not have");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::routeLog(nullptr), true);
    (void)quiet;
    const std::vector<std::string> fields = fuzz::splitFields(data, size, 2);
    engine::AutoreleasePool pool;

    // The atlas alone: every region it accepts has texture coordinates.
    engine::SkeletonAtlas atlas;
    if (atlas.parse(fields[1])) {
        for (const engine::SkeletonAtlas::Region& region : atlas.regions()) {
            FUZZ_CHECK("skeleton", region.page < atlas.pages().size(),
                       "a region on a page that does not exist");
            engine::Vec2 uvs[4];
            atlas.textureCoordinates(region, uvs);
        }
    }

    engine::SkeletonData* skeleton = engine::SkeletonData::load(fields[0], fields[1], "fuzz");
    if (!skeleton) {
        return 0;
    }
    engine::SkeletonPose pose(skeleton);
    engine::SkeletonAnimationState state(skeleton);
    state.setDefaultMix(0.2f);

    // Up to four of its animations, on two tracks, one queued behind another; a completion starts
    // the next one, as game units do when an attack ends.
    std::vector<std::string> names = skeleton->animationNames();
    if (names.size() > 4) {
        names.resize(4);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const int track = static_cast<int>(i % 2);
        if (i < 2) {
            state.setAnimation(track, names[i], i == 0);
        } else {
            state.addAnimation(track, names[i], false, i == 2 ? 0.0f : 0.3f);
        }
        FUZZ_CHECK("skeleton", skeleton->animationDuration(names[i]) >= 0,
                   "a listed animation has no duration");
    }
    if (!names.empty()) {
        const std::string first = names.front();
        state.setCompletionListener(1, [&state, first](int, const std::string&, int loops) {
            if (loops < 3) {
                state.addAnimation(1, first, false);
            }
        });
    }
    state.setAnimation(2, "no such animation", true);

    std::vector<engine::SkeletonQuad> quads;
    const float steps[] = {0.0f, 1.0f / 60.0f, 0.25f, 1.5f, 1.0f / 60.0f, 10.0f, 1000.0f};
    int stepIndex = 0;
    for (float dt : steps) {
        if (stepIndex++ == 4) {
            pose.setToSetupPose();
            state.setTimeScale(2.5f);
        }
        state.update(dt);
        state.apply(pose);
        pose.updateWorldTransform();
        quads.clear();
        pose.regionQuads(quads);
        checkQuads(*skeleton, quads);
        (void)pose.getBounds();
    }
    for (const engine::SkeletonData::Slot& slot : skeleton->slots()) {
        pose.setAttachment(slot.name, "");
        FUZZ_CHECK("skeleton", slot.bone >= 0 && static_cast<size_t>(slot.bone) < skeleton->bones().size(),
                   "a slot rides on a bone that does not exist");
    }
    const std::vector<engine::SkeletonData::Bone>& bones = skeleton->bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        FUZZ_CHECK("skeleton", bones[i].parent >= -1 && bones[i].parent < static_cast<int>(i),
                   "a bone's parent does not come before it");
    }
    state.clearTracks();
    return 0;
}

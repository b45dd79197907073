#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/DrawCommand.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonAnimationState.h"
#include "engine/skeleton/SkeletonPose.h"
#include "engine/skeleton/SkeletonQuad.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SkeletonData;

// A node that shows one skeleton (a JSON + atlas pair) and plays its animations. The skeleton's
// root sits at the node's origin (its anchor and content size do not move the drawing; callers
// give it a content size for layout). Animations advance only while the node is part of the
// running scene and not paused; a name the skeleton does not have is ignored. A pair that cannot
// be loaded gives an empty node that draws nothing (logged once by the skeleton cache).
class SkeletonNode : public Node {
public:
    static SkeletonNode* create(const std::string& skeletonFile, const std::string& atlasFile, float scale = 1);
    // Loads the pair's data ahead of the first node made from it and names its atlas pages to the
    // texture cache (TextureCache::preload), so nodes made later neither parse nor wait for pictures.
    static void preload(const std::string& skeletonFile, const std::string& atlasFile, float scale = 1);
    bool initWithFiles(const std::string& skeletonFile, const std::string& atlasFile, float scale);

    // True when the files could not be loaded.
    bool isEmpty() const { return !data; }
    SkeletonData* getData() const { return data.get(); }

    // Plays an animation on a track (0 by default); false when the name is unknown.
    bool setAnimation(const std::string& name, bool loop, int track = 0);
    // Queues an animation after the track's current one (delay <= 0: when it ends).
    bool addAnimation(const std::string& name, bool loop, float delay = 0, int track = 0);
    void setMix(const std::string& from, const std::string& to, float duration);
    void clearTracks();
    std::string getCurrentAnimationName(int track = 0) const;
    // Seconds of the named animation as stored in the skeleton data; -1 when unknown.
    float getAnimationDuration(const std::string& name) const;

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // A bone whose local values (rotation, position, scale) the caller may change; the change lasts
    // until an animation keys the bone or the pose is reset. Null when the bone does not exist.
    SkeletonPose::Bone* findBone(const std::string& name);

    void setTimeScale(float scale);
    float getTimeScale() const;

    void update(float dt) override;
    void draw(RenderContext& context) override;

    SkeletonPose* getPose() { return pose.get(); }
    SkeletonAnimationState* getState() { return state.get(); }

protected:
    SkeletonNode() = default;
    ~SkeletonNode() override;

private:
    RefPtr<SkeletonData> data;                     // shared parsed files, null when empty
    std::unique_ptr<SkeletonPose> pose;            // this node's bones and slots
    std::unique_ptr<SkeletonAnimationState> state; // tracks, mixing, time scale
    std::vector<SkeletonQuad> quads;               // reused every frame
    std::vector<std::pair<const char*, TextureId>> pageTextures; // atlas page name -> texture id
};

} // namespace engine

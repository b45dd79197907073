#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonQuad.h"

#include <string_view>
#include <vector>

namespace engine {

// The pose of one skeleton instance: each bone's local values and world transform, each slot's
// colour and current attachment. Animations write the local values; the owner may change them
// afterwards (aiming a bone), then `updateWorldTransform` works out where everything is and
// `regionQuads` lists what to draw. Skeleton space has y up; the owner applies its own transform.
class SkeletonPose {
public:
    struct Bone {
        // Local values, relative to the parent bone; free to change between updates.
        float x = 0, y = 0;
        float rotation = 0; // degrees, counter-clockwise
        float scaleX = 1, scaleY = 1;
        // Skeleton-space transform worked out by updateWorldTransform.
        AffineTransform world;
        const SkeletonData::Bone* setup = nullptr; // name, parent and set-up values
        const std::string& getName() const { return setup->name; }
    };

    struct Slot {
        Color4B color;                                        // RGBA tint of the slot
        const SkeletonRegionAttachment* attachment = nullptr; // picture shown, or none
        const SkeletonData::Slot* setup = nullptr;            // name, bone and set-up values
        const std::string& getName() const { return setup->name; }
    };

    // Starts in the set-up pose with world transforms worked out. Keeps the data alive.
    explicit SkeletonPose(SkeletonData* data);
    SkeletonPose(SkeletonPose&&) = default;
    SkeletonPose& operator=(SkeletonPose&&) = default;
    // Copies would hand out bone handles into another instance, so there are none.
    SkeletonPose(const SkeletonPose&) = delete;
    SkeletonPose& operator=(const SkeletonPose&) = delete;

    SkeletonData* getData() const { return data.get(); }

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // Handles stay valid for the life of the pose; nullptr when there is no such bone or slot.
    Bone* findBone(std::string_view name);
    const Bone* findBone(std::string_view name) const;
    Slot* findSlot(std::string_view name);
    std::vector<Bone>& bones() { return boneList; }
    const std::vector<Bone>& bones() const { return boneList; }
    std::vector<Slot>& slots() { return slotList; }
    const std::vector<Slot>& slots() const { return slotList; }
    // Shows the named attachment of the slot's skin ("" hides the slot). False, with nothing
    // changed, when the slot or the attachment does not exist.
    bool setAttachment(std::string_view slotName, std::string_view attachmentName);

    // Parents before children: each bone's world transform from its parent's and its local values.
    void updateWorldTransform();

    // Every region attachment to draw, in slot order (back to front). Slots without a picture or
    // with zero alpha are left out. Uses the world transforms of the last updateWorldTransform.
    void regionQuads(std::vector<SkeletonQuad>& out) const;
    std::vector<SkeletonQuad> regionQuads() const;
    // Axis-aligned bounds of those quads in skeleton space; an empty rectangle at the origin when
    // nothing is drawn.
    Rect getBounds() const;

private:
    RefPtr<SkeletonData> data;  // the shared set-up data this pose was made from
    std::vector<Bone> boneList; // same order as the data's bones
    std::vector<Slot> slotList; // same order as the data's slots (draw order)
};

} // namespace engine

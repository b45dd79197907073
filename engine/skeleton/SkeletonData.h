#pragma once

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonRegionAttachment.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Everything a skeleton file pair says, read once and shared (by reference count) by every
// instance made from it: the bones and slots in their set-up pose, the attachments of the skin,
// the named animations and the atlas. It never changes after loading.
class SkeletonData : public Ref {
public:
    struct Bone {
        std::string name;
        int parent = -1; // index of the parent bone (always lower), -1 for a root
        float length = 0;
        float x = 0, y = 0; // relative to the parent bone
        float rotation = 0; // degrees, counter-clockwise
        float scaleX = 1, scaleY = 1;
    };

    struct Slot {
        std::string name;
        int bone = 0;                                         // index of the bone it rides on
        Color4B color{255, 255, 255, 255};                    // set-up colour
        const SkeletonRegionAttachment* attachment = nullptr; // set-up attachment, may be none
    };

    // Reads a skeleton JSON against its atlas text. `sourceName` names the pair in log lines;
    // `scale` multiplies every length, position and size (1 = as authored). Returns an
    // autoreleased object, or nullptr after one log line when either text does not parse or the
    // skeleton names a bone, slot, attachment or atlas region that does not exist.
    static SkeletonData* load(std::string_view skeletonJson, std::string_view atlasText,
                              std::string_view sourceName = "skeleton", float scale = 1);
    static SkeletonData* load(std::string_view skeletonJson, SkeletonAtlas atlas,
                              std::string_view sourceName = "skeleton", float scale = 1);

    const std::string& getName() const { return name; }
    // The authored size of the skeleton ("skeleton" width and height), times the load scale.
    const Size& getSize() const { return size; }
    const SkeletonAtlas& getAtlas() const { return atlas; }

    const std::vector<Bone>& bones() const { return boneList; }
    const std::vector<Slot>& slots() const { return slotList; }
    int findBoneIndex(std::string_view boneName) const;
    int findSlotIndex(std::string_view slotName) const;
    // The skin's attachment of that name for the slot, or nullptr.
    const SkeletonRegionAttachment* findAttachment(int slot, std::string_view attachmentName) const;

    const SkeletonAnimation* findAnimation(std::string_view animationName) const;
    bool hasAnimation(std::string_view animationName) const {
        return findAnimation(animationName) != nullptr;
    }
    // Seconds, or -1 when there is no such animation.
    float animationDuration(std::string_view animationName) const;
    std::vector<std::string> animationNames() const;

    // Writes one log line the first time a missing animation name is asked for; later requests for
    // the same name stay quiet, so a crowd of units asking every frame does not flood the log.
    void reportMissingAnimation(std::string_view animationName) const;

private:
    SkeletonData() = default;
    bool read(std::string_view skeletonJson, float scale, std::string& error);

    std::string name;                                  // the file pair, for log lines
    Size size;                                         // authored skeleton size
    SkeletonAtlas atlas;                               // regions the attachments point into
    std::vector<Bone> boneList;                        // parents before children
    std::vector<Slot> slotList;                        // in draw order
    std::map<std::string, int, std::less<>> boneIndex; // bone name → index, for quick look-ups
    std::map<std::string, int, std::less<>> slotIndex; // slot name → index
    std::vector<std::map<std::string, SkeletonRegionAttachment, std::less<>>> skin; // per slot
    std::map<std::string, SkeletonAnimation, std::less<>> animations;               // by name
    mutable std::set<std::string, std::less<>> reportedMissing; // names already logged as missing
};

} // namespace engine

/*
 * Keeps the bones and slots of one skeleton instance and turns them into quads. The constructor
 * makes both lists match the data entry for entry, so indices found in the data are used directly
 * on the lists. Local values may change at will, but updateWorldTransform has to run afterwards
 * and before regionQuads or getBounds, which only read the stored world transforms.
 */
#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Multiplies two channels as fractions of 255, adding 127 to round to the nearest value: 100 times
// 254 gives (25400 + 127) / 255 = 100, where plain division would give 99. The product is computed
// as int, so it does not overflow.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

} // namespace

SkeletonPose::SkeletonPose(SkeletonData* skeletonData) : data(skeletonData) {
    assert(skeletonData && "SkeletonPose needs skeleton data");
    if (!data) {
        return;
    }
    // findBone and findSlot hand out pointers into these lists. Changing a list's size after this
    // point could move its elements and leave those pointers dangling.
    boneList.resize(data->bones().size());
    for (size_t i = 0; i < boneList.size(); ++i) {
        boneList[i].setup = &data->bones()[i];
    }
    slotList.resize(data->slots().size());
    for (size_t i = 0; i < slotList.size(); ++i) {
        slotList[i].setup = &data->slots()[i];
    }
    // The order matters: world transforms are worked out from the local values set here. The pose
    // can then be measured or drawn before any animation has touched it.
    setToSetupPose();
    updateWorldTransform();
}

void SkeletonPose::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

// Resets local values only; bone.world keeps its old transform until the next
// updateWorldTransform.
void SkeletonPose::setBonesToSetupPose() {
    for (Bone& bone : boneList) {
        bone.x = bone.setup->x;
        bone.y = bone.setup->y;
        bone.rotation = bone.setup->rotation;
        bone.scaleX = bone.setup->scaleX;
        bone.scaleY = bone.setup->scaleY;
    }
}

void SkeletonPose::setSlotsToSetupPose() {
    for (Slot& slot : slotList) {
        slot.color = slot.setup->color;
        slot.attachment = slot.setup->attachment;
    }
}

SkeletonPose::Bone* SkeletonPose::findBone(std::string_view name) {
    int index = data ? data->findBoneIndex(name) : -1;
    return index < 0 ? nullptr : &boneList[static_cast<size_t>(index)];
}

// Borrows the non-const lookup, which only reads, and the return type makes the result const
// again.
const SkeletonPose::Bone* SkeletonPose::findBone(std::string_view name) const {
    return const_cast<SkeletonPose*>(this)->findBone(name);
}

SkeletonPose::Slot* SkeletonPose::findSlot(std::string_view name) {
    int index = data ? data->findSlotIndex(name) : -1;
    return index < 0 ? nullptr : &slotList[static_cast<size_t>(index)];
}

bool SkeletonPose::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) {
        return false;
    }
    if (attachmentName.empty()) {
        slot->attachment = nullptr;
        return true;
    }
    // Attachments are looked up by slot index, recovered here from the pointer's distance to the
    // start of the list: the third slot gives 2. A slot was found, so data cannot be null.
    const SkeletonRegionAttachment* attachment =
        data->findAttachment(static_cast<int>(slot - slotList.data()), attachmentName);
    if (!attachment) {
        return false;
    }
    slot->attachment = attachment;
    return true;
}

void SkeletonPose::updateWorldTransform() {
    for (Bone& bone : boneList) {
        float radians = bone.rotation * kDegreesToRadians;
        float c = std::cos(radians), s = std::sin(radians);
        // Scale acts before rotation, and the position comes last. With a rotation of 90 degrees
        // and scales 2 and 3, the first four values are about 0, 2, -3, 0: the bone's x axis
        // points up at twice its length.
        AffineTransform local{c * bone.scaleX, s * bone.scaleX, -s * bone.scaleY,
                              c * bone.scaleY, bone.x,          bone.y};
        // A negative parent marks a root bone, whose local transform is already in skeleton space.
        int parent = bone.setup->parent;
        // The data guarantees parents come first, so the parent's world transform is already new.
        bone.world = parent >= 0 ? boneList[static_cast<size_t>(parent)].world.concat(local) : local;
    }
}

void SkeletonPose::regionQuads(std::vector<SkeletonQuad>& out) const {
    // Clearing keeps the vector's capacity, so a caller that passes the same one every frame
    // seldom allocates.
    out.clear();
    if (!data) {
        return;
    }
    const SkeletonAtlas& atlas = data->getAtlas();
    for (size_t i = 0; i < slotList.size(); ++i) {
        const Slot& slot = slotList[i];
        const SkeletonRegionAttachment* attachment = slot.attachment;
        if (!attachment || !attachment->region) {
            continue;
        }
        Color4B color(
            multiply(slot.color.r, attachment->color.r), multiply(slot.color.g, attachment->color.g),
            multiply(slot.color.b, attachment->color.b), multiply(slot.color.a, attachment->color.a));
        // The test is on the rounded product, so two non-zero alphas can still drop the quad: 1
        // times 100 gives (100 + 127) / 255 = 0.
        if (color.a == 0) {
            continue;
        }
        const AffineTransform& world = boneList[static_cast<size_t>(slot.setup->bone)].world;
        const SkeletonAtlas::Region& region = *attachment->region;
        const SkeletonAtlas::Page& page = atlas.pageOf(region);
        SkeletonQuad quad;
        // The quad only views the page name, so it must not be used after the skeleton data is
        // gone.
        quad.page = page.name;
        quad.regionRect = region.pageRect();
        quad.pageSize = page.size;
        quad.rotated = region.rotated;
        for (int corner = 0; corner < 4; ++corner) {
            quad.corners[corner] = world.apply(attachment->corners[corner]);
            quad.uvs[corner] = attachment->uvs[corner];
        }
        quad.color = color;
        // Skipped slots leave no gap in the output, so a quad's position is not its slot: if only
        // slots 0 and 2 draw, the second quad carries 2 here.
        quad.slot = static_cast<int>(i);
        out.push_back(quad);
    }
}

std::vector<SkeletonQuad> SkeletonPose::regionQuads() const {
    std::vector<SkeletonQuad> quads;
    regionQuads(quads);
    return quads;
}

Rect SkeletonPose::getBounds() const {
    std::vector<SkeletonQuad> quads = regionQuads();
    if (quads.empty()) {
        return Rect();
    }
    // Starts from a real corner rather than from zero; otherwise a skeleton lying between x 50 and
    // 80 would get bounds reaching back to 0.
    float minX = quads[0].corners[0].x, maxX = minX, minY = quads[0].corners[0].y, maxY = minY;
    for (const SkeletonQuad& quad : quads) {
        for (const Vec2& p : quad.corners) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine

#pragma once

#include "tools/assetgen/SkeletonAnimationBuilder.h"
#include "tools/assetgen/SkeletonRig.h"

#include <string>
#include <vector>

namespace assetgen {

// A two-legged, two-armed figure: the soldiers, giants, generals, heroes and the archer. The rig
// stands centred on its root or on its feet (by `hipY`), faces left or right, and carries extras
// (weapons, shields, capes) on its hands, chest or head. Slots that change with a level (the
// archer's armour, the heroes' gear) have one variant per level.
//
// Bones: root > body (hips) > leg_back, leg_front, [aim bone >] chest > head, arm_back > hand_back,
// arm_front > hand_front. Arms and legs point along their bone; at rest they hang down.
class HumanoidRig {
public:
    struct Variant {
        std::string part; // region name
        SkeletonRig::Draw draw;
    };
    // Where an extra is drawn relative to the body parts.
    enum class Layer { Behind, WithBackArm, AfterTorso, AfterHead, WithFrontArm, Top };
    struct Extra {
        std::string slot;
        std::string bone;  // hand_front, hand_back, chest, head, body, root
        std::string part;
        double width = 0, height = 0;
        double x = 0, y = 0, rotation = 0; // centre in the bone's space
        Layer layer = Layer::Top;
        SkeletonRig::Draw draw;
        bool hidden = false;              // not shown in the set-up pose
        std::vector<Variant> variants;    // further looks of this slot, same box
        std::vector<std::string> byLevel; // part shown at level 1, 2, ... ("" hides the slot)
    };
    struct Figure {
        double facing = -1;     // +1 right, -1 left
        double hipY = 0;        // hips above the root
        double legLength = 0, legWidth = 0, legSpread = 0;
        double torsoWidth = 0, torsoHeight = 0;
        double headSize = 0, headLift = 0; // head centre above the torso top
        double armLength = 0, armWidth = 0;
        double shoulderDrop = 0;           // shoulders below the torso top
        double frontArmAngle = -90, backArmAngle = -90; // world angles at rest
        std::string aimBone;               // a bone between the hips and the chest ("" for none)
        std::vector<Variant> legs, torso, head, armFront, armBack; // first variant shows at set-up
        std::vector<Extra> extras;
        std::vector<SkeletonRig::Bone> bones;   // further bones, made after the standard ones
        double iceWidth = 0, iceHeight = 0, iceY = 0; // the freeze crust, centred on the root + iceY
        double shadowWidth = -1;           // ground shadow under the feet; -1 sizes it from the torso, 0 none
    };

    static void build(SkeletonRig& rig, const Figure& figure);

    // Shows the variant `level` (1-based) of every slot that has several, at time 0.
    static void look(SkeletonAnimationBuilder& anim, const Figure& figure, int level);
    // Legs and arms swing, the body bobs; loops cleanly over `duration`.
    static void walk(SkeletonAnimationBuilder& anim, const Figure& figure, double duration, double stride = 1);
    // A breathing idle.
    static void stand(SkeletonAnimationBuilder& anim, const Figure& figure, double duration);
    // One blow: the arm winds up and strikes through at `hitAt` (fraction of the duration).
    static void strike(SkeletonAnimationBuilder& anim, const Figure& figure, double duration, bool frontArm,
                       double windup, double through, double hitAt = 0.55);

    // Part drawings shared by figures.
    static SkeletonRig::Draw limb(const Rgb& color, const Rgb& end, bool foot, double facing,
                                  const Rgb& band = Rgb{0, 0, 0, 0});
    static SkeletonRig::Draw iceCrust();
    static SkeletonRig::Draw groundShadow();
};

} // namespace assetgen

/*
 * Builds a jointed two-legged figure from a set of measurements and drawings, and writes its basic
 * movements. build lays down the bones, then the slots from back to front, fitting the extras
 * between the body parts by layer. look, walk, stand and strike add keys under the bone and slot
 * names that build made, so a rename has to be made in both places. Sizes and variant names are
 * read from the Figure again there, so the movements need the same one that build got.
 */
#include "tools/assetgen/HumanoidRig.h"

#include "tools/assetgen/ArtKit.h"
#include "tools/assetgen/RigMotions.h"

#include <cmath>

namespace assetgen {

namespace {

// Gives every variant the same box and place on one slot, so that swapping looks later changes
// only the picture.
void addVariants(SkeletonRig& rig, const std::string& slot, const std::vector<HumanoidRig::Variant>& variants,
                 double width, double height, double x, double y, double rotation) {
    for (const HumanoidRig::Variant& v : variants) {
        rig.part(v.part, width, height, v.draw);
        rig.attach(slot, v.part, x, y, rotation);
    }
}

// build calls this once per layer, and later slots cover earlier ones, so within a layer the order
// of the list decides what covers what. A hidden extra still has its part attached; only its slot
// starts empty, ready for an animation to show it.
void addExtras(SkeletonRig& rig, const HumanoidRig::Figure& figure, HumanoidRig::Layer layer) {
    for (const HumanoidRig::Extra& e : figure.extras) {
        if (e.layer != layer) {
            continue;
        }
        rig.part(e.part, e.width, e.height, e.draw);
        rig.slot(e.slot, e.bone, e.hidden ? "" : e.part);
        rig.attach(e.slot, e.part, e.x, e.y, e.rotation);
        for (const HumanoidRig::Variant& v : e.variants) {
            rig.part(v.part, e.width, e.height, v.draw);
            rig.attach(e.slot, v.part, e.x, e.y, e.rotation);
        }
    }
}

} // namespace

void HumanoidRig::build(SkeletonRig& rig, const Figure& s) {
    const double f = s.facing;
    // With an aim bone, the chest hangs from it while the legs stay on the body, so turning it
    // tilts torso, head and arms and leaves the legs alone.
    std::string upper = s.aimBone.empty() ? "body" : s.aimBone;
    rig.bone("root", "", 0, 0);
    rig.bone("body", "root", 0, s.hipY);
    rig.bone("leg_back", "body", -f * s.legSpread, 0, -90, s.legLength);
    rig.bone("leg_front", "body", f * s.legSpread, 0, -90, s.legLength);
    if (!s.aimBone.empty()) {
        rig.bone(s.aimBone, "body", 0, s.torsoHeight * 0.05);
    }
    rig.bone("chest", upper, 0, 0);
    rig.bone("head", "chest", 0, s.torsoHeight + s.headLift);
    double shoulderY = s.torsoHeight - s.shoulderDrop;
    rig.bone("arm_back", "chest", -f * s.torsoWidth * 0.18, shoulderY, s.backArmAngle, s.armLength);
    rig.bone("hand_back", "arm_back", s.armLength, 0);
    rig.bone("arm_front", "chest", f * s.torsoWidth * 0.12, shoulderY, s.frontArmAngle, s.armLength);
    rig.bone("hand_front", "arm_front", s.armLength, 0);
    // Made after the standard bones so that they can name one as parent, and before the slots so
    // that extras can sit on them.
    for (const SkeletonRig::Bone& b : s.bones) {
        rig.bone(b.name, b.parent, b.x, b.y, b.rotation, b.length, b.scale);
    }

    // The boxes overhang the bone's end and are centred at half their length, which puts their
    // near edge on the joint. A leg 100 long and 20 wide gets a box 106 long centred at 53,
    // covering 0 to 106.
    double legBox = s.legLength + s.legWidth * 0.3;
    double armBox = s.armLength + s.armWidth * 0.4;

    // A torso 40 wide with a leg spread of 12 gives max(60, 72) = 72.
    double shadow = s.shadowWidth < 0 ? std::max(s.torsoWidth * 1.5, s.legSpread * 6) : s.shadowWidth;
    if (shadow > 0) {
        // On the root, not the body, so it stays on the ground when the figure bobs or falls.
        rig.part("shadow", shadow, shadow * 0.22, groundShadow());
        rig.slot("shadow", "root", "shadow");
        rig.attach("shadow", "shadow", 0, s.hipY - s.legLength);
    }
    addExtras(rig, s, Layer::Behind);
    if (!s.armBack.empty()) {
        rig.slot("arm_back", "arm_back", s.armBack[0].part);
        addVariants(rig, "arm_back", s.armBack, armBox, s.armWidth * 1.5, armBox / 2, 0, 0);
    }
    addExtras(rig, s, Layer::WithBackArm);
    if (!s.legs.empty()) {
        rig.slot("leg_back", "leg_back", s.legs[0].part);
        addVariants(rig, "leg_back", s.legs, legBox, s.legWidth * 1.8, legBox / 2, 0, 0);
    }
    if (!s.torso.empty()) {
        rig.slot("torso", "chest", s.torso[0].part);
        addVariants(rig, "torso", s.torso, s.torsoWidth, s.torsoHeight, 0, s.torsoHeight / 2, 0);
    }
    addExtras(rig, s, Layer::AfterTorso);
    if (!s.legs.empty()) {
        rig.slot("leg_front", "leg_front", s.legs[0].part);
        // The parts were registered with the back leg, so here they are only attached.
        for (const Variant& v : s.legs) {
            rig.attach("leg_front", v.part, legBox / 2, 0, 0);
        }
    }
    if (!s.head.empty()) {
        rig.slot("head", "head", s.head[0].part);
        addVariants(rig, "head", s.head, s.headSize, s.headSize, 0, s.headSize * 0.42, 0);
    }
    addExtras(rig, s, Layer::AfterHead);
    if (!s.armFront.empty()) {
        rig.slot("arm_front", "arm_front", s.armFront[0].part);
        addVariants(rig, "arm_front", s.armFront, armBox, s.armWidth * 1.5, armBox / 2, 0, 0);
    }
    addExtras(rig, s, Layer::WithFrontArm);
    addExtras(rig, s, Layer::Top);
    // The slot starts empty and comes last, so the crust covers the whole figure once an animation
    // fills it.
    if (s.iceWidth > 0) {
        rig.part("ice_crust", s.iceWidth, s.iceHeight, iceCrust());
        rig.slot(RigMotions::kIceSlot, "root", "");
        rig.attach(RigMotions::kIceSlot, "ice_crust", 0, s.iceY);
    }
}

void HumanoidRig::look(SkeletonAnimationBuilder& anim, const Figure& s, int level) {
    auto pick = [&](const std::string& slot, const std::vector<Variant>& variants) {
        if (variants.size() > 1) {
            // Levels outside the list use its nearest end: with 3 variants, level 5 gives index 2
            // and level 0 gives index 0.
            size_t i = std::min(variants.size(), static_cast<size_t>(std::max(1, level))) - 1;
            anim.show(slot, 0, variants[i].part);
        }
    };
    pick("leg_back", s.legs);
    pick("leg_front", s.legs);
    pick("torso", s.torso);
    pick("head", s.head);
    pick("arm_front", s.armFront);
    pick("arm_back", s.armBack);
    for (const Extra& e : s.extras) {
        if (e.byLevel.empty()) {
            continue;
        }
        size_t i = std::min(e.byLevel.size(), static_cast<size_t>(std::max(1, level))) - 1;
        if (e.byLevel[i].empty()) {
            anim.hide(e.slot, 0);
        } else {
            anim.show(e.slot, 0, e.byLevel[i]);
        }
    }
}

// The legs swing against each other, and each arm against the leg of its own side. The body rises
// twice per cycle, midway between the leg keys, when the legs pass each other; with legs 50 long
// and stride 1 it rises by 3. The first and last keys of a track must stay equal, or the loop
// would jump.
void HumanoidRig::walk(SkeletonAnimationBuilder& anim, const Figure& s, double d, double stride) {
    double legSwing = 24 * stride, armSwing = 18 * stride;
    double bob = s.legLength * 0.06 * stride;
    anim.rotate("leg_front", {{0, legSwing}, {d * 0.5, -legSwing}, {d, legSwing}});
    anim.rotate("leg_back", {{0, -legSwing}, {d * 0.5, legSwing}, {d, -legSwing}});
    anim.rotate("arm_front", {{0, -armSwing}, {d * 0.5, armSwing}, {d, -armSwing}});
    anim.rotate("arm_back", {{0, armSwing}, {d * 0.5, -armSwing}, {d, armSwing}});
    anim.translate("body", {{0, 0, 0}, {d * 0.25, 0, bob}, {d * 0.5, 0, 0}, {d * 0.75, 0, bob}, {d, 0, 0}});
    anim.rotate("chest", {{0, s.facing * 3}, {d * 0.5, s.facing * 1}, {d, s.facing * 3}});
    anim.rotate("head", RigMotions::sway(d, 3));
}

void HumanoidRig::stand(SkeletonAnimationBuilder& anim, const Figure& s, double d) {
    (void)s;
    // Head and arms are children of the chest and go with its swelling; the legs are not, so they
    // stay planted.
    anim.scale("chest", {{0, 1, 1}, {d * 0.5, 1.01, 1.03}, {d, 1, 1}});
    anim.rotate("head", {{0, 0}, {d * 0.5, 2}, {d, 0}});
    anim.rotate("arm_front", {{0, 0}, {d * 0.5, 3}, {d, 0}});
    anim.rotate("arm_back", {{0, 0}, {d * 0.5, -3}, {d, 0}});
}

void HumanoidRig::strike(SkeletonAnimationBuilder& anim, const Figure& s, double d, bool frontArm, double windup,
                         double through, double hitAt) {
    // `through` has the same sign as the wind-up: the arm comes back down the way it went up.
    const double f = s.facing;
    std::string arm = frontArm ? "arm_front" : "arm_back";
    // With hitAt 0.55 the arm is up at 0.33 of the duration, strikes at 0.55 and is back to 60% of
    // the blow at 0.75. hitAt must stay under 0.8, or the key at hitAt + 0.2 would no longer come
    // before the last one.
    double raise = hitAt * 0.6;
    // An overhead blow: the arm rises in front and over the head (turning towards the facing side
    // first), then chops down to the front. Consecutive keys stay under half a turn apart, so the
    // swing goes the same way whether angles are eased the short way round or taken as written.
    anim.rotate(arm, {{0, 0}, {d * raise * 0.5, f * windup * 0.5}, {d * raise, f * windup}, {d * hitAt, f * through},
                      {d * (hitAt + 0.2), f * through * 0.6}, {d, 0}});
    anim.rotate("chest", {{0, 0}, {d * raise, f * 8}, {d * hitAt, -f * 10}, {d, 0}});
    anim.translate("body", {{0, 0, 0}, {d * raise, -f * s.torsoWidth * 0.05, 0}, {d * hitAt, f * s.torsoWidth * 0.12, 0},
                            {d, 0, 0}});
    anim.rotate("head", {{0, 0}, {d * hitAt, -f * 4}, {d, 0}});
}

SkeletonRig::Draw HumanoidRig::limb(const Rgb& color, const Rgb& end, bool foot, double facing, const Rgb& band) {
    return [=](Painter& p, double w, double h) {
        // The box is 1.6 times as high as the limb is thick, which leaves room for the outline and
        // the wider hand: a box 32 high holds a limb 20 thick.
        double t = h / 1.6;
        double r = t / 2;
        double cy = h / 2;
        double line = std::max(1.5, t * 0.14);
        p.shape(Painter::capsule(r, cy, w - r * 1.2, cy, r), color, line, 0.18);
        if (band.a > 0) {
            p.shape(Painter::rect(w * 0.55, cy - r * 1.05, w * 0.18, r * 2.1), band, line * 0.7, 0.2);
        }
        if (foot) {
            // The toe points the way the figure faces (the picture's top is the figure's front
            // when the leg hangs down).
            double toe = -facing * r * 0.9;
            p.shape(Painter::ellipse(w - r * 1.1, cy + toe, r * 1.05, r * 1.45), end, line, 0.18);
        } else {
            p.shape(Painter::circle(w - r * 1.1, cy, r * 1.15), end, line, 0.18);
        }
    };
}

SkeletonRig::Draw HumanoidRig::groundShadow() {
    return [](Painter& p, double w, double h) { p.dropShadow(w / 2, h / 2, w / 2, h / 2, 0.45); };
}

SkeletonRig::Draw HumanoidRig::iceCrust() {
    return [](Painter& p, double w, double h) {
        Path block = Painter::polygon({{w * 0.1, h * 0.08}, {w * 0.6, 0}, {w * 0.95, h * 0.15}, {w, h * 0.7},
                                       {w * 0.82, h}, {w * 0.15, h * 0.96}, {0, h * 0.55}});
        p.fill(block, Rgb::hex(0xbfeeff, 0.35));
        p.stroke(block, Rgb::hex(0xe8faff, 0.9), std::max(2.0, w * 0.025));
        ArtKit::Scatter glint(static_cast<uint32_t>(w + h));
        for (int i = 0; i < 6; ++i) {
            double x = w * (0.15 + 0.7 * glint.next()), y = h * (0.1 + 0.8 * glint.next());
            p.stroke(Painter::capsule(x, y, x + w * 0.08, y - h * 0.06, 0), palette::white.alpha(0.85), w * 0.015 + 1);
        }
    };
}

} // namespace assetgen

/*
 * Builds a complete skeleton rig, with its bones, pictures, slots and key-framed animations, from
 * one manifest entry. RigLibrary::build picks the code by rig name, checks the motions, creates
 * the body and then fills one animation after another. Human figures are described as Figure
 * values that HumanoidRig turns into bones, while the horseman, the cannon and the screen pieces
 * lay out theirs by hand. Bodies and motions are tied together by plain strings: a bone or slot
 * renamed in a builder must be renamed in the motion code as well.
 */
#include "tools/assetgen/RigLibrary.h"

#include "tools/assetgen/ArtKit.h"
#include "tools/assetgen/FigureArt.h"
#include "tools/assetgen/HumanoidRig.h"
#include "tools/assetgen/RigMotions.h"

#include <cmath>
#include <functional>
#include <map>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

using Draw = SkeletonRig::Draw;
using Extra = HumanoidRig::Extra;
using Layer = HumanoidRig::Layer;
using Figure = HumanoidRig::Figure;

// Offset of a point `distance` along a direction given in degrees.
std::pair<double, double> along(double degrees, double distance) {
    // Angles run anticlockwise with y up, so along(90, 30) is about (0, 30). Bones use this y-up
    // space, while the pictures are painted with y down.
    return {std::cos(degrees * kPi / 180) * distance, std::sin(degrees * kPi / 180) * distance};
}

// An extra held in a hand: its picture runs along +x, it points at `worldAngle` when the arm
// hangs at `armAngle`, and the hand holds it `grip` units from its centre.
Extra held(const std::string& name, const std::string& hand, double armAngle, double worldAngle, double width,
           double height, double grip, Layer layer, Draw draw) {
    // Slot and part share one name, so a motion can hide and show the object by that name alone.
    Extra e;
    e.slot = name;
    e.bone = hand;
    e.part = name;
    e.width = width;
    e.height = height;
    // The hand turns with the arm, so the arm's angle is taken off. The footman's sword wants 65
    // on an arm at -45 and gets 110.
    e.rotation = worldAngle - armAngle;
    auto offset = along(e.rotation, grip);
    // Moves the picture's centre along its own axis, so the hand ends up nearer the left end,
    // where the handle is drawn. The 52 wide sword with grip 16 has its centre at 26, which puts
    // the hand 10 from the end, inside the handle's 11.4.
    e.x = offset.first;
    e.y = offset.second;
    e.layer = layer;
    e.draw = std::move(draw);
    return e;
}

Extra placed(const std::string& name, const std::string& bone, double x, double y, double width, double height,
             Layer layer, Draw draw, double rotation = 0) {
    // Unlike held, the position and rotation are taken as they are, in the frame of the bone; no
    // arm angle is removed.
    Extra e;
    e.slot = name;
    e.bone = bone;
    e.part = name;
    e.width = width;
    e.height = height;
    e.x = x;
    e.y = y;
    e.rotation = rotation;
    e.layer = layer;
    e.draw = std::move(draw);
    return e;
}

// Wraps a single look in the list that Figure expects, for body parts that don't change with the
// level.
std::vector<HumanoidRig::Variant> one(const std::string& part, Draw draw) { return {{part, std::move(draw)}}; }

// A torso: a rounded body in the tunic colour with a belt, plus whatever the figure wears on it.
Draw torso(const Rgb& main, const Rgb& belt, std::function<void(Painter&, double, double)> extra = nullptr) {
    // The closure copies the colours and the extra routine, so it can run long after the figure's
    // builder has returned.
    return [=](Painter& p, double w, double h) {
        // The outline follows the width but never drops below 1.5: a torso 42 wide gets 1.89, one
        // 28 wide gets 1.5.
        double line = std::max(1.5, w * 0.045);
        Path body = Painter::polygon({{w * 0.12, h * 0.02}, {w * 0.88, h * 0.02}, {w, h * 0.3}, {w * 0.9, h},
                                      {w * 0.1, h}, {0, h * 0.3}});
        p.shape(body, main, line, 0.1);
        p.shape(Painter::rect(w * 0.08, h * 0.78, w * 0.84, h * 0.12), belt, line * 0.7, 0.2);
        p.shape(Painter::rect(w * 0.44, h * 0.76, w * 0.12, h * 0.16), palette::gold, line * 0.5);
        // An empty std::function tests false, which is how a plain torso leaves this step out. The
        // extras are painted last and so lie over the belt and buckle.
        if (extra) {
            extra(p, w, h);
        }
    };
}

// Adapts a head routine that wants a centre and a size to the part signature. The size is 0.9 of
// the shorter side, so a square of 150 gives 135 and keeps a margin for outlines.
Draw headOf(std::function<void(Painter&, double cx, double cy, double size)> draw) {
    return [=](Painter& p, double w, double h) { draw(p, w / 2, h / 2, std::min(w, h) * 0.9); };
}

// Paints rim, face and boss as three discs from the largest to the smallest, each covering the
// middle of the one before. On 42 by 42 the radius is 20 and the outline 2, so the line just
// reaches the edge.
Draw roundShield(const Rgb& face, const Rgb& rim) {
    return [=](Painter& p, double w, double h) {
        double r = std::min(w, h) / 2 - 1;
        double line = std::max(1.5, r * 0.1);
        p.shape(Painter::circle(w / 2, h / 2, r), rim, line, 0.1);
        p.shape(Painter::circle(w / 2, h / 2, r * 0.78), face, line * 0.6, 0.12);
        p.shape(Painter::circle(w / 2, h / 2, r * 0.22), rim.lighter(0.2), line * 0.6, 0.2);
    };
}

// Drawn along +x with the handle at the left, as held expects. guard is half the length of the
// crosspiece as a share of the height: 0.45 on a height of 12 makes it 10.8 long.
Draw sword(const Rgb& blade, double guard) {
    return [=](Painter& p, double w, double h) {
        double line = std::max(1.2, h * 0.1);
        double cy = h / 2;
        p.shape(Painter::rect(0, cy - h * 0.14, w * 0.22, h * 0.28), palette::woodDark, line);
        p.shape(Painter::rect(w * 0.2, cy - h * guard, w * 0.06, h * guard * 2), palette::gold, line);
        p.shape(Painter::polygon({{w * 0.26, cy - h * 0.22}, {w * 0.9, cy - h * 0.22}, {w, cy}, {w * 0.9, cy + h * 0.22},
                                  {w * 0.26, cy + h * 0.22}}),
                blade, line, 0.3);
    };
}

// The top edge takes the middle half of the width and the hem nearly all of it, so the cloth
// flares downwards from the shoulders.
Draw cape(const Rgb& color) {
    return [=](Painter& p, double w, double h) {
        Path c = [=](cairo_t* cr) {
            cairo_move_to(cr, w * 0.25, 0);
            cairo_line_to(cr, w * 0.75, 0);
            cairo_curve_to(cr, w * 0.9, h * 0.4, w, h * 0.8, w * 0.95, h);
            cairo_line_to(cr, w * 0.05, h);
            cairo_curve_to(cr, 0, h * 0.8, w * 0.1, h * 0.4, w * 0.25, 0);
            cairo_close_path(cr);
        };
        p.shape(c, color, std::max(1.5, w * 0.03), 0.1);
    };
}

// Keys the attachment of `slot` so that a released projectile leaves the hand at `release` and a
// fresh one is back by the end.
void releaseFromHand(SkeletonAnimationBuilder& anim, const std::string& slot, double release, double d) {
    // The first key makes the missile visible at the start, whatever an earlier animation did to
    // the slot. release must lie between 0 and d to keep the keys in time order.
    anim.show(slot, 0, slot);
    anim.hide(slot, release);
    anim.show(slot, d, slot);
}

// ---------------------------------------------------------------------------------------------
// The archer Morvek, five armour looks.
Figure archerFigure() {
    // Hip height and leg length are both 300, which puts the feet at the root. The enemies and
    // heroes below have a negative hipY instead, so their root lies inside the body. rootLift
    // treats this rig separately for that reason.
    Figure s;
    s.facing = 1;
    s.hipY = 300;
    s.legLength = 300;
    s.legWidth = 58;
    s.legSpread = 22;
    s.torsoWidth = 150;
    s.torsoHeight = 240;
    s.headSize = 150;
    s.headLift = -12;
    s.armLength = 170;
    s.armWidth = 46;
    s.shoulderDrop = 36;
    s.frontArmAngle = -20;
    s.backArmAngle = -55;
    // Names the bone that the game turns for aiming; the throw in archerMotion sets no key on it
    // directly.
    s.aimBone = "top_wrapper";
    Rgb tunic = Rgb::hex(0x3f8a3a), leather = Rgb::hex(0x7a4a24), boot = Rgb::hex(0x4a2e18);
    // Adds one variant per level to the torso, head, legs and both arms. The suffix _1 to _5 ties
    // the variants of a level together. Bracers come at level 2, metal legs at 3, plate on the
    // chest at 4 and gold at 5, so a change to one threshold shifts just that piece.
    for (int level = 1; level <= 5; ++level) {
        std::string n = std::to_string(level);
        Rgb metal = level >= 5 ? palette::gold : palette::steel;
        bool plate = level >= 4;
        s.torso.push_back({"torso_" + n, torso(plate ? metal : tunic, leather, [=](Painter& p, double w, double h) {
                               double line = std::max(1.5, w * 0.04);
                               if (!plate) {
                                   // A leather strap across the chest for the quiver.
                                   p.shape(Painter::polygon({{w * 0.7, 0}, {w * 0.85, 0}, {w * 0.3, h * 0.78},
                                                             {w * 0.15, h * 0.78}}),
                                           leather, line * 0.6);
                               } else {
                                   // Rectangles of zero width or height, stroked as lines: a seam
                                   // down the middle of the plate and a second one across it.
                                   p.stroke(Painter::rect(w * 0.5, h * 0.08, 0, h * 0.66), metal.darker(0.35), line);
                                   p.stroke(Painter::rect(w * 0.15, h * 0.4, w * 0.7, 0), metal.darker(0.3), line * 0.8);
                               }
                               if (level >= 5) {
                                   // Three small red points along the upper chest, centred at 0.3,
                                   // 0.5 and 0.7 of the width.
                                   for (int i = 0; i < 3; ++i) {
                                       double x = w * (0.3 + 0.2 * i);
                                       p.shape(Painter::polygon({{x - w * 0.05, h * 0.22}, {x, h * 0.06},
                                                                 {x + w * 0.05, h * 0.22}}),
                                               Rgb::hex(0xc8342c), line * 0.6);
                                   }
                               }
                           })});
        s.head.push_back({"head_" + n, headOf([=](Painter& p, double cx, double cy, double size) {
                              FigureArt::archerHead(p, cx, cy, size * 0.8, level, 1);
                          })});
        Rgb legColor = level >= 3 ? metal.darker(0.1) : Rgb::hex(0x6e5a3a);
        s.legs.push_back({"leg_" + n, HumanoidRig::limb(legColor, level >= 3 ? metal.darker(0.25) : boot, true, 1)});
        // Level 1 has no bracer and passes a fully transparent colour instead; levels 2 to 4 use
        // steel and level 5 gold.
        Rgb bracer = level >= 2 ? (level >= 5 ? palette::gold : palette::steel) : Rgb{0, 0, 0, 0};
        s.armFront.push_back({"arm_front_" + n, HumanoidRig::limb(tunic.darker(0.05), palette::skin, false, 1, bracer)});
        s.armBack.push_back({"arm_back_" + n, HumanoidRig::limb(tunic.darker(0.2), palette::skin.darker(0.1), false, 1,
                                                                 bracer.a > 0 ? bracer.darker(0.2) : bracer)});
    }
    s.extras.push_back(placed("quiver", "chest", -45, 150, 60, 200, Layer::Behind,
                              [](Painter& p, double w, double h) {
                                  double line = std::max(1.5, w * 0.06);
                                  for (int i = 0; i < 3; ++i) {
                                      ArtKit::spear(p, w * (0.2 + 0.3 * i), w * (0.2 + 0.3 * i) + 1, h * 0.1, w * 0.5,
                                                    "normal", 1);
                                      p.shape(Painter::polygon({{w * (0.12 + 0.3 * i), h * 0.14},
                                                                {w * (0.22 + 0.3 * i), 0},
                                                                {w * (0.32 + 0.3 * i), h * 0.14}}),
                                              palette::steel, line * 0.5);
                                  }
                                  // The leather body comes after the three shafts, so it covers
                                  // their lower parts and leaves just the tips above the rim.
                                  p.shape(Painter::roundRect(w * 0.05, h * 0.1, w * 0.9, h * 0.88, w * 0.3),
                                          Rgb::hex(0x7a4a24), line);
                                  p.stroke(Painter::rect(w * 0.05, h * 0.3, w * 0.9, 0), palette::gold, line * 0.8);
                              },
                              -20));
    // Shoulder guards from level 2.
    Extra pad = placed("shoulder", "arm_front", 18, 0, 80, 62, Layer::WithFrontArm, nullptr);
    // The base picture is the level 2 guard, and the part gets that name instead of the slot's, so
    // that byLevel can refer to it like the variants. The slot starts hidden because level 1 wears
    // no guard.
    pad.part = "shoulder_2";
    pad.hidden = true;
    pad.draw = [](Painter& p, double w, double h) {
        p.shape(Painter::ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), palette::steel, 3, 0.15);
    };
    for (int level = 3; level <= 5; ++level) {
        // The steel brightens with the level: 0.15 lighter at level 3 and 0.30 at level 4, before
        // gold takes over at 5.
        Rgb metal = level >= 5 ? palette::gold : palette::steel.lighter(0.15 * (level - 2));
        pad.variants.push_back({"shoulder_" + std::to_string(level), [=](Painter& p, double w, double h) {
                                    p.shape(Painter::ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), metal, 3, 0.15);
                                    if (level >= 4) {
                                        p.stroke(Painter::ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6), palette::gold, 3);
                                    }
                                }});
    }
    // One entry per level, beginning with level 1. The empty name means nothing is worn; the
    // others must match part names given above.
    pad.byLevel = {"", "shoulder_2", "shoulder_3", "shoulder_4", "shoulder_5"};
    s.extras.push_back(pad);
    // World angle 0 makes the spear level while the arm hangs at -20, so it is turned by 20
    // against the hand.
    s.extras.push_back(held("spear", "hand_front", s.frontArmAngle, 0, 440, 46, 45, Layer::WithFrontArm,
                            [](Painter& p, double w, double h) { ArtKit::spear(p, 2, w - 2, h / 2, h * 0.8, "normal", 1); }));
    // The ice is 720 high and centred at 360, so it reaches from the feet at 0 to the top.
    // Changing iceHeight means changing iceY to half of it.
    s.iceWidth = 320;
    s.iceHeight = 720;
    s.iceY = 360;
    s.shadowWidth = 0; // the game puts its own shadow under the archer
    return s;
}

void archerMotion(SkeletonRig& rig, const Figure& s, const AnimationEntry& a, SkeletonAnimationBuilder& anim) {
    const double d = a.duration;
    // Chooses the pictures for the armour level before any motion keys are set. Without the
    // parameter the archer wears level 1.
    HumanoidRig::look(anim, s, a.params.integer("armour", 1));
    if (a.motion == "stand") {
        HumanoidRig::stand(anim, s, d);
    } else if (a.motion == "throw") {
        // The spear is drawn back, thrown at half the animation (the ready-to-fire time) and a new
        // one is in hand by the end. The aim bone is left to the game.
        anim.rotate("arm_front", {{0, 0}, {d * 0.3, 48}, {d * 0.5, -32}, {d * 0.75, -12}, {d, 0}});
        // The hand slides 50 back during the wind-up and 40 forward at the release, on top of the
        // arm's turn, which lengthens the throwing stroke.
        anim.translate("hand_front", {{0, 0, 0}, {d * 0.3, -50, 0}, {d * 0.5, 40, 0}, {d, 0, 0}});
        anim.rotate("chest", {{0, 0}, {d * 0.3, 7}, {d * 0.5, -8}, {d, 0}});
        anim.rotate("arm_back", {{0, 0}, {d * 0.3, 15}, {d * 0.5, -10}, {d, 0}});
        anim.rotate("leg_front", {{0, 0}, {d * 0.5, 10}, {d, 0}});
        // The spear vanishes at half time, when the arm is furthest forward, and returns at 0.9,
        // while the arm is almost back at rest. For a throw of 1 second the hand is empty from 0.5
        // to 0.9.
        anim.show("spear", 0, "spear");
        anim.hide("spear", d * 0.5);
        anim.show("spear", d * 0.9, "spear");
    } else {
        // checkMotions lets just stand, throw and freeze through for the archer, so this branch is
        // the freeze.
        RigMotions::freeze(rig, anim, d);
    }
}

// ---------------------------------------------------------------------------------------------
// Enemies, all facing left and centred on their root.

Figure footmanFigure(bool mace) {
    // One body serves two soldiers; the flag changes colours, the back arm's angle and the
    // weapons. With the hip at -14 and legs of 58 the feet stand 72 below the root.
    Figure s;
    s.facing = -1;
    s.hipY = -14;
    s.legLength = 58;
    s.legWidth = 14;
    s.legSpread = 6;
    s.torsoWidth = 42;
    s.torsoHeight = 50;
    s.headSize = 42;
    s.headLift = -5;
    s.armLength = 40;
    s.armWidth = 12;
    s.shoulderDrop = 8;
    s.frontArmAngle = -100;
    // The footman holds his sword in the back hand and keeps that arm further forward. The mace
    // bearer's back hand is empty and hangs lower.
    s.backArmAngle = mace ? -80 : -45;
    Rgb cloth = mace ? palette::mace : palette::footman;
    s.legs = one("leg", HumanoidRig::limb(Rgb::hex(0x6e5a3a), Rgb::hex(0x3a2a1a), true, -1));
    s.torso = one("torso", torso(cloth, Rgb::hex(0x5a3a22), [=](Painter& p, double w, double h) {
                      if (mace) {
                          // A tabard with a pale cross.
                          p.fill(Painter::rect(w * 0.42, h * 0.12, w * 0.16, h * 0.6), Rgb::hex(0xe8d8f0));
                          p.fill(Painter::rect(w * 0.25, h * 0.3, w * 0.5, h * 0.12), Rgb::hex(0xe8d8f0));
                      } else {
                          // Without the mace the tabard is replaced by a steel band across the
                          // shoulders.
                          p.fill(Painter::rect(w * 0.1, h * 0.05, w * 0.8, h * 0.14), palette::steel);
                      }
                  }));
    s.head = one("head", headOf([=](Painter& p, double cx, double cy, double size) {
                     FigureArt::soldierHead(p, cx, cy, size, mace ? Rgb::hex(0x8a8f98) : palette::steel, -1);
                 }));
    s.armFront = one("arm_front", HumanoidRig::limb(cloth.darker(0.05), palette::skin, false, -1));
    s.armBack = one("arm_back", HumanoidRig::limb(cloth.darker(0.25), palette::skin.darker(0.12), false, -1));
    if (mace) {
        // 110 on an arm at -100 gives a turn of 210. The handle fills the left 0.3 of the picture,
        // and the ball sits at its far end.
        s.extras.push_back(held("mace", "hand_front", s.frontArmAngle, 110, 64, 26, 14, Layer::WithFrontArm,
                                [](Painter& p, double w, double h) {
                                    double cy = h / 2;
                                    p.shape(Painter::rect(0, cy - h * 0.1, w * 0.3, h * 0.2), palette::woodDark, 1.5);
                                    // Four chain links, at 0.36, 0.43, 0.50 and 0.57 of the width,
                                    // bridge the gap between the handle and the ball.
                                    for (int i = 0; i < 4; ++i) {
                                        p.stroke(Painter::circle(w * (0.36 + 0.07 * i), cy, h * 0.07), palette::outline, 2);
                                    }
                                    double bx = w * 0.8;
                                    // The spikes are a star that reaches half the height. The ball
                                    // is painted over its middle, so just the points stick out.
                                    p.fill(Painter::star(bx, cy, h * 0.5, h * 0.3, 8), palette::outline);
                                    p.shape(Painter::circle(bx, cy, h * 0.3), Rgb::hex(0x6a6a72), 1.5, 0.2);
                                }));
    } else {
        // The sword belongs to the back hand, and enemyMotion picks the back arm for the footman's
        // attack to match. Moving the weapon to the other hand means changing both places.
        s.extras.push_back(held("sword", "hand_back", s.backArmAngle, 65, 52, 12, 16, Layer::WithBackArm,
                                sword(palette::steel, 0.45)));
        // Placed and not held: the shield has no direction to point in, so the hand's own turn
        // doesn't matter.
        Extra shield = placed("shield", "hand_front", 2, 0, 42, 42, Layer::WithFrontArm,
                              roundShield(palette::footman, palette::steel));
        s.extras.push_back(shield);
    }
    s.iceWidth = 84;
    s.iceHeight = 150;
    return s;
}

Figure giantFigure() {
    // The hip at -36 and legs of 76 put the feet 112 below the root, against 72 for the footman.
    // The arms and club grow in a similar way.
    Figure s;
    s.facing = -1;
    s.hipY = -36;
    s.legLength = 76;
    s.legWidth = 32;
    s.legSpread = 14;
    s.torsoWidth = 110;
    s.torsoHeight = 96;
    s.headSize = 66;
    s.headLift = -8;
    s.armLength = 90;
    s.armWidth = 30;
    s.shoulderDrop = 16;
    s.frontArmAngle = -95;
    s.backArmAngle = -80;
    Rgb skin = palette::giant;
    s.legs = one("leg", HumanoidRig::limb(skin, Rgb::hex(0x4a3a22), true, -1));
    s.torso = one("torso", [=](Painter& p, double w, double h) {
        // The giant skips the shared torso shape. A round belly comes first, then the hide skirt
        // and the diagonal strap on top, so the order of these calls decides what covers what.
        Path body = Painter::ellipse(w / 2, h * 0.5, w * 0.5 - 1, h * 0.5 - 1);
        p.shape(body, skin, 3, 0.12);
        p.shape(Painter::polygon({{w * 0.08, h * 0.72}, {w * 0.92, h * 0.72}, {w * 0.8, h}, {w * 0.2, h}}),
                Rgb::hex(0x7a5230), 2.5);
        p.shape(Painter::polygon({{w * 0.7, h * 0.05}, {w * 0.82, h * 0.1}, {w * 0.3, h * 0.74}, {w * 0.18, h * 0.7}}),
                Rgb::hex(0x5a3a22), 2);
        // A capsule of radius 0 is a plain line, used here as a short crease in the skin.
        p.stroke(Painter::capsule(w * 0.3, h * 0.35, w * 0.45, h * 0.38, 0), skin.darker(0.3), 2.5);
    });
    s.head = one("head", headOf([](Painter& p, double cx, double cy, double size) {
                     FigureArt::giantHead(p, cx, cy, size, -1);
                 }));
    s.armFront = one("arm_front", HumanoidRig::limb(skin, skin.darker(0.05), false, -1));
    s.armBack = one("arm_back", HumanoidRig::limb(skin.darker(0.2), skin.darker(0.25), false, -1));
    s.extras.push_back(held("club", "hand_front", s.frontArmAngle, 115, 112, 34, 30, Layer::WithFrontArm,
                            [](Painter& p, double w, double h) {
                                Path club = Painter::polygon({{0, h * 0.4}, {w * 0.55, h * 0.25}, {w, h * 0.08},
                                                              {w, h * 0.92}, {w * 0.55, h * 0.75}, {0, h * 0.6}});
                                // The club widens from the handle at the left to the head at the
                                // right. It has to run along +x, because held turns it from that
                                // direction.
                                p.shape(club, palette::wood, 2.5, 0.2);
                                for (int i = 0; i < 3; ++i) {
                                    // i % 2 moves the knots up and down: they sit at 0.3, 0.5 and
                                    // 0.3 of the height.
                                    p.shape(Painter::circle(w * (0.65 + 0.12 * i), h * (0.3 + 0.2 * (i % 2)), h * 0.08),
                                            palette::woodDark, 1.5);
                                }
                            }));
    s.iceWidth = 130;
    s.iceHeight = 230;
    return s;
}

Figure croctusFigure() {
    // With the hip at -32 and legs of 90 the feet are 122 below the root. The head is nearly as
    // wide as the torso, 104 against 106.
    Figure s;
    s.facing = -1;
    s.hipY = -32;
    s.legLength = 90;
    s.legWidth = 36;
    s.legSpread = 16;
    s.torsoWidth = 106;
    s.torsoHeight = 100;
    s.headSize = 104;
    s.headLift = -10;
    s.armLength = 78;
    s.armWidth = 30;
    s.shoulderDrop = 16;
    // Both arms reach further back than the giant's: the front one hangs at -125, and the crossbow
    // and bolt below are corrected by the same value.
    s.frontArmAngle = -125;
    s.backArmAngle = -110;
    Rgb red = Rgb::hex(0xb8322a);
    s.legs = one("leg", HumanoidRig::limb(Rgb::hex(0x5c8a3a), palette::gold.darker(0.2), true, -1));
    s.torso = one("torso", torso(red, palette::gold.darker(0.2), [](Painter& p, double w, double h) {
                      for (int i = 0; i < 3; ++i) {
                          p.shape(Painter::roundRect(w * 0.2, h * (0.12 + 0.2 * i), w * 0.6, h * 0.14, h * 0.05),
                                  palette::gold, 2);
                      }
                  }));
    s.head = one("head", headOf([](Painter& p, double cx, double cy, double size) {
                     // The head is moved by 0.12 of its size to the right and 0.05 down, and drawn
                     // slightly smaller, to keep its shape within the part.
                     FigureArt::croctusHead(p, cx + size * 0.12, cy + size * 0.05, size * 0.95, -1);
                 }));
    s.armFront = one("arm_front", HumanoidRig::limb(red.darker(0.05), Rgb::hex(0x5c8a3a), false, -1, palette::gold));
    s.armBack = one("arm_back", HumanoidRig::limb(red.darker(0.25), Rgb::hex(0x4a7030), false, -1));
    s.extras.push_back(placed("cape", "chest", 14, 50, 116, 150, Layer::Behind, cape(Rgb::hex(0x8a1a1a))));
    Draw crossbow = [](Painter& p, double w, double h) {
        double cy = h / 2;
        p.shape(Painter::roundRect(0, cy - h * 0.1, w * 0.8, h * 0.2, h * 0.06), palette::woodDark, 2, 0.25);
        Path limbs = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.72, 2);
            cairo_curve_to(c, w * 0.98, h * 0.2, w * 0.98, h * 0.8, w * 0.72, h - 2);
        };
        // The same curve is stroked twice, first wide in the outline colour and then narrower in
        // gold. The dark edge that remains is the outline, as shape can't outline an open curve.
        p.stroke(limbs, palette::outline, h * 0.16);
        p.stroke(limbs, palette::gold, h * 0.09);
        // The string is two straight lines from the tips of the bow to a point at 0.62 of the
        // width, so it looks drawn.
        p.stroke(Painter::capsule(w * 0.72, 3, w * 0.62, cy, 0), Rgb::hex(0xe8e0d0), 1.5);
        p.stroke(Painter::capsule(w * 0.62, cy, w * 0.72, h - 3, 0), Rgb::hex(0xe8e0d0), 1.5);
    };
    // World angle 180 aims it left, the way the figure faces. On an arm at -125 that is a turn of
    // 305.
    s.extras.push_back(held("crossbow", "hand_front", s.frontArmAngle, 180, 112, 56, 30, Layer::WithFrontArm, crossbow));
    // The bolt has its own slot so that the fire motion can hide it while the crossbow stays. It
    // points the same way, and its grip of 40 against 30 puts its centre 10 further forward.
    s.extras.push_back(held("bolt", "hand_front", s.frontArmAngle, 180, 92, 14, 40, Layer::WithFrontArm,
                            [](Painter& p, double w, double h) {
                                p.shape(Painter::rect(0, h * 0.4, w * 0.85, h * 0.2), palette::woodDark, 1.2);
                                p.shape(Painter::polygon({{w * 0.82, 1}, {w, h / 2}, {w * 0.82, h - 1}}),
                                        Rgb::hex(0xd8342c), 1.2);
                            }));
    s.iceWidth = 190;
    s.iceHeight = 250;
    return s;
}

Figure frostGiantFigure() {
    // The hip at -28 and legs of 58 place the feet 86 below the root, so this giant is shorter
    // than the one in giantFigure, whose feet are at 112.
    Figure s;
    s.facing = -1;
    s.hipY = -28;
    s.legLength = 58;
    s.legWidth = 28;
    s.legSpread = 12;
    s.torsoWidth = 86;
    s.torsoHeight = 68;
    s.headSize = 54;
    s.headLift = -6;
    s.armLength = 60;
    s.armWidth = 24;
    s.shoulderDrop = 12;
    s.frontArmAngle = -105;
    s.backArmAngle = -70;
    Rgb skin = palette::frost;
    s.legs = one("leg", HumanoidRig::limb(skin.darker(0.1), Rgb::hex(0xe8f4ff), true, -1));
    s.torso = one("torso", [=](Painter& p, double w, double h) {
        p.shape(Painter::ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), skin, 2.5, 0.12);
        p.shape(Painter::polygon({{w * 0.05, h * 0.7}, {w * 0.95, h * 0.7}, {w * 0.85, h}, {w * 0.15, h}}),
                Rgb::hex(0xe8e8f0), 2);
        for (int i = 0; i < 5; ++i) {
            // Five small tufts, 0.17 of the width apart, break up the lower edge of the fur skirt.
            double x = w * (0.15 + 0.17 * i);
            p.fill(Painter::polygon({{x - 4, h}, {x, h * 0.86}, {x + 4, h}}), Rgb::hex(0xb8c8d8));
        }
    });
    s.head = one("head", headOf([](Painter& p, double cx, double cy, double size) {
                     FigureArt::frostGiantHead(p, cx, cy, size, -1);
                 }));
    s.armFront = one("arm_front", HumanoidRig::limb(skin, skin.lighter(0.2), false, -1));
    s.armBack = one("arm_back", HumanoidRig::limb(skin.darker(0.2), skin.darker(0.1), false, -1));
    // The slot name "iceball" is what the throw in enemyMotion hides and shows. It sits in the
    // back hand because that motion swings the back arm.
    s.extras.push_back(held("iceball", "hand_back", s.backArmAngle, 0, 30, 30, 4, Layer::WithBackArm,
                            [](Painter& p, double w, double h) {
                                p.glow(w / 2, h / 2, w / 2, palette::ice.alpha(0.8));
                                p.shape(Painter::circle(w / 2, h / 2, w * 0.34), palette::frost, 1.5, 0.2);
                                p.fill(Painter::circle(w * 0.42, h * 0.4, w * 0.1), palette::white);
                            }));
    // A separate slot, because enemyMotion takes the shield away for animations marked shieldless.
    s.extras.push_back(placed("shield", "hand_front", 4, 0, 74, 74, Layer::WithFrontArm, [](Painter& p, double w, double h) {
        // Builds the ordinary round shield routine in ice colours and runs it at once on the same
        // canvas; the frost pattern then goes on top.
        roundShield(Rgb::hex(0xbfeeff), Rgb::hex(0x6ab8e0))(p, w, h);
        for (int i = 0; i < 6; ++i) {
            // Six spokes at 60 degrees make the snowflake. They reach 0.3 of the width, short of
            // the rim.
            double a = i * kPi / 3;
            p.stroke(Painter::capsule(w / 2, h / 2, w / 2 + std::cos(a) * w * 0.3, h / 2 + std::sin(a) * h * 0.3, 0),
                     palette::white.alpha(0.8), 2);
        }
    }));
    s.iceWidth = 140;
    s.iceHeight = 180;
    return s;
}

Figure thrackusFigure() {
    // The largest of the humanoid enemies: the hip at -46 and legs of 90 put the feet 136 below
    // the root, and the torso is 150 wide.
    Figure s;
    s.facing = -1;
    s.hipY = -46;
    s.legLength = 90;
    s.legWidth = 44;
    s.legSpread = 20;
    s.torsoWidth = 150;
    s.torsoHeight = 118;
    s.headSize = 96;
    s.headLift = -18;
    s.armLength = 98;
    s.armWidth = 40;
    s.shoulderDrop = 20;
    s.frontArmAngle = -100;
    s.backArmAngle = -75;
    Rgb bronze = palette::thrackus;
    s.legs = one("leg", HumanoidRig::limb(Rgb::hex(0x4a3220), bronze.darker(0.2), true, -1));
    s.torso = one("torso", torso(bronze, Rgb::hex(0x3a2616), [=](Painter& p, double w, double h) {
                      // A fur collar goes on first, and the four teeth below then overlap its
                      // lower edge.
                      p.shape(Painter::ellipse(w * 0.5, h * 0.12, w * 0.46, h * 0.14), Rgb::hex(0x5a4a3a), 2.5);
                      for (int i = 0; i < 4; ++i) {
                          double x = w * (0.2 + 0.2 * i);
                          p.shape(Painter::polygon({{x - 6, h * 0.3}, {x, h * 0.18}, {x + 6, h * 0.3}}),
                                  Rgb::hex(0xe8dcc0), 1.5);
                      }
                      p.stroke(Painter::rect(w * 0.5, h * 0.3, 0, h * 0.45), bronze.darker(0.4), 3);
                  }));
    s.head = one("head", headOf([](Painter& p, double cx, double cy, double size) {
                     FigureArt::thrackusHead(p, cx, cy + size * 0.08, size * 0.84, -1);
                 }));
    s.armFront = one("arm_front", HumanoidRig::limb(Rgb::hex(0x9a6a44), Rgb::hex(0x8a5a38), false, -1, bronze));
    s.armBack = one("arm_back", HumanoidRig::limb(Rgb::hex(0x7a5434), Rgb::hex(0x6a4a30), false, -1, bronze.darker(0.2)));
    Draw axe = [](Painter& p, double w, double h) {
        double cy = h / 2;
        p.shape(Painter::rect(0, cy - h * 0.06, w * 0.9, h * 0.12), palette::woodDark, 2, 0.3);
        // The blade is a closed curve on the upper side of the shaft, near the far end. The handle
        // is drawn before it, so the blade covers the shaft where they meet.
        Path blade = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.62, cy);
            cairo_curve_to(c, w * 0.62, cy - h * 0.3, w * 0.8, cy - h * 0.5, w, cy - h * 0.46);
            cairo_curve_to(c, w * 0.9, cy - h * 0.2, w * 0.9, cy, w * 0.86, cy);
            cairo_close_path(c);
        };
        p.shape(blade, palette::steel, 2, 0.2);
    };
    // Both axes share one routine but need separate slots: the throw lets go of "axe_back" alone,
    // and the front axe stays in the hand. The turns are 70 + 75 = 145 for this one and 120 + 100
    // = 220 for the other.
    s.extras.push_back(held("axe_back", "hand_back", s.backArmAngle, 70, 116, 100, 34, Layer::WithBackArm, axe));
    s.extras.push_back(held("axe_front", "hand_front", s.frontArmAngle, 120, 116, 100, 34, Layer::WithFrontArm, axe));
    s.iceWidth = 250;
    s.iceHeight = 280;
    return s;
}

Figure wizardFigure() {
    // No leg pictures are set for this figure. The leg sizes still matter, because enemyMotion
    // uses legLength when the figure dies.
    Figure s;
    s.facing = -1;
    s.hipY = -26;
    s.legLength = 58;
    s.legWidth = 12;
    s.legSpread = 5;
    s.torsoWidth = 48;
    s.torsoHeight = 46;
    s.headSize = 96;
    s.headLift = -26;
    s.armLength = 42;
    s.armWidth = 14;
    s.shoulderDrop = 8;
    s.frontArmAngle = -140;
    s.backArmAngle = -80;
    Rgb robe = palette::wizard;
    s.torso = one("torso", torso(robe, Rgb::hex(0x3a2a5a), [](Painter& p, double w, double h) {
                      ArtKit::star(p, w * 0.5, h * 0.4, w * 0.14, palette::coin);
                  }));
    // Skips headOf because the hat needs room: the head is centred at 0.6 of the height, and its
    // size is 0.6 of the height too.
    s.head = one("head", [](Painter& p, double w, double h) { FigureArt::wizardHead(p, w / 2, h * 0.6, h * 0.6, -1); });
    s.armFront = one("arm_front", HumanoidRig::limb(robe.darker(0.05), palette::skin, false, -1));
    s.armBack = one("arm_back", HumanoidRig::limb(robe.darker(0.25), palette::skin.darker(0.1), false, -1));
    // The robe's skirt hides the legs; it sways with the walk.
    s.bones.push_back({"robe", "body", 0, -4, 0, 0});
    // The skirt hangs on a bone of its own, below the body, so the walk can swing it without
    // turning the torso.
    s.extras.push_back(placed("robe", "robe", 0, -24, 74, 64, Layer::AfterTorso, [=](Painter& p, double w, double h) {
        p.shape(Painter::polygon({{w * 0.22, 0}, {w * 0.78, 0}, {w, h}, {0, h}}), robe, 2.5, 0.12);
        p.fill(Painter::rect(w * 0.04, h * 0.86, w * 0.92, h * 0.08), palette::gold);
    }));
    // The angle 96 is used again in RigLibrary::build to place the glow at the tip of the staff.
    // The picture is 156 long with its centre 30 from the hand, so the far end lies 78 + 30 = 108
    // away.
    s.extras.push_back(held("staff", "hand_front", s.frontArmAngle, 96, 156, 22, 30, Layer::WithFrontArm,
                            [](Painter& p, double w, double h) {
                                p.shape(Painter::roundRect(0, h * 0.36, w * 0.9, h * 0.28, h * 0.1), palette::woodDark, 1.8,
                                        0.3);
                                p.shape(Painter::circle(w * 0.92, h / 2, h * 0.42), Rgb::hex(0xd8b8ff), 1.5, 0.2);
                            }));
    s.iceWidth = 90;
    s.iceHeight = 170;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Heroes, facing right, centred on their root, with five looks by level.

Figure herculesFigure() {
    Figure s;
    // Heroes look right, so facing is 1 and the drawing routines get 1 where the enemies pass -1.
    s.facing = 1;
    s.hipY = -30;
    s.legLength = 52;
    s.legWidth = 22;
    s.legSpread = 10;
    s.torsoWidth = 68;
    s.torsoHeight = 60;
    s.headSize = 50;
    s.headLift = -6;
    s.armLength = 50;
    s.armWidth = 20;
    s.shoulderDrop = 10;
    s.frontArmAngle = -60;
    s.backArmAngle = -100;
    s.legs = one("leg", HumanoidRig::limb(Rgb::hex(0x6e4420), Rgb::hex(0x3a2414), true, 1));
    for (int level = 1; level <= 5; ++level) {
        std::string n = std::to_string(level);
        // Brown at levels 1 and 2, steel at 3 and 4, gold at 5.
        Rgb metal = level >= 5 ? palette::gold : level >= 3 ? palette::steel : Rgb::hex(0x8a5a30);
        // Level 1 has a bare chest: the torso is painted in the skin colour and the strap below is
        // its one piece of gear.
        Rgb body = level == 1 ? Rgb::hex(0xd89a6e) : metal;
        s.torso.push_back({"torso_" + n, torso(body, Rgb::hex(0x5a3a22), [=](Painter& p, double w, double h) {
                               if (level == 1) {
                                   p.shape(Painter::polygon({{w * 0.15, 0}, {w * 0.3, 0}, {w * 0.85, h * 0.78},
                                                             {w * 0.7, h * 0.78}}),
                                           Rgb::hex(0x6e4420), 1.5);
                               } else {
                                   p.stroke(Painter::rect(w * 0.5, h * 0.1, 0, h * 0.6), metal.darker(0.35), 2);
                               }
                               if (level >= 4) {
                                   p.stroke(Painter::rect(w * 0.12, h * 0.1, w * 0.76, 0), palette::gold, 3);
                               }
                           })});
        s.head.push_back({"head_" + n, headOf([=](Painter& p, double cx, double cy, double size) {
                              FigureArt::herculesHead(p, cx, cy, size * 0.85, level, 1);
                          })});
        // From level 2 the arms carry a band in the level's metal. Level 1 passes a transparent
        // colour, as the archer does.
        Rgb band = level >= 2 ? metal : Rgb{0, 0, 0, 0};
        s.armFront.push_back({"arm_front_" + n, HumanoidRig::limb(Rgb::hex(0xd89a6e), Rgb::hex(0xd89a6e), false, 1, band)});
        s.armBack.push_back({"arm_back_" + n, HumanoidRig::limb(Rgb::hex(0xb8805a), Rgb::hex(0xb8805a), false, 1,
                                                                 band.a > 0 ? band.darker(0.2) : band)});
    }
    s.extras.push_back(placed("cape", "chest", -10, 20, 76, 96, Layer::Behind, cape(Rgb::hex(0xc8342c))));
    Extra blade = held("sword", "hand_front", s.frontArmAngle, 50, 84, 18, 26, Layer::WithFrontArm,
                       sword(palette::steel, 0.5));
    // The golden sword is a second picture for the same slot, so it takes over the position and
    // the angle of the steel one.
    blade.variants.push_back({"sword_gold", sword(Rgb::hex(0xf0e0a0), 0.6)});
    // Five entries, one per level from 1 up: the golden blade replaces the steel one at level 4.
    // Names must match the base part or a variant.
    blade.byLevel = {"sword", "sword", "sword", "sword_gold", "sword_gold"};
    s.extras.push_back(blade);
    return s;
}

Figure elenaFigure() {
    Figure s;
    s.facing = 1;
    s.hipY = -22;
    s.legLength = 50;
    s.legWidth = 14;
    s.legSpread = 6;
    s.torsoWidth = 36;
    s.torsoHeight = 46;
    s.headSize = 42;
    s.headLift = -4;
    s.armLength = 38;
    s.armWidth = 10;
    s.shoulderDrop = 6;
    s.frontArmAngle = -60;
    s.backArmAngle = -100;
    Rgb teal = Rgb::hex(0x2fa39a);
    // Legs and arms have a single look; just the torso and the head change with the level, so the
    // loop below fills those two.
    s.legs = one("leg", HumanoidRig::limb(Rgb::hex(0x5a4030), Rgb::hex(0x3a2a1a), true, 1));
    for (int level = 1; level <= 5; ++level) {
        std::string n = std::to_string(level);
        Rgb trim = level >= 5 ? palette::gold : level >= 3 ? palette::steel : Rgb::hex(0x7a4a24);
        s.torso.push_back({"torso_" + n, torso(teal.darker(0.1), trim, [=](Painter& p, double w, double h) {
                               // From level 2 the torso gets a pointed collar in the trim colour,
                               // which is leather at 2, steel at 3 and 4, and gold at 5.
                               if (level >= 2) {
                                   p.stroke(Painter::polygon({{w * 0.2, h * 0.1}, {w * 0.5, h * 0.5}, {w * 0.8, h * 0.1}}),
                                            trim, 2);
                               }
                           })});
        s.head.push_back({"head_" + n, headOf([=](Painter& p, double cx, double cy, double size) {
                              FigureArt::elenaHead(p, cx, cy, size * 0.85, level, 1);
                          })});
    }
    s.armFront = one("arm_front", HumanoidRig::limb(teal, Rgb::hex(0xf0c29a), false, 1));
    s.armBack = one("arm_back", HumanoidRig::limb(teal.darker(0.2), Rgb::hex(0xe0b28a), false, 1));
    s.extras.push_back(placed("cape", "chest", -6, 12, 46, 80, Layer::Behind, cape(Rgb::hex(0x1f7a76))));
    // The turn is 30 + 60 = 90, so the bow stands across the arm. When heroMotion raises the arm
    // by 60 to level, the bow is upright. Grip 0 means it is held at its middle.
    s.extras.push_back(held("bow", "hand_front", s.frontArmAngle, 30, 96, 26, 0, Layer::WithFrontArm,
                            [](Painter& p, double w, double h) {
                                Path limbs = [=](cairo_t* c) {
                                    cairo_move_to(c, 2, h * 0.2);
                                    cairo_curve_to(c, w * 0.3, h * 1.1, w * 0.7, h * 1.1, w - 2, h * 0.2);
                                };
                                // The string is painted before the limbs, which then cover its
                                // ends.
                                p.stroke(Painter::capsule(2, h * 0.2, w - 2, h * 0.2, 0), Rgb::hex(0xe8e0d0), 1.2);
                                p.stroke(limbs, palette::outline, h * 0.32);
                                p.stroke(limbs, palette::wood, h * 0.2);
                            }));
    // World angle and arm angle are equal, so the turn is 0 and the arrow lies along the arm. It
    // is level once the arm is raised for the shot.
    s.extras.push_back(held("nocked_arrow", "hand_front", s.frontArmAngle, s.frontArmAngle, 70, 12, 10,
                            Layer::WithFrontArm,
                            [](Painter& p, double w, double h) { ArtKit::spear(p, 1, w - 1, h / 2, h * 0.9, "arrow", 1); }));
    return s;
}

void heroMotion(const Figure& s, const AnimationEntry& a, SkeletonAnimationBuilder& anim, bool archer) {
    const double d = a.duration;
    // Sets the look for the hero's level first; an animation without the parameter shows level 1.
    HumanoidRig::look(anim, s, a.params.integer("level", 1));
    if (a.motion == "stand") {
        HumanoidRig::stand(anim, s, d);
        // The fire motion hides the arrow for a while, so the stand makes sure that it is back in
        // the hand.
        if (archer) {
            anim.show("nocked_arrow", 0, "nocked_arrow");
        }
    } else if (a.motion == "attack") {
        // The fourth argument picks the front arm, which holds the sword.
        HumanoidRig::strike(anim, s, d, true, 200, 70, 0.5);
    } else {
        // Raise the bow level, draw the string and loose the arrow near the end.
        anim.rotate("arm_front", {{0, 0}, {d * 0.3, 60}, {d * 0.85, 60}, {d, 0}});
        // The back arm rises with the bow, pulls back from 95 to 65 while the front arm holds
        // still, then drops quickly to 45 just after the arrow has gone.
        anim.rotate("arm_back", {{0, 0}, {d * 0.3, 95}, {d * 0.8, 65}, {d * 0.86, 45}, {d, 0}});
        anim.rotate("chest", {{0, 0}, {d * 0.3, 3}, {d * 0.86, -3}, {d, 0}});
        // The arrow leaves at 0.85 of the time, between the end of the draw at 0.8 and the back
        // arm's jerk at 0.86. The three numbers belong together.
        releaseFromHand(anim, "nocked_arrow", d * 0.85, d);
    }
}

// ---------------------------------------------------------------------------------------------
// Enemy motions shared by the humanoid kinds.

void enemyMotion(SkeletonRig& rig, const Figure& s, const AnimationEntry& a, SkeletonAnimationBuilder& anim,
                 const std::string& rigName) {
    const double d = a.duration;
    // The release time is in seconds from the start, not a share of the animation; without the
    // parameter it is half the duration. It should lie inside the animation, as later keys are
    // placed between it and d.
    const double release = a.params.number("release", d * 0.5);
    bool shieldless = a.params.has("shieldless");
    // The shield is set at time 0 so that a shieldless animation and a normal one can follow each
    // other. A death without the flag sets no key, which leaves the shield as the previous
    // animation had it.
    if (rigName == "frost_giant") {
        if (shieldless) {
            anim.hide("shield", 0);
        } else if (a.motion != "die") {
            anim.show("shield", 0, "shield");
        }
    }
    if (a.motion == "walk") {
        // The two heavy figures walk with a factor of 0.8 instead of 1.
        HumanoidRig::walk(anim, s, d, rigName == "croctus" || rigName == "thrackus" ? 0.8 : 1);
        if (rigName == "wizard") {
            anim.rotate("robe", RigMotions::sway(d, 4));
        }
    } else if (a.motion == "attack") {
        // The footman's sword is in his back hand; the others strike with the front arm.
        bool front = rigName != "footman";
        HumanoidRig::strike(anim, s, d, front, rigName == "mace" ? 210 : 190, 75);
    } else if (a.motion == "freeze") {
        RigMotions::freeze(rig, anim, d);
    } else if (a.motion == "die") {
        // The last value grows with the figure: the footman gets 14 * 0.3 + 58 * 0.5 = 33.2 and
        // thrackus 46 * 0.3 + 90 * 0.5 = 58.8.
        RigMotions::die(rig, anim, d, "body", s.facing, -s.hipY * 0.3 + s.legLength * 0.5);
    } else if (a.motion == "throw") {
        // The back arm winds up slowly, throws at `release`, and a new missile is in hand by the end.
        // Overarm: back and up, over the top to the front, and down through to the starting pose
        // a full turn later (keys under half a turn apart).
        double f = s.facing;
        // With facing -1 the angles are 0, 70, 140, 250, 320 and 360, so the largest step is 110.
        // A step of half a turn or more could be played the short way round, against the throw.
        // For d = 1 and release 0.5 the keys fall at 0, 0.2, 0.4, 0.5, 0.75 and 1.
        anim.rotate("arm_back", {{0, 0}, {release * 0.4, -f * 70}, {release * 0.8, -f * 140}, {release, -f * 250},
                                 {release + (d - release) * 0.5, -f * 320}, {d, -f * 360}});
        anim.rotate("chest", {{0, 0}, {release * 0.8, -f * 10}, {release, f * 12}, {d, 0}});
        // The body leans away from the target and then lunges. The distances follow the torso: for
        // a width of 150 it goes 9 back and 15 forward.
        anim.translate("body", {{0, 0, 0}, {release * 0.8, -f * s.torsoWidth * 0.06, 0}, {release, f * s.torsoWidth * 0.1, 0},
                                {d, 0, 0}});
        // These names must match slots added by thrackusFigure and frostGiantFigure.
        std::string missile = rigName == "thrackus" ? "axe_back" : "iceball";
        releaseFromHand(anim, missile, release, d);
    } else if (a.motion == "fire") {
        double f = s.facing;
        if (rigName == "croctus") {
            // The arm settles on its aim before the release, holds it, and kicks within 0.08
            // seconds. The kick is a fixed time, so d must be more than release + 0.08 to keep the
            // keys in order.
            anim.rotate("arm_front", {{0, 0}, {release * 0.7, -f * 8}, {release, -f * 8}, {release + 0.08, f * 6}, {d, 0}});
            // The hand jerks 10 back just after the release and eases home over the rest of the
            // time. The crossbow moves with it because it hangs on this hand.
            anim.translate("hand_front", {{0, 0, 0}, {release, 0, 0}, {release + 0.06, -10, 0}, {d, 0, 0}});
            releaseFromHand(anim, "bolt", release, d);
        } else {
            // The wizard thrusts his staff and its orb flares when the spell leaves.
            anim.rotate("arm_front", {{0, 0}, {release * 0.7, -f * 20}, {release, f * 35}, {d, 0}});
            anim.rotate("chest", {{0, 0}, {release, f * 8}, {d, 0}});
            // staff_tip exists because RigLibrary::build adds it for the wizard. Scaling the bone
            // scales the glow on it: it swells to 1.2, jumps to 2.4 at the release and sinks back
            // to 1.
            anim.scale("staff_tip", {{0, 1, 1}, {release * 0.7, 1.2, 1.2}, {release, 2.4, 2.4}, {release + (d - release) * 0.5, 1.1, 1.1},
                                     {d, 1, 1}});
        }
    } else if (a.motion == "defence") {
        double f = s.facing;
        // The guard pose is reached at 0.3 of the time and held to the end; nothing returns to
        // rest. For the frost giant the arm goes from -105 to -175, almost level and to the front.
        anim.rotate("arm_front", {{0, 0}, {d * 0.3, f * 70}, {d, f * 70}});
        anim.rotate("chest", {{0, 0}, {d * 0.3, -f * 6}, {d, -f * 6}});
        anim.translate("body", {{0, 0, 0}, {d * 0.3, -f * 4, -3}, {d, -f * 4, -3}});
    }
}

// ---------------------------------------------------------------------------------------------
// The knight on his horse.

void buildHorseman(SkeletonRig& rig) {
    Rgb horse = Rgb::hex(0x8a5a32), mane = Rgb::hex(0x3a2414);
    // A parent is created before its children: root, then the horse, then all that rides on or
    // hangs from it.
    rig.bone("root", "", 0, 0);
    rig.bone("horse", "root", 8, -20);
    rig.bone("neck", "horse", -50, 12, 125, 40);
    rig.bone("tail", "horse", 58, 8, -30, 30);
    // Hip positions along the body. The two legs that later get the far picture sit 10 further
    // right than the near ones, so the pairs don't cover each other.
    const std::pair<const char*, double> legs[] = {{"leg_fb", -30}, {"leg_bb", 48}, {"leg_ff", -40}, {"leg_bf", 38}};
    for (const auto& leg : legs) {
        rig.bone(leg.first, "horse", leg.second, -14, -90, 44);
    }
    // The rider is a child of the horse and rocks with it; his head and the lance are children of
    // the rider in turn.
    rig.bone("rider", "horse", 4, 22);
    rig.bone("rider_head", "rider", 0, 44);
    rig.bone("lance", "rider", -4, 20);

    // The legs share one shape in two shades, and the darker one makes the far side fall back.
    Draw horseLeg = HumanoidRig::limb(horse, Rgb::hex(0x2a1a10), false, -1);
    Draw farLeg = HumanoidRig::limb(horse.darker(0.25), Rgb::hex(0x1a100a), false, -1);
    rig.part("leg_near", 50, 18, horseLeg);
    rig.part("leg_far", 50, 18, farLeg);
    // Painted in layers: the body, then the saddle cloth, then a gold line just inside the edge of
    // the cloth.
    rig.part("horse_body", 130, 58, [=](Painter& p, double w, double h) {
        p.shape(Painter::ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), horse, 2.5, 0.12);
        // A red saddle cloth.
        p.shape(Painter::roundRect(w * 0.35, h * 0.05, w * 0.34, h * 0.62, h * 0.1), palette::knight, 2);
        p.stroke(Painter::roundRect(w * 0.37, h * 0.08, w * 0.3, h * 0.56, h * 0.1), palette::gold, 1.5);
    });
    rig.part("horse_head", 64, 40, [=](Painter& p, double w, double h) {
        // Drawn along the neck bone: the neck first, the head at the far end.
        p.shape(Painter::roundRect(0, h * 0.22, w * 0.7, h * 0.56, h * 0.25), horse, 2, 0.12);
        p.shape(Painter::ellipse(w * 0.76, h * 0.62, w * 0.24, h * 0.32), horse, 2, 0.12);
        p.fill(Painter::rect(w * 0.05, h * 0.12, w * 0.6, h * 0.18), mane);
        p.fill(Painter::circle(w * 0.7, h * 0.4, h * 0.07), palette::outline);
        p.shape(Painter::polygon({{w * 0.62, h * 0.2}, {w * 0.7, 0}, {w * 0.76, h * 0.22}}), horse, 1.5);
    });
    rig.part("tail", 40, 16, [=](Painter& p, double w, double h) {
        p.shape(Painter::capsule(h / 2, h / 2, w - h / 2, h / 2, h / 2 - 1), mane, 1.5, 0.2);
    });
    rig.part("rider_torso", 36, 44, torso(palette::steel, Rgb::hex(0x5a3a22), [](Painter& p, double w, double h) {
                 p.fill(Painter::rect(w * 0.1, h * 0.2, w * 0.8, h * 0.2), palette::knight);
             }));
    // The boot is drawn after the leg and reaches out to the left, the way the horse is going.
    rig.part("rider_leg", 16, 34, [](Painter& p, double w, double h) {
        p.shape(Painter::roundRect(1, 0, w - 2, h * 0.75, w * 0.4), palette::steel.darker(0.1), 1.5);
        p.shape(Painter::ellipse(w * 0.3, h * 0.85, w * 0.5, h * 0.14), Rgb::hex(0x3a2a1a), 1.5);
    });
    rig.part("rider_head", 36, 36, headOf([](Painter& p, double cx, double cy, double size) {
                 FigureArt::knightHead(p, cx, cy, size, -1);
             }));
    rig.part("lance", 150, 28, [](Painter& p, double w, double h) {
        double cy = h * 0.62;
        // The tip points along +x; the pennant flies near it.
        p.shape(Painter::polygon({{w * 0.05, cy - h * 0.12}, {w * 0.8, cy - h * 0.08}, {w, cy}, {w * 0.8, cy + h * 0.08},
                                  {w * 0.05, cy + h * 0.12}}),
                Rgb::hex(0xd8c8a8), 1.5, 0.2);
        p.shape(Painter::polygon({{w * 0.02, cy - h * 0.3}, {w * 0.14, cy - h * 0.3}, {w * 0.14, cy + h * 0.3}, {w * 0.02, cy + h * 0.3}}),
                palette::steel, 1.5);
        p.shape(Painter::polygon({{w * 0.62, cy - h * 0.1}, {w * 0.76, cy - h * 0.1}, {w * 0.72, 1}, {w * 0.52, h * 0.1}}),
                palette::knight, 1.2);
    });
    rig.part("ice_crust", 180, 160, HumanoidRig::iceCrust());
    rig.part("shadow", 170, 34, HumanoidRig::groundShadow());

    // Slots go from back to front: the shadow, far legs and tail, then the body and the rider,
    // then the horse's head and near legs, and the ice over it all. Reordering these lines changes
    // what covers what.
    rig.slot("shadow", "root", "shadow");
    rig.attach("shadow", "shadow", 8, -80);
    rig.slot("leg_fb", "leg_fb", "leg_far");
    // The leg picture is 50 long and centred 25 along the bone, so its upper end sits at the joint
    // and the leg swings from there.
    rig.attach("leg_fb", "leg_far", 25, 0);
    rig.slot("leg_bb", "leg_bb", "leg_far");
    rig.attach("leg_bb", "leg_far", 25, 0);
    rig.slot("tail", "tail", "tail");
    rig.attach("tail", "tail", 18, 0);
    rig.slot("horse_body", "horse", "horse_body");
    rig.attach("horse_body", "horse_body", 0, 0);
    rig.slot("rider_torso", "rider", "rider_torso");
    rig.attach("rider_torso", "rider_torso", 0, 20);
    rig.slot("rider_leg", "rider", "rider_leg");
    rig.attach("rider_leg", "rider_leg", -2, -6);
    rig.slot("rider_head", "rider_head", "rider_head");
    rig.attach("rider_head", "rider_head", 0, 14);
    rig.slot("lance", "lance", "lance");
    // The lance is painted with its tip to the right, so it is turned by 180 to point left.
    // Centred at -44 and 150 long, it reaches from 119 in front of its bone to 31 behind.
    rig.attach("lance", "lance", -44, 0, 180);
    rig.slot("horse_head", "neck", "horse_head");
    rig.attach("horse_head", "horse_head", 28, 0, 0);
    rig.slot("leg_ff", "leg_ff", "leg_near");
    rig.attach("leg_ff", "leg_near", 25, 0);
    rig.slot("leg_bf", "leg_bf", "leg_near");
    rig.attach("leg_bf", "leg_near", 25, 0);
    // The empty name leaves the slot bare at rest, although the crust is attached to it and ready
    // to be shown.
    rig.slot(RigMotions::kIceSlot, "root", "");
    rig.attach(RigMotions::kIceSlot, "ice_crust", 0, 0);
}

void horsemanMotion(SkeletonRig& rig, const AnimationEntry& a, SkeletonAnimationBuilder& anim) {
    const double d = a.duration;
    if (a.motion == "walk") {
        // One gallop stride: the pairs reach and push, the body rocks, the rider rides it out.
        anim.rotate("leg_ff", {{0, -35}, {d * 0.5, 25}, {d, -35}});
        // In this gait the first and last keys of each bone are equal, so the stride repeats
        // without a jump. Give new bones the same treatment.
        anim.rotate("leg_fb", {{0, -20}, {d * 0.5, 35}, {d, -20}});
        anim.rotate("leg_bf", {{0, 30}, {d * 0.5, -25}, {d, 30}});
        anim.rotate("leg_bb", {{0, 15}, {d * 0.5, -35}, {d, 15}});
        anim.rotate("horse", {{0, -3}, {d * 0.5, 3}, {d, -3}});
        anim.translate("horse", {{0, 0, 0}, {d * 0.25, 0, 5}, {d * 0.5, 0, 0}, {d * 0.75, 0, 4}, {d, 0, 0}});
        anim.rotate("neck", {{0, 6}, {d * 0.5, -6}, {d, 6}});
        anim.rotate("tail", RigMotions::sway(d, 12));
        // The rider moves with the horse, so sinking by 3 while it rises by 5 leaves him just 2
        // higher: he seems to sit softly.
        anim.translate("rider", {{0, 0, 0}, {d * 0.25, 0, -3}, {d * 0.5, 0, 0}, {d * 0.75, 0, -3}, {d, 0, 0}});
        anim.rotate("lance", {{0, 0}, {d * 0.25, 3}, {d * 0.5, 0}, {d * 0.75, 3}, {d, 0}});
    } else if (a.motion == "attack") {
        anim.rotate("horse", {{0, 0}, {d * 0.3, -7}, {d * 0.5, 3}, {d, 0}});
        // The lance is drawn 18 back, to the right, and thrust to 26 in front at half time, when
        // the horse has come down from rearing.
        anim.translate("lance", {{0, 0, 0}, {d * 0.3, 18, 4}, {d * 0.5, -26, -4}, {d * 0.8, -8, 0}, {d, 0, 0}});
        anim.rotate("lance", {{0, 0}, {d * 0.3, -8}, {d * 0.5, 6}, {d, 0}});
        anim.rotate("neck", {{0, 0}, {d * 0.3, 14}, {d * 0.6, 0}, {d, 0}});
        // The two front legs lift while the horse rears at 0.3 and are back on the ground by 0.6.
        anim.rotate("leg_ff", {{0, 0}, {d * 0.3, -40}, {d * 0.6, 0}, {d, 0}});
        anim.rotate("leg_fb", {{0, 0}, {d * 0.3, -30}, {d * 0.6, 0}, {d, 0}});
    } else if (a.motion == "freeze") {
        RigMotions::freeze(rig, anim, d);
    } else {
        // The bone "horse" is the one that falls, and the rider goes down with it as its child.
        RigMotions::die(rig, anim, d, "horse", -1, 30);
    }
}

// ---------------------------------------------------------------------------------------------
// The cannon on its carriage, with a small gunner behind it.

void buildCannon(SkeletonRig& rig) {
    // Everything stands on a frame at ground level, scaled up so the gun fills its box.
    rig.bone("root", "", 0, 0);
    // The scale of 1.3 passes to all bones below, so the sizes and offsets that follow are in
    // unscaled units: the 72 wide wheel appears 93.6 wide.
    rig.bone("frame", "root", 0, -85, 0, 0, 1.3);
    rig.bone("carriage", "frame", 0, 45);
    rig.bone("wheel", "carriage", -8, -12);
    // The gun points left, so a turn of -10 lifts its mouth: the muzzle, 80 to the left, ends up
    // about 14 higher than the pivot.
    rig.bone("barrel", "carriage", -10, 22, -10);
    // A bone at the mouth carries the flash and the smoke, which therefore follow the barrel when
    // it recoils.
    rig.bone("muzzle", "barrel", -80, 0);
    rig.bone("gunner", "frame", 62, 45);
    // Both legs use one picture on separate bones, so they can step in turn.
    rig.bone("gunner_leg_back", "gunner", 4, 0, -90, 40);
    rig.bone("gunner_leg_front", "gunner", -4, 0, -90, 40);
    rig.bone("gunner_head", "gunner", 0, 38);
    rig.bone("gunner_arm", "gunner", -4, 30, -140, 30);

    rig.part("carriage", 150, 50, [](Painter& p, double w, double h) {
        Path trail = Painter::polygon({{0, h * 0.1}, {w * 0.55, h * 0.05}, {w, h * 0.7}, {w * 0.96, h * 0.98}, {w * 0.5, h * 0.6},
                                       {0, h * 0.7}});
        p.shape(trail, palette::wood, 2.5, 0.15);
        for (double x : {w * 0.15, w * 0.45}) {
            ArtKit::stud(p, x, h * 0.35, 3);
        }
    });
    rig.part("wheel", 72, 72, [](Painter& p, double w, double h) {
        double cx = w / 2, cy = h / 2, r = w / 2 - 2;
        p.shape(Painter::circle(cx, cy, r), palette::woodDark, 3, 0.08);
        p.fill(Painter::circle(cx, cy, r * 0.78), Rgb::hex(0x4a2e16, 0));
        // Eight spokes at 45 degrees. The walk turns the wheel by exactly this angle, so both
        // numbers must change together.
        for (int i = 0; i < 8; ++i) {
            double a = i * kPi / 4;
            p.stroke(Painter::capsule(cx, cy, cx + std::cos(a) * r * 0.85, cy + std::sin(a) * r * 0.85, 0), palette::wood,
                     5);
        }
        p.stroke(Painter::circle(cx, cy, r * 0.86), palette::wood, 5);
        p.stroke(Painter::circle(cx, cy, r), palette::steel.darker(0.2), 3);
        p.shape(Painter::circle(cx, cy, r * 0.18), palette::steel, 2);
    });
    rig.part("barrel", 146, 40, [](Painter& p, double w, double h) {
        // Muzzle on the left.
        Path body = Painter::polygon({{w * 0.06, h * 0.22}, {w * 0.86, h * 0.08}, {w, h * 0.3}, {w, h * 0.7}, {w * 0.86, h * 0.92},
                                      {w * 0.06, h * 0.78}});
        // Uses the overload with its own shade, nearly black, because the default darkening would
        // hardly show on such a dark metal.
        p.shape(body, Rgb::hex(0x3a3a42), Rgb::hex(0x1c1c22), 2.5, 0.2);
        p.shape(Painter::rect(0, h * 0.14, w * 0.08, h * 0.72), Rgb::hex(0x4a4a52), 2);
        p.fill(Painter::ellipse(w * 0.02, h / 2, w * 0.02, h * 0.24), palette::outline);
        p.stroke(Painter::rect(w * 0.5, h * 0.14, 0, h * 0.72), Rgb::hex(0x5a5a62), 3);
        p.fill(Painter::rect(w * 0.1, h * 0.28, w * 0.7, h * 0.08), palette::white.alpha(0.25));
    });
    rig.part("flash", 64, 54, [](Painter& p, double w, double h) {
        p.glow(w / 2, h / 2, w / 2, palette::fire);
        // The soft glow lies at the back, then a seven-pointed star, then a white core.
        p.fill(Painter::star(w / 2, h / 2, w * 0.45, w * 0.18, 7), Rgb::hex(0xffd23f));
        p.fill(Painter::circle(w / 2, h / 2, w * 0.14), palette::white);
    });
    rig.part("smoke", 70, 60, [](Painter& p, double w, double h) {
        for (int i = 0; i < 4; ++i) {
            // Four overlapping puffs: i % 2 moves them from side to side while the row goes down
            // the picture.
            p.fill(Painter::circle(w * (0.3 + 0.15 * (i % 2)) + i * 4, h * (0.35 + 0.1 * i), w * 0.22), Rgb::hex(0xd8d8d8, 0.8));
        }
    });
    rig.part("gunner_torso", 28, 36, torso(Rgb::hex(0x5a4a3a), Rgb::hex(0x3a2a1a)));
    rig.part("gunner_head", 30, 30, headOf([](Painter& p, double cx, double cy, double size) {
                 FigureArt::soldierHead(p, cx, cy, size, Rgb::hex(0x6a6a72), -1);
             }));
    rig.part("gunner_leg", 44, 18, HumanoidRig::limb(Rgb::hex(0x4a3a2a), Rgb::hex(0x2a1a10), true, -1));
    rig.part("gunner_arm", 36, 14, HumanoidRig::limb(Rgb::hex(0x5a4a3a), palette::skin, false, -1));
    rig.part("rammer", 60, 10, [](Painter& p, double w, double h) {
        p.shape(Painter::rect(0, h * 0.3, w * 0.85, h * 0.4), palette::wood, 1.2);
        p.shape(Painter::roundRect(w * 0.8, 0, w * 0.2, h, 2), palette::woodDark, 1.2);
    });
    rig.part("ice_crust", 220, 150, HumanoidRig::iceCrust());
    rig.part("shadow", 190, 36, HumanoidRig::groundShadow());

    // The shadow hangs on the frame and not on the root, so it is scaled along with the gun.
    rig.slot("shadow", "frame", "shadow");
    rig.attach("shadow", "shadow", 20, 2);
    rig.slot("gunner_leg_back", "gunner_leg_back", "gunner_leg");
    rig.attach("gunner_leg_back", "gunner_leg", 22, 0);
    rig.slot("gunner_torso", "gunner", "gunner_torso");
    rig.attach("gunner_torso", "gunner_torso", 0, 18);
    rig.slot("gunner_leg_front", "gunner_leg_front", "gunner_leg");
    rig.attach("gunner_leg_front", "gunner_leg", 22, 0);
    rig.slot("gunner_head", "gunner_head", "gunner_head");
    rig.attach("gunner_head", "gunner_head", 0, 10);
    // The rammer's slot comes before the arm's, so the hand is drawn over the pole it holds. Both
    // hang on the arm bone and swing together.
    rig.slot("rammer", "gunner_arm", "rammer");
    rig.attach("rammer", "rammer", 34, 0, -40);
    rig.slot("gunner_arm", "gunner_arm", "gunner_arm");
    rig.attach("gunner_arm", "gunner_arm", 16, 0);
    rig.slot("barrel", "barrel", "barrel");
    rig.attach("barrel", "barrel", -26, 0);
    rig.slot("carriage", "carriage", "carriage");
    rig.attach("carriage", "carriage", 10, 0);
    rig.slot("wheel", "wheel", "wheel");
    rig.attach("wheel", "wheel", 0, 0);
    // Flash and smoke start with no picture; just the fire motion shows them.
    rig.slot("flash", "muzzle", "");
    rig.attach("flash", "flash", -24, 0);
    rig.slot("smoke", "muzzle", "");
    rig.attach("smoke", "smoke", -30, 14);
    rig.slot(RigMotions::kIceSlot, "frame", "");
    rig.attach(RigMotions::kIceSlot, "ice_crust", 10, 66);
}

void cannonMotion(SkeletonRig& rig, const AnimationEntry& a, SkeletonAnimationBuilder& anim) {
    const double d = a.duration;
    if (a.motion == "walk") {
        // The wheel has eight spokes: an eighth of a turn per cycle loops without a jump.
        anim.rotate("wheel", {{0, 0}, {d, 45}});
        // The carriage bobs by 1.5 once per cycle, and the wheel and the barrel go with it as its
        // children.
        anim.translate("carriage", {{0, 0, 0}, {d * 0.5, 0, 1.5}, {d, 0, 0}});
        // The legs swing in opposite directions, so one is forward while the other is back, and
        // both end where they began.
        anim.rotate("gunner_leg_front", {{0, 22}, {d * 0.5, -22}, {d, 22}});
        anim.rotate("gunner_leg_back", {{0, -22}, {d * 0.5, 22}, {d, -22}});
        anim.translate("gunner", {{0, 0, 0}, {d * 0.25, 0, 2.5}, {d * 0.5, 0, 0}, {d * 0.75, 0, 2.5}, {d, 0, 0}});
        // Two equal keys hold a steady lean of 6 degrees for the whole walk, towards the gun he
        // pushes.
        anim.rotate("gunner", {{0, -6}, {d, -6}});
    } else if (a.motion == "fire") {
        // In seconds, as for the other enemies, but the default is a fixed 0.3 and not half the
        // duration.
        double r = a.params.number("release", 0.3);
        // The barrel creeps 3 forward, jumps 16 back in the last tenth before the shot and rolls
        // home in two steps. Positive x is backwards, as the gun faces left.
        anim.translate("barrel", {{0, 0, 0}, {r * 0.9, -3, 0}, {r, 16, 0}, {r + (d - r) * 0.4, 5, 0}, {d, 0, 0}});
        anim.translate("carriage", {{0, 0, 0}, {r, 5, 0}, {d, 0, 0}});
        anim.show("flash", r, "flash");
        // The flash lasts 0.12 seconds whatever the length of the animation.
        anim.hide("flash", r + 0.12);
        // Scales the bone and so both the flash and the smoke on it: small at the shot, 1.3 times
        // the size a tenth of a second later.
        anim.scale("muzzle", {{0, 1, 1}, {r, 0.6, 0.6}, {r + 0.1, 1.3, 1.3}, {d, 1, 1}});
        anim.show("smoke", r, "smoke");
        // Colours are RRGGBBAA, so the last two digits fade the smoke from opaque to nothing
        // between the shot and the end, when it is also removed.
        anim.color("smoke", {{0, "ffffffff"}, {r, "ffffffff"}, {d, "ffffff00"}});
        anim.hide("smoke", d);
        anim.rotate("gunner_arm", {{0, 0}, {r * 0.8, 20}, {r, -10}, {d, 0}});
        anim.rotate("gunner", {{0, 0}, {r, 8}, {d, 0}});
    } else if (a.motion == "freeze") {
        RigMotions::freeze(rig, anim, d);
    } else {
        RigMotions::die(rig, anim, d, "carriage", -1, 10);
    }
}

// ---------------------------------------------------------------------------------------------
// Effects and screen pieces.

void buildBlood(SkeletonRig& rig, const AnimationEntry* splash) {
    // Drawn pale so that the game's tint (dark red) colours it, and untinted it reads as a flash.
    Rgb pale = Rgb::hex(0xfff0e8), shade = Rgb::hex(0xe8c8c0);
    // The bones and pictures are made even when there is no animation, so the rig is valid by
    // itself.
    rig.bone("root", "", 0, 0);
    rig.bone("splat", "root", 0, 0);
    rig.part("splat", 56, 56, [=](Painter& p, double w, double h) {
        p.shape(Painter::star(w / 2, h / 2, w * 0.48, w * 0.3, 9), pale, shade, 1.5, 0.12);
        p.fill(Painter::circle(w / 2, h / 2, w * 0.22), palette::white);
    });
    rig.part("drop", 20, 12, [=](Painter& p, double w, double h) {
        p.shape(Painter::ellipse(w * 0.55, h / 2, w * 0.42, h * 0.42), pale, shade, 1.2, 0.15);
    });
    rig.slot("splat", "splat", "splat");
    rig.attach("splat", "splat", 0, 0);
    for (int i = 0; i < 7; ++i) {
        std::string name = "drop_" + std::to_string(i);
        // Seven bones, 360 / 7 or about 51.4 degrees apart, start at 10 degrees: 10, 61.4, 112.9
        // and so on. The picture sits 18 along its bone, which spreads the drops in a ring around
        // the splat.
        rig.bone(name, "root", 0, 0, i * 360.0 / 7 + 10);
        rig.slot(name, name, "drop");
        rig.attach(name, "drop", 18, 0);
    }
    // firstWithMotion gives null when the entry has no splash.
    if (!splash) {
        return;
    }
    const double d = splash->duration;
    SkeletonAnimationBuilder& anim = rig.animation(splash->name);
    anim.scale("splat", {{0, 0.35, 0.35}, {d * 0.35, 1.1, 1.1}, {d, 1.25, 1.25}});
    for (int i = 0; i < 7; ++i) {
        std::string name = "drop_" + std::to_string(i);
        // The remainder gives uneven distances: 26, 34, 42, then again from 26.
        double reach = 26 + (i % 3) * 8;
        anim.translate(name, {{0, 0, 0}, {d, reach, 0}});
        anim.scale(name, {{0, 1.2, 1.2}, {d, 0.5, 0.5}});
        // Opaque for 0.6 of the time, then a fade to nothing. The splat gets the same keys below,
        // so all of it disappears together.
        anim.color(name, {{0, "ffffffff"}, {d * 0.6, "ffffffff"}, {d, "ffffff00"}});
    }
    anim.color("splat", {{0, "ffffffff"}, {d * 0.6, "ffffffff"}, {d, "ffffff00"}});
}

void buildLogo(SkeletonRig& rig, const AnimationEntry* logo) {
    rig.bone("root", "", 0, 0);
    rig.bone("emblem", "root", 0, 40);
    // The gloss bar has its own bone under the emblem, so it can slide across while it shares the
    // emblem's scale and turn.
    rig.bone("shine", "emblem", 0, 0);
    rig.bone("name", "root", 0, -140);
    rig.part("halo", 320, 320, [](Painter& p, double w, double h) { p.glow(w / 2, h / 2, w / 2, Rgb::hex(0xffe8a0, 0.9)); });
    rig.part("emblem", 230, 250, [](Painter& p, double w, double h) {
        Path shield = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.1, h * 0.08);
            cairo_line_to(c, w * 0.9, h * 0.08);
            cairo_curve_to(c, w * 0.92, h * 0.55, w * 0.75, h * 0.8, w * 0.5, h * 0.98);
            cairo_curve_to(c, w * 0.25, h * 0.8, w * 0.08, h * 0.55, w * 0.1, h * 0.08);
            cairo_close_path(c);
        };
        // Two crossed spears, each turned 0.75 radians, about 43 degrees, from upright. They come
        // before the shield, which hides the crossing.
        for (int i = 0; i < 2; ++i) {
            double sg = i ? 1 : -1;
            cairo_t* cr = p.context();
            // The move and the turn must not reach the shield painted afterwards, so the context
            // is saved and restored around each spear.
            cairo_save(cr);
            cairo_translate(cr, w / 2, h * 0.45);
            cairo_rotate(cr, sg * 0.75 - kPi / 2);
            ArtKit::spear(p, -w * 0.55, w * 0.55, 0, w * 0.12, "normal", 3);
            cairo_restore(cr);
        }
        p.shape(shield, Rgb::hex(0x2f5a9a), 5, 0.1);
        p.stroke(shield, palette::gold, 3);
        ArtKit::star(p, w / 2, h * 0.42, w * 0.22, palette::coin);
    });
    rig.part("shine", 50, 250, [](Painter& p, double w, double h) {
        p.fill(Painter::polygon({{w * 0.4, 0}, {w, 0}, {w * 0.6, h}, {0, h}}), palette::white.alpha(0.55));
    });
    rig.part("maker_name", 540, 90, [](Painter& p, double w, double h) {
        // The same words twice: a see-through black copy 4 to the right and below as the shadow,
        // then the gold text over it. maxWidth shrinks both alike.
        p.text("QUENDRAL", w / 2 + 4, h / 2 + 4, h * 0.75, palette::black.alpha(0.4), palette::black.alpha(0.4), 4, w * 0.95);
        p.text("QUENDRAL", w / 2, h / 2, h * 0.75, Rgb::hex(0xffd23f), palette::outline, 4, w * 0.95);
    });
    rig.slot("halo", "emblem", "halo");
    rig.attach("halo", "halo", 0, 0);
    rig.slot("emblem", "emblem", "emblem");
    rig.attach("emblem", "emblem", 0, 0);
    rig.slot("shine", "shine", "");
    rig.attach("shine", "shine", 0, 0);
    rig.slot("maker_name", "name", "maker_name");
    rig.attach("maker_name", "maker_name", 0, 0);
    // Without an animation the rig keeps its bones and pictures and stays still.
    if (!logo) {
        return;
    }
    const double d = logo->duration;
    SkeletonAnimationBuilder& anim = rig.animation(logo->name);
    // The times here are seconds, not shares of d, so the duration should be more than 1.95 to
    // keep all keys in order before the end. The emblem grows from almost nothing to 1.15 and
    // settles at 1 by 0.65.
    anim.scale("emblem", {{0, 0.02, 0.02}, {0.45, 1.15, 1.15}, {0.65, 1, 1}, {d, 1, 1}});
    anim.rotate("emblem", {{0, -25}, {0.45, 4}, {0.65, 0}});
    anim.color("halo", {{0, "ffffff00"}, {0.6, "ffffff00"}, {1.1, "ffffffaa"}, {d, "ffffffaa"}});
    anim.color("maker_name", {{0, "ffffff00"}, {0.7, "ffffff00"}, {1.2, "ffffffff"}, {d, "ffffffff"}});
    // The name rises 30 while the colour keys above fade it in, both between 0.7 and 1.2.
    anim.translate("name", {{0, 0, -30}, {0.7, 0, -30}, {1.2, 0, 0}});
    anim.show("shine", 1.3, "shine");
    // The bar waits at the left, crosses the emblem from -110 to 110 between 1.3 and 1.9, and is
    // hidden just after.
    anim.translate("shine", {{0, -110, 0}, {1.3, -110, 0}, {1.9, 110, 0}});
    anim.hide("shine", 1.95);
}

void buildHomePage(SkeletonRig& rig, const std::vector<AnimationEntry>& anims) {
    // The loops below run to a fixed 6, the length of this word, and the spacing uses 2.5 as its
    // middle. A word of another length needs all of them changed.
    const char* letters = "MORVEK";
    rig.bone("root", "", 0, 0);
    rig.bone("title", "root", 0, 0);
    rig.bone("crest", "title", 0, 10);
    rig.bone("banner", "title", 0, -78);
    rig.part("crest", 320, 220, [](Painter& p, double w, double h) {
        for (int i = 0; i < 2; ++i) {
            double sg = i ? 1 : -1;
            cairo_t* cr = p.context();
            cairo_save(cr);
            cairo_translate(cr, w / 2, h / 2);
            // 0.45 radians is about 26 degrees: the spears cross flatter than on the logo and show
            // to the left and right of the shield.
            cairo_rotate(cr, sg * 0.45);
            ArtKit::spear(p, -w * 0.48, w * 0.48, 0, h * 0.12, "normal", 4);
            cairo_restore(cr);
        }
        Path shield = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.36, h * 0.08);
            cairo_line_to(c, w * 0.64, h * 0.08);
            cairo_curve_to(c, w * 0.66, h * 0.6, w * 0.55, h * 0.85, w * 0.5, h * 0.96);
            cairo_curve_to(c, w * 0.45, h * 0.85, w * 0.34, h * 0.6, w * 0.36, h * 0.08);
            cairo_close_path(c);
        };
        p.shape(shield, Rgb::hex(0x3f7a3a), 4, 0.1);
        p.stroke(shield, palette::gold, 3);
    });
    rig.part("banner", 600, 70, [](Painter& p, double w, double h) {
        Path band = [=](cairo_t* c) {
            cairo_move_to(c, 0, h * 0.2);
            cairo_curve_to(c, w * 0.3, h * 0.45, w * 0.7, h * 0.45, w, h * 0.2);
            cairo_line_to(c, w * 0.96, h * 0.85);
            cairo_curve_to(c, w * 0.7, h, w * 0.3, h, w * 0.04, h * 0.85);
            cairo_close_path(c);
        };
        p.shape(band, Rgb::hex(0xb8322a), 4, 0.1);
    });
    // All slots of this rig start empty. It holds several screen pieces, and showOnly picks the
    // pictures that belong to the animation being built.
    rig.slot("crest", "crest", "");
    rig.attach("crest", "crest", 0, 0);
    rig.slot("banner", "banner", "");
    rig.attach("banner", "banner", 0, 0);
    for (int i = 0; i < 6; ++i) {
        std::string n = std::to_string(i);
        // Spreads the letters evenly around the middle: -240, -144, -48, 48, 144 and 240.
        double x = (i - 2.5) * 96;
        // Each letter gets two bones, one inside the other. title_fall moves the outer one and
        // title_stand the inner one, so the two motions don't write to the same bone.
        rig.bone("drop_" + n, "title", x, 0);
        rig.bone("letter_" + n, "drop_" + n, 0, 0);
        std::string glyph(1, letters[i]);
        // The glyph is captured by value, because the string dies at the end of this loop pass
        // while the routine is kept.
        rig.part("letter_" + n, 110, 130, [glyph](Painter& p, double w, double h) {
            p.text(glyph, w / 2 + 5, h / 2 + 6, h * 0.82, palette::black.alpha(0.4), palette::black.alpha(0.4), 6);
            p.text(glyph, w / 2, h / 2, h * 0.82, Rgb::hex(0xffd23f), palette::outline, 6);
            cairo_t* cr = p.context();
            cairo_save(cr);
            // Limits the next text to the upper 0.45 of the picture, so a paler copy of the letter
            // gives it a bright top half.
            cairo_rectangle(cr, 0, 0, w, h * 0.45);
            cairo_clip(cr);
            // Outline width 0 leaves the dark edge of the letter below untouched.
            p.text(glyph, w / 2, h / 2, h * 0.82, Rgb::hex(0xfff0a0), palette::outline, 0);
            cairo_restore(cr);
        });
        rig.slot("letter_" + n, "letter_" + n, "");
        rig.attach("letter_" + n, "letter_" + n, 0, 0);
    }
    // The play post: a tall signpost whose board shows the play sign.
    rig.bone("play_post", "root", 0, 0);
    // The board has its own bone near the top of the pole, so it can swing while the post sways by
    // itself.
    rig.bone("play_board", "play_post", 0, 285);
    rig.part("play_pole", 28, 300, [](Painter& p, double w, double h) {
        p.shape(Painter::rect(w * 0.15, 0, w * 0.7, h), palette::woodDark, 3, 0.25);
    });
    rig.part("play_board", 240, 150, [](Painter& p, double w, double h) {
        ArtKit::woodBoard(p, 4, 4, w - 8, h - 8, 18, true);
        p.shape(Painter::polygon({{w * 0.4, h * 0.22}, {w * 0.66, h * 0.5}, {w * 0.4, h * 0.78}}), Rgb::hex(0x4cc04a), 4, 0.15);
        ArtKit::stud(p, w * 0.12, h * 0.5, 6);
        ArtKit::stud(p, w * 0.88, h * 0.5, 6);
    });
    rig.part("grass", 130, 40, [](Painter& p, double w, double h) {
        for (int i = 0; i < 7; ++i) {
            double x = w * (0.08 + 0.14 * i);
            p.shape(Painter::polygon({{x - 9, h}, {x, h * 0.05}, {x + 9, h}}), palette::grass, 2);
        }
    });
    rig.slot("play_pole", "play_post", "");
    // The pole is 300 high and centred at 150, so its foot stands at the bone and the post sways
    // from the ground.
    rig.attach("play_pole", "play_pole", 0, 150);
    rig.slot("grass", "play_post", "");
    rig.attach("grass", "grass", 0, 16);
    rig.slot("play_board", "play_board", "");
    rig.attach("play_board", "play_board", 0, 0);
    // The reward post: smaller, a gift on its board and a star plaque lower on the pole.
    rig.bone("reward_post", "root", 0, 0);
    rig.bone("reward_board", "reward_post", 0, 200);
    rig.bone("rate_plaque", "reward_post", 0, 110);
    rig.part("reward_pole", 22, 210, [](Painter& p, double w, double h) {
        p.shape(Painter::rect(w * 0.15, 0, w * 0.7, h), palette::woodDark, 3, 0.25);
    });
    rig.part("reward_board", 180, 120, [](Painter& p, double w, double h) {
        ArtKit::woodBoard(p, 4, 4, w - 8, h - 8, 14, true);
        double cx = w / 2, cy = h * 0.56;
        p.shape(Painter::rect(cx - w * 0.2, cy - h * 0.16, w * 0.4, h * 0.34), Rgb::hex(0xc8342c), 3);
        p.shape(Painter::rect(cx - w * 0.23, cy - h * 0.27, w * 0.46, h * 0.12), Rgb::hex(0xd8443c), 3);
        // The ribbon goes over the box and its lid, which are painted before it; the two loops of
        // the bow come last.
        p.shape(Painter::rect(cx - w * 0.04, cy - h * 0.27, w * 0.08, h * 0.45), palette::gold, 2);
        p.shape(Painter::ellipse(cx - w * 0.08, cy - h * 0.34, w * 0.08, h * 0.07), palette::gold, 2);
        p.shape(Painter::ellipse(cx + w * 0.08, cy - h * 0.34, w * 0.08, h * 0.07), palette::gold, 2);
    });
    rig.part("rate_plaque", 96, 60, [](Painter& p, double w, double h) {
        ArtKit::woodBoard(p, 3, 3, w - 6, h - 6, 10, false);
        ArtKit::star(p, w / 2, h / 2, h * 0.32, palette::coin);
    });
    rig.slot("reward_pole", "reward_post", "");
    // Half of the 210 high pole, which again puts the foot at the bone.
    rig.attach("reward_pole", "reward_pole", 0, 105);
    rig.slot("rate_plaque", "rate_plaque", "");
    rig.attach("rate_plaque", "rate_plaque", 0, 0);
    rig.slot("reward_board", "reward_board", "");
    rig.attach("reward_board", "reward_board", 0, 0);

    // Pairs of slot and picture for showOnly. The letters are added in the loop because their
    // names carry a number.
    std::vector<std::pair<std::string, std::string>> title = {{"crest", "crest"}, {"banner", "banner"}};
    for (int i = 0; i < 6; ++i) {
        title.emplace_back("letter_" + std::to_string(i), "letter_" + std::to_string(i));
    }
    for (const AnimationEntry& a : anims) {
        const double d = a.duration;
        SkeletonAnimationBuilder& anim = rig.animation(a.name);
        if (a.motion == "title_fall") {
            RigMotions::showOnly(rig, anim, title);
            for (int i = 0; i < 6; ++i) {
                // The letters drop one after another, 0.08 seconds apart, and take 0.35 to land.
                // The last one starts at 0.4, lands at 0.75 and is at rest by 0.95, so d should be
                // longer than that.
                double start = 0.08 * i, land = start + 0.35;
                anim.translate("drop_" + std::to_string(i),
                               {{0, 0, 460}, {start, 0, 460}, {land, 0, -14}, {land + 0.1, 0, 8}, {land + 0.2, 0, 0}, {d, 0, 0}});
            }
            anim.color("crest", {{0, "ffffff00"}, {0.6, "ffffff00"}, {d, "ffffffff"}});
            // The banner is fully visible at 0.9, about when the last letter comes to rest.
            anim.color("banner", {{0, "ffffff00"}, {0.5, "ffffff00"}, {0.9, "ffffffff"}, {d, "ffffffff"}});
        } else if (a.motion == "title_stand") {
            RigMotions::showOnly(rig, anim, title);
            for (int i = 0; i < 6; ++i) {
                double phase = i * 0.9;
                std::vector<SkeletonAnimationBuilder::Key> keys;
                // Nine keys sample one full sine wave of height 6. The first and last differ by a
                // whole turn and so are equal, and the loop has no jump. The phase of 0.9 radians
                // per letter makes a wave run through the word.
                for (int k = 0; k <= 8; ++k) {
                    double t = d * k / 8;
                    keys.push_back({t, 0, 6 * std::sin(2 * kPi * k / 8 + phase)});
                }
                anim.translate("letter_" + std::to_string(i), keys);
            }
            anim.scale("crest", {{0, 1, 1}, {d * 0.5, 1.03, 1.03}, {d, 1, 1}});
        } else if (a.motion == "play_post") {
            RigMotions::showOnly(rig, anim, {{"play_pole", "play_pole"}, {"grass", "grass"}, {"play_board", "play_board"}});
            // Board and post sway by different amounts, 3 and 1, so the sign seems to hang
            // loosely.
            anim.rotate("play_board", RigMotions::sway(d, 3));
            anim.rotate("play_post", RigMotions::sway(d, 1, 1));
        } else {
            // checkMotions admits four motions for this rig, so what is left here is the reward
            // post.
            RigMotions::showOnly(rig, anim, {{"reward_pole", "reward_pole"}, {"rate_plaque", "rate_plaque"},
                                             {"reward_board", "reward_board"}});
            anim.rotate("reward_board", RigMotions::sway(d, 4, 1));
            anim.rotate("rate_plaque", RigMotions::sway(d, 3));
            anim.scale("reward_board", {{0, 1, 1}, {d * 0.5, 1.04, 1.04}, {d, 1, 1}});
        }
    }
}

void buildBrazier(SkeletonRig& rig, const std::vector<AnimationEntry>& anims) {
    rig.bone("root", "", 0, 0);
    rig.bone("bowl", "root", 0, -20);
    // All flames and the sparks hang on this bone, so ignite can grow the whole fire by scaling it
    // alone.
    rig.bone("flame_base", "bowl", 0, 16);
    rig.bone("flame_outer", "flame_base", 0, 0);
    rig.bone("flame_mid", "flame_base", 0, 0);
    rig.bone("flame_core", "flame_base", 0, 0);
    rig.bone("sparks", "flame_base", 0, 0);
    rig.part("stand", 110, 96, [](Painter& p, double w, double h) {
        // Three legs run from the top middle to feet at 0.2, 0.5 and 0.8 of the width.
        for (double x : {w * 0.2, w * 0.5, w * 0.8}) {
            p.shape(Painter::polygon({{w * 0.5 - 6, 0}, {w * 0.5 + 6, 0}, {x + 6, h}, {x - 6, h}}), Rgb::hex(0x3a3a42), 2.5);
        }
    });
    rig.part("bowl", 140, 56, [](Painter& p, double w, double h) {
        Path bowl = [=](cairo_t* c) {
            cairo_move_to(c, 0, h * 0.2);
            cairo_line_to(c, w, h * 0.2);
            cairo_curve_to(c, w * 0.9, h, w * 0.1, h, 0, h * 0.2);
            cairo_close_path(c);
        };
        p.shape(bowl, Rgb::hex(0x4a4a52), Rgb::hex(0x2a2a30), 3, 0.15);
        p.shape(Painter::rect(0, h * 0.12, w, h * 0.16), palette::gold.darker(0.2), 2.5);
    });
    // Makes one flame routine per colour; the colour is copied, so the local lambda needn't
    // outlive this function. The tip is at the top middle of the picture.
    auto flame = [](const Rgb& color) {
        return [color](Painter& p, double w, double h) {
            Path f = [=](cairo_t* c) {
                cairo_move_to(c, w / 2, 0);
                cairo_curve_to(c, w * 0.7, h * 0.3, w, h * 0.6, w * 0.8, h * 0.92);
                cairo_curve_to(c, w * 0.6, h, w * 0.4, h, w * 0.2, h * 0.92);
                cairo_curve_to(c, 0, h * 0.6, w * 0.3, h * 0.3, w / 2, 0);
                cairo_close_path(c);
            };
            p.fill(f, color);
        };
    };
    rig.part("flame_outer", 110, 140, flame(Rgb::hex(0xff6a1e, 0.95)));
    rig.part("flame_mid", 78, 104, flame(Rgb::hex(0xffb03a)));
    rig.part("flame_core", 44, 62, flame(Rgb::hex(0xfff0b0)));
    rig.part("sparks", 120, 110, [](Painter& p, double w, double h) {
        ArtKit::Scatter where(17);
        for (int i = 0; i < 9; ++i) {
            p.fill(Painter::circle(w * where.next(), h * where.next() * 0.8, 2.5 + where.next() * 2), Rgb::hex(0xffd23f));
        }
    });
    rig.slot("stand", "root", "stand");
    rig.attach("stand", "stand", 0, -70);
    rig.slot("flame_outer", "flame_outer", "flame_outer");
    // The pictures are centred so that they start a little below the bone: 62 - 70 = -8 here, 46 -
    // 52 = -6 and 28 - 31 = -3 for the inner ones. All three flames seem to rise from one spot.
    rig.attach("flame_outer", "flame_outer", 0, 62);
    rig.slot("flame_mid", "flame_mid", "flame_mid");
    rig.attach("flame_mid", "flame_mid", 0, 46);
    rig.slot("flame_core", "flame_core", "flame_core");
    rig.attach("flame_core", "flame_core", 0, 28);
    rig.slot("sparks", "sparks", "sparks");
    rig.attach("sparks", "sparks", 0, 120);
    // Comes after the flames, so the bowl covers their lower ends.
    rig.slot("bowl", "bowl", "bowl");
    rig.attach("bowl", "bowl", 0, 0);
    for (const AnimationEntry& a : anims) {
        const double d = a.duration;
        SkeletonAnimationBuilder& anim = rig.animation(a.name);
        if (a.motion == "ignite") {
            // Flares up past full size, 1.2 wide and 1.3 high, dips to 0.95 and settles at 1,
            // where the flicker begins.
            anim.scale("flame_base", {{0, 0.05, 0.05}, {d * 0.45, 1.2, 1.3}, {d * 0.7, 0.95, 0.95}, {d, 1, 1}});
            anim.color("sparks", {{0, "ffffff00"}, {d * 0.5, "ffffff00"}, {d, "ffffffff"}});
        } else {
            // The outer flame grows while the middle one shrinks and the other way round, and both
            // end at 1, so the fire flickers without a jump at the loop.
            anim.scale("flame_outer", {{0, 1, 1}, {d * 0.25, 1.05, 1.1}, {d * 0.5, 0.97, 0.94}, {d * 0.75, 1.03, 1.06}, {d, 1, 1}});
            anim.rotate("flame_outer", RigMotions::sway(d, 3));
            anim.scale("flame_mid", {{0, 1, 1}, {d * 0.25, 0.96, 0.92}, {d * 0.5, 1.05, 1.1}, {d * 0.75, 0.98, 0.96}, {d, 1, 1}});
            anim.rotate("flame_mid", RigMotions::sway(d, 4, 1));
            anim.scale("flame_core", {{0, 1, 1}, {d * 0.5, 1.1, 1.15}, {d, 1, 1}});
            anim.translate("sparks", {{0, 0, 0}, {d, 0, 24}});
            anim.color("sparks", {{0, "ffffffff"}, {d * 0.5, "ffffff88"}, {d, "ffffffff"}});
        }
    }
}

// The pointer leads into entry.animations, so it is valid while the entry lives and its list is
// unchanged. Just the first match is returned.
const AnimationEntry* firstWithMotion(const SkeletonEntry& entry, const std::string& motion) {
    for (const AnimationEntry& a : entry.animations) {
        if (a.motion == motion) {
            return &a;
        }
    }
    return nullptr;
}

// Runs before a builder touches the rig, so a refused entry leaves the rig as it was. An entry
// without animations passes.
bool checkMotions(const SkeletonEntry& entry, const std::vector<std::string>& allowed, std::string& error) {
    for (const AnimationEntry& a : entry.animations) {
        bool ok = false;
        for (const std::string& m : allowed) {
            ok = ok || a.motion == m;
        }
        if (!ok) {
            error = "the " + entry.rig + " rig has no motion '" + a.motion + "' (animation " + a.name + ")";
            return false;
        }
    }
    return true;
}

} // namespace

// Sets how finely the pictures of a rig are painted against its skeleton units. The archer is laid
// out very large, so 0.5 turns his 150 unit head into 75 pixels, while the small splash gets 1.5.
double RigLibrary::pixelsPerUnit(const std::string& rigName) {
    if (rigName == "archer") {
        return 0.5;
    }
    if (rigName == "home_page" || rigName == "maker_logo") {
        return 0.8;
    }
    if (rigName == "blood") {
        return 1.5;
    }
    if (rigName == "moustached" || rigName == "lady_archer") {
        return 1.25;
    }
    return 1.0;
}

// For the archer, whose root is at the feet, this is half the height downwards: -360 for an entry
// 720 high. The home page gets 0.3 of its height, and rigs centred on their root get 0.
double RigLibrary::rootLift(const SkeletonEntry& entry) {
    if (entry.rig == "archer") {
        return -entry.height / 2.0;
    }
    if (entry.rig == "home_page") {
        return -entry.height * 0.3;
    }
    return 0;
}

// Returns false with a message for an unknown rig or a motion the rig doesn't know. Otherwise the
// body is made first and the animations after it, since the motions refer to bones and slots by
// name.
bool RigLibrary::build(const SkeletonEntry& entry, SkeletonRig& rig, std::string& error) {
    const std::string& name = entry.rig;
    // Built once, on the first call. It stores functions and not figures, so just the figure that
    // is asked for gets made.
    static const std::map<std::string, std::function<Figure()>> humanoids = {
        {"footman", [] { return footmanFigure(false); }},
        {"mace", [] { return footmanFigure(true); }},
        {"giant", giantFigure},
        {"croctus", croctusFigure},
        {"frost_giant", frostGiantFigure},
        {"thrackus", thrackusFigure},
        {"wizard", wizardFigure},
    };
    auto humanoid = humanoids.find(name);
    if (humanoid != humanoids.end()) {
        if (!checkMotions(entry, {"walk", "attack", "freeze", "die", "throw", "fire", "defence"}, error)) {
            return false;
        }
        Figure figure = humanoid->second();
        // Must come before the staff glow below, which hangs on the hand_front bone made here.
        HumanoidRig::build(rig, figure);
        if (name == "wizard") {
            // Repeats the angle 96 given to the staff in wizardFigure: 96 + 140 = 236 degrees at
            // distance 106, about (-59, -88) in the hand's frame. That is 2 short of the staff's
            // end, so a change of the staff's angle, length or grip must be made here too.
            auto tip = along(96 - figure.frontArmAngle, 106);
            rig.bone("staff_tip", "hand_front", tip.first, tip.second);
            rig.part("staff_glow", 44, 44, [](Painter& p, double w, double h) {
                p.glow(w / 2, h / 2, w / 2, Rgb::hex(0xe0c8ff, 0.95));
                p.fill(Painter::star(w / 2, h / 2, w * 0.3, w * 0.1, 4), palette::white);
            });
            rig.slot("staff_glow", "staff_tip", "staff_glow");
            rig.attach("staff_glow", "staff_glow", 0, 0);
        }
        for (const AnimationEntry& a : entry.animations) {
            enemyMotion(rig, figure, a, rig.animation(a.name), name);
        }
        return true;
    }
    if (name == "archer") {
        if (!checkMotions(entry, {"stand", "throw", "freeze"}, error)) {
            return false;
        }
        Figure figure = archerFigure();
        HumanoidRig::build(rig, figure);
        for (const AnimationEntry& a : entry.animations) {
            archerMotion(rig, figure, a, rig.animation(a.name));
        }
        return true;
    }
    if (name == "moustached" || name == "lady_archer") {
        bool archer = name == "lady_archer";
        // One motion list serves both heroes, with the second word chosen by the figure:
        // heroMotion treats what is neither stand nor attack as the bow shot.
        if (!checkMotions(entry, {"stand", archer ? "fire" : "attack"}, error)) {
            return false;
        }
        Figure figure = archer ? elenaFigure() : herculesFigure();
        HumanoidRig::build(rig, figure);
        for (const AnimationEntry& a : entry.animations) {
            heroMotion(figure, a, rig.animation(a.name), archer);
        }
        return true;
    }
    if (name == "horseman" || name == "cannon") {
        if (!checkMotions(entry, {"walk", "attack", "fire", "freeze", "die"}, error)) {
            return false;
        }
        name == "horseman" ? buildHorseman(rig) : buildCannon(rig);
        for (const AnimationEntry& a : entry.animations) {
            name == "horseman" ? horsemanMotion(rig, a, rig.animation(a.name)) : cannonMotion(rig, a, rig.animation(a.name));
        }
        return true;
    }
    if (name == "blood") {
        if (!checkMotions(entry, {"splash"}, error)) {
            return false;
        }
        // Passes null when the entry lists no splash; the builder then makes the body without an
        // animation.
        buildBlood(rig, firstWithMotion(entry, "splash"));
        return true;
    }
    if (name == "maker_logo") {
        if (!checkMotions(entry, {"logo"}, error)) {
            return false;
        }
        buildLogo(rig, firstWithMotion(entry, "logo"));
        return true;
    }
    if (name == "home_page") {
        if (!checkMotions(entry, {"title_fall", "title_stand", "play_post", "reward_post"}, error)) {
            return false;
        }
        buildHomePage(rig, entry.animations);
        return true;
    }
    if (name == "brazier") {
        if (!checkMotions(entry, {"ignite", "flicker"}, error)) {
            return false;
        }
        buildBrazier(rig, entry.animations);
        return true;
    }
    error = "unknown rig '" + name + "'";
    return false;
}

} // namespace assetgen

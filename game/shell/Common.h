#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <cstdint>
#include <string>

namespace engine {
class Node;
class SkeletonNode;
} // namespace engine

// Hit-test rectangles, the skeleton animation factory, the removal callback, the wobble animation
// and the flags that screens use to hand state to the next screen. Never instantiated; the flags
// live for the whole process, are never persisted and are used on the engine's thread only.
class Common {
public:
    Common() = delete;

    // --- flags handed from screen to screen ---
    // Outcome code of the last finished battle (starts at 2, not 0).
    static int32_t isGameOver;
    // The day being played, 1-based once the map sets it; 0 is the tutorial.
    static int32_t currentLevel;
    // What the buy/upgrade popup opens on: 100 heroes, 200 defences, 300 attack items, and the
    // item's number within that group.
    static int32_t selectedPopUpType;
    static int32_t selectedPopUpTypeNumber;
    // Battle seconds left when the last battle was won.
    static int32_t gameWinTimeRemain;
    // True while the first-run tutorial battle runs.
    static bool isTutorial;
    // Set when the player leaves a battle or the results screen towards the campaign map.
    static bool isGameWinLoseContinueClick;

    // --- rectangles ---
    // The node's box in visible-area coordinates for a centred anchor: its position plus the
    // visible origin, less half its unscaled content size. Scale and rotation are ignored.
    static engine::Rect getRect(const engine::Node* node);
    // Grows the rectangle about its centre by the fraction fx of its width and fy of its height
    // (negative fractions shrink it).
    static engine::Rect resizeRect(const engine::Rect& rect, float fx, float fy);

    // --- nodes and animations ---
    // A skeleton node of the JSON and atlas pair at scale 1, with the content size, position and
    // time scale, playing the named animation. Not added to a parent.
    static engine::SkeletonNode* getSkeletonAnimationObject(const std::string& skeletonFile,
                                                            const std::string& atlasFile,
                                                            const std::string& animationName, float timeScale,
                                                            const engine::Vec2& position,
                                                            const engine::Size& contentSize, bool loop);
    // The end of one-shot effect sequences: removes the node from its parent with cleanup.
    static void removeNodeFromParentWithCleanUp(engine::Node* sender);
    // Two endless animations at once: rotate +5 degrees in 1 s and back, and scale to 0.95 in 1 s
    // and back to 1.0.
    static void rotateScaleAnimation(engine::Node* node);

    // --- battle ---
    // A red "-%d" of the damage at the point, added to the parent at z-order 200: it rises by
    // 0.05 of the visible height in 0.5 s, waits 0.2 s, fades out in 0.25 s and removes itself.
    static void animatePointLabelOnWallAttack(const engine::Vec2& at, engine::Node* parent, int damage);
    // The end of that label: removes it from its parent with cleanup.
    static void removeWallDamageLabelFromParent(engine::Node* label);
    // The next general tip of the loading panel: the tip of the profile's "tipCounter" (any value
    // outside 0 to 29 gives the last tip), and the counter moves on by one, from 30 back to 0.
    static std::string getCurrentGeneralTip();
};

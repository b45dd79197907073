#pragma once

#include "engine/base/Rect.h"
#include "engine/widgets/Sprite.h"

namespace engine {
class Label;
} // namespace engine

class CustomProgressTimer;

// The wall between the enemy lanes and the archer. The node has no picture of its own: the battle
// layer gives it a thin full-height content box, and initWall hangs the wall picture, the health
// plaque with the repair-level badge and the percentage label, a flash overlay and a green bar on
// it. Health comes from the wall repair level of the profile (defence item 2) through ItemStats.
class Wall : public engine::Sprite {
public:
    static Wall* create();
    // Reads the repair level, sets full health, then addHealthBar(). Call after the content size
    // is set: the pictures are laid out from it.
    void initWall();
    // Builds the pictures and stores the hit rectangle (the wall picture's box in this node's
    // space).
    void addHealthBar();

    // Takes the damage (never below 0), shows the percentage left ("%d%%", truncated) on the label
    // and the bar, flashes, and returns the health left.
    int decreaseHealth(int damage);
    // Full health again, "100%" and a full bar (the save-me offer).
    void resetWallHealth();
    // Flashes the plaque once; a hit during a flash does not restart it.
    void playAnimation();
    // End of the flash.
    void setAnimationFlag();

    // The hit rectangle in the wall node's own space.
    engine::Rect getWallRect() const { return wallRect; }
    // The hit rectangle in the space of the wall's parent (the battle layer), where projectiles
    // fly.
    engine::Rect getWallRectInParent() const;

    int getLevel() const { return level; }
    int getHealth() const { return health; }
    int getMaxHealth() const { return maxHealth; }
    bool isFlashing() const { return flashing; }
    engine::Label* getHealthLabel() const { return healthLabel; }
    CustomProgressTimer* getHealthBar() const { return healthBar; }
    engine::Sprite* getFlashOverlay() const { return flashOverlay; }

protected:
    Wall() = default;

private:
    // Shows the health as a whole percentage on the label and the bar.
    void showHealth();

    int level = 1;                            // wall repair level as read
    int maxHealth = 0;                        // by level
    int health = 0;                           // 0..maxHealth
    bool flashing = false;                    // the damage flash is running
    engine::Rect wallRect;                    // hit rectangle, this node's space
    CustomProgressTimer* healthBar = nullptr; // child: green bar under the plaque
    engine::Label* healthLabel = nullptr;     // child of the plaque: "100%"
    engine::Sprite* flashOverlay = nullptr;   // child: flash over the plaque, normally transparent
};

#pragma once

#include "engine/scene/LayerColor.h"

#include <string>

namespace engine {
class SkeletonNode;
} // namespace engine

class CustomProgressTimer;

// Morvek, the player's archer, behind the wall: a transparent layer carrying his skeleton, a ground
// shadow and a green health bar. The armour level of the profile (defence item 1) picks the armour
// he wears (the "stand_%d", "attack_%d" and "freeze_%d" animations) and his health.
//
// The layer honours its anchor (0.5, 0.5), so its position is his centre. His upper body turns on
// the skeleton bone "top_wrapper"; every animation change resets the pose, so an aim lasts until
// the next one (set it after startAnimation).
class TavrokLayer : public engine::LayerColor {
public:
    static TavrokLayer* create();
    bool init() override;

    // Takes the damage (health never below 0), updates the bar and returns the health left:
    // 0 means the archer is dead.
    virtual int decreaseHealth(int damage);
    // Heals by the amount, never above the maximum, and updates the bar.
    void increaseHealth(int amount);

    // Set-up pose, then the attack animation once. The argument is not used.
    void startAnimation(bool unused);
    // Turns the upper body to the angle (degrees, counter-clockwise, 0 pointing right).
    void setAimRotation(float degrees);
    // Half the stored length of the attack animation, in seconds: the time from a tap to the
    // release of the spear (the skeleton plays at double speed). 0 when the animation is missing.
    float readyToFireDuration() const;
    // Unless frozen: set-up pose, then the stand animation looped.
    void setStandAnimation();
    // An ice ball's hit: frozen, set-up pose, the freeze animation once. The unfreeze clears the
    // flag and returns him to the stand animation.
    void freezeTavrok();
    void unFreezeTavrok();
    void showHealthBar();

    int getHealth() const { return health; }
    int getMaxHealth() const { return maxHealth; }
    bool isFrozen() const { return frozen; }
    int getArmourLevel() const { return armourLevel; }
    engine::SkeletonNode* getSkeleton() const { return skeleton; }
    CustomProgressTimer* getHealthBar() const { return healthBar; }
    const std::string& getStandAnimation() const { return standAnimation; }
    const std::string& getAttackAnimation() const { return attackAnimation; }
    const std::string& getFreezeAnimation() const { return freezeAnimation; }

protected:
    TavrokLayer() = default;

private:
    // Shows health as a percentage of the maximum on the bar.
    void updateHealthBar();

    int armourLevel = 1;                      // profile armour level as read at creation
    int maxHealth = 0;                        // by armour level
    int health = 0;                           // 0..maxHealth
    bool frozen = false;                      // an ice ball's freeze is running
    engine::SkeletonNode* skeleton = nullptr; // child: the archer's picture
    CustomProgressTimer* healthBar = nullptr; // child: green bar above him
    std::string standAnimation;               // "stand_%d" of the armour level
    std::string attackAnimation;              // "attack_%d"
    std::string freezeAnimation;              // "freeze_%d"
};

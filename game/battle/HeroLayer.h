#pragma once

#include "engine/scene/LayerColor.h"

#include <functional>
#include <string>

namespace engine {
class SkeletonNode;
} // namespace engine

class CustomProgressTimer;

// A hero the player hired for the battle: an ally that stands in one lane in front of the wall,
// blocks the enemies that walk into it and attacks them. A transparent layer positioned by its
// centre, carrying the hero's skeleton and a red health bar.
//
// The hero's upgrade level and the seconds of hero time owned are read from the profile when it
// is built; each kind (MoustacheLayer, LadyArcherLayer) then sets its own numbers and pictures and
// calls addComponents. Health never falls below 0; the battle removes the hero at 0.
class HeroLayer : public engine::LayerColor {
public:
    // Tag of the loop startAttacking runs on the hero.
    static constexpr int ATTACK_LOOP_TAG = 57844;

    static HeroLayer* create(int heroType, const engine::Vec2& position, int row, int health);
    using engine::LayerColor::init;
    // Sets the defaults, the hero number, lane and health (current and maximum), places the hero
    // by its centre at `position`, and reads its level and hero time from the profile.
    virtual bool init(int heroType, const engine::Vec2& position, int row, int health);
    // Builds the picture and the health bar from the hero's numbers.
    void addComponents();

    // Takes the damage (never below 0), updates the bar and returns the health left.
    virtual int decreaseHealth(int damage);
    // One attack on the skeleton: set-up pose, the attack animation once, then standing again.
    void playAttackAnimation();
    // Calls target->selector() now and then every 1 / attackRate seconds until the hero's actions
    // stop (tagged ATTACK_LOOP_TAG). The target is kept alive while the loop runs.
    template <class T, class U> void startAttacking(T* target, void (U::*selector)()) {
        U* self = target;
        startAttacking(self, [self, selector]() { (self->*selector)(); });
    }
    void startAttacking(engine::Ref* target, std::function<void()> callback);
    void showHealthBar();

    int getHeroType() const { return heroType; }
    int getHealth() const { return health; }
    int getMaxHealth() const { return maxHealth; }
    int getRowNum() const { return rowNum; }
    void setRowNum(int row) { rowNum = row; }
    float getAttackRate() const { return attackRate; }
    int getAttackDamage() const { return attackDamage; }
    // Seconds of hero time the player owned when the hero was built.
    int getHeroTime() const { return heroTime; }
    // The upgrade level as stored in the profile.
    int getLevel() const { return level; }
    const std::string& getStandAnimation() const { return standAnimation; }
    const std::string& getAttackAnimation() const { return attackAnimation; }
    engine::SkeletonNode* getSkeleton() const { return skeleton; }
    CustomProgressTimer* getHealthBar() const { return healthBar; }
    // Sets the health bar at its height over the hero, or lower where that would reach above
    // `worldTop` (a hero in the top lane would otherwise carry his bar into the HUD's band).
    void keepHealthBarBelow(float worldTop);

protected:
    HeroLayer() = default;
    // The lane height of the battlefield for the current screen.
    static float rowHeight();
    // The hero's upgrade level as stored in the profile (0 without a profile).
    static int storedLevel(int heroType);

    // The numbers and pictures each kind sets between init and addComponents.
    int heroType = 0;         // 1 Hercules, 2 Elena
    int maxHealth = 0;        // health at the start
    int health = 0;           // 0..maxHealth
    int rowNum = 0;           // lane 0..4
    float attackRate = 1.0f;  // attacks per second
    int attackDamage = 10;    // damage of one attack
    float unitHeight = 0;     // on-screen height of the hero box
    float designHeight = 100; // size of the skeleton as authored
    float designWidth = 100;
    float timeScale = 1.0f;   // skeleton time scale
    std::string skeletonJson; // skeleton file pair
    std::string skeletonAtlas;
    std::string standAnimation;               // looping while the hero waits
    std::string attackAnimation;              // played once per attack
    int heroTime = 0;                         // seconds of hero time owned
    int level = 0;                            // upgrade level from the profile
    engine::SkeletonNode* skeleton = nullptr; // child, made by addComponents
    CustomProgressTimer* healthBar = nullptr; // child, made by addComponents
};

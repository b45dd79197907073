#pragma once

#include "game/battle/EnemyLayer.h"

// The Frost giant, the second general: stops at the far side of the field and throws ice balls at
// the archer (none while the archer is frozen). Ice arrows do not touch him.
//
// He carries an ice shield of 250 that takes every hit first while it holds, and only fire arrows
// reach it (the hit code decides that). The blow that breaks it also lands in full on his health,
// and he then walks and attacks without it. When the player aims into his shield zone (an invisible
// box beside him) he raises the shield for a moment: only a picture, it neither stops him nor
// changes damage.
class FrostGiantEnemy : public EnemyLayer {
public:
    // Health of a fresh shield.
    static constexpr int SHIELD_HEALTH = 250;

    static FrostGiantEnemy* create(const engine::Vec2& position, int row);
    using EnemyLayer::init;
    // The kind's numbers and pictures from its table row, the unit's components, then the shield
    // zone.
    virtual bool init(const engine::Vec2& position, int row);

    // While the shield holds it takes the damage (never below 0) and the bar shows the shield
    // left, which is returned. The hit that breaks it switches to the shieldless pictures and is
    // applied in full to health, like every later hit.
    int decreaseEnemyHealth(int damage) override;
    // The shieldless walk and attack, playing whichever he is doing now.
    void playSkeletonAnimation();
    // Raises the shield (picture only) when he is not already doing so and still has it: the
    // defence picture after 1 s, back to walking after 1.5 s. True when it started.
    bool startDefence();
    // The defence picture, mixed in from the walk.
    void setDefenceAnimation();
    // The end of a defence: walking again unless he is attacking.
    void removeDefenceAnimation();

    int getShieldHealth() const { return shieldHealth; }
    bool hasShield() const { return shielded; }
    bool isDefending() const { return defending; }
    engine::LayerColor* getShieldZone() const { return shieldZone; }

protected:
    FrostGiantEnemy() = default;
    // A stun cancels a defence under way, so the next aim can raise the shield again.
    void onActionsStopped() override;

private:
    int shieldHealth = SHIELD_HEALTH;          // 0..SHIELD_HEALTH
    bool shielded = true;                      // the shield still holds
    engine::LayerColor* shieldZone = nullptr;  // child: invisible box that triggers the defence
    bool defending = false;                    // a defence is under way
};

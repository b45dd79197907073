#pragma once

#include "engine/base/RefPtr.h"
#include "game/battle/BattleEvents.h"

#include <vector>

namespace engine {
class Action;
class Array;
class Label;
class LayerColor;
class Menu;
class MenuItem;
class Node;
class Sprite;
} // namespace engine

class CustomMenuItemImage;
class CustomProgressTimer;
class EnemyLayer;
class GamePlayLayer;
class HeroLayer;
struct BattleContext;
struct BattleState;
struct GameSession;

// The hired hero: the hire read from the profile, the column of five placement points (one per
// lane, taking taps only while the footer's hero icon has put it in placement mode), the hero on
// the field for the seconds it was hired for (moved by a later placement), its timer display, and
// its fight: units of its lane that touch it stop and strike it, Hercules strikes each of them in
// turn, Elena shoots at the nearest unit of her lane. Time over or health 0, the hero leaves for
// the rest of the battle and every unit it held walks on.
//
// It owns the hero's state and the list of units fighting it; a unit killed (BattleEvents) or
// walking on leaves that list.
class BattleHeroes : public BattleListener {
public:
    explicit BattleHeroes(BattleContext& battle);
    ~BattleHeroes() override;
    BattleHeroes(const BattleHeroes&) = delete;
    BattleHeroes& operator=(const BattleHeroes&) = delete;

    // --- the hire ---
    // The hero hired for this battle ("selected_hero"; 0 for none).
    void readHire();
    // The hero's footer icon; a hired number that names no hero (a strange profile) hires nobody.
    void addHeroIcon();
    // The column of five placement points, one per lane, disabled until the icon is tapped.
    void addPlacementPoints();

    // --- placement ---
    // Placement mode: the points take taps and the instruction shows.
    void heroIconClicked(CustomMenuItemImage* button);
    // A placement point: the first places the hero (the hire is spent), later ones move it.
    void placeHero(engine::Node* button);
    // Time over or health 0: the hero, its icon, points and timer leave for the rest of the battle
    // and every unit it held walks on.
    void removeHero();

    // --- the fight ---
    // The frame's pass: while a hero fights, the enemies of its lane that touch it.
    void updateHeroContacts();
    // A second of hero time passed (outside the tutorial): its timer display follows.
    void secondPassed();
    // The unit no longer fights the hero (Hercules stops hitting it).
    void removeEnemyFromHeroHitArray(EnemyLayer* unit);
    void onUnitKilled(EnemyLayer& unit) override;
    // Leaving the battle for good: lets go of Hercules' blow loops, which hold the battle layer.
    void cleanup();

    // --- what it shows ---
    int getSelectedHero() const { return selectedHero; }
    // The placement point of the lane (0..4) while the points are on screen, or null.
    engine::MenuItem* getHeroPointButton(int lane) const;
    engine::Label* getHeroInstructionLabel() const { return heroInstructionLabel; }
    bool isHeroPlacementMode() const { return heroPlacementMode; }
    // Whether a tap at the layer's point lands on a placement point that takes it (placement mode,
    // the points on screen): such a tap places the hero and throws no spear.
    bool placementPointTakes(const engine::Vec2& point) const;
    bool isHeroActive() const { return heroActive; }
    // The hero on the field, or null.
    HeroLayer* getHero() const { return hero; }
    int getHeroTime() const { return heroTime; }
    int getHeroTimeLeft() const { return heroTimeLeft; }
    engine::Sprite* getHeroTimerIcon() const { return heroTimerIcon; }
    engine::Label* getHeroTimerLabel() const { return heroTimerLabel; }
    CustomProgressTimer* getHeroTimerBar() const { return heroTimerBar; }
    engine::Array* getHeroEngagedEnemies() const { return heroEngagedEnemies.get(); }
    engine::Array* getHeroArrows() const { return heroArrows.get(); }

private:
    // The hero's column, icon and timer leave the screen (and the instruction if it is up).
    void removeHeroDisplay();
    // Every unit fighting the hero walks on (or attacks the wall again); the contact list empties
    // and Hercules stops every blow loop.
    void releaseHeldEnemies();
    // Stops Hercules' blow loop on the unit, if he runs one.
    void stopBlowLoop(EnemyLayer* unit);
    // A unit's blow on the hero, half a second after its attack began.
    void decreaseHeroHealth(EnemyLayer* unit);
    // One attack of a unit fighting the hero.
    void onEnemyReadyToHeroAttack(EnemyLayer* unit);
    // One of Hercules' blows on a unit fighting him.
    void moustacheHeroReadyToAttack(EnemyLayer* unit);
    // Elena looks for the nearest unit of her lane and shoots at it.
    void ladyArcherReadyToAttack();
    // Elena's arrow flies to the unit; its arrival deals her damage.
    void fireHeroWeapon(EnemyLayer* unit);
    // A hero's blow or arrow arrives: the damage, a kill at 0, blood.
    void heroAttackMoveFinished(EnemyLayer* unit);
    // One of Elena's arrows has arrived.
    void removeArrowFromArray(engine::Node* arrow);

    // One of Hercules' blow loops: the unit it hits and the loop's action on him.
    struct BlowLoop {
        engine::RefPtr<EnemyLayer> unit;
        engine::RefPtr<engine::Action> loop;
    };

    BattleContext& battle;                              // the units' walks, the effects, the deaths, the HUD's icon
    GamePlayLayer& layer;                               // where the hero stands
    GameSession& session;                               // the sounds
    BattleState& state;                                 // the units, the field, the profile
    engine::LayerColor* heroPlacementZone = nullptr;    // the column of five placement points
    engine::Menu* heroPlacementMenu = nullptr;          // the placement point buttons
    engine::Label* heroInstructionLabel = nullptr;      // "Tap any given points..." while placing
    engine::Sprite* heroTimerIcon = nullptr;            // hero time display
    engine::Label* heroTimerLabel = nullptr;
    CustomProgressTimer* heroTimerBar = nullptr;
    int heroTime = 0;                                   // seconds the hero was hired for
    int heroTimeLeft = 0;                               // seconds of hero time left
    int selectedHero = 0;                               // hero number hired; 0 = none
    bool heroActive = false;                            // a hero is on the field
    bool heroPlacementMode = false;                     // waiting for a placement point
    HeroLayer* hero = nullptr;                          // the hero on the field
    int heroDamage = 0;                                 // per blow or arrow, for arrows landing after it left
    std::vector<BlowLoop> blowLoops;                    // Hercules' loops, one per unit in contact
    engine::RefPtr<engine::Array> heroArrows;           // the lady archer's arrows in flight
    engine::RefPtr<engine::Array> heroEngagedEnemies;   // enemies fighting the hero
};

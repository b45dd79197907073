#pragma once

#include "engine/base/RefPtr.h"

namespace engine {
class Array;
class LayerColor;
class Node;
} // namespace engine

class DefenceIconMenuItemImage;
class GamePlayLayer;
struct BattleContext;
struct BattleState;
struct GameSession;

// The defences used in battle: the health potion drunk from its footer icon (not at full health),
// and the land mines, five in front of the wall, one per lane, laid when the battle's content comes
// if the player owns mines (one unit of stock a battle, whether or not they go off). A unit that
// steps on a mine arms it (each unit sets off one mine a battle); a second later it blasts every
// unit in the rectangle above it for the mine level's damage.
class BattleDefences {
public:
    explicit BattleDefences(BattleContext& battle);
    ~BattleDefences();
    BattleDefences(const BattleDefences&) = delete;
    BattleDefences& operator=(const BattleDefences&) = delete;

    // Drinking a potion, unless Morvek is at full health (a message says so) or the battle is over.
    void defenceIconClicked(DefenceIconMenuItemImage* icon);
    // Lays the mines when they are unlocked and owned, spending one of the stock; true when it did
    // (the battle then runs updateLandMines every frame).
    bool layMines();
    // Every frame: a unit that steps on a mine arms it.
    void updateLandMines();

    int getLandmineStock() const { return landmineStock; }
    engine::Array* getLandmines() const { return landmines.get(); }
    engine::Array* getArmedLandmines() const { return armedLandmines.get(); }
    engine::LayerColor* getLandmineZone() const { return landmineZone; }

private:
    // Five mines in front of the wall, one per lane.
    void addLandMine();
    // The mine's one-second fuse.
    void activateLandmine(engine::Node* mine);
    // The blast: the mine level's damage to every unit in the rectangle above the mine.
    void blastLandMine(engine::Node* mine);

    BattleContext& battle;                                  // the flash, the kills
    GamePlayLayer& layer;                                   // where the mines lie
    GameSession& session;                                   // the sounds
    BattleState& state;                                     // the units, the archer, the profile
    int landmineStock = 0;                                  // mines owned when the battle started
    engine::RefPtr<engine::Array> landmines;                // laid, not triggered
    engine::RefPtr<engine::Array> armedLandmines;           // triggered, fuse burning
    engine::RefPtr<engine::Array> landmineTriggeredEnemies; // units that set one off
    engine::LayerColor* landmineZone = nullptr;             // holds the mines
};

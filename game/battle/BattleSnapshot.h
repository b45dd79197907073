#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "game/battle/BattleOutcome.h"
#include "game/battle/ItemStats.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

class EnemyLayer;
class GamePlayLayer;

// A battle as one value, as a player could see it and a host could ask it: the counters, the wall
// and the archer, every unit, spear and enemy projectile, the stocks, and every button with
// whether it can be tapped now. Positions are in the battle layer's space unless said otherwise.
// Taken by GamePlayLayer::snapshot(); it does not change when the battle does, and its node
// handles are only for tapping (HeadlessHost::tapNode) or telling things apart, valid while the
// battle runs.
struct BattleSnapshot {
    // A button of the battle.
    struct Button {
        const engine::Node* node = nullptr; // to tap; null when the battle has none now
        bool shown = false;                 // it and every parent are visible
        bool enabled = false;               // it takes taps
        bool pending = false;               // an earlier tap's call is on its way
        bool moving = false;                // it has actions running (START rising, an icon's pulse)
        // Shown and enabled: a tap reaches it.
        bool tappable() const { return node && shown && enabled; }
    };
    // A spear kind's footer icon.
    struct SpearIcon : Button {
        int kind = 0;
        int count = 0;         // spears of the kind left
        bool selected = false; // the kind in hand
    };
    // One enemy unit on the field.
    struct Unit {
        int serial = 0;                 // its place in the order units came, from 1: one unit, frame to frame
                                        // (0 for a unit the battle did not spawn)
        const EnemyLayer* id = nullptr; // the unit now, to tell apart from the others; compare only
        int kind = 0;                   // EnemyKinds number
        int lane = 0;                   // lane row 0 (bottom) to 4
        engine::Rect box;               // its box
        float stopLeft = 0;             // the left edge of its box at its stop point
        float speed = 0;                // points per second
        int health = 0;
        int maxHealth = 0;
        int shield = 0;                 // a Frost giant's shield left (0 for the others)
        bool shielded = false;          // the shield still holds
        bool walking = false;           // its walk runs (not attacking, stunned, frozen or held)
        bool attacking = false;         // it reached its stop point
        bool frozen = false;
        bool keyCarrier = false;        // it drops the level's key
        bool fightingHero = false;
    };
    // An enemy projectile in flight.
    struct Projectile {
        int kind = 0;          // ProjectileKinds number
        engine::Vec2 position;
        engine::Rect box;      // its bounding box
        bool atArcher = false; // flying at the archer (else at the wall)
    };
    // The level's spawn table, in parallel lists; the same for a whole battle, so every snapshot
    // of the battle shares one.
    struct SpawnTable {
        std::vector<std::string> names; // the kind of each entry
        std::vector<int> seconds;       // its battle second
        std::vector<int> rows;          // its lane row
    };
    // One of the archer's spears in flight.
    struct Spear {
        int kind = 0;
        engine::Vec2 position;
        float rotation = 0;
    };

    // --- the battle ---
    int level = 0;
    bool tutorial = false;
    engine::Size size;                   // the battle layer's size
    int gameTime = 0;                    // seconds
    int elapsedSeconds = 0;
    int spawned = 0;
    int killed = 0;
    int battleGold = 0;
    int battleGems = 0;
    BattleOutcome outcome = BattleOutcome::None;
    bool started = false; // START was pressed
    bool paused = false;  // the battle layer is paused (a popup, the end)
    bool ended = false;   // the win or the loss has been decided

    // --- the wall and the archer ---
    bool fieldReady = false; // the battlefield is there and the archer shows
    float fieldX = 0;        // the battlefield's left edge
    int wallHealth = 0;
    int wallMaxHealth = 0;
    int archerHealth = 0;
    int archerMaxHealth = 0;
    bool archerFrozen = false;
    engine::Vec2 archerPosition;
    float archerReadySeconds = 0; // from a tap to the spear leaving
    int armourLevel = 1;
    bool canFire = false;         // a tap may fire now (the archer's rate allows it)
    int selectedSpear = ItemStats::NORMAL_ARROW; // the kind a tap fires
    bool spearLocked = false;

    // --- what is on the field ---
    std::vector<Unit> units;             // in the enemy list's order
    std::vector<Projectile> projectiles; // in the order they left
    std::vector<Spear> spears;

    // --- the footer and the panels ---
    std::vector<SpearIcon> spearIcons; // in the footer's order
    Button lock;
    Button potion;
    int potions = 0;
    int hero = 0; // the hired hero's number, 0 for none
    Button heroIcon;
    bool heroPlacing = false; // the placement points take taps
    Button heroPoints[5];     // by lane
    bool heroActive = false;
    int heroLane = -1;
    int heroTimeLeft = 0;
    int heroFighting = 0; // units fighting the hero
    int landmines = 0;    // laid and not yet triggered
    Button start;         // the loading panel's START
    bool panelUp = false; // the loading panel is up
    std::string panelText;
    bool tipShowing = false;
    int tutorialStep = 0;
    bool tutorialPromptShown = false;
    bool tutorialWaiting = false;
    bool lifeSaverOffer = false;
    Button useLifeSaver;
    Button closeOffer;
    Button surrender;
    bool quitPopup = false;

    // The spawn table (empty without a battle).
    const SpawnTable& spawnTable() const;
    // The icon of the spear kind in the footer, or null.
    const SpearIcon* spearIcon(int kind) const;
    // Spears of the kind a tap can take now: its icon's count while the icon is tappable, else 0.
    int stockOf(int kind) const;

    // The battle as it stands.
    static BattleSnapshot of(const GamePlayLayer& battle);

    std::shared_ptr<const SpawnTable> spawns; // null without a battle
};

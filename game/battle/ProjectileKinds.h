#pragma once

// What an enemy projectile flies at.
enum class ProjectileTarget {
    Wall,
    Archer,
    ArcherOrWall // each projectile of a volley is aimed at one of the two (the middle one at the archer)
};

// How an enemy projectile flies from the unit that launched it.
enum class ProjectileFlight {
    LobToWallFoot, // a jump to the foot of the wall, where it stays until it hits
    RollToWall,    // straight along its lane to just short of the wall
    FanToEdge,     // a fanned volley towards the archer's height on the wall, on to the screen's edge
    ToArcher,      // straight at the archer
    SpinToArcher   // at the archer, spinning
};

// One kind of enemy projectile: its picture, what it deals and how it is tested against what it
// flies at. The battle keeps every projectile in flight in one list and tests the kinds in table
// order each frame.
struct ProjectileKind {
    int number;              // its row in the table
    const char* name;
    const char* picture;
    const char* launchSound; // "" for a silent launch
    int damage;              // to the wall or the archer, per hit
    ProjectileTarget target;
    ProjectileFlight flight;
    bool centredHitBox;      // the hit box is HitRects::getRect of it, else its bounding box...
    float hitShrinkX;        // ...resized by these fractions (HitRects::resizeRect)
    float hitShrinkY;
    bool firstHitOnly;       // in a frame only the first of the kind to arrive hits; else every one
    bool wallHitShown;       // a wall hit flashes and shows its damage
    float archerFreezeSeconds; // an archer hit also freezes him this long (0: no freeze)
    bool shootable;          // the archer's arrows destroy it in flight
    bool heldWhileArcherFrozen; // the launcher skips its attack while the archer is frozen
    int volley;              // projectiles per attack
    float fanDegrees;        // between the projectiles of a volley
    float volleyDelay;       // seconds from the attack to the volley's release (aimed at the attack)
};

// The table of enemy projectile kinds. The order of the rows is the order of the frame's
// projectile tests (a cannon ball before a wizard ball, and so on) and of the shot-down test of
// an arrow (the first shootable kind it meets).
class ProjectileKinds {
public:
    static constexpr int CANNON_BALL = 0;
    static constexpr int WIZARD_BALL = 1;
    static constexpr int CROCTUS_BOLT = 2;
    static constexpr int ICE_BALL = 3;
    static constexpr int AXE = 4;
    static constexpr int NONE = -1;

    ProjectileKinds() = delete;

    // The rows, in table order.
    static const ProjectileKind* begin();
    static const ProjectileKind* end();
    // The kind of a number, or null.
    static const ProjectileKind* find(int number);
};

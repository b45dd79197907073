#pragma once

#include <string>

// What a kind of enemy unit does beyond its numbers: most kinds are plain units; the Frost giant
// carries an ice shield (FrostGiantEnemy).
enum class EnemyBehaviour { Plain, IceShield };

// How a kind attacks once it stands at its stop point.
enum class EnemyAttackStyle {
    Blow,      // strikes the wall for `attack`
    Projectile // launches its projectile kind (ProjectileKinds) at the wall or the archer
};

// One kind of enemy unit: its numbers, its pictures and how it fights. Lengths are shares of the
// screen so a unit looks and moves alike on every screen size.
struct EnemyKind {
    int number;             // kind number, as the battle, the reports and the daily counters know it
    const char* scriptName; // its name in the level script and in reports
    EnemyBehaviour behaviour;
    bool general;           // a general: ice does not touch him; the daily general task counts him
    int health;
    double speedPerWidth;   // walking speed as a share of the visible width per second
    int attack;             // damage of one blow on the wall (or on a hero)
    float attackRate;       // attacks per second
    int goldReward;         // battle gold and gems paid on its death
    int gemReward;
    double heightPerRow;    // on-screen height as a multiple of the lane height
    float designWidth;      // the skeleton's authored size
    float designHeight;
    float walkTimeScale;    // skeleton speed while walking, unless walkScalePerSpeed is not 0
    double walkScalePerSpeed;
    float attackTimeScale;  // skeleton speed while attacking
    const char* skeleton;   // skeleton pair "<skeleton>.json" / "<skeleton>.atlas"
    const char* walkAnimation;
    const char* attackAnimation;
    const char* freezeAnimation; // "" for the kinds ice cannot freeze
    float stopPerField;     // stop point as a share of the battlefield's width; 0: half its own width
    EnemyAttackStyle attackStyle;
    int projectile;         // the projectile kind it launches (ProjectileKinds), -1 for none
    float projectileDelay;  // seconds from the start of an attack to its launch
    float hitWidthShare;    // share of its box width, about the centre, that arrows hit
    float bloodOffset;      // where blood shows, as a share of the skeleton's width ahead of the hit
    float extraThreat;      // damage per second weighed in for what else its attacks do
};

// The table of enemy kinds, in kind number order (3 is not used). A level script names a kind by
// its script name; everything else knows it by its number.
//
// Rules read from a row:
// - speed: the whole points per second of speedPerWidth × the visible width, truncated;
// - walk time scale: speedPerWidth × visible width × walkScalePerSpeed when walkScalePerSpeed is
//   not 0 (the walk animation keeps pace with the unit), else walkTimeScale;
// - damage per second (how much a unit threatens once it attacks): blow or projectile damage ×
//   projectiles per attack × attacks per second, plus extraThreat.
class EnemyKinds {
public:
    static constexpr int FOOTMAN = 0;
    static constexpr int KNIGHT = 1;
    static constexpr int GIANT = 2;
    static constexpr int CANNON = 4;
    static constexpr int CROCTUS = 5;
    static constexpr int FROST_GIANT = 6;
    static constexpr int MACE = 7;
    static constexpr int THRACKUS = 8;
    static constexpr int WIZARD = 9;

    EnemyKinds() = delete;

    // The rows, in kind number order.
    static const EnemyKind* begin();
    static const EnemyKind* end();
    // The kind of a number, or null for a number no kind has.
    static const EnemyKind* find(int number);
    // The kind a level script names (the comparison is exact), or null.
    static const EnemyKind* findByScriptName(const std::string& name);
    // The kind's script name, "?" for a number no kind has.
    static const char* scriptName(int number);
    // Croctus, the Frost giant and Thrackus; false for a number no kind has.
    static bool isGeneral(int number);

    // The rules above.
    static int speedOn(const EnemyKind& kind, float visibleWidth);
    static float walkTimeScaleOn(const EnemyKind& kind, float visibleWidth);
    static float damagePerSecond(const EnemyKind& kind);
};

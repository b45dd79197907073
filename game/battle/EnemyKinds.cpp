#include "game/battle/EnemyKinds.h"

#include "game/battle/ProjectileKinds.h"

#include <iterator>

namespace {

using Behaviour = EnemyBehaviour;
using Style = EnemyAttackStyle;

// The table, in kind number order; each row's values in EnemyKind's order. Heights some kinds
// multiply in single precision keep that precision (static_cast<double>(1.2f)), so every size
// comes out as it always has.
// clang-format off
constexpr EnemyKind kKinds[] = {
    // A foot soldier with a round shield: slow, and hits the wall twice a second.
    {EnemyKinds::FOOTMAN, "footman", Behaviour::Plain, false, 170, 0.03, 20, 2.0f, 150, 15, 1.4, 80, 150, 1.0f,
     0.045, 2.0f, "skeleton_footman", "animation", "footman_attack", "footman_freeze", 0.0f, Style::Blow,
     ProjectileKinds::NONE, 0.0f, 1.0f, 0.5f, 0.0f},
    // A knight on horseback: the fastest walker, one lance charge every two seconds.
    {EnemyKinds::KNIGHT, "knight", Behaviour::Plain, false, 150, 0.08, 25, 0.5f, 150, 15, 1.6, 80, 160, 1.0f, 0.05,
     1.0f, "skeleton_horseman", "horseman_run", "horseman_attack", "horseman_freeze", 0.0f, Style::Blow,
     ProjectileKinds::NONE, 0.0f, 1.0f, 0.5f, 0.0f},
    // A giant with a club: slow, tough, and hits the wall hard.
    {EnemyKinds::GIANT, "giant", Behaviour::Plain, false, 500, 0.02, 40, 0.4f, 300, 30, 2.0, 120, 230, 0.7f, 0.0,
     1.0f, "skeleton_giant", "giant_walk", "giant_attack", "giant_freeze", 0.0f, Style::Blow, ProjectileKinds::NONE,
     0.0f, 1.0f, 0.5f, 0.0f},
    // A cannon: stops far from the wall and lobs balls at it; its carriage sticks out, so only the
    // middle half of its box takes arrows.
    {EnemyKinds::CANNON, "cannon", Behaviour::Plain, false, 100, 0.06, 25, 0.5f, 100, 10, static_cast<double>(1.2f),
     220, 170, 2.0f, 0.0, 1.0f, "skeleton_cannon", "cannon_walk", "cannon_fire", "cannon_freeze", 0.8f,
     Style::Projectile, ProjectileKinds::CANNON_BALL, 0.3f, 0.5f, 0.5f, 0.0f},
    // Croctus, the first general: stops at the far side of the field and shoots volleys of three
    // bolts at the wall and the archer.
    {EnemyKinds::CROCTUS, "croctus", Behaviour::Plain, true, 500, 0.04, 20, 0.3f, 10000, 300,
     static_cast<double>(2.1f), 180, 250, 0.4f, 0.0, 1.0f, "skeleton_croctus", "general_walk", "general_attack", "",
     0.7f, Style::Projectile, ProjectileKinds::CROCTUS_BOLT, 0.0f, 1.0f, 0.5f, 0.0f},
    // The Frost giant, the second general: stops at the far side of the field and throws ice balls
    // at the archer, which also freeze him (weighed as 24 damage a second more); he carries an ice
    // shield.
    {EnemyKinds::FROST_GIANT, "frost_giant", Behaviour::IceShield, true, 1000, 0.06, 20, 0.3f, 20000, 600,
     static_cast<double>(2.1f), 130, 180, 1.0f, 0.0, 1.0f, "skeleton_frost_giant", "frost_giant_walk",
     "frost_giant_attack", "", 0.7f, Style::Projectile, ProjectileKinds::ICE_BALL, 1.7f, 1.0f, 0.5f, 24.0f},
    // A soldier with a spiked ball on a chain: weak, and swings at the wall once a second.
    {EnemyKinds::MACE, "mace", Behaviour::Plain, false, 50, 0.05, 15, 1.0f, 100, 10, static_cast<double>(1.2f), 80,
     150, 1.56f, 0.0, 1.0f, "skeleton_mace", "animation", "mace_attack", "mace_freeze", 0.0f, Style::Blow,
     ProjectileKinds::NONE, 0.0f, 1.0f, 0.5f, 0.0f},
    // Thrackus, the last general: stops past the middle of the field and throws axes at the
    // archer; his picture leans forward, so blood shows nearer his back.
    {EnemyKinds::THRACKUS, "thrackus", Behaviour::Plain, true, 2000, 0.08, 50, 1.0f, 40000, 900,
     static_cast<double>(2.1f), 250, 280, 1.0f, 0.0, 1.0f, "skeleton_thrakus", "thrakus_walk", "thrakus_attack", "",
     0.6f, Style::Projectile, ProjectileKinds::AXE, 0.5f, 1.0f, 0.15f, 0.0f},
    // A wizard: stops far from the wall and casts magic balls at it.
    {EnemyKinds::WIZARD, "wizard", Behaviour::Plain, false, 100, 0.02, 50, 0.5f, 500, 10, static_cast<double>(1.2f),
     220, 170, 2.0f, 0.0, 1.0f, "skeleton_wizard", "wizard_walk", "wizard_attack", "wizard_frost", 0.8f,
     Style::Projectile, ProjectileKinds::WIZARD_BALL, 0.3f, 1.0f, 0.5f, 0.0f},
};
// clang-format on

} // namespace

const EnemyKind* EnemyKinds::begin() { return std::begin(kKinds); }

const EnemyKind* EnemyKinds::end() { return std::end(kKinds); }

const EnemyKind* EnemyKinds::find(int number) {
    for (const EnemyKind& kind : kKinds) {
        if (kind.number == number) {
            return &kind;
        }
    }
    return nullptr;
}

const EnemyKind* EnemyKinds::findByScriptName(const std::string& name) {
    for (const EnemyKind& kind : kKinds) {
        if (name == kind.scriptName) {
            return &kind;
        }
    }
    return nullptr;
}

const char* EnemyKinds::scriptName(int number) {
    const EnemyKind* kind = find(number);
    return kind ? kind->scriptName : "?";
}

bool EnemyKinds::isGeneral(int number) {
    const EnemyKind* kind = find(number);
    return kind && kind->general;
}

int EnemyKinds::speedOn(const EnemyKind& kind, float visibleWidth) {
    return static_cast<int>(kind.speedPerWidth * visibleWidth);
}

float EnemyKinds::walkTimeScaleOn(const EnemyKind& kind, float visibleWidth) {
    if (kind.walkScalePerSpeed == 0) {
        return kind.walkTimeScale;
    }
    return static_cast<float>(kind.speedPerWidth * visibleWidth * kind.walkScalePerSpeed);
}

float EnemyKinds::damagePerSecond(const EnemyKind& kind) {
    int perAttack = kind.attack;
    if (kind.attackStyle == EnemyAttackStyle::Projectile) {
        const ProjectileKind* projectile = ProjectileKinds::find(kind.projectile);
        perAttack = projectile ? projectile->damage * projectile->volley : 0;
    }
    return static_cast<float>(perAttack) * kind.attackRate + kind.extraThreat;
}

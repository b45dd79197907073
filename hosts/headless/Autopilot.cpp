#include "hosts/headless/Autopilot.h"

#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "game/battle/BattleGeometry.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/ItemStats.h"
#include "game/battle/ProjectileKinds.h"
#include "game/battle/SpearKinds.h"
#include "game/shell/HitRects.h"
#include "hosts/driver/HeadlessHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr double kStep = engine::Director::kFrameStep;
// Spears fly at 1.6 visible widths per second.
constexpr float kSpearWidthsPerSecond = 1.6f;
// A shot is counted as landed (or missed) this long after its expected arrival.
constexpr double kPendingGrace = 0.35;
// Aim jitter, in points, at most either way.
constexpr float kJitter = 3.0f;
// The lane weight (damage per second coming at the hero, by how soon) that calls for the hero: a
// footman about ten seconds away, or a few units further off.
constexpr float kHeroPressure = 10.0f;
// Bombs a player who knows Thrackus keeps for him: each holds his axes for the stun's length.
constexpr int kBombsForThrackus = 5;

// Damage per second a unit deals once it attacks, as the enemy table weighs it: blows on the wall,
// or its projectiles at the wall and the archer (the Frost giant's ice also freezes the archer,
// weighed as damage); 10 for a unit of no kind.
float damageRateOf(const BattleSnapshot::Unit& unit) {
    const EnemyKind* kind = EnemyKinds::find(unit.kind);
    return kind ? EnemyKinds::damagePerSecond(*kind) : 10;
}

bool isBig(int kind) { return kind == EnemyKinds::GIANT || EnemyKinds::isGeneral(kind); }

// The nearest point of a rectangle's centre line a ray from `from` at `degrees` passes, as the
// distance along the ray where it crosses the box (negative when it misses).
float rayEntry(const Vec2& from, float degrees, const Rect& box) {
    const float radians = degrees * 3.14159265f / 180.0f;
    const float dx = std::cos(radians), dy = std::sin(radians);
    float near = 0, far = 1e9f;
    const float lo[2] = {box.getMinX() - from.x, box.getMinY() - from.y};
    const float hi[2] = {box.getMaxX() - from.x, box.getMaxY() - from.y};
    const float d[2] = {dx, dy};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(d[axis]) < 1e-6f) {
            if (lo[axis] > 0 || hi[axis] < 0) {
                return -1;
            }
            continue;
        }
        float t0 = lo[axis] / d[axis], t1 = hi[axis] / d[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) {
            return -1;
        }
    }
    return near;
}

} // namespace

Autopilot::Autopilot(uint64_t seed, const PlayerModel& playerModel)
    : model(playerModel), state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

double Autopilot::random() {
    // splitmix64: the same sequence on every platform.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / 9007199254740992.0;
}

double Autopilot::gaussian() {
    // Box-Muller on two fractions of the sequence.
    const double u = std::max(1e-12, random());
    const double v = random();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979 * v);
}

bool Autopilot::mayTapAt(const UnitView* target) const {
    const int serial = target ? target->unit.serial : 0;
    if (model.retargetSeconds > 0 && serial != lastTarget && now - lastTapAt < model.retargetSeconds) {
        return false; // the finger is still on its way from the last target
    }
    if (target && model.reactionSeconds > 0) {
        auto seen = firstSeen.find(serial);
        if (seen == firstSeen.end() || now - seen->second < model.reactionSeconds) {
            return false; // not noticed yet
        }
    }
    return true;
}

void Autopilot::beforeFrame(HeadlessHost& host, GamePlayLayer& battle) { beforeFrame(host, battle, battle.snapshot()); }

void Autopilot::beforeFrame(HeadlessHost& host, GamePlayLayer& battle, const BattleSnapshot& view) {
    now += kStep;
    if (!view.started) {
        if (!startPressed && pressStart(host, view)) {
            startPressed = true;
        }
        return;
    }
    if (handleLifeSaver(host, view)) {
        return;
    }
    if (!view.fieldReady || view.paused) {
        return;
    }
    look(view);
    drinkIfLow(host, view);
    if (handleHero(host, view)) {
        return; // the placement points take this frame's tap
    }
    if (!view.canFire || view.archerFrozen || view.tipShowing) {
        return;
    }
    if (model.tapsPerSecond > 0 && now - lastTapAt < 1.0 / model.tapsPerSecond) {
        return;
    }
    Shot shot;
    if (!chooseShot(view, shot)) {
        return;
    }
    if (!select(host, battle, view, shot.kind)) {
        return;
    }
    shot.at.x += static_cast<float>((random() * 2 - 1) * kJitter);
    shot.at.y += static_cast<float>((random() * 2 - 1) * kJitter);
    if (model.tapSpread > 0) {
        // A finger's tap lands about the point meant.
        shot.at.x += static_cast<float>(gaussian() * model.tapSpread * screenWidth);
        shot.at.y += static_cast<float>(gaussian() * model.tapSpread * screenWidth);
    }
    host.tapAt(battle.convertToWorldSpace(shot.at));
    if (battle.snapshot().canFire) {
        return; // the tap did not fire (it fell outside what the battle accepts)
    }
    lastTapAt = now;
    lastTarget = shot.target ? shot.target->unit.serial : 0;
    ++counts.shots[shot.kind];
    if (shot.kind == ItemStats::BOMB_ARROW && shot.target && shot.target->unit.kind == EnemyKinds::THRACKUS) {
        thrackusStunnedUntil =
            now + shot.arrival + ItemStats::bombStunSeconds(std::max(1, levels[shot.kind]));
    }
    if (shot.target) {
        remember(shot, damageOf(shot.kind));
    } else {
        ++counts.projectileShots;
    }
}

bool Autopilot::handleLifeSaver(HeadlessHost& host, const BattleSnapshot& battle) {
    if (!battle.lifeSaverOffer) {
        offerAnswered = false;
        return false;
    }
    // A life saver owned is spent on the wall; without one the offer is closed (buying more is a
    // purchase with real money, which the autopilot never makes).
    engine::KeyValueStore* store = engine::Director::current()->getUserDefault();
    const bool owned = model.usesLifeSavers && store && store->getIntegerForKey("life_saver_count") > 0;
    const BattleSnapshot::Button& button = owned ? battle.useLifeSaver : battle.closeOffer;
    if (button.tappable() && !button.pending && !offerAnswered) {
        host.tapNode(button.node);
        offerAnswered = true;
        if (owned) {
            ++counts.lifeSaversUsed;
        }
    }
    return true;
}

void Autopilot::drinkIfLow(HeadlessHost& host, const BattleSnapshot& battle) {
    if (!battle.potion.tappable() || battle.potions <= 0 || now < nextPotionAt) {
        return;
    }
    // What is flying at him now.
    int incoming = 0;
    for (const Shot& projectile : projectiles) {
        incoming += projectile.damage;
    }
    const int health = battle.archerHealth, most = battle.archerMaxHealth;
    if (model.potionBelow >= 0) {
        // A person drinks when the health bar looks low.
        if (health < model.potionBelow * most) {
            host.tapNode(battle.potion.node);
            ++counts.potions;
            nextPotionAt = now + 1.0;
        }
        return;
    }
    if (health <= most - potionHeal && (2 * health <= most || health <= incoming + 30)) {
        host.tapNode(battle.potion.node);
        ++counts.potions;
        nextPotionAt = now + 0.4;
    }
}

float Autopilot::laneWeight(int hero, int row, float heroX) const {
    float weight = 0;
    for (const UnitView& view : units) {
        if (view.unit.lane != row || view.health <= 0) {
            continue;
        }
        const EnemyKind* kind = EnemyKinds::find(view.unit.kind);
        const bool melee = kind && kind->attackStyle == EnemyAttackStyle::Blow;
        if (hero == ItemStats::HERCULES) {
            // Hercules holds the melee units that walk into him.
            if (!melee || view.box.getMaxX() < heroX) {
                continue;
            }
            const float seconds = std::max(0.0f, view.box.getMinX() - heroX) / std::max(1.0f, view.unit.speed);
            weight += view.damageRate * std::exp(-seconds / 8.0f);
        } else {
            // Elena shoots along her lane, also at units out of the archer's reach.
            const float reach = view.secondsInReach < 1.0f ? 3.0f : 1.0f;
            weight += view.damageRate * reach * std::exp(-view.secondsToWall / 10.0f);
        }
    }
    return weight;
}

bool Autopilot::handleHero(HeadlessHost& host, const BattleSnapshot& battle) {
    const int hero = battle.hero;
    const BattleSnapshot::Button& icon = battle.heroIcon;
    if (hero == 0 || !icon.node || !model.usesHero) {
        return false;
    }
    if (heroLane >= 0) {
        // The icon's tap comes 0.1 s later; then the five points take taps.
        if (battle.heroPlacing) {
            const BattleSnapshot::Button& point = battle.heroPoints[heroLane];
            if (point.tappable()) {
                host.tapNode(point.node);
                ++counts.heroPlacements;
                heroMovedAt = now;
            }
            heroLane = -1;
            return true;
        }
        if (now - heroAskedAt > 1.0) {
            heroLane = -1; // the icon never answered
        }
        return true;
    }
    if (!icon.tappable() || icon.pending || battle.heroPlacing || now - heroMovedAt < 4.0) {
        return false;
    }
    const float heroX = 0.34f * screenWidth;
    int best = -1;
    float bestWeight = 0;
    for (int row = 0; row < 5; ++row) {
        const float weight = laneWeight(hero, row, heroX) + static_cast<float>(random()) * 1e-3f;
        if (weight > bestWeight) {
            best = row;
            bestWeight = weight;
        }
    }
    if (best < 0) {
        return false;
    }
    if (battle.heroActive) {
        // Moved only when its lane has gone quiet, another is busy and nobody is held.
        if (battle.heroLane < 0 || battle.heroLane == best || battle.heroFighting > 0 ||
            laneWeight(hero, battle.heroLane, heroX) > 0.3f * bestWeight || bestWeight < kHeroPressure) {
            return false;
        }
    } else if (bestWeight < kHeroPressure) {
        return false; // saved for a lane under pressure
    }
    host.tapNode(icon.node);
    heroLane = best;
    heroAskedAt = now;
    return true;
}

bool Autopilot::pressStart(HeadlessHost& host, const BattleSnapshot& battle) {
    if (!battle.start.tappable() || battle.start.moving) {
        return false;
    }
    host.tapNode(battle.start.node);
    return true;
}

void Autopilot::look(const BattleSnapshot& battle) {
    archerAt = battle.archerPosition;
    readySeconds = battle.archerReadySeconds;
    screenWidth = battle.size.width;
    screenHeight = battle.size.height;
    spearSpeed = kSpearWidthsPerSecond * screenWidth;

    if (!levelsRead) {
        // The levels stay as the battle began: upgrades happen between battles.
        levelsRead = true;
        if (engine::KeyValueStore* store = engine::Director::current()->getUserDefault()) {
            for (const SpearKind* spear = SpearKinds::begin(); spear != SpearKinds::end(); ++spear) {
                if (spear->stocked) {
                    levels[spear->number] = store->getIntegerForKey(SpearKinds::levelKey(*spear));
                }
            }
        }
        levels[ItemStats::NORMAL_ARROW] = battle.armourLevel;
        potionHeal = ItemStats::potionHeal(std::max(
            1,
            engine::Director::current()->getUserDefault()
                ? engine::Director::current()->getUserDefault()->getIntegerForKey("defence_upgrade_level_4")
                : 1));
        const auto& names = battle.spawnTable().names;
        for (size_t i = 0; i < names.size(); ++i) {
            const EnemyKind* kind = EnemyKinds::findByScriptName(names[i]);
            if (kind && kind->general) {
                generals.emplace_back(battle.spawnTable().seconds[i], names[i]);
            }
        }
    }
    // Fire kept for what only fire does well: the Frost giant's shield (nothing else but a bomb's
    // blast wears it) and Thrackus, whose axes come every second he stands.
    const int fireDamage = std::max(1, damageOf(ItemStats::FIRE_ARROW));
    auto fireFor = [fireDamage](int health) { return (health + fireDamage - 1) / fireDamage; };
    fireReserve = 0;
    bombReserve = 0;
    for (const auto& [second, name] : generals) {
        if (second > battle.elapsedSeconds && second <= battle.gameTime) {
            fireReserve += name == "frost_giant" ? fireFor(250) : name == "thrackus" ? fireFor(1000) : 0;
            bombReserve += name == "thrackus" ? kBombsForThrackus : 0;
        }
    }

    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [this](const Pending& p) { return p.landsAt + kPendingGrace < now; }),
                  pending.end());

    units.clear();
    for (const BattleSnapshot::Unit& unit : battle.units) {
        UnitView view;
        view.unit = unit;
        view.box = unit.box;
        view.walking = unit.walking;
        view.stopLeft = unit.stopLeft;
        view.health = unit.health + unit.shield;
        for (const Pending& p : pending) {
            if (p.unit == unit.serial && model.countsDamageInFlight) {
                view.health -= p.damage;
            }
        }
        if (unit.box.getMidX() < screenWidth) {
            firstSeen.emplace(unit.serial, now); // kept from the first frame it showed
        }
        view.damageRate = damageRateOf(unit);
        switch (unit.kind) {
        case EnemyKinds::FROST_GIANT:
            fireReserve += fireFor(unit.shield);
            break;
        case EnemyKinds::THRACKUS:
            fireReserve += fireFor(unit.health / 2);
            bombReserve += kBombsForThrackus;
            break;
        default:
            break;
        }
        const float speed = std::max(1.0f, unit.speed);
        if (unit.attacking) {
            view.secondsToWall = 0;
        } else if (view.walking) {
            view.secondsToWall = std::max(0.0f, (view.box.getMinX() - view.stopLeft) / speed);
        } else {
            view.secondsToWall = std::max(0.0f, (view.box.getMinX() - view.stopLeft) / speed) + 1.5f;
        }
        // Where along its walk the unit's centre leaves the aiming window (the top and bottom
        // lanes close to the wall are out of reach).
        const float centreY = view.box.getMidY();
        const float dy = centreY - archerAt.y;
        const float edgeAngle = dy >= 0 ? kHighestAim : kLowestAim;
        const float minDx = std::fabs(dy) / std::tan(std::fabs(edgeAngle) * 3.14159265f / 180.0f);
        const float outLeft = archerAt.x + minDx - 0.5f * view.box.size.width;
        if (view.stopLeft < outLeft) {
            const float beyond = view.box.getMinX() - outLeft;
            view.secondsInReach = beyond <= 0 ? 0 : (view.walking ? beyond / speed : beyond / speed + 1.5f);
        }
        units.push_back(view);
    }

    // Projectiles flying at the archer: each on the line to him, so a spear along that line meets
    // it wherever it is.
    projectiles.clear();
    struct Kind {
        int projectile;
        float speed;
        int damage;
        float worth;
    };
    // Worth ten times the damage they would deal (an ice ball's three frozen seconds count as
    // damage too), on the scale of the units' scores, and more as Morvek's health runs low.
    const float low = 1.0f + 2.0f * (1.0f - static_cast<float>(battle.archerHealth) /
                                                static_cast<float>(std::max(1, battle.archerMaxHealth)));
    const Kind kinds[] = {{ProjectileKinds::AXE, screenWidth, 50, 500 * low},
                          {ProjectileKinds::ICE_BALL, screenWidth, 20, 450 * low},
                          {ProjectileKinds::CROCTUS_BOLT, spearSpeed, 20, 200 * low}};
    for (const Kind& kind : kinds) {
        for (const BattleSnapshot::Projectile& projectile : battle.projectiles) {
            if (projectile.kind != kind.projectile || !projectile.atArcher) {
                continue;
            }
            const Vec2 at = projectile.position;
            const float distance = (at - archerAt).length();
            // The spear leaves after the ready time; the two close at their summed speeds.
            const float meetAfter = readySeconds + std::max(0.0f, distance - kind.speed * readySeconds) /
                                                       (kind.speed + spearSpeed);
            if (distance / kind.speed < meetAfter + 2 * static_cast<float>(kStep) ||
                at.x <= archerAt.x + 20) {
                continue; // too late to meet it
            }
            Shot shot;
            shot.at = at;
            shot.kind = ItemStats::NORMAL_ARROW;
            shot.arrival = meetAfter;
            shot.score = kind.worth;
            shot.damage = kind.damage;
            if (model.reactionSeconds > 0) {
                // The first of a kind takes a person by surprise; the ones after come in the
                // thrower's rhythm, and a person taps them as they leave his hand.
                const double since = now - firstProjectileSeen.emplace(kind.projectile, now).first->second;
                if (since < model.reactionSeconds) {
                    continue;
                }
            }
            if (inWindow(at)) {
                projectiles.push_back(shot);
            }
        }
    }
}

Rect Autopilot::boxAfter(const UnitView& view, float seconds) const {
    Rect box = view.box;
    if (view.walking) {
        const float left = std::max(view.stopLeft, box.getMinX() - view.unit.speed * seconds);
        box.origin.x = left;
    }
    return box;
}

Vec2 Autopilot::leadPoint(const UnitView& view, float& arrival) const {
    Vec2 aim(view.box.getMidX(), view.box.getMidY());
    arrival = readySeconds;
    for (int i = 0; i < 3; ++i) {
        arrival = readySeconds + (aim - archerAt).length() / spearSpeed;
        const Rect box = boxAfter(view, arrival);
        aim = Vec2(box.getMidX(), box.getMidY());
    }
    return aim;
}

bool Autopilot::inWindow(const Vec2& point) const {
    if (point.x <= archerAt.x + 1 || point.x >= screenWidth - 2 || point.y <= 0.13f * screenHeight ||
        point.y >= 0.9f * screenHeight) {
        return false;
    }
    const float angle = BattleGeometry::angleBetween(archerAt, point);
    return angle >= kLowestAim && angle <= kHighestAim;
}

const Autopilot::UnitView* Autopilot::firstHit(float degrees) const {
    const UnitView* first = nullptr;
    float nearest = 1e9f;
    for (const UnitView& view : units) {
        // Each box where it will be when the spear gets that far.
        const float seconds =
            readySeconds + (Vec2(view.box.getMidX(), view.box.getMidY()) - archerAt).length() / spearSpeed;
        const float entry = rayEntry(archerAt, degrees, boxAfter(view, seconds));
        if (entry >= 0 && entry < nearest) {
            nearest = entry;
            first = &view;
        }
    }
    return first;
}

bool Autopilot::chooseShot(const BattleSnapshot& battle, Shot& shot) {
    bool found = false;
    if (model.shootsProjectiles && !projectiles.empty() && !mayTapAt(nullptr)) {
        return false; // the finger is on its way to what flies at Morvek
    }
    for (const Shot& candidate : projectiles) {
        if (!model.shootsProjectiles) {
            break;
        }
        const float score = candidate.score + static_cast<float>(random()) * 1e-3f;
        if (!found || score > shot.score) {
            shot = candidate;
            shot.score = score;
            found = true;
        }
    }
    const int normalDamage = damageOf(ItemStats::NORMAL_ARROW);
    const bool shieldBreaker = battle.stockOf(ItemStats::FIRE_ARROW) > 0 || battle.stockOf(ItemStats::BOMB_ARROW) > 0;
    for (const UnitView& view : units) {
        if (view.health <= 0) {
            continue; // what is in flight already kills it
        }
        // Only fire (or a bomb's blast) wears a raised ice shield.
        if (view.unit.kind == EnemyKinds::FROST_GIANT && view.unit.shielded && !shieldBreaker) {
            continue;
        }
        if (!model.isExpert() && !mayTapAt(&view)) {
            continue;
        }
        float arrival = 0;
        Vec2 centre = leadPoint(view, arrival);
        if (!model.leadsTargets) {
            centre = Vec2(view.box.getMidX(), view.box.getMidY()); // where it is now
        }
        if (!model.weighsThreats) {
            // The unit itself is tapped, whoever stands in the spear's way.
            if (!inWindow(centre)) {
                continue;
            }
            if (found && shot.target == nullptr) {
                break; // a projectile flying at Morvek comes first
            }
            // The one nearest the wall: the leftmost on the field.
            const float score = -view.box.getMinX() + static_cast<float>(random()) * 1e-3f;
            if (!found || score > shot.score) {
                shot.at = centre;
                shot.target = &view;
                shot.arrival = arrival;
                shot.score = score;
                found = true;
            }
            continue;
        }
        // The centre first, then other parts of the box, for a line no other unit stands in.
        const Rect box = boxAfter(view, arrival);
        const Vec2 tries[] = {centre, Vec2(centre.x, box.getMinY() + 0.8f * box.size.height),
                              Vec2(centre.x, box.getMinY() + 0.2f * box.size.height),
                              Vec2(box.getMinX() + 0.2f * box.size.width, centre.y)};
        const Vec2* aim = nullptr;
        for (const Vec2& at : tries) {
            if (inWindow(at) && firstHit(BattleGeometry::angleBetween(archerAt, at)) == &view) {
                aim = &at;
                break;
            }
        }
        if (!aim) {
            continue;
        }
        const float shotsToKill =
            std::ceil(static_cast<float>(view.health) / static_cast<float>(normalDamage));
        float score = view.damageRate * 30.0f / (3.0f + view.secondsToWall);
        // Units that will walk out of reach before they can be killed come first.
        const float killSeconds = shotsToKill * std::max(0.2f, 2 * readySeconds);
        if (view.secondsInReach < 1e8f) {
            score += 40.0f * std::max(0.0f, 1.0f - (view.secondsInReach - killSeconds) / 8.0f);
        }
        // A unit close to death is worth finishing.
        score += 4.0f / shotsToKill;
        score += static_cast<float>(random()) * 1e-3f;
        if (!found || score > shot.score) {
            shot.at = *aim;
            shot.target = &view;
            shot.arrival = arrival;
            shot.score = score;
            found = true;
        }
    }
    if (!found) {
        return false;
    }
    shot.kind = ItemStats::NORMAL_ARROW;
    if (shot.target) {
        shot.kind = chooseKind(battle, *shot.target, shot);
    }
    return true;
}

int Autopilot::chooseKindForBigTargets(const BattleSnapshot& battle, const UnitView& view, const Shot& shot) const {
    const int type = view.unit.kind;
    const int fire = battle.stockOf(ItemStats::FIRE_ARROW);
    const int bombs = battle.stockOf(ItemStats::BOMB_ARROW);
    if (type == EnemyKinds::FROST_GIANT && view.unit.shielded) {
        return fire > 0 ? ItemStats::FIRE_ARROW : ItemStats::BOMB_ARROW;
    }
    // Thrackus's axes stop while a bomb's blast holds him: the bombs kept for him go once he
    // throws, one as the last stun ends.
    if (bombs > 0 && type == EnemyKinds::THRACKUS && view.unit.attacking &&
        now + shot.arrival >= thrackusStunnedUntil - 0.2) {
        return ItemStats::BOMB_ARROW;
    }
    // The generals' tips say what fire is for: the others get only what the shield and Thrackus
    // can spare.
    if (fire > 0 && isBig(type) && (type == EnemyKinds::THRACKUS || fire > fireReserve)) {
        return ItemStats::FIRE_ARROW;
    }
    if (bombs > bombReserve && type != EnemyKinds::THRACKUS && (EnemyKinds::isGeneral(type) || blastHits(shot.at, shot.arrival) >= 4)) {
        return ItemStats::BOMB_ARROW;
    }
    if (battle.stockOf(ItemStats::ICE_ARROW) > 0 && type == EnemyKinds::KNIGHT && !view.unit.frozen &&
        view.walking && view.secondsToWall < 3) {
        return ItemStats::ICE_ARROW;
    }
    return ItemStats::NORMAL_ARROW;
}

int Autopilot::chooseKind(const BattleSnapshot& battle, const UnitView& view, const Shot& shot) const {
    if (model.specials == PlayerModel::Specials::None) {
        return ItemStats::NORMAL_ARROW;
    }
    if (model.specials == PlayerModel::Specials::BigTargets) {
        return chooseKindForBigTargets(battle, view, shot);
    }
    const int type = view.unit.kind;
    const int fire = battle.stockOf(ItemStats::FIRE_ARROW);
    const int bombs = battle.stockOf(ItemStats::BOMB_ARROW);
    const int tridents = battle.stockOf(ItemStats::TRIDENT_ARROW);
    const int ice = battle.stockOf(ItemStats::ICE_ARROW);
    const bool general = EnemyKinds::isGeneral(type);
    const bool shielded = type == EnemyKinds::FROST_GIANT && view.unit.shielded;

    if (shielded) {
        return fire > 0 ? ItemStats::FIRE_ARROW : ItemStats::BOMB_ARROW;
    }
    // An attacking Thrackus throws an axe every second; a bomb's stun holds them.
    if (type == EnemyKinds::THRACKUS && bombs > 0 && view.unit.attacking &&
        now + shot.arrival >= thrackusStunnedUntil - 0.2) {
        return ItemStats::BOMB_ARROW;
    }
    if (fire > 0 && isBig(type)) {
        // Thrackus always gets fire; Croctus and the giants only what the shields and Thrackus
        // can spare.
        if (type == EnemyKinds::THRACKUS || fire > fireReserve) {
            return ItemStats::FIRE_ARROW;
        }
    }
    if (bombs > 0 && blastHits(shot.at, shot.arrival) >= 3) {
        return ItemStats::BOMB_ARROW;
    }
    if (tridents > 0 && fanHits(shot.at, shot.arrival) >= 3) {
        return ItemStats::TRIDENT_ARROW;
    }
    if (ice > 0 && !general && !view.unit.frozen) {
        const float shotsToKill = std::ceil(static_cast<float>(view.health) /
                                            static_cast<float>(damageOf(ItemStats::NORMAL_ARROW)));
        const float killSeconds = shotsToKill * std::max(0.2f, 2 * readySeconds);
        const bool fast = type == EnemyKinds::KNIGHT && view.walking;
        const bool beatsUs = view.secondsToWall < killSeconds || view.secondsInReach < killSeconds;
        if ((fast || beatsUs) && shotsToKill >= 2 && view.damageRate >= 12) {
            return ItemStats::ICE_ARROW;
        }
    }
    return ItemStats::NORMAL_ARROW;
}

int Autopilot::fanHits(const Vec2& at, float arrival) const {
    const float angle = BattleGeometry::angleBetween(archerAt, at);
    std::vector<const UnitView*> hit;
    for (float offset : {-8.0f, 0.0f, 8.0f}) {
        const UnitView* first = nullptr;
        float nearest = 1e9f;
        for (const UnitView& view : units) {
            if (view.health <= 0) {
                continue;
            }
            const float entry = rayEntry(archerAt, angle + offset, boxAfter(view, arrival));
            if (entry >= 0 && entry < nearest) {
                nearest = entry;
                first = &view;
            }
        }
        if (first && std::find(hit.begin(), hit.end(), first) == hit.end()) {
            hit.push_back(first);
        }
    }
    return static_cast<int>(hit.size());
}

int Autopilot::blastHits(const Vec2& at, float arrival) const {
    // The blast reaches 30 % of its height above the impact and 70 % below, and meets the units'
    // boxes shrunk by 60 % of their width and half their height.
    const float w = 0.15f * screenWidth, h = 0.15f * screenHeight;
    const Rect blast(at.x - 0.5f * w, at.y - 0.7f * h, w, h);
    int count = 0;
    for (const UnitView& view : units) {
        const Rect box = HitRects::resizeRect(boxAfter(view, arrival), -0.6f, -0.5f);
        if (blast.intersectsRect(box)) {
            ++count;
        }
    }
    return count;
}

bool Autopilot::select(HeadlessHost& host, GamePlayLayer& battle, const BattleSnapshot& view, int kind) {
    if (view.selectedSpear == kind) {
        return true;
    }
    if (kind == ItemStats::NORMAL_ARROW) {
        // Tapping the selected icon again goes back to normal arrows.
        for (const BattleSnapshot::SpearIcon& icon : view.spearIcons) {
            if (icon.selected && icon.tappable()) {
                host.tapNode(icon.node);
            }
        }
    } else if (const BattleSnapshot::SpearIcon* icon = view.spearIcon(kind); icon && icon->tappable()) {
        host.tapNode(icon->node);
    }
    return battle.snapshot().selectedSpear == kind;
}

void Autopilot::remember(const Shot& shot, int damage) {
    Pending p;
    p.unit = shot.target->unit.serial;
    p.damage = damage;
    p.landsAt = now + shot.arrival;
    pending.push_back(p);
}

int Autopilot::damageOf(int kind) const {
    if (kind == ItemStats::ICE_ARROW) {
        return 0;
    }
    return ItemStats::arrowDamage(kind, std::max(1, levels[kind]));
}

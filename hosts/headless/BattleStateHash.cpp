#include "hosts/headless/BattleStateHash.h"

#include "engine/base/Array.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/EnemyLayer.h"
#include "game/battle/FrostGiantEnemy.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"

#include <cstdio>
#include <cstring>

namespace {

// FNV-1a over the bytes fed to it.
class Fnv {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value = (value ^ p[i]) * 0x100000001B3ull;
        }
    }
    void integer(long long v) { bytes(&v, sizeof v); }
    void real(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        bytes(&bits, sizeof bits);
    }
    void text(const std::string& s) {
        integer(static_cast<long long>(s.size()));
        bytes(s.data(), s.size());
    }
    uint64_t value = 0xCBF29CE484222325ull;
};

void node(const engine::Node* n, Fnv& h) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(n);
    if (sprite && sprite->getTextureName() == "coin.png") {
        return;
    }
    h.text(n->getClassName());
    h.integer(n->getTag());
    h.integer(n->getZOrder());
    h.real(n->getPositionX());
    h.real(n->getPositionY());
    h.real(n->getRotation());
    h.real(n->getScaleX());
    h.real(n->getScaleY());
    h.integer(n->getOpacity());
    h.integer(n->isVisible() ? 1 : 0);
    if (sprite) {
        h.text(sprite->getTextureName());
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(n)) {
        h.text(label->getString());
    }
    h.integer(static_cast<long long>(n->getChildrenCount()));
    for (const engine::Node* child : n->getChildren()) {
        node(child, h);
    }
}

} // namespace

uint64_t BattleStateHash::of(const GamePlayLayer& battle) {
    Fnv h;
    h.integer(battle.getState().elapsedSeconds);
    h.integer(battle.getState().gameTime);
    h.integer(battle.getState().killedCount);
    h.integer(battle.getState().spawnedCount);
    h.integer(battle.getState().battleGold);
    h.integer(battle.getState().battleGems);
    h.integer(static_cast<long long>(battle.getState().outcome));
    h.integer(battle.getState().selectedArrowType);
    h.integer(battle.getState().canFire ? 1 : 0);
    if (const Wall* wall = battle.getState().wall) {
        h.integer(wall->getHealth());
        h.integer(wall->getMaxHealth());
    }
    if (const TavrokLayer* archer = battle.getState().archer) {
        h.integer(archer->getHealth());
        h.integer(archer->isFrozen() ? 1 : 0);
    }
    for (const engine::Ref* object : *battle.getState().enemies.get()) {
        const auto* unit = static_cast<const EnemyLayer*>(object);
        h.integer(unit->getEnemyType());
        h.integer(unit->getRowNum());
        h.integer(unit->getHealth());
        h.integer((unit->isFrozen() ? 1 : 0) | (unit->isAttacking() ? 2 : 0) |
                  (unit->isKeyCarrier() ? 4 : 0));
        if (const auto* giant = dynamic_cast<const FrostGiantEnemy*>(unit)) {
            h.integer(giant->getShieldHealth());
        }
    }
    node(&battle, h);
    return h.value;
}

std::string BattleStateHash::hex(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

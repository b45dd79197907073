/*
 * Folds a battle into one 64-bit number: of() feeds the snapshot's counters, then its units, then
 * the node tree under the battle layer into one running hash. The result depends on the order of
 * the feeds, so moving, adding or dropping one changes the fingerprint of the same battle and
 * makes hashes kept from before useless for comparison.
 */
#include "hosts/headless/BattleStateHash.h"

#include "engine/widgets/Label.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleSnapshot.h"
#include "game/battle/GamePlayLayer.h"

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
    // Hashes the bit pattern and not the value, so 0.0 and -0.0 count as different and the
    // smallest drift in a position shows.
    void real(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        bytes(&bits, sizeof bits);
    }
    // The length goes in first to keep neighbouring texts apart: without it "ab" then "c" would
    // feed the same bytes as "a" then "bc".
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
    const BattleSnapshot view = battle.snapshot();
    Fnv h;
    h.integer(view.elapsedSeconds);
    h.integer(view.gameTime);
    h.integer(view.killed);
    h.integer(view.spawned);
    h.integer(view.battleGold);
    h.integer(view.battleGems);
    h.integer(static_cast<long long>(view.outcome));
    h.integer(view.selectedSpear);
    h.integer(view.canFire ? 1 : 0);
    h.integer(view.wallHealth);
    h.integer(view.wallMaxHealth);
    h.integer(view.archerHealth);
    h.integer(view.archerFrozen ? 1 : 0);
    for (const BattleSnapshot::Unit& unit : view.units) {
        h.integer(unit.kind);
        h.integer(unit.lane);
        h.integer(unit.health);
        // Three flags share one number, a bit each: a frozen key carrier that is not attacking
        // gives 1 | 4 = 5.
        h.integer((unit.frozen ? 1 : 0) | (unit.attacking ? 2 : 0) | (unit.keyCarrier ? 4 : 0));
        h.integer(unit.shield);
    }
    node(&battle, h);
    return h.value;
}

std::string BattleStateHash::hex(uint64_t hash) {
    // Room for sixteen digits and the closing zero; the format pads with zeros, so 255 prints as
    // fourteen zeros and ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

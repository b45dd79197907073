/*
 * Turns a spear kind into a sprite ready to fly. The kind picks a row of the SpearKinds table, the
 * profile store gives the level for that row, and damage, picture and scale follow from the two.
 * create returns a spear without a kind, so initArrow has to run before its type, damage or
 * picture can be used.
 */
#include "game/battle/Arrow.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "game/battle/SpearKinds.h"

Arrow* Arrow::create() {
    auto* arrow = new Arrow();
    if (!arrow->init()) {
        delete arrow;
        return nullptr;
    }
    arrow->autorelease();
    return arrow;
}

const char* Arrow::pictureBase(int kind) {
    const SpearKind* spear = SpearKinds::find(kind);
    return spear && spear->stocked ? spear->pictureBase : "";
}

std::string Arrow::pictureName(int kind, int level) {
    const SpearKind* spear = SpearKinds::find(kind);
    return SpearKinds::pictureName(spear ? *spear : *SpearKinds::find(ItemStats::NORMAL_ARROW), level);
}

void Arrow::initArrow(int kind) {
    const SpearKind* spear = SpearKinds::find(kind);
    if (!spear) {
        engine::log("Unknown arrow kind %d: firing a normal arrow", kind);
        spear = SpearKinds::find(ItemStats::NORMAL_ARROW);
    }
    engine::Director* director = engine::Director::current();
    engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr;
    type = spear->number;
    // The level a spear fights at: its own upgrade, or for the normal spear the armour's.
    const int fightLevel = store ? store->getIntegerForKey(SpearKinds::levelKey(*spear)) : 1;
    damage = SpearKinds::damageAt(*spear, fightLevel);
    // The normal spear's own level (and picture) is always 1.
    level = spear->stocked ? fightLevel : 1;
    setTexture(SpearKinds::pictureName(*spear, level));
    // Without a Director a height of 640 stands in, which gives a scale of 0.0005 * 640 = 0.32.
    const float visibleHeight = director ? director->getVisibleSize().height : 640.0f;
    setScale(0.0005f * visibleHeight);
}

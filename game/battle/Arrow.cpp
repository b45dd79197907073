#include "game/battle/Arrow.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "game/battle/ItemStats.h"
#include "game/shell/ProfileKeys.h"

#include <cstdio>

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
    switch (kind) {
    case ItemStats::TRIDENT_ARROW:
        return "Trident_arrow";
    case ItemStats::FIRE_ARROW:
        return "Fire_arrow";
    case ItemStats::ICE_ARROW:
        return "Ice_arrow";
    case ItemStats::BOMB_ARROW:
        return "Bomb_arrow";
    default:
        return "";
    }
}

std::string Arrow::pictureName(int kind, int level) {
    if (kind < ItemStats::TRIDENT_ARROW || kind > ItemStats::BOMB_ARROW) {
        return "Normal_arrow_1.png";
    }
    // Pictures exist for levels 1 to 5; a strange stored level shows the level it fights as.
    char name[48];
    std::snprintf(name, sizeof name, "%s_%d.png", pictureBase(kind), ItemStats::levelColumn(level));
    return name;
}

void Arrow::initArrow(int kind) {
    if (kind < ItemStats::TRIDENT_ARROW || kind > ItemStats::NORMAL_ARROW) {
        engine::log("Unknown arrow kind %d: firing a normal arrow", kind);
        kind = ItemStats::NORMAL_ARROW;
    }
    engine::Director* director = engine::Director::current();
    engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr;
    type = kind;
    if (kind == ItemStats::NORMAL_ARROW) {
        level = 1;
        const int armour =
            store ? store->getIntegerForKey(ProfileKeys::itemKey("defence_upgrade_level", ItemStats::ARMOR))
                  : 1;
        damage = ItemStats::normalArrowDamage(armour);
    } else {
        level = store ? store->getIntegerForKey(ProfileKeys::itemKey("attack_upgrade_level", kind)) : 1;
        damage = ItemStats::arrowDamage(kind, level);
    }
    setTexture(pictureName(kind, level));
    const float visibleHeight = director ? director->getVisibleSize().height : 640.0f;
    setScale(0.0005f * visibleHeight);
}

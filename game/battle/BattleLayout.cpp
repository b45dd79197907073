/*
 * Asks the current director for the visible area, and builds an icon's picture name from the
 * item's catalogue base name and the column its level maps to.
 */
#include "game/battle/BattleLayout.h"

#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "game/battle/ItemStats.h"
#include "game/screens/ItemCatalogue.h"

engine::Size BattleLayout::visibleSize() {
    engine::Director* director = engine::Director::current();
    return director ? director->getVisibleSize() : engine::Size();
}

std::string BattleLayout::itemIcon(int group, int number, int level) {
    return engine::format("%s_icon_%d.png", ItemCatalogue::assetBase(group, number), ItemStats::levelColumn(level));
}

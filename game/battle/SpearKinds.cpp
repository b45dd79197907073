/*
 * Turns a spear kind and a level into numbers, profile keys and picture names, using the kind's
 * table row and the shared level column rule.
 */
#include "game/battle/SpearKinds.h"

#include "game/shell/ProfileKeys.h"

#include <cstdio>

int SpearKinds::damageAt(const SpearKind& kind, int level) {
    // Columns count from 1 and the array from 0: fire at level 4 reads index 3, 50, and at level 9
    // index 4, 60.
    return kind.damage ? kind.damage[ItemStats::levelColumn(level) - 1] : 0;
}

int SpearKinds::effectSecondsAt(const SpearKind& kind, int level) {
    return kind.effectSeconds ? kind.effectSeconds[ItemStats::levelColumn(level) - 1] : 0;
}

std::string SpearKinds::stockKey(const SpearKind& kind) {
    return kind.stocked ? ProfileKeys::itemKey(kStockKeyPrefix, kind.number) : std::string();
}

std::string SpearKinds::levelKey(const SpearKind& kind) {
    return ProfileKeys::itemKey(kind.levelKeyPrefix, kind.levelKeyNumber);
}

std::string SpearKinds::pictureName(const SpearKind& kind, int level) {
    // Pictures exist for levels 1 to 5; a strange stored level shows the level it fights as.
    char name[48];
    std::snprintf(name, sizeof name, "%s_%d.png", kind.pictureBase, kind.stocked ? ItemStats::levelColumn(level) : 1);
    return name;
}

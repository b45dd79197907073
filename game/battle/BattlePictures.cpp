#include "game/battle/BattlePictures.h"

#include "engine/base/String.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/ItemStats.h"
#include "game/battle/ProjectileKinds.h"
#include "game/battle/SpearKinds.h"
#include "game/screens/ItemCatalogue.h"

#include <algorithm>

namespace {

// Shown by every battle that is played: the HUD, the footer and its icons, the marks of hits and
// deaths, the hero places and timers, and the life saver offer.
constexpr const char* kBattlePictures[] = {
    "surrender.png",
    "loader.png",
    "loaderFill.png",
    "loaderFlag.png",
    "gameplay_footer.png",
    "game_icon_normal.png",
    "game_icon_selected.png",
    "counter.png",
    "icon_lock.png",
    "icon_unlock.png",
    "gameplay_life_icon.png",
    "gameplay_gems_icon.png",
    "gameplay_gold_icon.png",
    "wave_timer.png",
    "health_bar_bg.png",
    "health_bar_red.png",
    "health_bar_yellow.png",
    "coin.png",
    "ghost.png",
    "grave.png",
    "hero_timer_icon.png",
    "place_hero_bg.png",
    "lady_archer_arrow.png",
    "life_saver_bg.png",
    "life_timer.png",
    "life_timer_layer.png",
    "leaf.png",
    "count_button.png",
    "life.png",
    "life_disable.png",
    "buymore.png",
    "cross.png",
};

constexpr const char* kSkeletons[] = {"skeleton_blood", "skeleton_moustached", "skeleton_female_archer"};

void preloadSkeleton(const std::string& base) {
    engine::SkeletonNode::preload(base + ".json", base + ".atlas");
}

} // namespace

void BattlePictures::preload(const std::vector<std::string>& kinds) {
    engine::Director* director = engine::Director::current();
    if (!director) {
        return;
    }
    engine::TextureCache& textures = director->getTextureCache();
    for (const char* name : kBattlePictures) {
        textures.preload(name);
    }
    for (const char* base : kSkeletons) {
        preloadSkeleton(base);
    }
    // The day's unit kinds: each one's skeleton and the picture of what it throws.
    for (const EnemyKind* kind = EnemyKinds::begin(); kind != EnemyKinds::end(); ++kind) {
        if (std::find(kinds.begin(), kinds.end(), kind->scriptName) == kinds.end()) {
            continue;
        }
        preloadSkeleton(kind->skeleton);
        if (const ProjectileKind* shot = ProjectileKinds::find(kind->projectile)) {
            textures.preload(shot->picture);
        }
    }
    // Spears, the icons of heroes and defences, and the wall's repair badge at every level: which
    // level shows depends on the loadout, and each picture is small.
    for (const SpearKind* spear = SpearKinds::begin(); spear != SpearKinds::end(); ++spear) {
        if (!spear->stocked) {
            textures.preload(SpearKinds::pictureName(*spear, 1));
        }
    }
    for (int level = 1; level <= ItemStats::MAX_LEVEL; ++level) {
        for (const SpearKind* spear = SpearKinds::begin(); spear != SpearKinds::end(); ++spear) {
            if (spear->stocked) {
                textures.preload(SpearKinds::pictureName(*spear, level));
            }
        }
        for (int hero = ItemStats::HERCULES; hero <= ItemStats::ELENA; ++hero) {
            textures.preload(engine::format("%s_icon_%d.png",
                                            ItemCatalogue::assetBase(ItemCatalogue::HEROES, hero), level));
        }
        for (int defence = ItemStats::ARMOR; defence <= ItemStats::HEALTH_POTION; ++defence) {
            textures.preload(engine::format(
                "%s_icon_%d.png", ItemCatalogue::assetBase(ItemCatalogue::DEFENCES, defence), level));
        }
        textures.preload(engine::format("wall_repair_%d.png", level));
    }
}

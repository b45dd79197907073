#include "game/battle/BattlePictures.h"

#include "engine/base/String.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/Arrow.h"
#include "game/battle/ItemStats.h"
#include "game/screens/ItemCatalogue.h"

#include <algorithm>

namespace {

// A unit kind's skeleton pair and the picture of what it throws ("" for nothing).
struct KindPictures {
    const char* kind;
    const char* skeleton; // "<base>.json" and "<base>.atlas"
    const char* shot;
};

constexpr KindPictures kKinds[] = {
    {"footman", "skeleton_footman", ""},
    {"knight", "skeleton_horseman", ""},
    {"giant", "skeleton_giant", ""},
    {"mace", "skeleton_mace", ""},
    {"cannon", "skeleton_cannon", "cannon_bomb.png"},
    {"wizard", "skeleton_wizard", "wizard_ball.png"},
    {"croctus", "skeleton_croctus", "croctus_bomb.png"},
    {"frost_giant", "skeleton_frost_giant", "frostgiant_iceball.png"},
    {"thrackus", "skeleton_thrakus", "thrakus_axe.png"},
};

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
    for (const KindPictures& kind : kKinds) {
        if (std::find(kinds.begin(), kinds.end(), kind.kind) == kinds.end()) {
            continue;
        }
        preloadSkeleton(kind.skeleton);
        if (*kind.shot) {
            textures.preload(kind.shot);
        }
    }
    // Spears, the icons of heroes and defences, and the wall's repair badge at every level: which
    // level shows depends on the loadout, and each picture is small.
    textures.preload(Arrow::pictureName(ItemStats::NORMAL_ARROW, 1));
    for (int level = 1; level <= 5; ++level) {
        for (int spear = ItemStats::TRIDENT_ARROW; spear <= ItemStats::BOMB_ARROW; ++spear) {
            textures.preload(Arrow::pictureName(spear, level));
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

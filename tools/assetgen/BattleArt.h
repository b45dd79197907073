#pragma once

namespace assetgen {

class PictureStyles;

// Pictures of the battle: the wall and its plaque, projectiles, the death show, the loading
// panel's hammer and chat box, the wave bar, the hero timer and the life saver offer's timer.
class BattleArt {
public:
    static void addStyles(PictureStyles& styles);
};

} // namespace assetgen

#pragma once

namespace assetgen {

class PictureStyles;

// Item pictures by level (spears, wall repair, armour, mines, potions), the hero and general
// portraits, currency piles and the shop's pack cards.
class ItemArt {
public:
    static void addStyles(PictureStyles& styles);
};

} // namespace assetgen

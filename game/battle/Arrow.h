#pragma once

#include "engine/widgets/Sprite.h"

// One of the archer's spears in flight (the game calls them arrows). Its kind is a row of the spear
// table (SpearKinds): 1 trident, 2 fire, 3 ice, 4 bomb, 5 the unlimited normal arrow. initArrow
// reads the level the kind fights at from the profile (the armour level decides the normal
// arrow's damage) and takes the damage from the table.
class Arrow : public engine::Sprite {
public:
    // An arrow with no kind yet; initArrow gives it one.
    static Arrow* create();
    // Kind, level, damage, picture ("%s_%d.png" of the kind's base name and level, or
    // "Normal_arrow_1.png") and scale (0.0005 of the visible height). A kind outside 1..5 is
    // logged and becomes a normal arrow.
    void initArrow(int kind);

    int getType() const { return type; }
    int getDamage() const { return damage; }
    // Upgrade level of a special arrow as stored; 1 for normal arrows.
    int getLevel() const { return level; }

    // The picture base of a special arrow kind ("Trident_arrow" ...), "" for other kinds.
    static const char* pictureBase(int kind);
    // The picture of an arrow of the kind at the level.
    static std::string pictureName(int kind, int level);

protected:
    Arrow() = default;

private:
    int type = 0;   // arrow kind
    int damage = 0; // dealt on a hit
    int level = 1;  // upgrade level, 1 for normal arrows
};

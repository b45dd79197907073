#pragma once

#include <string>
#include <vector>

// The pictures a battle shows after START that nothing on screen names before it: the HUD and
// footer that come a second after START, the units of the battle's spawn table and their shots,
// the spears, the marks of hits and deaths, the heroes, the defences and the life saver offer. The
// battle names them while its loading panel is up, so a renderer that loads named pictures ahead
// has them ready before any battle frame draws them. Naming a picture changes nothing in play.
class BattlePictures {
public:
    // Names them; `kinds` are the script names of the units the battle spawns ("footman", ...).
    static void preload(const std::vector<std::string>& kinds);
};

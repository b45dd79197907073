#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// The keys of the desktop window in one table: the keys of play, each of which acts as a line of
// the script language does (so a key and a script line do exactly the same: tap the footer's icon
// as a player's finger would), and the rows of the help the window shows on F1, which the
// program's --help prints too.
class DesktopKeys {
public:
    // A key of play and the script line it stands for.
    struct PlayKey {
        SDL_Keycode key;
        SDL_Keycode keypadKey; // the same on the number pad, or SDLK_UNKNOWN
        const char* verb;      // "pick"
        const char* argument;  // "2", or "" for none
    };
    // One row of the help: the keys and what they do.
    struct HelpRow {
        const char* keys; // "1 2 3 4"
        const char* what; // "pick Tridents, Firehead, Icehead, Missiles"
    };

    DesktopKeys() = delete;

    // 1 to 5 pick the spear kinds in the footer's order (5 the normal spear), L locks, H the
    // hero's icon, P a health potion.
    static const std::vector<PlayKey>& playKeys();
    // The key of play for a key pressed, or null.
    static const PlayKey* playKeyFor(SDL_Keycode key);
    // Every key of the window, as the help lists them.
    static const std::vector<HelpRow>& helpRows();
    // The help's rows as lines of text, for --help.
    static std::string helpText();
};

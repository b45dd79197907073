/*
 * Holds the window's key bindings and its help text as two static tables and answers from them. A
 * pressed key is looked up in the first table and comes back as a verb and argument for the script
 * language. The second table feeds the help as rows or as one padded text. The two are separate,
 * so a changed binding needs its help row changed by hand.
 */
#include "hosts/desktop/DesktopKeys.h"

#include <algorithm>
#include <cstring>

const std::vector<DesktopKeys::PlayKey>& DesktopKeys::playKeys() {
    // The footer lays the spear icons out by kind, Tridents first; the normal spear has none.
    static const std::vector<PlayKey> keys = {
        {SDLK_1, SDLK_KP_1, "pick", "1"}, {SDLK_2, SDLK_KP_2, "pick", "2"},
        {SDLK_3, SDLK_KP_3, "pick", "3"}, {SDLK_4, SDLK_KP_4, "pick", "4"},
        {SDLK_5, SDLK_KP_5, "pick", "5"}, {SDLK_l, SDLK_UNKNOWN, "lock", ""},
        {SDLK_h, SDLK_UNKNOWN, "hero", ""}, {SDLK_p, SDLK_UNKNOWN, "potion", ""},
    };
    return keys;
}

const DesktopKeys::PlayKey* DesktopKeys::playKeyFor(SDL_Keycode key) {
    const std::vector<PlayKey>& keys = playKeys();
    const auto found = std::find_if(keys.begin(), keys.end(), [key](const PlayKey& k) {
        // SDL reports SDLK_UNKNOWN for keys it has no code for; without this test such a key would
        // match the lock row, the first with no keypad twin.
        return k.key == key || (k.keypadKey != SDLK_UNKNOWN && k.keypadKey == key);
    });
    // Points into the static table, so it stays valid for the whole run.
    return found == keys.end() ? nullptr : &*found;
}

const std::vector<DesktopKeys::HelpRow>& DesktopKeys::helpRows() {
    static const std::vector<HelpRow> rows = {
        {"1 2 3 4", "pick Tridents, Firehead, Icehead, Missiles"},
        {"5", "back to the normal spear"},
        {"L", "lock the spear picked (for every shot)"},
        {"H", "the hero: then click a lane's point"},
        {"P", "drink a health potion"},
        {"Mouse", "aim and throw; tap buttons"},
        {"Space", "pause, and play on"},
        {"F", "battle speed: 1x, 2x, 4x"},
        {"Esc", "back (the quit popup in a battle)"},
        {"F11", "fullscreen, and back"},
        {"F1", "these keys, over the game (Esc or a click closes them)"},
        {"F5 F6 F12", "clock +24 h, finish a purchase, screenshot"},
    };
    return rows;
}

std::string DesktopKeys::helpText() {
    size_t width = 0;
    for (const HelpRow& row : helpRows()) {
        width = std::max(width, std::strlen(row.keys));
    }
    std::string text;
    for (const HelpRow& row : helpRows()) {
        // Pads the keys to the longest entry plus two spaces: "F5 F6 F12" has 9 characters, so "L"
        // gets 10 spaces and the descriptions line up in column 13, counted from 0.
        text += "  " + std::string(row.keys) + std::string(width + 2 - std::strlen(row.keys), ' ') + row.what + "\n";
    }
    return text;
}

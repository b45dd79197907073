#pragma once

#include <string>
#include <vector>

// Whether a battle's heads-up display keeps its room, from the desktop program's text report
// (TextReport). The parts of the battle are told by the z-order of the branch of `layer` they are
// drawn in: the play (from `playZOrder` to below `hudZOrder`: units, their health bars, numbers,
// blood, coins, projectiles; the still ground below `playZOrder`, which the HUD is laid out over, is
// not the play), the HUD (from `hudZOrder` to below `popupZOrder`) and what opens over both
// (`popupZOrder` and above: prompts, hints, popups).
// - No text of the HUD or of what opens over it meets a part of the play drawn after it (which
//   covers its letters), nor one drawn before it that shows through (no picture or veil drawn
//   between them hides the play there): the text would read against a moving ground.
// - No drawing of the HUD is drawn over a health bar of the play: the player sees what is coming.
// Texts under a veil drawn after them (a popup's dimming) are not read and not checked. Each fault
// is one line naming the text or drawing, the part of the play and their boxes.
class HudRoomCheck {
public:
    struct Orders {
        int play = 0;
        int hud = 0;
        int popup = 0;
    };
    // A part of the play fainter than this is not counted (blood's last frames of fading).
    static constexpr int kLeastOpacity = 64;
    // Overlap in pixels, each way, below which boxes only touch.
    static constexpr double kSlack = 1.5;

    // `healthBar`: the class of the nodes that draw the play's health bars.
    static std::vector<std::string> faults(const std::string& reportJson, const std::string& layer,
                                           const Orders& orders, const std::string& healthBar);
};

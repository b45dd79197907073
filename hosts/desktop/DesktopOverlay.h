#pragma once

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/render/DrawList.h"

#include <string>
#include <vector>

namespace engine {
class Director;
class Label;
} // namespace engine

// What the desktop window draws over the game's frame, none of it part of the game's scenes: the
// play control of a battle (help, pause and speed buttons), the notice of a paused game or of a
// replay that is over (over the game, dimmed), a passing line of news (a speed picked away from a
// battle) and the help of the window's keys. It is laid out in world points over the game's visible area, as fractions of it, so it
// sits on the same spot of the game's picture at every frame size and between the bars of a kept
// layout; the host draws its list over the game's and asks it what a click lands on.
class DesktopOverlay {
public:
    // What there is to show.
    struct View {
        int speed = 1;               // the battle speed picked: 1, 2 or 4
        bool paused = false;         // the game is paused
        bool battleOnScreen = false; // a battle is on screen: its control shows
        bool helpShown = false;      // the help of the keys shows
        bool replayOver = false;     // a replay has played to its end
        std::string notice;          // a line of news, "" for none
    };
    // What a point of the overlay is.
    enum class Target { None, HelpButton, PauseButton, SpeedButton, HelpPanel };

    // Where the battle's control sits: at the right end of the footer strip (the bottom tenth of
    // the battle), which the footer's icons never reach (the hero, four spears, the lock and the
    // potion fill no more than the left three quarters of it, at 4:3, the narrowest shape), below
    // the battlefield and clear of the HUD's corners above. In fractions of the visible area's
    // height, from its lower-right corner, so the buttons keep their shape at every frame size.
    // The one place to change when the battle's HUD moves.
    static constexpr float kControlRightMargin = 0.015f; // from the right edge
    static constexpr float kControlBottom = 0.015f;      // from the bottom edge
    static constexpr float kControlHeight = 0.07f;       // the buttons' height
    // The control's whole box, in world points, for a visible area.
    static engine::Rect controlArea(const engine::Vec2& visibleOrigin, const engine::Size& visibleSize);

    DesktopOverlay();
    ~DesktopOverlay();
    DesktopOverlay(const DesktopOverlay&) = delete;
    DesktopOverlay& operator=(const DesktopOverlay&) = delete;

    // Lays out what the view shows over the director's visible area and makes its drawing.
    const engine::DrawList& compose(const engine::Director& director, const View& view);
    const engine::DrawList& drawList() const { return list; }
    // What the last composed overlay shows at a world point.
    Target targetAt(const engine::Vec2& world) const;

private:
    struct Hit {
        engine::Rect box;
        Target target;
    };
    struct HelpLine {
        engine::RefPtr<engine::Label> keys;
        engine::RefPtr<engine::Label> what;
    };

    void composeControl(const View& view);
    // A title and a line under it, centred on the game dimmed.
    void composeBanner(const std::string& titleText, const std::string& hintText);
    void composeNotice(const std::string& notice);
    void composeHelp();
    // A plate with a golden rim; `bright` for a button that is on.
    void plate(const engine::Rect& box, bool bright);
    void dim(unsigned char alpha);
    // Sets a label's text, size and colour, and places its centre.
    void placeLabel(engine::Label& label, const std::string& text, float fontSize, const engine::Vec2& centre,
                    bool gold);
    void drawLabel(engine::Label& label);
    engine::Label& makeLabel(engine::RefPtr<engine::Label>& slot);

    engine::DrawList list;          // the last composition's drawing
    std::vector<Hit> hits;          // what takes clicks in it, topmost last
    engine::Vec2 origin;            // the visible area it was laid out on
    engine::Size visible;
    engine::RefPtr<engine::Label> speedLabel, helpButtonLabel, bannerTitle, bannerHint, noticeLabel, helpTitle;
    std::vector<HelpLine> helpLines; // one a row of the keys' help
};

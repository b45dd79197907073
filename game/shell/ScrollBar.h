#pragma once

#include "engine/scene/Node.h"

namespace engine {
class LayerColor;
class ScrollView;
class Sprite;
} // namespace engine

// Shows that a vertical list holds more than its window shows, and where the window is: a track
// beside the scroll view, a thumb as long as the share of the list in view that moves as the list
// scrolls, and an arrow at each end of the track towards which more of the list lies. Nothing
// shows while the whole list fits its window.
//
// The bar is a sibling of the scroll view (in the same parent), placed by `place`; call refresh()
// whenever the list scrolls (from the scroll view's delegate).
class ScrollBar : public engine::Node {
public:
    // `x` is the bar's centre line and `width` its width, in the parent's points; the bar runs
    // the height of the view.
    static ScrollBar* create(engine::ScrollView* view, float x, float width);

    void refresh();

    // For tests and tools: what a player sees.
    bool isShown() const;
    bool showsMoreAbove() const;
    bool showsMoreBelow() const;
    // The thumb's share of the track (1 for a list that fits) and where it starts (0 = the top).
    float thumbShare() const { return share; }
    float thumbStart() const { return start; }

protected:
    ScrollBar() = default;

private:
    bool initWithView(engine::ScrollView* view, float x, float width);

    engine::ScrollView* view = nullptr;       // the list's window, a sibling; not owned
    engine::LayerColor* track = nullptr;      // the groove the thumb moves in
    engine::LayerColor* thumb = nullptr;      // the part in view
    engine::Sprite* moreAbove = nullptr;      // arrow at the top end
    engine::Sprite* moreBelow = nullptr;      // arrow at the bottom end
    float trackHeight = 0;                    // between the arrows
    float share = 1;                          // of the list in view
    float start = 0;                          // of the thumb from the top, as a share of the track
};

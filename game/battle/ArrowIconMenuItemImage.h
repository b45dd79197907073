#pragma once

#include "engine/widgets/MenuItemImage.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

// A footer icon of one special arrow kind: the icon frame with the arrow picture drawn across it
// (three spears for tridents), a red badge with the number of arrows left, and the press feedback
// of the game's buttons (shrink to 90 % while pressed). Its callback arrives at once with the icon.
//
// The stock shown is the battle's copy of the profile's "attack_count_%d"; decrementArrow spends
// from both. An icon whose stock runs out is disabled and hidden.
class ArrowIconMenuItemImage : public engine::MenuItemImage {
public:
    // Seconds of the press and release animations.
    static constexpr float SCALE_ANIM_DURATION = 0.1f;

    // An icon for the kind with the arrow picture, calling target->selector(icon) on a tap.
    template <class T, class U, class N>
    static ArrowIconMenuItemImage* create(int kind, const std::string& picture, T* target,
                                          void (U::*selector)(N*)) {
        U* self = target;
        return create(kind, picture,
                      [self, selector](engine::Node* sender) { (self->*selector)(static_cast<N*>(sender)); });
    }
    static ArrowIconMenuItemImage* create(int kind, const std::string& picture,
                                          std::function<void(engine::Node*)> callback);
    // The frame pictures, the arrow picture(s), the badge and its label; logs "Arrow Type::%d".
    using engine::MenuItemImage::init;
    bool init(int kind, const std::string& picture);

    // Sets the stock and shows it on the badge.
    void setNumberOfRemainingArrows(int count);
    int getNumberOfRemainingArrows() const { return numberOfRemainingArrows; }
    // Spends n arrows: the stock never goes below 0; at 0 the badge goes and the icon is disabled
    // and hidden. The profile's stock of the kind (SpearKinds::stockKey; the bombs' for a kind
    // with no stock of its own) loses what was spent.
    void decrementArrow(int n);
    void setArrowType(int kind) { arrowType = kind; }
    int getArrowType() const { return arrowType; }
    // Shows the icon with the selected frame (true) or the normal one (false).
    void setArrowSelected(bool selected);
    bool isArrowSelected() const { return arrowSelected; }

    // Press feedback: remember the scale and shrink to 90 % unless the animation is running.
    void selected() override;
    // Release feedback: back to the remembered scale, then the animation counts as finished.
    void unselected() override;
    bool isAnimationRunning() const { return animationRunning; }
    engine::Sprite* getCounterBadge() const { return counterBadge; }
    engine::Label* getCounterLabel() const { return counterLabel; }

protected:
    ArrowIconMenuItemImage() = default;

private:
    void unsetAnimationRunningFlag();
    // Shows the count on the badge, smaller when its digits would spill out of it.
    void showCount(int count);

    int arrowType = 0;                      // attack item number (arrow kind)
    int numberOfRemainingArrows = 0;        // stock shown on the badge
    bool arrowSelected = false;             // shown with the selected frame
    engine::Sprite* counterBadge = nullptr; // child: "counter.png"
    engine::Label* counterLabel = nullptr;  // child of the badge: the stock
    float counterFontSize = 0;              // the count\'s size when it fits the badge
    bool animationRunning = false;          // press or release animation under way
    float savedScaleX = 1;                  // scale when the press began
    float savedScaleY = 1;
};

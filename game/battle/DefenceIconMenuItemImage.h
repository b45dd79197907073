#pragma once

#include "engine/widgets/MenuItemImage.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

// A footer button for a defence item the player carries into battle (the health potion): the
// item's picture on the icon background, a counter badge with the number left, and the press
// feedback of the footer icons (shrink to 90 % while pressed, back on release).
//
// Using items writes the stock left back to the profile at once; when none is left the icon hides
// and stops taking taps for the rest of the battle.
class DefenceIconMenuItemImage : public engine::MenuItemImage {
public:
    // Seconds of the press and release animations.
    static constexpr float SCALE_ANIM_DURATION = 0.1f;

    // An icon showing `picture`, calling target->selector(icon) when tapped.
    template <class T, class U, class N>
    static DefenceIconMenuItemImage* create(const std::string& picture, T* target, void (U::*selector)(N*)) {
        DefenceIconMenuItemImage* icon = create(picture);
        if (icon) {
            icon->setTarget(target, selector);
        }
        return icon;
    }
    // An icon with no callback yet.
    static DefenceIconMenuItemImage* create(const std::string& picture);
    using engine::MenuItemImage::init;
    // The icon background, the item picture at its centre and the counter badge with its label.
    bool init(const std::string& picture);

    // The number shown on the badge (not written to the profile).
    void setNumberOfRemainingCount(int count);
    int getNumberOfRemainingCount() const { return numberOfRemainingCount; }
    // Uses n items: the count drops (never below 0) and the stock left is written to the profile
    // key of the icon's defence item; at 0 the badge and the icon hide and the icon is disabled.
    void decrementCount(int n);

    // The defence item number (1..4) whose stock the icon shows.
    void setType(int defenceType) { type = defenceType; }
    int getType() const { return type; }
    // Shows the selected (true) or normal (false) picture.
    void setSelected(bool selected);

    engine::Sprite* getCounterBadge() const { return counterBadge; }
    engine::Label* getCounterLabel() const { return counterLabel; }
    bool isAnimationRunning() const { return animationRunning; }

    // Press feedback; the menu calls these as a finger goes down on the icon and lifts off.
    void selected() override;
    void unselected() override;
    void cleanup() override;

protected:
    DefenceIconMenuItemImage() = default;

private:
    void unsetAnimationRunningFlag();
    // Shows the count on the badge, smaller when its digits would spill out of it.
    void showCount(int count);

    int type = 0;                           // defence item number
    int numberOfRemainingCount = 0;         // items left, as the badge shows
    engine::Sprite* counterBadge = nullptr; // child "counter.png"
    engine::Label* counterLabel = nullptr;  // child of the badge
    float counterFontSize = 0;              // the count\'s size when it fits the badge
    bool animationRunning = false;          // press or release animation under way
    float savedScaleX = 1;                  // scale when the press began
    float savedScaleY = 1;
};

#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Array;
class MenuItem;

// A layer of menu items that turns touches into presses. It is a swallowing touch handler at
// kHandlerPriority unless told otherwise (setTouchPriority).
//
// A touch goes down: refused when the menu is disabled or it or any ancestor is invisible, or when
// it lands outside the view of a clipping scroll view the menu sits in. Otherwise the items are hit
// tested in their own space (scale and rotation included), only visible and enabled ones, the one
// drawn on top first (the last added among equal z-orders). The item hit is pressed (`selected`)
// and the menu claims the touch; as the finger moves the press follows it from item to item. When
// the finger lifts off, the pressed item is released (`unselected`) and then activated; a cancelled
// touch only releases it. The item's callback may remove the item or the menu.
//
// The menu's own position is (0, 0) and its content box is the design area; items are placed in
// its space. Colour and opacity cascade to the items.
class Menu : public Layer {
public:
    static constexpr int kHandlerPriority = -128;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* create(const std::vector<MenuItem*>& items);
    // Every element must be a MenuItem.
    static Menu* createWithArray(Array* items);
    static Menu* createWithItem(MenuItem* item);
    bool init() override;
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool enable) { enabled = enable; }
    bool isEnabled() const { return enabled; }
    // The item under the finger, or null while no touch is being tracked.
    MenuItem* getSelectedItem() const { return selectedItem.get(); }

    // The topmost visible, enabled item containing the world point, or null.
    MenuItem* itemForLocation(const Vec2& worldPoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    Menu() = default;

private:
    // Whether the menu may take a touch at this point at all (visibility, enabled, clipping).
    bool acceptsTouchAt(const Vec2& worldPoint) const;

    bool enabled = true;            // takes touches
    RefPtr<MenuItem> selectedItem;  // pressed item of the tracked touch
    bool tracking = false;          // a touch is claimed and not yet finished
};

} // namespace engine

/*
 * Builds menus and turns one finger's touch into presses of their items. The factories end in
 * initWithItems, which fills the child list that itemForLocation later searches. A press lives in
 * `tracking` and `selectedItem`: onTouchBegan sets both, onTouchMoved changes just the item, and
 * onTouchEnded, onTouchCancelled and onExit clear both. The item may be null while `tracking` is
 * still true, when the finger has slid off the items. Finishing code clears this state before it
 * calls the item's hooks, so a hook that re-enters the menu finds it idle.
 */
#include "engine/widgets/Menu.h"

#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ScrollView.h"

#include <cassert>

namespace engine {

Menu* Menu::create() { return create(std::vector<MenuItem*>()); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return create(std::vector<MenuItem*>(items)); }

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithItems(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu* Menu::createWithArray(Array* items) {
    std::vector<MenuItem*> list;
    if (items) {
        for (Ref* object : *items) {
            auto* item = dynamic_cast<MenuItem*>(object);
            // A null element trips the assert too, since the cast gives null. With asserts
            // compiled out, such elements are skipped and the rest still form the menu.
            assert(item && "Menu::createWithArray: every element must be a menu item");
            if (item) {
                list.push_back(item);
            }
        }
    }
    return create(list);
}

Menu* Menu::createWithItem(MenuItem* item) {
    return create(item ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>());
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    setPosition(Vec2(0, 0));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setTouchPriority(kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    for (MenuItem* item : items) {
        // Null entries are skipped, so {a, null, b} gives a menu with two children.
        if (item) {
            addChild(item);
        }
    }
    return true;
}

bool Menu::acceptsTouchAt(const Vec2& worldPoint) const {
    if (!enabled) {
        return false;
    }
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
        // Items scrolled out of a clipping view are not on screen, so they cannot be tapped.
        if (auto* view = dynamic_cast<const ScrollView*>(n)) {
            if (view->isClippingToBounds() && !view->getViewRectInWorld().containsPoint(worldPoint)) {
                return false;
            }
        }
    }
    return true;
}

MenuItem* Menu::itemForLocation(const Vec2& worldPoint) const {
    const std::vector<Node*>& children = getChildren();
    // Drawing order puts the topmost item last.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Children that are not menu items are passed over, so decoration in the menu does not
        // block the items beneath it.
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        const Size& size = item->getContentSize();
        Vec2 local = item->convertToNodeSpace(worldPoint);
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked, because there is room for one pressed
    // item.
    if (tracking || !acceptsTouchAt(touch->getLocation())) {
        return false;
    }
    MenuItem* item = itemForLocation(touch->getLocation());
    if (!item) {
        return false;
    }
    tracking = true;
    selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking) {
        return;
    }
    MenuItem* item = itemForLocation(touch->getLocation());
    // Covers staying on one item and staying off the items, so the hooks run only on a change.
    if (item == selectedItem.get()) {
        return;
    }
    // Holds the old item through its unselected() call, since `selectedItem` no longer does.
    RefPtr<MenuItem> previous = selectedItem;
    selectedItem = item;
    if (previous) {
        previous->unselected();
    }
    // The release hook may have changed the selection, for example by taking the menu out of the
    // scene; the new item is then not pressed.
    if (item && item == selectedItem.get()) {
        item->selected();
    }
}

void Menu::onTouchEnded(Touch*) {
    if (!tracking) {
        return;
    }
    // The callback may remove the item, this menu or the whole screen.
    RefPtr<Menu> keepSelf(this);
    RefPtr<MenuItem> item = std::move(selectedItem);
    tracking = false;
    if (item) {
        item->unselected();
        // An item taken out of the menu during the press no longer belongs to this tap.
        if (item->getParent() == this) {
            item->activate();
        }
    }
}

void Menu::onTouchCancelled(Touch*) {
    if (!tracking) {
        return;
    }
    RefPtr<Menu> keepSelf(this);
    RefPtr<MenuItem> item = std::move(selectedItem);
    tracking = false;
    if (item) {
        item->unselected();
    }
}

void Menu::onExit() {
    // Leaving the scene unregisters the handler, so the tracked touch will never finish here.
    if (tracking) {
        RefPtr<MenuItem> item = std::move(selectedItem);
        tracking = false;
        // The flag check avoids a second release of an item that is no longer selected.
        if (item && item->isSelected()) {
            item->unselected();
        }
    }
    Layer::onExit();
}

} // namespace engine

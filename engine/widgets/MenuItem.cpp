#include "engine/widgets/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() {
    auto* item = new MenuItem();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItem* MenuItem::create(std::function<void(Node*)> function) {
    MenuItem* item = create();
    if (item) {
        item->setCallback(std::move(function));
    }
    return item;
}

bool MenuItem::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MenuItem::setCallback(Ref* owner, std::function<void(Node*)> function) {
    callback = std::move(function);
    target = owner;
    // An item that is its own target must not keep itself alive.
    heldTarget = isRunning() && owner != this ? owner : nullptr;
}

void MenuItem::activate() {
    if (!enabled || !callback) {
        return;
    }
    // The callback may remove this item, its menu or the whole screen.
    RefPtr<MenuItem> keepSelf(this);
    RefPtr<Ref> keepTarget(target != this ? target : nullptr);
    auto call = callback;
    call(this);
}

void MenuItem::selected() { selectedState = true; }

void MenuItem::unselected() { selectedState = false; }

void MenuItem::setEnabled(bool enable) { enabled = enable; }

void MenuItem::onEnter() {
    if (target != this) {
        heldTarget = target;
    }
    Node::onEnter();
}

void MenuItem::onExit() {
    Node::onExit();
    // Releasing may destroy the target, which may be our parent chain: do it last.
    RefPtr<Ref> dropped = std::move(heldTarget);
}

} // namespace engine

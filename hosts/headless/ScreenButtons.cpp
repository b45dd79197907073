/*
 * Narrows the host's nodes down to the menu items a tap can reach, then searches them by text, tag
 * or picture. The three searches all go through all(), so they share one test for shown and
 * enabled and return the first match in its order, or null. Nothing is cached: each call walks the
 * nodes again, and the pointers handed out belong to the scene, not to the caller.
 */
#include "hosts/headless/ScreenButtons.h"

#include "engine/widgets/Label.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/Sprite.h"
#include "game/shell/CustomMenuItemImage.h"
#include "hosts/driver/HeadlessHost.h"

namespace {

// Climbs the parent chain starting at the node itself, so a root counts as under itself.
bool under(const engine::Node* node, const engine::Node* root) {
    for (const engine::Node* up = node; up; up = up->getParent()) {
        if (up == root) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<engine::MenuItem*> ScreenButtons::all(HeadlessHost& host, engine::Node* root) {
    std::vector<engine::MenuItem*> found;
    for (engine::Node* node : host.allNodes(true)) {
        auto* item = dynamic_cast<engine::MenuItem*>(node);
        // The cast comes first because the list holds nodes of every kind. Without a root the
        // parent walk is skipped and the whole list qualifies.
        if (item && item->isEnabled() && HeadlessHost::isShown(item) && (!root || under(item, root))) {
            found.push_back(item);
        }
    }
    return found;
}

CustomMenuItemImage* ScreenButtons::labelled(HeadlessHost& host, const std::string& text,
                                             engine::Node* root) {
    for (engine::MenuItem* item : all(host, root)) {
        // Only this button class is searched by text; other menu items are passed over even if
        // they show the same words.
        auto* button = dynamic_cast<CustomMenuItemImage*>(item);
        if (!button) {
            continue;
        }
        if (button->getLabel() && button->getLabel()->getString() == text) {
            return button;
        }
        // Direct children only, not deeper ones. Unlike the button's own label above, a child
        // label must itself be visible to count.
        for (engine::Node* child : button->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label->isVisible() && label->getString() == text) {
                return button;
            }
        }
    }
    return nullptr;
}

engine::MenuItem* ScreenButtons::tagged(HeadlessHost& host, int tag, engine::Node* root) {
    for (engine::MenuItem* item : all(host, root)) {
        if (item->getTag() == tag) {
            return item;
        }
    }
    return nullptr;
}

engine::MenuItem* ScreenButtons::pictured(HeadlessHost& host, const std::string& picture,
                                          engine::Node* root) {
    for (engine::MenuItem* item : all(host, root)) {
        auto* button = dynamic_cast<engine::MenuItemSprite*>(item);
        // The normal image may be some other kind of node; the cast then gives null and the item
        // is skipped.
        auto* image = button ? dynamic_cast<engine::Sprite*>(button->getNormalImage()) : nullptr;
        if (image && image->getTextureName() == picture) {
            return item;
        }
    }
    return nullptr;
}

// Takes null and answers false, so the result of a lookup can be passed in unchecked.
bool ScreenButtons::settled(const engine::MenuItem* item) {
    return item && item->isEnabled() && HeadlessHost::isShown(item) && item->numberOfRunningActions() == 0;
}

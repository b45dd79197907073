/*
 * Keeps up to three image children and shows the one that fits the item's state. The setters swap
 * children through replaceImage, and changes of image, press or enabled state end in
 * updateImagesVisibility, which works out the choice afresh from the flags held by MenuItem.
 */
#include "engine/widgets/MenuItemSprite.h"

#include <cassert>

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    auto* item = new MenuItemSprite();
    if (!item->initWithImages(normal, selected, disabled)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       std::function<void(Node*)> callback) {
    MenuItemSprite* item = create(normal, selected, disabled);
    if (item) {
        item->setCallback(std::move(callback));
    }
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled) {
    assert(normal && "MenuItemSprite: the normal image is required");
    if (!normal || !MenuItem::init()) {
        return false;
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Without this, passing the current image again would add it and then remove it.
    if (slot == image) {
        return;
    }
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
    if (slot) {
        removeChild(slot, true);
    }
    slot = image;
    // Hides a new image that does not fit the state; otherwise a selected image added at rest
    // would show together with the normal one.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    assert(image && "MenuItemSprite: the normal image cannot be removed");
    if (!image) {
        return;
    }
    replaceImage(normalImage, image);
    // Runs even when the same node is passed again, so that call picks up a changed image size.
    setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabledImage, image); }

void MenuItemSprite::selected() {
    // The base call comes first because the visibility update reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enable) {
    MenuItem::setEnabled(enable);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normalImage;
    // Disabled wins over pressed: a disabled item without a disabled image shows the normal one,
    // even if it is still selected.
    if (!isEnabled() && disabledImage) {
        shown = disabledImage;
    } else if (isEnabled() && isSelected() && selectedImage) {
        shown = selectedImage;
    }
    for (Node* image : {normalImage, selectedImage, disabledImage}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

} // namespace engine

#pragma once

#include "engine/widgets/MenuItem.h"

namespace engine {

// A menu item drawn by up to three image nodes (usually sprites): normal, selected and disabled.
// The images are its children, placed at its lower-left corner; exactly one shows at a time: the
// disabled image while disabled, the selected image while pressed, otherwise the normal one (the
// normal image stands in for a missing one). The content size is the normal image's. Colour and
// opacity cascade to the images.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    template <class T, class U, class N>
    static MenuItemSprite* create(Node* normal, Node* selected, T* target, void (U::*selector)(N*)) {
        return withTarget(create(normal, selected, nullptr), target, selector);
    }
    template <class T, class U, class N>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target, void (U::*selector)(N*)) {
        return withTarget(create(normal, selected, disabled), target, selector);
    }
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, std::function<void(Node*)> callback);
    // `normal` is required; the other two may be null.
    virtual bool initWithImages(Node* normal, Node* selected, Node* disabled);

    // Each replaces the image (null removes it, except for the normal one).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage; }
    Node* getSelectedImage() const { return selectedImage; }
    Node* getDisabledImage() const { return disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    // Shows the image that belongs to the current state.
    void updateImagesVisibility();

    template <class Item, class T, class U, class N>
    static Item* withTarget(Item* item, T* target, void (U::*selector)(N*)) {
        if (item) {
            item->setTarget(target, selector);
        }
        return item;
    }

private:
    // Swaps `slot` for `image` as a child.
    void replaceImage(Node*& slot, Node* image);

    Node* normalImage = nullptr;   // child; required
    Node* selectedImage = nullptr; // child or null
    Node* disabledImage = nullptr; // child or null
};

} // namespace engine

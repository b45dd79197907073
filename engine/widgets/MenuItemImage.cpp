/*
 * Builds image buttons from picture names by making sprites and handing them to MenuItemSprite,
 * which does the layout and switching. The create overloads meet in initWithFiles; those with a
 * callback attach it afterwards.
 */
#include "engine/widgets/MenuItemImage.h"

#include "engine/widgets/Sprite.h"

namespace engine {

namespace {
// Null is how MenuItemSprite is told that a state has no image of its own.
Sprite* spriteOrNone(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }
} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    auto* item = new MenuItemImage();
    if (!item->initWithFiles(normal, selected, disabled)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     std::function<void(Node*)> callback) {
    // The empty third name leaves out the disabled image, so a disabled button shows its normal
    // picture.
    return create(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, std::function<void(Node*)> callback) {
    MenuItemImage* item = create(normal, selected, disabled);
    // A failed creation is passed on as null, and the callback is dropped.
    if (item) {
        item->setCallback(std::move(callback));
    }
    return item;
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected,
                                  const std::string& disabled) {
    // A missing normal picture still gives a placeholder-sized button rather than no button.
    return initWithImages(Sprite::create(normal), spriteOrNone(selected), spriteOrNone(disabled));
}

// Skips spriteOrNone because setNormalImage ignores null and would keep the old picture.
void MenuItemImage::setNormalImageFile(const std::string& file) { setNormalImage(Sprite::create(file)); }

void MenuItemImage::setSelectedImageFile(const std::string& file) { setSelectedImage(spriteOrNone(file)); }

void MenuItemImage::setDisabledImageFile(const std::string& file) { setDisabledImage(spriteOrNone(file)); }

} // namespace engine

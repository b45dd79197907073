#pragma once

#include "engine/widgets/MenuItemSprite.h"

#include <string>

namespace engine {

// An image button: a MenuItemSprite whose images are sprites of named pictures. An empty name
// means "no such image" (the normal picture shows instead).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "");
    template <class T, class U, class N>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, T* target,
                                 void (U::*selector)(N*)) {
        return withTarget(create(normal, selected, std::string()), target, selector);
    }
    template <class T, class U, class N>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 T* target, void (U::*selector)(N*)) {
        return withTarget(create(normal, selected, disabled), target, selector);
    }
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 std::function<void(Node*)> callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 std::function<void(Node*)> callback);
    virtual bool initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled);

    // Each swaps the image for a sprite of the picture ("" removes the selected or disabled one).
    void setNormalImageFile(const std::string& file);
    void setSelectedImageFile(const std::string& file);
    void setDisabledImageFile(const std::string& file);

protected:
    MenuItemImage() = default;
};

} // namespace engine

/*
 * Makes a backdrop from a label's content size and hangs it on the label itself.
 */
#include "game/battle/TextPlate.h"

#include "engine/scene/LayerColor.h"
#include "engine/widgets/Label.h"

engine::LayerColor* TextPlate::addBehind(engine::Label* label, float padding) {
    if (!label) {
        return nullptr;
    }
    const engine::Size text = label->getContentSize();
    engine::LayerColor* plate = engine::LayerColor::create(engine::Color4B(36, 20, 10, 225),
                                                           text.width + 2 * padding, text.height + 2 * padding);
    if (plate) {
        // Splits the added 2 * padding evenly: padding 4 round a 100 by 20 text gives 108 by 28 at
        // (-4, -4).
        plate->setPosition(-padding, -padding);
        label->addChild(plate, -1);
    }
    return plate;
}

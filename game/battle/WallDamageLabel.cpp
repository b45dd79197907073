#include "game/battle/WallDamageLabel.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/Label.h"
#include "game/battle/BattleLayout.h"
#include "game/battle/TextPlate.h"
#include "game/shell/NodeAnimations.h"

#include <algorithm>
#include <string>

using engine::Vec2;

void WallDamageLabel::show(const Vec2& at, engine::Node* parent, int damage) {
    if (!parent) {
        return;
    }
    engine::Director* director = engine::Director::current();
    const float visibleHeight = director ? director->getVisibleSize().height : 640.0f;
    engine::Label* label = engine::Label::create("-" + std::to_string(damage), "GROBOLD.ttf", 0.03f * visibleHeight);
    if (!label) {
        return;
    }
    // Bright red on a dark plate reads on the grass and on the wall's stones alike.
    label->setColor(engine::Color3B(255, 128, 108));
    // A blow high on the wall would carry the number into the HUD's band, onto the wall's badge
    // and the counters: it starts low enough that it ends its rise below the band.
    const float rise = 0.05f * visibleHeight;
    const float highest = BattleLayout::kHudBandBottom * visibleHeight - rise - 0.5f * label->getContentSize().height;
    label->setPosition(at.x, std::min(at.y, highest));
    label->enableShadow(engine::Size(1, -5), 1.0f, 1.0f, true);
    parent->addChild(label, 200);
    if (engine::LayerColor* plate = TextPlate::addBehind(label, 0.004f * visibleHeight)) {
        plate->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.7f), engine::FadeOut::create(0.25f)}));
    }
    label->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.5f, Vec2(0, rise)), engine::DelayTime::create(0.2f),
         engine::FadeOut::create(0.25f), engine::CallFuncN::create(&NodeAnimations::removeNodeFromParentWithCleanUp)}));
}

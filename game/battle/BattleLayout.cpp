#include "game/battle/BattleLayout.h"

#include "engine/scene/Director.h"

engine::Size BattleLayout::visibleSize() {
    engine::Director* director = engine::Director::current();
    return director ? director->getVisibleSize() : engine::Size();
}

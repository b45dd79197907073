/*
 * Decides when play must stop; a wall or archer still null never stops it.
 */
#include "game/battle/BattleState.h"

#include "game/battle/TavrokLayer.h"
#include "game/battle/Wall.h"

bool BattleState::halted() const {
    return battleEnded || (wall && wall->getHealth() == 0) || (archer && archer->getHealth() == 0);
}

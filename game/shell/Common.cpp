/*
 * Holds process-wide flags and small stateless helpers for rectangles, effects and tips. The
 * effect helpers hand their work to the engine's actions and return at once; the damage label's
 * sequence ends in a callback here that removes it. The tip helper is the one that keeps state
 * between calls, in the profile rather than in a static. Null nodes, and in places a missing
 * director, are handled by returning early or using a default.
 */
#include "game/shell/Common.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "game/battle/BattleTips.h"

#include <string>

using engine::Rect;
using engine::Vec2;

// Values at process start. Unlike the GameSession, these are not reset by
// applicationDidFinishLaunching.
int32_t Common::isGameOver = 2;
int32_t Common::currentLevel = 0;
int32_t Common::selectedPopUpType = 0;
int32_t Common::selectedPopUpTypeNumber = 0;
int32_t Common::gameWinTimeRemain = 0;
bool Common::isTutorial = false;
bool Common::isGameWinLoseContinueClick = false;

Rect Common::getRect(const engine::Node* node) {
    if (!node) {
        return Rect();
    }
    engine::Director* director = engine::Director::current();
    const Vec2 origin = director ? director->getVisibleOrigin() : Vec2();
    const engine::Size& size = node->getContentSize();
    // A 40 x 20 node at (100, 50) with a zero origin gives a box starting at (80, 40). The
    // parent's own position is not added, so it matters where the parent sits.
    return Rect(node->getPositionX() + origin.x - 0.5f * size.width,
                node->getPositionY() + origin.y - 0.5f * size.height, size.width, size.height);
}

Rect Common::resizeRect(const Rect& rect, float fx, float fy) {
    const float width = rect.size.width;
    const float height = rect.size.height;
    // Half the growth goes to each side, so the centre stays put: 100 x 50 at (10, 20) with both
    // fractions 0.2 becomes 120 x 60 at (0, 15), still centred on (60, 45).
    return Rect(rect.getMinX() - fx * width * 0.5f, rect.getMinY() - fy * height * 0.5f, (fx + 1) * width,
                (fy + 1) * height);
}

engine::SkeletonNode* Common::getSkeletonAnimationObject(const std::string& skeletonFile,
                                                         const std::string& atlasFile,
                                                         const std::string& animationName, float timeScale,
                                                         const Vec2& position,
                                                         const engine::Size& contentSize, bool loop) {
    engine::SkeletonNode* skeleton = engine::SkeletonNode::create(skeletonFile, atlasFile, 1.0f);
    // The caller gets null when the files give no skeleton and must check before adding it.
    if (!skeleton) {
        return nullptr;
    }
    skeleton->setContentSize(contentSize);
    skeleton->setPosition(position);
    skeleton->setTimeScale(timeScale);
    skeleton->setAnimation(animationName, loop);
    return skeleton;
}

void Common::removeNodeFromParentWithCleanUp(engine::Node* sender) {
    if (sender) {
        sender->removeFromParentAndCleanup(true);
    }
}

void Common::rotateScaleAnimation(engine::Node* node) {
    if (!node) {
        return;
    }
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::RotateBy::create(1.0f, 5.0f), engine::DelayTime::create(0.0f),
                                  engine::RotateBy::create(1.0f, -5.0f)})));
    // ScaleTo is absolute, so a node with another scale is drawn to 0.95 and then 1.0, losing its
    // own. The rotation is relative and swings from the node's current angle.
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(1.0f, 0.95f), engine::DelayTime::create(0.0f),
                                  engine::ScaleTo::create(1.0f, 1.0f)})));
}

void Common::animatePointLabelOnWallAttack(const Vec2& at, engine::Node* parent, int damage) {
    if (!parent) {
        return;
    }
    engine::Director* director = engine::Director::current();
    // 640 stands in for the height without a director; it gives a font size of 19.2 and a rise of
    // 32.
    const float visibleHeight = director ? director->getVisibleSize().height : 640.0f;
    engine::Label* label = engine::Label::create("-" + std::to_string(damage), "GROBOLD.ttf", 0.03f * visibleHeight);
    if (!label) {
        return;
    }
    label->setColor(engine::Color3B(255, 0, 0));
    label->setPosition(at);
    label->enableShadow(engine::Size(1, -5), 1.0f, 1.0f, true);
    parent->addChild(label, 200);
    // Removal has to be the last step, after the fade. CallFuncN passes the callback the node
    // running the sequence, so no pointer to the label is kept.
    label->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.5f, Vec2(0, 0.05f * visibleHeight)), engine::DelayTime::create(0.2f),
         engine::FadeOut::create(0.25f), engine::CallFuncN::create(&Common::removeWallDamageLabelFromParent)}));
}

void Common::removeWallDamageLabelFromParent(engine::Node* label) {
    if (label) {
        label->removeFromParentAndCleanup(true);
    }
}

std::string Common::getCurrentGeneralTip() {
    engine::Director* director = engine::Director::current();
    engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr;
    const int counter = store ? store->getIntegerForKey("tipCounter") : 0;
    // The tip is chosen from the counter before it advances. Without a profile the counter is 0 on
    // each call, so the same tip number is asked for.
    const std::string tip = BattleTips::generalTip(counter);
    if (store) {
        // In 64 bits and never negative, so a strange stored counter still finds its way back.
        const long long count = BattleTips::kGeneralTipCount;
        // With 30 tips, 29 goes to 0 and 31 to 2. A stored -5 gives -4 % 30 = -4, and adding 30
        // turns that into 26.
        const long long next = ((static_cast<long long>(counter) + 1) % count + count) % count;
        store->setIntegerForKey("tipCounter", static_cast<int>(next));
    }
    return tip;
}

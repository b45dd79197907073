/*
 * Runs the launch screen as a single timed action sequence that ends by replacing the scene it
 * plays in. createScene gets its layer from create, whose init queues the logo, the ad
 * registration and the route, with a wait after each of the first two. The session reference is
 * held from construction until removeSplashScene hands it to the next scene. The profile is read
 * at that last step, not when the screen opens.
 */
#include "game/screens/SplashLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/battle/GamePlayLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/GameAnalytics.h"
#include "game/shell/GameSession.h"

engine::Scene* SplashLayer::createScene(GameSession& session) {
    engine::Scene* scene = engine::Scene::create();
    if (SplashLayer* layer = create(session)) {
        engine::Director* director = engine::Director::current();
        layer->setContentSize(director->getVisibleSize());
        layer->setPosition(director->getVisibleOrigin());
        scene->addChild(layer);
    }
    return scene;
}

SplashLayer::SplashLayer(GameSession& session) : session(session) {}

SplashLayer* SplashLayer::create(GameSession& session) {
    auto* layer = new SplashLayer(session);
    // A layer whose init failed has not reached the autorelease pool yet, so it is deleted
    // directly.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SplashLayer::init() {
    if (!initWithColor(engine::Color4B(255, 255, 255, 255))) {
        return false;
    }
    // The steps fall at 0 s, 15 s and 17 s. The route comes last because it replaces the scene
    // this sequence runs in.
    runAction(engine::Sequence::create({
        engine::CallFunc::create(this, &SplashLayer::loadingQuendralAnimation),
        engine::DelayTime::create(kAnimationSeconds),
        engine::CallFunc::create(this, &SplashLayer::registerOnVistrel),
        engine::DelayTime::create(kRegisterSeconds),
        engine::CallFunc::create(this, &SplashLayer::removeSplashScene),
    }));
    return true;
}

void SplashLayer::loadingQuendralAnimation() {
    engine::log("######### DEBUG :: Inside loading quendral loading animation");
    const engine::Size visible = engine::Director::current()->getVisibleSize();
    engine::SkeletonNode* logo = engine::SkeletonNode::create("loading_screen.json", "loading_screen.atlas");
    // Without the skeleton the screen stays plain white, and the sequence still moves on at its
    // usual times.
    if (!logo) {
        return;
    }
    logo->setAnimation("animation", false);
    // Sized from the height alone: 640 gives a scale of 0.576 and a centre at y = 278.4, a little
    // below the middle.
    logo->setScale(0.0009f * visible.height);
    logo->setPosition(0.5f * visible.width, 0.87f * 0.5f * visible.height);
    addChild(logo);
}

void SplashLayer::registerOnVistrel() { ActivityCalls::registerOnVistrel(); }

void SplashLayer::removeSplashScene() {
    engine::Director* director = engine::Director::current();
    engine::KeyValueStore* store = director->getUserDefault();
    // A missing profile counts as tutorial shown and returns below, so the store is never null
    // past that branch.
    const bool tutorialShown = store ? store->getBoolForKey("is_tutorial_show", true) : true;
    if (tutorialShown) {
        director->replaceScene(HomeLayer::createScene(session));
        return;
    }
    store->flush();
    GameAnalytics::logEvent("HELP", engine::String::create("HELP_START"), "HELP_ANALYTICS");
    // Set before the battle scene is created, so the flag is already true when that scene receives
    // the session.
    session.isTutorial = true;
    director->replaceScene(GamePlayLayer::createScene(session));
}

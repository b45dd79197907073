#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
Director* currentDirector = nullptr;
} // namespace

Director* Director::current() { return currentDirector; }

void Director::setCurrent(Director* director) { currentDirector = director; }

Director::Director()
    : scheduler(std::make_unique<Scheduler>()), actionManager(std::make_unique<ActionManager>()),
      touchDispatcher(std::make_unique<TouchDispatcher>()), keypadDispatcher(std::make_unique<KeypadDispatcher>()),
      notificationCenter(std::make_unique<NotificationCenter>()), textureCache(std::make_unique<TextureCache>()) {
    if (!currentDirector) {
        currentDirector = this;
    }
}

Director::~Director() {
    Director* previous = currentDirector;
    currentDirector = this; // node destructors below reach the scheduler through current()
    nextScene.reset();
    if (runningScene) {
        RefPtr<Scene> scene = runningScene;
        runningScene.reset();
        scene->onExit();
        scene->cleanup();
    }
    AutoreleasePool::current().drain();
    touchDispatcher->removeAllDelegates();
    actionManager->removeAllActions();
    scheduler->unscheduleAll();
    AutoreleasePool::current().drain();
    currentDirector = previous == this ? nullptr : previous;
}

void Director::setServices(const Services& s) {
    services = s;
}

void Director::runWithScene(Scene* scene) {
    if (runningScene || nextScene) {
        replaceScene(scene);
        return;
    }
    nextScene = scene;
    animating = true;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: replaceScene with no scene ignored");
        return;
    }
    nextScene = scene;
}

void Director::end() { endRequested = true; }

void Director::applyPendingScene() {
    if (endRequested) {
        endRequested = false;
        nextScene.reset();
        if (runningScene) {
            RefPtr<Scene> old = runningScene;
            runningScene.reset();
            old->onExit();
            old->cleanup();
        }
        touchDispatcher->cancelAllTouches();
        ended = true;
        return;
    }
    if (!nextScene) {
        return;
    }
    RefPtr<Scene> incoming = nextScene;
    nextScene.reset();
    if (runningScene) {
        RefPtr<Scene> old = runningScene;
        runningScene.reset();
        touchDispatcher->cancelAllTouches();
        old->onExit();
        old->cleanup();
    }
    runningScene = incoming;
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::mainLoop() {
    if (ended || !animating) {
        return;
    }
    applyPendingScene();
    if (ended) {
        AutoreleasePool::current().drain();
        return;
    }
    actionManager->update(static_cast<float>(kFrameStep));
    scheduler->update(kFrameStep);
    gameTime += kFrameStep;
    ++totalFrames;

    drawList.clear();
    if (runningScene) {
        RenderContext context(drawList);
        runningScene->visit(context);
    }
    AutoreleasePool::current().drain();
}

void Director::handleTouchBegan(int id, float x, float y) {
    touchDispatcher->touchBegan(id, view.convertFramePointToWorld(Vec2(x, y)));
}

void Director::handleTouchMoved(int id, float x, float y) {
    touchDispatcher->touchMoved(id, view.convertFramePointToWorld(Vec2(x, y)));
}

void Director::handleTouchEnded(int id, float x, float y) {
    touchDispatcher->touchEnded(id, view.convertFramePointToWorld(Vec2(x, y)));
}

void Director::handleTouchCancelled(int id, float x, float y) {
    touchDispatcher->touchCancelled(id, view.convertFramePointToWorld(Vec2(x, y)));
}

void Director::handleBackKey() { keypadDispatcher->dispatchBackKey(); }

} // namespace engine

/*
 * Owns the engine subsystems and drives them one frame at a time. Scene changes and end() are only
 * noted when requested; applyPendingScene carries them out at the start of mainLoop, before
 * actions, scheduled callbacks and the scene visit run. Host touches bypass the frame: they are
 * converted to world points and go to the touch dispatcher at once. Services may be null, so they
 * are checked where they are used.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/FileUtils.h"
#include "engine/services/ImageInfo.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonDataCache.h"
#include "engine/text/FontLibrary.h"

namespace engine {

namespace {
// Owns nothing. The constructor fills it only when it is empty, and the destructor clears it if it
// names the director being destroyed.
Director* currentDirector = nullptr;
} // namespace

Director* Director::current() { return currentDirector; }

void Director::setCurrent(Director* director) { currentDirector = director; }

Director::Director()
    : scheduler(std::make_unique<Scheduler>()), actionManager(std::make_unique<ActionManager>()),
      touchDispatcher(std::make_unique<TouchDispatcher>()), keypadDispatcher(std::make_unique<KeypadDispatcher>()),
      notificationCenter(std::make_unique<NotificationCenter>()), textureCache(std::make_unique<TextureCache>()),
      textInputDispatcher(std::make_unique<TextInputDispatcher>()) {
    if (!currentDirector) {
        currentDirector = this;
    }
}

Director::~Director() {
    Director* previous = currentDirector;
    currentDirector = this; // node destructors below reach the scheduler through current()
    nextScene.reset();
    textInputDispatcher->focus(nullptr);
    if (runningScene) {
        RefPtr<Scene> scene = runningScene;
        // The member is emptied before the exit calls, so code they reach finds no running scene,
        // while the local reference keeps the scene alive until cleanup has returned.
        runningScene.reset();
        scene->onExit();
        scene->cleanup();
    }
    AutoreleasePool::current().drain();
    touchDispatcher->removeAllDelegates();
    actionManager->removeAllActions();
    scheduler->unscheduleAll();
    // The second drain releases whatever was autoreleased while the dispatcher, actions and
    // scheduler were being emptied.
    AutoreleasePool::current().drain();
    currentDirector = previous == this ? nullptr : previous;
}

void Director::setServices(const Services& s) {
    services = s;
    // The lookup reads `services` at the time of each call. No file utilities, an empty path,
    // unreadable data or an unknown size all give nullopt, which the cache turns into a
    // placeholder.
    textureCache->setResolver([this](const std::string& name) -> std::optional<TextureInfo> {
        FileUtils* files = services.fileUtils;
        std::string path = files ? files->fullPathForFilename(name) : std::string();
        if (path.empty()) {
            return std::nullopt;
        }
        std::optional<std::vector<uint8_t>> bytes = files->getFileData(path);
        std::optional<Size> size = bytes ? ImageInfo::readImageSize(*bytes) : std::nullopt;
        if (!size) {
            return std::nullopt;
        }
        return TextureInfo{name, path, *size, true};
    });
    // Both are made again on the next call of their getters, so references obtained from those
    // getters earlier end here.
    fontLibrary.reset();
    skeletonDataCache.reset();
}

SkeletonDataCache& Director::getSkeletonDataCache() {
    if (!skeletonDataCache) {
        skeletonDataCache = std::make_unique<SkeletonDataCache>([this](const std::string& name, std::string& contents) {
            FileUtils* files = services.fileUtils;
            std::optional<std::string> text = files ? files->getStringFromFile(name) : std::nullopt;
            if (!text) {
                return false;
            }
            contents = std::move(*text);
            return true;
        });
    }
    return *skeletonDataCache;
}

FontLibrary& Director::getFontLibrary() {
    if (!fontLibrary) {
        fontLibrary = std::make_unique<FontLibrary>([this](const std::string& fontName) {
            FileUtils* files = services.fileUtils;
            if (!files || fontName.empty()) {
                return std::string();
            }
            std::string path = files->fullPathForFilename(fontName);
            if (path.empty()) {
                path = files->fullPathForFilename(fontName + ".ttf");
            }
            return path;
        });
    }
    return *fontLibrary;
}

void Director::handleSurfaceRecreated() { notificationCenter->postNotification(kSurfaceRecreatedEvent, nullptr); }

// With a scene running or waiting this is just replaceScene. Otherwise it also switches the
// animation on, without which mainLoop returns before the scene is entered.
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
        logWarning("Director: replaceScene with no scene ignored");
        return;
    }
    nextScene = scene;
}

void Director::end() { endRequested = true; }

void Director::applyPendingScene() {
    // An end request beats a waiting scene, which is dropped without being entered.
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
    // Emptied before any scene callback runs, so a replaceScene called from the exit or enter
    // calls below is kept for the next frame instead of being wiped.
    nextScene.reset();
    if (runningScene) {
        RefPtr<Scene> old = runningScene;
        runningScene.reset();
        // Cancelled before onExit, so handlers of the old scene can still hear that their touches
        // are over.
        touchDispatcher->cancelAllTouches();
        old->onExit();
        old->cleanup();
    }
    // Set before onEnter, so code called from there already gets the new scene from
    // getRunningScene.
    runningScene = incoming;
    view.sceneReplaced();
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::mainLoop() {
    if (ended || !animating) {
        return;
    }
    applyPendingScene();
    // The request to end may have been carried out just above. That frame skips the steps and the
    // drawing, but still drains the pool and commits the store.
    if (!ended) {
        // The step is fixed however late the host calls: 60 frames advance the game time by about
        // one second.
        actionManager->update(static_cast<float>(kFrameStep));
        scheduler->update(kFrameStep);
        gameTime += kFrameStep;
        ++totalFrames;

        redrawScene();
    }
    // Drained after the visit, so objects autoreleased by actions or callbacks live at least until
    // the frame has been recorded.
    AutoreleasePool::current().drain();
    if (services.userDefault) {
        services.userDefault->commitPending();
    }
}

void Director::redrawScene() {
    // Cleared before the test, so with no scene or with drawing off the list ends up empty instead
    // of repeating the previous frame.
    drawList.clear();
    if (runningScene && drawListEnabled) {
        // A kept layout shows its visible area between bars: what the scene draws outside that
        // area (a background larger than the screen) stays out of the bars.
        const bool framed = view.isLayoutKept();
        if (framed) {
            drawList.pushClip(nullptr, view.getKeptArea());
        }
        RenderContext context(drawList);
        runningScene->visit(context);
        if (framed) {
            drawList.popClip(nullptr);
        }
    }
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

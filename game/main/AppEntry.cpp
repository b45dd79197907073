/*
 * Forwards what the platform reports to the current director, the one application delegate and the
 * key-value store. rendererInit creates the delegate; until then the background and foreground
 * calls skip the delegate's part, and delegate() and session() return null. An attached view is
 * the sign that the game has been launched, and both surface calls choose their path by it.
 * Purchases and notifications are passed straight to their handlers, not through the delegate.
 */
#include "game/main/AppEntry.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/ModifiedUtf8.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/Purchases.h"
#include "game/shell/RemoteNotifications.h"
#include "game/shell/TextHelpers.h"

using engine::Director;

namespace {
// The one application delegate of the process: created by the first renderer initialisation and
// never destroyed, as the platform keeps the app alive until the process ends.
AppDelegate* applicationDelegate = nullptr;
} // namespace

void AppEntry::rendererInit(int width, int height) {
    Director* director = Director::current();
    if (!director) {
        engine::log("AppEntry: renderer initialisation with no director");
        return;
    }
    if (director->isOpenGLViewAttached()) {
        director->handleSurfaceRecreated();
        return;
    }
    // The size is set before run(), so the launch finds the frame it has to fill. The delegate is
    // kept if there already is one: a director whose view is not attached launches again on the
    // same delegate.
    director->getOpenGLView().setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (!applicationDelegate) {
        applicationDelegate = new AppDelegate();
    }
    applicationDelegate->run();
}

void AppEntry::surfaceResized(int width, int height) {
    Director* director = Director::current();
    if (!director || width <= 0 || height <= 0) {
        return;
    }
    engine::GLView& view = director->getOpenGLView();
    const engine::Size frame(static_cast<float>(width), static_cast<float>(height));
    if (!director->isOpenGLViewAttached()) {
        view.setFrameSize(frame.width, frame.height); // not launched yet: nothing is laid out
        return;
    }
    view.resizeFrameKeepingLayout(frame.width, frame.height);
    const engine::Size design = AppDelegate::designSizeForFrame(frame);
    view.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::NoBorder);
}

// The delegate goes first so that whatever its step writes to the store is covered by the flush
// after it. The store is reached through the director, so without a director nothing is flushed
// here.
void AppEntry::enterBackground() {
    if (applicationDelegate) {
        applicationDelegate->applicationDidEnterBackground();
    }
    // Nothing a player earned may be lost if the process is killed while in the background: the
    // frames' commits still on their way are waited for here.
    if (Director* director = Director::current()) {
        if (engine::KeyValueStore* store = director->getUserDefault()) {
            store->flush();
        }
    }
}

void AppEntry::enterForeground() {
    if (applicationDelegate) {
        applicationDelegate->applicationWillEnterForeground();
    }
}

void AppEntry::purchaseCompleted(int pack) {
    Purchases::creditPurchase(pack);
    if (Director* director = Director::current()) {
        if (engine::KeyValueStore* store = director->getUserDefault()) {
            // The flush has to follow the credit; the other way round, the new credit could still
            // be pending on return.
            store->flush();
        }
    }
}

// The kind is converted once up front because it is used twice: the log gets a printable form of
// it, the handler the converted text itself.
void AppEntry::remoteNotification(const std::string& first, const std::string& functionName,
                                  const std::string& key, const std::string& value, const std::string& title,
                                  const std::string& message, const std::string& kind) {
    const std::string kindText = engine::fromModifiedUtf8(kind);
    engine::log("Remote notification of kind %s", TextHelpers::printableText(kindText).c_str());
    RemoteNotifications::callOurMethodAfterGCM(
        engine::fromModifiedUtf8(first), engine::fromModifiedUtf8(functionName), engine::fromModifiedUtf8(key),
        engine::fromModifiedUtf8(value), engine::fromModifiedUtf8(title), engine::fromModifiedUtf8(message), kindText);
}

void AppEntry::rewardUserForDownloadingOurOtherApplication() {}

void AppEntry::rewardUserForVideoAd() {}

void AppEntry::videoAdFailed() {}

AppDelegate* AppEntry::delegate() {
    return applicationDelegate;
}

GameSession* AppEntry::session() { return applicationDelegate ? &applicationDelegate->getSession() : nullptr; }

/*
 * Sets up everything the game module needs to run without a window, then lets the caller drive it
 * by frames and inputs. The constructor builds the services first, then a director that becomes
 * the current one and is handed pointers to them; the destructor takes this apart in a deliberate
 * order. Game time passes through stepFrame(), which the longer runs and drags repeat, while
 * advanceClock() moves the clocks without a frame. Taps, drags, replayed touches and the back key
 * all go through give(), so one observer sees them all. The lookups walk the running scene afresh
 * on each call.
 */
#include "hosts/driver/HeadlessHost.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/ManualClock.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/StandInJavaBridge.h"
#include "game/main/AppEntry.h"
#include "hosts/driver/BridgeLog.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#ifndef MORVEK_DEFAULT_ASSET_DIR
#define MORVEK_DEFAULT_ASSET_DIR "assets"
#endif

using engine::Node;
using engine::Rect;
using engine::Vec2;

std::string HeadlessHost::defaultAssetDir() {
    const char* fromEnv = std::getenv("MORVEK_ASSETS");
    // A variable that is set but empty counts as not set.
    return fromEnv && *fromEnv ? fromEnv : MORVEK_DEFAULT_ASSET_DIR;
}

HeadlessHost::HeadlessHost(const HeadlessOptions& options) {
    files = std::make_unique<engine::FileUtils>();
    // These roots are added before the default one because they are to be searched first, which
    // lets a file in them take the place of a generated asset.
    for (const auto& dir : options.extraAssetDirs) {
        files->addResourceRoot(dir);
    }
    files->addResourceRoot(defaultAssetDir());

    // ":memory:" is SQLite's name for a database that lives in memory and is gone once closed.
    store = engine::SqliteKeyValueStore::open(options.profilePath.empty() ? ":memory:" : options.profilePath);
    audioEngine = std::make_unique<engine::RecordingAudioEngine>(files.get());
    analyticsLog = options.analyticsPath.empty() ? std::make_unique<engine::JsonLinesAnalytics>()
                                                 : std::make_unique<engine::JsonLinesAnalytics>(options.analyticsPath);
    javaBridge = std::make_unique<engine::StandInJavaBridge>();
    // The seconds clock is the one thing read from the real world, and only when not given.
    double clock = options.clockSeconds ? *options.clockSeconds : static_cast<double>(std::time(nullptr));
    appSide = std::make_unique<AppJavaSide>(*javaBridge, clock);
    // A completed purchase reaches the module the way the store's callback does.
    appSide->setPurchaseCompletedHandler([](int pack) { AppEntry::purchaseCompleted(pack); });
    // Starts from the same second as the Java side's clock. Both are later moved by equal amounts,
    // so they stay in step.
    timeOfDayClock = std::make_unique<engine::ManualClock>(clock);

    // Remembered before it is replaced, so the destructor can put it back. Hosts alive at the same
    // time must therefore be destroyed in reverse order of creation, or a director already gone
    // would be made current again.
    previousDirector = engine::Director::current();
    directorPtr = std::make_unique<engine::Director>();
    engine::Director::setCurrent(directorPtr.get());
    directorPtr->getOpenGLView().setFrameSize(options.frameWidth, options.frameHeight);
    directorPtr->setDrawListEnabled(options.drawFrames);
    // The host keeps ownership of the services; the director is only given pointers to them.
    engine::Services services;
    services.fileUtils = files.get();
    services.userDefault = store.get();
    services.audio = audioEngine.get();
    services.analytics = analyticsLog.get();
    services.javaBridge = javaBridge.get();
    services.clock = timeOfDayClock.get();
    directorPtr->setServices(services);
    // Built last because it needs both the bridge and the director. A log that cannot be opened is
    // reported, but the host is still set up.
    if (!options.bridgeLogPath.empty()) {
        bridgeCalls = std::make_unique<BridgeLog>(*javaBridge, *directorPtr, options.bridgeLogPath);
        if (!bridgeCalls->ok()) {
            engine::logError("HeadlessHost: %s", bridgeCalls->error().c_str());
        }
    }
}

HeadlessHost::~HeadlessHost() {
    // The bridge log goes first because it was given a reference to the director. The pool is
    // drained while the services still exist, as members are destroyed only after this body, and
    // the flush follows so that profile changes made during the teardown come before it.
    bridgeCalls.reset();
    directorPtr.reset();
    engine::AutoreleasePool::current().drain();
    engine::Director::setCurrent(previousDirector);
    if (store) {
        store->flush();
    }
}

void HeadlessHost::launchGame() {
    const engine::Size frame = directorPtr->getOpenGLView().getFrameSize();
    AppEntry::rendererInit(static_cast<int>(frame.width), static_cast<int>(frame.height));
    // Stays false when the start produced no session, and session() then goes on giving the host's
    // own.
    launched = AppEntry::session() != nullptr;
}

GameSession& HeadlessHost::session() {
    // AppEntry::session() is static, so without the flag a host that has launched nothing could be
    // handed the session of a game launched on another one.
    GameSession* game = launched ? AppEntry::session() : nullptr;
    return game ? *game : unlaunchedSession;
}

void HeadlessHost::enterBackground() { AppEntry::enterBackground(); }

void HeadlessHost::enterForeground() { AppEntry::enterForeground(); }

void HeadlessHost::stepFrame() {
    directorPtr->mainLoop();
    // The clocks move after the frame, so the game reads the time at which the frame began. While
    // the director is not animating they stand still, though the observer is still called.
    if (directorPtr->isAnimating()) {
        appSide->advanceClock(engine::Director::kFrameStep);
        timeOfDayClock->advance(engine::Director::kFrameStep);
    }
    if (frameObserver) {
        frameObserver();
    }
}

void HeadlessHost::advanceClock(double seconds) {
    appSide->advanceClock(seconds);
    timeOfDayClock->advance(seconds);
}

void HeadlessHost::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        stepFrame();
    }
}

void HeadlessHost::advanceSeconds(double seconds) {
    // With steps of 1/60 s, 0.5 s gives 30 frames and 0.01 s (0.6 of a frame) gives 1, but 0.008 s
    // (0.48) gives none.
    stepFrames(static_cast<int>(std::lround(seconds / engine::Director::kFrameStep)));
}

bool HeadlessHost::runUntil(const std::function<bool()>& done, double maxSeconds) {
    // The predicate is tested before each frame and once more after the last. One that already
    // holds costs no frame, and a limit of 0 still tests it once.
    const long frames = std::lround(maxSeconds / engine::Director::kFrameStep);
    for (long i = 0; i < frames; ++i) {
        if (done()) {
            return true;
        }
        stepFrame();
    }
    return done();
}

Vec2 HeadlessHost::visiblePoint(float fx, float fy) const {
    const engine::Director& d = *directorPtr;
    Vec2 origin = d.getVisibleOrigin();
    engine::Size size = d.getVisibleSize();
    // The visible area need not start at 0: with an origin x of 100 and a width of 800, fx 0.25
    // gives 300.
    return Vec2(origin.x + fx * size.width, origin.y + fy * size.height);
}

void HeadlessHost::give(Input input, int id, const Vec2& world) {
    if (inputObserver) {
        inputObserver(input, id, world);
    }
    auto& touches = directorPtr->getTouchDispatcher();
    switch (input) {
    case Input::Began: touches.touchBegan(id, world); break;
    case Input::Moved: touches.touchMoved(id, world); break;
    case Input::Ended: touches.touchEnded(id, world); break;
    case Input::Cancelled: touches.touchCancelled(id, world); break;
    case Input::Back: directorPtr->handleBackKey(); break;
    }
    // A replayed touch keeps its id; fresh fingers come after every id seen. Past the largest id
    // they start again from 1: by then the early fingers are long lifted.
    if (input != Input::Back && id >= nextTouchId) {
        nextTouchId = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    }
}

int HeadlessHost::freshTouchId() {
    const int id = nextTouchId;
    nextTouchId = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    return id;
}

void HeadlessHost::tapAt(const Vec2& world) {
    const int id = freshTouchId();
    give(Input::Began, id, world);
    give(Input::Ended, id, world);
}

void HeadlessHost::dragAt(const Vec2& from, const Vec2& to, int steps) {
    const int id = freshTouchId();
    give(Input::Began, id, from);
    // At least one move is made, which also keeps the division below from dividing by zero.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        // The frame comes before the move, so the game sees the finger down for a frame first.
        // Four steps from x 0 to 100 move to 25, 50, 75 and 100, and the finger lifts there
        // without a further frame.
        stepFrame();
        float t = static_cast<float>(i) / static_cast<float>(steps);
        give(Input::Moved, id, from + (to - from) * t);
    }
    give(Input::Ended, id, to);
}

void HeadlessHost::tapNode(const Node* node) {
    if (!node) {
        engine::logWarning("HeadlessHost: tapNode with no node");
        return;
    }
    // The dispatcher receives only a point, and the node's visibility is not checked; isShown()
    // can be asked beforehand.
    Rect box = worldBox(node);
    tapAt(Vec2(box.getMidX(), box.getMidY()));
}

void HeadlessHost::pressBack() { give(Input::Back, 0, Vec2()); }

namespace {
void collect(Node* node, bool visibleOnly, std::vector<Node*>& out) {
    // A hidden node cuts off its whole subtree, even children that are themselves marked visible.
    if (visibleOnly && !node->isVisible()) {
        return;
    }
    out.push_back(node);
    for (Node* child : node->getChildren()) {
        collect(child, visibleOnly, out);
    }
}
} // namespace

std::vector<Node*> HeadlessHost::allNodes(bool visibleOnly) const {
    std::vector<Node*> nodes;
    if (engine::Scene* scene = directorPtr->getRunningScene()) {
        collect(scene, visibleOnly, nodes);
    }
    return nodes;
}

Node* HeadlessHost::findByTag(int tag) const {
    // Hidden nodes are searched too, and if several share the tag the first in depth-first order
    // wins.
    for (Node* node : allNodes()) {
        if (node->getTag() == tag) {
            return node;
        }
    }
    return nullptr;
}

std::vector<Node*> HeadlessHost::findByClass(const std::string& className) const {
    std::vector<Node*> found;
    for (Node* node : allNodes()) {
        if (node->getClassName() == className) {
            found.push_back(node);
        }
    }
    return found;
}

Rect HeadlessHost::worldBox(const Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->nodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

bool HeadlessHost::isShown(const Node* node) {
    // Only the chain of parents is looked at, so a node outside the running scene can count as
    // shown, and null gives true.
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

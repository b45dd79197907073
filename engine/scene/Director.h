#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/scene/GLView.h"

#include <cstdint>
#include <memory>

namespace engine {

class ActionManager;
class Analytics;
class AudioEngine;
class Clock;
class FileUtils;
class FontLibrary;
class SkeletonDataCache;
class JavaBridge;
class KeypadDispatcher;
class KeyValueStore;
class NotificationCenter;
class Scene;
class Scheduler;
class TextInputDispatcher;
class TextureCache;
class TouchDispatcher;

// The platform services a host provides. The director does not own them; each may be null, in
// which case the engine behaves as if the service did nothing (no sound, no profile, ...).
struct Services {
    FileUtils* fileUtils = nullptr;
    KeyValueStore* userDefault = nullptr;
    AudioEngine* audio = nullptr;
    Analytics* analytics = nullptr;
    JavaBridge* javaBridge = nullptr;
    Clock* clock = nullptr;
};

// Runs the game's scenes: steps game time in fixed frames, dispatches input into the node tree,
// and produces the draw list of the running scene. A host creates one director, gives it the
// platform services and calls mainLoop once per displayed frame.
//
// Frame order: a pending scene replacement takes effect; actions advance; scheduled callbacks run;
// the running scene is visited into the draw list; the current autorelease pool is drained;
// unflushed profile writes are committed.
class Director {
public:
    static constexpr double kFrameStep = 1.0 / 60.0;

    // The director of the running host, or null. The first director created becomes current.
    static Director* current();
    static void setCurrent(Director* director);

    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- view and layout ---
    GLView& getOpenGLView() { return view; }
    const GLView& getOpenGLView() const { return view; }
    // The design resolution.
    Size getWinSize() const { return view.getDesignResolutionSize(); }
    Size getVisibleSize() const { return view.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return view.getVisibleOrigin(); }
    // The view is attached once the application has launched on it. Until then the host may set
    // its frame size freely; a renderer initialisation that finds it attached is a surface rebuilt.
    void attachOpenGLView() { viewAttached = true; }
    bool isOpenGLViewAttached() const { return viewAttached; }
    // The drawing surface was lost and made again (the app came back from the background): posts
    // kSurfaceRecreatedEvent with no object so renderers reload what they keep on the GPU. Scenes,
    // actions and the profile are left as they are.
    static constexpr const char* kSurfaceRecreatedEvent = "event_come_to_foreground";
    void handleSurfaceRecreated();

    // --- scenes ---
    // Both take effect at the start of the next frame; a second request in the same frame wins.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Ends the game at the start of the next frame: the running scene exits and is released.
    void end();
    bool hasEnded() const { return ended; }
    Scene* getRunningScene() const { return runningScene.get(); }
    Scene* getNextScene() const { return nextScene.get(); }

    // --- frame loop ---
    void setAnimationInterval(double seconds) { animationInterval = seconds; }
    double getAnimationInterval() const { return animationInterval; }
    void stopAnimation() { animating = false; }
    void startAnimation() { animating = true; }
    bool isAnimating() const { return animating; }
    // One frame (nothing happens while the animation is stopped or after end()).
    void mainLoop();
    // Seconds of game time stepped so far, and the number of frames.
    double getGameTime() const { return gameTime; }
    uint64_t getTotalFrames() const { return totalFrames; }
    const DrawList& getDrawList() const { return drawList; }
    // Visits the running scene into the draw list again, time standing still: for a host that
    // draws one moment twice (a screenshot with some nodes hidden). Nothing else of a frame runs.
    void redrawScene();
    // Whether a frame visits the running scene into the draw list (on unless turned off). A host
    // that shows nothing, such as a headless simulation, may turn it off: the list stays empty and
    // nothing else about the frame changes (no game rule reads the list).
    void setDrawListEnabled(bool enabled) { drawListEnabled = enabled; }
    bool isDrawListEnabled() const { return drawListEnabled; }

    // --- input from the host ---
    // Frame pixels, y down from the top-left corner.
    void handleTouchBegan(int id, float x, float y);
    void handleTouchMoved(int id, float x, float y);
    void handleTouchEnded(int id, float x, float y);
    void handleTouchCancelled(int id, float x, float y);
    void handleBackKey();

    // --- engine subsystems ---
    Scheduler& getScheduler() { return *scheduler; }
    ActionManager& getActionManager() { return *actionManager; }
    TouchDispatcher& getTouchDispatcher() { return *touchDispatcher; }
    KeypadDispatcher& getKeypadDispatcher() { return *keypadDispatcher; }
    NotificationCenter& getNotificationCenter() { return *notificationCenter; }
    TextureCache& getTextureCache() { return *textureCache; }
    // Label fonts, looked up through the file utilities (the name, then the name + ".ttf");
    // created on first use.
    FontLibrary& getFontLibrary();
    // Parsed skeleton files shared by every node made from the same pair (read through FileUtils).
    SkeletonDataCache& getSkeletonDataCache();
    // Where the host's typing goes (the focused edit box).
    TextInputDispatcher& getTextInputDispatcher() { return *textInputDispatcher; }

    // --- platform services ---
    // Also points the texture cache and the fonts at the new file utilities (both start afresh).
    void setServices(const Services& services);
    const Services& getServices() const { return services; }
    FileUtils* getFileUtils() const { return services.fileUtils; }
    KeyValueStore* getUserDefault() const { return services.userDefault; }
    AudioEngine* getAudio() const { return services.audio; }
    Analytics* getAnalytics() const { return services.analytics; }
    JavaBridge* getJavaBridge() const { return services.javaBridge; }
    Clock* getClock() const { return services.clock; }

private:
    void applyPendingScene();

    GLView view;                                            // frame and design resolution
    bool viewAttached = false;                              // the application launched on the view
    Services services;                                      // host-owned
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<ActionManager> actionManager;
    std::unique_ptr<TouchDispatcher> touchDispatcher;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher;
    std::unique_ptr<NotificationCenter> notificationCenter;
    std::unique_ptr<TextureCache> textureCache;
    std::unique_ptr<FontLibrary> fontLibrary;               // made by getFontLibrary
    std::unique_ptr<SkeletonDataCache> skeletonDataCache;   // made by getSkeletonDataCache
    std::unique_ptr<TextInputDispatcher> textInputDispatcher;
    RefPtr<Scene> runningScene;
    RefPtr<Scene> nextScene;                                // replacement waiting for the next frame
    bool endRequested = false;
    bool ended = false;
    bool animating = true;
    bool drawListEnabled = true;
    double animationInterval = kFrameStep;
    double gameTime = 0;
    uint64_t totalFrames = 0;
    DrawList drawList;                                      // the last frame's drawing
};

} // namespace engine

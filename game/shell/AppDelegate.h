#pragma once

#include "engine/app/Application.h"
#include "engine/base/Size.h"
#include "game/shell/GameSession.h"

namespace engine {
class KeyValueStore;
} // namespace engine

// The game's application: launch (first-run profile, sound setting, analytics session, design
// resolution, search paths, frame interval, first scene, ad panel) and the trips to the background
// and back. It reaches the platform through the current director. Created once, by the renderer
// initialisation (AppEntry), and kept for the whole process. It owns the session the screens hand
// each other, made afresh at every launch.
class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    // Always returns true.
    bool applicationDidFinishLaunching() override;
    // Ends the analytics session, stops the frame loop and pauses the music.
    void applicationDidEnterBackground() override;
    // A fresh analytics session, the frame loop again, and the music when it had been started.
    void applicationWillEnterForeground() override;

    // Starts the analytics session with the build's application key, then debug logging.
    void startFlurrySession();
    // Writes the first-run profile in its fixed order and flushes once.
    void createUserDefaultValues();

    // The design resolution for a frame: 1024 x 768 below a width / height ratio of 1.4,
    // 960 x 640 from 1.4 to 1.6 (both included), 1136 x 640 above.
    static engine::Size designSizeForFrame(const engine::Size& frame);

    // The session of the latest launch (start values before the first).
    GameSession& getSession() { return session; }

private:
    engine::KeyValueStore* userDefault = nullptr; // the profile, taken at launch
    GameSession session;                          // what the screens hand each other; reset at launch
};

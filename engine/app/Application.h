#pragma once

namespace engine {

// The game's side of the application lifecycle. A host (or the platform's entry glue) creates one
// application object, calls run() once the drawing surface exists, and forwards the activity's
// pause and resume as the two background / foreground calls.
class Application {
public:
    virtual ~Application();

    // Launches the game: calls applicationDidFinishLaunching and returns what it returned.
    bool run();

    // Sets up the game and starts its first scene; false when the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app left the screen (the activity paused).
    virtual void applicationDidEnterBackground() {}
    // The app is about to come back on screen (the activity resumed).
    virtual void applicationWillEnterForeground() {}

protected:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};

} // namespace engine

#pragma once

#include <string>

class AppDelegate;
struct GameSession;

// The entry points the platform calls into the game module, as plain C++ so every host reaches
// them (the JNI exports forward to these).
//
// Threads: rendererInit, enterBackground and enterForeground run on the engine's thread. The
// Java side's callbacks (purchaseCompleted, remoteNotification and the three reward notices) may
// come from any thread: they touch only the key-value store, which is safe to use from any thread,
// and never a node, a scene or a game flag.
class AppEntry {
public:
    AppEntry() = delete;

    // The drawing surface was created with this size in pixels. The first call on a director
    // (its view not yet attached) sets the view's frame size, creates the application delegate
    // (once per process) and launches the game. Every later call is a surface rebuilt after the
    // GL context was lost: the director tells renderers to reload; nothing is launched again.
    static void rendererInit(int width, int height);
    // The drawing surface changed size while the game runs (a desktop window resized, maximised,
    // made fullscreen or restored): the screen on show keeps the layout it was built for and is
    // shown whole in the new size, between bars where the shapes differ, so a battle in progress
    // goes on as it was; the next screen is laid out for the new size, with the design
    // resolution the game picks for its shape.
    static void surfaceResized(int width, int height);
    // The activity paused: the delegate's background step, then pending profile writes committed.
    static void enterBackground();
    // The activity resumed.
    static void enterForeground();

    // The store completed the purchase of a pack (1 to 9): credits it and makes the profile
    // durable at once, since the game usually sits in the background while the store is shown.
    static void purchaseCompleted(int pack);
    // A remote notification, its seven texts as the Java side hands them over (modified UTF-8;
    // plain UTF-8 is read the same way, and invalid bytes become U+FFFD): a first text that is
    // never used, the function name, key, value, title, message and kind. Only logged and, for a
    // "GOODIE", stored in the profile.
    static void remoteNotification(const std::string& first, const std::string& functionName,
                                   const std::string& key, const std::string& value, const std::string& title,
                                   const std::string& message, const std::string& kind);
    // Reward notices the game accepts and ignores.
    static void rewardUserForDownloadingOurOtherApplication();
    static void rewardUserForVideoAd();
    static void videoAdFailed();

    // The application delegate, or null before the first renderer initialisation.
    static AppDelegate* delegate();
    // The session of the latest launch (the delegate's), or null before the first renderer
    // initialisation.
    static GameSession* session();
};

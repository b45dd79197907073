#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Label;
class Node;
class String;
} // namespace engine

// What every screen shares: label factories, random numbers, pausing a node tree, the button and
// popup animations, string splitting, reading a text asset, the audio calls that honour the sound
// setting, the calls to the app's Java side, purchase crediting, remote notifications and the
// analytics helper. Never instantiated; the flags live for the whole process.
//
// Everything here runs on the engine's thread, except updateAfterPurchase, callOurMethodAfterGCM
// and setRemoteNotificationValues, which the Java side's callbacks may run on another thread: those
// touch only the key-value store, which is safe to use from any thread, never a node or a flag.
class GlobalCommon {
public:
    GlobalCommon() = delete;

    // --- session flags ---
    // The sound setting of this run, copied from the profile's "soundkey" at launch: 1 on, 0 off.
    static int32_t isSoundOn;
    // True while background music started through playBackGroundSound (or by a screen) is meant
    // to be playing; decides whether music resumes.
    static bool isBackgroundMusic;
    // True while the daily reward calendar, the shop, or the home screen's quit popup is open.
    static bool isRewardPopupOpen;
    static bool isShopPopupOpen;
    static bool isQuitPopupOpen;

    // --- labels (not added to any parent) ---
    // A label of the text in the font and size, coloured and placed; with `shadow`, a drop shadow
    // offset (3, 3), opacity 255 and blur 1.
    static engine::Label* makeLabel(const std::string& text, const std::string& fontFile, float fontSize,
                                    const engine::Vec2& position, const engine::Color3B& color, bool shadow);
    // As makeLabel, then an outline of `strokeColor` and `strokeWidth` (the shadow goes on first).
    static engine::Label* makeLabelWithStroke(const std::string& text, const std::string& fontFile,
                                              float fontSize, const engine::Vec2& position, float strokeWidth,
                                              const engine::Color3B& fillColor,
                                              const engine::Color3B& strokeColor, bool shadow);

    // --- numbers and text ---
    // lo + (lrand48() mod (hi - lo)): lo up to hi - 1. The C library's sequence is never seeded, so
    // it is the same on every launch. Asserts that hi > lo; otherwise gives lo.
    static int getRandomNumber(int lo, int hi);
    // The pieces between separators, read as successive lines ending at the separator: adjacent
    // separators give an empty piece, a trailing separator adds none, an empty text gives none.
    static std::vector<std::string> splitString(const std::string& text, char separator);
    // The lines of a text asset found through the search paths, split at line feeds (a carriage
    // return before one stays in the line; a final line feed adds no empty line). The text ends at
    // the first NUL byte. An asset that cannot be found or read gives no lines (and a log line).
    static std::vector<std::string> fileReader(const std::string& fileName);
    // The leading decimal integer of a text, read as C's atoi reads it (leading white space, an
    // optional sign, then digits; 0 when there are none), saturating at the int range.
    static int leadingInteger(const std::string& text);
    // The text made safe to put in a log line: invalid UTF-8 replaced by U+FFFD and control
    // characters written as \xNN, so a hostile text cannot forge or break log lines.
    static std::string printableText(const std::string& text);

    // --- node trees and animations ---
    // Pause (resume) the scheduled callbacks and actions of the node and, depth first in child
    // order, of every descendant.
    static void pauseActionsAndSchedulers(engine::Node* node);
    static void resumeActionsAndSchedulers(engine::Node* node);
    // Forever: a relative Bézier drift of `duration` seconds to (20, 10) through (20, 10) and
    // (10, -10), then the same path back.
    static void buttonBezierAnimation(float duration, engine::Node* node);
    // Slides the node to `target` after `delay` seconds over `moveDuration` seconds and overshoots
    // once by a tenth of the visible width ("LEFT", "RIGHT") or height ("UP", "DOWN") for 0.2 s and
    // back for 0.2 s. Any other direction (the comparison is exact) does nothing.
    static void buttonBounceAnimation(engine::Node* node, const engine::Vec2& target,
                                      const std::string& direction, float moveDuration, float delay);
    // Scale to 1.0 at once, to 1.1 in 0.14 s, back to 1.0 in 0.07 s.
    static void openPopupAnimation(engine::Node* node);

    // --- audio (bare asset names, found through the search path "audio") ---
    // Plays the effect once, when sound is on.
    static void playEffectSound(const std::string& file);
    static void unloadEffectSound(const std::string& file);
    // When sound is on: marks music as started, then plays it.
    static void playBackGroundSound(const std::string& file, bool loop);
    // Stops the music and frees it, whatever the sound setting; clears isBackgroundMusic.
    static void stopBackGroundMusic();
    static void pauseBackGroundMusic();
    // Resumes only when sound is on and music was started.
    static void resumeBackGroundMusic();

    // --- calls to the app's Java side (class "com/quendral/root/root") ---
    // Each looks its static method up, calls it and releases the lookup. A missing bridge or
    // method makes the call a silent no-op.
    static constexpr const char* kActivityClass = "com/quendral/root/root";
    static void loadVistrelAds();
    static void registerOnVistrel();
    // The Java method's boolean result is ignored.
    static void showVistrelAds();
    static void startInAppPurchaseWithSku(int pack);
    static void sendConsumptionRequestBeforePurchase();
    // The player's text is converted to valid modified UTF-8 before it becomes a Java string.
    static void postOrderIdsOnUrl(const std::string& orderIds);
    static void setNotification(int day);
    // Whole seconds of the Java side's clock, which keeps running while the app is closed; 0 when
    // the method cannot be reached.
    static int getElapsedTime();
    static void openFacebookLink();
    static void openGooglePlayLink();
    // Has no effect on this platform: it makes no call.
    static void setApplicationIconBadgeNumber(int number);

    // --- calls from the app's Java side (any thread) ---
    // Credits a completed purchase of pack 1 to 9 to "total_gold", "total_gems" or
    // "life_saver_count"; any other number changes nothing.
    static void updateAfterPurchase(int pack);
    // A remote notification: a "GOODIE" kind (exactly) stores its amount, key, title and message;
    // any other kind is only logged. Nothing in it is executed, opened or used as a path.
    static void callOurMethodAfterGCM(const std::string& first, const std::string& functionName,
                                      const std::string& key, const std::string& value,
                                      const std::string& title, const std::string& message,
                                      const std::string& kind);
    // Writes "RN_VALUE", "RN_KEY", "RN_IS_ENABLE" (1), "RN_IS_TITLE" and "RN_IS_MESSAGE" (no flush).
    static void setRemoteNotificationValues(int amount, const std::string& key, const std::string& title,
                                            const std::string& message);

    // --- analytics ---
    // Logs the event with the one parameter key -> value (debug logging switched on first).
    static void logFlurryEventWithParameters(const char* key, engine::String* value, const char* eventName);
};

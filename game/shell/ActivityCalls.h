#pragma once

#include "engine/services/JavaValue.h"

#include <optional>
#include <vector>

// The calls the game makes to static methods of the app's activity class: the ad panel, the
// reminder notification, the seconds clock and the outside links. Each looks its method up through
// the director's Java bridge, calls it and releases the lookup; a missing director, bridge or
// method makes the call a silent no-op. Engine thread only.
class ActivityCalls {
public:
    static constexpr const char* kActivityClass = "com/quendral/root/root";

    ActivityCalls() = delete;

    // One static method of the activity class with these arguments: its result, or nullopt when
    // there is no bridge or no such method.
    static std::optional<engine::JavaValue> call(const char* method, const char* signature,
                                                 const std::vector<engine::JavaValue>& args = {});

    static void loadVistrelAds();
    static void registerOnVistrel();
    // The Java method's boolean result is ignored.
    static void showVistrelAds();
    static void setNotification(int day);
    // Whole seconds of the Java side's clock, which keeps running while the app is closed; 0 when
    // the method cannot be reached.
    static int getElapsedTime();
    static void openFacebookLink();
    static void openGooglePlayLink();
    // Has no effect on this platform: it makes no call.
    static void setApplicationIconBadgeNumber(int number);
};

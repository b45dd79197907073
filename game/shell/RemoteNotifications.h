#pragma once

#include <string>

// Remote notifications from the app's Java side. They may arrive on any thread: they touch only
// the key-value store, which is safe to use from any thread, never a node or the session.
class RemoteNotifications {
public:
    RemoteNotifications() = delete;

    // A remote notification: a "GOODIE" kind (exactly) stores its amount, key, title and message;
    // any other kind is only logged. Nothing in it is executed, opened or used as a path.
    static void callOurMethodAfterGCM(const std::string& first, const std::string& functionName, const std::string& key,
                                      const std::string& value, const std::string& title, const std::string& message,
                                      const std::string& kind);
    // Writes "RN_VALUE", "RN_KEY", "RN_IS_ENABLE" (1), "RN_IS_TITLE" and "RN_IS_MESSAGE" (no flush).
    static void setRemoteNotificationValues(int amount, const std::string& key, const std::string& title,
                                            const std::string& message);
};

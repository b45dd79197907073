/*
 * Logs a notification handed over as strings and, for one kind, stores its contents in the
 * director's profile. Text passes through printableText on its way to the log and through
 * toValidUtf8 on its way to the store.
 */
#include "game/shell/RemoteNotifications.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/ModifiedUtf8.h"
#include "game/shell/TextHelpers.h"

// The first parameter is ignored, and functionName is only logged: it selects nothing here, since
// the branch depends on the kind alone.
void RemoteNotifications::callOurMethodAfterGCM(const std::string&, const std::string& functionName,
                                                const std::string& key, const std::string& value,
                                                const std::string& title, const std::string& message,
                                                const std::string& kind) {
    if (kind == "GOODIE") {
        engine::log("########## DEBUG INSIDE GOODIE");
        setRemoteNotificationValues(TextHelpers::leadingInteger(value), key, title, message);
    } else {
        engine::log("########## DEBUG ELSE OF GOODIE param3=%s#", TextHelpers::printableText(kind).c_str());
    }
    engine::log("########## DEBUG CALLING Function = %s , key = %s , value = %s",
                TextHelpers::printableText(functionName).c_str(), TextHelpers::printableText(key).c_str(),
                TextHelpers::printableText(value).c_str());
}

void RemoteNotifications::setRemoteNotificationValues(int amount, const std::string& key, const std::string& title,
                                                      const std::string& message) {
    engine::log("########## DEBUG SETTING VALUES OF GOODIE :: %d for %s", amount,
                TextHelpers::printableText(key).c_str());
    engine::Director* director = engine::Director::current();
    // With no director or no profile the notification is dropped after the log line above; nothing
    // is kept for a later try.
    engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr;
    if (!store) {
        return;
    }
    // The keys are fixed, so there is room for one notification: a later one overwrites the
    // amount, key and texts of the one before.
    store->setIntegerForKey("RN_VALUE", amount);
    store->setStringForKey("RN_KEY", engine::toValidUtf8(key));
    store->setIntegerForKey("RN_IS_ENABLE", 1);
    store->setStringForKey("RN_IS_TITLE", engine::toValidUtf8(title));
    store->setStringForKey("RN_IS_MESSAGE", engine::toValidUtf8(message));
}

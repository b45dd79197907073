/*
 * Writes one analytics event to the log and then hands it to the director's analytics service, if
 * there is one.
 */
#include "game/shell/GameAnalytics.h"

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/services/Analytics.h"
#include "game/shell/TextHelpers.h"

#include <string>

void GameAnalytics::logEvent(const char* key, engine::String* value, const char* eventName) {
    const std::string keyText = key ? key : "";
    const std::string valueText = value ? value->getString() : std::string();
    const std::string nameText = eventName ? eventName : "";
    // The texts are made printable for the log line only; the service receives them unescaped.
    // Logging comes first, so the line appears even without a service.
    engine::log("KEY::%s,VAL::%s,EVENT NAME::%s", TextHelpers::printableText(keyText).c_str(),
                TextHelpers::printableText(valueText).c_str(), TextHelpers::printableText(nameText).c_str());
    engine::Director* director = engine::Director::current();
    engine::Analytics* analytics = director ? director->getAnalytics() : nullptr;
    if (!analytics) {
        return;
    }
    analytics->setDebugLogEnabled(true);
    analytics->logEvent(nameText, {{keyText, valueText}});
}

#pragma once

namespace engine {
class String;
} // namespace engine

// The game's analytics events, each with exactly one parameter, sent through the director's
// analytics service (none: only the log line).
class GameAnalytics {
public:
    GameAnalytics() = delete;

    // Logs the event with the one parameter key -> value (debug logging switched on first). Null
    // texts count as empty.
    static void logEvent(const char* key, engine::String* value, const char* eventName);
};

#pragma once

#include <map>
#include <string>

namespace engine {

// The analytics logger: sessions and named events with text parameters. Fire and forget: nothing
// here reports failure to the caller.
class Analytics {
public:
    virtual ~Analytics();

    // Starts a session for the application key (a build setting). A session already running is
    // ended first.
    virtual void startSession(const std::string& appKey) = 0;
    virtual void endSession() = 0;
    // With debug logging on, every event is also written to the engine log.
    virtual void setDebugLogEnabled(bool enabled) = 0;
    virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& params) = 0;
};

} // namespace engine

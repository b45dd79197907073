/*
 * Funnels the game's Java calls through call, which finds the bridge anew each time, so nothing is
 * cached between calls. The signature strings use JNI notation: "(I)V" takes an int and returns
 * nothing, "()Z" returns a boolean. Each must match the Java method exactly, or the lookup fails.
 */
#include "game/shell/ActivityCalls.h"

#include "engine/scene/Director.h"
#include "engine/services/JavaBridge.h"

using engine::JavaValue;

std::optional<JavaValue> ActivityCalls::call(const char* method, const char* signature,
                                             const std::vector<JavaValue>& args) {
    engine::Director* director = engine::Director::current();
    engine::JavaBridge* bridge = director ? director->getJavaBridge() : nullptr;
    if (!bridge) {
        return std::nullopt;
    }
    return bridge->callStaticMethod(kActivityClass, method, signature, args);
}

void ActivityCalls::loadVistrelAds() { call("loadVistrelAds", "()V"); }

void ActivityCalls::registerOnVistrel() { call("registerOnVistrel", "()V"); }

void ActivityCalls::showVistrelAds() { call("showVistrelAds", "()Z"); }

void ActivityCalls::setNotification(int day) { call("setNotification", "(I)V", {day}); }

int ActivityCalls::getElapsedTime() {
    std::optional<JavaValue> seconds = call("getElapsedTime", "()I");
    // An unreachable clock and a real reading of 0 look the same to the caller.
    return seconds ? seconds->asInt(0) : 0;
}

void ActivityCalls::openFacebookLink() { call("openFacebookLink", "()V"); }

void ActivityCalls::openGooglePlayLink() { call("openGooglePlayLink", "()V"); }

void ActivityCalls::setApplicationIconBadgeNumber(int) {}

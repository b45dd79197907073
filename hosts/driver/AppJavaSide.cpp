/*
 * Answers the game's static Java calls in place of the Android activity and keeps what they asked
 * for: ad shows, purchases, order texts and notifications. The calls come in through functions
 * registered on the bridge, and the other methods read or change the same state under one mutex. A
 * purchase waits in a queue until completePurchase takes it out and tells the handler. The
 * registered functions hold this object's address, so it must not move, and the bridge must
 * outlive it.
 */
#include "hosts/driver/AppJavaSide.h"

#include "engine/base/Log.h"
#include "engine/services/ModifiedUtf8.h"

#include <cmath>
#include <limits>

using engine::JavaValue;

const std::vector<AppJavaSide::MethodSpec>& AppJavaSide::methodSpecs() {
    static const std::vector<MethodSpec> specs = {
        {"loadVistrelAds", "()V"},
        {"registerOnVistrel", "()V"},
        {"showVistrelAds", "()Z"},
        {"startInAppPurchaseWithSku", "(I)V"},
        {"sendConsumptionRequestBeforePurchase", "()V"},
        {"postOrderIdsOnUrl", "(Ljava/lang/String;)V"},
        {"setNotification", "(I)V"},
        {"getElapsedTime", "()I"},
        {"openFacebookLink", "()V"},
        {"openGooglePlayLink", "()V"},
    };
    return specs;
}

AppJavaSide::AppJavaSide(engine::StandInJavaBridge& b, double clockSeconds) : bridge(b), clock(clockSeconds) {
    auto none = [](const std::vector<JavaValue>&) { return JavaValue(); };
    bridge.registerStaticMethod(kActivityClass, "loadVistrelAds", "()V", none);
    bridge.registerStaticMethod(kActivityClass, "registerOnVistrel", "()V", none);
    bridge.registerStaticMethod(kActivityClass, "showVistrelAds", "()Z", [this](const std::vector<JavaValue>&) {
        std::lock_guard<std::mutex> lock(mutex);
        ++adShows;
        return JavaValue(true);
    });
    bridge.registerStaticMethod(kActivityClass, "startInAppPurchaseWithSku", "(I)V",
                                [this](const std::vector<JavaValue>& args) {
                                    std::lock_guard<std::mutex> lock(mutex);
                                    // A call without arguments is queued as pack 0.
                                    pending.push_back(args.empty() ? 0 : args[0].asInt());
                                    return JavaValue();
                                });
    bridge.registerStaticMethod(kActivityClass, "sendConsumptionRequestBeforePurchase", "()V", none);
    bridge.registerStaticMethod(kActivityClass, "postOrderIdsOnUrl", "(Ljava/lang/String;)V",
                                [this](const std::vector<JavaValue>& args) {
                                    std::lock_guard<std::mutex> lock(mutex);
                                    // The order service would receive the text as a Java string.
                                    orderIds.push_back(
                                        engine::fromModifiedUtf8(args.empty() ? "" : args[0].asString()));
                                    return JavaValue();
                                });
    bridge.registerStaticMethod(kActivityClass, "setNotification", "(I)V", [this](const std::vector<JavaValue>& args) {
        std::lock_guard<std::mutex> lock(mutex);
        notifications.push_back(args.empty() ? 0 : args[0].asInt());
        return JavaValue();
    });
    bridge.registerStaticMethod(kActivityClass, "getElapsedTime", "()I", [this](const std::vector<JavaValue>&) {
        std::lock_guard<std::mutex> lock(mutex);
        // A Java int of whole seconds; the clock is kept in range rather than wrapping.
        double seconds = std::floor(clock);
        // Negated so that NaN becomes 0 as well. A clock of 12.9 gives 12, and one of -5.5 gives
        // 0.
        if (!(seconds >= 0)) {
            seconds = 0;
        }
        // Limited before the cast, since converting a double beyond int's range is undefined.
        if (seconds > std::numeric_limits<int>::max()) {
            seconds = std::numeric_limits<int>::max();
        }
        return JavaValue(static_cast<int>(seconds));
    });
    bridge.registerStaticMethod(kActivityClass, "openFacebookLink", "()V", none);
    bridge.registerStaticMethod(kActivityClass, "openGooglePlayLink", "()V", none);
}

AppJavaSide::~AppJavaSide() {
    for (const auto& spec : methodSpecs()) {
        bridge.unregisterStaticMethod(kActivityClass, spec.name, spec.signature);
    }
}

// Stores the value as it is; the limits apply only when getElapsedTime answers.
void AppJavaSide::setClock(double seconds) {
    std::lock_guard<std::mutex> lock(mutex);
    clock = seconds;
}

// Fractions add up: from 0, two steps of 0.5 make getElapsedTime answer 0 and then 1.
void AppJavaSide::advanceClock(double seconds) {
    std::lock_guard<std::mutex> lock(mutex);
    clock += seconds;
}

double AppJavaSide::getClock() const {
    std::lock_guard<std::mutex> lock(mutex);
    return clock;
}

// A name that is not in the list changes nothing.
void AppJavaSide::removeMethod(const std::string& methodName) {
    for (const auto& spec : methodSpecs()) {
        if (methodName == spec.name) {
            bridge.unregisterStaticMethod(kActivityClass, spec.name, spec.signature);
        }
    }
}

// A copy made under the lock, so the caller can walk it while new purchases arrive.
std::vector<int> AppJavaSide::pendingPurchases() const {
    std::lock_guard<std::mutex> lock(mutex);
    return pending;
}

// Completes the oldest purchase: with packs 3 and 5 waiting, the first call hands over 3 and
// leaves 5. Returns false when none waits.
bool AppJavaSide::completePurchase() {
    int pack = 0;
    std::function<void(int)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (pending.empty()) {
            return false;
        }
        pack = pending.front();
        pending.erase(pending.begin());
        // Copied so it can be called after the lock is released. A handler that calls back into
        // this object would otherwise block on the mutex its own thread holds.
        handler = onPurchaseCompleted;
    }
    engine::logAt(engine::LogLevel::Info, "AppJavaSide: purchase of pack %d completed", pack);
    // Without a handler the purchase still leaves the queue and counts as completed.
    if (handler) {
        handler(pack);
    }
    return true;
}

void AppJavaSide::setPurchaseCompletedHandler(std::function<void(int pack)> handler) {
    std::lock_guard<std::mutex> lock(mutex);
    onPurchaseCompleted = std::move(handler);
}

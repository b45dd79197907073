// The module's JNI entry glue: the load hook, the renderer's natives and the Java side's callbacks.
// Each forwards to AppEntry; the process's JvmHost owns the services and the director they run on.

#include "hosts/jvm/JniExports.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/main/AppEntry.h"
#include "hosts/jvm/JniText.h"
#include "hosts/jvm/JvmHost.h"

#include <atomic>
#include <exception>
#include <string>
#include <utility>

namespace {

// Runs one native's work; a C++ exception must never unwind into the Java VM.
template <typename Work>
void guarded(const char* native, Work&& work) {
    // Control returns to Java normally after a failure: the rest of the work is dropped and only
    // the log tells of it.
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& error) {
        engine::log("JNI: %s failed: %s", native, error.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no text to log, so only the
        // native's name is given.
        engine::log("JNI: %s failed", native);
    }
}

// Gives the process's host, or null with a log line on each such call. Callers must stop on null.
JvmHost* loadedHost(const char* native) {
    JvmHost* host = JvmHost::get();
    if (!host) {
        engine::log("JNI: %s called before the library was loaded by a VM; ignored", native);
    }
    return host;
}

// The director once the renderer has initialised, else null (a native that came too early is
// ignored, logged the first time).
engine::Director* startedDirector(const char* native) {
    JvmHost* host = loadedHost(native);
    engine::Director* director = host ? host->director() : nullptr;
    // One flag serves all natives: if nativeRender and then nativeOnPause both come too early,
    // only nativeRender is logged. It is atomic because natives may be called from different
    // threads.
    static std::atomic<bool> warned{false};
    // The order of the tests matters. A missing host was already logged by loadedHost, and the
    // flag is used up only when the director is really absent.
    if (host && !director && !warned.exchange(true)) {
        engine::log("JNI: %s called before GameRenderer.nativeInit; ignored", native);
    }
    return director;
}

// A Java string as the modified UTF-8 text AppEntry takes; "" for null.
std::string javaText(JNIEnv* env, jstring text) { return jniModifiedUtf8(env, text).value_or(std::string()); }

} // namespace

extern "C" {

// Called by the VM when the library is loaded. The returned number is the JNI version the library
// asks for, and it is returned even when the guarded load failed.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    guarded("JNI_OnLoad", [vm] { JvmHost::load(vm); });
    return JNI_VERSION_1_4;
}

// The VM finds this function by its exported name, which spells the Java package, class and
// method, so renaming either side alone breaks the link. It needs the host but no director, so it
// can run before nativeInit. The paths are converted with jniUtf8, not with the modified form used
// for AppEntry's texts.
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeSetPaths(JNIEnv* env, jclass, jstring assetFolder,
                                                                            jstring profileFile) {
    guarded("nativeSetPaths", [&] {
        if (JvmHost* host = loadedHost("nativeSetPaths")) {
            host->setPaths(jniUtf8(env, assetFolder), jniUtf8(env, profileFile));
        }
    });
}

JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    guarded("nativeInit", [&] {
        JvmHost* host = loadedHost("nativeInit");
        if (!host) {
            return;
        }
        // Refused before start() is called, so a surface of 0 x 0 does not use up the first start;
        // a later call with a real size still counts as the first.
        if (width <= 0 || height <= 0) {
            engine::log("JNI: nativeInit with a surface of %d x %d pixels; ignored", static_cast<int>(width),
                        static_cast<int>(height));
            return;
        }
        // rendererInit runs on every accepted nativeInit, but the launch is marked only after the
        // one that started the host. Marking comes last because work handed to afterLaunch counts
        // on what the first initialisation sets up; if rendererInit throws, the launch stays
        // unmarked.
        const bool first = host->start();
        AppEntry::rendererInit(width, height);
        if (first) {
            host->markLaunched();
        }
    });
}

JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeRender(JNIEnv*, jclass) {
    guarded("nativeRender", [] {
        if (engine::Director* director = startedDirector("nativeRender")) {
            // Each render call from Java drives one pass of the director's main loop.
            director->mainLoop();
        }
    });
}

// The id tells fingers apart, so one finger's begin, moves and end must arrive with the same id.
// Coordinates are passed on as received. Touches that come before nativeInit are dropped, not kept
// for later.
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x,
                                                                                jfloat y) {
    guarded("nativeTouchesBegin", [&] {
        if (engine::Director* director = startedDirector("nativeTouchesBegin")) {
            director->handleTouchBegan(id, x, y);
        }
    });
}

JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeTouchesMove(JNIEnv*, jclass, jint id, jfloat x,
                                                                               jfloat y) {
    guarded("nativeTouchesMove", [&] {
        if (engine::Director* director = startedDirector("nativeTouchesMove")) {
            director->handleTouchMoved(id, x, y);
        }
    });
}

JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x,
                                                                              jfloat y) {
    guarded("nativeTouchesEnd", [&] {
        if (engine::Director* director = startedDirector("nativeTouchesEnd")) {
            director->handleTouchEnded(id, x, y);
        }
    });
}

JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeTouchesCancel(JNIEnv*, jclass, jint id, jfloat x,
                                                                                 jfloat y) {
    // Kept apart from an end so the director can tell a touch that was taken away from a finger
    // that was lifted.
    guarded("nativeTouchesCancel", [&] {
        if (engine::Director* director = startedDirector("nativeTouchesCancel")) {
            director->handleTouchCancelled(id, x, y);
        }
    });
}

// Returns nothing, so the Java side does not learn what the key did.
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeKeyBack(JNIEnv*, jclass) {
    guarded("nativeKeyBack", [] {
        if (engine::Director* director = startedDirector("nativeKeyBack")) {
            director->handleBackKey();
        }
    });
}

JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeOnPause(JNIEnv*, jclass) {
    guarded("nativeOnPause", [] {
        // The director serves only as a gate here: a pause that comes before the renderer has
        // initialised has nothing to put in the background.
        if (startedDirector("nativeOnPause")) {
            AppEntry::enterBackground();
        }
    });
}

JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeOnResume(JNIEnv*, jclass) {
    guarded("nativeOnResume", [] {
        if (startedDirector("nativeOnResume")) {
            AppEntry::enterForeground();
        }
    });
}

JNIEXPORT void JNICALL Java_com_common_InAppManager_nativeUpdateGoldOrGemsOnPurchase(JNIEnv*, jclass, jint pack) {
    guarded("nativeUpdateGoldOrGemsOnPurchase", [pack] {
        // Asks for the host and not for the director: startedDirector would drop an early
        // purchase, while afterLaunch takes it along.
        if (JvmHost* host = loadedHost("nativeUpdateGoldOrGemsOnPurchase")) {
            // Copied into a plain int and captured by value, because the work may run after this
            // native has returned.
            const int packNumber = pack;
            // A store may deliver a purchase at start-up, before the first-run profile exists.
            host->afterLaunch([packNumber] { AppEntry::purchaseCompleted(packNumber); });
        }
    });
}

JNIEXPORT void JNICALL Java_com_quendral_root_root_nativeOurcallFromGCM(JNIEnv* env, jclass, jstring first,
                                                                        jstring functionName, jstring key,
                                                                        jstring value, jstring title,
                                                                        jstring message, jstring kind) {
    guarded("nativeOurcallFromGCM", [&] {
        JvmHost* host = loadedHost("nativeOurcallFromGCM");
        if (!host) {
            return;
        }
        // Each text is copied and its UTF chars released at once; the Java strings are not kept.
        host->afterLaunch([firstText = javaText(env, first), functionText = javaText(env, functionName),
                           keyText = javaText(env, key), valueText = javaText(env, value),
                           titleText = javaText(env, title), messageText = javaText(env, message),
                           kindText = javaText(env, kind)] {
            AppEntry::remoteNotification(firstText, functionText, keyText, valueText, titleText, messageText,
                                         kindText);
        });
    });
}

// Goes straight to AppEntry on the calling thread, with neither the host lookup nor afterLaunch in
// between; the two video ad natives below do the same.
JNIEXPORT void JNICALL Java_com_quendral_root_root_nativeRewardUserForDownloadingOurOtherApplication(JNIEnv*,
                                                                                                    jclass) {
    guarded("nativeRewardUserForDownloadingOurOtherApplication",
            [] { AppEntry::rewardUserForDownloadingOurOtherApplication(); });
}

JNIEXPORT void JNICALL Java_com_quendral_root_root_nativeRewardUserForVideoAd(JNIEnv*, jclass) {
    guarded("nativeRewardUserForVideoAd", [] { AppEntry::rewardUserForVideoAd(); });
}

// The counterpart of the reward above: the Java side reports a video ad that failed, and no reason
// is passed along.
JNIEXPORT void JNICALL Java_com_quendral_root_root_nativeVideoAdFailed(JNIEnv*, jclass) {
    guarded("nativeVideoAdFailed", [] { AppEntry::videoAdFailed(); });
}

} // extern "C"

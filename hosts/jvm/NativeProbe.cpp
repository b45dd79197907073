/*
 * Answers Java's questions about the running native game and lets Java trigger calls that go back
 * into Java. The exports that read game state look up the current host on every call, and turn a
 * missing host or service into a plain 0, false, null or empty array. Bridge calls are first
 * copied into a BridgeRequest, so that one function can run them on the caller's thread or on a
 * new one. Results return to Java through resultString or newStringArray on the calling thread.
 * Only launchProfileInt works from a file path, and gameCall goes straight to the game's own
 * static functions.
 */
#include "game/shell/ActivityCalls.h"
#include "game/shell/Purchases.h"
#include "hosts/jvm/NativeProbeExports.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "hosts/jvm/JniJavaBridge.h"
#include "hosts/jvm/JniText.h"
#include "hosts/jvm/JvmHost.h"

#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using engine::JavaValue;

namespace {

// Null both when there is no host and when the host has no profile, so callers need a single
// check.
engine::SqliteKeyValueStore* startedProfile() {
    JvmHost* host = JvmHost::get();
    return host ? host->profile() : nullptr;
}

engine::Director* startedDirector() {
    JvmHost* host = JvmHost::get();
    return host ? host->director() : nullptr;
}

// Returns null, with the Java exception cleared, when the class or the array cannot be had. A text
// that cannot be made ends the filling early, and the slots from there on keep the null they were
// created with.
jobjectArray newStringArray(JNIEnv* env, const std::vector<std::string>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) {
        JniJavaBridge::clearException(env, "NativeProbe: no String class");
        return nullptr;
    }
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!array) {
        JniJavaBridge::clearException(env, "NativeProbe: cannot make an array");
        return nullptr;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        jstring text = jniNewString(env, texts[i]);
        if (!text) {
            break;
        }
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        // Each string is a local reference that would otherwise live until the native call
        // returns; a long list of records would pile them up.
        env->DeleteLocalRef(text);
    }
    return array;
}

// The arguments a signature asks for, made from the one text and one number given.
std::vector<JavaValue> argumentsFor(const std::string& signature, const std::string& text, int number) {
    std::vector<JavaValue> args;
    // Starts at 1 to skip the opening parenthesis and stops at the closing one, so the return type
    // is not read. Example: "(Ljava/lang/String;IZ)V" with "a" and 3 gives "a", 3, true.
    for (size_t pos = 1; pos < signature.size() && signature[pos] != ')'; ++pos) {
        if (signature[pos] == 'I') {
            args.emplace_back(number);
        } else if (signature[pos] == 'Z') {
            args.emplace_back(number != 0);
        } else if (signature[pos] == 'L') {
            args.emplace_back(text);
            const size_t end = signature.find(';', pos);
            pos = end == std::string::npos ? signature.size() : end;
        }
    }
    return args;
}

// Holds copies only, no JNI references: a jstring argument is a local reference, valid only on the
// thread that received it, while a request may run on another.
struct BridgeRequest {
    std::string classPath;
    std::string method;
    std::string signature;
    std::string text; // modified UTF-8, as it comes from Java
    int number;
    int times;
};

// Must run on the thread env belongs to. A text that yields no value becomes an empty string.
BridgeRequest readRequest(JNIEnv* env, jstring classPath, jstring method, jstring signature, jstring text,
                          jint number, jint times) {
    return {jniModifiedUtf8(env, classPath).value_or(""), jniModifiedUtf8(env, method).value_or(""),
            jniModifiedUtf8(env, signature).value_or(""), jniModifiedUtf8(env, text).value_or(""),
            static_cast<int>(number), static_cast<int>(times)};
}

// The last result as text, or nullopt when the method was not found (or there is no host).
std::optional<std::string> runRequest(const BridgeRequest& request) {
    JvmHost* host = JvmHost::get();
    if (!host) {
        return std::nullopt;
    }
    const std::vector<JavaValue> args = argumentsFor(request.signature, request.text, request.number);
    // Every round looks the method up again, found or not, as the game does.
    std::optional<JavaValue> last;
    // With times at 0 or below nothing is called and the result is nullopt, the same as for a
    // method not found. Each round overwrites the one before, so only the last decides the answer.
    for (int i = 0; i < request.times; ++i) {
        last = host->bridge().callStaticMethod(request.classPath, request.method, request.signature, args);
    }
    return last ? std::optional<std::string>(last->toString()) : std::nullopt;
}

// Null stands for "no result", which keeps it distinct from an empty text.
jstring resultString(JNIEnv* env, const std::optional<std::string>& result) {
    return result ? jniNewString(env, *result) : nullptr;
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_quendral_engine_NativeProbe_profileInt(JNIEnv* env, jclass, jstring key) {
    engine::SqliteKeyValueStore* store = startedProfile();
    // A missing host gives 0 too, so the caller cannot tell it from a stored 0.
    return store ? store->getIntegerForKey(jniUtf8(env, key)) : 0;
}

JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_profileString(JNIEnv* env, jclass, jstring key) {
    engine::SqliteKeyValueStore* store = startedProfile();
    const std::string name = jniUtf8(env, key);
    // Asking hasKey first keeps an absent key (null) apart from a key stored with an empty text.
    if (!store || !store->hasKey(name)) {
        return nullptr;
    }
    return jniNewString(env, store->getStringForKey(name));
}

JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_storedProfileValue(JNIEnv* env, jclass,
                                                                                      jstring key) {
    JvmHost* host = JvmHost::get();
    engine::SqliteKeyValueStore* store = startedProfile();
    // A store can only have come from a host, so this check also covers the use of host further
    // down.
    if (!store) {
        return nullptr;
    }
    // Has to come before the second connection opens, which sees only what has reached the
    // database.
    store->flush();
    sqlite3* database = nullptr;
    std::optional<std::string> value;
    // Read only and without the create flag: a file that does not exist is an error here, not a
    // new empty database.
    if (sqlite3_open_v2(host->profilePath().c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string name = jniUtf8(env, key);
        // The steps are chained so that each runs only if the one before succeeded; a failure or a
        // missing row leaves value empty, which Java sees as null. The key is bound as a
        // parameter, so quotes in it cannot change the query.
        if (sqlite3_prepare_v2(database, "SELECT value FROM profile WHERE key = ?1", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(statement, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // Numbers come back as their decimal text; the length is read after the text, as SQLite asks.
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const auto length = static_cast<size_t>(sqlite3_column_bytes(statement, 0));
            // A row whose text pointer is null, as for an SQL NULL, becomes an empty string, since
            // the key itself was found.
            value = bytes ? std::string(bytes, length) : std::string();
        }
        // Must precede the close, because sqlite3_close refuses a connection that still has
        // statements. Finalizing a null statement, as after a failed prepare, does nothing.
        sqlite3_finalize(statement);
    } else {
        engine::log("NativeProbe: cannot read the profile file: %s", sqlite3_errmsg(database));
    }
    // Reached after a failed open as well: SQLite usually hands out a handle even then, and it has
    // to be released. The error text above is read first because it belongs to that handle.
    sqlite3_close(database);
    return resultString(env, value);
}

JNIEXPORT jint JNICALL Java_com_quendral_engine_NativeProbe_launchProfileInt(JNIEnv* env, jclass, jstring file,
                                                                            jstring key) {
    if (!file || !key) {
        return -1;
    }
    // Opened as the next launch opens it: it takes the profile when nobody holds it, counting the
    // credits other processes left, and is closed again at once.
    std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(jniUtf8(env, file));
    // Reports -1 instead of a value read from a store that is not backed by the file. A stored -1
    // looks the same to the caller.
    if (!store->isPersistent()) {
        return -1;
    }
    return store->getIntegerForKey(jniUtf8(env, key));
}

JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_bridgeCall(JNIEnv* env, jclass, jstring classPath,
                                                                              jstring method, jstring signature,
                                                                              jstring text, jint number, jint times) {
    return resultString(env, runRequest(readRequest(env, classPath, method, signature, text, number, times)));
}

JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_bridgeCallFromNativeThread(
    JNIEnv* env, jclass, jstring classPath, jstring method, jstring signature, jstring text, jint number,
    jint times) {
    // The Java strings are read here, before the thread starts, and the result string is made
    // after it ends, because env may be used only on the thread it belongs to.
    const BridgeRequest request = readRequest(env, classPath, method, signature, text, number, times);
    std::optional<std::string> result;
    // Capturing the locals by reference relies on the join below: it keeps them alive while the
    // worker runs and makes its write to result visible here.
    std::thread worker([&] { result = runRequest(request); });
    worker.join();
    return resultString(env, result);
}

JNIEXPORT jboolean JNICALL Java_com_quendral_engine_NativeProbe_logContains(JNIEnv* env, jclass, jstring text) {
    JvmHost* host = JvmHost::get();
    return host && host->logContains(jniUtf8(env, text)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL Java_com_quendral_engine_NativeProbe_totalFrames(JNIEnv*, jclass) {
    engine::Director* director = startedDirector();
    return director ? static_cast<jlong>(director->getTotalFrames()) : 0;
}

JNIEXPORT jobjectArray JNICALL Java_com_quendral_engine_NativeProbe_audioCalls(JNIEnv* env, jclass) {
    JvmHost* host = JvmHost::get();
    engine::RecordingAudioEngine* audio = host ? host->audio() : nullptr;
    // Without a host or an audio engine Java gets an empty array; null means that the array itself
    // could not be made.
    return newStringArray(env, audio ? audio->calls() : std::vector<std::string>());
}

JNIEXPORT jobjectArray JNICALL Java_com_quendral_engine_NativeProbe_analyticsRecords(JNIEnv* env, jclass) {
    JvmHost* host = JvmHost::get();
    engine::JsonLinesAnalytics* analytics = host ? host->analytics() : nullptr;
    std::vector<std::string> lines;
    if (analytics) {
        for (const auto& record : analytics->records()) {
            lines.push_back(engine::JsonLinesAnalytics::toJsonLine(record));
        }
    }
    return newStringArray(env, lines);
}

JNIEXPORT jobjectArray JNICALL Java_com_quendral_engine_NativeProbe_sceneLayers(JNIEnv* env, jclass) {
    std::vector<std::string> names;
    engine::Director* director = startedDirector();
    // Covers both a missing director and a director with no running scene; either gives an empty
    // array.
    if (engine::Scene* scene = director ? director->getRunningScene() : nullptr) {
        for (const engine::Node* child : scene->getChildren()) {
            names.push_back(child->getClassName());
        }
    }
    return newStringArray(env, names);
}

JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_gameCall(JNIEnv* env, jclass, jstring function,
                                                                            jstring text, jint number) {
    const std::string name = jniUtf8(env, function);
    const std::string argument = jniUtf8(env, text);
    const int value = number;
    // Built on the first call and kept for later ones. The lambdas capture nothing, so no argument
    // of that first call lingers; all share one shape, and each uses the text, the number or
    // neither.
    static const std::map<std::string, std::function<void(const std::string&, int)>> voidCalls = {
        {"loadVistrelAds", [](const std::string&, int) { ActivityCalls::loadVistrelAds(); }},
        {"registerOnVistrel", [](const std::string&, int) { ActivityCalls::registerOnVistrel(); }},
        {"showVistrelAds", [](const std::string&, int) { ActivityCalls::showVistrelAds(); }},
        {"startInAppPurchaseWithSku", [](const std::string&, int n) { Purchases::startInAppPurchaseWithSku(n); }},
        {"sendConsumptionRequestBeforePurchase",
         [](const std::string&, int) { Purchases::sendConsumptionRequestBeforePurchase(); }},
        {"postOrderIdsOnUrl", [](const std::string& t, int) { Purchases::postOrderIdsOnUrl(t); }},
        {"setNotification", [](const std::string&, int n) { ActivityCalls::setNotification(n); }},
        {"openFacebookLink", [](const std::string&, int) { ActivityCalls::openFacebookLink(); }},
        {"openGooglePlayLink", [](const std::string&, int) { ActivityCalls::openGooglePlayLink(); }},
        {"setApplicationIconBadgeNumber",
         [](const std::string&, int n) { ActivityCalls::setApplicationIconBadgeNumber(n); }},
    };
    // Handled apart from the table because it returns a value, while the table's functions return
    // nothing.
    if (name == "getElapsedTime") {
        return jniNewString(env, std::to_string(ActivityCalls::getElapsedTime()));
    }
    const auto found = voidCalls.find(name);
    if (found == voidCalls.end()) {
        return nullptr;
    }
    found->second(argument, value);
    // Tells the caller that the name was known and its function ran, as opposed to the null for an
    // unknown name.
    return jniNewString(env, "void");
}

} // extern "C"

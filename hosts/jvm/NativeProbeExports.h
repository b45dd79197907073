#pragma once

#include <jni.h>

// Diagnostics the JVM host exports to com.quendral.engine.NativeProbe: what the game stored,
// logged, played and drew, and direct calls through the module's Java bridge. Tests and embedding
// checks use them; an app does not need them. Declared here so the build can check them against
// the Java class's native declarations.

extern "C" {

// --- any thread ---
// The profile's value read as an integer (0 when absent, as the game reads it).
JNIEXPORT jint JNICALL Java_com_quendral_engine_NativeProbe_profileInt(JNIEnv* env, jclass caller, jstring key);
// The profile's value as text, or null when the key is absent.
JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_profileString(JNIEnv* env, jclass caller,
                                                                                 jstring key);
// Makes the profile durable, then reads the value back from the file through a connection of its
// own (read only): null when the key is not in the file or the file cannot be read.
JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_storedProfileValue(JNIEnv* env, jclass caller,
                                                                                      jstring key);
// Opens the profile file as the next launch would (taking it when nobody holds it, counting the
// credits other processes left) and reads the value as an integer; -1 when the file cannot be
// taken (held, unreadable) or an argument is null. Closes it again before returning.
JNIEXPORT jint JNICALL Java_com_quendral_engine_NativeProbe_launchProfileInt(JNIEnv* env, jclass caller, jstring file,
                                                                            jstring key);
// Calls a static method through the module's bridge `times` times in this native frame; string
// parameters get `text`, int parameters `number`, boolean parameters `number != 0`. The last
// result as text (void, 42, true, "text"), or null when the method was not found.
JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_bridgeCall(JNIEnv* env, jclass caller,
                                                                              jstring classPath, jstring method,
                                                                              jstring signature, jstring text,
                                                                              jint number, jint times);
// The same from a new native thread that the VM has never seen (attached and detached by the
// bridge); the caller waits for it.
JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_bridgeCallFromNativeThread(
    JNIEnv* env, jclass caller, jstring classPath, jstring method, jstring signature, jstring text, jint number,
    jint times);
// True when one of the recent log lines holds the text.
JNIEXPORT jboolean JNICALL Java_com_quendral_engine_NativeProbe_logContains(JNIEnv* env, jclass caller,
                                                                               jstring text);

// --- renderer thread ---
JNIEXPORT jlong JNICALL Java_com_quendral_engine_NativeProbe_totalFrames(JNIEnv* env, jclass caller);
// Every call the audio engine received, e.g. "pauseBackgroundMusic".
JNIEXPORT jobjectArray JNICALL Java_com_quendral_engine_NativeProbe_audioCalls(JNIEnv* env, jclass caller);
// Every analytics record as its JSON line.
JNIEXPORT jobjectArray JNICALL Java_com_quendral_engine_NativeProbe_analyticsRecords(JNIEnv* env, jclass caller);
// The class names of the running scene's children, in drawing order.
JNIEXPORT jobjectArray JNICALL Java_com_quendral_engine_NativeProbe_sceneLayers(JNIEnv* env, jclass caller);
// Runs one of the game's calls to the app's Java side by its name (loadVistrelAds, showVistrelAds,
// getElapsedTime, openFacebookLink, postOrderIdsOnUrl with `text`, setNotification with `number`,
// ...): its result as text (the elapsed seconds, or void), or null for an unknown name.
JNIEXPORT jstring JNICALL Java_com_quendral_engine_NativeProbe_gameCall(JNIEnv* env, jclass caller,
                                                                            jstring function, jstring text,
                                                                            jint number);

} // extern "C"

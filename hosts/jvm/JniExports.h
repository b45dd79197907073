#pragma once

#include <jni.h>

// The functions the module exports to the app's Java side. Declared here so the definitions in
// JniEntry.cpp are checked against one list, and the build can check that list against the Java
// classes' own native declarations.

extern "C" {

// Keeps the VM for the bridge to the app's Java side; returns JNI_VERSION_1_4.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

// --- com.quendral.engine.GameRenderer (the renderer thread) ---
// Where the asset tree and the profile file are; before the first nativeInit.
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeSetPaths(JNIEnv* env, jclass caller,
                                                                            jstring assetFolder,
                                                                            jstring profileFile);
// The drawing surface was created with this size in pixels: launches the game the first time.
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeInit(JNIEnv* env, jclass caller, jint width,
                                                                        jint height);
// One frame.
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeRender(JNIEnv* env, jclass caller);
// Touches in surface pixels, y down from the top-left corner.
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeTouchesBegin(JNIEnv* env, jclass caller,
                                                                                jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeTouchesMove(JNIEnv* env, jclass caller, jint id,
                                                                               jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeTouchesEnd(JNIEnv* env, jclass caller, jint id,
                                                                              jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeTouchesCancel(JNIEnv* env, jclass caller,
                                                                                 jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeKeyBack(JNIEnv* env, jclass caller);
// The activity paused and resumed.
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeOnPause(JNIEnv* env, jclass caller);
JNIEXPORT void JNICALL Java_com_quendral_engine_GameRenderer_nativeOnResume(JNIEnv* env, jclass caller);

// --- com.common.InAppManager (any thread) ---
JNIEXPORT void JNICALL Java_com_common_InAppManager_nativeUpdateGoldOrGemsOnPurchase(JNIEnv* env, jclass caller,
                                                                                     jint pack);

// --- com.quendral.root.root (any thread) ---
JNIEXPORT void JNICALL Java_com_quendral_root_root_nativeOurcallFromGCM(JNIEnv* env, jclass caller, jstring first,
                                                                        jstring functionName, jstring key,
                                                                        jstring value, jstring title,
                                                                        jstring message, jstring kind);
JNIEXPORT void JNICALL Java_com_quendral_root_root_nativeRewardUserForDownloadingOurOtherApplication(JNIEnv* env,
                                                                                                    jclass caller);
JNIEXPORT void JNICALL Java_com_quendral_root_root_nativeRewardUserForVideoAd(JNIEnv* env, jclass caller);
JNIEXPORT void JNICALL Java_com_quendral_root_root_nativeVideoAdFailed(JNIEnv* env, jclass caller);

} // extern "C"

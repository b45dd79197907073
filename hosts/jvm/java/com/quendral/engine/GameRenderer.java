package com.quendral.engine;

/**
 * The natives of the game module's renderer. All of them run on the renderer thread (the GL
 * thread of the app's view), in the order a GL view calls them: {@link #nativeSetPaths} once,
 * {@link #nativeInit} each time the drawing surface is created, {@link #nativeRender} once per
 * frame, and touches, the back key, pause and resume between frames.
 */
public final class GameRenderer {
    /** The library's name for {@link System#loadLibrary}: libmorvek_jni.so. */
    public static final String LIBRARY = "morvek_jni";

    private GameRenderer() {}

    /** Loads the module; its JNI_OnLoad keeps the VM for the module's calls into Java. */
    public static void loadLibrary() {
        System.loadLibrary(LIBRARY);
    }

    /** Where the asset tree and the profile file are; call before the first {@link #nativeInit}. */
    public static native void nativeSetPaths(String assetFolder, String profileFile);

    /** The drawing surface was created, in pixels: launches the game the first time. */
    public static native void nativeInit(int width, int height);

    /** Runs one frame of 1/60 s of game time. */
    public static native void nativeRender();

    /** Touches in surface pixels, y down from the top-left corner; one id per finger. */
    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesCancel(int id, float x, float y);

    /** The system back key. */
    public static native void nativeKeyBack();

    /** The activity paused: the game goes to the background (frames stop, the profile is saved). */
    public static native void nativeOnPause();

    /** The activity resumed. */
    public static native void nativeOnResume();
}

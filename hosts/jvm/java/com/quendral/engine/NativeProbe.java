package com.quendral.engine;

/**
 * Diagnostics of the game module for tests and embedding checks: what the game stored, logged,
 * played and drew, and direct calls through the module's bridge to Java. An app does not need
 * them. The profile, bridge and log natives may be called from any thread; the others read the
 * renderer's state and must run on the renderer thread (see {@link GameView#call}).
 */
public final class NativeProbe {
    private NativeProbe() {}

    /** The profile's value read as an integer; 0 when absent, as the game reads it. */
    public static native int profileInt(String key);

    /** The profile's value as text, or null when the key is absent. */
    public static native String profileString(String key);

    /**
     * Makes the profile durable and reads the value back from the file through a read-only
     * connection of its own; null when the key is not in the file.
     */
    public static native String storedProfileValue(String key);

    /**
     * Opens the profile file as the next launch would (it takes the profile when nobody holds it,
     * counting the credits other processes left), reads the value as an integer and closes it; -1
     * when the file cannot be taken or an argument is null. Any thread.
     */
    public static native int launchProfileInt(String profileFile, String key);

    /**
     * Calls a static method through the module's bridge `times` times within one native call;
     * string parameters get `text`, int parameters `number`, boolean ones `number != 0`. Returns
     * the last result as text ("void", "42", "true", a quoted string) or null when the method was
     * not found.
     */
    public static native String bridgeCall(String classPath, String method, String signature, String text,
            int number, int times);

    /** As {@link #bridgeCall}, from a new native thread the VM has never seen; waits for it. */
    public static native String bridgeCallFromNativeThread(String classPath, String method, String signature,
            String text, int number, int times);

    /** True when one of the module's recent log lines holds the text. */
    public static native boolean logContains(String text);

    /** Frames the game has run (renderer thread). */
    public static native long totalFrames();

    /** Every call the audio engine received (renderer thread). */
    public static native String[] audioCalls();

    /** Every analytics record as its JSON line (renderer thread). */
    public static native String[] analyticsRecords();

    /** The class names of the running scene's layers (renderer thread). */
    public static native String[] sceneLayers();

    /**
     * Runs one of the game's own calls to the app's Java side by name, e.g. "openFacebookLink" or
     * "getElapsedTime" (renderer thread): its result as text, or null for an unknown name.
     */
    public static native String gameCall(String function, String text, int number);
}

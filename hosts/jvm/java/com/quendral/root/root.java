package com.quendral.root;

import com.common.InAppManager;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the app's activity class. It has the static methods the game module calls, with
 * their exact names and signatures, and records every call ("name(arguments)") so a test can see
 * what the game asked for. The seconds clock behind {@link #getElapsedTime} is set by the caller.
 *
 * <p>{@code openFacebookLink()V} is left out on purpose: the class stands for an app build that
 * lacks one of the methods, and the game's call to it must then be a silent no-op. Keeping the
 * method out of this one class (rather than building a second variant) means every run of the
 * JVM host goes through that path.
 *
 * <p>The natives are the app's callbacks into the module: a remote notification and three reward
 * notices the module accepts and ignores. They may be called from any thread.
 */
public final class root {
    private static final List<String> calls = new ArrayList<>();
    private static volatile int elapsedSeconds;
    private static volatile String failingMethod;
    private static String lastOrderIds;

    private root() {}

    // --- the static methods the module calls ---

    public static void loadVistrelAds() {
        record("loadVistrelAds", "");
    }

    public static void registerOnVistrel() {
        record("registerOnVistrel", "");
    }

    public static boolean showVistrelAds() {
        record("showVistrelAds", "");
        return true;
    }

    public static void startInAppPurchaseWithSku(int pack) {
        record("startInAppPurchaseWithSku", Integer.toString(pack));
        InAppManager.startPurchase(pack);
    }

    public static void sendConsumptionRequestBeforePurchase() {
        record("sendConsumptionRequestBeforePurchase", "");
    }

    public static void postOrderIdsOnUrl(String orderIds) {
        record("postOrderIdsOnUrl", orderIds);
        synchronized (root.class) {
            lastOrderIds = orderIds;
        }
    }

    public static void setNotification(int day) {
        record("setNotification", Integer.toString(day));
    }

    public static int getElapsedTime() {
        record("getElapsedTime", "");
        return elapsedSeconds;
    }

    public static void openGooglePlayLink() {
        record("openGooglePlayLink", "");
    }

    // --- the app's callbacks into the module ---

    /** Texts in order: unused, function name, key, value, title, message, kind ("GOODIE"). */
    public static native void nativeOurcallFromGCM(String first, String functionName, String key, String value,
            String title, String message, String kind);

    public static native void nativeRewardUserForDownloadingOurOtherApplication();

    public static native void nativeRewardUserForVideoAd();

    public static native void nativeVideoAdFailed();

    // --- for tests ---

    /** Every call so far, oldest first. */
    public static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    /** How many times the method was called. */
    public static synchronized int callCount(String method) {
        String prefix = method + "(";
        int count = 0;
        for (String call : calls) {
            if (call.startsWith(prefix)) {
                ++count;
            }
        }
        return count;
    }

    public static synchronized void clearCalls() {
        calls.clear();
    }

    /** The text of the latest postOrderIdsOnUrl call, or null. */
    public static synchronized String lastOrderIds() {
        return lastOrderIds;
    }

    /** The seconds clock behind getElapsedTime. */
    public static void setElapsedTime(int seconds) {
        elapsedSeconds = seconds;
    }

    public static synchronized void advanceElapsedTime(int seconds) {
        elapsedSeconds += seconds;
    }

    /** From now on the named method records its call and then throws; null for none. */
    public static void failCallsTo(String method) {
        failingMethod = method;
    }

    private static void record(String method, String arguments) {
        synchronized (root.class) {
            calls.add(method + "(" + arguments + ")");
        }
        if (method.equals(failingMethod)) {
            throw new IllegalStateException(method + " failed on purpose");
        }
    }
}

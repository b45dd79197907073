package com.common;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the app's in-app purchase manager. The activity starts a purchase through
 * {@link #startPurchase}; the store later completes it, on whatever thread the store's callback
 * uses, by calling the module's {@link #nativeUpdateGoldOrGemsOnPurchase} with the pack number.
 * A cancelled or failed purchase never calls back.
 */
public final class InAppManager {
    private static final List<Integer> started = new ArrayList<>();

    private InAppManager() {}

    /** The game asked for the purchase of a pack (1 to 9). */
    public static synchronized void startPurchase(int pack) {
        started.add(pack);
    }

    /** Pack numbers of every purchase started, oldest first. */
    public static synchronized List<Integer> startedPurchases() {
        return new ArrayList<>(started);
    }

    /** The store completed the purchase: the module credits the pack, on the calling thread. */
    public static void completePurchase(int pack) {
        nativeUpdateGoldOrGemsOnPurchase(pack);
    }

    /** The store completed the purchase on a thread of its own; returns when the callback has run. */
    public static void completePurchaseOnStoreThread(int pack) throws InterruptedException {
        Thread store = new Thread(() -> completePurchase(pack), "store-callback");
        store.start();
        store.join();
    }

    /** Credits the pack to the player's profile; safe from any thread. */
    public static native void nativeUpdateGoldOrGemsOnPurchase(int pack);
}

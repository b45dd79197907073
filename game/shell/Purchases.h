#pragma once

#include <string>

// In-app purchases: starting one on the app's Java side, the consumption request made before the
// shop shows, a player's order IDs sent to the support address, and the credit of a completed
// purchase to the profile.
//
// The three calls to the Java side run on the engine's thread and are silent no-ops without a
// bridge or method. creditPurchase runs on whatever thread the store's callback comes on: it
// touches only the key-value store, which is safe to use from any thread.
class Purchases {
public:
    // Packs 1 to 9; the life saver pack the battle sells is the last.
    static constexpr int kPackCount = 9;

    // What a pack credits.
    struct Credit {
        int gold = 0;
        int gems = 0;
        int lifeSavers = 0;
    };

    Purchases() = delete;

    // The credit of pack 1 to 9; nothing for any other number.
    static Credit creditOf(int pack);

    static void startInAppPurchaseWithSku(int pack);
    static void sendConsumptionRequestBeforePurchase();
    // The player's text is converted to valid modified UTF-8 before it becomes a Java string.
    static void postOrderIdsOnUrl(const std::string& orderIds);

    // Credits a completed purchase of pack 1 to 9 to "total_gold", "total_gems" or
    // "life_saver_count" of the director's profile; any other number changes nothing.
    static void creditPurchase(int pack);
};

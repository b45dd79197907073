#include "game/shell/Purchases.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/ModifiedUtf8.h"
#include "game/shell/ActivityCalls.h"

using engine::JavaValue;

namespace {

// Packs 1 to 9, in order: gold, gems, life savers.
const Purchases::Credit kPackCredits[Purchases::kPackCount] = {
    {30000, 0, 0}, {90000, 0, 0},    {150000, 0, 0},     {500000, 0, 0}, {0, 10000, 0},
    {0, 25000, 0}, {50000, 5000, 0}, {100000, 10000, 0}, {0, 0, 10},
};

} // namespace

Purchases::Credit Purchases::creditOf(int pack) {
    return pack >= 1 && pack <= kPackCount ? kPackCredits[pack - 1] : Credit();
}

void Purchases::startInAppPurchaseWithSku(int pack) {
    ActivityCalls::call("startInAppPurchaseWithSku", "(I)V", {pack});
}

void Purchases::sendConsumptionRequestBeforePurchase() {
    ActivityCalls::call("sendConsumptionRequestBeforePurchase", "()V");
}

void Purchases::postOrderIdsOnUrl(const std::string& orderIds) {
    // Typed by the player: any bytes at all. Java only accepts valid modified UTF-8.
    ActivityCalls::call("postOrderIdsOnUrl", "(Ljava/lang/String;)V", {JavaValue(engine::toModifiedUtf8(orderIds))});
}

void Purchases::creditPurchase(int pack) {
    if (pack < 1 || pack > kPackCount) {
        return;
    }
    engine::Director* director = engine::Director::current();
    engine::KeyValueStore* store = director ? director->getUserDefault() : nullptr;
    if (!store) {
        engine::log("Purchases::creditPurchase: no profile, pack %d not credited", pack);
        return;
    }
    // Each credit is one atomic add: this runs on the store's callback thread while the game
    // thread may be changing the same totals. A credit, not a plain add: paid for, it must reach
    // the profile even when another process holds it.
    const Credit& credit = kPackCredits[pack - 1];
    if (credit.gold > 0) {
        store->creditIntegerForKey("total_gold", credit.gold);
    }
    if (credit.gems > 0) {
        store->creditIntegerForKey("total_gems", credit.gems);
    }
    if (credit.lifeSavers > 0) {
        store->creditIntegerForKey("life_saver_count", credit.lifeSavers);
    }
}

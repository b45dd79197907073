#pragma once

#include "engine/services/StandInJavaBridge.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The app's Java side as the game module sees it, played in C++ for the headless and desktop
// hosts: the static methods of the activity class "com/quendral/root/root" (ad panel, purchases,
// reminder notifications, links, the seconds clock), registered on a stand-in bridge. Purchases
// are kept pending until the host completes them, as a store would.
class AppJavaSide {
public:
    static constexpr const char* kActivityClass = "com/quendral/root/root";

    // Registers every method on the bridge. The seconds clock starts at `clockSeconds`.
    AppJavaSide(engine::StandInJavaBridge& bridge, double clockSeconds);
    ~AppJavaSide();
    AppJavaSide(const AppJavaSide&) = delete;
    AppJavaSide& operator=(const AppJavaSide&) = delete;

    // The clock behind getElapsedTime (whole seconds when read).
    void setClock(double seconds);
    void advanceClock(double seconds);
    double getClock() const;

    // Takes a method away, as an app build without it would (the module's call becomes a no-op).
    void removeMethod(const std::string& methodName);

    // Pack numbers of purchases started and not yet completed, oldest first.
    std::vector<int> pendingPurchases() const;
    // Completes the oldest pending purchase by calling the completion handler (as the store's
    // callback would); false when none is pending.
    bool completePurchase();
    void setPurchaseCompletedHandler(std::function<void(int pack)> handler);

    // What the module asked for, for tests and reports.
    const std::vector<std::string>& orderIdTexts() const { return orderIds; }
    const std::vector<int>& scheduledNotifications() const { return notifications; }
    int adPanelShows() const { return adShows; }

private:
    struct MethodSpec {
        const char* name;
        const char* signature;
    };
    static const std::vector<MethodSpec>& methodSpecs();

    engine::StandInJavaBridge& bridge;       // where the methods are registered
    mutable std::mutex mutex;                // the purchase callback may come from another thread
    double clock;                            // seconds behind getElapsedTime
    std::vector<int> pending;                // purchases started, not completed
    std::function<void(int)> onPurchaseCompleted;
    std::vector<std::string> orderIds;       // texts given to postOrderIdsOnUrl
    std::vector<int> notifications;          // days given to setNotification
    int adShows = 0;                         // showVistrelAds calls
};

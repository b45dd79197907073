#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class KeyValueStore;
class Menu;
class Node;
class Scene;
class SkeletonNode;
class Sprite;
} // namespace engine

struct GameSession;

class GameRewardLayer;
class GenericPopUpLayer;
class ShopLayer;

// The hub: the animated title, the "play" signpost that leads to the campaign map, the smaller
// signpost that opens the daily reward calendar (badged while a reward waits), a hidden rate-us
// area under it and three buttons along the bottom (shop, social page, store page).
//
// At most one overlay is normally open over it: the reward calendar, the shop or the quit
// question. The back key closes them in that order, or asks "Really Quit ?" when none is open.
// The menu ignores touches for its first 0.2 s, while the buttons slide in.
class HomeLayer : public engine::LayerColor {
public:
    // Tags of the chain the reward calendar follows to hide the badge after a claim.
    static constexpr int kMainMenuTag = 2015;
    static constexpr int kRewardButtonTag = 2014;
    static constexpr int kRewardBadgeTag = 2013;
    // Seconds between two checks of the reward badge.
    static constexpr float kBadgeCheckInterval = 2.0f;

    // A scene holding the layer, sized to the visible area and placed at its origin.
    static engine::Scene* createScene(GameSession& session);
    static HomeLayer* create(GameSession& session);
    bool init() override;

    void initializeComponents();
    void createComponents();

    // --- callbacks ---
    // The play signpost: the first call plays its press, which calls again to open the map; a tap
    // during the press opens the map at once.
    void openLevelScene(engine::Node* sender);
    void openRewardLayer(engine::Node* sender);
    void openShopLayer(engine::Node* sender);
    void openFacebookLink(engine::Node* sender);
    void openRateUsLink(engine::Node* sender);
    // Shows the badge once a day has passed since the last claim, or when nothing was ever claimed.
    void checkNotification(float dt);
    void showVersionAnimation(float dt);
    void enableTouchOnMenuAfterInitialAnimations(float dt);
    void makeAndShowQuitPopup();
    // Okay quits; Cancel and the close cross close the question.
    void quitPopUpBtnClicked(engine::Node* button);
    void closeQuitPopup();
    void closeApplication();
    void onKeyBackClicked() override;

    // --- for hosts and tests ---
    engine::Sprite* getRewardBadge() const { return rewardBadge; }
    engine::Menu* getMainMenu() const { return mainMenu; }
    // The overlays while they are open over this screen, else null.
    GameRewardLayer* getRewardLayer() const;
    ShopLayer* getShopLayer() const;
    GenericPopUpLayer* getQuitPopup() const;

protected:
    explicit HomeLayer(GameSession& session);
    ~HomeLayer() override;

private:
    // An overlay that is no longer a child of this layer is forgotten.
    void forgetClosedOverlays();

    engine::Sprite* rewardBadge = nullptr;       // tag 2013 on the reward button, hidden until a reward waits
    engine::KeyValueStore* profile = nullptr;    // the player profile
    engine::RefPtr<GenericPopUpLayer> quitPopup; // the quit question while shown
    engine::SkeletonNode* playSignpost = nullptr;   // "play_rod", pressed on the way to the map
    engine::SkeletonNode* rewardSignpost = nullptr; // "small_rod" under the reward button
    engine::SkeletonNode* title = nullptr;          // the falling, then standing title
    engine::RefPtr<ShopLayer> shopLayer;            // the shop while open
    engine::RefPtr<GameRewardLayer> rewardLayer;    // the reward calendar while open
    engine::Menu* mainMenu = nullptr;               // tag 2015, every button of the screen
    bool inTransition = false;                      // the play signpost's press is running
    GameSession& session;                           // the launch's, owned by the application delegate
};

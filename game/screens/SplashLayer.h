#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
} // namespace engine

struct GameSession;

// The first screen of every launch: the maker's loading animation on white for 17 s, then the
// install is registered with the cross-promotion ad service and the player goes on, to the
// first-run tutorial battle while the profile says the tutorial has never been shown
// ("is_tutorial_show" false; a missing key counts as shown), otherwise to the home screen.
class SplashLayer : public engine::LayerColor {
public:
    // Seconds from the start of the animation to the registration, and from it to the route.
    static constexpr float kAnimationSeconds = 15.0f;
    static constexpr float kRegisterSeconds = 2.0f;

    // A scene holding the layer, sized to the visible area and placed at its origin.
    static engine::Scene* createScene(GameSession& session);
    static SplashLayer* create(GameSession& session);
    // Opaque white; starts the one sequence animation → wait → register → wait → route.
    bool init() override;

    // The maker's logo, played once in the middle of the screen.
    void loadingQuendralAnimation();
    void registerOnVistrel();
    // The route: the tutorial battle (the session's isTutorial set, "HELP_START" logged) or home.
    void removeSplashScene();

protected:
    explicit SplashLayer(GameSession& session);

private:
    GameSession& session; // the launch's, owned by the application delegate
};

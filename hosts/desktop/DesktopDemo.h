#pragma once

namespace engine {
class Scene;
}

// An engine-only scene that exercises everything the desktop renderer draws: pictures stretched,
// rotated, tinted and fading, colour layers, labels with a box, shadow and outline, bar and radial
// progress bars, a nine-slice panel holding a clipped scroll view, and walking skeletons. Shown
// with `--demo`; laid out from the director's visible size like the game's screens.
class DesktopDemo {
public:
    DesktopDemo() = delete;

    // The asset search paths the demo's names rely on (the game sets the same at launch).
    static void setSearchPaths();
    // The scene for the current director.
    static engine::Scene* createScene();
};

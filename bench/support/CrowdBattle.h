#pragma once

#include "engine/base/RefPtr.h"
#include "hosts/headless/Autopilot.h"

#include <cstddef>
#include <memory>
#include <vector>

class Arrow;
class BattleSession;
class CrowdAssets;
class GamePlayLayer;

// One battle of the heaviest day (crowded k-fold), played by the autopilot frame by frame, on the
// profile the autopilot's own campaign reaches that day with (DayProfile). With a crowd of k every
// spear the autopilot throws is joined by k - 1 more fanned 1.5 degrees about it, so units and
// arrows both grow k-fold.
class CrowdBattle {
public:
    struct Setup {
        bool drawLists = true;   // frames produce draw lists
        float frameWidth = 1136; // the surface's pixel size (the launch picks the design size)
        float frameHeight = 640;
    };

    CrowdBattle(int day, int copies, const CrowdAssets& assets);
    CrowdBattle(int day, int copies, const CrowdAssets& assets, const Setup& setup);
    ~CrowdBattle();
    CrowdBattle(const CrowdBattle&) = delete;
    CrowdBattle& operator=(const CrowdBattle&) = delete;

    // The battle was built and is neither over nor out of time. Until the first step its loading
    // panel is up with START ready.
    bool running() const;
    // One frame: START pressed before the first, the autopilot's taps first (untimed), then the
    // frame itself, then the extra spears of the crowd (untimed). The frame's microseconds.
    double step();

    GamePlayLayer& battle();
    BattleSession& session() { return *sessionPtr; }
    // Units, spears and enemy projectiles on the field now, as the battle's snapshot lists them.
    struct Census {
        size_t units = 0;
        size_t spears = 0;
        size_t projectiles = 0;
    };
    Census census();

private:
    void addSpears(GamePlayLayer& b);

    int copies;
    Autopilot pilot;
    std::unique_ptr<BattleSession> sessionPtr;
    bool started = false;                    // the battle was built and its START became tappable
    bool startPressed = false;               // the first step pressed it
    std::vector<engine::RefPtr<Arrow>> seen; // spears already joined by their companions
};

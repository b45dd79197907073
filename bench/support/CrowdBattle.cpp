/*
 * Runs one battle on a private copy of the day's profile and thickens the autopilot's fire to
 * match the enlarged crowd. The constructor copies the profile, points the session at the scratch
 * folder and opens it; each step then lets the autopilot act, advances the host one frame under
 * the clock and adds companion spears afterwards. The list of spears already handled carries over
 * between steps, so each thrown spear is multiplied once.
 */
#include "bench/support/CrowdBattle.h"

#include "bench/support/CrowdAssets.h"
#include "bench/support/DayProfile.h"
#include "engine/base/Array.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/Arrow.h"
#include "game/battle/BattleSnapshot.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/TavrokLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

CrowdBattle::CrowdBattle(int day, int copies, const CrowdAssets& assets)
    : CrowdBattle(day, copies, assets, Setup{}) {}

CrowdBattle::CrowdBattle(int day, int crowd, const CrowdAssets& assets, const Setup& setup)
    : copies(crowd), pilot(1) {
    BattleOptions options;
    options.level = day;
    options.drawFrames = setup.drawLists;
    options.frameWidth = setup.frameWidth;
    options.frameHeight = setup.frameHeight;
    options.clockSeconds = 1.7e9 + 86400;
    options.extraAssetDirs.push_back(assets.dir);
    std::error_code ignored;
    // Overwriting matters when several battles share one CrowdAssets: each starts from the profile
    // as it was before the day, not from what the last battle left in the file.
    std::filesystem::copy_file(DayProfile::before(day), assets.profile,
                               std::filesystem::copy_options::overwrite_existing, ignored);
    options.profilePath = assets.profile;
    sessionPtr = std::make_unique<BattleSession>(options);
    std::string error;
    started = sessionPtr->open(error) == BattleSession::StartResult::Started;
    if (!started) {
        std::fprintf(stderr, "CrowdBattle: the battle did not start: %s\n", error.c_str());
    }
}

CrowdBattle::~CrowdBattle() = default;

bool CrowdBattle::running() const {
    // The started test comes first, so a session that failed to open is not asked for its clock.
    return started && !sessionPtr->hasEnded() && sessionPtr->battleSeconds() < sessionPtr->timeLimit();
}

double CrowdBattle::step() {
    using Clock = std::chrono::steady_clock;
    if (!startPressed) {
        sessionPtr->pressStart();
        startPressed = true;
    }
    GamePlayLayer& b = battle();
    pilot.beforeFrame(sessionPtr->host(), b);
    const auto t0 = Clock::now();
    sessionPtr->host().stepFrame();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (copies > 1) {
        addSpears(b);
    }
    return us;
}

GamePlayLayer& CrowdBattle::battle() {
    return *sessionPtr->battle();
}

CrowdBattle::Census CrowdBattle::census() {
    const BattleSnapshot view = battle().snapshot();
    return Census{view.units.size(), view.spears.size(), view.projectiles.size()};
}

void CrowdBattle::addSpears(GamePlayLayer& b) {
    // A count of 1 means only this list still holds the arrow, so it has left the field. Holding a
    // reference until then keeps its address from being reused by a new arrow, which the pointer
    // comparison below would take for one already handled.
    seen.erase(
        std::remove_if(seen.begin(), seen.end(),
                       [](const engine::RefPtr<Arrow>& arrow) { return arrow->getReferenceCount() == 1; }),
        seen.end());
    // New arrows are gathered before any is fired, because firing appends to the array this loop
    // walks.
    std::vector<Arrow*> fresh;
    for (engine::Ref* object : *b.getState().arrows.get()) {
        auto* arrow = static_cast<Arrow*>(object);
        if (std::none_of(seen.begin(), seen.end(),
                         [arrow](const engine::RefPtr<Arrow>& s) { return s.get() == arrow; })) {
            fresh.push_back(arrow);
        }
    }
    const engine::Vec2 from = b.getState().archer->getPosition();
    for (Arrow* arrow : fresh) {
        seen.emplace_back(arrow);
        const float degrees = -arrow->getRotation();
        for (int i = 1; i < copies; ++i) {
            // Integer division pairs the companions on either side of the thrown spear: i = 1, 2,
            // 3, 4 gives +1.5, -1.5, +3, -3 degrees, and a crowd of 16 ends at +12.
            const float offset = 1.5f * static_cast<float>((i + 1) / 2) * (i % 2 == 1 ? 1.0f : -1.0f);
            const float radians = (degrees + offset) * 3.14159265f / 180.0f;
            b.getShots().fireArrow(arrow->getType(), from,
                                   from + engine::Vec2(std::cos(radians), std::sin(radians)) * 100.0f);
            // The companion just fired is the last in the array; marking it now stops the next
            // step from multiplying it again.
            seen.emplace_back(b.getState().arrows.get()->at<Arrow>(b.getState().arrows.get()->count() - 1));
        }
    }
}

#pragma once

#include "engine/base/Json.h"
#include "engine/base/Vec2.h"
#include "hosts/headless/PlayerModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HeadlessHost;
struct BattleSnapshot;

// How a campaign run is set up.
struct CampaignOptions {
    uint64_t seed = 1;                       // the autopilot's own choices
    PlayerModel::Skill skill = PlayerModel::Skill::Expert; // the kind of player it plays as
    std::vector<std::string> extraAssetDirs; // searched first (a tuned "levels.txt")
    int firstDay = 1;                        // the days played, in order
    int lastDay = 15;
    int maxAttempts = 5;         // attempts a day before the run gives up
    double clockSeconds = 1.7e9; // the Java side's clock at the first launch
    float frameWidth = 1136;     // surface size in pixels
    float frameHeight = 640;
    std::string profilePath; // empty: a fresh install in memory; else go on from it
    bool trace = false;      // a progress line for every second of every battle
    bool drawFrames = false; // frames produce draw lists (nothing shows them here)
    // The results screen is left only once its gold and gems have counted up (the demo's picture
    // of it shows the totals); otherwise a second after it opens, as the campaign always has.
    bool waitForCountUp = false;
    // Given the game's host as soon as it exists, before the game launches: a watcher sets its
    // observers here.
    std::function<void(HeadlessHost&)> onHostReady;
    // Told of each entry of the report as soon as it is made: ("tutorial", its entry), then
    // ("day", the entry of each day played).
    std::function<void(const std::string& part, const engine::JsonValue& entry)> onEntry;
    std::string bridgeLogPath; // every call to the Java side as JSON lines; "" for none
};

// Plays the game from a fresh install the way a player does, with the autopilot's taps: the
// splash, the tutorial battle played through its prompts, the home screen with
// its daily reward, then day after day the map (its daily tasks claimed when they pop up), the war
// preparation screen (AutopilotShopper), the battle (Autopilot) and the results screen, replaying a
// lost day up to the attempt limit. Time runs in fixed frames from a fixed clock, and the game's
// random numbers are never seeded, so a run depends only on the assets and the seed.
//
// The report: {"seed": N, "tutorial": {...}, "days": [...]}. The tutorial's entry has "result"
// ("done" once it ended on the home screen), the "prompts" in the order they came, the "taps" it
// took, its "seconds" and the "fireheadsLeft" in the profile after it (or "skipped" for a profile
// that finished it before). For each day played: "day", "result" of the last attempt, "attempts", what the day sends ("spawnEntries", "gameTime", "kinds" and
// "enemyHealth", the health of every unit that came, shields included), the winning attempt's
// "endedBy", "elapsedSeconds", "killed", "battleGold", "battleGems", "wallHealth", "archerHealth"
// (and "wallMaxHealth", "archerMaxHealth"), "bought" (everything the shopper did that day) and
// "totalGold" / "totalGems" after the day, "goldAtPreparation" / "gemsAtPreparation" as its
// preparation screen first opened and, on a day a life saver was used, "reviveSeconds": the battle
// seconds each one bought, from its use to the wall's next fall or the battle's end. A run that cannot go on (a day lost at every attempt, a
// screen that never came) says why in "stoppedBecause".
class CampaignRunner {
public:
    // A line of progress: "day 3 attempt 1: win by kills after 66 s".
    using Progress = std::function<void(const std::string&)>;

    explicit CampaignRunner(CampaignOptions options, Progress progress = nullptr);
    ~CampaignRunner();
    CampaignRunner(const CampaignRunner&) = delete;
    CampaignRunner& operator=(const CampaignRunner&) = delete;

    // Plays the whole run and returns the report.
    engine::JsonValue run();
    // True when every day played was won.
    bool allWon() const { return wonAll; }
    // Simulated seconds of game time the run took (every frame stepped).
    double simulatedSeconds() const;

    HeadlessHost* host() { return hostPtr.get(); }

private:
    // The tutorial battle, played through its prompts as a player reads them: START on the
    // greeting and the farewell, the Firehead icon and the lock when the guide names them, and
    // taps on the footman otherwise. A profile that finished it goes home instead (skipped).
    engine::JsonValue playTutorial();
    // The tutorial prompt up now (0 the greeting .. 7 the farewell), or -1 with none.
    static int tutorialPrompt(const BattleSnapshot& battle);
    // The centre of a living footman fully walked on, in the battle layer's space.
    std::optional<engine::Vec2> footmanInSight(const BattleSnapshot& battle);
    // Home: the daily reward when it is offered, then the play signpost to the map.
    bool leaveHome();
    // On the map: the daily tasks when they pop up, then the day's button to the preparation.
    bool openDay(int day);
    void claimDailyTasks();
    // One attempt of the day from the preparation screen: shopping, the battle, the results.
    engine::JsonValue playAttempt(int day, int attempt, std::vector<std::string>& bought);
    // The results screen back to the map (the rate-us popup accepted when it comes).
    bool leaveResults();
    // Steps frames until the running scene holds a layer of the class, or the time passes.
    template <class Layer> Layer* waitForScreen(double seconds);
    template <class Layer> Layer* screen();
    void say(const std::string& line);
    void fail(const std::string& why);

    CampaignOptions options;               // as given
    Progress progress;                     // where progress lines go
    std::unique_ptr<HeadlessHost> hostPtr; // the game
    std::string stopped;                   // why the run stopped early, "" while it goes on
    bool wonAll = false;                   // every day played was won
};

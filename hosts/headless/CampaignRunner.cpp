/*
 * Plays days of the game on a headless host by tapping what is on screen: the tutorial, the home
 * screen, then for a day the map, the preparation, the battle and the results. run() drives the
 * steps; they find their screen in the running scene, tap, advance simulated time and wait for the
 * next screen, so a step relies on the one before having left the right screen up. A step that
 * cannot go on calls fail(), which fills the shared reason in stopped, and run() gives up on it.
 * What the days yielded is gathered into JSON entries for the report.
 */
#include "hosts/headless/CampaignRunner.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/BattleSnapshot.h"
#include "game/battle/BattleTips.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/ItemStats.h"
#include "game/battle/SpearKinds.h"
#include "game/screens/DailyTaskLayer.h"
#include "game/screens/GameRewardLayer.h"
#include "game/screens/GameWinLoseLayer.h"
#include "game/screens/HomeLayer.h"
#include "game/screens/MapLayer.h"
#include "game/screens/PrepareForWarLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/TouchDisableLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/Autopilot.h"
#include "hosts/headless/AutopilotShopper.h"
#include "hosts/headless/ScreenButtons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

constexpr double kStep = engine::Director::kFrameStep;
// Seconds a screen may take to come after the tap that asks for it.
constexpr double kScreenWait = 5;
constexpr double kCountUpStep = 0.1; // how often a wait for the results' count-up looks again
// The splash runs 17 s before it routes the player on.
constexpr double kSplashWait = 25;
// Seconds the tutorial may take: three footmen, each walking in from the right, a second try for
// each that comes too close, and the prompts between.
constexpr double kTutorialWait = 300;
// Battle seconds allowed beyond the day's game time (a life saver offer, the end's pause).
constexpr double kBattleMargin = 60;

// A value other than 1 counts as a loss, which makes run() replay the day while attempts are left.
std::string resultOf(int isGameOver) {
    return isGameOver == 1 ? "win" : "loss";
}

std::string endedByOf(BattleOutcome outcome) {
    switch (outcome) {
    case BattleOutcome::WonByTime:
        return "time";
    case BattleOutcome::WonByKills:
        return "kills";
    case BattleOutcome::LostByArcher:
        return "archer";
    case BattleOutcome::LostByWall:
        return "wall";
    default:
        return "";
    }
}

// One second of a battle: the wall, the archer, each unit on the field and the shots so far.
std::string traceLine(int day, const BattleSnapshot& battle, const AutopilotStats& stats) {
    char head[160];
    std::snprintf(head, sizeof head, "  day %d, %d s: wall %d/%d, archer %d/%d, killed %d;", day, battle.elapsedSeconds,
                  battle.wallHealth, battle.wallMaxHealth, battle.archerHealth, battle.archerMaxHealth, battle.killed);
    std::string line = head;
    for (const BattleSnapshot::Unit& unit : battle.units) {
        // Writes kind@lane:health, so a unit in lane 2 with 30 health ends in @2:30, and a frost
        // giant with a shield of 10 in @2:30+10. A unit both frozen and attacking shows as frozen.
        line += std::string(" ") + EnemyKinds::scriptName(unit.kind) + "@" + std::to_string(unit.lane) + ":" +
                std::to_string(unit.health);
        if (unit.kind == EnemyKinds::FROST_GIANT) {
            line += "+" + std::to_string(unit.shield);
        }
        line += unit.frozen ? "(frozen)" : unit.attacking ? "(attacking)" : "";
    }
    char tail[160];
    std::snprintf(tail, sizeof tail,
                  "; shots tridents %d fire %d ice %d bombs %d normal %d (%d at projectiles)",
                  stats.shots[ItemStats::TRIDENT_ARROW], stats.shots[ItemStats::FIRE_ARROW],
                  stats.shots[ItemStats::ICE_ARROW], stats.shots[ItemStats::BOMB_ARROW],
                  stats.shots[ItemStats::NORMAL_ARROW], stats.projectileShots);
    return line + tail;
}

} // namespace

CampaignRunner::CampaignRunner(CampaignOptions settings, Progress sink)
    : options(std::move(settings)), progress(std::move(sink)) {}

CampaignRunner::~CampaignRunner() = default;

// Counts the frames of the host, so the splash, menus and waits are in it as well as the battles.
// Before run() has made a host it is 0.
double CampaignRunner::simulatedSeconds() const {
    return hostPtr ? static_cast<double>(hostPtr->director().getTotalFrames()) * kStep : 0;
}

void CampaignRunner::say(const std::string& line) {
    if (progress) {
        progress(line);
    }
}

// Keeps the first reason; a later call changes nothing, so a follow-up failure cannot hide the
// cause. The text must not be empty, because a filled stopped is the signal on which run() gives
// up.
void CampaignRunner::fail(const std::string& why) {
    if (stopped.empty()) {
        stopped = why;
        say("stopped: " + why);
    }
}

// Looks at the direct children of the running scene, not deeper, and returns the first of the
// asked type or of one derived from it. The pointer is borrowed from the scene, so look the layer
// up again after a change of screen.
template <class Layer> Layer* CampaignRunner::screen() {
    engine::Scene* scene = hostPtr->director().getRunningScene();
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<Layer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

// Steps the host until the screen is there or the simulated seconds are used up, then looks once
// more, so running out of time gives null. The caller decides whether that is a failure.
template <class Layer> Layer* CampaignRunner::waitForScreen(double seconds) {
    hostPtr->runUntil([this] { return screen<Layer>() != nullptr; }, seconds);
    return screen<Layer>();
}

// Plays the tutorial, leaves home and works through the days in order. The next day is entered
// only while wonAll holds, so a day lost at its last attempt ends the campaign. The report still
// comes back, with the entries gathered so far.
engine::JsonValue CampaignRunner::run() {
    engine::AutoreleasePool pool;
    HeadlessOptions hostOptions;
    hostOptions.frameWidth = options.frameWidth;
    hostOptions.frameHeight = options.frameHeight;
    hostOptions.extraAssetDirs = options.extraAssetDirs;
    hostOptions.clockSeconds = options.clockSeconds;
    hostOptions.profilePath = options.profilePath;
    hostOptions.drawFrames = options.drawFrames;
    hostOptions.bridgeLogPath = options.bridgeLogPath;
    hostPtr = std::make_unique<HeadlessHost>(hostOptions);
    if (hostPtr->profile().isHeldElsewhere()) {
        // A second writer would lose one side's progress: nothing is played.
        wonAll = false;
        engine::JsonValue refused = engine::JsonValue::makeObject();
        refused.set("seed", static_cast<double>(options.seed));
        refused.set("days", engine::JsonValue::makeArray());
        refused.set("stoppedBecause", hostPtr->profile().lastError());
        say("campaign: " + hostPtr->profile().lastError() + "; nothing was played");
        return refused;
    }
    if (options.onHostReady) {
        options.onHostReady(*hostPtr);
    }
    hostPtr->launchGame();
    hostPtr->stepFrame();

    engine::JsonValue report = engine::JsonValue::makeObject();
    report.set("seed", static_cast<double>(options.seed));
    report.set("tutorial", playTutorial());
    if (options.onEntry) {
        options.onEntry("tutorial", report["tutorial"]);
    }
    engine::JsonValue days = engine::JsonValue::makeArray();
    // The order matters: after a failed tutorial there is no home screen to leave, so leaveHome()
    // is not tried.
    wonAll = stopped.empty() && leaveHome();
    for (int day = options.firstDay; wonAll && day <= options.lastDay; ++day) {
        engine::JsonValue entry = engine::JsonValue::makeObject();
        entry.set("day", day);
        std::vector<std::string> bought;
        engine::JsonValue revives = engine::JsonValue::makeArray();
        engine::JsonValue last;
        int attempt = 0;
        // Starts as a loss, so a day that could not even be opened is handled as lost after the
        // loop.
        std::string result = "loss";
        while (attempt < options.maxAttempts && result != "win" && stopped.empty()) {
            ++attempt;
            if (!openDay(day)) {
                break;
            }
            if (attempt == 1) {
                // What the player has as the day's preparation screen opens.
                entry.set("goldAtPreparation", hostPtr->profile().getIntegerForKey("total_gold"));
                entry.set("gemsAtPreparation", hostPtr->profile().getIntegerForKey("total_gems"));
            }
            last = playAttempt(day, attempt, bought);
            if (!stopped.empty()) {
                break;
            }
            // Lost attempts add theirs too, so the day's list can hold more than the winning
            // battle's.
            for (const engine::JsonValue& seconds : last["reviveSeconds"].elements()) {
                revives.append(seconds);
            }
            result = last["result"].asString();
            say("day " + std::to_string(day) + " attempt " + std::to_string(attempt) + ": " + result +
                " by " + last["endedBy"].asString() + " after " +
                std::to_string(static_cast<int>(last["elapsedSeconds"].asNumber())) + " s");
            if (!leaveResults()) {
                break;
            }
        }
        // Still unset when no attempt got past opening the day: one found locked at its first
        // attempt is entered with result "none" and attempts 1.
        entry.set("result", last.isObject() ? last["result"].asString() : "none");
        entry.set("attempts", attempt);
        for (const char* key : {"spawnEntries", "gameTime", "enemyHealth", "kinds"}) {
            entry.set(key, last[key]);
        }
        if (result == "win") {
            for (const char* key : {"endedBy", "elapsedSeconds", "killed", "battleGold", "battleGems",
                                    "wallHealth", "wallMaxHealth", "archerHealth", "archerMaxHealth"}) {
                entry.set(key, last[key]);
            }
        }
        engine::JsonValue boughtList = engine::JsonValue::makeArray();
        for (const std::string& line : bought) {
            boughtList.append(line);
        }
        entry.set("bought", boughtList);
        if (revives.size() > 0) {
            entry.set("reviveSeconds", revives);
        }
        entry.set("totalGold", hostPtr->profile().getIntegerForKey("total_gold"));
        entry.set("totalGems", hostPtr->profile().getIntegerForKey("total_gems"));
        days.append(entry);
        if (options.onEntry) {
            options.onEntry("day", entry);
        }
        if (result != "win") {
            wonAll = false;
            // Passing stopped back changes nothing, as fail() keeps the first reason; a day that
            // merely ran out of attempts gets a reason of its own.
            fail(stopped.empty() ? "day " + std::to_string(day) + " was lost at every attempt" : stopped);
        }
    }
    report.set("days", days);
    if (!stopped.empty()) {
        report.set("stoppedBecause", stopped);
    }
    return report;
}

// Returns early with skipped set when the home screen comes up first. Otherwise it plays frame by
// frame: read the battle, find the prompt that is up, tap what it asks for or shoot, step. It ends
// on the home screen or when kTutorialWait is used up, which counts as a failure.
engine::JsonValue CampaignRunner::playTutorial() {
    engine::JsonValue out = engine::JsonValue::makeObject();
    // A fresh install goes from the splash into the tutorial battle; a profile that finished it
    // goes home.
    hostPtr->runUntil([this] { return screen<GamePlayLayer>() || screen<HomeLayer>(); }, kSplashWait);
    if (!screen<GamePlayLayer>()) {
        if (!screen<HomeLayer>()) {
            fail("neither the tutorial nor the home screen came after the splash");
        }
        out.set("skipped", true);
        return out;
    }
    const double began = hostPtr->director().getGameTime();
    std::vector<int> prompts; // each prompt as it came up
    int taps = 0;
    double busyUntil = 0; // a button's press plays out before the next tap
    double nextShot = 0;  // taps at the footman half a second apart, as a player keeps tapping
    while (hostPtr->director().getGameTime() - began < kTutorialWait) {
        if (screen<HomeLayer>()) {
            break;
        }
        GamePlayLayer* layer = screen<GamePlayLayer>();
        const double now = hostPtr->director().getGameTime();
        if (!layer || now < busyUntil) {
            hostPtr->stepFrame();
            continue;
        }
        const BattleSnapshot view = layer->snapshot();
        const int prompt = tutorialPrompt(view);
        // A prompt is noted when it differs from the last one noted: 3, 4, 3 is listed in full,
        // while a 3 that vanishes and returns with no other between is listed once.
        if (prompt >= 0 && (prompts.empty() || prompts.back() != prompt)) {
            prompts.push_back(prompt);
            say("tutorial: prompt " + std::to_string(prompt));
        }
        // What the prompt up asks for; with none, or one that says to fire, the footman is shot.
        const BattleSnapshot::Button* button = nullptr;
        // A tap goes to where the button stands at that moment, so one still sliding in is left
        // until it rests.
        const bool startReady = view.start.node && !view.start.moving && view.start.shown;
        if ((prompt == 0 || prompt == BattleTips::kTutorialPromptCount - 1) && startReady) {
            button = &view.start;
        } else if (prompt == 3 || prompt == 5) {
            button = view.spearIcon(ItemStats::FIRE_ARROW);
        } else if (prompt == 6 && view.lock.node) {
            button = &view.lock;
        }
        // A button that is asked for but not shown yet holds back the shooting as well: the frame
        // passes with no tap.
        if (button) {
            if (button->shown) {
                hostPtr->tapNode(button->node);
                ++taps;
                busyUntil = now + 0.3;
            }
        } else if (prompt != 0 && prompt != BattleTips::kTutorialPromptCount - 1 && now >= nextShot) {
            if (const std::optional<engine::Vec2> at = footmanInSight(view)) {
                hostPtr->tapAt(layer->convertToWorldSpace(*at));
                ++taps;
                nextShot = now + 0.5;
            }
        }
        hostPtr->stepFrame();
    }
    if (!screen<HomeLayer>()) {
        fail("the tutorial did not end on the home screen");
    }
    engine::JsonValue seen = engine::JsonValue::makeArray();
    for (int prompt : prompts) {
        seen.append(prompt);
    }
    out.set("result", screen<HomeLayer>() ? "done" : "unfinished");
    out.set("prompts", seen);
    out.set("taps", taps);
    out.set("seconds", std::round(hostPtr->director().getGameTime() - began));
    out.set("fireheadsLeft",
            hostPtr->profile().getIntegerForKey(SpearKinds::stockKey(*SpearKinds::find(ItemStats::FIRE_ARROW))));
    say("tutorial: " + out["result"].asString() + " after " + std::to_string(static_cast<int>(out["seconds"].asNumber())) +
        " s");
    return out;
}

// Finds the prompt by comparing the panel's text with the texts of BattleTips, so it follows a
// change of wording made there. Gives -1 when no panel is up or when it shows something else.
int CampaignRunner::tutorialPrompt(const BattleSnapshot& battle) {
    if (!battle.panelUp) {
        return -1;
    }
    for (int n = 0; n < BattleTips::kTutorialPromptCount; ++n) {
        if (battle.panelText == BattleTips::tutorialPrompt(n)) {
            return n;
        }
    }
    return -1;
}

// Takes the first living unit, in the snapshot's order, whose right edge lies within 97 percent of
// the visible width: at a width of 1000 an edge at 960 counts and one at 980 does not. Returns the
// middle of its box, in the box's own coordinates, which the caller converts for the tap.
std::optional<engine::Vec2> CampaignRunner::footmanInSight(const BattleSnapshot& battle) {
    const float width = hostPtr->director().getVisibleSize().width;
    for (const BattleSnapshot::Unit& unit : battle.units) {
        // One still walking on at the right edge is not in sight yet.
        if (unit.box.getMaxX() < 0.97f * width && unit.health > 0) {
            return engine::Vec2(unit.box.getMidX(), unit.box.getMidY());
        }
    }
    return std::nullopt;
}

// The daily reward is optional: a missing badge, calendar or button is passed over. What decides
// the result is whether the map opens after the tap on the signpost.
bool CampaignRunner::leaveHome() {
    HomeLayer* home = screen<HomeLayer>();
    if (!home) {
        fail("not on the home screen");
        return false;
    }
    // The buttons slide in first; then the reward badge shows when a reward waits.
    hostPtr->advanceSeconds(2.5);
    if (home->getRewardBadge() && HeadlessHost::isShown(home->getRewardBadge())) {
        if (engine::MenuItem* reward = ScreenButtons::tagged(*hostPtr, HomeLayer::kRewardButtonTag)) {
            hostPtr->tapNode(reward);
            hostPtr->advanceSeconds(1.0);
            if (GameRewardLayer* calendar = home->getRewardLayer()) {
                if (CustomMenuItemImage* claim = ScreenButtons::labelled(*hostPtr, "Claim", calendar)) {
                    hostPtr->tapNode(claim);
                    hostPtr->advanceSeconds(0.5);
                    say("home: daily reward claimed");
                }
                if (engine::MenuItem* close = ScreenButtons::pictured(*hostPtr, "cross.png", calendar)) {
                    hostPtr->tapNode(close);
                    hostPtr->advanceSeconds(0.5);
                }
            }
        }
    }
    // The play signpost stands in the lower left third.
    const engine::Size visible = hostPtr->director().getVisibleSize();
    // The x is half the visible height as a share of the width: at 1136 by 640 it is 0.28, or 320
    // from the left edge, so the spot keeps its distance from that edge on a wider surface.
    hostPtr->tap(0.5f * visible.height / visible.width, 0.2f);
    if (!waitForScreen<MapLayer>(kScreenWait)) {
        fail("the play signpost did not open the map");
        return false;
    }
    return true;
}

void CampaignRunner::claimDailyTasks() {
    // The map pops its tasks up by itself when one was newly met; bars fill in 1 s, the Claim
    // buttons come 1 s later.
    hostPtr->advanceSeconds(0.5);
    auto found = hostPtr->findByClass("DailyTaskLayer");
    if (found.empty()) {
        return;
    }
    engine::Node* tasks = found.front();
    hostPtr->advanceSeconds(2.2);
    for (int i = 0; i < DailyTaskLayer::kTaskCount; ++i) {
        // Looked up anew each round, since the rows move after a claim and the next button may be
        // another one. With no Claim button left the loop ends early.
        CustomMenuItemImage* claim = ScreenButtons::labelled(*hostPtr, "Claim", tasks);
        if (!claim) {
            break;
        }
        hostPtr->tapNode(claim);
        hostPtr->advanceSeconds(1.8);
        say("map: daily task claimed");
        // A row that rose into place fills its bar again before its button comes.
        hostPtr->advanceSeconds(2.2);
    }
    if (engine::MenuItem* close = ScreenButtons::pictured(*hostPtr, "cross.png", tasks)) {
        hostPtr->tapNode(close);
        hostPtr->advanceSeconds(0.5);
    }
}

// Expects the map to be up or on its way, which leaveHome() and leaveResults() see to. Pages to
// the day's theme, taps the day and returns true with the preparation screen up, where
// playAttempt() starts.
bool CampaignRunner::openDay(int day) {
    MapLayer* map = waitForScreen<MapLayer>(kScreenWait);
    if (!map) {
        fail("the campaign map never came");
        return false;
    }
    claimDailyTasks();
    // The page's buttons slide in over the first second and a half.
    hostPtr->advanceSeconds(1.6);
    // Days and themes count from 1, hence the shift down and up again: with five days a theme, day
    // 5 would be in theme 1 and day 6 in theme 2, at position 1.
    const int theme = (day - 1) / MapLayer::kDaysPerTheme + 1;
    // Turns at most kThemeCount pages, so an arrow that leads nowhere cannot hold the run; the
    // check after the loop reports it.
    for (int pages = 0; pages < MapLayer::kThemeCount && map->getCurrentTheme() != theme; ++pages) {
        const char* arrow = map->getCurrentTheme() < theme ? "map_next.png" : "map_previous.png";
        engine::MenuItem* button = ScreenButtons::pictured(*hostPtr, arrow, map);
        if (!button) {
            break;
        }
        hostPtr->tapNode(button);
        hostPtr->runUntil([map] { return !map->isPageChanging(); }, kScreenWait);
        hostPtr->advanceSeconds(1.2);
    }
    if (map->getCurrentTheme() != theme || !map->getDayMenu()) {
        fail("the map did not page to day " + std::to_string(day));
        return false;
    }
    const int position = (day - 1) % MapLayer::kDaysPerTheme + 1;
    engine::Node* dayButton = map->getDayMenu()->getChildByTag(position);
    auto* item = dynamic_cast<engine::MenuItem*>(dayButton);
    // The cast of a null node gives null, so this one test covers a missing button as well as a
    // disabled one.
    if (!item || !item->isEnabled()) {
        fail("day " + std::to_string(day) + " is locked on the map");
        return false;
    }
    hostPtr->tapNode(item);
    if (!waitForScreen<PrepareForWarLayer>(kScreenWait)) {
        fail("day " + std::to_string(day) + " did not open the war preparation");
        return false;
    }
    hostPtr->advanceSeconds(0.3);
    return true;
}

// Plays one battle from the open preparation screen to the results: shop, continue, then let the
// pilot act and read the battle frame by frame. After a failure it returns an object that lacks
// the result, so the caller must look at stopped before reading it.
engine::JsonValue CampaignRunner::playAttempt(int day, int attempt, std::vector<std::string>& bought) {
    engine::JsonValue out = engine::JsonValue::makeObject();
    const PlayerModel& model = PlayerModel::of(options.skill);
    AutopilotShopper shopper(*hostPtr, model.shopping);
    for (const std::string& line : shopper.shop(day)) {
        bought.push_back(line);
        say("day " + std::to_string(day) + ": " + line);
    }
    for (const std::string& line : shopper.refusals()) {
        say("day " + std::to_string(day) + ": could not " + line);
    }
    PrepareForWarLayer* prepare = screen<PrepareForWarLayer>();
    CustomMenuItemImage* go = prepare ? ScreenButtons::labelled(*hostPtr, "Continue", prepare) : nullptr;
    if (!go) {
        fail("the war preparation has no Continue button");
        return out;
    }
    hostPtr->tapNode(go);
    GamePlayLayer* layer = waitForScreen<GamePlayLayer>(kScreenWait);
    if (!layer) {
        fail("Continue did not open the battle of day " + std::to_string(day));
        return out;
    }
    // Both are held for the rest of the attempt. The battle is read again after the results have
    // replaced it, and the scene is compared by address, which must not pass to a new scene while
    // the loop runs.
    engine::RefPtr<GamePlayLayer> battle(layer);
    engine::RefPtr<engine::Scene> scene(hostPtr->director().getRunningScene());
    // Each attempt plays with choices of its own, so a replayed day is not the same battle again.
    Autopilot pilot(options.seed * 1000003ull + static_cast<uint64_t>(day) * 131ull + static_cast<uint64_t>(attempt),
                    model);
    BattleSnapshot view = battle->snapshot();
    // An upper bound, so a battle that does not end cannot run on for ever: a game time of 60
    // allows 60 + 60 + 30 = 150 simulated seconds, counted in frames.
    const long frames = static_cast<long>((view.gameTime + kBattleMargin + 30) / kStep);
    // Every unit that came onto the field, by its serial, to count its health once.
    std::set<int> arrived;
    int enemyHealth = 0;
    // The battle seconds each life saver bought: from its use to the wall's next fall or the end.
    engine::JsonValue revives = engine::JsonValue::makeArray();
    int saversUsed = 0;
    long reviveFrames = -1; // frames played since the last life saver, -1 when none is counting
    bool reviveAsked = false; // a life saver was tapped and its offer has not closed yet
    // Closes a running count and does nothing when none runs, so it can be called once more after
    // the loop. Rounds to tenths: 12.57 s becomes 12.6.
    auto reviveOver = [&] {
        if (reviveFrames >= 0) {
            revives.append(std::round(static_cast<double>(reviveFrames) * kStep * 10) / 10);
            reviveFrames = -1;
        }
    };
    // Runs on until another scene takes over, not until the snapshot says ended, so what the game
    // still plays after the end is stepped as well.
    for (long i = 0; i < frames && hostPtr->director().getRunningScene() == scene.get(); ++i) {
        // The pilot decides on the snapshot taken after the previous frame; the step comes next,
        // and the snapshot is renewed after it for the counting below.
        pilot.beforeFrame(*hostPtr, *battle, view);
        if (pilot.stats().lifeSaversUsed > saversUsed) {
            saversUsed = pilot.stats().lifeSaversUsed;
            reviveAsked = true;
        }
        hostPtr->stepFrame();
        view = battle->snapshot();
        if (reviveAsked && !view.lifeSaverOffer) {
            reviveAsked = false; // the wall is whole again and the battle goes on
            reviveFrames = 0;
        } else if (reviveFrames >= 0) {
            if (view.lifeSaverOffer || view.ended) {
                reviveOver();
            } else if (!view.paused) {
                ++reviveFrames;
            }
        }
        for (const BattleSnapshot::Unit& unit : view.units) {
            // insert() tells whether the serial is new, so a unit seen in many frames is added
            // once, with the shield it had when first seen.
            if (arrived.insert(unit.serial).second) {
                enemyHealth += unit.maxHealth + unit.shield;
            }
        }
        if (options.trace && i % 60 == 59) {
            say(traceLine(day, view, pilot.stats()));
        }
    }
    // Closes a count that still runs when the scene changed before a snapshot showed the end.
    reviveOver();
    out.set("reviveSeconds", revives);
    if (!waitForScreen<GameWinLoseLayer>(kScreenWait)) {
        fail("the battle of day " + std::to_string(day) + " did not end on the results screen");
        return out;
    }
    const BattleSnapshot ended = battle->snapshot();
    out.set("result", resultOf(hostPtr->session().isGameOver));
    out.set("endedBy", endedByOf(ended.outcome));
    out.set("elapsedSeconds", ended.elapsedSeconds);
    out.set("killed", ended.killed);
    out.set("spawnEntries", ended.spawnTable().names.size());
    out.set("gameTime", ended.gameTime);
    out.set("enemyHealth", enemyHealth);
    engine::JsonValue kinds = engine::JsonValue::makeArray();
    std::vector<std::string> names;
    // Kinds can repeat in the spawn table: the names a, b, a give spawnEntries 3 and the kinds a
    // and b, in the order in which they first appear.
    for (const std::string& name : ended.spawnTable().names) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
            kinds.append(name);
        }
    }
    out.set("kinds", kinds);
    out.set("battleGold", ended.battleGold);
    out.set("battleGems", ended.battleGems);
    out.set("wallHealth", ended.wallHealth);
    out.set("wallMaxHealth", ended.wallMaxHealth);
    out.set("archerHealth", ended.archerHealth);
    out.set("archerMaxHealth", ended.archerMaxHealth);
    return out;
}

// Leaves by the rating offer when there is one, otherwise by Continue. Either way it returns true
// only with the map up, where openDay() begins the next attempt or day.
bool CampaignRunner::leaveResults() {
    GameWinLoseLayer* results = screen<GameWinLoseLayer>();
    if (!results) {
        fail("not on the results screen");
        return false;
    }
    hostPtr->advanceSeconds(1.0);
    if (options.waitForCountUp) {
        // Gives up after kScreenWait, so a count-up that does not end cannot hold the run; the
        // step then goes on without a failure.
        for (double waited = 0; results->isCountingUp() && waited < kScreenWait; waited += kCountUpStep) {
            hostPtr->advanceSeconds(kCountUpStep);
        }
    }
    // A player who enjoys the game agrees to rate it; that leaves for the map at once.
    if (TouchDisableLayer* rateUs = results->getRateUsLayer()) {
        if (engine::MenuItem* sure =
                ScreenButtons::tagged(*hostPtr, GameWinLoseLayer::kRateUsSureTag, rateUs)) {
            hostPtr->tapNode(sure);
            if (waitForScreen<MapLayer>(kScreenWait)) {
                say("results: rated the game");
                return true;
            }
        }
    }
    // Also reached when the rating button is missing or did not lead to the map, so Continue is
    // the second way out.
    engine::MenuItem* next = ScreenButtons::tagged(*hostPtr, GameWinLoseLayer::kContinueTag, results);
    if (!next) {
        fail("the results screen has no Continue button");
        return false;
    }
    hostPtr->tapNode(next);
    if (!waitForScreen<MapLayer>(kScreenWait)) {
        fail("Continue did not lead back to the map");
        return false;
    }
    return true;
}

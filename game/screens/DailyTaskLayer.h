#pragma once

#include "engine/scene/LayerColor.h"
#include "game/shell/CountingLabel.h"

#include <cstdint>
#include <string>

namespace engine {
class KeyValueStore;
class Node;
} // namespace engine

struct GameSession;

class ClipLayer;
class CustomProgressTimer;
class TouchDisableLayer;

// The daily tasks: five small goals that renew every 24 hours, each paying gold once met and
// claimed. The layer lists the tasks with a progress bar each; a met task shows a Claim button
// from the moment the layer opens, and the first two claims of a day slide their row away so that
// the tasks below move up; from the third claim on the row stays and gets a tick. The player's
// gold shows on the board and counts up with each claim.
//
// The task day lives in the profile: "DAILY_TASK_TIME" (the Java side's seconds clock at the start
// of the day), the five counters the game raises, the status keys that pop the layer up once per
// task and day, and "DAILY_TASK_COLLECTED_NUMBERS" (",3,5" after claiming tasks 3 then 5). The
// campaign map runs the day check (checkTaskDay) each time it opens and shows the layer over
// itself when a task has been newly met. The layer is rebuilt from the profile every time.
class DailyTaskLayer : public engine::LayerColor {
public:
    static constexpr int kTaskCount = 5;
    // Task rows are tagged kRowTagBase + task; bars and Claim buttons with the task number.
    static constexpr int kRowTagBase = 200;
    // The board picture's frame, as a share of its smaller side.
    static constexpr float kFrameShare = 0.045f;

    // One task: its text, the profile counter that measures it, the count that meets it, its gold.
    struct Task {
        const char* text;
        const char* counterKey;
        int goal;
        int gold;
    };
    // Task 1 … 5.
    static const Task& taskAt(int task);

    // The map's daily check: starts a new task day unless 1 … 1439 whole minutes have passed since
    // "DAILY_TASK_TIME" (clearing the claims, counters and status keys), then marks every task
    // newly met today. True when one was: the map then shows the layer.
    static bool checkTaskDay(engine::KeyValueStore* profile);
    // Whether the task is listed in "DAILY_TASK_COLLECTED_NUMBERS".
    static bool isTaskClaimed(engine::KeyValueStore* profile, int task);

    static DailyTaskLayer* create(GameSession& session);
    bool init() override;
    // Sets the rows' clip to the board's frame where the layer now stands.
    void onEnter() override;

    void createAndPlaceComponent();
    // A task row at place `position` (1 at the top) in the rows container.
    void drawDailyRewardRow(int task, int position, bool visible);
    // Fills the bar (tagged with its task) to the task's progress; a met task then gets its
    // Claim button, or a tick when already claimed. (A task met when the layer opens has them at
    // once, without the fill.)
    void updateDailyTaskProgressBar(engine::Node* bar);
    void addMenuItemAfterCompleteDailyTask(engine::Node* bar);

    // --- button callbacks ---
    void closeDailyTaskLayer(engine::Node* sender);
    // Pays the task's gold at once. A tap on a task already claimed, or on a row that is still
    // moving (sliding out or rising into place), is ignored.
    void clickOnClaimDailyTask(engine::Node* button);

    // --- for hosts and tests ---
    engine::LayerColor* getRowsContainer() const { return rowsContainer; }
    // The row of a task, or null when the task has no row.
    engine::Node* getRow(int task) const;
    int32_t getClaimedCount() const { return claimedCount; }
    // The gold on the board.
    CountingLabel* getGoldLabel() const { return goldLabel; }

protected:
    explicit DailyTaskLayer(GameSession& session);

private:
    // A task's progress in percent (100 and more: met).
    float progressOf(int task) const;

    engine::KeyValueStore* profile = nullptr;    // the player profile
    TouchDisableLayer* touchBlocker = nullptr;   // first child: swallows the map's touches
    engine::LayerColor* rowsContainer = nullptr; // the task rows, on the panel
    ClipLayer* rowsClip = nullptr;               // cuts the rows at the board's frame
    int32_t claimedCount = 0;                    // tasks claimed today, this layer's claims included
    CountingLabel* goldLabel = nullptr;          // "total_gold", on the board
    GameSession& session;                        // the launch's, owned by the application delegate
};

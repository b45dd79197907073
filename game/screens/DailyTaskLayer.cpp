/*
 * Shows the board of daily tasks over a dimmed screen, with a progress bar, a Claim button or a
 * tick for each row, and pays gold for a claim. Everything that lasts is in the profile: the
 * counters, the start of the day, the status of each task and the list of claimed tasks.
 * checkTaskDay starts a new day and reports newly met tasks; the board does not call it but shows
 * the profile as it finds it. Opening the board draws the rows, a met task gets its button through
 * addMenuItemAfterCompleteDailyTask, and clickOnClaimDailyTask records the claim, pays it and
 * moves the rows.
 */
#include "game/screens/DailyTaskLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/ClipLayer.h"
#include "game/shell/CountingLabel.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/CustomProgressTimer.h"
#include "game/shell/GameSession.h"
#include "game/shell/Labels.h"
#include "game/shell/ProfileKeys.h"
#include "game/shell/TextColours.h"
#include "game/shell/TextFit.h"
#include "game/shell/TextHelpers.h"
#include "game/shell/TouchDisableLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using engine::Color3B;
using engine::Vec2;

namespace {

const char* const kFont = "GROBOLD.ttf";
const char* const kButtonSound = "button.mp3";
// Holds the claimed task numbers in the order of the claims, each with a comma before it: claiming
// 3 and then 1 leaves ",3,1". A new day empties it.
const char* const kCollectedKey = "DAILY_TASK_COLLECTED_NUMBERS";
const char* const kDayStartKey = "DAILY_TASK_TIME";
// One key per task is built from this prefix. It holds 1 once checkTaskDay has reported the task
// as met, and 0 from the start of a new day.
const char* const kStatusPrefix = "DAILY_TASK_COMPLETE_STATUS";
// A task day lasts while fewer than this many whole minutes have passed since it began.
constexpr long long kMinutesPerDay = 1440;

// Each entry is the row's text, the profile key of its counter, the goal and the gold paid. Task
// numbers start at 1, so task 1 is at index 0. The numbers are stored in the profile and written
// out in progressOf (1) and clickOnClaimDailyTask (4 and 5), so reordering or adding tasks means
// changing those places too.
const DailyTaskLayer::Task kTasks[DailyTaskLayer::kTaskCount] = {
    {"Kill 15 enemy units", "ENEMY_KILL_COUNT_IN_A_DAY", 15, 1000},
    {"Clear 1 new level", "UNLOCK_LEVEL_COUNT_DAILY", 1, 1500},
    {"Perform upgrade", "PERFORM_ANY_UPGRADE_DAILY", 1, 2000},
    {"Upgrade hero", "UPGRADE_ANY_HERO_DAILY", 1, 2500},
    {"Kill enemy general", "KILL_ENEMY_GENERAL_DAILY", 1, 3000},
};

bool isTask(int task) {
    return task >= 1 && task <= DailyTaskLayer::kTaskCount;
}

// A clock value read from the profile, cut to whole seconds and kept within range.
long long wholeSeconds(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    // The limits keep the value well inside the range of long long, so neither the cast nor a
    // later subtraction from a clock time can overflow. The fraction is dropped towards zero: 12.9
    // gives 12.
    return static_cast<long long>(std::trunc(std::fmax(std::fmin(value, 1e15), -1e15)));
}

// The anchor at the left middle lets the callers give the left edge of the text and the middle of
// the row. A label that could not be made is returned as null, and callers must test for it.
engine::Label* makeRowLabel(const std::string& text, float size, const Vec2& position) {
    engine::Label* label = Labels::make(text, kFont, size, position, Color3B(255, 255, 255), false);
    if (label) {
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setVerticalAlignment(engine::TextVAlignment::Center);
    }
    return label;
}

} // namespace

// Numbers outside 1 to kTaskCount fall back to the first task, so the reference is always valid; a
// caller that must tell a wrong number apart has to test it with isTask first.
const DailyTaskLayer::Task& DailyTaskLayer::taskAt(int task) {
    return kTasks[isTask(task) ? task - 1 : 0];
}

bool DailyTaskLayer::isTaskClaimed(engine::KeyValueStore* profile, int task) {
    if (!profile) {
        return false;
    }
    // Commas are put around both the list and the number so that only a whole number matches. With
    // ",3,1" stored, the text searched is ",,3,1," and task 1 is found as ",1,"; an empty list
    // gives ",," and matches no task.
    const std::string listed = "," + profile->getStringForKey(kCollectedKey) + ",";
    return listed.find("," + std::to_string(task) + ",") != std::string::npos;
}

// Returns true only when this call is the first to see some task's goal reached that day, since
// the status written here makes later calls skip the task. Without a profile nothing is checked
// and the result is false.
bool DailyTaskLayer::checkTaskDay(engine::KeyValueStore* profile) {
    if (!profile) {
        return false;
    }
    int counters[kTaskCount];
    for (int t = 1; t <= kTaskCount; ++t) {
        counters[t - 1] = profile->getIntegerForKey(taskAt(t).counterKey);
    }
    engine::log("Daily Counters :: kills %d, levels %d, upgrades %d, hero upgrades %d, generals %d",
                counters[0], counters[1], counters[2], counters[3], counters[4]);

    const long long now = ActivityCalls::getElapsedTime();
    const long long dayStart = wholeSeconds(profile->getDoubleForKey(kDayStartKey));
    // Whole minutes, with the rest dropped: 86399 seconds give 1439 and the day goes on, 86400
    // give 1440 and a new one begins. The division rounds towards zero, so a clock less than a
    // minute behind the start gives 0 and does not end the day.
    const long long minutes = (now - dayStart) / 60;
    engine::log("Current Time::%lld ### Daily Task Time::%lld", now, dayStart);
    // A new day once 24 hours have passed, or when the clock has gone back behind the day's start.
    // The first minute of a day is still that day: a second map visit within it keeps the progress.
    if (minutes < 0 || minutes >= kMinutesPerDay) {
        profile->setDoubleForKey(kDayStartKey, static_cast<double>(now));
        profile->setStringForKey(kCollectedKey, "");
        for (int t = 1; t <= kTaskCount; ++t) {
            profile->setIntegerForKey(taskAt(t).counterKey, 0);
            profile->setIntegerForKey(ProfileKeys::itemKey(kStatusPrefix, t), 0);
            // The local copy has to be cleared along with the profile; otherwise the loop below
            // would mark tasks as met in the new day from the old day's counts.
            counters[t - 1] = 0;
        }
        engine::log("Time Diff::%lld", minutes);
    }

    bool newlyMet = false;
    for (int t = 1; t <= kTaskCount; ++t) {
        const std::string status = ProfileKeys::itemKey(kStatusPrefix, t);
        if (profile->getIntegerForKey(status) == 1) {
            continue;
        }
        if (counters[t - 1] >= taskAt(t).goal) {
            profile->setIntegerForKey(status, 1);
            newlyMet = true;
        }
    }
    return newlyMet;
}

DailyTaskLayer::DailyTaskLayer(GameSession& session) : session(session) {}

// The layer is handed out autoreleased, so the caller has to add it to a parent to keep it. If
// init fails it is deleted here and the caller gets null.
DailyTaskLayer* DailyTaskLayer::create(GameSession& session) {
    auto* layer = new DailyTaskLayer(session);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DailyTaskLayer::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 150))) {
        return false;
    }
    // The profile has to be set before the components are built: the rows read claims and counters
    // from it, and the gold label follows it. claimedCount starts at 0 because building the rows
    // counts it up.
    profile = engine::Director::current()->getUserDefault();
    claimedCount = 0;
    setTouchEnabled(true);
    createAndPlaceComponent();
    return true;
}

void DailyTaskLayer::onEnter() {
    engine::LayerColor::onEnter();
    // In screen points, known once the layer stands where its opener put it.
    if (rowsClip && rowsContainer && rowsContainer->getParent()) {
        const engine::Size rows = rowsContainer->getContentSize();
        // The container is 0.8 of the panel's height, so dividing by 0.8 gives the panel's full
        // height back, and the frame is a share of the panel's shorter side. With a panel of 1000
        // by 500 the container is 400 high and the shorter side is 500. The clip leaves out the
        // frame at the left, right and bottom; its top edge is the container's own.
        const float frame = kFrameShare * std::min(rows.width, rows.height / 0.8f);
        const engine::Rect inside(frame, frame, rows.width - 2 * frame, rows.height - frame);
        rowsClip->setClipRect(rowsContainer->nodeToWorldTransform().apply(inside));
    }
}

// Null when the task has no row, as for the claimed tasks that were left off the list when the
// board was built.
engine::Node* DailyTaskLayer::getRow(int task) const {
    return rowsContainer ? rowsContainer->getChildByTag(kRowTagBase + task) : nullptr;
}

void DailyTaskLayer::createAndPlaceComponent() {
    const engine::Size visible = engine::Director::current()->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;

    touchBlocker = TouchDisableLayer::create();
    touchBlocker->setPosition(0, 0);
    addChild(touchBlocker);

    engine::Sprite* panel = engine::Sprite::create("daily_task_bg.png");
    panel->setPosition(0.5f * W, 0.5f * H);
    if (panel->getContentSize().width > 0) {
        panel->setScale(0.9f * W / panel->getContentSize().width);
    }
    addChild(panel, 0);
    // Taken unscaled on purpose: children are placed in the panel's own units, and its scale then
    // applies to them as well.
    const float w = panel->getContentSize().width;
    const float h = panel->getContentSize().height;

    if (engine::Label* title =
            Labels::make("DAILY TASK", kFont, H / 10 * 0.8f, Vec2(0.05f * w, 0.89f * h), TextColours::titleOnDark,
                         false)) {
        title->setAnchorPoint(Vec2(0, 0.5f));
        title->setVerticalAlignment(engine::TextVAlignment::Center);
        panel->addChild(title);
    }

    // Registered after the touch blocker at the same priority, so served before it.
    engine::Menu* closeMenu = engine::Menu::create();
    closeMenu->setPosition(0, 0);
    closeMenu->setTouchPriority(INT_MIN);
    if (CustomMenuItemImage* close = CustomMenuItemImage::create("cross.png", "cross.png", true, this,
                                                                 &DailyTaskLayer::closeDailyTaskLayer)) {
        close->setPosition(0.98f * w, 0.95f * h);
        closeMenu->addChild(close);
    }
    panel->addChild(closeMenu);

    // The player's gold on the board, left of the cross: a claim counts it up where the player
    // looks, with a "+N" and the coins sound.
    if (engine::Sprite* pill = engine::Sprite::create("war_gold_icon.png")) {
        const engine::Size pillSize = pill->getContentSize();
        if (pillSize.height > 0) {
            pill->setScale(0.11f * h / pillSize.height);
        }
        pill->setPosition(0.8f * w, 0.89f * h);
        goldLabel = CountingLabel::create(0, "%d", kFont, H / 10 * 0.7f);
        goldLabel->setAnchorPoint(Vec2(0, 0.5f));
        // Place and widest text are in the units of the unscaled pill, as the label is its child
        // and shrinks or grows with it.
        goldLabel->setPosition(0.42f * pillSize.width, 0.45f * pillSize.height);
        goldLabel->setWidestText(0.52f * pillSize.width);
        // The label follows the stored total, so clickOnClaimDailyTask only has to change the
        // profile for the count to move.
        goldLabel->follow(profile, "total_gold");
        goldLabel->setRiseSound(&session.audio, "Enemy_die_Gold_Coin.mp3");
        pill->addChild(goldLabel);
        panel->addChild(pill);
    }

    rowsContainer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), w, 0.8f * h);
    rowsContainer->setPosition(0, 0);
    // The rows show only inside the board's frame: a claimed row sliding out and the next one
    // waiting below the list to rise into place are cut at its edges.
    rowsClip = ClipLayer::create();
    rowsClip->setOpacity(0);
    rowsClip->addChild(rowsContainer);
    panel->addChild(rowsClip);

    // At most three rows show: the first two claims of the day take their tasks off the list, and
    // the first unclaimed tasks fill the three places.
    int position = 0;
    // The loop goes by task number. With 1, 2 and 4 claimed, 1 and 2 get no row, task 3 takes
    // place 1, task 4 place 2 with a tick and task 5 place 3. With nothing claimed, tasks 4 and 5
    // are built at places 4 and 5 but hidden until claims bring them up.
    for (int t = 1; t <= kTaskCount; ++t) {
        if (isTaskClaimed(profile, t)) {
            ++claimedCount;
            if (claimedCount > 2) {
                drawDailyRewardRow(t, ++position, true);
            }
        } else {
            ++position;
            drawDailyRewardRow(t, position, position <= 3);
        }
    }
}

void DailyTaskLayer::drawDailyRewardRow(int task, int position, bool visible) {
    const engine::Size screen = engine::Director::current()->getVisibleSize();
    const float H = screen.height;
    const float w = rowsContainer->getContentSize().width;
    const float R = rowsContainer->getContentSize().height;
    const float rowHeight = 0.3f * R;
    const Task& about = taskAt(task);

    engine::LayerColor* row = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), w, rowHeight);
    // Places count from the top and each is 0.3 of the container's height: place 1 starts at 0.7
    // R, place 3 at 0.1 R, and place 4 at -0.2 R, below the list.
    row->setPosition(0, R - static_cast<float>(position) * rowHeight);
    row->setVisible(visible);
    row->setTag(kRowTagBase + task);
    rowsContainer->addChild(row);

    const float middle = 0.5f * rowHeight;
    engine::Sprite* coin = engine::Sprite::create("coin.png");
    const float coinX = 0.05f * w + 0.5f * w;
    coin->setPosition(coinX, middle);
    coin->setScale(0.8f);
    const float coinWidth = coin->boundingBox().size.width;
    // The row's fonts follow the screen's height, its places the panel's width: on a 4:3 screen
    // the texts are made smaller where they would run into the coin or the bar.
    if (engine::Label* text = makeRowLabel(about.text, H / 10 * 0.5f, Vec2(0.05f * w, middle))) {
        // The text may run up to 0.02 w short of the coin. With w at 1000 and a coin 60 wide, the
        // coin's left edge is at 520 and the width allowed is 550 - 30 - 20 - 50 = 450, from 50 to
        // 500.
        TextFit::fitWidth(text, coinX - 0.5f * coinWidth - 0.02f * w - 0.05f * w);
        row->addChild(text);
    }
    row->addChild(coin);
    const float goldX = coinX + 0.5f * coinWidth;
    if (engine::Label* gold = makeRowLabel(std::to_string(about.gold), H / 10 * 0.6f, Vec2(goldX, middle))) {
        // The bar starts 0.14 w after the gold text's left edge, so a limit of 0.12 w keeps a gap
        // of 0.02 w between them.
        TextFit::fitWidth(gold, 0.12f * w);
        row->addChild(gold);
    }

    CustomProgressTimer* bar =
        CustomProgressTimer::create("health_bar_bg.png", "health_bar_yellow.png", 0, 100);
    if (!bar) {
        return;
    }
    bar->setScale(2.0f);
    bar->setType(engine::ProgressTimer::Type::Bar);
    bar->setPercentage(0);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    // The bar carries the plain task number, which both callbacks below read back from it; the
    // row's tag has kRowTagBase added.
    bar->setTag(task);
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(goldX + 0.14f * w, middle);
    // The bar must be in the row before the check below, because addMenuItemAfterCompleteDailyTask
    // finds the row as the bar's parent.
    row->addChild(bar);
    if (progressOf(task) >= 100) {
        // A met task shows its Claim button (or its tick) as soon as the board opens.
        bar->setPercentage(100);
        addMenuItemAfterCompleteDailyTask(bar);
        return;
    }
    bar->runAction(engine::CallFuncN::create(this, &DailyTaskLayer::updateDailyTaskProgressBar));
}

float DailyTaskLayer::progressOf(int task) const {
    if (!isTask(task) || !profile) {
        return 0;
    }
    const float counter = static_cast<float>(profile->getIntegerForKey(taskAt(task).counterKey));
    // Task 1 is measured against its goal: 6 of 15 kills give 40. The other tasks have a goal of
    // 1, so one count is already 100; a higher goal for one of them would need the division too.
    // The result is not capped, 20 kills give about 133, so callers compare with >= 100.
    return task == 1 ? counter / static_cast<float>(taskAt(1).goal) * 100.0f : counter * 100.0f;
}

// Reads the progress afresh rather than taking it from drawDailyRewardRow, so a counter that
// reached its goal in between still leads to the button. In that case the bar fills for one
// second, rests for one more and is then replaced.
void DailyTaskLayer::updateDailyTaskProgressBar(engine::Node* node) {
    auto* bar = dynamic_cast<engine::ProgressTimer*>(node);
    if (!bar) {
        return;
    }
    const float percent = progressOf(bar->getTag());
    engine::log("PER::%f", static_cast<double>(percent));
    std::vector<engine::FiniteTimeAction*> steps = {engine::ProgressFromTo::create(1.0f, 0, percent)};
    if (percent >= 100) {
        steps.push_back(engine::DelayTime::create(1.0f));
        steps.push_back(engine::CallFuncN::create(this, &DailyTaskLayer::addMenuItemAfterCompleteDailyTask));
    }
    bar->runAction(engine::Sequence::create(steps));
}

// Puts a tick or a Claim button in the bar's place. The bar is only hidden, not removed: this may
// run from an action of the bar itself, and its tag and position are still read below.
void DailyTaskLayer::addMenuItemAfterCompleteDailyTask(engine::Node* bar) {
    engine::Node* row = bar ? bar->getParent() : nullptr;
    if (!row) {
        return;
    }
    bar->setVisible(false);
    const int task = bar->getTag();
    const Vec2 at = bar->getPosition();
    if (isTaskClaimed(profile, task)) {
        engine::Sprite* tick = engine::Sprite::create("tick.png");
        const engine::Size box = tick->boundingBox().size;
        tick->setPosition(at.x + box.width, at.y + 0.05f * box.height);
        tick->setRotation(30);
        row->addChild(tick);
        return;
    }
    CustomMenuItemImage* claim = CustomMenuItemImage::create("purchase_btn.png", "purchase_btn.png", true,
                                                             this, &DailyTaskLayer::clickOnClaimDailyTask);
    if (!claim) {
        return;
    }
    if (claim->getContentSize().width > 0) {
        // Makes the button a fifth of the layer's width in row units: with a layer 1000 wide and
        // an image 250 wide the scale is 0.8 and the button 200 wide.
        claim->setScale(0.2f * getContentSize().width / claim->getContentSize().width);
    }
    // The bar is placed by its left end, so half the button's scaled width is added to start the
    // button where the bar started.
    claim->setPosition(at.x + 0.5f * claim->boundingBox().size.width, at.y);
    claim->setTag(task);
    const float H = engine::Director::current()->getVisibleSize().height;
    claim->addLabel("Claim", kFont, H / 10 * 0.5f, TextColours::claimOnGreen);
    engine::Menu* menu = engine::Menu::createWithItem(claim);
    menu->setPosition(0, 0);
    // Same priority as the close menu; being created after the touch blocker, this menu is
    // likewise served before it.
    menu->setTouchPriority(INT_MIN);
    row->addChild(menu);
}

// Guards against repeated taps first, then moves or ticks the row, and only then writes the claim
// and pays the gold.
void DailyTaskLayer::clickOnClaimDailyTask(engine::Node* node) {
    auto* button = dynamic_cast<CustomMenuItemImage*>(node);
    if (!button || !profile) {
        return;
    }
    const int task = button->getTag();
    engine::Node* row = getRow(task);
    // A second tap while the row slides out (or a tap on a row still rising into place) would
    // pay again or fight the row's move: only a resting row of an unclaimed task is claimed.
    if (!isTask(task) || !row || isTaskClaimed(profile, task) || row->numberOfRunningActions() > 0) {
        return;
    }
    engine::log("Daily Task Completed Number :: %d", task);
    // Counted before the choice below, so the value includes this claim: 1 or 2 slides the row
    // away, 3 or more leaves it in place.
    ++claimedCount;
    engine::log("Total Collected Number::%d", claimedCount);
    const std::string collected = profile->getStringForKey(kCollectedKey);
    button->setEnabled(false);

    if (claimedCount > 2) {
        // From the third claim of the day on, the row stays where it is and gets a tick.
        button->setVisible(false);
        engine::Sprite* tick = engine::Sprite::create("tick.png");
        const engine::Size box = tick->boundingBox().size;
        tick->setPosition(button->getPositionX() - 0.5f * box.width,
                          button->getPositionY() + 0.05f * box.height);
        tick->setRotation(30);
        row->addChild(tick);
    } else {
        // One and a half widths to the right take the row fully out of the clipped area. It stays
        // a child of the container, and its running move makes further taps on it be refused.
        row->runAction(engine::MoveBy::create(1.0f, Vec2(1.5f * row->getContentSize().width, 0)));
        for (int j = 1; j <= kTaskCount; ++j) {
            // The claim is not yet in the profile at this point, so the claimed task has to be
            // left out by its number.
            if (j == task || isTaskClaimed(profile, j)) {
                continue;
            }
            engine::log("I::%d", j);
            engine::Node* other = getRow(j);
            if (!other) {
                continue;
            }
            // A hidden row has to be shown before it rises into place 3. With five unclaimed tasks
            // the first claim brings up task 4 and the second task 5.
            if ((j == 5 && claimedCount > 1) || (j == 4 && claimedCount > 0)) {
                other->setVisible(true);
            }
            // Only rows of higher numbers stand below the claimed one, so the rows above keep
            // their places. The wait of one second matches the slide, and the rise is one row
            // height.
            if (task < j) {
                // The rows below rise by one place while the claimed row slides away.
                other->runAction(engine::Sequence::create({
                    engine::DelayTime::create(1.0f),
                    engine::MoveBy::create(0.5f, Vec2(0, other->getContentSize().height)),
                }));
            }
        }
    }

    // From here on isTaskClaimed sees the task, which is what refuses any later claim of it that
    // day, including after the board is reopened.
    profile->setStringForKey(kCollectedKey, collected + "," + std::to_string(task));
    const int gold = taskAt(task).gold;
    // The call returns the new total, from which the old one is worked out for the log: a claim of
    // 1500 that returns 6500 started from 5000.
    const int after = profile->addToIntegerForKey("total_gold", gold);
    engine::log("Before gold::%d", after - gold);
    engine::log("Collected Task Numbers::%s",
                TextHelpers::printableText(profile->getStringForKey(kCollectedKey)).c_str());
    engine::log("Row Tag::%d", row->getTag());
    engine::log("After gold::%d", after);
}

void DailyTaskLayer::closeDailyTaskLayer(engine::Node*) {
    // The sound is played before the removal because the layer may be freed by it; after that line
    // no member may be used.
    session.audio.playEffect(kButtonSound);
    removeFromParentAndCleanup(true);
    ActivityCalls::showVistrelAds();
}

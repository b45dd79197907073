/*
 * Builds the table of script verbs that play a battle by tapping its own buttons. A row joins a
 * verb's argument limits and check with the action that carries it out. An action asks the runner
 * for the current battle, finds the button and taps it at once, or gives waitForTap a function
 * that finds a button due to appear later. It returns "" when it could act and the reason when it
 * couldn't. Actions convert and index their arguments without testing them again, so the row's
 * limits and check have to pass first.
 */
#include "hosts/driver/BattleScriptVerbs.h"

#include "engine/widgets/MenuItem.h"
#include "game/battle/ArrowIconMenuItemImage.h"
#include "game/battle/ArcherShots.h"
#include "game/battle/BattleEnd.h"
#include "game/battle/BattleHeroes.h"
#include "game/battle/BattleHud.h"
#include "game/battle/DefenceIconMenuItemImage.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/LoadingPanel.h"
#include "game/battle/SaveMeLayer.h"
#include "game/battle/SpearKinds.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GenericPopUpLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/driver/ScriptRunner.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// How long the second tap of a two-tap verb waits for its button, in script seconds.
constexpr double kSecondTapWait = 1.0;
// How long `start` waits for START to rise.
constexpr double kStartWait = 10.0;
// Seconds beyond a battle's game time that its pauses (popups, the life saver offer) may take.
constexpr double kBattleMargin = 30.0;

const char* const kNoBattle = "no battle is on screen";
// The spear kind thrown while no footer icon is picked.
constexpr int kNormalSpear = 5;

// A button a player can tap: on screen and enabled.
bool tappable(const engine::MenuItem* item) {
    // Null is accepted, so callers can pass a lookup's answer straight in and treat a missing,
    // hidden or disabled button alike.
    return item && HeadlessHost::isShown(item) && item->isEnabled();
}

// The first menu item with the tag under the node.
engine::MenuItem* findItem(engine::Node* node, int tag) {
    // A null node gives null, which lets a caller search a popup that may not be open yet.
    if (!node) {
        return nullptr;
    }
    // The node itself is tried before its children, and the search goes depth first. An item with
    // another tag doesn't stop it: its children are still searched.
    if (auto* item = dynamic_cast<engine::MenuItem*>(node); item && item->getTag() == tag) {
        return item;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::MenuItem* found = findItem(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

// Reads args[0] once checkInts is content, so a row using this check must require at least one
// argument.
std::string checkSpearKind(const std::vector<std::string>& args) {
    const std::string error = Script::checkInts(args);
    if (!error.empty()) {
        return error;
    }
    // The kinds with an icon are the stocked ones, numbered in one run.
    int first = 0, last = 0;
    // Works out the range for the error text from the spear table, so the message follows the
    // table when kinds are added. A first of 0 means no stocked kind has been met yet. With
    // stocked kinds 1 to 4, first is set to 1 and stays there while last moves up to 4.
    for (const SpearKind* spear = SpearKinds::begin(); spear != SpearKinds::end(); ++spear) {
        if (spear->stocked) {
            first = first == 0 ? spear->number : first;
            last = spear->number;
        }
    }
    const SpearKind* spear = SpearKinds::find(std::stoi(args[0]));
    // A kind that exists but isn't stocked is refused as well, because it has no footer icon to
    // tap.
    if (!spear || !spear->stocked) {
        return "\"" + args[0] + "\" is not a spear kind with an icon (" + std::to_string(first) + " to " +
               std::to_string(last) + ")";
    }
    return "";
}

// Both arguments are optional, so each is checked only when given: `hero` alone passes, `hero 2 3`
// passes, `hero 3` fails on the hero and `hero 2 5` fails on the lane.
std::string checkHero(const std::vector<std::string>& args) {
    const std::string error = Script::checkInts(args);
    if (!error.empty()) {
        return error;
    }
    if (!args.empty()) {
        const int heroNumber = std::stoi(args[0]);
        if (heroNumber < 1 || heroNumber > 2) {
            return "\"" + args[0] + "\" is not a hero (1 Hercules, 2 Elena)";
        }
    }
    if (args.size() > 1) {
        const int lane = std::stoi(args[1]);
        if (lane < 0 || lane > 4) {
            return "\"" + args[1] + "\" is not a lane (0 to 4)";
        }
    }
    return "";
}

// Unlike checkSpearKind, this lets the normal spear through, since pick can return to it. The
// accepted numbers run from 1 to kNormalSpear, so 0 and 6 are refused.
std::string checkPickedKind(const std::vector<std::string>& args) {
    const std::string error = Script::checkInts(args);
    if (!error.empty()) {
        return error;
    }
    const int kind = std::stoi(args[0]);
    if (kind < 1 || kind > kNormalSpear) {
        return "\"" + args[0] + "\" is not a spear kind (1 to 4, 5 the normal spear)";
    }
    return "";
}

// Matches args[0] exactly, case included. The list grows during the search and is complete only
// when no word matched, which is when it is needed: "maybe" against ok and cancel gives "maybe" is
// not one of ok, cancel.
std::string checkWord(const std::vector<std::string>& args, std::initializer_list<const char*> words) {
    std::string list;
    for (const char* word : words) {
        if (args[0] == word) {
            return "";
        }
        list += list.empty() ? word : std::string(", ") + word;
    }
    return "\"" + args[0] + "\" is not one of " + list;
}

// Taps the icon whatever is picked now. Used on the kind already picked, it therefore lets that
// kind go, where pick would leave it alone.
std::string spear(ScriptRunner& runner, const Script::Line& line) {
    GamePlayLayer* battle = runner.battle();
    if (!battle) {
        return kNoBattle;
    }
    const int kind = std::stoi(line.args[0]);
    ArrowIconMenuItemImage* icon = battle->getHud().arrowIconOfKind(kind);
    if (!tappable(icon)) {
        return "no icon of spear kind " + std::to_string(kind) + " in the footer";
    }
    runner.tapNode(icon);
    return "";
}

// Aims at a state and taps only what leads there. With kind 2 picked, `pick 2` taps nothing, `pick
// 4` taps icon 4, and `pick 5` taps icon 2 to let it go.
std::string pick(ScriptRunner& runner, const Script::Line& line) {
    GamePlayLayer* battle = runner.battle();
    if (!battle) {
        return kNoBattle;
    }
    const int kind = std::stoi(line.args[0]);
    ArrowIconMenuItemImage* picked = battle->getShots().getSelectedArrowIcon();
    // The normal spear has no icon of its own, so it is handled before the icon lookup below,
    // which would find nothing to tap for it.
    if (kind == kNormalSpear) {
        // Tapping the picked icon again lets it go; with none picked the normal spear is thrown already.
        if (picked && tappable(picked)) {
            runner.tapNode(picked);
        }
        return "";
    }
    ArrowIconMenuItemImage* icon = battle->getHud().arrowIconOfKind(kind);
    if (!tappable(icon)) {
        return "no icon of spear kind " + std::to_string(kind) + " in the footer";
    }
    // A tap on the icon already picked would undo the pick, so it is skipped.
    if (icon != picked) {
        runner.tapNode(icon);
    }
    return "";
}

} // namespace

// The fields of a row are the verb, its fewest and most arguments, the argument check (null for a
// verb without arguments), the argument form, the help text, an example line and the action.
std::vector<ScriptVerb> BattleScriptVerbs::rows() {
    std::vector<ScriptVerb> rows;
    rows.push_back(
        {"start", 0, 0, nullptr, "",
         "Taps START on the battle's loading panel once it has risen into place, waiting up to 10 s "
         "for it (and for a battle to come on screen). morvek battle presses START itself; a morvek "
         "play script that reaches a battle uses this.",
         "0 start", [](ScriptRunner& runner, const Script::Line& line) -> std::string {
             // A battle about to come on screen is waited for too.
             GamePlayLayer* battle = runner.battle();
             const CustomMenuItemImage* start = battle ? battle->getLoading().getButton() : nullptr;
             // A pending callback means a tap has been taken but the battle hasn't started yet.
             // Both states count as pressed, so a second `start` is reported and START isn't
             // tapped twice.
             if (battle && (battle->hasStarted() || (start && start->isCallbackPending()))) {
                 return "START has been pressed already";
             }
             // The deadline is a point in script time, not a length: at 3 s the wait runs until 13
             // s. The finder is given the battle as its argument and captures none, because there
             // may be no battle yet when the verb runs.
             runner.waitForTap(line, runner.now() + kStartWait, "the loading panel's START",
                               [](GamePlayLayer& b) -> engine::MenuItem* {
                                   CustomMenuItemImage* button = b.getLoading().getButton();
                                   // An action still running on the button means it hasn't
                                   // settled, so the finder answers null and the wait goes on.
                                   // hasStarted is asked again here because the battle may start
                                   // during the wait.
                                   return !b.hasStarted() && tappable(button) &&
                                                  button->numberOfRunningActions() == 0
                                              ? button
                                              : nullptr;
                               });
             // An empty answer here means that the wait was set up, not that START has been
             // tapped.
             return "";
         }});
    rows.push_back(
        {"spear", 1, 1, &checkSpearKind, "N",
         "Taps the footer icon of spear kind N: 1 Tridents, 2 Firehead, 3 Icehead, 4 Missiles (the "
         "icon shows when the kind is unlocked and in stock).",
         "1.5 spear 2", &spear});
    // Shares its check and action with spear, so a change to either reaches both verbs.
    rows.push_back({"arrow", 1, 1, &checkSpearKind, "N", "The same as spear N.", "1.5 arrow 2", &spear});
    rows.push_back({"pick", 1, 1, &checkPickedKind, "N",
                    "Makes spear kind N the one taps throw: 1 to 4 tap its footer icon unless it is picked "
                    "already; 5, the normal spear, taps the picked icon to let it go (nothing to do when "
                    "none is picked). The desktop window's keys 1 to 5.",
                    "3 pick 4", &pick});
    rows.push_back({"lock", 0, 0, nullptr, "",
                    "Taps the lock button, which keeps the selected spear kind for every shot.", "1.6 lock",
                    [](ScriptRunner& runner, const Script::Line&) -> std::string {
                        GamePlayLayer* battle = runner.battle();
                        if (!battle) {
                            return kNoBattle;
                        }
                        CustomMenuItemImage* button = battle->getHud().getLockButton();
                        if (!tappable(button)) {
                            return "the lock button is not on screen";
                        }
                        runner.tapNode(button);
                        return "";
                    }});
    rows.push_back(
        {"hero", 0, 2, &checkHero, "[N [LANE]]",
         "Taps the footer icon of hero N (1 Hercules, 2 Elena: the hero hired for the battle), then "
         "the placement point of lane LANE (0 the bottom lane to 4 the top) once the points show. "
         "Without LANE only the icon is tapped (the points then wait for a tap of their own), and "
         "without N it is the icon of whichever hero is hired.",
         "2 hero 2 3", [](ScriptRunner& runner, const Script::Line& line) -> std::string {
             GamePlayLayer* battle = runner.battle();
             if (!battle) {
                 return kNoBattle;
             }
             CustomMenuItemImage* icon = battle->getHud().getHeroIcon();
             // With no number given, the icon is tapped without asking which hero it stands for.
             if (line.args.empty()) {
                 if (!tappable(icon)) {
                     return "no hero icon in the footer";
                 }
                 runner.tapNode(icon);
                 return "";
             }
             const int heroNumber = std::stoi(line.args[0]);
             // The HUD gives one hero icon, so the number is compared with the battle's selected
             // hero: `hero 1` is refused when hero 2 is selected, even though an icon is showing.
             if (!tappable(icon) || battle->getHeroes().getSelectedHero() != heroNumber) {
                 return "no icon of hero " + std::to_string(heroNumber) + " in the footer";
             }
             // This tap has to come before the wait below, as the placement points show only after
             // the icon is tapped.
             runner.tapNode(icon);
             if (line.args.size() < 2) {
                 return "";
             }
             const int lane = std::stoi(line.args[1]);
             // The points aren't ready at the moment of the first tap, so the second goes through
             // a wait of at most kSecondTapWait. The lane is captured by value, which keeps the
             // finder independent of this call's locals.
             runner.waitForTap(
                 line, runner.now() + kSecondTapWait, "the hero's placement point " + std::to_string(lane),
                 [lane](GamePlayLayer& b) {
                     // The point is looked up only in placement mode. Outside it the finder
                     // answers null and the wait continues.
                     engine::MenuItem* point = b.getHeroes().isHeroPlacementMode() ? b.getHeroes().getHeroPointButton(lane) : nullptr;
                     return tappable(point) ? point : nullptr;
                 });
             return "";
         }});
    rows.push_back({"potion", 0, 0, nullptr, "", "Taps the health potion icon (the archer drinks one).",
                    "30 potion", [](ScriptRunner& runner, const Script::Line&) -> std::string {
                        GamePlayLayer* battle = runner.battle();
                        if (!battle) {
                            return kNoBattle;
                        }
                        DefenceIconMenuItemImage* icon = battle->getHud().getPotionIcon();
                        // A missing icon and one that is hidden or disabled give the same message.
                        if (!tappable(icon)) {
                            return "no health potion icon in the footer";
                        }
                        runner.tapNode(icon);
                        return "";
                    }});
    rows.push_back(
        {"saveme", 1, 1,
         [](const std::vector<std::string>& args) {
             return checkWord(args, {"use", "buy", "close"});
         },
         "use|buy|close",
         "Taps a button of the life saver offer: use a life saver, buy more, or close it. The offer "
         "opens when the wall falls, which a script cannot time, so the tap waits for it as long as "
         "the battle lasts.",
         "0 saveme use",
         [](ScriptRunner& runner, const Script::Line& line) -> std::string {
             GamePlayLayer* battle = runner.battle();
             if (!battle) {
                 return kNoBattle;
             }
             // As long as the battle can last: its time left and the margin a battle run
             // is given for pauses.
             const double timeLeft = std::max(0, battle->getState().gameTime - battle->getState().elapsedSeconds);
             const std::string choice = line.args[0];
             // With a game time of 120 s and 45 s elapsed, 75 s are left and the wait ends 105 s
             // from now. Once the elapsed time passes the game time, timeLeft is held at 0 and the
             // margin alone remains.
             runner.waitForTap(line, runner.now() + timeLeft + kBattleMargin,
                               "the life saver offer's " + choice,
                               [choice](GamePlayLayer& b) -> engine::MenuItem* {
                                   SaveMeLayer* offer = b.getEnd().getSaveMeLayer();
                                   // No offer is open until the wall falls, so null here is the
                                   // usual answer and keeps the wait going.
                                   if (!offer) {
                                       return nullptr;
                                   }
                                   // Anything other than use or buy means close. That holds
                                   // because the row's check lets only the three words through.
                                   CustomMenuItemImage* button = choice == "use"   ? offer->getUseLifeButton()
                                                                 : choice == "buy" ? offer->getBuyMoreButton()
                                                                                   : offer->getCloseButton();
                                   // A button whose callback is pending has already been tapped,
                                   // so it isn't offered for another tap.
                                   return tappable(button) && !button->isCallbackPending() ? button : nullptr;
                               });
             return "";
         }});
    rows.push_back({"quit", 1, 1,
                    [](const std::vector<std::string>& args) {
                        return checkWord(args, {"ok", "cancel"});
                    },
                    "ok|cancel",
                    "Opens the quit popup with the surrender button (unless the back key opened it already), "
                    "then taps Okay (back to the map, nothing kept) or Cancel (the battle plays on).",
                    "20 quit ok",
                    [](ScriptRunner& runner, const Script::Line& line) -> std::string {
                        GamePlayLayer* battle = runner.battle();
                        if (!battle) {
                            return kNoBattle;
                        }
                        // With the popup already open, the surrender button is left alone and only
                        // the answer is tapped.
                        if (!battle->getEnd().getQuitPopUp()) {
                            CustomMenuItemImage* surrender = battle->getHud().getSurrenderButton();
                            if (!tappable(surrender)) {
                                return "the surrender button is not on screen";
                            }
                            runner.tapNode(surrender);
                        }
                        // The row's check admits only ok and cancel, so any word but ok can be
                        // taken as cancel.
                        const int tag = line.args[0] == "ok" ? GenericPopUpLayer::kOkayTag
                                                             : GenericPopUpLayer::kCancelTag;
                        runner.waitForTap(line, runner.now() + kSecondTapWait,
                                          "the quit popup's " + line.args[0], [tag](GamePlayLayer& b) {
                                              // The popup is fetched afresh on each try, since it
                                              // may not exist yet just after the surrender tap.
                                              // findItem answers null for it until then.
                                              engine::MenuItem* button = findItem(b.getEnd().getQuitPopUp(), tag);
                                              return tappable(button) ? button : nullptr;
                                          });
                        return "";
                    }});
    return rows;
}

/*
 * Turns script lines into taps on the battle's own buttons. Each verb's callback looks its button
 * up at the moment the line runs; where a second button appears only later, it queues a pending
 * tap holding a lookup function instead of a pointer. The verbs and one frame hook share that
 * queue, and the hook retries the lookups frame by frame until one yields a button or its deadline
 * passes. Argument checks sit apart from the callbacks, which convert and use the arguments
 * without testing them again.
 */
#include "hosts/headless/BattleEndVerbs.h"

#include "engine/base/Log.h"
#include "engine/widgets/MenuItem.h"
#include "game/battle/DefenceIconMenuItemImage.h"
#include "game/battle/GamePlayLayer.h"
#include "game/battle/SaveMeLayer.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GenericPopUpLayer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleSession.h"

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {

// How long the second tap of a two-tap verb waits for its button, in battle seconds.
constexpr double kSecondTapWait = 1.0;

// A button a player can tap: on screen and enabled.
bool tappable(const engine::MenuItem* item) {
    // The null test comes first, so callers may pass the result of a lookup that found nothing.
    return item && HeadlessHost::isShown(item) && item->isEnabled();
}

// The first menu item with the tag under the node.
engine::MenuItem* findItem(engine::Node* node, int tag) {
    // A null node gives null, which lets the quit lookup pass a popup that is not open yet.
    if (!node) {
        return nullptr;
    }
    // Depth first, with the node itself tested before its children. The cast comes before the tag
    // test, so a plain node that happens to carry the same tag is passed over and its children are
    // still searched.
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

// Returns an empty string for good arguments, otherwise the reason. The integer check has to come
// first because std::stoi throws on text that is not a number. For example "2 4" passes, while "2
// 5" gives "5" is not a lane (0 to 4).
std::string checkHero(const std::vector<std::string>& args) {
    const std::string error = Script::checkInts(args);
    if (!error.empty()) {
        return error;
    }
    const int heroNumber = std::stoi(args[0]);
    if (heroNumber < 1 || heroNumber > 2) {
        return "\"" + args[0] + "\" is not a hero (1 Hercules, 2 Elena)";
    }
    const int lane = std::stoi(args[1]);
    if (lane < 0 || lane > 4) {
        return "\"" + args[1] + "\" is not a lane (0 to 4)";
    }
    return "";
}

// Compares only the first argument, which must exist. The list of allowed words is built while
// searching, so a miss already has its message: "foo" against use, buy and close ends as "foo" is
// not one of use, buy, close.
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

// A tap that waits for its button: the second tap of a two-tap verb, or a tap on the life saver
// offer, which opens whenever the wall falls.
struct PendingTap {
    int lineNumber = 0;  // the script line it belongs to
    double deadline = 0; // battle seconds after which it is given up (infinity: until the end)
    std::function<engine::MenuItem*(GamePlayLayer&)> button; // what to tap, null until it can be
    std::string what;                                         // for the log when it never comes
};

using PendingTaps = std::deque<PendingTap>;

} // namespace

// The queue is held by shared pointer because the callbacks and the hook outlive this call; each
// keeps its own reference to the same queue.
void BattleEndVerbs::addTo(BattleSession& session) {
    auto pending = std::make_shared<PendingTaps>();
    auto later = [pending](const Script::Line& line, double deadline, std::string what,
                           std::function<engine::MenuItem*(GamePlayLayer&)> button) {
        // Copies the line number out of the script line, so a queued tap does not depend on the
        // line object staying alive.
        pending->push_back(PendingTap{line.lineNumber, deadline, std::move(button), std::move(what)});
    };

    session.addVerb("hero", {2, 2, &checkHero}, [later](BattleSession& s, const Script::Line& line) {
        GamePlayLayer* battle = s.battle();
        const int heroNumber = std::stoi(line.args[0]);
        const int lane = std::stoi(line.args[1]);
        CustomMenuItemImage* icon = battle ? battle->getHeroIcon() : nullptr;
        // With no battle the icon is null and the first test already fails, so the battle pointer
        // is not followed in the second. Keep this order.
        if (!tappable(icon) || battle->getSelectedHero() != heroNumber) {
            engine::log("script line %d: no icon of hero %d in the footer", line.lineNumber, heroNumber);
            return;
        }
        s.host().tapNode(icon);
        // The point is looked up again on each try, since the placement points count only in
        // placement mode. A line run at 12.0 seconds gets the deadline 13.0.
        later(line, s.battleSeconds() + kSecondTapWait, "the hero's placement point " + std::to_string(lane),
              [lane](GamePlayLayer& b) {
                  engine::MenuItem* point = b.isHeroPlacementMode() ? b.getHeroPointButton(lane) : nullptr;
                  return tappable(point) ? point : nullptr;
              });
    });

    session.addVerb("potion", {0, 0, nullptr}, [](BattleSession& s, const Script::Line& line) {
        // A single tap with nothing to wait for, so this verb does not use the queue.
        DefenceIconMenuItemImage* icon = s.battle() ? s.battle()->getPotionIcon() : nullptr;
        if (!tappable(icon)) {
            engine::log("script line %d: no health potion icon in the footer", line.lineNumber);
            return;
        }
        s.host().tapNode(icon);
    });

    // The offer opens when the wall falls, which a script cannot time: the tap waits for it.
    session.addVerb("saveme",
                    {1, 1,
                     [](const std::vector<std::string>& args) {
                         return checkWord(args, {"use", "buy", "close"});
                     }},
                    [later](BattleSession&, const Script::Line& line) {
                        const std::string choice = line.args[0];
                        // Infinity can never be exceeded by the battle seconds, so the wait has no
                        // time limit of its own.
                        later(line, std::numeric_limits<double>::infinity(),
                              "the life saver offer's " + choice,
                              [choice](GamePlayLayer& b) -> engine::MenuItem* {
                                  SaveMeLayer* offer = b.getSaveMeLayer();
                                  if (!offer) {
                                      return nullptr;
                                  }
                                  CustomMenuItemImage* button = choice == "use"   ? offer->getUseLifeButton()
                                                                : choice == "buy" ? offer->getBuyMoreButton()
                                                                                  : offer->getCloseButton();
                                  // A button whose callback is still pending is not offered, so a
                                  // second queued line does not tap it again in the meantime.
                                  return tappable(button) && !button->isCallbackPending() ? button : nullptr;
                              });
                    });

    session.addVerb("quit",
                    {1, 1,
                     [](const std::vector<std::string>& args) {
                         return checkWord(args, {"ok", "cancel"});
                     }},
                    [later](BattleSession& s, const Script::Line& line) {
                        GamePlayLayer* battle = s.battle();
                        if (!battle) {
                            return;
                        }
                        // Opened with the surrender button unless the back key already opened it.
                        if (!battle->getQuitPopUp()) {
                            CustomMenuItemImage* surrender = battle->getSurrenderButton();
                            if (!tappable(surrender)) {
                                engine::log("script line %d: the surrender button is not on screen",
                                            line.lineNumber);
                                return;
                            }
                            s.host().tapNode(surrender);
                        }
                        // The word was checked when the script was parsed against ok and cancel,
                        // so anything but "ok" means cancel here.
                        const int tag = line.args[0] == "ok" ? GenericPopUpLayer::kOkayTag
                                                             : GenericPopUpLayer::kCancelTag;
                        later(line, s.battleSeconds() + kSecondTapWait, "the quit popup's " + line.args[0],
                              [tag](GamePlayLayer& b) {
                                  engine::MenuItem* button = findItem(b.getQuitPopUp(), tag);
                                  return tappable(button) ? button : nullptr;
                              });
                    });

    // One waiting tap a frame, the oldest that can be made.
    session.addFrameHook([pending](BattleSession& s) {
        // The hook runs after the script lines of the same frame, so a tap queued by a line can
        // already be tried in that frame.
        GamePlayLayer* battle = s.battle();
        for (auto it = pending->begin(); it != pending->end(); ++it) {
            engine::MenuItem* button = battle && !s.hasEnded() ? it->button(*battle) : nullptr;
            if (button) {
                s.host().tapNode(button);
                // Leaving right after the erase matters: the iterator is no longer valid, and a
                // second tap in this frame would break the one tap a frame rule.
                pending->erase(it);
                return;
            }
        }
        // Expiry comes after the attempts, so a button that shows up on the last frame still gets
        // its tap. The comparison is strict: with deadline 13.0 an entry survives at exactly 13.0
        // and is dropped on a later frame.
        for (auto it = pending->begin(); it != pending->end();) {
            if (s.hasEnded() || s.battleSeconds() > it->deadline) {
                engine::log("script line %d: %s never took a tap", it->lineNumber, it->what.c_str());
                it = pending->erase(it);
            } else {
                ++it;
            }
        }
    });
}

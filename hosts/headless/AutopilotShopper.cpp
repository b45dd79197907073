/*
 * Decides what to buy or upgrade between battles and does it by tapping through the preparation
 * screen. shop() runs the loop: it asks nextStep or nextPlainStep for one Step, opens that item's
 * popup, plays the step on it, closes the popup and asks again. The deciding functions read the
 * profile through Holdings and the day's enemies from the level script and store nothing
 * themselves, so a finished step reaches the next decision as changed profile values. Success is
 * judged the same way, by comparing the profile before and after the taps.
 */
#include "hosts/headless/AutopilotShopper.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ScrollView.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/ItemStats.h"
#include "game/battle/LevelLine.h"
#include "game/screens/ItemCatalogue.h"
#include "game/screens/PrepareForWarLayer.h"
#include "game/screens/PrepareForWarPopUp.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GenericPopUpLayer.h"
#include "game/shell/TextHelpers.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/ScreenButtons.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Upper bound on the rounds of one visit, so shop() ends even if the deciding functions keep
// finding something to do.
constexpr int kMaxSteps = 40;
// The limit given to the runUntil waits: for the popup, for its question to come and go, and for
// the rebuilt screen.
constexpr double kAnswerWait = 2.0;

using Catalogue = ItemCatalogue;

// What the profile says about the items.
struct Holdings {
    // Held by reference with nothing cached, so a Holdings made before a change still reads the
    // current values; the store must outlive it.
    engine::KeyValueStore& profile;

    int level(int group, int number) const {
        return profile.getIntegerForKey(Catalogue::levelKey(group, number));
    }
    // An item that keeps no stock counts as 0, which lets it pass the used-up test in upgradeStep.
    int stock(int group, int number) const {
        return Catalogue::isStocked(group, number)
                   ? profile.getIntegerForKey(Catalogue::stockKey(group, number))
                   : 0;
    }
    bool unlocked(int group, int number) const {
        return Catalogue::isUnlocked(group, number,
                                     profile.getIntegerForKey(Catalogue::unlockCounterKey(group)));
    }
    // Each group pays from the currency its own key names, so a price must be compared with the
    // balance of the same group.
    int balance(int group) const { return profile.getIntegerForKey(Catalogue::currencyKey(group)); }
};

// The enemies of a day by kind name, from its line of the level script.
std::map<std::string, int> enemiesOf(int day) {
    std::map<std::string, int> count;
    const std::vector<std::string> lines = TextHelpers::readAssetLines("levels.txt");
    // The day is a zero-based index into the script's lines. A day outside them leaves the map
    // empty, which the callers see as a day without enemies or generals.
    if (day >= 0 && static_cast<size_t>(day) < lines.size()) {
        for (const std::string& name : LevelLine::parse(lines[static_cast<size_t>(day)], day).spawnNames) {
            ++count[name];
        }
    }
    return count;
}

// Hits needed to bring the health to zero, rounded up: 250 health at 100 damage gives (250 + 99) /
// 100 = 3. Damage of 0 or less gives 0 shots instead of a division by zero.
int shotsFor(int health, int damage) {
    return damage > 0 ? (health + damage - 1) / damage : 0;
}

// The stocks worth holding for a day, by item, from what the day sends.
int wanted(int group, int number, const std::map<std::string, int>& enemies, const Holdings& held) {
    // Looks the name up with find because the map is const; a kind the day does not send counts as
    // 0.
    auto count = [&](const char* name) {
        auto found = enemies.find(name);
        return found == enemies.end() ? 0 : found->second;
    };
    const int croctus = count("croctus"), frost = count("frost_giant"), thrackus = count("thrackus");
    const int generals = croctus + frost + thrackus;
    if (group == Catalogue::ATTACK) {
        // A stored level of 0 is reckoned as level 1, so the damage lookup gets at least 1.
        const int level = std::max(1, held.level(group, number));
        switch (number) {
        case ItemStats::FIRE_ARROW: {
            // Fire is the only spear that wears the Frost giant's shield, and the best on generals.
            const int damage = ItemStats::arrowDamage(ItemStats::FIRE_ARROW, level);
            // Adds up the shots for each general, plus one for each plain giant up to four. If an
            // arrow did 100 damage, one Frost giant and two giants would ask for 3 + 2 = 5 arrows;
            // stronger arrows lower the number. The total is held to 30.
            const int want = frost * shotsFor(250, damage) + croctus * shotsFor(350, damage) +
                             thrackus * shotsFor(1200, damage) + std::min(4, count("giant"));
            return std::min(30, want);
        }
        case ItemStats::BOMB_ARROW:
            // One Frost giant asks for 3 + 2 = 5 bombs and one Thrackus for 3 + 6 = 9; two of the
            // latter would make 15 and are cut to 12.
            return std::min(12, 3 + 2 * frost + 6 * thrackus);
        case ItemStats::TRIDENT_ARROW:
            // Integer division, so it takes four footmen to add a trident: ten footmen give 2 + 2
            // = 4, and the limit of 8 is reached at 24.
            return std::min(8, 2 + count("footman") / 4);
        case ItemStats::ICE_ARROW:
            // Every second knight adds one: five knights give 1 + 2 = 3, and eight or more reach
            // the limit of 5.
            return std::min(5, 1 + count("knight") / 2);
        default:
            return 0;
        }
    }
    if (group == Catalogue::DEFENCES) {
        if (number == ItemStats::HEALTH_POTION) {
            // One potion on a plain day. The presence of generals adds two however many there are,
            // and each Thrackus one more: two Frost giants give 3, a single Thrackus 1 + 2 + 1 =
            // 4.
            return 1 + 2 * std::min(1, generals) + thrackus;
        }
        if (number == ItemStats::LAND_MINE) {
            return 1;
        }
    }
    // Heroes and the other defences have no target here. nextStep therefore hands buyStep its own
    // figure for hero time.
    return 0;
}

// The largest offer the balance allows that does not overshoot the need by much.
bool chooseOffer(int group, int number, int need, const Holdings& held, int& offer) {
    const int level = std::max(1, held.level(group, number));
    // Goes from the highest offer number down, so the first one that fits wins. With a need of 3,
    // a pack of 5 passes (5 <= 3 + 2) and a pack of 6 does not. Offer 1 is exempt from that limit,
    // so a small need can still be met; it must be affordable all the same. When nothing fits,
    // offer is left as it was.
    for (int n = Catalogue::OFFER_COUNT; n >= 1; --n) {
        const int quantity = Catalogue::offerQuantity(group, number, n);
        if (Catalogue::offerPrice(group, number, n, level) <= held.balance(group) &&
            (n == 1 || quantity <= need + 2)) {
            offer = n;
            return true;
        }
    }
    return false;
}

bool buyStep(int group, int number, int want, const Holdings& held, AutopilotShopper::Step& step) {
    // A want of 0 ends here, as does a target already met. In each false case step stays
    // untouched, so callers can try one candidate after another on the same Step.
    if (!held.unlocked(group, number) || held.stock(group, number) >= want) {
        return false;
    }
    int offer = 0;
    // Passes the shortfall and not the whole target, so the overshoot limit is measured from what
    // is already held.
    if (!chooseOffer(group, number, want - held.stock(group, number), held, offer)) {
        return false;
    }
    step = {AutopilotShopper::Step::Buy, group, number, offer};
    return true;
}

// An upgrade the balance allows with `spare` times its price, once the stock is used up.
bool upgradeStep(int group, int number, double spare, const Holdings& held, AutopilotShopper::Step& step) {
    if (!held.unlocked(group, number) || held.stock(group, number) > 0) {
        return false;
    }
    // An empty price means there is no upgrade to be had from this level, and the step is refused.
    // Otherwise spare sets the reserve: at a price of 200 and a spare of 2.5 the balance must be
    // at least 500.
    const std::optional<int> price = Catalogue::upgradePrice(group, held.level(group, number));
    if (!price || held.balance(group) < spare * *price) {
        return false;
    }
    step = {AutopilotShopper::Step::Upgrade, group, number, 0};
    return true;
}

// Meant to be called after the step has been played: the level it names is read from the profile,
// which by then holds the new one.
std::string describe(const AutopilotShopper::Step& step, engine::KeyValueStore& profile) {
    const std::string name = Catalogue::displayName(step.group, step.number);
    if (step.kind == AutopilotShopper::Step::Upgrade) {
        return "upgrade " + name + " to " +
               std::to_string(profile.getIntegerForKey(Catalogue::levelKey(step.group, step.number)));
    }
    return "buy " + std::to_string(Catalogue::offerQuantity(step.group, step.number, step.offer)) + " " +
           name;
}

// A step as it was meant, for a step that did not happen.
std::string intent(const AutopilotShopper::Step& step) {
    // Names no target level for an upgrade, since the profile still holds the old level when a
    // step has failed.
    const std::string name = Catalogue::displayName(step.group, step.number);
    if (step.kind == AutopilotShopper::Step::Upgrade) {
        return "upgrade " + name;
    }
    return "buy " + std::to_string(Catalogue::offerQuantity(step.group, step.number, step.offer)) + " " + name;
}

// Looks among the direct children of the running scene. Callers ask again each time instead of
// keeping the pointer, because closing a popup replaces the scene and its layer.
PrepareForWarLayer* preparationScreen(HeadlessHost& host) {
    engine::Scene* scene = host.director().getRunningScene();
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<PrepareForWarLayer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace

// Keeps a reference to the host, which must outlive the shopper.
AutopilotShopper::AutopilotShopper(HeadlessHost& owner, PlayerModel::Shopping how) : host(owner), shopping(how) {}

// Tries four things in order and returns at the first that can be paid: fire arrows for generals,
// the bomb upgrade, the walk through the panels, and the extra potions and bombs. The done set is
// read in the panel walk alone; the other passes can return the same item on later calls, until
// its stock is high enough or the balance too low.
bool AutopilotShopper::nextPlainStep(engine::KeyValueStore& profile, int day, PlayerModel::Shopping how,
                                     const std::set<std::pair<int, int>>& done, Step& step) {
    const Holdings held{profile};
    // A novice keeps half of what he has: he buys only with twice the price in hand.
    const int spare = how == PlayerModel::Shopping::Little ? 2 : 1;
    const std::map<std::string, int> enemies = enemiesOf(day);
    int generals = 0;
    for (const auto& [name, count] : enemies) {
        const EnemyKind* kind = EnemyKinds::findByScriptName(name);
        // The condition groups as (kind && kind->general) ? count : 0, so a name EnemyKinds does
        // not know adds nothing.
        generals += kind && kind->general ? count : 0;
    }
    const int fire = ItemStats::FIRE_ARROW;
    // A pack of five fire arrows for each general the day sends.
    if (held.stock(Catalogue::ATTACK, fire) < 5 * generals && held.unlocked(Catalogue::ATTACK, fire)) {
        const int level = std::max(1, held.level(Catalogue::ATTACK, fire));
        // Unlike chooseOffer this has no overshoot limit: the largest affordable pack is taken
        // even if fewer arrows are missing. If none is affordable, the passes below get their
        // turn.
        for (int offer = Catalogue::OFFER_COUNT; offer >= 1; --offer) {
            if (held.balance(Catalogue::ATTACK) >= spare * Catalogue::offerPrice(Catalogue::ATTACK, fire, offer, level)) {
                step = {Step::Buy, Catalogue::ATTACK, fire, offer};
                return true;
            }
        }
    }
    // On Thrackus's day, as his tip tells: the bombs upgraded so that
    // their blast holds him longer, each step while the gold left still buys five at the new level.
    const int bomb = ItemStats::BOMB_ARROW;
    // The popup upgrades only an item whose stock is used up, so this comes before any bombs
    // are bought on the visit.
    if (enemies.count("thrackus") && how == PlayerModel::Shopping::FirstOffered && held.unlocked(Catalogue::ATTACK, bomb) &&
        held.stock(Catalogue::ATTACK, bomb) == 0) {
        const int level = std::max(1, held.level(Catalogue::ATTACK, bomb));
        const std::optional<int> price = Catalogue::upgradePrice(Catalogue::ATTACK, level);
        // Takes the upgrade's price off first and then asks whether the rest covers the largest
        // bomb offer at the next level. With an upgrade at 300 and that offer at 200, it needs a
        // balance of 500.
        if (price && held.balance(Catalogue::ATTACK) - *price >=
                         Catalogue::offerPrice(Catalogue::ATTACK, bomb, Catalogue::OFFER_COUNT, level + 1)) {
            step = {Step::Upgrade, Catalogue::ATTACK, bomb, 0};
            return true;
        }
    }
    // The order of the groups is the order of preference, and within a group the item numbers run
    // upward from 1.
    for (int group : {Catalogue::HEROES, Catalogue::DEFENCES, Catalogue::ATTACK}) {
        for (int number = 1; number <= Catalogue::itemCount(group); ++number) {
            // shop() enters an item in done before playing it, so one whose popup refused is
            // passed over here just like one that was bought.
            if (done.count({group, number}) || !held.unlocked(group, number)) {
                continue;
            }
            const int balance = held.balance(group);
            // An item without stock can only be upgraded, so the walk moves on whether or not the
            // price was in reach.
            if (!Catalogue::isStocked(group, number)) {
                const std::optional<int> price = Catalogue::upgradePrice(group, held.level(group, number));
                if (price && balance >= spare * *price) {
                    step = {Step::Upgrade, group, number, 0};
                    return true;
                }
                continue;
            }
            // Hero time while no hire waits for a battle; other stocks once they have run out.
            const bool wanted = group == Catalogue::HEROES ? profile.getIntegerForKey("selected_hero") == 0
                                                           : held.stock(group, number) == 0;
            const int price = Catalogue::offerPrice(group, number, 1, std::max(1, held.level(group, number)));
            if (wanted && balance >= spare * price) {
                step = {Step::Buy, group, number, 1};
                return true;
            }
        }
    }
    // With what the panels left, a general's day is worth stocking up for: a pack of five potions and five bombs (a bomb's
    // blast holds a general still), the largest offer it can afford while it holds fewer.
    if (generals > 0 && how == PlayerModel::Shopping::FirstOffered) {
        const std::pair<int, int> stocks[] = {{Catalogue::DEFENCES, ItemStats::HEALTH_POTION},
                                              {Catalogue::ATTACK, ItemStats::BOMB_ARROW}};
        for (const auto& [group, number] : stocks) {
            // A smaller offer bought for lack of gold leaves the stock below 5, and a later call
            // can add to it. Once 5 are held the item drops out.
            if (!held.unlocked(group, number) || held.stock(group, number) >= 5) {
                continue;
            }
            const int level = std::max(1, held.level(group, number));
            for (int offer = Catalogue::OFFER_COUNT; offer >= 1; --offer) {
                if (held.balance(group) >= Catalogue::offerPrice(group, number, offer, level)) {
                    step = {Step::Buy, group, number, offer};
                    return true;
                }
            }
        }
    }
    return false;
}

// A ladder of priorities: the first rung that can be paid fills step and returns. It takes no list
// of items already tried, so after a refusal that changed nothing it returns the same step, which
// shop() has to catch.
bool AutopilotShopper::nextStep(engine::KeyValueStore& profile, int day, Step& step) {
    const Holdings held{profile};
    using Catalogue = ItemCatalogue;
    const std::map<std::string, int> enemies = enemiesOf(day);
    const bool generals = std::any_of(enemies.begin(), enemies.end(), [](const auto& entry) {
        const EnemyKind* kind = EnemyKinds::findByScriptName(entry.first);
        return kind && kind->general;
    });
    const int fire = ItemStats::FIRE_ARROW;
    // A general's day (or the Frost giant's shield) cannot wait for the armour.
    if (generals) {
        // The upgrade is asked before the buy, because upgradeStep needs an empty stock and a
        // purchase would rule it out. It also needs three times the price, leaving two thirds or
        // more of the gold for arrows at the new level.
        if (upgradeStep(Catalogue::ATTACK, fire, 3.0, held, step) ||
            buyStep(Catalogue::ATTACK, fire, wanted(Catalogue::ATTACK, fire, enemies, held), held, step)) {
            return true;
        }
    }
    // A factor of 1.0 means the bare price is enough: nothing is held back for the stocks further
    // down.
    if (upgradeStep(Catalogue::DEFENCES, ItemStats::ARMOR, 1.0, held, step) ||
        upgradeStep(Catalogue::DEFENCES, ItemStats::WALL_REPAIR, 1.0, held, step)) {
        return true;
    }
    for (int number : {ItemStats::FIRE_ARROW, ItemStats::BOMB_ARROW, ItemStats::TRIDENT_ARROW}) {
        // At 2.5 times the price, at least one and a half times that price is left for the
        // purchases that follow.
        if (upgradeStep(Catalogue::ATTACK, number, 2.5, held, step)) {
            return true;
        }
    }
    const std::pair<int, int> stocks[] = {
        {Catalogue::DEFENCES, ItemStats::HEALTH_POTION}, {Catalogue::ATTACK, ItemStats::BOMB_ARROW},
        {Catalogue::ATTACK, ItemStats::FIRE_ARROW},      {Catalogue::ATTACK, ItemStats::TRIDENT_ARROW},
        {Catalogue::ATTACK, ItemStats::ICE_ARROW},       {Catalogue::DEFENCES, ItemStats::LAND_MINE}};
    // The array order is the buying order. An item below its target comes back on the next call,
    // so one target may be filled by several purchases before the next item is reached.
    for (const auto& [group, number] : stocks) {
        if (buyStep(group, number, wanted(group, number, enemies, held), held, step)) {
            return true;
        }
    }
    // Hero time, while no hire waits for a battle: Hercules holds a lane.
    if (profile.getIntegerForKey("selected_hero") == 0) {
        if (upgradeStep(Catalogue::HEROES, ItemStats::HERCULES, 1.5, held, step) ||
            buyStep(Catalogue::HEROES, ItemStats::HERCULES, 30, held, step)) {
            // The target of 30 is given directly, as wanted() returns 0 for heroes.
            return true;
        }
    }
    return false;
}

std::vector<std::string> AutopilotShopper::shop(int day) {
    std::vector<std::string> done;
    refusedSteps.clear();
    engine::KeyValueStore& profile = host.profile();
    std::set<std::pair<int, int>> dealtWith;
    // The offer is left out of the key, so a buy that failed counts as the same step even if
    // another pack size is chosen next time.
    std::set<std::tuple<int, int, int>> failed; // (kind, group, number) of the steps that did not happen
    for (int i = 0; i < kMaxSteps; ++i) {
        Step step;
        // Tested before each decision: without the preparation screen there is nothing to tap.
        if (!preparationScreen(host)) {
            break;
        }
        if (shopping == PlayerModel::Shopping::ForTheDay ? !nextStep(profile, day, step)
                                                          : !nextPlainStep(profile, day, shopping, dealtWith, step)) {
            break;
        }
        // The profile is as it was when the step failed, so the choice would come round again
        // and again: the visit ends.
        const std::tuple<int, int, int> key{step.kind, step.group, step.number};
        if (failed.count(key)) {
            refusedSteps.push_back(intent(step) + " again: the visit ends");
            break;
        }
        // Entered before the outcome is known, so that a plain shopper does not return to a
        // refused item in its panel walk.
        dealtWith.insert({step.group, step.number});
        PrepareForWarPopUp* popup = openItem(step.group, step.number);
        if (!popup) {
            refusedSteps.push_back(intent(step) + ": its popup did not open");
            break;
        }
        const bool played = play(popup, step);
        if (played) {
            // The text is made after play() has succeeded, as describe() reads the new level from
            // the profile.
            done.push_back(describe(step, profile));
        } else {
            // Not what the shopper expected (a refusal, a question that never came): said, and
            // the visit goes on with whatever else is worth it.
            refusedSteps.push_back(intent(step) + ": the popup did not do it");
            failed.insert(key);
        }
        // The popup is looked up afresh instead of reusing the pointer from openItem; one that has
        // already gone arrives as null, which closePopup handles.
        if (!closePopup(openPopup())) {
            refusedSteps.push_back("the popup did not close");
            break;
        }
        // A novice's visit ends after one step, whether it worked or was refused.
        if (shopping == PlayerModel::Shopping::Little) {
            break;
        }
    }
    return done;
}

PrepareForWarPopUp* AutopilotShopper::openPopup() const {
    auto found = host.findByClass("PrepareForWarPopUp");
    return found.empty() ? nullptr : static_cast<PrepareForWarPopUp*>(found.front());
}

// True says that the tap was sent, not that it had an effect. A null node gives false, so callers
// can pass the result of a button search straight in.
bool AutopilotShopper::tapAndSettle(const engine::Node* node, double seconds) {
    if (!node) {
        return false;
    }
    host.tapNode(node);
    host.advanceSeconds(seconds);
    return true;
}

PrepareForWarPopUp* AutopilotShopper::openItem(int group, int number) {
    PrepareForWarLayer* screen = preparationScreen(host);
    if (!screen) {
        return nullptr;
    }
    // A group that is neither heroes nor defences is looked for in the attack list.
    engine::ScrollView* view = group == Catalogue::HEROES     ? screen->getHeroesScrollView()
                               : group == Catalogue::DEFENCES ? screen->getDefenceScrollView()
                                                              : screen->getAttackScrollView();
    if (!view) {
        return nullptr;
    }
    engine::Node* button = nullptr;
    for (engine::Node* child : view->getContainer()->getChildren()) {
        // The item buttons carry their item number as tag, which ties a Step to a node on the
        // screen.
        if (child->getTag() == number) {
            button = child;
        }
    }
    if (!button) {
        return nullptr;
    }
    // The list scrolled so the item is in view, as a finger would have.
    view->setContentOffset(engine::Vec2(0, -button->getPositionY()));
    tapAndSettle(button);
    host.runUntil([this] { return openPopup() != nullptr; }, kAnswerWait);
    // Gives the popup a little more time after it first appears, then looks it up again; if it
    // never came, the result is null.
    host.advanceSeconds(0.3);
    return openPopup();
}

// Notes level and stock, taps the step through to the confirmation, and lets the profile decide
// whether it happened. A button that is missing or a question that does not come ends it with
// false.
bool AutopilotShopper::play(PrepareForWarPopUp* popup, const Step& step) {
    engine::KeyValueStore& profile = host.profile();
    const std::string levelKey = Catalogue::levelKey(step.group, step.number);
    const std::string stockKey = Catalogue::stockKey(step.group, step.number);
    const int levelBefore = profile.getIntegerForKey(levelKey);
    const int stockBefore =
        Catalogue::isStocked(step.group, step.number) ? profile.getIntegerForKey(stockKey) : 0;
    // Waits for the question, taps Okay and waits for it to go. True means the question was seen
    // and answered; whether the purchase went through is left to the profile check after it.
    auto confirm = [&]() {
        host.runUntil([&] { return popup->getOpenQuestion() != nullptr; }, kAnswerWait);
        GenericPopUpLayer* question = popup->getOpenQuestion();
        if (!question) {
            return false;
        }
        tapAndSettle(ScreenButtons::tagged(host, GenericPopUpLayer::kOkayTag, question));
        host.runUntil([&] { return popup->getOpenQuestion() == nullptr; }, kAnswerWait);
        return true;
    };
    if (step.kind == Step::Upgrade) {
        // Two different buttons are found by the label "Upgrade": the first tap switches the popup
        // to its upgrade view, the second, on that view, asks for the upgrade. The view is checked
        // in between so that the second tap is not spent on the first button.
        if (!popup->isUpgradeViewShown()) {
            tapAndSettle(ScreenButtons::labelled(host, "Upgrade", popup));
        }
        if (!popup->isUpgradeViewShown() || !tapAndSettle(ScreenButtons::labelled(host, "Upgrade", popup)) ||
            !confirm()) {
            return false;
        }
        return profile.getIntegerForKey(levelKey) == levelBefore + 1;
    }
    // The popup may open on the upgrade view, where the offers are not at hand, so a buy goes back
    // first.
    if (popup->isUpgradeViewShown()) {
        tapAndSettle(ScreenButtons::labelled(host, "Back", popup));
    }
    // The offer number doubles as the tag of its button.
    if (!tapAndSettle(ScreenButtons::tagged(host, step.offer, popup)) || !confirm()) {
        return false;
    }
    return profile.getIntegerForKey(stockKey) > stockBefore;
}

bool AutopilotShopper::closePopup(PrepareForWarPopUp* popup) {
    if (!popup) {
        // With no popup left to close, the job counts as done if the preparation screen is there.
        return preparationScreen(host) != nullptr;
    }
    // The scene under the popup already has a preparation layer, so finding one proves nothing.
    // The wait asks for a different scene as well, or it would end before the screen was rebuilt.
    engine::Scene* before = host.director().getRunningScene();
    if (!tapAndSettle(ScreenButtons::pictured(host, "cross.png", popup))) {
        return false;
    }
    return host.runUntil(
        [&] { return host.director().getRunningScene() != before && preparationScreen(host) != nullptr; },
        kAnswerWait);
}

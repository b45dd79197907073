/*
 * Shows a popup with the daily reward, lets the player page through the coming days, and credits
 * the reward to the profile when it is claimed. Opening it reads the saved cycle position and
 * claim flag, builds the frame, clip and card, and then decides whether a new reward day has
 * begun. Paging slides the card out, redraws it out of sight and slides it back in, with one flag
 * blocking further page taps until both slides are over. A claim adds to the stored stock,
 * restarts the wait and redraws the card from the profile. The shown index and its offset from
 * today change together, since drawing depends on both.
 */
#include "game/screens/GameRewardLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/Clock.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/screens/HomeLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/ClipLayer.h"
#include "game/shell/CountingLabel.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameSession.h"
#include "game/shell/Labels.h"
#include "game/shell/ProfileKeys.h"
#include "game/shell/TextColours.h"
#include "game/shell/TextFit.h"

#include <algorithm>
#include <climits>
#include <cmath>

using engine::Color3B;
using engine::Vec2;

namespace {

const char* const kFont = "GROBOLD.ttf";
const char* const kButtonSound = "button.mp3";

// The profile stores a position in this table as "claim_Reward_Id", so reordering the rows changes
// which reward a saved game points to. The first number in a row is the item, the second the
// amount credited, the third how many pictures are drawn. Rows may share a stock: both Tridents
// packs add to item 1 of "attack_count".
const GameRewardLayer::Reward kRewards[GameRewardLayer::kCycleLength] = {
    {"Firehead", "Pack of 3 Fireheads", "attack_count", 2, 3, "Fire_arrow", 1, "attack_upgrade_level"},
    {"Icehead", "Pack of 3 Icehead", "attack_count", 3, 3, "Ice_arrow", 1, "attack_upgrade_level"},
    {"Missiles", "Pack of 3 Missiles", "attack_count", 4, 3, "Bomb_arrow", 1, "attack_upgrade_level"},
    {"Tridents", "Pack of 3 Tridents", "attack_count", 1, 3, "Trident_arrow", 3, "attack_upgrade_level"},
    {"Mines", "Pack of 3 Mines", "defence_count", 3, 3, "landmine", 1, "defence_upgrade_level"},
    {"Tridents", "Pack of 5 Tridents", "attack_count", 1, 5, "Trident_arrow", 3, "attack_upgrade_level"},
    {"Missiles", "Pack of 5 Missiles", "attack_count", 4, 5, "Bomb_arrow", 1, "attack_upgrade_level"},
};

// The remainder of a negative number is negative in C++, so the length is added and the remainder
// taken again. With a cycle of seven, 8 gives 1 and -1 gives -1 + 7 = 6, which keeps table lookups
// in range even for a bad saved index.
int cycleIndex(int index) {
    return ((index % GameRewardLayer::kCycleLength) + GameRewardLayer::kCycleLength) %
           GameRewardLayer::kCycleLength;
}

engine::Size visibleSize() {
    return engine::Director::current()->getVisibleSize();
}

// The factor that makes the node the wanted height: 360 for a picture 180 high gives 2. A node
// without height keeps scale 1, which avoids a division by zero.
float scaleToHeight(float height, const engine::Node* node) {
    const float own = node->getContentSize().height;
    return own > 0 ? height / own : 1.0f;
}

float scaleToWidth(float width, const engine::Node* node) {
    const float own = node->getContentSize().width;
    return own > 0 ? width / own : 1.0f;
}

// A label boxed and centred both ways.
engine::Label* makeBoxedLabel(const std::string& text, float size, const Vec2& position, const Color3B& color,
                              bool shadow, const engine::Size& box) {
    // A null label is handed back as it is, so callers test the result before adding it. The box
    // has to be set before the fitting step, which works on the finished label.
    engine::Label* label = Labels::make(text, kFont, size, position, color, shadow);
    if (label) {
        label->setDimensions(box);
        label->setHorizontalAlignment(engine::TextHAlignment::Center);
        label->setVerticalAlignment(engine::TextVAlignment::Center);
        // Sizes follow the screen's width, boxes its height: on a wide screen a text is drawn
        // smaller rather than run out of its box.
        TextFit::fitBox(label);
    }
    return label;
}

} // namespace

const GameRewardLayer::Reward& GameRewardLayer::rewardAt(int index) {
    return kRewards[cycleIndex(index)];
}

// Both times are in seconds on the clock of ActivityCalls::getElapsedTime(). 119 seconds give 1
// minute, and -59 seconds give 0, so a clock set back by less than a minute does not count as
// negative.
long long GameRewardLayer::minutesSince(double seconds) {
    const double elapsed = static_cast<double>(ActivityCalls::getElapsedTime()) - seconds;
    if (!std::isfinite(elapsed)) {
        // Only minus infinity takes the negative result here. Not-a-number fails the comparison
        // and counts as a very long wait, so a claimed reward would then give way to the next one.
        return elapsed < 0 ? LLONG_MIN / 2 : LLONG_MAX / 2; // a damaged profile value
    }
    // Whole minutes, cut toward zero, kept well inside the integer range.
    return static_cast<long long>(std::trunc(std::clamp(elapsed / 60.0, -1e15, 1e15)));
}

GameRewardLayer::GameRewardLayer(GameSession& session) : session(session) {}

GameRewardLayer* GameRewardLayer::create(GameSession& session) {
    auto* layer = new GameRewardLayer(session);
    // A failed init deletes the layer at once. On success it is autoreleased, so the caller has to
    // add it to a parent or retain it to keep it.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameRewardLayer::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 120))) {
        return false;
    }
    // Set only after the base layer has initialised, so a failed creation leaves the session flag
    // untouched. Closing the layer and leaving the scene both clear it.
    session.isRewardPopupOpen = true;
    busy = false;
    profile = engine::Director::current()->getUserDefault();
    // The saved state must be loaded before createAndPlaceComponent() runs, because that method
    // uses the day index and the claim flag to choose the first card. Without a profile the popup
    // shows the first reward, unclaimed.
    todayIndex = profile ? cycleIndex(profile->getIntegerForKey("claim_Reward_Id", 0)) : 0;
    claimed = profile ? profile->getBoolForKey("is_reward_claim", false) : false;
    shownIndex = todayIndex;
    offset = 0;
    setTouchPriority(INT_MIN);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    createAndPlaceComponent();
    ActivityCalls::showVistrelAds();
    return true;
}

void GameRewardLayer::createAndPlaceComponent() {
    const engine::Size visible = visibleSize();
    const float W = visible.width;
    const float H = visible.height;

    frame = engine::Sprite::create("generic_popup_bg.png");
    frame->setPosition(0.5f * W, 0.5f * H);
    // The frame is scaled before its bounding box is read, as the clip, the card and the buttons
    // below are all measured from its size on screen.
    frame->setScale(scaleToHeight(0.72f * H, frame));
    addChild(frame);
    const engine::Size frameBox = frame->boundingBox().size;
    const Vec2 frameAt = frame->getPosition();

    // The clip rectangle is in screen points; this layer sits on a screen placed at the visible origin.
    const Vec2 origin = engine::Director::current()->getVisibleOrigin();
    ClipLayer* clip = ClipLayer::create();
    clip->setColor(Color3B(255, 0, 0));
    clip->setOpacity(0);
    clip->setPosition(0, 0);
    clip->setContentSize(visible);
    // The clip starts 0.49 of the frame's width left of centre and is 0.985 wide, so it ends 0.495
    // to the right. The card is a child of the clip and is cut at these edges while it slides.
    clip->setClipRect(engine::Rect(origin.x + frameAt.x - 0.49f * frameBox.width,
                                   origin.y + frameAt.y - 0.5f * frameBox.height, 0.985f * frameBox.width,
                                   frameBox.height));
    addChild(clip);

    card = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), frameBox.width, frameBox.height);
    // cardHome() measures the frame, so the frame has to exist and be scaled by now.
    card->setPosition(cardHome());
    clip->addChild(card);
    // Five percent more than the card's width, so that a card sliding out clears the frame
    // completely: a card 500 wide moves about 525.
    slideDistance = static_cast<int>(1.05f * card->getContentSize().width);

    CustomMenuItemImage* close =
        CustomMenuItemImage::create("cross.png", "cross.png", true, this, &GameRewardLayer::closeRewardLayer);
    CustomMenuItemImage* previous = CustomMenuItemImage::create("previous.png", "previous.png", true, this,
                                                                &GameRewardLayer::loadPrevReward);
    CustomMenuItemImage* next =
        CustomMenuItemImage::create("next.png", "next.png", true, this, &GameRewardLayer::loadNextReward);
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(INT_MIN);
    for (CustomMenuItemImage* button : {close, previous, next}) {
        if (button) {
            button->setScale(scaleToHeight(0.15f * H, button));
        }
    }
    if (close) {
        const engine::Size cross = close->boundingBox().size;
        close->setPosition(frameAt.x + 0.5f * frameBox.width - 0.3f * cross.width,
                           frameAt.y + 0.5f * frameBox.height - 0.2f * cross.height);
        menu->addChild(close);
    }
    if (previous) {
        previous->setPosition(frameAt.x - 0.495f * frameBox.width, frameAt.y);
        menu->addChild(previous);
    }
    if (next) {
        next->setPosition(frameAt.x + 0.49f * frameBox.width, frameAt.y);
        menu->addChild(next);
    }
    addChild(menu);

    // The day change: 24 hours after a claim the next reward of the cycle is today's.
    const double now = ActivityCalls::getElapsedTime();
    // Without a profile the current time stands in for the last claim, so practically no time has
    // passed.
    const long long minutes = minutesSince(profile ? profile->getDoubleForKey("last_reward_time") : now);
    if (minutes < 0 && profile) {
        // The minutes computed above stay negative, so the day cannot change during this opening.
        // The new wait is measured from now at later ones.
        profile->setDoubleForKey("last_reward_time", now); // the clock went back: the wait restarts
    }
    // An unclaimed reward stays today's however long the player is away. After a claim the cycle
    // moves on by one reward, even when several days have gone by.
    if (claimed && minutes > kMinutesPerDay) {
        todayIndex = cycleIndex(todayIndex + 1);
        claimed = false;
        if (profile) {
            profile->setIntegerForKey("claim_Reward_Id", todayIndex);
            // The cleared flag must reach the profile before the card is drawn, because
            // drawContent() reads it back from there and would otherwise show the new reward as
            // collected.
            profile->setBoolForKey("is_reward_claim", false);
            profile->flush();
        }
        card->removeAllChildren();
        shownIndex = todayIndex;
        drawContent(todayIndex);
        engine::log("innnn :: if");
    } else {
        engine::log("innnn :: else");
        drawContent(shownIndex);
    }
}

// The lower left corner that centres a card of the frame's size on the screen: a frame 600 wide on
// a screen 1000 wide gives x = 200. Slides are relative moves, so this is the fixed point they
// start from and return to.
engine::Vec2 GameRewardLayer::cardHome() const {
    const engine::Size visible = visibleSize();
    const engine::Size frameBox = frame->boundingBox().size;
    return Vec2((visible.width - frameBox.width) / 2, (visible.height - frameBox.height) / 2);
}

void GameRewardLayer::drawContent(int index) {
    // The shown index may run past the end of the cycle while paging, so it is wrapped before it
    // is looked up or compared with today's.
    index = cycleIndex(index);
    const Reward& reward = rewardAt(index);
    const engine::Size visible = visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    // The card is laid out on the frame's size on screen. (Measured on the frame's own picture
    // size instead, the backgrounds and texts outgrow the frame wherever it is scaled down, as on
    // 640-point-high screens, and the title and the Claim button fall outside the clip.)
    const engine::Size frameBox = frame->boundingBox().size;
    const engine::Size& frameSize = frameBox;
    const engine::Size cardSize = card->getContentSize();

    // Everything on the card is rebuilt on each draw. The members that point at old children are
    // cleared or replaced in this method, as those children are gone after this call.
    card->removeAllChildren();
    claimButton = nullptr;
    engine::log("remainder %d,,%d", index, offset);

    pictureBackground = engine::Sprite::create("popup_image_bg.jpg");
    pictureBackground->setScale(scaleToHeight(0.7f * frameSize.height, pictureBackground));
    pictureBackground->setPosition(0.2f * cardSize.width, 0.6f * cardSize.height);
    card->addChild(pictureBackground);

    textBackground = engine::Sprite::create("popup_text_bg.jpg");
    textBackground->setScaleX(scaleToWidth(0.57f * frameSize.width, textBackground));
    textBackground->setScaleY(scaleToHeight(0.85f * frameSize.height, textBackground));
    textBackground->setPosition(0.675f * cardSize.width, 0.5f * cardSize.height);
    card->addChild(textBackground);

    if (engine::Label* title =
            makeBoxedLabel(reward.title, 0.035f * W, Vec2(0.65f * frameBox.width, 0.85f * frameSize.height),
                           TextColours::titleOnParchment, true, engine::Size(0.4f * W, 0.12f * H))) {
        card->addChild(title);
    }
    const engine::Size textBox = textBackground->boundingBox().size;
    if (engine::Label* description = makeBoxedLabel(
            reward.description, 0.04f * W, Vec2(0.65f * frameBox.width, 0.45f * frameSize.height),
            Color3B(31, 31, 31), false, engine::Size(0.9f * textBox.width, 0.6f * textBox.height))) {
        card->addChild(description);
    }

    // The picture shows the item at its current upgrade level (kept within the five levels).
    const int level = std::clamp(
        profile ? profile->getIntegerForKey(ProfileKeys::itemKey(reward.levelPrefix, reward.item)) : 1, 1, 5);
    const std::string picture = ProfileKeys::itemKey(reward.pictureBase, level) + ".png";
    // The comparison is on the text, not on the pointers. Mines are the one reward in the table
    // with this prefix; they get a single unrotated picture at its own size.
    if (std::string(reward.stockPrefix) == "defence_count") {
        engine::Sprite* mine = engine::Sprite::create(picture);
        mine->setAnchorPoint(Vec2(0, 0));
        mine->setPosition(0.2f * frameBox.width, 0.65f * frameBox.height);
        card->addChild(mine);
    } else {
        // One spear, or three fanning out from the same corner.
        struct Spear {
            float widthOfCard;
            float rotation;
        };
        // The first entry is the larger middle spear, used alone when the count is 1. The other
        // two lean 12 degrees to either side of its -45. The loop's limit of 3 keeps a larger
        // count inside this array.
        const Spear spears[] = {{0.35f, -45.0f}, {0.28f, -57.0f}, {0.28f, -33.0f}};
        for (int i = 0; i < reward.pictureCount && i < 3; ++i) {
            engine::Sprite* spear = engine::Sprite::create(picture);
            spear->setAnchorPoint(Vec2(0, 0));
            spear->setScale(scaleToWidth(spears[i].widthOfCard * cardSize.width, spear));
            spear->setRotation(spears[i].rotation);
            spear->setPosition(0.1f * frameBox.width, 0.35f * frameBox.height);
            card->addChild(spear);
        }
    }

    // What the player holds of the reward's item, at the foot of the text frame: a claim counts
    // it up there.
    stockLabel = nullptr;
    if (profile) {
        const int stock = profile->getIntegerForKey(ProfileKeys::itemKey(reward.stockPrefix, reward.item));
        stockLabel = CountingLabel::create(stock, "In stock: %d", kFont, 0.03f * W);
        if (stockLabel) {
            stockLabel->setColor(TextColours::darkOnLight);
            stockLabel->setPosition(0.65f * frameBox.width, 0.16f * frameSize.height);
            stockLabel->setWidestText(0.85f * textBox.width);
            card->addChild(stockLabel);
        }
    }

    const engine::Size pictureBox = pictureBackground->boundingBox().size;
    // The spot lies under the picture, shared by the Claim button and the day note. In a frame 600
    // high the picture is 420 high and centred at 360, so its lower edge is at 150 and this point
    // at 360 - 273 = 87.
    const Vec2 below(pictureBackground->getPositionX(),
                     pictureBackground->getPositionY() - 0.65f * pictureBox.height);
    if (index == todayIndex) {
        if (profile) {
            // Read again on each draw, so the button follows what is stored rather than an older
            // value in the member.
            claimed = profile->getBoolForKey("is_reward_claim", false);
        }
        const char* image = claimed ? "button_gray.png" : "button.png";
        claimButton = CustomMenuItemImage::create(image, image, true, this, &GameRewardLayer::clickOnClaim);
        if (claimButton) {
            claimButton->setPosition(below);
            const engine::Size buttonSize = claimButton->getContentSize();
            claimButton->addLabel(claimed ? "Collected" : "Claim", kFont, 0.4f * buttonSize.height,
                                  Color3B(255, 255, 255));
            if (engine::Label* label = claimButton->getLabel()) {
                label->enableShadow(engine::Size(3, 3), 255.0f, 1.0f, true);
                label->setDimensions(buttonSize);
                label->setHorizontalAlignment(engine::TextHAlignment::Center);
                label->setVerticalAlignment(engine::TextVAlignment::Center);
            }
            engine::Menu* menu = engine::Menu::createWithItem(claimButton);
            menu->setPosition(0, 0);
            menu->setTouchPriority(INT_MIN);
            if (claimed) {
                // A collected reward keeps its grey button on show, but its menu takes no touches.
                menu->setTouchEnabled(false);
            }
            card->addChild(menu, 1);
        }
    } else {
        const char* note = offset == 0   ? ""
                           : offset == 1 ? "(Coming Tomorrow)"
                                         : "(Coming Day After\nTomorrow)";
        // Boxed to the picture frame above it (at most half the frame wide) and to the room
        // between the picture and the frame's lower rim, so that a note set in a size that follows
        // the screen's width wraps and, on a wide screen, is drawn smaller instead of running over
        // the rim.
        const float noteWidth = std::min(0.5f * frameSize.width, pictureBox.width);
        if (engine::Label* label = makeBoxedLabel(note, 0.0235f * W, below, Color3B(31, 31, 31), false,
                                                  engine::Size(noteWidth, 0.15f * frameSize.height))) {
            card->addChild(label);
        }
    }
}

void GameRewardLayer::loadNextReward(engine::Node*) {
    if (busy) {
        return;
    }
    // Taken before the indices change, so a second tap during the slide cannot move the day again.
    // It is released only when the new card has arrived.
    busy = true;
    direction = false;
    // On the last day of the window, next returns to today. With a window of three days and today
    // at 5, the shown index goes 5, 6, 7 and back to 5, while the offset goes 0, 1, 2, 0. The
    // index is left unwrapped so that this comparison also works across the end of the cycle.
    if (shownIndex == todayIndex + kWindowDays - 1) {
        shownIndex = todayIndex;
        offset = 0;
    } else {
        ++shownIndex;
        ++offset;
    }
    card->runAction(engine::Sequence::create({
        engine::MoveBy::create(kSlideSeconds, Vec2(static_cast<float>(-slideDistance), 0)),
        engine::CallFunc::create(this, &GameRewardLayer::animateNewView),
    }));
}

void GameRewardLayer::loadPrevReward(engine::Node*) {
    if (busy) {
        return;
    }
    busy = true;
    // The mirror of the next button: going back from today jumps to the last day of the window, so
    // the player never sees past rewards.
    if (shownIndex == todayIndex) {
        shownIndex = todayIndex + kWindowDays - 1;
        offset = kWindowDays - 1;
    } else {
        --shownIndex;
        --offset;
    }
    direction = true;
    card->runAction(engine::Sequence::create({
        engine::MoveBy::create(kSlideSeconds, Vec2(static_cast<float>(slideDistance), 0)),
        engine::CallFunc::create(this, &GameRewardLayer::animateNewView),
    }));
}

// Runs when the old card has left the frame, so the change of content is not seen. The index and
// offset were already updated when the button was tapped.
void GameRewardLayer::animateNewView() {
    session.audio.playEffect(kButtonSound);
    card->removeAllChildren();
    drawContent(shownIndex % kCycleLength);
    const float W = visibleSize().width;
    // After "next" the new card comes in from the right, after "previous" from the left.
    const float side = direction ? -W : W;
    // Placing the card afresh from its home discards the distance of the slide out. On a screen
    // 1000 wide with home at x = 200, next starts the card at 1200, and the move of -1000 ends
    // exactly at 200.
    card->setPosition(cardHome() + Vec2(side, 0));
    card->runAction(engine::Sequence::create({
        engine::MoveBy::create(kSlideSeconds, Vec2(-side, 0)),
        engine::CallFunc::create(this, &GameRewardLayer::resetNextPrevBtnClickedVar),
    }));
}

void GameRewardLayer::resetNextPrevBtnClickedVar() {
    busy = false;
}

void GameRewardLayer::clickOnClaim(engine::Node*) {
    session.audio.playEffect(kButtonSound);
    claimReward();
}

void GameRewardLayer::claimReward() {
    // Only today's card has a Claim button, but its callback arrives 0.1 s after the tap, when a
    // page change may already have moved the shown day on: what is credited is always today's
    // reward, and only once.
    if (profile && profile->getBoolForKey("is_reward_claim", false)) {
        claimed = true;
        return;
    }
    const Reward& reward = rewardAt(todayIndex);
    const std::string stockKey = ProfileKeys::itemKey(reward.stockPrefix, reward.item);
    // Read before the credit, so that the label can later count from the old stock to the new one.
    const int stockBefore = profile ? profile->getIntegerForKey(stockKey) : 0;
    collectRewardItem(todayIndex);
    if (profile) {
        if (engine::Clock* clock = engine::Director::current()->getClock()) {
            profile->setDoubleForKey("lastRewardTimeClock", clock->timeOfDaySeconds());
        }
        // The day check at a later opening measures its wait from this value.
        profile->setDoubleForKey("last_reward_time", ActivityCalls::getElapsedTime());
        profile->flush();
    }
    // Passes the number of the next reward, counted from 1. In a cycle of seven, a claim at index
    // 0 passes 2, and one at index 6 wraps round and passes 1.
    ActivityCalls::setNotification((todayIndex + 1) % kCycleLength + 1);
    claimed = true;
    if (profile) {
        // Has to be stored before the redraw below, since drawContent() takes the flag from the
        // profile to choose between the Claim and Collected buttons.
        profile->setBoolForKey("is_reward_claim", true);
        profile->flush();
    }
    drawContent(shownIndex % kCycleLength);
    // The card shows what arrived: its stock counts up from what it was, with a "+N", and the
    // coins sound.
    if (stockLabel && profile && cycleIndex(shownIndex) == todayIndex) {
        stockLabel->showValue(stockBefore);
        stockLabel->countTo(profile->getIntegerForKey(stockKey));
        session.audio.playEffect("Enemy_die_Gold_Coin.mp3");
    }

    // The home screen's badge: main menu → reward button → badge.
    engine::Node* badge = getParent();
    for (int tag : {HomeLayer::kMainMenuTag, HomeLayer::kRewardButtonTag, HomeLayer::kRewardBadgeTag}) {
        // Each step looks inside the node found by the one before. If a link is missing the result
        // stays null, and the badge is simply not touched.
        badge = badge ? badge->getChildByTag(tag) : nullptr;
    }
    if (badge) {
        badge->setVisible(false);
    }
    ActivityCalls::setApplicationIconBadgeNumber(0);
}

// Adds the reward's amount to the stored stock and saves it. It does not check or set the claim
// flag, so guarding against a second credit is up to claimReward().
void GameRewardLayer::collectRewardItem(int index) {
    const Reward& reward = rewardAt(index);
    if (!profile) {
        return;
    }
    profile->addToIntegerForKey(ProfileKeys::itemKey(reward.stockPrefix, reward.item), reward.amount);
    profile->flush();
}

void GameRewardLayer::closeRewardLayer(engine::Node*) {
    session.audio.playEffect(kButtonSound);
    session.isRewardPopupOpen = false;
    // Removal comes last because it can release the layer, after which its members must not be
    // used.
    removeFromParentAndCleanup(true);
}

void GameRewardLayer::onExit() {
    // Clears the flag also when the layer leaves the scene by a route other than its close button.
    session.isRewardPopupOpen = false;
    engine::LayerColor::onExit();
}

bool GameRewardLayer::onTouchBegan(engine::Touch*) {
    // Accepting each touch, together with the swallowing set in init(), keeps taps on the popup
    // from reaching what lies beneath it.
    return true;
}

void GameRewardLayer::onTouchEnded(engine::Touch*) {}

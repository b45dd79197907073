/*
 * Builds the home screen once and then reacts to taps, timers and the back key. The pictures and
 * signposts are plain scenery; taps go to one menu whose items are mostly invisible boxes laid
 * over them. Setup fetches the profile first, because the badge is decided while the nodes are
 * being made. The calendar, shop and quit question are held by counted references, and those
 * references can outlast the overlays, so the code compares an overlay's parent with this layer
 * before it trusts one. The session's popup flags are shared with other screens and are checked
 * against what is really open here.
 */
#include "game/screens/HomeLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/screens/GameRewardLayer.h"
#include "game/screens/MapLayer.h"
#include "game/screens/ShopLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/GameSession.h"
#include "game/shell/GenericPopUpLayer.h"
#include "game/shell/Labels.h"
#include "game/shell/NodeAnimations.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

const char* const kFont = "GROBOLD.ttf";
const char* const kButtonSound = "button.mp3";
// One skeleton pair supplies the title and both signposts; only the animation name chosen after
// loading differs.
const char* const kHomeSkeleton = "home_page_animations.json";
const char* const kHomeAtlas = "home_page_animations.atlas";
// The title's centre keeps within this share of the width (left of the castle on a 4:3 screen).
constexpr float kTitleMostAcross = 0.42f;
// The bottom buttons' lower edges stand this share of the height above the screen's edge.
constexpr float kBottomMargin = 0.01f;
// The brazier stands clear of the play signpost's right edge (0.63 H): at 0.67 H its flame
// reached over the sign.
constexpr float kBrazierAcross = 0.76f;

engine::Size visibleSize() {
    return engine::Director::current()->getVisibleSize();
}

// A looping skeleton of the home page pair standing at the bottom centre of its area.
engine::SkeletonNode* makeSignpost(engine::LayerColor* area, const char* animation, float scale) {
    // A pair that fails to load gives null, which the caller stores: openLevelScene() then skips
    // the press and goes straight to the map.
    engine::SkeletonNode* post = engine::SkeletonNode::create(kHomeSkeleton, kHomeAtlas);
    if (!post) {
        return nullptr;
    }
    post->setScale(scale);
    post->setAnimation(animation, true);
    // The position is relative to the area, so the play post, in an area 0.4 H wide that starts at
    // 0.3 H, stands at 0.5 H on the screen.
    post->setPosition(0.5f * area->getContentSize().width, 0);
    area->addChild(post);
    return post;
}

// A button with no pictures: a touch area of the given box.
engine::MenuItem* makeTouchArea(HomeLayer* home, void (HomeLayer::*callback)(engine::Node*),
                                const Vec2& position, const engine::Size& size) {
    engine::MenuItem* area = engine::MenuItem::create(home, callback);
    if (area) {
        // With the anchor in the lower left corner, position and size describe the same box as a
        // LayerColor's, so an area's own position can be passed in unchanged.
        area->setAnchorPoint(Vec2(0, 0));
        area->setPosition(position);
        area->setContentSize(size);
    }
    return area;
}

// The scale that makes a node the wanted height, worked out from its unscaled size: 86.4 wanted
// from a picture 172.8 tall gives 0.5. A node without height keeps scale 1 instead of dividing by
// zero.
float scaleToHeight(float height, const engine::Node* node) {
    const float own = node->getContentSize().height;
    return own > 0 ? height / own : 1.0f;
}

} // namespace

// Only a reference is kept, so the session must outlive the layer.
HomeLayer::HomeLayer(GameSession& session) : session(session) {}

// Defined here, where the overlay classes held by the RefPtr members are complete types; the
// header only forward-declares them.
HomeLayer::~HomeLayer() = default;

// If the layer can't be built the scene is still returned, only empty.
engine::Scene* HomeLayer::createScene(GameSession& session) {
    engine::Scene* scene = engine::Scene::create();
    if (HomeLayer* layer = create(session)) {
        engine::Director* director = engine::Director::current();
        layer->setContentSize(director->getVisibleSize());
        layer->setPosition(director->getVisibleOrigin());
        scene->addChild(layer);
    }
    return scene;
}

// Two-step construction: a layer whose init() fails is deleted at once and null is returned. A
// good one is autoreleased, so the caller must add it to a parent or retain it to keep it.
HomeLayer* HomeLayer::create(GameSession& session) {
    auto* layer = new HomeLayer(session);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HomeLayer::init() {
    if (!initWithColor(engine::Color4B(255, 255, 255, 255))) {
        return false;
    }
    // This must run before createComponents(), which reads the profile to decide whether the badge
    // starts visible.
    initializeComponents();
    createComponents();
    return true;
}

void HomeLayer::initializeComponents() {
    // Lets the back key reach onKeyBackClicked().
    setKeypadEnabled(true);
    profile = engine::Director::current()->getUserDefault();
    setTouchEnabled(true);
    inTransition = false;
}

// Lays everything out in shares of the visible width W and height H. Nodes are added from back to
// front: the background first and the menu last, once it holds all its buttons.
void HomeLayer::createComponents() {
    const engine::Size visible = visibleSize();
    const float W = visible.width;
    const float H = visible.height;

    // Wide enough for the width, then tall enough for the height: the picture covers the screen.
    engine::Sprite* background = engine::Sprite::create("home_bg.jpg");
    const engine::Size picture = background->getContentSize();
    if (picture.width > 0 && picture.height > 0) {
        background->setScale(W / picture.width);
        // For example, a 1000 x 500 picture on a 1024 x 768 screen is first scaled by 1.024, which
        // makes it only 512 tall. It is then scaled by 1.536 instead and overhangs the sides.
        if (picture.height * background->getScaleY() < H) {
            background->setScale(H / picture.height);
        }
    }
    background->setPosition(0.5f * W, 0.5f * H);
    addChild(background);

    mainMenu = engine::Menu::create();
    // At the origin, menu coordinates equal the layer's, so the touch areas can reuse the
    // positions of the scenery under them.
    mainMenu->setPosition(0, 0);
    mainMenu->setTag(kMainMenuTag);

    title = engine::SkeletonNode::create(kHomeSkeleton, kHomeAtlas);
    if (title) {
        // At 0.6 H across, except on screens nearly as narrow as 4:3, where that would put it on
        // the castle: there it keeps to 0.42 of the width.
        title->setPosition(std::min(0.6f * H, kTitleMostAcross * W), 0.55f * H);
        title->setScale(0.001f * H);
        title->setAnimation("morvek_text_fall", false, 2);
        title->setAnimation("morvek_text_stand", true, 1);
        addChild(title);
    }
    // The brazier joins the scene 1.2 s later, after the title has begun its fall.
    scheduleOnce(&HomeLayer::showVersionAnimation, 1.2f);

    engine::LayerColor* playArea =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), 0.4f * H, 0.4f * H);
    playArea->setPosition(0.3f * H, 0);
    addChild(playArea);
    playSignpost = makeSignpost(playArea, "play_rod", 0.0011f * H);
    if (engine::MenuItem* play = makeTouchArea(this, &HomeLayer::openLevelScene, playArea->getPosition(),
                                               playArea->getContentSize())) {
        mainMenu->addChild(play);
    }

    engine::LayerColor* rewardArea =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), 0.3f * H, 0.3f * H);
    rewardArea->setPosition(0.8f * W, 0);
    addChild(rewardArea);
    rewardSignpost = makeSignpost(rewardArea, "small_rod", 0.0012f * H);
    const Vec2 areaAt = rewardArea->getPosition();
    const engine::Size areaSize = rewardArea->getContentSize();
    // The reward area carries two touch boxes that must not overlap: this one covers 0.65 to 0.95
    // of its height, the rate-us box below covers 0.3 to 0.6. With H = 720 the area is 216 tall,
    // so they span about 140 to 205 and 65 to 130.
    engine::MenuItem* rewardButton =
        makeTouchArea(this, &HomeLayer::openRewardLayer, Vec2(areaAt.x, areaAt.y + 0.65f * areaSize.height),
                      engine::Size(areaSize.width, 0.3f * areaSize.height));
    if (rewardButton) {
        rewardButton->setTag(kRewardButtonTag);
        mainMenu->addChild(rewardButton);

        rewardBadge = engine::Sprite::create("count_button.png");
        const engine::Size button = rewardButton->getContentSize();
        const float badgeWidth = rewardBadge->getContentSize().width;
        rewardBadge->setPosition(0.75f * button.width, 0.92f * button.height);
        // The badge is a child of the button and inherits its scale; dividing by that scale keeps
        // the badge 0.05 W wide on screen. At W = 1280 that is 64, so a picture 128 wide on an
        // unscaled button gets 0.5. A picture without width is left unscaled.
        if (badgeWidth > 0) {
            rewardBadge->setScale(0.05f * W / (badgeWidth * rewardButton->getScaleX()),
                                  0.05f * W / (badgeWidth * rewardButton->getScaleY()));
        }
        rewardBadge->setVisible(false);
        rewardBadge->setTag(kRewardBadgeTag);
        rewardButton->addChild(rewardBadge, 1);
        const engine::Size badgeSize = rewardBadge->getContentSize();
        if (engine::Label* one =
                Labels::make("1", kFont, 0.045f * W, Vec2(0.5f * badgeSize.width, 0.5f * badgeSize.height),
                             engine::Color3B(255, 255, 255), true)) {
            rewardBadge->addChild(one);
        }
        // Checked here as well so that a waiting reward shows from the first frame, not only at
        // the first timed check. A day has 1440 minutes, hence the limit.
        if (profile && GameRewardLayer::minutesSince(profile->getDoubleForKey("last_reward_time")) > 1439) {
            rewardBadge->setVisible(true);
        }
    }
    // Keeps checking while the screen stays open, so a day that runs out meanwhile still brings up
    // the badge.
    schedule(&HomeLayer::checkNotification, kBadgeCheckInterval);

    if (engine::MenuItem* rateUs = makeTouchArea(this, &HomeLayer::openRateUsLink,
                                                 Vec2(areaAt.x, areaAt.y + 0.3f * areaSize.height),
                                                 engine::Size(areaSize.width, 0.3f * areaSize.height))) {
        mainMenu->addChild(rateUs);
    }

    struct BottomButton {
        const char* picture;
        void (HomeLayer::*callback)(engine::Node*);
        float x;
    };
    const BottomButton bottom[] = {
        {"shop_btn.png", &HomeLayer::openShopLayer, 0.58f},
        {"fb_btn_home.png", &HomeLayer::openFacebookLink, 0.45f},
        {"gplus_btn_home.png", &HomeLayer::openRateUsLink, 0.71f},
    };
    for (const BottomButton& entry : bottom) {
        CustomMenuItemImage* button =
            CustomMenuItemImage::create(entry.picture, entry.picture, true, this, entry.callback);
        // One missing picture costs only its own button; the others are still made.
        if (!button) {
            continue;
        }
        // The shop button scales with the width; the social and store buttons are 0.12 H tall.
        button->setScale(entry.callback == &HomeLayer::openShopLayer ? 0.00085f * W
                                                                      : scaleToHeight(0.12f * H, button));
        // All three stand on one line just above the bottom edge (at 0.06 H the wide screens' shop
        // button, taller than 0.12 H, was cut by the edge).
        const float halfHeight = 0.5f * button->boundingBox().size.height;
        // The larger value wins. At H = 720 a button 86.4 tall needs 7.2 + 43.2 = 50.4, more than
        // 0.06 H = 43.2, so its centre goes to 50.4 and its lower edge to 7.2.
        const float y = std::max(0.06f * H, kBottomMargin * H + halfHeight);
        // Starts below the screen; the bounce then brings it up to y.
        button->setPosition(entry.x * W, -0.5f * H);
        NodeAnimations::buttonBounceAnimation(button, Vec2(entry.x * W, y), "UP", 0.5f, 1.0f);
        mainMenu->addChild(button);
    }

    // Closed until the timer below opens it again; without that timer no button on the screen
    // would answer.
    mainMenu->setTouchEnabled(false);
    addChild(mainMenu);
    scheduleOnce(&HomeLayer::enableTouchOnMenuAfterInitialAnimations, 0.2f);
}

// Serves both as the menu callback and as the last step of the press it starts. The flag tells the
// two apart: the first call raises it and runs the press, and the next call finds it raised and
// changes the scene. Without a signpost there is nothing to press, so the first call already
// changes the scene.
void HomeLayer::openLevelScene(engine::Node*) {
    if (inTransition || !playSignpost) {
        inTransition = false;
        engine::Director::current()->replaceScene(MapLayer::createScene(session));
        return;
    }
    inTransition = true;
    // The scales are read first so the press shrinks relative to them and ends exactly where it
    // began: 0.792 goes to about 0.76 and back, in 0.2 s altogether.
    const float sx = playSignpost->getScaleX();
    const float sy = playSignpost->getScaleY();
    playSignpost->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.1f, 0.96f * sx, 0.96f * sy),
        engine::ScaleTo::create(0.1f, sx, sy),
        engine::CallFuncN::create(this, &HomeLayer::openLevelScene),
    }));
}

void HomeLayer::openRewardLayer(engine::Node*) {
    // The calendar may have closed itself since the last tap. Unless that leftover reference is
    // dropped first, the check below would take it as still open and the button would do nothing.
    forgetClosedOverlays();
    if (rewardLayer) {
        return; // already open
    }
    session.audio.playEffect(kButtonSound);
    GameRewardLayer* calendar = GameRewardLayer::create(session);
    if (!calendar) {
        return;
    }
    calendar->setContentSize(visibleSize());
    // Order 5 lifts the calendar over the screen's own nodes, which use the default order; the
    // shop goes higher still, at 100.
    addChild(calendar, 5);
    rewardLayer = calendar;
}

void HomeLayer::openShopLayer(engine::Node*) {
    forgetClosedOverlays();
    if (shopLayer) {
        return; // already open
    }
    session.audio.playEffect(kButtonSound);
    ShopLayer* shop = ShopLayer::create(session);
    if (!shop) {
        return;
    }
    const float H = visibleSize().height;
    // Placed one full height up before it is added, so it is out of view when the drop begins.
    // With H = 720 it moves from 720 to 0, up to 43.2 and back to 0. The last step is a MoveTo, so
    // the shop rests at exactly 0 whatever the relative moves left.
    shop->setPosition(0, H);
    addChild(shop, 100);
    // It drops in, overshoots a little and settles.
    shop->runAction(engine::Sequence::create({
        engine::MoveBy::create(0.1f, Vec2(0, -H)),
        engine::MoveBy::create(0.1f, Vec2(0, 0.06f * H)),
        engine::MoveTo::create(0.1f, Vec2(0, 0)),
    }));
    shopLayer = shop;
    engine::log("Testing Shop :: open Shop Layer ");
}

void HomeLayer::openFacebookLink(engine::Node*) { ActivityCalls::openFacebookLink(); }

// Shared by the hidden box on the reward signpost and the store button at the bottom.
void HomeLayer::openRateUsLink(engine::Node*) { ActivityCalls::openGooglePlayLink(); }

// Only ever shows the badge. Hiding it is left to the calendar, which finds it through the tags.
// Without a profile or a badge there is nothing to do.
void HomeLayer::checkNotification(float) {
    if (!profile || !rewardBadge) {
        return;
    }
    const double lastClaim = profile->getDoubleForKey("last_reward_time");
    // "Never claimed" is a stored time under one second; compared as a double, since a damaged
    // time (infinite, huge) has no integer value.
    if (GameRewardLayer::minutesSince(lastClaim) > 1439 || std::fabs(lastClaim) < 1.0) {
        rewardBadge->setVisible(true);
    }
}

void HomeLayer::showVersionAnimation(float) {
    const float H = visibleSize().height;
    engine::SkeletonNode* brazier =
        engine::SkeletonNode::create("home_page_version.json", "home_page_version.atlas");
    if (!brazier) {
        return;
    }
    brazier->setPosition(kBrazierAcross * H, 0.33f * H);
    brazier->setScale(0.001f * H);
    brazier->setAnimation("fire_2", false, 2);
    brazier->setAnimation("fire_stand", true, 1);
    addChild(brazier);
}

void HomeLayer::enableTouchOnMenuAfterInitialAnimations(float) {
    if (mainMenu) {
        mainMenu->setTouchEnabled(true);
    }
}

void HomeLayer::makeAndShowQuitPopup() {
    // Raised before the popup is made and taken back if that fails, so the flag does not stay up
    // without a question on screen.
    session.isQuitPopupOpen = true;
    GenericPopUpLayer* popup =
        GenericPopUpLayer::create("Really Quit ?", "Do come back later to collect your daily free reward !",
                                  this, &HomeLayer::quitPopUpBtnClicked);
    if (!popup) {
        session.isQuitPopupOpen = false;
        return;
    }
    addChild(popup, 5);
    quitPopup = popup;
}

// One callback serves all the popup's buttons and tells them apart by tag; an unknown tag does
// nothing.
void HomeLayer::quitPopUpBtnClicked(engine::Node* button) {
    if (!button) {
        return;
    }
    if (button->getTag() == GenericPopUpLayer::kOkayTag) {
        closeApplication();
    } else if (button->getTag() == GenericPopUpLayer::kCancelTag ||
               button->getTag() == GenericPopUpLayer::kCloseTag) {
        closeQuitPopup();
    }
}

// Used by the popup's own buttons. The back key closes the question without coming through here,
// so it makes no sound.
void HomeLayer::closeQuitPopup() {
    session.audio.playEffect(kButtonSound);
    session.isQuitPopupOpen = false;
    if (quitPopup) {
        quitPopup->removeFromParentAndCleanup(true);
        quitPopup.reset();
    }
}

void HomeLayer::closeApplication() {
    session.audio.playEffect(kButtonSound);
    session.isQuitPopupOpen = false;
    engine::Director::current()->end();
}

// Each press does one thing: it closes the first open overlay found and returns, or reaches the
// end and asks about quitting. Leftover references go first, so that a non-null one below means an
// overlay really on screen.
void HomeLayer::onKeyBackClicked() {
    forgetClosedOverlays();
    // A flag whose overlay is not open here (it was left set by another screen) is stale: it is
    // cleared and the key goes on to the next step instead of closing nothing.
    if (session.isRewardPopupOpen) {
        session.isRewardPopupOpen = false;
        if (rewardLayer) {
            rewardLayer->removeFromParentAndCleanup(true);
            rewardLayer.reset();
            return;
        }
    }
    if (session.isShopPopupOpen) {
        if (shopLayer) {
            // The shop takes itself down, unlike the other two, which are removed from here. Its
            // flag is not touched on this path.
            shopLayer->removePopUp();
            shopLayer.reset();
            return;
        }
        session.isShopPopupOpen = false;
    }
    if (session.isQuitPopupOpen && quitPopup) {
        session.isQuitPopupOpen = false;
        quitPopup->removeFromParentAndCleanup(true);
        quitPopup.reset();
        return;
    }
    makeAndShowQuitPopup();
}

// This getter and the two below answer null for an overlay that has closed itself, even while the
// reference is still held. Being const, they leave dropping it to forgetClosedOverlays().
GameRewardLayer* HomeLayer::getRewardLayer() const {
    return rewardLayer && rewardLayer->getParent() == this ? rewardLayer.get() : nullptr;
}

ShopLayer* HomeLayer::getShopLayer() const {
    return shopLayer && shopLayer->getParent() == this ? shopLayer.get() : nullptr;
}

GenericPopUpLayer* HomeLayer::getQuitPopup() const {
    return quitPopup && quitPopup->getParent() == this ? quitPopup.get() : nullptr;
}

// The counted reference keeps a closed overlay's object alive, so its parent can still be asked
// for. Dropping the reference lets the object go.
void HomeLayer::forgetClosedOverlays() {
    // The calendar and the shop close themselves; what is left here is only a reference.
    if (rewardLayer && rewardLayer->getParent() != this) {
        rewardLayer.reset();
    }
    if (shopLayer && shopLayer->getParent() != this) {
        shopLayer.reset();
    }
    if (quitPopup && quitPopup->getParent() != this) {
        quitPopup.reset();
    }
}

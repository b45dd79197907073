/*
 * Shows one item of a group at a time in a popup over the preparation screen, and sells or
 * upgrades it against the currency in the player's store. Group and item number come from the
 * session; names, prices and pictures are looked up in ItemCatalogue by that pair and the level.
 * The item view and the upgrade view share one container that is emptied and rebuilt on each
 * change. Purchases and upgrades pass through a question popup, whose answer must match the open
 * question and the current item before the store is changed. Paging slides the container out,
 * picks the neighbouring item and slides the rebuilt page in, while a flag holds off further taps.
 */
#include "game/screens/PrepareForWarPopUp.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/Sprite.h"
#include "game/screens/ItemCatalogue.h"
#include "game/screens/PrepareForWarLayer.h"
#include "game/screens/ShopLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/ClipLayer.h"
#include "game/shell/CountingLabel.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/CustomSkeletonAnimation.h"
#include "game/shell/ErrorMessageLayer.h"
#include "game/shell/GameAnalytics.h"
#include "game/shell/GameSession.h"
#include "game/shell/GenericPopUpLayer.h"
#include "game/shell/Labels.h"
#include "game/shell/NodeAnimations.h"
#include "game/shell/TextColours.h"
#include "game/shell/TextFit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using engine::Color3B;
using engine::Size;
using engine::Vec2;

namespace {

const char* const kFont = "GROBOLD.ttf";
const char* const kButtonSound = "button.mp3";
// Number of gems in a level bar, filled or blank. A level above this would look the same as this
// one, since addLevelBar stops here.
constexpr int kLevelGems = 5;
// The archer's skeleton is drawn at this share of the visible height per skeleton unit.
constexpr float kArcherScalePerHeight = 0.00042f;
// A value line keeps inside the picture frame's wooden rim and left of the level gems.
constexpr float kValueLineX = 0.19f;
// Centred at 0.19, the line runs from 0.08 to 0.30 of the popup's width. The picture frame spans
// 0.05 to 0.35 and the level gems are centred at 0.32.
constexpr float kValueLineWidth = 0.22f;
// The buy buttons' height, as a share of the visible height: three rows of them fit between the
// text frame and the popup's lower rim.
constexpr float kBuyButtonHeight = 0.075f;

Size visibleSize() { return engine::Director::current()->getVisibleSize(); }

// Sizes are tenths of the visible height times the factor, so text grows with the screen: factor
// 0.45 on a height of 720 gives 32.4.
float fontSize(float factor) { return visibleSize().height / 10 * factor; }

// A label of the text in a box, centred both ways unless told otherwise. Its size comes down
// where the text would not fit the box whole (a value line or a price on a 4:3 screen, a long
// description on a wide one).
engine::Label* boxedLabel(const std::string& text, float factor, const Color3B& color, const Size& box,
                          engine::TextHAlignment align = engine::TextHAlignment::Center,
                          engine::TextVAlignment valign = engine::TextVAlignment::Center) {
    engine::Label* label = engine::Label::create(text, kFont, fontSize(factor), box, align, valign);
    label->setColor(color);
    TextFit::fitBox(label);
    return label;
}

// Scales each axis on its own, so the picture is stretched to fill the size exactly. Children
// inherit that stretch and are placed in the node's unscaled content size. A node without an
// extent keeps its scale, which avoids a division by zero.
void scaleToSize(engine::Node* node, float width, float height) {
    const Size own = node->getContentSize();
    if (own.width > 0 && own.height > 0) {
        node->setScale(width / own.width, height / own.height);
    }
}

// Keeps the proportions. The scale is worked out from the content size and not from the present
// scale, so calling it again does not add up.
void scaleToHeight(engine::Node* node, float height) {
    const float own = node->getContentSize().height;
    if (own > 0) {
        node->setScale(height / own);
    }
}

void scaleToWidth(engine::Node* node, float width) {
    const float own = node->getContentSize().width;
    if (own > 0) {
        node->setScale(width / own);
    }
}

// The tags that end a question. The confirm handlers close the question for these, also when an
// "okay" was not acted on.
bool isQuestionButton(int tag) {
    return tag == GenericPopUpLayer::kOkayTag || tag == GenericPopUpLayer::kCancelTag ||
           tag == GenericPopUpLayer::kCloseTag;
}

} // namespace

PrepareForWarPopUp::PrepareForWarPopUp(GameSession& session) : session(session) {}

// Returns nullptr when init fails, which includes a missing player profile. On success the layer
// is autoreleased, so the caller has to add it to a parent, or retain it, before the pool is
// drained.
PrepareForWarPopUp* PrepareForWarPopUp::create(GameSession& session) {
    auto* layer = new PrepareForWarPopUp(session);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The order matters: the store, group and item number must be set before createAndPlaceComponent,
// because the balance, level and stock it draws are read through them.
bool PrepareForWarPopUp::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 180))) {
        return false;
    }
    setKeypadEnabled(true);
    // Before the screen's menus (registered earlier at the same priority), after its own.
    setTouchPriority(engine::Menu::kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setContentSize(visibleSize());
    store = engine::Director::current()->getUserDefault();
    // Later methods use the store without testing it. They may, because failing here makes create
    // delete the popup before it is shown.
    if (!store) {
        engine::log("PrepareForWarPopUp: no player profile to sell from");
        return false;
    }
    pagingInProgress = false;
    // Paging changes only this copy of the item number; the session's selection stays as it was
    // when the popup opened.
    groupType = session.selectedPopUpType;
    itemNumber = session.selectedPopUpTypeNumber;
    engine::log("Selected Pop Up Type::%d", groupType);
    engine::log("Selected Pop Up Type Number::%d", itemNumber);
    errorMessageLayer = ErrorMessageLayer::create(session.audio);
    // Within the popup's frame (0.9 of the width, less its rims), plate and all.
    errorMessageLayer->setWidestMessage(0.78f);
    // The high order draws messages above the shop, which is added at 100, and above the
    // questions, which are added without an order of their own.
    addChild(errorMessageLayer, 9999);
    createAndPlaceComponent();
    return true;
}

// Claims each touch that gets this far. Together with swallowing, this keeps taps beside the
// popup's buttons from reaching the screen beneath.
bool PrepareForWarPopUp::onTouchBegan(engine::Touch*) { return true; }

void PrepareForWarPopUp::onTouchEnded(engine::Touch*) {}

// Left empty, so the back key does not close the popup from here; the cross does that through
// closePopUp.
void PrepareForWarPopUp::onKeyBackClicked() {}

// Builds the parts that last as long as the popup, then draws the first page. The background comes
// first because its scaled box sets the measures for everything else, and the paging buttons must
// exist before drawPopUpContent switches their visibility.
void PrepareForWarPopUp::createAndPlaceComponent() {
    const Size visible = visibleSize();
    const float vw = visible.width;
    const float vh = visible.height;

    background = engine::Sprite::create("generic_popup_bg.png");
    background->setPosition(0.5f * vw, 0.5f * vh);
    scaleToSize(background, 0.9f * vw, 0.9f * vh);
    addChild(background);
    // The bounding box includes the scale, unlike the content size. On a 1280 x 720 screen it is
    // 1152 x 648, and the W and H shares in the drawing methods multiply these numbers.
    const engine::Rect backgroundBox = background->boundingBox();
    backgroundWidth = backgroundBox.size.width;
    backgroundHeight = backgroundBox.size.height;
    const float W = backgroundWidth;
    const float H = backgroundHeight;

    // The clip rectangle is in screen points; this popup sits at (0, 0) of a screen placed at the
    // visible origin.
    ClipLayer* clip = ClipLayer::create();
    clip->setOpacity(0);
    const Vec2 origin = engine::Director::current()->getVisibleOrigin();
    clip->setClipRect(engine::Rect(backgroundBox.origin.x + origin.x, backgroundBox.origin.y + origin.y, W, H));
    addChild(clip);
    container = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), W, H);
    // The page's resting place, with the same margin on both sides: (1280 - 1152) / 2 = 64 and
    // (720 - 648) / 2 = 36. animateNewView has to bring the container back to exactly this point.
    container->setPosition((vw - W) / 2, (vh - H) / 2);
    clip->addChild(container);
    engine::log("This Width and Height ::%f,%f", getContentSize().width, getContentSize().height);
    engine::log("Bg Width and Height ::%f,%f", W, H);
    engine::log("Container Width and Height ::%f,%f", container->getContentSize().width,
                container->getContentSize().height);
    containerWidth = container->getContentSize().width;

    const Vec2 centre = background->getPosition();
    CustomMenuItemImage* cross =
        CustomMenuItemImage::create("cross.png", "cross.png", true, this, [this](engine::Node*) { closePopUp(); });
    const Size crossSize = cross->getContentSize();
    // The centre lies a quarter of the cross inside the corner, so a quarter of its width and
    // height stands out over the popup's edge.
    cross->setPosition(centre.x + W / 2 - 0.25f * crossSize.width, centre.y + H / 2 - 0.25f * crossSize.height);
    previousButton = CustomMenuItemImage::create("previous.png", "previous.png", true, this,
                                                 [this](engine::Node*) { loadPreView(); });
    previousButton->setPosition(centre.x - W / 2, centre.y);
    nextButton = CustomMenuItemImage::create("next.png", "next.png", true, this,
                                             [this](engine::Node*) { loadNextView(); });
    nextButton->setPosition(centre.x + W / 2, centre.y);
    // These buttons hang on the popup and not on the container. They therefore survive the
    // redraws, stay still while a page slides, and are not cut off by the clip rectangle although
    // they overlap the edge.
    engine::Menu* menu = engine::Menu::create({cross, previousButton, nextButton});
    menu->setPosition(0, 0);
    // No handler can have a smaller priority value than this menu. Its buttons may thus be tapped
    // while a question is open, so loadNextView and loadPreView test for one themselves.
    menu->setTouchPriority(std::numeric_limits<int>::min());
    addChild(menu);

    addBalance();
    drawPopUpContent();
}

void PrepareForWarPopUp::addBalance() {
    // What the player has of the group's currency, on the popup's upper rim above the picture
    // frame: every purchase and upgrade counts it down where the player looks.
    const Size visible = visibleSize();
    // Heroes are paid for in gems, the other groups in gold. Paging never leaves the group, so the
    // picture and the followed key are chosen once.
    const bool gems = groupType == ItemCatalogue::HEROES;
    engine::Sprite* pill = engine::Sprite::create(gems ? "war_gem_icon.png" : "war_gold_icon.png");
    scaleToHeight(pill, 0.1f * visible.height);
    const Vec2 centre = background->getPosition();
    pill->setPosition(centre.x - 0.3f * backgroundWidth, centre.y + 0.5f * backgroundHeight - 0.01f * visible.height);
    // The label is a child of the scaled pill, so its place and width are shares of the pill's
    // unscaled size. Anchored at its left edge, it may run from 0.42 to 0.94 of the width.
    const Size pillSize = pill->getContentSize();
    balanceLabel = CountingLabel::create(0, "%d", kFont, visible.height / 10 * 0.6f);
    balanceLabel->setAnchorPoint(Vec2(0, 0.5f));
    balanceLabel->setPosition(0.42f * pillSize.width, 0.45f * pillSize.height);
    balanceLabel->setWidestText(0.52f * pillSize.width);
    // A credit here comes from the shop over the popup, which sounds it itself.
    balanceLabel->follow(store, ItemCatalogue::currencyKey(groupType));
    pill->addChild(balanceLabel);
    addChild(pill);
}

// Read from the store on each call, so a redraw after an upgrade picks up the new level by itself.
// The clamp keeps an odd stored value from being passed on to the catalogue lookups.
int PrepareForWarPopUp::currentLevel() const {
    return ItemCatalogue::clampLevel(store->getIntegerForKey(ItemCatalogue::levelKey(groupType, itemNumber)));
}

// Items that are not stocked count as zero. That lets them pass the check in clickOnUpgradeBtn,
// which refuses an upgrade while stock is left.
int PrepareForWarPopUp::currentStock() const {
    if (!ItemCatalogue::isStocked(groupType, itemNumber)) {
        return 0;
    }
    return store->getIntegerForKey(ItemCatalogue::stockKey(groupType, itemNumber));
}

// Draws in one of three ways: attack items as tilted sprites, items without a skeleton as a still
// picture, the rest as an animated skeleton. The frame must already be placed and scaled, since
// positions are taken from its centre and scaled box. The place tells whether the picture has the
// whole frame or one half of the upgrade view.
void PrepareForWarPopUp::addItemPicture(const engine::Sprite* frame, int level, Place place) {
    const float W = backgroundWidth;
    const float H = backgroundHeight;
    const Vec2 f = frame->getPosition();
    const Size fs = frame->boundingBox().size;

    if (groupType == ItemCatalogue::ATTACK) {
        struct Spear {
            float width;
            float rotation;
        };
        // Widths are shares of the popup's width, rotations are in degrees. The first entry is the
        // one used for a single spear; the other two are narrower and lean 12 degrees to either
        // side of it, as -43 and -67 do around -55.
        static const Spear contentSpears[] = {{0.35f, -55}, {0.3f, -43}, {0.3f, -67}};
        static const Spear halfSpears[] = {{0.28f, -45}, {0.23f, -57}, {0.23f, -33}};
        const Spear* spears = place == Place::Content ? contentSpears : halfSpears;
        // Only Tridents fly as three.
        const int spearCount = itemNumber == 1 ? 3 : 1;
        // In the upgrade view the frame spans 0.05 to 0.95 of the popup's height. The lower half's
        // layer starts at its foot, at 0.05, and the upper half's at its centre, at 0.5; each is
        // 0.45 high.
        Size layerSize = fs;
        Vec2 layerCorner(f.x - fs.width / 2, f.y - fs.height / 2);
        if (place != Place::Content) {
            layerSize.height = fs.height / 2;
            if (place == Place::UpperHalf) {
                layerCorner.y = f.y;
            }
        }
        const std::string picture = ItemCatalogue::popupPicture(groupType, itemNumber, level);
        for (int i = 0; i < spearCount; ++i) {
            const Spear& spear = spears[i];
            // Each spear gets a transparent holder of its own. The animation is run on the holder,
            // so the tilt and scale set on the sprite inside are left alone.
            engine::LayerColor* holder =
                engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), layerSize.width, layerSize.height);
            holder->setPosition(layerCorner);
            engine::Sprite* sprite = engine::Sprite::create(picture);
            // The sprite turns about its lower left corner, which lies at the same spot in each
            // holder, so three spears fan out from one point.
            sprite->setAnchorPoint(Vec2(0, 0));
            sprite->setPosition(0.18f * layerSize.width, 0.18f * layerSize.height);
            scaleToWidth(sprite, spear.width * W);
            sprite->setRotation(spear.rotation);
            holder->addChild(sprite);
            NodeAnimations::rotateScaleAnimation(holder);
            container->addChild(holder);
        }
        return;
    }

    const std::string json = ItemCatalogue::popupSkeletonJson(groupType, itemNumber);
    if (json.empty()) {
        // Wall repair, mines and potions show their picture.
        engine::Sprite* sprite = engine::Sprite::create(ItemCatalogue::popupPicture(groupType, itemNumber, level));
        if (place == Place::Content) {
            sprite->setPosition(0.2f * W, 0.65f * H);
        } else {
            // The lower picture stands clear of the value line under it.
            sprite->setPosition(0.2f * W, (place == Place::UpperHalf ? 0.75f : 0.3f) * H);
            // The upper picture covers 0.575 to 0.925 of the popup's height and the lower one 0.15
            // to 0.45. The value line below is centred at 0.12 and 0.05 high, so it ends at 0.145,
            // just under the lower picture. On the item page the picture keeps its natural size.
            scaleToHeight(sprite, (place == Place::UpperHalf ? 0.35f : 0.3f) * H);
        }
        container->addChild(sprite);
        return;
    }

    // Armor stands on the bottom of its box; a hero is centred in it.
    const bool hero = groupType == ItemCatalogue::HEROES;
    // Box height and corner are shares of the frame's height, the corner counted from the frame's
    // centre: -0.3 with 0.7 reaches from 0.3 below the centre to 0.4 above it. Armor's scale
    // follows the screen, 0.00042 * 720 = 0.3024 on the item page and 0.7 of that in the halves,
    // while a hero's scale is a fixed number.
    float boxHeight = 0.7f;
    float cornerY = -0.3f;
    float scale = hero ? 1.2f : kArcherScalePerHeight * visibleSize().height;
    if (place == Place::UpperHalf) {
        boxHeight = hero ? 0.7f : 0.4f;
        cornerY = hero ? -0.05f : 0.1f;
        scale = hero ? 0.8f : 0.7f * kArcherScalePerHeight * visibleSize().height;
    } else if (place == Place::LowerHalf) {
        boxHeight = 0.35f;
        // Above the value line at the frame's foot.
        cornerY = hero ? -0.42f : -0.37f;
        scale = hero ? 0.8f : 0.7f * kArcherScalePerHeight * visibleSize().height;
    }
    const Size boxSize(0.8f * fs.width, boxHeight * fs.height);
    CustomSkeletonAnimation* box = CustomSkeletonAnimation::createWithSize(
        boxSize, Vec2(f.x - 0.6f * fs.width, f.y + cornerY * fs.height), false, 1.0f);
    box->addSkeletonAnimationObj(json, ItemCatalogue::popupSkeletonAtlas(groupType, itemNumber));
    if (hero) {
        // The horizontal share is of the frame's width, not the box's. The box is 0.8 of the frame
        // wide, so the hero is set at 0.5 / 0.8 = 0.625 of the box.
        box->setSkeletonPosition(Vec2(0.5f * fs.width, 0.5f * boxSize.height));
    }
    box->setSkeletonScale(scale);
    // Of the three catalogue lookups for a skeleton only this one takes the level. Two levels can
    // therefore differ here through their animation alone.
    box->setSkeletonAnimation(ItemCatalogue::popupAnimation(groupType, itemNumber, level), true);
    container->addChild(box);
}

// The height is a share of the popup's height and marks the middle of a box 0.05 high: 0.37 gives
// a line from 0.345 to 0.395. A longer text is made smaller by boxedLabel and does not spill onto
// the gems.
void PrepareForWarPopUp::addValueLine(int level, float y, float fontFactor, const Color3B& color) {
    const float W = backgroundWidth;
    const float H = backgroundHeight;
    engine::Label* value = boxedLabel(ItemCatalogue::valueLine(groupType, itemNumber, level), fontFactor, color,
                                      Size(kValueLineWidth * W, 0.05f * H));
    value->setPosition(kValueLineX * W, y * H);
    container->addChild(value);
}

// stockLabel points into the container, so it is valid only until the container is emptied. Both
// drawing methods clear it right after they empty the container.
void PrepareForWarPopUp::addStockBadge(const engine::Sprite* frame) {
    if (!ItemCatalogue::isStocked(groupType, itemNumber)) {
        return; // Armor and Wall Repair are only upgraded
    }
    // What the player holds of the item (a hero's engaged seconds), in the frame's upper right
    // corner as on the preparation screen: a purchase counts it up there.
    engine::Sprite* badge = engine::Sprite::create("count_button.png");
    const Size badgeSize = badge->getContentSize();
    const engine::Rect box = frame->boundingBox();
    const float inset = 0.06f * box.size.width;
    badge->setPosition(box.getMaxX() - inset - 0.5f * badgeSize.width, box.getMaxY() - inset - 0.5f * badgeSize.height);
    const bool seconds = groupType == ItemCatalogue::HEROES;
    stockLabel = CountingLabel::create(0, seconds ? "%d s" : "%d", kFont, fontSize(0.5f));
    stockLabel->setColor(Color3B(255, 255, 255));
    stockLabel->setPosition(0.5f * badgeSize.width, 0.5f * badgeSize.height);
    stockLabel->setWidestText(0.72f * badgeSize.width);
    stockLabel->follow(store, ItemCatalogue::stockKey(groupType, itemNumber));
    // Above the badge is the balance's own mark; this one sinks into the picture.
    stockLabel->setMarkBelow(true);
    badge->addChild(stockLabel);
    container->addChild(badge);
}

// Builds the bar from the bottom up, with firstY as the centre of the lowest gem in shares of the
// popup's height. The index starts at zero, so level 2 fills gems 0 and 1 and leaves the three
// above blank. Each step is 1.1 gem heights, which leaves a small gap.
void PrepareForWarPopUp::addLevelBar(int level, float firstY) {
    float y = firstY * backgroundHeight;
    for (int i = 0; i < kLevelGems; ++i) {
        engine::Sprite* gem = engine::Sprite::create(i < level ? "level_fill.png" : "level_blank.png");
        gem->setPosition(0.32f * backgroundWidth, y);
        container->addChild(gem);
        y += 1.1f * gem->boundingBox().size.height;
    }
}

// Rebuilds the item page from the store and the catalogue. It serves the first display, paging,
// the Back button, a finished purchase and an upgrade that reached the top level. It leaves the
// container where it is, so animateNewView has to place it afterwards.
void PrepareForWarPopUp::drawPopUpContent() {
    engine::log("Draw Content");
    const float W = backgroundWidth;
    const float H = backgroundHeight;
    container->removeAllChildren();
    // The old badge went with the container's children. Null must mean that no badge is drawn,
    // because buyConfirmBtnClicked tests this pointer before using it.
    stockLabel = nullptr;
    upgradeViewShown = false;
    previousButton->setVisible(true);
    nextButton->setVisible(true);
    // An unknown item leaves the page empty. The cross and the paging buttons are outside the
    // container, so the player can still leave or page on.
    if (!ItemCatalogue::isItem(groupType, itemNumber)) {
        engine::log("PrepareForWarPopUp: no item %d in group %d to show", itemNumber, groupType);
        return;
    }
    const int level = currentLevel();

    engine::Sprite* frame = engine::Sprite::create("popup_image_bg.jpg");
    frame->setPosition(0.2f * W, 0.6f * H);
    scaleToSize(frame, 0.3f * W, 0.6f * H);
    // Added before the picture, the value line and the badge, because children of equal order are
    // drawn in the order they were added.
    container->addChild(frame);
    addItemPicture(frame, level, Place::Content);

    // Dark on the frame's pale ground (the first white did not read on it), just above its lower
    // rim (which ends at 0.33 of the height).
    addValueLine(level, 0.37f, 0.45f, TextColours::darkOnLight);
    addStockBadge(frame);
    engine::Label* levelLabel =
        boxedLabel(engine::format("%s %d", "Level", level), 0.5f, Color3B(33, 33, 33), Size(0.3f * W, 0.1f * H));
    levelLabel->setPosition(0.2f * W, 0.25f * H);
    container->addChild(levelLabel);
    addLevelBar(level, 0.4f);

    // At the top level there is no upgrade button, so the upgrade view is not opened from this
    // page.
    if (level < ItemCatalogue::MAX_LEVEL) {
        CustomMenuItemImage* upgrade = CustomMenuItemImage::create("button.png", "button.png", true, this,
                                                                   [this](engine::Node*) { drawUpgradePopUp(); });
        upgrade->setPosition(0.2f * W, 0.12f * H);
        upgrade->addLabel("Upgrade", kFont, fontSize(0.55f), Color3B(255, 255, 255));
        engine::Menu* menu = engine::Menu::create({upgrade});
        menu->setPosition(0, 0);
        container->addChild(menu);
    }

    engine::Sprite* textFrame = engine::Sprite::create("popup_text_bg.jpg");
    textFrame->setPosition(0.675f * W, 0.6f * H);
    scaleToSize(textFrame, 0.55f * W, 0.6f * H);
    container->addChild(textFrame);

    engine::Label* title =
        Labels::makeWithStroke(ItemCatalogue::displayName(groupType, itemNumber), kFont, fontSize(0.9f),
                               Vec2(0.45f * W, 0.78f * H), 0, TextColours::titleOnParchment, Color3B(20, 65, 28),
                               false);
    title->setAnchorPoint(Vec2(0, 0));
    // The box has to be set before fitBox, which fits the text to the label's own dimensions. With
    // the lower left anchor the title covers 0.45 to 0.90 of the width and 0.78 to 0.88 of the
    // height.
    title->setDimensions(Size(0.45f * W, 0.1f * H));
    TextFit::fitBox(title);
    container->addChild(title);

    // Inside the text frame (0.4 to 0.95 of the width, 0.3 to 0.9 of the height) with a margin,
    // below the title.
    engine::Label* description = boxedLabel(ItemCatalogue::description(groupType, itemNumber, level), 0.45f,
                                            Color3B(31, 31, 31), Size(0.47f * W, 0.43f * H),
                                            engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    // Anchored at the lower left, the text box covers 0.44 to 0.91 of the width and 0.33 to 0.76
    // of the height, which ends just below the title at 0.78.
    description->setAnchorPoint(Vec2(0, 0));
    description->setPosition(0.44f * W, 0.33f * H);
    container->addChild(description);

    if (!ItemCatalogue::isStocked(groupType, itemNumber)) {
        return; // Armor and Wall Repair are only upgraded
    }
    // Zero means that no hero is engaged; otherwise it is the hero's item number, written by
    // buyConfirmBtnClicked. With hero 2 engaged, the page of hero 1 reads "Elena engaged" and the
    // page of hero 2 "This hero is already engaged". Either way the method returns before the
    // offers are built.
    const int engaged = store->getIntegerForKey("selected_hero");
    if (groupType == ItemCatalogue::HEROES && engaged != 0) {
        // One hero at a time: no more time can be bought until the battle has placed the engaged one.
        const std::string who = engaged == itemNumber ? "This hero is already" : (engaged == 2 ? "Elena" : "Hercules");
        engine::Label* line = boxedLabel(engine::format("%s %s", who.c_str(), "engaged"), 0.4f, Color3B(0, 0, 0),
                                         Size(0.4f * W, 0.05f * H));
        line->setPosition(0.63f * W, 0.18f * H);
        container->addChild(line);
        return;
    }

    const bool gems = groupType == ItemCatalogue::HEROES;
    engine::Menu* offers = engine::Menu::create();
    offers->setPosition(0, 0);
    // Offers are numbered from 1, as the catalogue lookups and the button tags expect. Their rows
    // lie at 0.255, 0.17 and 0.085 of the popup's height.
    for (int offer = 1; offer <= ItemCatalogue::OFFER_COUNT; ++offer) {
        // Rows 0.085 of the height apart from 0.255, so the last keeps off the lower rim.
        const float y = (0.255f - static_cast<float>(offer - 1) * 0.085f) * H;
        engine::Label* line = boxedLabel(ItemCatalogue::offerLine(groupType, itemNumber, offer), 0.4f,
                                         Color3B(0, 0, 0), Size(0.4f * W, 0.05f * H));
        line->setPosition(0.6f * W, y);
        container->addChild(line);

        const char* picture = gems ? "war_gem_icon.png" : "war_gold_icon.png";
        CustomMenuItemImage* buy =
            CustomMenuItemImage::create(picture, picture, true, this, &PrepareForWarPopUp::clickOnBuyBtn);
        buy->setPosition(0.87f * W, y);
        // The height is a share of the screen, not of the popup. As the popup is 0.9 of the screen
        // high, 0.075 makes 0.083 of the popup, just less than the 0.085 between rows, so
        // neighbouring buttons do not overlap.
        scaleToHeight(buy, kBuyButtonHeight * visibleSize().height);
        // The tag is how clickOnBuyBtn learns which offer was tapped, since all buy buttons share
        // that one handler.
        buy->setTag(offer);
        const int price = ItemCatalogue::offerPrice(groupType, itemNumber, offer, level);
        const Size buttonSize = buy->getContentSize();
        // The box allows 0.7 of the button's width, but the fitWidth below narrows the text to
        // 0.44: being centred, it may reach only 0.22 to each side.
        engine::Label* priceLabel = boxedLabel(engine::format("%d", price), 0.55f, Color3B(255, 198, 0),
                                               Size(0.7f * buttonSize.width, 0.5f * buttonSize.height));
        priceLabel->setPosition(0.62f * buttonSize.width, 0.45f * buttonSize.height);
        // Centred at 0.62, the number stays clear of the pill's symbol, which ends at 0.4.
        TextFit::fitWidth(priceLabel, 2 * (0.62f - 0.4f) * buttonSize.width);
        buy->addChild(priceLabel, 1);
        engine::log("BUY COST::%d", price);
        offers->addChild(buy);
    }
    container->addChild(offers);
}

// Compares the item after the upgrade, above, with the item now, below. It opens from the item
// page and draws itself again after each upgrade that has not reached the top level.
void PrepareForWarPopUp::drawUpgradePopUp() {
    engine::log("Upgrade Click");
    const float W = backgroundWidth;
    const float H = backgroundHeight;
    container->removeAllChildren();
    stockLabel = nullptr;
    upgradeViewShown = true;
    // Hidden so that the item cannot be changed by paging while its upgrade is on view;
    // drawPopUpContent shows them again.
    previousButton->setVisible(false);
    nextButton->setVisible(false);
    session.audio.playEffect(kButtonSound);
    if (!ItemCatalogue::isItem(groupType, itemNumber)) {
        engine::log("PrepareForWarPopUp: no item %d in group %d to show", itemNumber, groupType);
        return;
    }
    const int level = currentLevel();
    // Clamped, so at the top level both halves would show the same level and nothing beyond the
    // catalogue's range is looked up.
    const int next = std::min(level + 1, ItemCatalogue::MAX_LEVEL);

    engine::Sprite* frame = engine::Sprite::create("popup_image_bg.jpg");
    frame->setPosition(0.2f * W, 0.5f * H);
    scaleToSize(frame, 0.3f * W, 0.9f * H);
    container->addChild(frame);

    // Above: the item after the upgrade.
    addItemPicture(frame, next, Place::UpperHalf);
    addValueLine(next, 0.54f, 0.35f, TextColours::upgradedValue);
    addLevelBar(next, 0.6f);

    engine::Sprite* arrow = engine::Sprite::create("popup_upper.png");
    arrow->setPosition(0.2f * W, 0.48f * H);
    container->addChild(arrow);

    // Below: the item now.
    addItemPicture(frame, level, Place::LowerHalf);
    // Above the frame's lower rim (it ends at 0.095 of the height).
    addValueLine(level, 0.12f, 0.35f, TextColours::currentValue);
    addLevelBar(level, 0.13f);
    engine::log("UPGRADE LEVEL::%d", level);

    engine::Sprite* textFrame = engine::Sprite::create("popup_text_bg.jpg");
    textFrame->setPosition(0.675f * W, 0.6f * H);
    scaleToSize(textFrame, 0.55f * W, 0.6f * H);
    container->addChild(textFrame);
    // The title is a child of the text frame, so it is laid out in the frame's unscaled size and
    // takes on the frame's stretch. The description is a child of the container and uses shares of
    // the popup instead.
    const Size frameSize = textFrame->getContentSize();
    engine::Label* title =
        Labels::makeWithStroke("Upgrade description", kFont, fontSize(0.9f), Vec2(0, 0.7f * frameSize.height), 0,
                               TextColours::titleOnParchment, Color3B(20, 65, 28), false);
    title->setAnchorPoint(Vec2(0, 0));
    title->setDimensions(Size(frameSize.width, 0.15f * H));
    // A title too wide for one line grows upwards, away from the description below it.
    title->setVerticalAlignment(engine::TextVAlignment::Bottom);
    // Its box is the frame's whole width; the text keeps off the frame's rim.
    TextFit::fitBox(title);
    TextFit::fitWidth(title, 0.92f * frameSize.width);
    textFrame->addChild(title);

    // Inside the text frame (from 0.3 of the height), under its title.
    engine::Label* description = boxedLabel(ItemCatalogue::description(groupType, itemNumber, next), 0.45f,
                                            Color3B(31, 31, 31), Size(0.47f * W, 0.39f * H),
                                            engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    description->setAnchorPoint(Vec2(0, 0));
    description->setPosition(0.44f * W, 0.32f * H);
    container->addChild(description);

    CustomMenuItemImage* back = CustomMenuItemImage::create("button.png", "button.png", true, this,
                                                            [this](engine::Node*) { drawPopUpContent(); });
    back->setPosition(0.83f * W, 0.1f * H);
    back->addLabel("Back", kFont, fontSize(0.6f), TextColours::secondaryCaption);
    back->setLabelStroke(Color3B(0, 0, 0), 1);
    back->setLabelPosition(Vec2(0.5f * back->getContentSize().width, 0.45f * back->getContentSize().height));

    CustomMenuItemImage* upgrade = CustomMenuItemImage::create("button.png", "button.png", true, this,
                                                               [this](engine::Node*) { clickOnUpgradeBtn(); });
    upgrade->setPosition(0.55f * W, 0.1f * H);
    const Size buttonSize = upgrade->getContentSize();
    upgrade->addLabel("Upgrade", kFont, fontSize(0.4f), Color3B(255, 255, 255));
    upgrade->setLabelPosition(Vec2(0.5f * buttonSize.width, 0.6f * buttonSize.height));
    // The word keeps to the button's upper half and the price to its lower half, so on a tall
    // screen (larger letters on the same button) they do not run into each other.
    if (engine::Label* word = upgrade->getLabel()) {
        // Centred at 0.66 and 0.36 high, the word covers 0.48 to 0.84 of the button's height. The
        // price, centred at 0.3 and 0.34 high, covers 0.13 to 0.47, so the two boxes do not touch.
        word->setDimensions(Size(0.7f * buttonSize.width, 0.36f * buttonSize.height));
        word->setVerticalAlignment(engine::TextVAlignment::Center);
        word->setPosition(0.55f * buttonSize.width, 0.66f * buttonSize.height);
        TextFit::fitBox(word);
        TextFit::fitHeight(word, 0.36f * buttonSize.height);
    }
    engine::Sprite* currency =
        engine::Sprite::create(groupType == ItemCatalogue::HEROES ? "gems.png" : "gold.png");
    currency->setPosition(0.15f * buttonSize.width, 0.35f * buttonSize.height);
    currency->setScale(0.4f);
    upgrade->addChild(currency, 1);
    const std::optional<int> price = ItemCatalogue::upgradePrice(groupType, level);
    // Without a further level there is no price and the label stays empty. The button is still
    // drawn then, but clickOnUpgradeBtn ignores it.
    engine::Label* priceLabel = boxedLabel(price ? engine::format("%d", *price) : std::string(), 0.35f,
                                           Color3B(255, 198, 0), Size(0.5f * buttonSize.width, 0.34f * buttonSize.height));
    priceLabel->setPosition(0.55f * buttonSize.width, 0.3f * buttonSize.height);
    TextFit::fitHeight(priceLabel, 0.34f * buttonSize.height);
    upgrade->addChild(priceLabel, 1);

    // Their centres are 0.28 W apart: on a narrow screen (896 points wide) the two would overlap,
    // so there they are drawn a little smaller.
    const float room = 0.27f * W;
    // On a screen 896 points wide W is 806.4 and the room 217.7, so a button 240 wide is drawn at
    // about 0.91. With the centres 0.28 W apart this leaves a gap of 0.01 W. One measure does for
    // both buttons because they use the same picture.
    if (buttonSize.width > room) {
        back->setScale(room / buttonSize.width);
        upgrade->setScale(room / buttonSize.width);
    }
    engine::Menu* menu = engine::Menu::create({back, upgrade});
    menu->setPosition(0, 0);
    container->addChild(menu);
}

// --- buying ---

void PrepareForWarPopUp::clickOnBuyBtn(engine::Node* item) {
    // A tap from before a question opened or a page slide began belongs to no item any more.
    if (question || pagingInProgress) {
        return;
    }
    // The first step of a purchase only finds the price and asks; the store is not changed until
    // buyConfirmBtnClicked. The price is looked up again here because it depends on the level as
    // well as on the offer.
    const int offer = item->getTag();
    const int level = currentLevel();
    const int price = ItemCatalogue::offerPrice(groupType, itemNumber, offer, level);
    if (price <= 0) {
        return; // not an offer of this item
    }
    // Kept for the answer, which comes in a later callback whose button tells only okay, cancel or
    // close.
    chosenOffer = offer;
    chosenPrice = price;
    const int total = store->getIntegerForKey(ItemCatalogue::currencyKey(groupType));
    if (total < price) {
        openShortagePopUp();
        return;
    }
    session.audio.playEffect(kButtonSound);
    openQuestion(Question::Purchase, "Purchase Item",
                 engine::format("%s %d %s %s", "Do you want to spend", price, ItemCatalogue::currencyWord(groupType),
                                " on this purchase ?"));
}

// Carries out the purchase asked for by clickOnBuyBtn. The tag is read before the question is
// closed, because the tapped button belongs to the question and may be gone afterwards.
void PrepareForWarPopUp::buyConfirmBtnClicked(engine::Node* item) {
    session.audio.playEffect(kButtonSound);
    // Drops a tap whose button does not lie in the question now open, such as a second tap on a
    // question already closed, so one answer is not carried out twice.
    if (!questionOf(item) || questionKind != Question::Purchase) {
        return;
    }
    const int tag = item->getTag();
    // The okay counts only for the item the question was asked about. If the item has changed,
    // control falls through to the end, where the question is closed and nothing is bought.
    if (tag == GenericPopUpLayer::kOkayTag && questionItem == itemNumber) {
        const int quantity = ItemCatalogue::offerQuantity(groupType, itemNumber, chosenOffer);
        // Subtracting from INT_MAX keeps the test itself from overflowing. With 2147483600 in
        // stock and 100 to add, the limit is 2147483547 and the purchase is refused.
        if (currentStock() > INT_MAX - quantity) {
            // A stock that cannot grow any more: nothing is bought, so nothing is paid.
            engine::log("Purchase refused: the stock of %s is full", ItemCatalogue::analyticsName(groupType, itemNumber));
            closeQuestion();
            return;
        }
        // Must be read before the store is changed, since the badge counts up from this value
        // after the redraw.
        const int stockBefore = currentStock();
        GameAnalytics::logEvent(ItemCatalogue::groupWord(groupType),
                                engine::String::create(ItemCatalogue::analyticsName(groupType, itemNumber)),
                                ItemCatalogue::PURCHASE_EVENT);
        // Charges the price the player was shown in the question, as remembered when the offer was
        // tapped.
        store->addToIntegerForKey(ItemCatalogue::currencyKey(groupType), -chosenPrice);
        store->addToIntegerForKey(ItemCatalogue::stockKey(groupType, itemNumber), quantity);
        // Buying time for a hero engages that hero. The redraw below then shows the "engaged" line
        // in place of the offers.
        if (groupType == ItemCatalogue::HEROES) {
            store->setIntegerForKey("selected_hero", itemNumber);
        }
        // The question is a child of the popup and not of the container, so redrawing the page
        // would not take it away.
        closeQuestion();
        drawPopUpContent();
        // The redrawn badge starts from the stock before the purchase and counts up to it under
        // a "+N"; the balance on the rim counts the price off by itself.
        if (stockLabel) {
            stockLabel->showValue(stockBefore);
        }
        return;
    }
    if (isQuestionButton(tag)) {
        closeQuestion();
    }
}

// --- upgrading ---

void PrepareForWarPopUp::clickOnUpgradeBtn() {
    // The tests run in a fixed order: top level, stock left, then balance. A player who still
    // holds the item is told to use it up first, even if the currency is short as well. Nothing is
    // written to the store here; that is left to upgradeConfirmBtnClicked.
    if (question || pagingInProgress) {
        return;
    }
    const int level = currentLevel();
    const std::optional<int> price = ItemCatalogue::upgradePrice(groupType, level);
    if (!price) {
        return; // already at the top level
    }
    const int total = store->getIntegerForKey(ItemCatalogue::currencyKey(groupType));
    if (currentStock() > 0) {
        const float vh = visibleSize().height;
        errorMessageLayer->makeErrorMessageLabel(groupType == ItemCatalogue::HEROES
                                                     ? "Use hero in battle before upgrading."
                                                     : "Use all the balance of this item \n before upgrading.",
                                                 0.6f * vh, kFont, vh / 10 * 0.7f, Color3B(255, 0, 0));
        return;
    }
    chosenPrice = *price;
    if (total < *price) {
        engine::log("Show error message%d", *price);
        openShortagePopUp();
        return;
    }
    session.audio.playEffect(kButtonSound);
    openQuestion(Question::Upgrade, "Upgrade Item",
                 engine::format("%s %d %s %s", "Do you want to spend", *price, ItemCatalogue::currencyWord(groupType),
                                " to perform this upgrade ?"));
}

// Carries out the upgrade after the same checks as a purchase: the button must lie in the open
// question, the question must be an upgrade, and the item must be the one asked about.
void PrepareForWarPopUp::upgradeConfirmBtnClicked(engine::Node* item) {
    session.audio.playEffect(kButtonSound);
    if (!questionOf(item) || questionKind != Question::Upgrade) {
        return;
    }
    const int tag = item->getTag();
    if (tag == GenericPopUpLayer::kOkayTag && questionItem == itemNumber) {
        const int level = currentLevel();
        // The price is worked out again from the stored level, so what is paid belongs to the
        // level that is raised below.
        const std::optional<int> price = ItemCatalogue::upgradePrice(groupType, level);
        // Closed before the price is tested, so the question also goes away when there is nothing
        // left to upgrade. The tapped button must not be used after this.
        closeQuestion();
        if (!price) {
            return;
        }
        engine::String* name = engine::String::create(ItemCatalogue::analyticsName(groupType, itemNumber));
        // Both branches log the event and take the price in the same way. They differ in the daily
        // counter: heroes have one of their own, the other groups share another.
        if (groupType == ItemCatalogue::HEROES) {
            bumpDailyCounter(store, "UPGRADE_ANY_HERO_DAILY");
            GameAnalytics::logEvent(ItemCatalogue::groupWord(groupType), name, ItemCatalogue::UPGRADE_EVENT);
            store->addToIntegerForKey(ItemCatalogue::currencyKey(groupType), -*price);
        } else {
            GameAnalytics::logEvent(ItemCatalogue::groupWord(groupType), name, ItemCatalogue::UPGRADE_EVENT);
            store->addToIntegerForKey(ItemCatalogue::currencyKey(groupType), -*price);
            engine::log(bumpDailyCounter(store, "PERFORM_ANY_UPGRADE_DAILY") ? "PERform any upgrade"
                                                                              : "PERform any upgrade if");
        }
        store->setIntegerForKey(ItemCatalogue::levelKey(groupType, itemNumber), level + 1);
        // At the top level there is nothing more to compare, so the player goes back to the item
        // page, which then has no upgrade button. Below it the upgrade view is drawn again with
        // the next step and its price.
        if (level + 1 >= ItemCatalogue::MAX_LEVEL) {
            drawPopUpContent();
        } else {
            drawUpgradePopUp();
        }
        return;
    }
    if (isQuestionButton(tag)) {
        closeQuestion();
    }
}

// Adds one to the counter while the stored start time lies 1 to 1439 whole minutes back, and
// otherwise starts it again at 1. With a start 3600 seconds ago that is 60 minutes and the counter
// grows; with 86400 seconds it is 1440 and the counter restarts. The result tells which happened.
// The start time itself is not changed here.
bool PrepareForWarPopUp::bumpDailyCounter(engine::KeyValueStore* store, const std::string& key) {
    const double since = store->getDoubleForKey("DAILY_TASK_TIME");
    // A strange stored time counts as outside the day's window.
    long long minutes = -1;
    // Converting a NaN, an infinity or a value too large for long long is undefined, so such a
    // time never reaches the cast. The minutes then stay at -1, which fails the window test.
    if (std::isfinite(since) && std::fabs(since) < 1e15) {
        minutes = (static_cast<long long>(ActivityCalls::getElapsedTime()) - static_cast<long long>(since)) / 60;
    }
    if (minutes >= 1 && minutes <= 1439) {
        store->addToIntegerForKey(key, 1);
        return true;
    }
    store->setIntegerForKey(key, 1);
    return false;
}

// --- questions ---

void PrepareForWarPopUp::openQuestion(Question kind, const std::string& title, const std::string& message) {
    // Each kind of question has its own answer handler, and each handler checks questionKind
    // against its own kind.
    GenericPopUpLayer* popup = nullptr;
    switch (kind) {
    case Question::Purchase:
        popup = GenericPopUpLayer::create(title, message, this, &PrepareForWarPopUp::buyConfirmBtnClicked);
        break;
    case Question::Upgrade:
        popup = GenericPopUpLayer::create(title, message, this, &PrepareForWarPopUp::upgradeConfirmBtnClicked);
        break;
    case Question::Shortage:
        popup = GenericPopUpLayer::create(title, message, this, &PrepareForWarPopUp::purchaseGoldClick);
        break;
    case Question::None:
        break;
    }
    // With no popup the fields stay as they were, so no question counts as open. openShortagePopUp
    // relies on this when it tests the pointer.
    if (!popup) {
        return;
    }
    question = popup;
    questionKind = kind;
    // Remembered so that an okay can be compared with the item on view at the time of the answer.
    questionItem = itemNumber;
    addChild(popup);
}

void PrepareForWarPopUp::openShortagePopUp() {
    const char* word = ItemCatalogue::currencyWord(groupType);
    openQuestion(Question::Shortage, engine::format("Purchase %s", word),
                 engine::format("You don't have enough %s balance.", word));
    // The question may have failed to open and its okay label may be absent, so both are tested
    // before the caption is changed to name the currency.
    if (question) {
        if (engine::Label* okay = question->getOkayLabel()) {
            okay->setString(engine::format("Buy %s", word));
        }
    }
}

// Climbs from the tapped button through its parents and returns the open question if it is among
// them. With no question open, or no button given, the result is nullptr, because the loop never
// compares a null node.
GenericPopUpLayer* PrepareForWarPopUp::questionOf(engine::Node* button) const {
    for (engine::Node* node = button; node; node = node->getParent()) {
        if (node == question) {
            return question;
        }
    }
    return nullptr;
}

// Does nothing when no question is open, so handlers can call it freely. The fields are cleared
// before the removal, so nothing that runs during it finds a question still marked open. The popup
// may be destroyed here along with its buttons, so callers read the tag first.
void PrepareForWarPopUp::closeQuestion() {
    if (!question) {
        return;
    }
    GenericPopUpLayer* open = question;
    question = nullptr;
    questionKind = Question::None;
    open->removeFromParentAndCleanup(true);
}

// Answers the shortage question: okay opens the shop over this popup, and each of the closing
// buttons ends the question. The item is not compared here, since nothing is bought or changed for
// it.
void PrepareForWarPopUp::purchaseGoldClick(engine::Node* item) {
    if (!questionOf(item) || questionKind != Question::Shortage) {
        return;
    }
    const int tag = item->getTag();
    if (tag == GenericPopUpLayer::kOkayTag) {
        session.audio.playEffect(kButtonSound);
        if (ShopLayer* shop = ShopLayer::create(session)) {
            const float vh = visibleSize().height;
            // The shop starts one screen height above and drops in with a small bounce: on a
            // height of 720 it goes from 720 to 0, up to 43.2 and back to 0. The last step is an
            // absolute move, so it ends exactly in place.
            shop->setPosition(0, vh);
            addChild(shop, 100);
            shop->runAction(engine::Sequence::create({engine::MoveBy::create(0.1f, Vec2(0, -vh)),
                                                      engine::MoveBy::create(0.1f, Vec2(0, 0.06f * vh)),
                                                      engine::MoveTo::create(0.1f, Vec2(0, 0))}));
        }
    }
    if (isQuestionButton(tag)) {
        closeQuestion();
    }
}

// --- paging ---

void PrepareForWarPopUp::loadNextView() {
    engine::log("Load Next View");
    if (pagingInProgress || question) {
        return;
    }
    session.audio.playEffect(kButtonSound);
    // The number may step past the last item here; animateNewView brings it back into range. Until
    // then it already names the next item while the old page is still sliding out, which is why
    // the buy and upgrade taps are refused during paging.
    itemNumber += 1;
    pagingInProgress = true;
    // False means forward: the old page leaves to the left and the new one comes in from the
    // right. animateNewView reads this to choose its starting side.
    pagingDirection = false;
    slideOut(-containerWidth);
}

// The mirror image of loadNextView: one item back, the old page leaving to the right. The number
// may become 0 here, which animateNewView turns into the last unlocked item.
void PrepareForWarPopUp::loadPreView() {
    engine::log("Load Previous View");
    if (pagingInProgress || question) {
        return;
    }
    session.audio.playEffect(kButtonSound);
    itemNumber -= 1;
    pagingInProgress = true;
    pagingDirection = true;
    slideOut(containerWidth);
}

// Moves the page by its own width and only then calls animateNewView, so the content is exchanged
// while the old page is out of the frame.
void PrepareForWarPopUp::slideOut(float dx) {
    container->runAction(engine::Sequence::create(
        {engine::MoveBy::create(kSlideDuration, Vec2(dx, 0)), engine::CallFunc::create(this, &PrepareForWarPopUp::animateNewView)}));
}

void PrepareForWarPopUp::animateNewView() {
    engine::log("Animate View");
    container->removeAllChildren();
    // The unlocked items form a ring; a counter beyond the group's items means all of them.
    const int unlocked = std::min(store->getIntegerForKey(ItemCatalogue::unlockCounterKey(groupType)),
                                  ItemCatalogue::itemCount(groupType));
    // With three items unlocked, 4 becomes 1 and 0 becomes 3, so paging goes round in both
    // directions.
    if (itemNumber > unlocked) {
        itemNumber = 1;
    } else if (itemNumber < 1) {
        itemNumber = unlocked;
    }
    drawPopUpContent();
    const Size visible = visibleSize();
    // Starts one screen width away from the resting place, on the side the page comes from. With a
    // screen of 1280 and a popup of 1152 that is 64 - 1280 = -1216 going back and 1280 + 64 = 1344
    // going forward; the move by 1280 then ends at 64 either way. Changing one distance without
    // the other would leave the page off centre.
    const float startX = pagingDirection ? (visible.width - backgroundWidth) / 2 - visible.width
                                         : visible.width + (visible.width - backgroundWidth) / 2;
    container->setPosition(startX, (visible.height - backgroundHeight) / 2);
    container->runAction(engine::Sequence::create(
        {engine::MoveBy::create(kSlideDuration, Vec2(pagingDirection ? visible.width : -visible.width, 0)),
         engine::CallFunc::create(this, &PrepareForWarPopUp::resetNextPrevBtnClickedVar)}));
}

// Runs when the new page has arrived. Until then paging, buying and upgrading taps are ignored.
void PrepareForWarPopUp::resetNextPrevBtnClickedVar() { pagingInProgress = false; }

// Takes the popup away and builds a new preparation screen, which replaces the scene. The session
// member is still read after the popup has left its parent, so the object has to outlive its own
// removal.
void PrepareForWarPopUp::closePopUp() {
    session.audio.playEffect(kButtonSound);
    // Keep this object alive until the scene is replaced: the button's callback runs inside it.
    engine::RefPtr<PrepareForWarPopUp> keepSelf(this);
    removeFromParentAndCleanup(true);
    engine::Director::current()->replaceScene(PrepareForWarLayer::createScene(session));
}

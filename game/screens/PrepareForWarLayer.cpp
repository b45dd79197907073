/*
 * Builds the screen in one pass from init() and then only reacts to taps and scrolling. The
 * profile store is fetched first, because the totals and the item buttons read it; the shared
 * scale and gap come next, then the three panels from left to right, each placed from the one
 * before. A tap on an item goes through one common rule that either shows a locked message or
 * writes the chosen group and number into the session and opens a popup, which finds its item
 * there. The scrolled flag links the scroll callbacks, the touch callback and that tap rule, so
 * that a drag does not count as a tap. Leaving for the map or the battle replaces the whole scene,
 * while the shop and the popup are added as children on top.
 */
#include "game/screens/PrepareForWarLayer.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Sprite.h"
#include "game/battle/GamePlayLayer.h"
#include "game/screens/ItemCatalogue.h"
#include "game/screens/MapLayer.h"
#include "game/screens/PrepareForWarPopUp.h"
#include "game/screens/ShopLayer.h"
#include "game/shell/ActivityCalls.h"
#include "game/shell/CountingLabel.h"
#include "game/shell/CustomMenuItemImage.h"
#include "game/shell/ErrorMessageLayer.h"
#include "game/shell/GameSession.h"
#include "game/shell/Labels.h"
#include "game/shell/ScrollBar.h"
#include "game/shell/TextColours.h"
#include "game/shell/TextFit.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using engine::Color3B;
using engine::Size;
using engine::Vec2;

namespace {

const char* const kFont = "GROBOLD.ttf";
const char* const kButtonSound = "button.mp3";
// The upper bound of the panels' scale, also used as it stands when the panel picture reports no
// width and no ratio can be formed.
constexpr float kContentScale = 0.75f;
// The three panels take at most this share of the visible width together.
constexpr float kPanelsMostAcross = 0.98f;
constexpr int kLevelMarks = 5;

// Asked of the director rather than of the layer: createScene gives the layer its content size
// only after create() has returned, when init() has already built everything.
Size visibleSize() { return engine::Director::current()->getVisibleSize(); }

// Where an item's picture, name and marks go on its button, by group (fractions of the button).
struct ItemLayout {
    Vec2 picture;     // centre of the hero or defence icon; lower-left of the spears
    Vec2 name;        // the name label's anchor (0, 0.5)
    float marksStart; // x of the first level mark
};

ItemLayout layoutFor(int group) {
    switch (group) {
    case ItemCatalogue::HEROES:
        return {Vec2(0.23f, 0.6f), Vec2(0.42f, 0.65f), 0.5f};
    case ItemCatalogue::DEFENCES:
        return {Vec2(0.17f, 0.55f), Vec2(0.32f, 0.7f), 0.4f};
    // The attack items, whose picture point is the pivot shared by the spear sprites rather than a
    // centre.
    default:
        return {Vec2(0.07f, 0.1f), Vec2(0.32f, 0.7f), 0.4f};
    }
}

// A sprite scaled uniformly to the width; a picture of no width keeps its scale.
void scaleToWidth(engine::Node* node, float width) {
    // Works from the unscaled content size, so a second call replaces the earlier scale instead of
    // multiplying it. A picture 200 wide asked for 50 gets the scale 0.25.
    const float own = node->getContentSize().width;
    if (own > 0) {
        node->setScale(width / own);
    }
}

void scaleToHeight(engine::Node* node, float height) {
    const float own = node->getContentSize().height;
    if (own > 0) {
        node->setScale(height / own);
    }
}

} // namespace

engine::Scene* PrepareForWarLayer::createScene(GameSession& session) {
    engine::Scene* scene = engine::Scene::create();
    // When the layer cannot be made, the scene is still returned, only empty, so the callers can
    // pass the result to replaceScene without a check.
    if (PrepareForWarLayer* layer = create(session)) {
        engine::Director* director = engine::Director::current();
        layer->setContentSize(director->getVisibleSize());
        layer->setPosition(director->getVisibleOrigin());
        scene->addChild(layer);
    }
    return scene;
}

PrepareForWarLayer::PrepareForWarLayer(GameSession& session) : session(session) {}

PrepareForWarLayer* PrepareForWarLayer::create(GameSession& session) {
    auto* layer = new PrepareForWarLayer(session);
    // A layer whose init() failed has not been handed to the autorelease pool yet, so it is
    // deleted directly here; after autorelease() the pool owns that release.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool PrepareForWarLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255))) {
        return false;
    }
    setKeypadEnabled(true);
    // Sees every touch first and lets it pass: a new touch ends whatever a drag left behind.
    setTouchPriority(std::numeric_limits<int>::min());
    setSwallowsTouches(false);
    setTouchEnabled(true);
    // Fetched before anything is built, since addTotal and addScroller use the store without
    // checking it. Without a profile the initialiser fails and create() returns null.
    store = engine::Director::current()->getUserDefault();
    if (!store) {
        engine::log("PrepareForWarLayer: no player profile to show");
        return false;
    }
    // Must stay ahead of createComponents, which fills these same pointers; run afterwards it
    // would drop the menus and scroll views just built.
    initializeComponents();
    createComponents();
    ActivityCalls::showVistrelAds();
    return true;
}

void PrepareForWarLayer::initializeComponents() {
    scrolled = false;
    heroesMenu = nullptr;
    defenceMenu = nullptr;
    attackMenu = nullptr;
    heroesScrollView = nullptr;
    defenceScrollView = nullptr;
    attackScrollView = nullptr;
}

void PrepareForWarLayer::createComponents() {
    const Size visible = visibleSize();
    const float vw = visible.width;
    const float vh = visible.height;

    // Set before the panels are built, because decorateItemButton colours each name with it.
    itemNameColor = TextColours::itemName;
    // The z-order 9999 keeps the locked-item messages above everything else added here, the shop
    // at 100 included.
    errorMessageLayer = ErrorMessageLayer::create(session.audio);
    addChild(errorMessageLayer, 9999);

    engine::Sprite* background = engine::Sprite::create("prepare_For_War_bg.jpg");
    const Size backgroundSize = background->getContentSize();
    if (backgroundSize.width > 0 && backgroundSize.height > 0) {
        // Width and height are scaled separately, so the picture covers the whole visible area at
        // the cost of its proportions.
        background->setScale(vw / backgroundSize.width, vh / backgroundSize.height);
    }
    background->setPosition(0.5f * vw, 0.5f * vh);
    addChild(background);

    // The panels at 0.75, or smaller where three of them would not fit side by side (a screen 896
    // points wide); then four equal gaps around them, measured in the content layer's own units.
    engine::Sprite* measure = engine::Sprite::create("defense_bg.png");
    // This sprite only lends its size and is not added to the screen. The gaps come out equal only
    // if the three panel pictures are as wide as this one.
    const float panelWidth = measure->getContentSize().width;
    // With a panel 400 wide on a view 1280 wide the second value is 0.98 * 1280 / 1200 = 1.045, so
    // 0.75 wins. On a view 800 wide it is 0.653, and the three panels together take 784 points.
    contentScale = panelWidth > 0 ? std::min(kContentScale, kPanelsMostAcross * vw / (3 * panelWidth)) : kContentScale;
    contentLayer = engine::LayerColor::create(engine::Color4B(255, 0, 0, 0), vw, vh);
    contentLayer->setScale(contentScale);
    // Anchored at the lower-left corner, so the scaling shrinks the panels towards the bottom of
    // the screen and the position below sets that corner. The bounding box is read after the scale
    // is set, as it has to give the scaled width.
    contentLayer->setAnchorPoint(Vec2(0, 0));
    contentLayer->ignoreAnchorPointForPosition(false);
    contentLayer->setPosition((vw - contentLayer->boundingBox().size.width) / 2, 0);
    addChild(contentLayer);
    measure->setScale(contentScale);
    // The free width is in screen points; dividing by the scale turns it into content-layer units.
    // For a view of 1280 and panels of 400 at 0.75, 380 points are free, which makes 380 / 3 =
    // 126.7 units, or 95 points on screen, for each gap.
    panelGap = (vw - 3 * measure->boundingBox().size.width) / (contentScale * 4);

    engine::Sprite* ribbon = engine::Sprite::create("prepareforwar_ribbon.png");
    ribbon->setAnchorPoint(Vec2(0, 0));
    scaleToHeight(ribbon, 0.2f * vh);
    const Size ribbonBox = ribbon->boundingBox().size;
    ribbon->setPosition(vw / 2 - ribbonBox.width / 2, vh - ribbonBox.height);
    addChild(ribbon);

    gemsLabel = addTotal("war_gem_icon.png", "total_gems", 0.89f);
    goldLabel = addTotal("war_gold_icon.png", "total_gold", 0.1f);

    // The order matters: the defence panel is placed from the heroes' panel and the attack panel
    // from the defence panel. The names can be evened out only after all three have added theirs.
    addHeroesScroller();
    addDefenceScroller();
    addAttackScroller();
    evenOutItemNames();

    CustomMenuItemImage* back =
        CustomMenuItemImage::create("button.png", "button.png", true, this, &PrepareForWarLayer::backButtonClicked);
    back->setPosition(0.13f * vw, 0.05f * vh);
    scaleToWidth(back, 0.17f * vw);
    back->addLabel("Back", kFont, vh / 10 * 0.5f, Color3B(186, 174, 171));

    CustomMenuItemImage* shop =
        CustomMenuItemImage::create("shop_btn.png", "shop_btn.png", true, this, &PrepareForWarLayer::shopButtonClicked);
    shop->setPosition(0.5f * vw, 0.05f * vh);
    // Takes the Back button's scale instead of a width of its own, so the two pictures keep their
    // relative sizes.
    shop->setScale(back->getScaleX());

    CustomMenuItemImage* next = CustomMenuItemImage::create("button.png", "button.png", true, this,
                                                            &PrepareForWarLayer::continueButtonClicked);
    next->setPosition(0.87f * vw, 0.05f * vh);
    scaleToWidth(next, 0.17f * vw);
    next->addLabel("Continue", kFont, vh / 10 * 0.5f, Color3B(255, 198, 0));

    engine::Menu* buttons = engine::Menu::create({back, shop, next});
    buttons->setPosition(0, 0);
    addChild(buttons);
}

void PrepareForWarLayer::evenOutItemNames() {
    // Zero stands for no name seen yet. Fitted sizes of 30, 24 and 27 all become 24, which still
    // fits everywhere because each name was already fitted to its own room.
    float smallest = 0;
    for (const engine::Label* name : itemNames) {
        smallest = smallest > 0 ? std::min(smallest, name->getFontSize()) : name->getFontSize();
    }
    for (engine::Label* name : itemNames) {
        name->setFontSize(smallest);
    }
    // The list serves only the building pass; clearing it leaves no pointers to labels that the
    // buttons hold.
    itemNames.clear();
}

CountingLabel* PrepareForWarLayer::addTotal(const char* picture, const char* totalKey, float fx) {
    const Size visible = visibleSize();
    engine::Sprite* icon = engine::Sprite::create(picture);
    icon->setPosition(fx * visible.width, 0.94f * visible.height);
    scaleToHeight(icon, 0.12f * visible.height);
    // The total is a child of the icon, so its place, font size and widest text are in the
    // picture's unscaled units and shrink or grow with the icon. Starting at 0.4 of the width and
    // at most 0.55 wide, the number ends by 0.95.
    const Size iconSize = icon->getContentSize();
    CountingLabel* total = CountingLabel::create(0, "%d", kFont, visible.height / 10 * 0.4f);
    total->setPosition(0.4f * iconSize.width, 0.45f * iconSize.height);
    total->setAnchorPoint(Vec2(0, 0.5f));
    // Totals grow without bound; the number keeps inside the pill's bar.
    total->setWidestText(0.55f * iconSize.width);
    // The total answers every change of the profile while the screen shows, a purchase the shop
    // completes over it among them (the shop sounds that credit itself).
    total->follow(store, totalKey);
    icon->addChild(total);
    addChild(icon);
    return total;
}

void PrepareForWarLayer::addHeroesScroller() {
    const float vw = visibleSize().width;
    // The content layer's left edge lies inside the screen, so the first panel needs a negative
    // offset to reach out to one gap from the screen's edge. With a view of 1280, a scale of 0.75
    // and a gap of 126.7, the layer starts at 160 and x is -213.3 + 126.7 = -86.7, which lands at
    // 160 - 65 = 95 points on screen.
    const float x = -((vw - contentLayer->boundingBox().size.width) / 2) / contentScale + panelGap;
    heroesPanel = addScroller(ItemCatalogue::HEROES, "hero_bg.png", x, heroesMenu, heroesScrollView);
}

void PrepareForWarLayer::addDefenceScroller() {
    const float x = heroesPanel->getPositionX() + heroesPanel->getContentSize().width + panelGap;
    defencePanel = addScroller(ItemCatalogue::DEFENCES, "defense_bg.png", x, defenceMenu, defenceScrollView);
}

void PrepareForWarLayer::addAttackScroller() {
    const float x = defencePanel->getPositionX() + defencePanel->getContentSize().width + panelGap;
    attackPanel = addScroller(ItemCatalogue::ATTACK, "attack_bg.png", x, attackMenu, attackScrollView);
}

// The menu and scroll view arrive as references to the members of the panel's group, so building
// the panel also fills those members.
engine::Sprite* PrepareForWarLayer::addScroller(int group, const char* panelPicture, float panelX,
                                                 engine::Menu*& menu, engine::ScrollView*& scrollView) {
    // A button's tag holds only the item number, so each group needs its own handler to tell the
    // tap rule which panel it came from.
    void (PrepareForWarLayer::*handler)(engine::Node*) =
        group == ItemCatalogue::HEROES     ? &PrepareForWarLayer::onClickHeroesIcon
        : group == ItemCatalogue::DEFENCES ? &PrepareForWarLayer::onClickDefenceIcon
                                           : &PrepareForWarLayer::onClickAttackIcon;
    const int last = ItemCatalogue::itemCount(group);
    const int unlocked = store->getIntegerForKey(ItemCatalogue::unlockCounterKey(group));

    menu = engine::Menu::create();
    float listHeight = 0;
    // Counts down so that the last item sits at the bottom and item 1 at the top. With four items
    // and a step of 110, item 4 is at 0, item 3 at 110 and item 1 at 330, and the list is 440
    // high.
    for (int number = last; number >= 1; --number) {
        const int level = ItemCatalogue::clampLevel(store->getIntegerForKey(ItemCatalogue::levelKey(group, number)));
        const bool locked = !ItemCatalogue::isUnlocked(group, number, unlocked);
        const char* image = group != ItemCatalogue::HEROES ? "war_preparation_icon.png"
                            : locked                      ? "war_preparation_hero_icon_disable.png"
                                                          : "war_preparation_hero_icon.png";
        // Locked items get the same handler as open ones, since a tap on them has to bring up the
        // unlock message.
        CustomMenuItemImage* button = CustomMenuItemImage::create(image, image, true, this, handler);
        button->setTag(number);
        // One tenth of the height is left as space between buttons. Each place is a multiple of
        // the button's own step, so the buttons of a panel must be equally tall, the locked and
        // open hero pictures included.
        const float step = button->boundingBox().size.height * 1.1f;
        button->setAnchorPoint(Vec2(0, 0));
        button->setPosition(0, static_cast<float>(last - number) * step);
        menu->addChild(button);
        decorateItemButton(button, group, number, level, locked);
        listHeight += step;
    }

    engine::Sprite* panel = engine::Sprite::create(panelPicture);
    panel->setAnchorPoint(Vec2(0, 0));
    // Measured in content-layer units, so on screen it is scaled too: at 0.75 the panel's lower
    // edge stands at 0.12 of the visible height.
    panel->setPosition(panelX, 0.16f * visibleSize().height);
    contentLayer->addChild(panel);

    // The scroll view must see a touch before the item buttons do, so the menu is asked last.
    menu->setPosition(0, 0);
    menu->setTouchPriority(std::numeric_limits<int>::max());

    const Size panelSize = panel->getContentSize();
    // The window covers the lower 0.7 of the panel, which leaves the upper part of the panel
    // picture uncovered by the list.
    scrollView = engine::ScrollView::create(Size(panelSize.width, 0.7f * panelSize.height), menu);
    scrollView->setContentSize(Size(panelSize.width, listHeight));
    scrollView->setBounceable(false);
    scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView->setPosition(0.1f * panelSize.width, 0);
    // Clamped: the list's bottom edge starts on the view's bottom, item 1 above it.
    scrollView->setContentOffset(Vec2(0, listHeight), false);
    scrollView->setDelegate(this);
    panel->addChild(scrollView);
    // In the gutter between the items' right end (0.9 of the panel) and the parchment's edge.
    if (ScrollBar* bar = ScrollBar::create(scrollView, 0.92f * panelSize.width, 0.032f * panelSize.width)) {
        panel->addChild(bar);
        scrollBars.push_back(bar);
    }
    return panel;
}

void PrepareForWarLayer::decorateItemButton(engine::Node* button, int group, int number, int level,
                                             bool locked) {
    const float vh = visibleSize().height;
    const Size size = button->getContentSize();
    const float w = size.width;
    const float h = size.height;
    const ItemLayout layout = layoutFor(group);

    const std::string picture = locked ? ItemCatalogue::lockedIconPicture(group, number, level)
                                       : ItemCatalogue::iconPicture(group, number, level);
    if (group == ItemCatalogue::ATTACK) {
        struct Spear {
            float width;
            float rotation;
        };
        // The first attack item is drawn as a fan of three spears, the others as a single one. All
        // turn about the same lower-left corner, which is why the anchor is moved there before the
        // rotation.
        const std::vector<Spear> spears = number == 1
                                              ? std::vector<Spear>{{0.3f, -45}, {0.25f, -30}, {0.25f, -60}}
                                              : std::vector<Spear>{{0.3f, -45}};
        for (const Spear& spear : spears) {
            engine::Sprite* sprite = engine::Sprite::create(picture);
            sprite->setAnchorPoint(Vec2(0, 0));
            sprite->setPosition(layout.picture.x * w, layout.picture.y * h);
            scaleToWidth(sprite, spear.width * w);
            sprite->setRotation(spear.rotation);
            button->addChild(sprite);
        }
    } else {
        engine::Sprite* sprite = engine::Sprite::create(picture);
        sprite->setPosition(layout.picture.x * w, layout.picture.y * h);
        button->addChild(sprite);
    }

    engine::Label* name = engine::Label::create(ItemCatalogue::displayName(group, number), kFont, vh / 10 * 0.6f);
    name->setColor(itemNameColor);
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setHorizontalAlignment(engine::TextHAlignment::Center);
    name->setPosition(layout.name.x * w, layout.name.y * h);
    button->addChild(name);

    float markX = layout.marksStart * w;
    // Marks below the level are green and the rest gray, so level 3 gives three green and two
    // gray. Each step is the scaled mark's width, 0.08 of the button, which puts the centres for
    // defences at 0.4, 0.48, 0.56, 0.64 and 0.72.
    for (int i = 0; i < kLevelMarks; ++i) {
        engine::Sprite* mark = engine::Sprite::create(i < level ? "mark_green.png" : "mark_gray.png");
        scaleToWidth(mark, 0.08f * w);
        mark->setPosition(markX, 0.3f * h);
        button->addChild(mark);
        markX += mark->boundingBox().size.width;
    }

    const Vec2 badgePlace(0.9f * w, 0.4f * h);
    engine::Label* count = nullptr;
    float nameEnd = 0.97f * w;
    // Heroes show no badge, whatever the catalogue says about their stock.
    const bool stocked = ItemCatalogue::isStocked(group, number) && group != ItemCatalogue::HEROES;
    if (stocked) {
        engine::Sprite* badge = engine::Sprite::create("count_button.png");
        badge->setPosition(badgePlace);
        const Size badgeSize = badge->getContentSize();
        const int stock = store->getIntegerForKey(ItemCatalogue::stockKey(group, number));
        count = engine::Label::create(engine::format("%d", stock), kFont, vh / 10 * 0.6f, badgeSize,
                                      engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        count->setColor(Color3B(255, 255, 255));
        count->setPosition(0.55f * badgeSize.width, 0.5f * badgeSize.height);
        // The digits stay off the badge's rim; the box alone would let them touch it.
        TextFit::fitBox(count);
        TextFit::fitWidth(count, 0.7f * badgeSize.width);
        badge->addChild(count);
        button->addChild(badge);
        // The name stops 0.02 of the button's width short of the badge. On a button 400 wide with
        // a badge of 80 that is 360 - 40 - 8 = 312, and a name starting at 128 has 184 to fill.
        nameEnd = badgePlace.x - 0.5f * badgeSize.width - 0.02f * w;
    }
    // The name reaches to the count badge, or to the button's edge where there is none; the names
    // of the screen are evened out to one size once every panel is built.
    TextFit::fitWidth(name, nameEnd - layout.name.x * w);
    itemNames.push_back(name);

    if (locked) {
        engine::Sprite* padlock = engine::Sprite::create("icon_lock.png");
        padlock->setAnchorPoint(Vec2(0.5f, 0.5f));
        padlock->setScale(0.7f);
        // Half of the scaled width would put the padlock's left edge exactly on the button's; the
        // 0.52 moves it slightly inside. For a picture 100 wide the centre is at 36.4 and the left
        // edge at 1.4. It is added after the picture and the name, so it is drawn over them.
        padlock->setPosition(0.52f * padlock->getContentSize().width * 0.7f, 0.45f * h);
        button->addChild(padlock);
        // Only stocked items have a count. The badge itself stays, with a padlock over it in place
        // of the number.
        if (count) {
            count->setVisible(false);
            engine::Sprite* badgeLock = engine::Sprite::create("icon_lock.png");
            badgeLock->setScale(0.7f);
            badgeLock->setPosition(badgePlace);
            button->addChild(badgeLock);
        }
    }
}

void PrepareForWarLayer::onClickHeroesIcon(engine::Node* item) { onClickItem(ItemCatalogue::HEROES, item); }

void PrepareForWarLayer::onClickDefenceIcon(engine::Node* item) { onClickItem(ItemCatalogue::DEFENCES, item); }

void PrepareForWarLayer::onClickAttackIcon(engine::Node* item) { onClickItem(ItemCatalogue::ATTACK, item); }

void PrepareForWarLayer::onClickItem(int group, engine::Node* item) {
    // Tested before anything else, so that the end of a drag brings up neither a popup nor a
    // locked message. Clearing the flag here lets the next tap through.
    if (scrolled) {
        // The end of a drag, not a tap.
        scrolled = false;
        return;
    }
    const int unlocked = store->getIntegerForKey(ItemCatalogue::unlockCounterKey(group));
    const int number = item->getTag();
    if (unlocked < number) {
        // Each panel names its locked items by these messages.
        int messageItem = number;
        if (group == ItemCatalogue::HEROES) {
            messageItem = 2;
        } else if (group == ItemCatalogue::DEFENCES) {
            messageItem = number == 3 ? 3 : 4;
        } else if (number < 1 || number > 3) {
            messageItem = 4;
        }
        const float vh = visibleSize().height;
        errorMessageLayer->makeErrorMessageLabel(ItemCatalogue::lockedMessage(group, messageItem), 0.6f * vh, kFont,
                                                 vh / 10 * 0.7f, Color3B(255, 0, 0));
    } else {
        // Clears the messages left by earlier taps on locked items before the popup opens.
        errorMessageLayer->resetErrorMsgLabelArray();
        // Both values must be written before the popup is created, as the session is all it
        // receives to tell which item it is for.
        session.selectedPopUpType = group;
        session.selectedPopUpTypeNumber = number;
        engine::log(group == ItemCatalogue::HEROES     ? "Create Hero Pop up"
                    : group == ItemCatalogue::DEFENCES ? "Create Defence Pop up"
                                                       : "Create Attack Pop up");
        openBuyOrUpgradePopUp();
    }
    scrolled = false;
}

void PrepareForWarLayer::openBuyOrUpgradePopUp() {
    // Two item taps inside one button delay would otherwise stack two popups.
    for (engine::Node* child : getChildren()) {
        if (dynamic_cast<PrepareForWarPopUp*>(child)) {
            return;
        }
    }
    // Played only once it is clear that no popup is open, so a surplus tap stays silent.
    session.audio.playEffect(kButtonSound);
    PrepareForWarPopUp* popup = PrepareForWarPopUp::create(session);
    if (!popup) {
        return;
    }
    popup->setPosition(0, 0);
    addChild(popup);
}

void PrepareForWarLayer::backButtonClicked(engine::Node*) { openLevelScreen(); }

void PrepareForWarLayer::shopButtonClicked(engine::Node*) {
    session.audio.playEffect(kButtonSound);
    ShopLayer* shop = ShopLayer::create(session);
    if (!shop) {
        return;
    }
    const float vh = visibleSize().height;
    // The shop starts one screen height above and drops in. With a height of 720 it goes from 720
    // to 0, rises to 43.2 and settles at 0, in 0.3 seconds altogether. The last step is a MoveTo,
    // so it ends exactly at the origin whatever the relative moves add up to.
    shop->setPosition(0, vh);
    addChild(shop, 100);
    shop->runAction(engine::Sequence::create({engine::MoveBy::create(0.1f, Vec2(0, -vh)),
                                              engine::MoveBy::create(0.1f, Vec2(0, 0.06f * vh)),
                                              engine::MoveTo::create(0.1f, Vec2(0, 0))}));
    engine::log("Testing Shop :: open Shop Layer ");
}

void PrepareForWarLayer::continueButtonClicked(engine::Node*) { openGamePlayScreen(); }

void PrepareForWarLayer::openLevelScreen() {
    session.audio.playEffect(kButtonSound);
    engine::Director::current()->replaceScene(MapLayer::createScene(session));
}

void PrepareForWarLayer::openGamePlayScreen() {
    session.audio.playEffect(kButtonSound);
    // The music is paused before the battle scene is created, so whatever that scene does with the
    // music comes after the pause.
    session.audio.pauseMusic();
    engine::Director::current()->replaceScene(GamePlayLayer::createScene(session));
}

void PrepareForWarLayer::onKeyBackClicked() {
    engine::Director::current()->replaceScene(MapLayer::createScene(session));
}

bool PrepareForWarLayer::onTouchBegan(engine::Touch*) {
    // Only the release of the drag that set the flag is not a tap; a new touch is one again.
    scrolled = false;
    // Leaves the touch unclaimed, so the scroll views and buttons behind this layer still get it.
    return false;
}

void PrepareForWarLayer::scrollViewDidScroll(engine::ScrollView* view) {
    // Scrolling that happens without a finger on the list, such as a list set to an offset by
    // code, leaves the flag alone and so cannot swallow the next tap.
    if (view->isDragging()) {
        scrolled = true;
    }
    // The view is not matched to its own bar; every bar is refreshed, which spares keeping a link
    // between the two lists.
    for (ScrollBar* bar : scrollBars) {
        bar->refresh();
    }
}

void PrepareForWarLayer::scrollViewDidZoom(engine::ScrollView*) {}
